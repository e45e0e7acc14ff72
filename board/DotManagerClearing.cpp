// The clearing sequence and its effects, operations of DotManager.
#include "board/CameraController.h"
#include "board/DotManager.h"
#include "core/DotController.h"
#include "core/GameManager.h"
#include "core/RingController.h"
#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Canvas.h"
#include "services/CoinManager.h"
#include "services/PlayerOptions.h"
#include "services/ScoreManager.h"
#include "services/SoundManager.h"

namespace qv {

namespace {
void PlayLineDestroy() {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySound(sound->lineDestroy, true, 1.0f);
    }
}

// An unset clip counts as zero seconds, so the effects timed by it are removed without delay and
// the turn does not wait for them.
float ClipLength(const ClipRef& clip) {
    return clip ? clip->length : 0.0f;
}

// Reduced motion keeps a burst's particles (and so its random draws) but lets them fly
// a short way and fade soon; the turn never waits on a burst.
void Calm(Engine& engine, ParticleBurst& particles, float share) {
    if (!PlayerOptions::Of(engine).ReduceMotion()) return;
    particles.lifetime *= share;
    particles.minSpeed *= share;
    particles.maxSpeed *= share;
    particles.gravity = 0.0f;
}
}  // namespace

// Runs across several frames on its own copy of the outcome, so a later evaluation that replaces
// the member cannot change what this clearing pays.
Sequence DotManager::DestroyRings() {
    // The rules decided everything at the evaluation; this only shows and pays it.
    const DropOutcome outcome = outcome_;
    // Collects the flagged rings as references, because they are used again after the sequence has
    // been suspended; the loops below skip any that have gone by then.
    for (const Ref<GameObject>& slot : dots) {
        for (RingController* ring : RingControllersUnder(slot.Get())) {
            if (ring->destroyed) listDestroyRing_.emplace_back(ring->Object());
        }
    }
    co_await NextFrame();

    Engine& engine = GetEngine();
    const int amount = outcome.score;

    if (outcome.combo >= 2) {
        if (cameraControler) cameraControler->ShakeCamera();
        if (uIManager) {
            uIManager->ShowComboText(ClipLength(comboText));
            if (gameManager && uIManager->txtCombo) {
                GameObject& anchor = uIManager->txtCombo->Object();
                const Canvas* canvas = Canvas::Of(anchor);
                const Camera* camera = engine.MainCamera();
                if (canvas != nullptr && camera != nullptr) {
                    const Vec2 screen = canvas->ScreenPointOf(anchor);
                    // The combo text sits on a canvas while the burst lives in the world, so its
                    // position goes from canvas to screen to world, and depth is then set to 0.
                    const Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
                    GameObject& burst =
                        engine.Instantiate(gameManager->comboExplode, {world.x, world.y, 0.0f});
                    if (auto* particles = burst.GetComponent<ParticleBurst>()) {
                        Calm(engine, *particles, reducedBurstShare);
                        particles->Play();
                    }
                    engine.Remove(burst, 1.0);
                }
            }
        }
        // Started as a sequence of its own, so the clearing goes on while the sounds play.
        StartSequence(PlayComboSound());
    }
    if (amount >= 1) {
        if (ScoreManager* score = ScoreManager::Instance()) score->AddScore(amount);
        PlayLineDestroy();
    }
    // Stays 0 when there is no coin service, so the event below reports only coins that were
    // handed over.
    int earned = 0;
    if (outcome.coins > 0) {
        if (CoinManager* coins = CoinManager::Instance()) {
            earned = outcome.coins;
            coins->AddCoins(earned);
        }
    }
    // Raised while the rings still exist, since their positions are needed. The middle is their
    // average: rings at x = 1, 2 and 6 give 9 / 3 = 3. Rings already gone are left out of both sum
    // and count, and with none left nothing is raised.
    if (amount >= 1 && ClearingAwarded.HandlerCount() > 0) {
        Vec3 middle;
        int counted = 0;
        for (const Ref<GameObject>& ring : listDestroyRing_) {
            if (!ring) continue;
            middle = middle + ring->Position();
            ++counted;
        }
        if (counted > 0)
            ClearingAwarded.Raise(middle * (1.0f / static_cast<float>(counted)), amount, earned);
    }
    CreateAndDestroyLine();

    const float clearTime = ClipLength(bigRingScale);
    for (const Ref<GameObject>& ringRef : listDestroyRing_) {
        GameObject* ring = ringRef.Get();
        if (ring == nullptr || !gameManager) continue;
        GameObject& burst = engine.Instantiate(gameManager->ringExplode, ring->Position());
        if (auto* particles = burst.GetComponent<ParticleBurst>()) {
            const auto* record = ring->GetComponent<RingController>();
            const auto& colors = gameManager->ringColors;
            // A colour index outside the palette leaves the burst with the colour it was created
            // with.
            if (record != nullptr && record->colorIndex >= 0 &&
                record->colorIndex < static_cast<int>(colors.size())) {
                particles->startColor = colors[static_cast<std::size_t>(record->colorIndex)];
            }
            Calm(engine, *particles, reducedBurstShare);
            particles->Play();
        }
        // The burst has its own two seconds and may outlast the clearing, while the ring goes
        // after the clip's length.
        engine.Remove(burst, 2.0);
        if (auto* animator = ring->GetComponent<Animator>()) animator->SetEnabled(true);
        engine.Remove(*ring, clearTime);
    }

    // Waits as long as the rings were given before removal, so the slots are refreshed after the
    // animation. With nothing to clear, the turn still takes one frame here.
    if (!listDestroyRing_.empty()) {
        co_await WaitSeconds(clearTime);
    } else {
        co_await NextFrame();
    }
    // The next clearing appends to this list, so rings left in it would be handled twice.
    listDestroyRing_.clear();
    CheckAllDot();
}

// The combo is read afresh on every pass, so a change during the sounds alters how many follow. A
// combo of 3 sounds at about 0, 0.3 and 0.6 seconds.
Sequence DotManager::PlayComboSound() {
    for (int i = 0; gameManager && i < gameManager->combo; ++i) {
        PlayLineDestroy();
        co_await WaitSeconds(0.3);
    }
}

void DotManager::CheckAllDot() {
    for (int i = 0; i < static_cast<int>(dots.size()); ++i) {
        if (DotController* dot = Dot(i)) dot->CheckRing();
    }
    // Set after every slot has been refreshed, so whoever waits for it finds current flags. The
    // saver does not treat the board as at rest while it is set.
    finishCheckAfterDestroy = true;
}

void DotManager::CreateAndDestroyLine() {
    Engine& engine = GetEngine();
    const float clearTime = ClipLength(bigRingScale);
    for (const Line& matched : listLine_) {
        if (!gameManager) break;
        GameObject& marker = engine.Instantiate(
            gameManager->line, {matched.Position().x, matched.Position().y, 0.0f}, matched.Angle());
        if (auto* sprite = marker.GetComponent<SpriteRenderer>())
            sprite->color = matched.GetColor();
        if (auto* animator = marker.GetComponent<Animator>()) animator->SetEnabled(true);
        engine.Remove(marker, clearTime);
    }
    // Emptied even when no game manager was there to draw from; otherwise these lines would appear
    // again with the next clearing.
    listLine_.clear();
}

}  // namespace qv
