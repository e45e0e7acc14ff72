// A game killed at any moment comes back as it was after its last finished
// turn. A forked child plays on the durable store and tells a pipe, in order,
// every turn it finishes (the board once the new set has rested a frame),
// every game over, and every write of the saved game before and after the
// store takes it. It is killed with SIGKILL at a random moment, and a second
// run on the same folder must continue with the board of the last finished
// turn, or with the one whose save was under way. A save made in the middle of
// a turn (an advertisement opened) is played out by the second run, which must
// then reach the board the first run reached after that turn, when it got there.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/GameSession.h"
#include "app/StateJson.h"
#include "board/DotManager.h"
#include "board/GameSaver.h"
#include "core/GameManager.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/ProgramStart.h"
#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

// Forwards to the real store and reports every write of the saved game around it:
// "P <board>" before the write, "D" once the store has returned.
class ReportingStore : public KeyValueStore {
public:
    ReportingStore(KeyValueStore& inner, int fd, const GameSession& session)
        : inner_(inner), fd_(fd), session_(session) {}
    bool HasKey(const std::string& key) const override { return inner_.HasKey(key); }
    int GetInt(const std::string& key, int fallback) const override {
        return inner_.GetInt(key, fallback);
    }
    void SetInt(const std::string& key, int value) override { inner_.SetInt(key, value); }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        return inner_.GetString(key, fallback);
    }
    void SetString(const std::string& key, const std::string& value) override {
        if (key != GameSaver::SAVED_GAME_KEY) return inner_.SetString(key, value);
        Say(SaveLine(value));
        inner_.SetString(key, value);
        Say("D");
    }
    void Write(const Changes& changes) override {
        const auto saved = changes.find(GameSaver::SAVED_GAME_KEY);
        if (saved == changes.end()) return inner_.Write(changes);
        Say(saved->second ? SaveLine(std::get<std::string>(*saved->second)) : "P none");
        inner_.Write(changes);
        Say("D");
    }
    // "M" for a save of the board before a turn under way, which the next run plays out.
    std::string SaveLine(const std::string& saved) const {
        return saved.find("\nturn ") != std::string::npos ? "M" : "P " + StateJson(session_);
    }
    std::map<std::string, Value> Entries() const override { return inner_.Entries(); }
    void DeleteKey(const std::string& key) override {
        if (key != GameSaver::SAVED_GAME_KEY) return inner_.DeleteKey(key);
        Say("P none");
        inner_.DeleteKey(key);
        Say("D");
    }

    void Say(std::string line) const {
        line += "\n";
        // One write per line, below the pipe's atomic size: a kill never leaves half a line.
        if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
    }

private:
    KeyValueStore& inner_;
    int fd_;
    const GameSession& session_;
};

[[noreturn]] void PlayUntilKilled(const std::string& folder, std::uint64_t seed, int fd) {
    Options options;
    options.dataDir = folder;
    options.seed = seed;
    testing::AsAtProgramStart();
    GameSession session(options, true);
    KeyValueStore& durable = session.Store();
    auto reporter = std::make_shared<ReportingStore>(durable, fd, session);
    session.engine.Provide<KeyValueStore>(reporter);
    AutoPlayer player(session, 1000000);
    session.engine.SetInputSource(&player);
    session.Boot();
    Ref<GameObject> resting;
    Ref<GameObject> reported;
    bool over = false;
    // Bounded, should the kill never come.
    for (int frame = 0; frame < 2000000; ++frame) {
        session.Frame(HEADLESS_FRAME_TIME);
        const GameManager* game = session.Game();
        const DotManager* board = session.Board();
        if (game == nullptr || board == nullptr) continue;
        const bool atRest = game->GetGameState() == GameState::Playing && !game->gameOver &&
                            game->finishMoveRing && !game->finishDrop &&
                            !board->finishCheckAfterDestroy && game->randomPoint->ChildCount() > 0;
        GameObject* first = atRest ? game->randomPoint->Child(0) : nullptr;
        // A turn is finished once its new set has rested for a whole frame.
        if (first != nullptr && first == resting.Get() && first != reported.Get()) {
            reporter->Say("T " + StateJson(session));
            reported = Ref<GameObject>(first);
        }
        resting = Ref<GameObject>(first);
        if (game->gameOver && !over) reporter->Say("G");
        over = game->gameOver;
    }
    _exit(0);
}

