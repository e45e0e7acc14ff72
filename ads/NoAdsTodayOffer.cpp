#include "ads/NoAdsTodayOffer.h"

#include <algorithm>

#include "ads/NoAdsTimestamp.h"
#include "ads/RewardedAdsManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/PanelColumn.h"

namespace qv {

void NoAdsTodayOffer::Offer() {
    if (RewardedAdsManager* rewarded = RewardedAdsManager::Instance()) {
        rewarded->ShowAlertNoAdsConfirmation();
    }
}

void NoAdsTodayOffer::Update() {
    Engine& engine = GetEngine();
    std::erase_if(made_, [](const auto& entry) { return !entry.first || !entry.second; });
    if (GameObject* panel = engine.FindWithTag("SettingsWindow"); panel && button.build) {
        const bool known = std::any_of(made_.begin(), made_.end(), [panel](const auto& entry) {
            return entry.first.Get() == panel;
        });
        if (!known) {
            // On the panel's content, so it opens and closes with the panel.
            GameObject* content = panel->FindChild("Content");
            GameObject& parent = content != nullptr ? *content : *panel;
            GameObject& made = engine.Instantiate(button, parent.Position(), 0.0f, &parent);
            made.SetLocalPosition({position.x, position.y, 0.0f});
            made.SetActive(false);
            made_.emplace_back(Ref<GameObject>(panel), Ref<GameObject>(made));
            // A panel that lays out its rows takes the offer as one, above its CLOSE.
            if (auto* column = parent.GetComponent<PanelColumn>()) column->Add(made);
        }
    }
    if (made_.empty()) return;
    const RewardedAdsManager* rewarded = RewardedAdsManager::Instance();
    // A day without ads is already running: a second one bought now would only overlap it.
    const bool ready = rewarded != nullptr && rewarded->HasReadyAd() && !NoAdsWindowOpen(engine);
    for (auto& [panel, made] : made_) {
        if (made->ActiveSelf() != ready) made->SetActive(ready);
    }
}

}  // namespace qv
