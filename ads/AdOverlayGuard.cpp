/*
 * Pauses the game and mutes the mixer while the simulator shows an ad. Update compares the
 * simulator's state with holding_ and calls Hold or Release only on a change, so the state found
 * at the start is recorded once and not overwritten by the guard's own pause.
 */
#include "ads/AdOverlayGuard.h"

#include "core/GameManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Engine.h"

namespace qv {

void AdOverlayGuard::Update() {
    const AdNetworks* networks = GetEngine().Service<AdNetworks>();
    const bool showing =
        networks != nullptr && networks->simulator && networks->simulator->Showing().has_value();
    if (showing && !holding_) Hold();
    if (!showing && holding_) Release();
}

void AdOverlayGuard::OnDisable() {
    // A disabled component gets no further Update, so a hold left open would keep the game paused
    // and silent.
    if (holding_) Release();
}

void AdOverlayGuard::Hold() {
    holding_ = true;
    Engine& engine = GetEngine();
    // Kept as a Ref and tested again in Release, as the game may be removed while the ad shows.
    game_ = Ref<GameManager>(engine.FindObjectOfType<GameManager>());
    // Only what we changed is given back: a pause panel's pause stays the panel's.
    pausedByUs_ = game_ && !game_->isPaused;
    if (pausedByUs_) game_->isPaused = true;
    SoftwareMixer* mixer = engine.Service<SoftwareMixer>();
    mutedByUs_ = mixer != nullptr && !mixer->Muted();
    if (mutedByUs_) mixer->SetMuted(true);
}

void AdOverlayGuard::Release() {
    holding_ = false;
    if (pausedByUs_ && game_) game_->isPaused = false;
    if (mutedByUs_) {
        if (SoftwareMixer* mixer = GetEngine().Service<SoftwareMixer>()) mixer->SetMuted(false);
    }
    pausedByUs_ = false;
    mutedByUs_ = false;
}

}  // namespace qv