/// Reads from the pipe into `text` until it holds `turns` finished turns, or the pipe ends.
void ReadUntilTurns(int fd, std::string& text, int turns) {
    char buffer[4096];
    auto seen = [&text] {
        int n = text.rfind("T ", 0) == 0 ? 1 : 0;
        for (std::size_t at = text.find("\nT "); at != std::string::npos;
             at = text.find("\nT ", at + 1))
            ++n;
        return n;
    };
    while (seen() < turns) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

/// The rings of the slots and of the holder, and the counters, as one comparable text.
std::string Essentials(const Json& state) {
    std::string text;
    auto rings = [&text](const Json& list) {
        text += "[";
        for (const Json& ring : list.items)
            text += ring[0].text + std::to_string(ring[1].Int()) + " ";
        text += "]";
    };
    for (const Json& slot : state["slots"].items)
        rings(slot);
    text += " holder ";
    rings(state["holder"]);
    text += " score " + std::to_string(state["score"].Int()) + " combo " +
            std::to_string(state["combo"].Int()) + " colors " +
            std::to_string(state["colors"].Int());
    return text;
}

TEST(KillAndResume, ASecondRunContinuesWithTheBoardOfTheLastFinishedTurn) {
    std::mt19937 moments(20261223);
    int continued = 0;
    for (int round = 0; round < 24; ++round) {
        ScratchDir folder;
        // A moment measured in the child's own turns, so a slow build (the sanitizers) meets
        // the same spread of moments: after some finished turns, and a little more.
        const int turnsFirst = std::uniform_int_distribution<int>(0, 60)(moments);
        const auto delay =
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(moments));
        SCOPED_TRACE("round " + std::to_string(round) + ", killed " +
                     std::to_string(delay.count()) + " us after turn " +
                     std::to_string(turnsFirst));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            PlayUntilKilled(folder.Str(), 100 + static_cast<std::uint64_t>(round), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        std::string told;
        ReadUntilTurns(pipeFds[0], told, turnsFirst);
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";
        ReadUntilTurns(pipeFds[0], told, INT32_MAX);
        const std::vector<std::string> lines = Lines(told);
        ::close(pipeFds[0]);

        // What the second run may find: the last finished turn ("none" after a game over or
        // before the first turn), widened by a save under way at the kill.
        // After a save with a turn under way ("M"), the board that turn ends with: "later"
        // until the first run reports it, "unknown" when the kill came first.
        std::vector<std::string> allowed{"none"};
        std::string writing;
        int turns = 0;
        for (const std::string& line : lines) {
            const bool later = !allowed.empty() && allowed.back() == "later";
            if (line.rfind("T ", 0) == 0) {
                allowed = {line.substr(2)};
                ++turns;
            } else if (line == "G") {
                allowed = {"none"};
            } else if (line.rfind("P ", 0) == 0) {
                writing = line.substr(2);
                // The turn under way came to rest: its board replaces "later".
                if (later) allowed.back() = writing;
                allowed.push_back(writing);
            } else if (line == "M") {
                writing = "later";
                allowed.push_back(writing);
            } else if (line == "D") {
                allowed = {writing};
            }
        }
        for (std::string& candidate : allowed) {
            if (candidate == "later") candidate = "unknown";
        }
        const auto mayBe = [&allowed](const std::string& board) {
            for (const std::string& candidate : allowed) {
                if (candidate == "unknown") return board != "none";
                if (candidate == "none" ? board == "none"
                                        : candidate != "none" && board != "none" &&
                                              Essentials(*ParseJson(candidate)) == board) {
                    return true;
                }
            }
            return false;
        };

        testing::AsAtProgramStart();
        Options options;
        options.dataDir = folder.Str();
        GameSession session(options, true);
        session.Boot();
        session.Frame(HEADLESS_FRAME_TIME);
        const GameSaver* saver = session.engine.FindObjectOfType<GameSaver>();
        ASSERT_NE(saver, nullptr);
        ASSERT_FALSE(session.engine.log.Mentions("set aside")) << "a save was damaged by the kill";
        for (const std::string& line : lines) {
            ASSERT_TRUE(line.rfind("T ", 0) != 0 || ParseJson(line.substr(2))) << line;
        }
        // The statistics shown at the last finished turn survive the kill, none of them lower.
        std::string lastTurn;
        for (const std::string& line : lines) {
            if (line.rfind("T ", 0) == 0) lastTurn = line.substr(2);
        }
        if (!lastTurn.empty()) {
            const Json before = (*ParseJson(lastTurn))["stats"];
            const Json after = (*ParseJson(StateJson(session)))["stats"];
            ASSERT_FALSE(before.order.empty());
            for (const std::string& field : before.order) {
                EXPECT_GE(after[field].Int(), before[field].Int()) << field;
            }
        }
        std::string now = "none";
        if (saver->HasSavedGame()) {
            const bool underWay =
                session.Store().GetString(GameSaver::SAVED_GAME_KEY).find("\nturn ") !=
                std::string::npos;
            session.Screens()->HandleContinueButton();
            session.Frame(HEADLESS_FRAME_TIME);
            // The turn under way is played out until its next set rests (or the game ends).
            for (int frame = 0; underWay && frame < 600; ++frame) {
                const GameManager* game = session.Game();
                if (game->gameOver ||
                    (game->finishMoveRing && game->randomPoint->ChildCount() > 0 &&
                     !game->finishDrop && !session.Board()->finishCheckAfterDestroy))
                    break;
                session.Frame(HEADLESS_FRAME_TIME);
            }
            if (underWay) session.Frame(HEADLESS_FRAME_TIME);
            const auto resumed = ParseJson(StateJson(session));
            ASSERT_TRUE(resumed);
            EXPECT_EQ((*resumed)["state"].text, "Playing");
            now = Essentials(*resumed);
            ++continued;
        }
        EXPECT_TRUE(mayBe(now)) << "after " << turns << " finished turns the second run found "
                                << now << "\nthe last finished turn: "
                                << (allowed.front() == "none"
                                        ? "none"
                                        : Essentials(*ParseJson(allowed.front())));
    }
    // The kill moments spread over whole games: most rounds must have had a game to continue.
    EXPECT_GE(continued, 12);
}

}  // namespace
}  // namespace qv::testing
