#pragma once
// The game scene of SceneFixture with the helpers the game-core tests share:
// pointer input at world points, slot flags and positions set by hand, a
// record of state changes, and boots with settings stored in advance.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/storage/KeyValueStore.h"
#include "services/SoundManager.h"
#include "tests/ProgramStart.h"
#include "tests/scenes/SceneFixture.h"

namespace qv {
/// Readable states in test failures.
inline void PrintTo(GameState state, std::ostream* os) {
    *os << GameStateName(state);
}
}  // namespace qv

namespace qv::testing {

// Helper types live inside the fixture so that they cannot clash with the
// helpers of other test files linked into the same program.
class CoreFixture : public SceneFixture {
public:
    /// Which sizes a slot's flags say it holds.
    struct SlotSizes {
        bool big;
        bool normal;
        bool small;
    };
    static constexpr SlotSizes NO_SIZES{false, false, false};
    static constexpr SlotSizes ALL_SIZES{true, true, true};

    /// One raise of GameStateChanged: (new state, previous state).
    using StateChange = std::pair<GameState, GameState>;

    /// Colours for a full board on which no line and no slot matches (big, normal, small).
    static const std::vector<RingList>& BoardWithoutMatches() {
        static const std::vector<RingList> board = [] {
            const int colours[9][3] = {{1, 3, 3}, {2, 0, 1}, {3, 2, 3}, {2, 2, 1}, {3, 0, 3},
                                       {0, 3, 3}, {2, 0, 0}, {1, 2, 2}, {0, 1, 1}};
            std::vector<RingList> slots;
            for (const auto& c : colours) {
                slots.push_back({{BIG, c[0]}, {NORMAL, c[1]}, {SMALL, c[2]}});
            }
            return slots;
        }();
        return board;
    }

    /// A folder of its own under the system's temporary folder, removed with its contents.
    class TempFolder {
    public:
        TempFolder() {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "quorvel-core-XXXXXX").string();
            if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        }
        ~TempFolder() {
            std::error_code ignored;
            if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
        }
        TempFolder(const TempFolder&) = delete;
        TempFolder& operator=(const TempFolder&) = delete;
        /// Empty when no folder could be made.
        const std::string& Path() const { return path_; }

    private:
        std::string path_;
    };

protected:
    void SetUp() override {
        // Joined before the boot, so a raise during the scene's start would be seen.
        stateChanged_ = GameManager::GameStateChanged.Join(
            [this](GameState now, GameState before) { stateChanges.emplace_back(now, before); });
        SceneFixture::SetUp();
    }

    /// A fresh program run whose stored settings are prepared before the scene loads.
    void BootWithStored(const std::function<void(KeyValueStore&)>& prepare, Options options = {}) {
        AsAtProgramStart();
        QuietAds(options);
        player.reset();
        session.reset();
        session = std::make_unique<GameSession>(options, true);
        prepare(session->Store());
        session->engine.SetInputSource(&input);
        session->Boot();
        player = std::make_unique<ScriptPlayer>(*session, input, out, 0);
        Frames(1);
    }

    Camera& MainCamera() { return *engine().MainCamera(); }
    Vec2 ScreenOf(Vec2 world) {
        return MainCamera().WorldToScreenPoint({world.x, world.y, 0}).XY();
    }
    /// The world point the game reads for a pointer at the screen point.
    Vec2 WorldOf(Vec2 screen) {
        return MainCamera().ScreenToWorldPoint({screen.x, screen.y, 0}).XY();
    }

    /// Pointer input for the next frame, at a screen point, then that frame.
    void PressScreen(Vec2 screen) {
        input.Press(screen);
        Frames(1);
    }
    void MoveScreen(Vec2 screen) {
        input.Move(screen);
        Frames(1);
    }
    void ReleaseScreen(Vec2 screen) {
        input.Release(screen);
        Frames(1);
    }
    void PressAt(Vec2 world) { PressScreen(ScreenOf(world)); }
    void MoveToWorld(Vec2 world) { MoveScreen(ScreenOf(world)); }
    void ReleaseAt(Vec2 world) { ReleaseScreen(ScreenOf(world)); }
    /// A drag from home released at the screen point (three frames).
    void DragFromHomeAndReleaseScreen(Vec2 screen) {
        PressAt(Game().FirstRandomPointPosition());
        MoveScreen(screen);
        ReleaseScreen(screen);
    }

    GameObject& SlotObject(int slot) { return Dot(slot).Object(); }
    void MoveSlot(int slot, Vec2 world) { SlotObject(slot).SetPosition({world.x, world.y, 0}); }
    /// Sets a slot's flags by hand, as CheckRing would for those sizes; the rings stay as they are.
    void SetSizes(int slot, SlotSizes sizes) {
        DotController& dot = Dot(slot);
        dot.hasBigRing = sizes.big;
        dot.hasNormalRing = sizes.normal;
        dot.hasSmallRing = sizes.small;
        dot.isFullRing = sizes.big && sizes.normal && sizes.small;
        dot.isEmptyRing = !sizes.big && !sizes.normal && !sizes.small;
        dot.isSameColor = false;
    }
    void SetAllSizes(SlotSizes sizes) {
        for (int i = 0; i < 9; ++i)
            SetSizes(i, sizes);
    }

    /// Fills every slot with the colours of BoardWithoutMatches, leaving out the
    /// listed sizes of one slot.
    void FillBoard(int openSlot = -1, const std::vector<RingType>& leaveOut = {}) {
        for (int i = 0; i < 9; ++i) {
            RingList rings;
            for (const auto& ring : BoardWithoutMatches()[static_cast<std::size_t>(i)]) {
                bool skip = false;
                for (RingType t : leaveOut)
                    skip = skip || (i == openSlot && ring.first == t);
                if (!skip) rings.push_back(ring);
            }
            if (!rings.empty()) PutRings(i, rings);
        }
    }

    /// Rings that are no one's child: new rings sliding in.
    std::vector<GameObject*> LooseRings() {
        std::vector<GameObject*> rings;
        for (GameObject* root : engine().Roots()) {
            if (root->GetComponent<RingController>() != nullptr) rings.push_back(root);
        }
        return rings;
    }
    std::vector<RingType> TypesOf(const std::vector<GameObject*>& rings) {
        std::vector<RingType> types;
        for (GameObject* ring : rings)
            types.push_back(ring->GetComponent<RingController>()->ringType);
        return types;
    }
    /// The rings waiting on the holder.
    std::vector<GameObject*> HolderChildren() { return Game().randomPoint->Children(); }
    int LiveRings() {
        return static_cast<int>(engine().FindObjectsOfType<RingController>().size());
    }

    /// Waits until a new set has arrived on the holder.
    void WaitForSet() {
        ASSERT_TRUE(RunUntil([&] {
            return Game().finishMoveRing && !Game().randomPoint->Children().empty() &&
                   LooseRings().empty();
        })) << "no set arrived on the holder";
    }

    /// Plays recorded for the clip since the program started.
    std::vector<PlayRecord> PlaysOf(const std::string& clip) {
        std::vector<PlayRecord> found;
        for (const PlayRecord& play : session->HeadlessAudio()->Plays()) {
            if (play.clip == clip) found.push_back(play);
        }
        return found;
    }
    SoundManager& Sounds() { return *SoundManager::Instance(); }

    std::vector<StateChange> stateChanges;

private:
    Connection stateChanged_;
};

}  // namespace qv::testing
