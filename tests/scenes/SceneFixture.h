#pragma once
// The game scene the player gets, on the headless backend: fixed 1/60 s
// frames, input fed by the test, settings in memory, sounds recorded.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "board/DotManager.h"
#include "core/DotController.h"
#include "core/GameManager.h"
#include "core/RingController.h"
#include "platform/backends/headless/HeadlessAudioDevice.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "tests/ProgramStart.h"
#include "ui/UIManager.h"

namespace qv::testing {

using RingList = std::vector<std::pair<RingType, int>>;
inline constexpr RingType BIG = RingType::BIG_RING;
inline constexpr RingType NORMAL = RingType::NORMAL_RING;
inline constexpr RingType SMALL = RingType::SMALL_RING;

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override { Boot(); }

    /// Builds a fresh program run; the first frame has run when it returns.
    void Boot(Options options = {}) {
        AsAtProgramStart();
        QuietAds(options);
        player.reset();
        session.reset();
        session = std::make_unique<GameSession>(options, true);
        session->engine.SetInputSource(&input);
        session->Boot();
        player = std::make_unique<ScriptPlayer>(*session, input, out, 0);
        Frames(1);
    }

    /// Advertisements stay out of the way unless a test asks for them: no network
    /// answers within a test's time, so no overlay, banner or layout change comes.
    void QuietAds(Options& options) const {
        if (adsOn) return;
        for (NetworkBehaviour& network : options.ads.networks)
            network.latency = 1e9;
    }
    bool adsOn = false;

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            player->Step();
    }

    Engine& engine() { return session->engine; }
    GameManager& Game() { return *session->Game(); }
    DotManager& Board() { return *session->Board(); }
    UIManager& Screens() { return *session->Screens(); }
    DotController& Dot(int index) { return *Board().Dot(index); }

    /// Presses play and waits until the first set sits on the holder.
    void PlayUntilFirstSet() {
        Screens().HandlePlayButtonOnPause();
        for (int i = 0; i < 120 && !(Game().finishMoveRing && HolderRings() > 0); ++i)
            Frames(1);
        ASSERT_TRUE(Game().finishMoveRing);
    }

    /// Puts rings into a slot as if dropped and evaluated.
    void PutRings(int slot, const RingList& rings) {
        Run(ScriptCommand::Kind::SETUP_SLOT, slot, rings);
    }
    /// Replaces the waiting set.
    void SetHolder(const RingList& rings) { Run(ScriptCommand::Kind::SETUP_HOLDER, 0, rings); }
    /// A whole drag from home onto the slot's centre (four frames).
    void Drop(int slot) { Run(ScriptCommand::Kind::DROP, slot, {}); }

    int HolderRings() { return static_cast<int>(Game().randomPoint->ChildCount()); }
    int SoundCount(const std::string& name) { return session->HeadlessAudio()->PlayCount(name); }
    /// Runs frames until the test holds, at most the given number; true if it came to hold.
    template <class Test>
    bool RunUntil(Test test, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (test()) return true;
            Frames(1);
        }
        return test();
    }

    std::unique_ptr<GameSession> session;
    HeadlessInput input;
    std::ostringstream out;
    std::unique_ptr<ScriptPlayer> player;

private:
    void Run(ScriptCommand::Kind kind, int slot, const RingList& rings) {
        ScriptCommand command;
        command.kind = kind;
        command.slot = slot;
        command.rings = rings;
        ScriptError error;
        ASSERT_TRUE(player->Run({command}, error)) << error.Text();
    }
};

}  // namespace qv::testing
