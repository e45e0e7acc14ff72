/*
 * Keeps small child sprites around a ring in step with its colour, its opacity and the player's
 * setting. Wanted works out the texture, SecondsUntilDue compares it with the one last applied,
 * and Update applies it and remembers it in shown_. The children are made once, then only switched
 * on and off.
 */
#include "core/RingSymbols.h"

#include <cmath>

#include "core/RingController.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "services/PlayerOptions.h"

namespace qv {

std::string RingSymbols::Wanted() const {
    const auto* ring = Object().GetComponent<RingController>();
    if (ring != nullptr && PlayerOptions::Of(GetEngine()).Symbols() && ring->colorIndex >= 0 &&
        ring->colorIndex < static_cast<int>(symbolTextures.size())) {
        return symbolTextures[static_cast<std::size_t>(ring->colorIndex)];
    }
    return "";
}

double RingSymbols::SecondsUntilDue() const {
    // Fades and clearings run in sequences and animators, which keep the frames coming.
    return Wanted() != shown_ ? 0.0 : NEVER_DUE;
}

void RingSymbols::Update() {
    const auto* sprite = Object().GetComponent<SpriteRenderer>();
    const std::string wanted = Wanted();
    if (!wanted.empty() && marks_.empty()) {
        // Made on first need: with the setting off, a ring carries nothing extra.
        for (float angle : angles) {
            GameObject& mark = GetEngine().CreateObject("Symbol", &Object());
            // Degrees to radians: 90 becomes about 1.5708, which puts the mark at (0, radius).
            const float a = angle * 0.017453293f;
            mark.SetLocalPosition({radius * std::cos(a), radius * std::sin(a), 0.0f});
            SpriteRenderer& drawn = mark.AddComponent<SpriteRenderer>();
            drawn.size = {size, size};
            drawn.order = order;
            marks_.emplace_back(mark);
        }
    }
    for (const Ref<GameObject>& markRef : marks_) {
        GameObject* mark = markRef.Get();
        // A mark that is gone is skipped and not replaced, since marks_ is no longer empty.
        if (mark == nullptr) continue;
        if (mark->ActiveSelf() != !wanted.empty()) mark->SetActive(!wanted.empty());
        auto* drawn = mark->GetComponent<SpriteRenderer>();
        if (drawn == nullptr || wanted.empty()) continue;
        drawn->texture = wanted;
        drawn->color.a = sprite != nullptr ? sprite->color.a : 1.0f;
    }
    // Without this, SecondsUntilDue would keep asking for an update at once.
    shown_ = wanted;
}

}  // namespace qv
