/*
 * Runs components against recording fakes, so a test can compare what they sent out. The fixture
 * registers the fakes with the engine before it makes the score service and the app identity, and
 * keeps its own pointers to them for the checks. It runs no frame itself: a test makes its
 * components, then calls Frame to start everything together. A score load is the one call answered
 * later, when the test calls Answer.
 */
#pragma once
// A bare engine with the score service, the app identity and stand-ins for
// the outside services that note every call: game services that answer a
// load when the test says, a capture that counts, a share that keeps what
// it was given.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/TextureRegistry.h"
#include "platform/services/GameServices.h"
#include "platform/services/ImageShare.h"
#include "platform/services/ScreenCapture.h"
#include "platform/storage/MemoryStore.h"
#include "services/AppInfo.h"
#include "services/ScoreManager.h"

namespace qv::testing {

class FakeGameServices : public GameServices {
public:
    struct Report {
        std::int64_t score;
        std::string leaderboard;
        // Lets tests compare whole lists of reports with one EXPECT_EQ.
        bool operator==(const Report&) const = default;
    };
    bool SignedIn() const override { return true; }
    void Authenticate() override {}
    void ReportScore(std::int64_t score, const std::string& leaderboard) override {
        reports.push_back({score, leaderboard});
    }
    // Keeps the handler instead of calling it, so the test decides when the answer arrives, what
    // it holds, or whether it comes at all.
    void LoadPlayerScore(const std::string& leaderboard, ScoreLoaded handler) override {
        loads.push_back(leaderboard);
        pending.push_back(std::move(handler));
    }
    void ShowLeaderboardUI() override { ++shown; }
    void UnlockAchievement(const std::string& achievement) override {
        unlocks.push_back(achievement);
    }
    /// Answers the oldest load.
    void Answer(std::optional<std::int64_t> score) {
        // Leaves only this function on failure; the calling test runs on with the failure
        // recorded.
        ASSERT_FALSE(pending.empty());
        // The handler leaves the queue before it runs, so one that starts another load can append
        // to the queue without disturbing the call in progress.
        ScoreLoaded handler = std::move(pending.front());
        pending.pop_front();
        handler(loads.back(), score);
    }

    std::vector<Report> reports;
    // A full history: answering shortens the pending queue but not this list.
    std::vector<std::string> loads;
    std::deque<ScoreLoaded> pending;
    std::vector<std::string> unlocks;
    int shown = 0;
};

class FakeCapture : public ScreenCapture {
public:
    std::shared_ptr<const Image> CaptureScreen() override {
        // Counted before the failure check, so failed attempts count too.
        ++captures;
        if (fail) return nullptr;
        // The frame number in the first pixel tells the captures apart.
        auto image = std::make_shared<Image>(4, 2);
        // Only the low eight bits fit in a pixel byte: frame 257 reads as 1. Without a frame
        // callback the pixel is 0.
        image->pixels[0] = static_cast<std::uint8_t>(frame ? frame() : 0);
        return image;
    }
    int captures = 0;
    /// True: the capture fails (no screen to read back).
    bool fail = false;
    std::function<std::uint64_t()> frame;
};

class FakeShare : public ImageShare {
public:
    // Holds values, not references, so a share can be checked after the caller's own image and
    // strings are gone.
    struct Shared {
        Image image;
        std::string file;
        std::string message;
        std::string subject;
    };
    void ShareImage(const Image& image, const std::string& fileName, const std::string& message,
                    const std::string& subject) override {
        shares.push_back({image, fileName, message, subject});
    }
    std::vector<Shared> shares;
};

class OutsideFixture : public ::testing::Test {
protected:
    OutsideFixture()
        : store(std::make_shared<MemoryStore>()),
          services(std::make_shared<FakeGameServices>()),
          capture(std::make_shared<FakeCapture>()),
          share(std::make_shared<FakeShare>()) {
        // The providers go in first because Make runs a component's creation step at once, and
        // that step may already look for them.
        engine.Provide<KeyValueStore>(store);
        engine.Provide<GameServices>(services);
        engine.Provide<ScreenCapture>(capture);
        engine.Provide<ImageShare>(share);
        engine.Provide<TextureRegistry>(textures);
        capture->frame = [this] { return engine.time.frameCount; };
        Make<ScoreManager>("ScoreManager");
        // The name is set before the first frame, so it is in place when the components start.
        Make<AppInfo>("AppInfo").APP_NAME = "My Game";
    }

    template <class T>
    T& Make(const std::string& name) {
        return engine.CreateObject(name).AddComponent<T>();
    }
    void Frame() { engine.Frame(1.0f / 60.0f); }
    // Needs a living score service; the constructor makes one for every test.
    ScoreManager& Score() { return *ScoreManager::Instance(); }

    Engine engine;
    std::shared_ptr<MemoryStore> store;
    std::shared_ptr<FakeGameServices> services;
    std::shared_ptr<FakeCapture> capture;
    std::shared_ptr<FakeShare> share;
    std::shared_ptr<TextureRegistry> textures = std::make_shared<TextureRegistry>();
};

}  // namespace qv::testing
