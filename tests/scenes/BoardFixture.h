#pragma once
// The real scene with a game under way, plus what the board tests look at:
// the drop's evaluation frame, the rings per slot, and the objects the
// clearing makes from its templates (found by their template names).
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "board/CameraController.h"
#include "board/Line.h"
#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "scenes/GameScene.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "tests/scenes/SceneFixture.h"

namespace qv {

/// Readable failure messages for line markers (found by argument lookup).
inline void PrintTo(const Line& line, std::ostream* os) {
    const Vec2 p = line.Position();
    const Color c = line.GetColor();
    *os << "Line{(" << p.x << ", " << p.y << "), " << line.Angle() << " deg, rgba(" << c.r << ", "
        << c.g << ", " << c.b << ", " << c.a << ")}";
}

namespace testing {

/// A line marker as the tests expect it: the middle slot, the angle, the colour index.
struct ExpectedLine {
    int middleSlot;
    float angle;
    int colour;
};

inline Line MakeExpectedLine(const ExpectedLine& e) {
    return Line(SLOT_POSITIONS[static_cast<std::size_t>(e.middleSlot)], e.angle,
                RingColorTable()[static_cast<std::size_t>(e.colour)]);
}

/// Rings to put on the board before the drop, per slot.
struct SlotSetup {
    int slot;
    RingList rings;
};

class BoardFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        PlayUntilFirstSet();
    }

    void Arrange(const std::vector<SlotSetup>& board, const RingList& holder) {
        for (const SlotSetup& s : board)
            PutRings(s.slot, s.rings);
        SetHolder(holder);
    }

    /// Drops the waiting set and runs until the last ring has arrived (finishDrop
    /// is up); the evaluation is then the next frame. False if no ring arrives.
    bool DropUntilArrival(int slot) {
        Drop(slot);
        return RunUntil([&] { return Game().finishDrop; }, 60);
    }

    /// Drops and runs through the evaluation frame.
    bool DropAndEvaluate(int slot) {
        if (!DropUntilArrival(slot)) return false;
        Frames(1);
        return !Game().finishDrop;
    }

    /// Waits until the next set sits on the holder after a turn.
    bool WaitForNextSet() {
        return RunUntil([&] { return Game().finishMoveRing && HolderRings() > 0; }, 240);
    }

    std::vector<RingController*> RingsIn(int slot) {
        std::vector<RingController*> rings;
        for (GameObject* child : Dot(slot).Object().Children()) {
            if (auto* ring = child->GetComponent<RingController>()) rings.push_back(ring);
        }
        return rings;
    }

    /// (slot, size) of every ring marked for clearing, slot by slot in attachment order.
    std::vector<std::pair<int, RingType>> MarkedRings() {
        std::vector<std::pair<int, RingType>> marked;
        for (int slot = 0; slot < 9; ++slot) {
            for (RingController* ring : RingsIn(slot)) {
                if (ring->destroyed) marked.emplace_back(slot, ring->ringType);
            }
        }
        return marked;
    }

    /// Live objects with the name, in creation order.
    std::vector<GameObject*> ObjectsNamed(const std::string& name) {
        std::vector<GameObject*> found;
        for (GameObject* object : engine().Objects()) {
            if (object->Alive() && object->name == name) found.push_back(object);
        }
        return found;
    }

    int Score() { return ScoreManager::Instance()->Score(); }
    int Coins() { return CoinManager::Instance()->Coins(); }
    int LineDestroyPlays() { return SoundCount("lineDestroy"); }

    /// Frames of 1/60 s a clip lasts.
    static int FramesOf(const ClipRef& clip) {
        return static_cast<int>(std::lround(clip->length * 60.0f));
    }

    GameObject& CameraObject() { return engine().MainCamera()->Object(); }
    CameraController& Shaker() { return *engine().FindObjectOfType<CameraController>(); }
    /// The combo banner: the parent of the "combo x" text.
    GameObject& Banner() { return *Screens().txtComboText->Object().Parent(); }
};

}  // namespace testing
}  // namespace qv
