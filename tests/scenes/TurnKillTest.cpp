// A kill at any frame of a turn, then Continue, gives a game the uninterrupted
// one passed through: the store as it stood after every write (a kill between
// two writes of one frame included) and at the end of every frame of a ring
// change and of a clearing drop is booted again and continued, and the coins,
// the best score, the score, the combo, the board and the holder must be the
// ones before the turn or the ones after it. The same holds when the window
// lost focus (the game was saved in the middle of the turn) just before the kill.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/GameSaver.h"
#include "platform/storage/MemoryStore.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "tests/scenes/CoreFixture.h"

namespace qv::testing {
namespace {

using Contents = std::map<std::string, KeyValueStore::Value>;

// Keeps, after every change the game makes, what the store holds: each is what a kill
// right after that write would leave.
class RecordingStore : public MemoryStore {
public:
    void SetInt(const std::string& key, int value) override {
        MemoryStore::SetInt(key, value);
        Keep();
    }
    void SetString(const std::string& key, const std::string& value) override {
        MemoryStore::SetString(key, value);
        Keep();
    }
    void DeleteKey(const std::string& key) override {
        MemoryStore::DeleteKey(key);
        Keep();
    }
    void Write(const Changes& changes) override {
        for (const auto& [key, value] : changes)
            Put(key, value);
        Keep();
    }
    /// The whole store after each write, in order.
    std::vector<Contents> kept;

private:
    void Keep() { kept.push_back(MemoryStore::Entries()); }
};

/// What a player sees of a game, as one comparable text.
struct Facts {
    int coins = 0;
    int best = 0;
    int score = 0;
    int combo = 0;
    std::string board;
    bool operator==(const Facts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Facts& f) {
    return os << "coins " << f.coins << ", best " << f.best << ", score " << f.score << ", combo "
              << f.combo << ", " << f.board;
}

// The window's frames are dealt round-robin to this many tests, so ctest runs them side
// by side; together they still kill at every frame.
constexpr int PARTS = 6;

class TurnKillTest : public CoreFixture {
protected:
    /// A run on a store that records every write.
    RecordingStore& BootRecording(const Contents& stored = {}) {
        auto store = std::make_shared<RecordingStore>();
        for (const auto& [key, value] : stored)
            store->Put(key, value);
        UIManager::firstLoad = true;
        Options options;
        options.seed = 11;
        QuietAds(options);
        player.reset();
        session.reset();
        session = std::make_unique<GameSession>(options, true);
        session->engine.Provide<KeyValueStore>(store);
        session->engine.SetInputSource(&input);
        session->Boot();
        player = std::make_unique<ScriptPlayer>(*session, input, out, 0);
        Frames(1);
        return *store;
    }

    bool AtRest() {
        return Game().gameOver ||
               (Game().finishMoveRing && HolderRings() > 0 && !Game().finishDrop &&
                !Board().finishCheckAfterDestroy && LooseRings().empty());
    }

    Facts Now() {
        Facts facts;
        facts.coins = CoinManager::Instance()->Coins();
        facts.best = ScoreManager::Instance()->HighScore();
        facts.score = ScoreManager::Instance()->Score();
        facts.combo = Game().combo;
        auto rings = [&facts](const GameObject& parent) {
            facts.board += "[";
            for (const GameObject* child : parent.Children()) {
                if (const auto* ring = child->GetComponent<RingController>()) {
                    facts.board += std::to_string(static_cast<int>(ring->ringType)) + ":" +
                                   std::to_string(ring->colorIndex) + " ";
                }
            }
            facts.board += "]";
        };
        for (int i = 0; i < 9; ++i)
            rings(SlotObject(i));
        facts.board += " holder ";
        rings(*Game().randomPoint);
        return facts;
    }

