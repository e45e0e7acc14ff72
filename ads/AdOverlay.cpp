/*
 * Mirrors the state of the ad simulator onto the banner strip, the two cards and their labels.
 * Update reads the simulator afresh and derives visibility, texts and sizes from it, so nothing
 * here remembers which ad is open. Closing goes the other way: CloseAd only tells the simulator,
 * and the card follows at the next Update. SecondsUntilDue keeps the frames coming while an ad
 * shows.
 */
#include "ads/AdOverlay.h"

#include <cmath>
#include <string>

#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace qv {

AdSimulator* AdOverlay::Simulator() const {
    const AdNetworks* networks = GetEngine().Service<AdNetworks>();
    return networks != nullptr ? networks->simulator.get() : nullptr;
}

double AdOverlay::SecondsUntilDue() const {
    const AdSimulator* sim = Simulator();
    if (sim == nullptr) return NEVER_DUE;
    if (sim->Showing()) return 0.0;
    // The networks answer between frames; a sleeping window must wake for them.
    const double next = sim->SecondsUntilNextAnswer(GetEngine().time.time);
    // A negative time is taken to mean that there is no answer to wait for.
    return next < 0.0 ? NEVER_DUE : next;
}

void AdOverlay::CloseAd() {
    if (AdSimulator* sim = Simulator()) sim->CloseAd();
}

void AdOverlay::Update() {
    const AdSimulator* sim = Simulator();
    // Empty when there is no simulator, so a true `card` or `video` below also proves that `sim`
    // is not null.
    const auto& showing = sim ? sim->Showing() : std::nullopt;

    if (GameObject* strip = banner.Get()) {
        const bool visible = sim != nullptr && sim->BannerVisible();
        strip->SetActive(visible);
        // At the foot of the screen, however much spare room a tall window has.
        if (const Canvas* canvas = GetComponent<Canvas>(); visible && canvas) {
            const float bottom = canvas->FromScreen({0.0f, 0.0f}).y;
            // The strip is placed by its centre, so half its height is added: a bottom edge at
            // -400 puts it at -378.125.
            strip->SetLocalPosition({0.0f, bottom + BANNER_HEIGHT * 0.5f, 0.0f});
        }
    }

    const bool card = showing && showing->kind == AdKind::INTERSTITIAL;
    const bool video = showing && showing->kind == AdKind::REWARDED;
    if (interstitialCard) interstitialCard->SetActive(card);
    if (rewardedCard) rewardedCard->SetActive(video);
    if (blocker) blocker->SetActive(card || video);

    if (card) {
        const bool live = sim->CloseActive();
        if (interstitialClose) interstitialClose->interactable = live;
        if (TextRenderer* label = interstitialCloseLabel.Get()) {
            // Rounded up, so the label does not reach 0 while the button is still dead: 1.4 s left
            // reads 2, and 0.3 s reads 1.
            const double wait = showing->openedAt + AdSimulator::CLOSE_DELAY - sim->Now();
            label->text = live ? "X" : std::to_string(static_cast<int>(std::ceil(wait)));
        }
    }
    if (video) {
        const double left = sim->VideoLeft();
        if (TextRenderer* text = countdown.Get()) {
            text->text = showing->rewardPaid
                             ? Tr("Reward earned")
                             : TrFormat("Reward in {0}",
                                        {std::to_string(static_cast<int>(std::ceil(left)))});
        }
        if (SpriteRenderer* bar = progress.Get()) {
            // A video without a length would otherwise divide by zero on the next line.
            const double length = showing->video > 0.0 ? showing->video : 1.0;
            const float done = static_cast<float>(1.0 - left / length);
            bar->size.x = progressWidth * (showing->rewardPaid ? 1.0f : done);
            // The bar is centred on its position, so it moves as it grows to keep its left end
            // fixed. At full width 400 with 3 s of 12 left, it is 300 wide and sits at -50, which
            // leaves the left end at -200.
            bar->Object().SetLocalPosition({-progressWidth * 0.5f + bar->size.x * 0.5f,
                                            bar->Object().LocalPosition().y, 0.0f});
        }
        if (TextRenderer* label = rewardedCloseLabel.Get()) {
            label->text = Tr(showing->rewardPaid ? "CLOSE" : "SKIP, NO REWARD");
        }
    }
}

}  // namespace qv
