// Ring set generation and colour progression, operations of GameManager.
#include <algorithm>
#include <array>

#include "core/AdsEvent.h"
#include "core/DotController.h"
#include "core/GameManager.h"
#include "core/RingController.h"
#include "core/RingGeneration.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "services/SoundManager.h"
#include "services/TurnTransaction.h"

namespace qv {

std::vector<RingType> GameManager::RingsOfSet(int code) {
    return BoardModel::RingsOfSet(code);
}

const Template& GameManager::TemplateOf(RingType type) const {
    switch (type) {
        case RingType::BIG_RING:
            return bigRing;
        case RingType::NORMAL_RING:
            return normalRing;
        case RingType::SMALL_RING:
            break;
    }
    return smallRing;
}

GameObject& GameManager::MakeRing(RingType type, int colour, GameObject* parent, Vec3 at) {
    return MakeRingFrom(TemplateOf(type), colour, parent, at);
}

GameObject& GameManager::MakeRingFrom(const Template& recipe, int colour, GameObject* parent,
                                      Vec3 at) {
    GameObject& made =
        GetEngine().Instantiate(recipe, parent ? parent->Position() : at, 0.0f, parent);
    if (auto* record = made.GetComponent<RingController>()) record->colorIndex = colour;
    if (auto* sprite = made.GetComponent<SpriteRenderer>()) {
        if (colour >= 0 && colour < static_cast<int>(ringColors.size()))
            sprite->color = ringColors[static_cast<std::size_t>(colour)];
    }
    return made;
}

void GameManager::AddValueForList(int value) {
    if (std::find(listCreateRings_.begin(), listCreateRings_.end(), value) ==
        listCreateRings_.end()) {
        listCreateRings_.push_back(value);
    }
}

void GameManager::GenerateRings() {
    if (dotManager) {
        // The candidates follow the slots' flags, as of their last CheckRing.
        std::array<Sizes, BoardModel::SLOT_COUNT> held{};
        std::size_t count = 0;
        for (const Ref<GameObject>& slot : dotManager->dots) {
            const DotController* dot = slot ? slot->GetComponent<DotController>() : nullptr;
            if (dot == nullptr || count == held.size()) continue;
            // A slot's flags say empty only through isEmptyRing.
            held[count++] = dot->isEmptyRing ? Sizes{} : dot->HeldSizes();
        }
        std::fill(held.begin() + static_cast<std::ptrdiff_t>(count), held.end(),
                  Sizes{true, true, true});
        for (int code : BoardModel::CandidateSets(held))
            AddValueForList(code);
    }

    if (listCreateRings_.empty()) {
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->PlaySound(sound->gameOver, true, 1.0f);
        }
        gameOver = true;
        SetGameState(GameState::GameOver);
    } else {
        // The deal's own generator: the effects' draws between deals never change a set.
        const int k = RingGeneration::DrawCandidate(static_cast<int>(listCreateRings_.size()),
                                                    GetEngine().dealing);
        for (RingType type : RingsOfSet(listCreateRings_[static_cast<std::size_t>(k)])) {
            CreateAndMoveRing(TemplateOf(type));
        }
    }
    listCreateRings_.clear();
    AdsEvent::ShowBannerAd.Raise();
}

void GameManager::UpdateColorNumber() {
    const ScoreManager* score = ScoreManager::Instance();
    RingGeneration::GrowColours(score ? score->Score() : 0, scoreToAddNewRingColor,
                                static_cast<int>(ringColors.size()), scoreCounter_,
                                initialColorNumber);
}

void GameManager::CreateAndMoveRing(Template ringTemplate) {
    finishMoveRing = false;
    Engine& engine = GetEngine();
    const int c = RingGeneration::DrawColour(initialColorNumber,
                                             static_cast<int>(ringColors.size()), engine.dealing);
    GameObject& made = MakeRingFrom(ringTemplate, c, nullptr,
                                    {originalRingPostion_.x, originalRingPostion_.y, 0.0f});
    const Ref<GameObject> ring(made);

    // The set slides to the holder's home and comes to rest at the holder's
    // centre, wherever the holder was meanwhile.
    const Vec2 start = made.Position().XY();
    const Vec2 end = firstRandomPointPosition_;
    const Ref<GameManager> self(*this);
    const TweenId slide = engine.tweens.Value(
        made, 0.0f, 1.0f, ringMovingTime,
        [self, ring, start, end](float p) {
            if (self && ring) ring->SetPosition(AtDepthZero(Lerp(start, end, p)));
        },
        DEFAULT_EASE);
    engine.tweens.OnComplete(slide, [self, ring] {
        if (!self || !ring) return;
        if (self->randomPoint) {
            ring->SetParent(self->randomPoint.Get(), true);
            ring->SetLocalPosition({});
        }
        self->finishMoveRing = true;
    });
    // Under way in the frame that starts it: the first step counts this frame's time.
    engine.tweens.StepAtOnce(slide, engine.time.deltaTime);
}

bool GameManager::BuyRingChange() {
    CoinManager* coins = CoinManager::Instance();
    if (coins == nullptr || coins->Coins() < 1 || !finishMoveRing) return false;
    // Between a drop and the next set the holder is empty: a discard then
    // would carry nothing and leave two sets on the holder, so it waits.
    if (!randomPoint || randomPoint->ChildCount() == 0) return false;
    TurnTransaction::Of(GetEngine()).Begin();
    combo = 0;
    finishMoveRing = false;
    ChangeRing();
    coins->AddCoins(-1);
    return true;
}

void GameManager::ChangeRing() {
    Engine& engine = GetEngine();
    gameRecord.moves.push_back(GameMove::Change());
    GameObject* holder = randomPoint.Get();
    GameObject& carrierObject = engine.CreateObject("DiscardCarrier");
    carrierObject.SetPosition(holder ? holder->Position() : Vec3{});
    const Ref<GameObject> carrier(carrierObject);
    while (holder != nullptr && holder->ChildCount() > 0) {
        holder->Child(0)->SetParent(&carrierObject, true);
    }

    const Vec2 start = carrierObject.Position().XY();
    const Vec2 end{theLeftPosition_.x + 1.0f + start.x, start.y};
    const Ref<GameManager> self(*this);
    const TweenId slide = engine.tweens.Value(
        carrierObject, 0.0f, 1.0f, ringMovingTime,
        [self, carrier, start, end](float p) {
            if (!self || !carrier) return;
            carrier->SetPosition(AtDepthZero(Lerp(start, end, p)));
            // Multiplying last frame's alpha fades faster than a straight line.
            for (GameObject* ringObject : carrier->Children()) {
                if (auto* sprite = ringObject->GetComponent<SpriteRenderer>()) {
                    sprite->color.a *= 1.0f - p;
                }
            }
        },
        Ease::LINEAR);
    engine.tweens.OnComplete(slide, [self, carrier] {
        if (!self || !carrier) return;
        self->GenerateRings();
        self->GetEngine().Remove(*carrier);
    });
    // Under way in the frame that starts it: the first step counts this frame's time.
    engine.tweens.StepAtOnce(slide, engine.time.deltaTime);
}

}  // namespace qv
