// Drag and drop placement and the turn handshake, operations of GameManager.
#include <algorithm>
#include <cmath>

#include "core/AdsEvent.h"
#include "core/DotController.h"
#include "core/GameManager.h"
#include "core/RingController.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "services/SoundManager.h"
#include "services/TurnTransaction.h"

namespace qv {

void GameManager::Update() {
    if (isPaused) {
        ClearHighlight();
        return;
    }
    HandlePointer();
    HandleTurnHandshake();
}

void GameManager::HandlePointer() {
    Engine& engine = GetEngine();
    const InputState& input = engine.Input();
    const Camera* camera = engine.MainCamera();
    if (camera == nullptr) return;
    const Vec3 screen{input.pointerScreen.x, input.pointerScreen.y, 0.0f};

    if (input.pointerPressed) {
        // The drag starts near home, wherever the holder happens to be, and
        // only with a set on the holder: an empty holder dragged away would
        // receive the next set wherever the pointer had taken it.
        const Vec2 point = camera->ScreenToWorldPoint(screen).XY();
        // A panel, an alert or a button over the board takes the press for itself.
        const bool holdsSet = randomPoint && randomPoint->ChildCount() > 0;
        if (holdsSet && PlanarDistance(point, firstRandomPointPosition_) < TOUCH_RADIUS &&
            !ButtonInput::InterfaceTakesPointer(engine, input.pointerScreen)) {
            allowDrag_ = true;
        }
    } else if (input.pointerHeld && allowDrag_) {
        if (randomPoint) {
            const Vec3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 1.0f});
            randomPoint->SetPosition({w.x, w.y + DRAG_LIFT, w.z});
        }
        UpdateHighlight(camera->ScreenToWorldPoint(screen).XY());
    }

    if (input.pointerReleased && allowDrag_) {
        allowDrag_ = false;
        ClearHighlight();
        // The pointer decides, not the holder riding above it.
        HandleRelease(camera->ScreenToWorldPoint(screen).XY());
    }
}

bool GameManager::ReleaseAt(Vec2 point) {
    if (isPaused || allowDrag_) return false;
    return HandleRelease(point);
}

bool GameManager::HandleRelease(Vec2 point) {
    // Only a release that carries a set is a drop. An empty holder (its set
    // already dropped and not yet evaluated, or the next one still on its way)
    // just goes home: writing dotIndex then would make the board evaluate the
    // wrong slot for the drop still landing.
    const bool carriesSet = randomPoint && randomPoint->ChildCount() > 0;
    GameObject* slot = carriesSet ? TheNearestDot(point) : nullptr;
    const bool accepted = slot != nullptr &&
                          PlanarDistance(point, slot->Position().XY()) < TOUCH_RADIUS &&
                          AllowDrop(*slot);
    int slotIndex = -1;
    if (accepted) {
        // From here until the next set rests, what the drop changes is stored as one.
        TurnTransaction::Of(GetEngine()).Begin();
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->PlaySound(sound->dropRing, true, 1.0f);
        }
        if (dotManager) {
            if (const auto* dot = slot->GetComponent<DotController>()) {
                dotManager->dotIndex = dot->dotIndex;
                slotIndex = dot->dotIndex;
            }
        }
        const Vec2 end = slot->Position().XY();
        while (randomPoint && randomPoint->ChildCount() > 0) {
            GameObject& ring = *randomPoint->Child(0);
            MoveRingToTheDot(ring, end);
            ring.SetParent(slot, true);
        }
    } else if (slot != nullptr && PlanarDistance(point, slot->Position().XY()) < TOUCH_RADIUS) {
        RejectCue();
    }
    if (randomPoint) MoveRandomPointBack(*randomPoint, firstRandomPointPosition_);
    if (accepted) {
        gameRecord.moves.push_back(GameMove::Drop(slotIndex));
        SetDropped.Raise(slotIndex);
    }
    return accepted;
}

void GameManager::HandleTurnHandshake() {
    if (!dotManager || !dotManager->finishCheckAfterDestroy || !finishMoveRandomPointBack_) return;
    dotManager->finishCheckAfterDestroy = false;
    finishMoveRandomPointBack_ = false;
    UpdateColorNumber();
    GenerateRings();
    if (uIManager) uIManager->CheckAndShowWatchAdOption();
}

