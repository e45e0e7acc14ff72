/*
 * Moves a pointer from the waiting set towards a free slot until the player drops a set for the
 * first time. Each update asks whether the game is waiting, then either hides the hint or picks a
 * slot and places the pointer. The first drop is recorded in the player options, which Start
 * reads, so the hint stays away in later runs.
 */
#include "ui/FirstGameHint.h"

#include <algorithm>
#include <cmath>

#include "board/DotManager.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "services/PlayerOptions.h"

namespace qv {

void FirstGameHint::Start() {
    done_ = PlayerOptions::Of(GetEngine()).FirstGameHintDone();
    Hide();
}

void FirstGameHint::OnEnable() {
    dropped_ = GameManager::SetDropped.Join([this](int) {
        if (done_) return;
        done_ = true;
        PlayerOptions::Of(GetEngine()).MarkFirstGameHintDone();
        Hide();
    });
}

void FirstGameHint::OnDisable() {
    dropped_.Leave();
}

// Forgetting the slot and the clock makes the next showing choose afresh and begin its glide at
// the holder.
void FirstGameHint::Hide() {
    target_ = -1;
    clock_ = 0.0f;
    if (pointer && pointer->ActiveSelf()) pointer->SetActive(false);
    if (note && note->ActiveSelf()) note->SetActive(false);
}

// Returns -1 when no slot accepts the set. On equal distances the lower index stays.
int FirstGameHint::ChooseTarget() const {
    // The free slot nearest the holder: the shortest drag to show.
    int best = -1;
    float bestDistance = 0.0f;
    const Vec2 home = gameManager->FirstRandomPointPosition();
    for (std::size_t i = 0; i < dotManager->dots.size(); ++i) {
        const GameObject* slot = dotManager->dots[i].Get();
        if (slot == nullptr || !gameManager->AllowDrop(*slot)) continue;
        const float distance = PlanarDistance(home, slot->Position().XY());
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

bool FirstGameHint::Waiting() const {
    if (done_ || !gameManager || !dotManager || !pointer) return false;
    const GameManager& game = *gameManager;
    // Shown only while the set waits for the player: not while it slides in, is dragged or
    // is on its way to a slot.
    return game.GetGameState() == GameState::Playing && !game.gameOver && !game.isPaused &&
           game.finishMoveRing && !game.AllowDrag() && game.randomPoint &&
           game.randomPoint->ChildCount() > 0;
}

// Zero asks for an update at once: the pointer's visibility is out of step with the game, or the
// glide is running. With reduced motion a shown pointer stands still and needs none.
double FirstGameHint::SecondsUntilDue() const {
    if (done_ || !pointer) return NEVER_DUE;
    const bool shown = pointer->ActiveSelf();
    if (Waiting() != shown) return 0.0;
    return shown && !PlayerOptions::Of(GetEngine()).ReduceMotion() ? 0.0 : NEVER_DUE;
}

void FirstGameHint::Update() {
    if (done_ || !gameManager || !dotManager || !pointer) return;
    const GameManager& game = *gameManager;
    if (!Waiting()) {
        Hide();
        return;
    }
    // Kept until Hide, so the pointer does not change slots in mid-glide.
    if (target_ < 0) target_ = ChooseTarget();
    if (target_ < 0) return;

    const Vec2 from = game.FirstRandomPointPosition();
    const Vec2 to = dotManager->dots[static_cast<std::size_t>(target_)]->Position().XY();
    const Vec2 way = to - from;
    // Degrees, with zero pointing up: a slot straight above gives 90 - 90 = 0, one to the right
    // -90.
    const float angle = std::atan2(way.y, way.x) * 57.29578f - 90.0f;
    float along = 0.5f;
    float alpha = 0.9f;
    if (!PlayerOptions::Of(GetEngine()).ReduceMotion()) {
        // After glideTime, u stays at 1 through restTime, where the pointer is fully transparent.
        clock_ = std::fmod(clock_ + GetEngine().time.deltaTime, glideTime + restTime);
        const float u = std::min(1.0f, clock_ / glideTime);
        // Eases both ends: u = 0.25 gives about 0.16, u = 0.5 gives 0.5.
        along = u * u * (3.0f - 2.0f * u);
        // Fades in at the holder and out over the slot, so the loop has no jump.
        alpha = 0.9f * std::min({1.0f, u * 5.0f, (1.0f - u) * 5.0f});
    }
    if (!pointer->ActiveSelf()) pointer->SetActive(true);
    if (note && !note->ActiveSelf()) note->SetActive(true);
    pointer->SetPosition(AtDepthZero(from + way * along));
    pointer->SetLocalRotation(angle);
    if (auto* sprite = pointer->GetComponent<SpriteRenderer>()) sprite->color.a = alpha;
}

}  // namespace qv
