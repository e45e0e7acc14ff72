/*
 * Stacks a panel's shown rows from the title down and fits the card and title to them. Adding a
 * row and each frame run the same full pass, so rows shown, hidden or destroyed since need no
 * notice. The pass measures the natural height, derives one shrink factor from it, then places the
 * rows with a running cursor.
 */
#include "platform/ui/PanelColumn.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"

namespace qv {

namespace {

// A row's face and its click area take the row's height; its width stays.
void SetRowHeight(GameObject& row, float height) {
    if (auto* face = row.GetComponent<SpriteRenderer>()) face->size.y = height;
    if (auto* button = row.GetComponent<Button>()) button->size.y = height;
}

}  // namespace

void PanelColumn::Add(GameObject& row) {
    rows_.emplace_back(row);
    Layout();
}

void PanelColumn::Layout() {
    std::erase_if(rows_, [](const Ref<GameObject>& row) { return !row; });
    std::vector<GameObject*> shown;
    for (const Ref<GameObject>& row : rows_) {
        // The closing row may be in the list too; skipped here, it is not placed twice.
        if (row.Get() != last.Get() && row->ActiveSelf()) shown.push_back(row.Get());
    }
    GameObject* closing = last && last->ActiveSelf() ? last.Get() : nullptr;
    const float count = static_cast<float>(shown.size());
    const float natural = count * rowHeight + (closing ? lastHeight : 0.0f) +
                          std::max(0.0f, count + (closing ? 1.0f : 0.0f) - 1.0f) * gap;
    // Shrinks the rows and their gaps alike when the card would pass the screen.
    const float room = std::max(1.0f, maxCardHeight - titleSpace - bottomSpace);
    // With the default sizes, nine rows and a closing row need 958 units but have 800 - 112 - 34 =
    // 654, so k is about 0.68 and a row of 84 becomes about 57.
    const float k = natural > room ? room / natural : 1.0f;
    const float height = titleSpace + natural * k + bottomSpace;
    cardHeight_ = height;

    // The card is centred on y 0, so its top edge lies at half its height.
    float cursor = height * 0.5f - titleSpace;
    auto place = [&](GameObject& row, float rowH) {
        const float h = rowH * k;
        SetRowHeight(row, h);
        const Vec3 at = row.LocalPosition();
        row.SetLocalPosition({at.x, cursor - h * 0.5f, at.z});
        cursor -= h + gap * k;
    };
    for (GameObject* row : shown)
        place(*row, rowHeight);
    if (closing != nullptr) place(*closing, lastHeight);

    if (GameObject* back = card.Get()) {
        if (auto* face = back->GetComponent<SpriteRenderer>()) face->size.y = height;
        back->SetLocalPosition({back->LocalPosition().x, 0.0f, back->LocalPosition().z});
    }
    if (GameObject* heading = title.Get()) {
        heading->SetLocalPosition(
            {heading->LocalPosition().x, height * 0.5f - 62.0f, heading->LocalPosition().z});
    }
}

}  // namespace qv