// The same nearest-slot and radius rule as the drop, so the tint never promises
// a drop the release would refuse.
void GameManager::UpdateHighlight(Vec2 point) {
    GameObject* slot = TheNearestDot(point);
    if (slot != nullptr && !(PlanarDistance(point, slot->Position().XY()) < TOUCH_RADIUS)) {
        slot = nullptr;
    }
    if (slot != highlighted_.Get()) {
        ClearHighlight();
        if (slot != nullptr) {
            if (auto* sprite = slot->GetComponent<SpriteRenderer>()) {
                highlighted_ = Ref<GameObject>(slot);
                highlightedRest_ = sprite->color;
            }
        }
    }
    if (GameObject* lit = highlighted_.Get()) {
        if (auto* sprite = lit->GetComponent<SpriteRenderer>()) {
            sprite->color = AllowDrop(*lit) ? dropHighlight : blockedHighlight;
        }
    }
}

void GameManager::ClearHighlight() {
    if (GameObject* lit = highlighted_.Get()) {
        if (auto* sprite = lit->GetComponent<SpriteRenderer>()) sprite->color = highlightedRest_;
    }
    highlighted_ = nullptr;
}

void GameManager::RejectCue() {
    if (!randomPoint) return;
    GameObject& holder = *randomPoint;
    const Vec3 rest = holder.LocalScale();
    Ref<GameObject> target(holder);
    GetEngine().tweens.Value(
        holder, 0.0f, 1.0f, 0.3f,
        [target, rest](float t) {
            if (!target) return;
            // Two quick squeezes dying out; back to rest at the end.
            const float s = 1.0f - 0.14f * std::sin(t * 6.2831853f * 2.0f) * (1.0f - t);
            target->SetLocalScale({rest.x * s, rest.y * s, rest.z});
        },
        Ease::LINEAR);
}

GameObject* GameManager::TheNearestDot(Vec2 point) const {
    if (!dotManager || dotManager->dots.empty()) return nullptr;
    GameObject* best = dotManager->dots.front().Get();
    float bestDistance = best ? PlanarDistance(point, best->Position().XY()) : 0.0f;
    for (const Ref<GameObject>& slot : dotManager->dots) {
        if (!slot) continue;
        const float distance = PlanarDistance(point, slot->Position().XY());
        // Strictly nearer only: on a tie the lower board index keeps it.
        if (best == nullptr || distance < bestDistance) {
            best = slot.Get();
            bestDistance = distance;
        }
    }
    return best;
}

bool GameManager::AllowDrop(const GameObject& theNearestDot) const {
    const auto* dot = theNearestDot.GetComponent<DotController>();
    if (dot == nullptr || dot->isFullRing) return false;
    return BoardModel::Fits(dot->HeldSizes(), RingsUnder(randomPoint.Get()).SizesHeld());
}

void GameManager::MoveRingToTheDot(GameObject& theRing, Vec2 endPos) {
    Engine& engine = GetEngine();
    const Ref<GameObject> ring(theRing);
    const Vec2 start = theRing.Position().XY();
    const Ref<GameManager> self(*this);
    const TweenId slide = engine.tweens.Value(
        theRing, 0.0f, 1.0f, DROP_MOVE_TIME,
        [self, ring, start, endPos](float p) {
            if (self && ring) ring->SetPosition(AtDepthZero(Lerp(start, endPos, p)));
        },
        DEFAULT_EASE);
    // A ring taken away on its way raises nothing: the other one of its set still does.
    engine.tweens.OnComplete(slide, [self] {
        if (!self) return;
        self->finishDrop = true;
        AdsEvent::RingDropped.Raise();
    });
    // Under way in the frame that starts it: the first step counts this frame's time.
    engine.tweens.StepAtOnce(slide, engine.time.deltaTime);
}

void GameManager::MoveRandomPointBack(GameObject& holder, Vec2 endPos) {
    Engine& engine = GetEngine();
    const Ref<GameObject> moved(holder);
    const Vec2 start = holder.Position().XY();
    const Ref<GameManager> self(*this);
    const TweenId slide = engine.tweens.Value(
        holder, 0.0f, 1.0f, DROP_MOVE_TIME,
        [self, moved, start, endPos](float p) {
            if (self && moved) moved->SetPosition(AtDepthZero(Lerp(start, endPos, p)));
        },
        DEFAULT_EASE);
    engine.tweens.OnComplete(slide, [self] {
        if (self) self->finishMoveRandomPointBack_ = true;
    });
    // Under way in the frame that starts it: the first step counts this frame's time.
    engine.tweens.StepAtOnce(slide, engine.time.deltaTime);
}

}  // namespace qv