    /// The game found in the store, continued until its turn (if one was under way)
    /// comes to rest.
    Facts Resumed(const Contents& stored) {
        BootRecording(stored);
        GameSaver& saver = *engine().FindObjectOfType<GameSaver>();
        EXPECT_TRUE(saver.HasSavedGame()) << "the kill lost the game in progress";
        Screens().HandleContinueButton();
        Frames(1);
        EXPECT_TRUE(RunUntil([&] { return AtRest(); })) << "the continued turn never rested";
        Frames(1);
        return Now();
    }

    /// A game at rest on a board that the turn starts from, with coins to spend.
    RecordingStore& StartPosition() {
        RecordingStore& store = BootRecording({{"TAVRO_COINS", 3}, {"HIGHSCORE", 2}});
        PlayUntilFirstSet();
        // Six rings of colour 1 clear on the top line: score and two coins.
        PutRings(0, {{BIG, 1}, {NORMAL, 1}});
        PutRings(1, {{BIG, 1}, {NORMAL, 1}});
        PutRings(5, {{SMALL, 2}});
        SetHolder({{BIG, 1}, {NORMAL, 1}});
        Frames(2);
        EXPECT_TRUE(AtRest());
        return store;
    }

public:
    void StartRingChange() { Screens().HandleChangeRingButton(); }
    void StartClearingDrop() { ASSERT_TRUE(Game().ReleaseAt(SlotObject(2).Position().XY())); }

protected:
    struct Turn {
        const char* name;
        void (TurnKillTest::*start)();
    };

    /// Every frame offset through the turn's whole window that falls to `part` (every
    /// PARTS-th, from `part`), each write within it, with and without a loss of focus just
    /// before the kill.
    void KillAtEveryFrame(const Turn& turn, int part) {
        SCOPED_TRACE(std::string(turn.name) + ", part " + std::to_string(part));
        // The uninterrupted game, and how long its turn takes to be stored.
        StartPosition();
        const Facts before = Now();
        (this->*turn.start)();
        int window = 0;
        while (!AtRest() && window < 600) {
            Frames(1);
            ++window;
        }
        Frames(2);
        window += 2;
        const Facts after = Now();
        ASSERT_NE(after, before) << "the turn changed nothing";
        ASSERT_GT(window, 5);

        for (int offset = part; offset <= window; offset += PARTS) {
            for (const bool focusLost : {false, true}) {
                SCOPED_TRACE("killed " + std::to_string(offset) + " frames into the turn" +
                             (focusLost ? ", just after the window lost focus" : ""));
                RecordingStore& store = StartPosition();
                // The writes of the last frame before the kill (offset 0: of the action that
                // starts the turn), and the store at its end.
                std::size_t earlier = store.kept.size();
                (this->*turn.start)();
                if (offset > 0) {
                    Frames(offset - 1);
                    earlier = store.kept.size();
                    Frames(1);
                }
                if (focusLost) {
                    input.Focus(false);
                    Frames(1);
                }
                std::vector<Contents> moments(
                    store.kept.begin() + static_cast<std::ptrdiff_t>(earlier), store.kept.end());
                moments.push_back(store.Entries());
                for (std::size_t m = 0; m < moments.size(); ++m) {
                    const Facts resumed = Resumed(moments[m]);
                    EXPECT_TRUE(resumed == before || resumed == after)
                        << "moment " << m << " of the frame resumed as\n  " << resumed
                        << "\nbefore the turn\n  " << before << "\nafter it\n  " << after;
                }
            }
        }
    }
};

class TurnKillParts : public TurnKillTest, public ::testing::WithParamInterface<int> {};

TEST_P(TurnKillParts, AKillAnywhereInARingChangeResumesBeforeOrAfterIt) {
    KillAtEveryFrame({"ring change", &TurnKillTest::StartRingChange}, GetParam());
}

TEST_P(TurnKillParts, AKillAnywhereInAClearingDropResumesBeforeOrAfterIt) {
    KillAtEveryFrame({"clearing drop", &TurnKillTest::StartClearingDrop}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Frames, TurnKillParts, ::testing::Range(0, PARTS),
                         [](const ::testing::TestParamInfo<int>& part) {
                             return "part" + std::to_string(part.param);
                         });

}  // namespace
}  // namespace qv::testing
