/*
 * Builds canvas elements in layers: Element creates a placed object, and the other builders add
 * renderers, rects and buttons to what it returns. References come back so that callers can adjust
 * a part further. MakeButton creates the parts of a button and leaves their measurements to
 * Reshape, which finds the icon and label again by child name. The "Icon" and "Label" suffixes
 * therefore have to match in both. Icons and labels are drawn at order + 1, above their face.
 */
#include "scenes/ScreenKit.h"

#include "assets/Art.h"
#include "assets/Icons.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace qv::kit {

GameObject& Element(Engine& engine, const std::string& name, GameObject& parent, Vec2 at) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.SetLocalPosition({at.x, at.y, 0.0f});
    return o;
}

GameObject& Anchored(Engine& engine, const std::string& name, GameObject& parent, Vec2 anchor,
                     Vec2 at, Vec2 size) {
    GameObject& o = Element(engine, name, parent, at);
    RectTransform& rect = o.AddComponent<RectTransform>();
    rect.anchor = anchor;
    // With the pivot at the same point as the anchor, an element anchored at x = 1 is held by its
    // own x = 1 side, so a change of width does not push it past that edge.
    rect.pivot = anchor;
    rect.size = size;
    return o;
}

TextRenderer& Text(Engine& engine, const std::string& name, GameObject& parent, Vec2 at,
                   const std::string& value, float height, Color color, int order) {
    GameObject& o = Element(engine, name, parent, at);
    TextRenderer& text = o.AddComponent<TextRenderer>();
    // The value goes through Translate, so the shown word can differ in length from the one passed
    // in; Reshape measures the text the renderer holds.
    text.Translate(value);
    text.height = height;
    text.color = color;
    text.order = order;
    return text;
}

SpriteRenderer& Sprite(GameObject& o, const char* texture, Vec2 size, Color color, int order) {
    SpriteRenderer& sprite = o.AddComponent<SpriteRenderer>();
    sprite.texture = texture;
    sprite.size = size;
    sprite.color = color;
    sprite.order = order;
    return sprite;
}

GameObject& MakeButton(Engine& engine, const std::string& name, GameObject& parent, Vec2 at,
                       Vec2 size, Color face, const std::string& operation,
                       std::function<void()> onClick, int order, const std::string& label,
                       float labelHeight, const char* icon) {
    GameObject& o = Element(engine, name, parent, at);
    Sprite(o, ART_PANEL, size, face, order);
    Button& button = o.AddComponent<Button>();
    button.Bind(operation, std::move(onClick));
    if (icon != nullptr) {
        GameObject& glyph = Element(engine, name + "Icon", o, {});
        // The empty size is a placeholder that Reshape fills in below.
        Sprite(glyph, icon, {}, TEXT_WHITE, order + 1);
    }
    if (!label.empty()) {
        Text(engine, name + "Label", o, {}, label, labelHeight, TEXT_WHITE, order + 1);
    }
    // Has to come last: it looks up the children made above, and it sets the button's size, which
    // nothing before it does.
    Reshape(o, size, face, labelHeight);
    return o;
}

namespace {

// Letters, not bytes: a translated label's accents take two bytes each.
std::size_t Utf8Length(const std::string& text) {
    std::size_t letters = 0;
    // Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 only continue a letter.
    // "É" is C3 89: C3 counts, 89 does not, giving one letter.
    for (const char c : text)
        letters += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1u : 0u;
    return letters;
}

}  // namespace

// Works out everything from the arguments, not from the current sizes, so repeated calls do not
// add up. Missing parts are skipped.
void Reshape(GameObject& o, Vec2 size, Color face, float labelHeight) {
    if (auto* sprite = o.GetComponent<SpriteRenderer>()) {
        sprite->size = size;
        sprite->color = face;
    }
    if (auto* button = o.GetComponent<Button>()) button->size = size;
    // The children are looked up by the object's present name, so a button renamed after it was
    // built would lose its icon and label here.
    GameObject* glyph = o.FindChild(o.name + "Icon");
    GameObject* label = o.FindChild(o.name + "Label");
    float labelX = 0.0f;
    // The room the label has: the whole face, or beside the icon when there is one.
    float room = size.x - 24.0f;
    if (glyph != nullptr) {
        const float side = size.y * 0.5f;
        // An icon alone is centred; with a label it moves to the left end. For a 340 by 84 button,
        // side is 42 and iconX is -123.8, so the label's room runs from -94.8 to 158: 252.8 wide,
        // centred at 31.6.
        const float iconX = label == nullptr ? 0.0f : -size.x * 0.5f + size.y * 0.55f;
        glyph->SetLocalPosition({iconX, 0.0f, 0.0f});
        if (auto* sprite = glyph->GetComponent<SpriteRenderer>()) sprite->size = {side, side};
        if (label != nullptr) {
            // Centred in what the icon leaves, so a longer word (CONTINUE, or PLAY in
            // another language) grows away from the icon, not into it.
            const float left = iconX + side * 0.5f + 8.0f;
            const float right = size.x * 0.5f - 12.0f;
            labelX = (left + right) * 0.5f;
            room = right - left;
        }
    }
    if (label != nullptr) {
        label->SetLocalPosition({labelX, 0.0f, 0.0f});
        if (auto* text = label->GetComponent<TextRenderer>()) {
            // A word too long for the room at this size is set smaller; capitals of the
            // interface font are about 0.62 of the line height wide.
            const float letters = static_cast<float>(Utf8Length(text->text));
            const float wide = letters * 0.62f * labelHeight;
            // On a 340 wide button without an icon the room is 316. At height 40, 12 letters take
            // 297.6 and keep their size; 14 take 347.2 and are set at about 36.4. The letters test
            // prevents a division by zero when the text is empty and a very narrow button makes
            // the room negative.
            text->height = wide > room && letters > 0.0f ? labelHeight * room / wide : labelHeight;
        }
    }
}

GameObject& IconButton(Engine& engine, const std::string& name, GameObject& parent, Vec2 at,
                       float diameter, Color face, const char* icon, const std::string& operation,
                       std::function<void()> onClick, int order) {
    GameObject& o = Element(engine, name, parent, at);
    Sprite(o, ICON_DISC, {diameter, diameter}, face, order);
    Button& button = o.AddComponent<Button>();
    // Same size as the disc, set here because Reshape is not called for this kind of button.
    button.size = {diameter, diameter};
    button.Bind(operation, std::move(onClick));
    GameObject& glyph = Element(engine, name + "Icon", o, {0.0f, 0.0f});
    Sprite(glyph, icon, {diameter * 0.56f, diameter * 0.56f}, TEXT_WHITE, order + 1);
    return o;
}

GameObject& Dim(Engine& engine, const std::string& name, GameObject& parent, float alpha,
                int order) {
    GameObject& o = Element(engine, name, parent, {0.0f, 0.0f});
    // Far larger than the 540x960 design, so wide or tall screens are covered too. It only draws;
    // it adds no InputBlocker.
    Sprite(o, ART_WHITE, {4000.0f, 4000.0f}, DIM.WithAlpha(alpha), order);
    return o;
}

}  // namespace qv::kit
