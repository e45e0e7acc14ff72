#pragma once
// Shared pieces of the engine tests: a journal that records which step ran in
// which frame, a component that writes every step it receives to it, and a
// fixture that owns an engine driven by the headless backend.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"

namespace qv::test {

/// Ordered record of what ran, each line tagged with the frame count at that moment
/// (0 before the first frame; N between frame N and frame N + 1).
class Journal {
public:
    void Bind(const Time& time) { time_ = &time; }
    void Add(const std::string& text) { entries_.push_back({time_ ? time_->frameCount : 0, text}); }
    void Clear() { entries_.clear(); }

    /// Every line in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Entry& e : entries_)
            texts.push_back(e.text);
        return texts;
    }
    /// The lines written while the frame count read the given value.
    std::vector<std::string> TextsOfFrame(std::uint64_t frame) const {
        std::vector<std::string> texts;
        for (const Entry& e : entries_) {
            if (e.frame == frame) texts.push_back(e.text);
        }
        return texts;
    }
    /// Position of the first line with the text; -1 when absent.
    int IndexOf(const std::string& text) const {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].text == text) return static_cast<int>(i);
        }
        return -1;
    }
    /// Frame of the first line with the text; -1 when absent.
    std::int64_t FrameOf(const std::string& text) const {
        for (const Entry& e : entries_) {
            if (e.text == text) return static_cast<std::int64_t>(e.frame);
        }
        return -1;
    }
    std::size_t Count(const std::string& text) const {
        std::size_t n = 0;
        for (const Entry& e : entries_)
            n += e.text == text ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        std::uint64_t frame;
        std::string text;
    };
    const Time* time_ = nullptr;
    std::vector<Entry> entries_;
};

/// A component that writes "<label>.<Step>" for every step it receives; hooks add behaviour.
class Probe : public Component {
public:
    Probe(Journal& journal, std::string name) : label(std::move(name)), journal_(&journal) {}

    std::string label;
    /// Set by a recipe after AddComponent; Awake copies it to awakeValue.
    int value = 0;
    int awakeValue = -1;
    int updates = 0;
    std::function<void(Probe&)> onAwake;
    std::function<void(Probe&)> onStart;
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onDestroy;

protected:
    void Awake() override {
        awakeValue = value;
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        ++updates;
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }

private:
    void Note(const char* step) { journal_->Add(label + "." + step); }
    Journal* journal_;
};

/// The draw step as a callback, so a test can see where drawing falls in the frame.
class CallbackRenderer : public FrameRenderer {
public:
    explicit CallbackRenderer(std::function<void(Engine&)> draw) : draw_(std::move(draw)) {}
    void Draw(Engine& engine) override { draw_(engine); }

private:
    std::function<void(Engine&)> draw_;
};

/// Vectors equal within a tolerance, with both printed when they are not.
inline ::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    const Vec3 d = actual - expected;
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

/// Sets a flag when destroyed: shows that a sequence's locals were torn down.
struct DestroyFlag {
    explicit DestroyFlag(bool* flag) : flag_(flag) {}
    DestroyFlag(const DestroyFlag&) = delete;
    DestroyFlag& operator=(const DestroyFlag&) = delete;
    ~DestroyFlag() { *flag_ = true; }
    bool* flag_;
};

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() { journal.Bind(engine.time); }

    Probe& AddProbe(GameObject& object, const std::string& label) {
        return object.AddComponent<Probe>(journal, label);
    }
    /// A new root object named after the label, carrying one probe.
    Probe& NewProbe(const std::string& label, GameObject* parent = nullptr) {
        return AddProbe(engine.CreateObject(label, parent), label);
    }
    void Run(int frames) { backend.Run(frames); }
    std::uint64_t FrameCount() const { return engine.time.frameCount; }

    // Declared before the engine: the engine's teardown still writes removal steps to it.
    Journal journal;
    Engine engine;
    HeadlessBackend backend{engine};
};

}  // namespace qv::test
