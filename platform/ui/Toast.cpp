/*
 * Builds each toast as a root object with its own canvas, a pill and a translated label, and fades
 * it with a tween owned by that root. The root's name is the only link between calls: a new toast
 * removes the old one by it, and the text query finds the label through it.
 */
#include "platform/ui/Toast.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace qv {

namespace {

constexpr const char* TOAST_NAME = "Toast";
constexpr float FADE_SECONDS = 0.3f;
constexpr float TEXT_HEIGHT = 24.0f;
constexpr float TOAST_TOP = 112.0f;

}  // namespace

void ShowToast(Engine& engine, const std::string& source, float seconds) {
    const std::string text = Tr(source);
    for (GameObject* root : engine.Roots()) {
        if (root->name == TOAST_NAME) engine.Remove(*root);
    }
    GameObject& root = engine.CreateObject(TOAST_NAME);
    root.AddComponent<Canvas>();
    GameObject& pill = engine.CreateObject("ToastPill", &root);
    SpriteRenderer& back = pill.AddComponent<SpriteRenderer>();
    back.texture = alerts::style.panelTexture;
    back.color = Color{0.07f, 0.09f, 0.14f, 0.92f};
    // The width is an estimate from the byte count of the translated text: 20 bytes give 20 * 13.2
    // + 56 = 320 units. The cap of 500 is reached at 34 bytes.
    back.size = {std::min(500.0f, static_cast<float>(text.size()) * TEXT_HEIGHT * 0.55f + 56.0f),
                 64.0f};
    back.order = TOAST_ORDER;
    // Under the top row of the play screen (score, pause), where no control
    // and neither the board nor the holder lies on any shape; a panel's rows
    // start below it.
    RectTransform& place = pill.AddComponent<RectTransform>();
    place.anchor = {0.5f, 1.0f};
    // With anchor and pivot both at the top, the offset runs from the safe area's top edge to the
    // pill's own top edge.
    place.pivot = {0.5f, 1.0f};
    place.size = back.size;
    pill.SetLocalPosition({0.0f, -TOAST_TOP, 0.0f});
    TextRenderer& label = pill.AddComponent<TextRenderer>();
    // Takes the source, not the translation above, which serves only to size the pill.
    label.Translate(source);
    label.height = TEXT_HEIGHT;
    label.color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    label.order = TOAST_ORDER + 1;

    // The starting colours are kept so that each step scales the original alpha; scaling the
    // current one would compound the fade.
    const Color backColor = back.color;
    const Color textColor = label.color;
    SpriteRenderer* backPtr = &back;
    TextRenderer* labelPtr = &label;
    // Two seconds give a hold of 1.7 and a fade of 0.3; at t = 0.925, 1.85 seconds have passed and
    // alpha is 0.5.
    const float hold = std::max(0.0f, seconds - FADE_SECONDS);
    // The fade is a value tween that waits out the hold, then runs down the alpha.
    engine.tweens.Value(
        root, 0.0f, 1.0f, hold + FADE_SECONDS,
        [=](float t) {
            const float total = hold + FADE_SECONDS;
            const float elapsed = t * total;
            const float alpha = elapsed <= hold ? 1.0f : 1.0f - (elapsed - hold) / FADE_SECONDS;
            backPtr->color = backColor.WithAlpha(backColor.a * alpha);
            labelPtr->color = textColor.WithAlpha(textColor.a * alpha);
        },
        Ease::LINEAR);
    engine.Remove(root, static_cast<double>(seconds));
}

std::string ToastText(const Engine& engine) {
    for (GameObject* root : engine.Roots()) {
        // A toast already removed may still be listed; it must not answer for its successor.
        if (root->name != TOAST_NAME || !root->Alive()) continue;
        if (const auto* label = root->GetComponentInChildren<TextRenderer>()) return label->text;
    }
    return "";
}

}  // namespace qv
