// Headless input: what each frame reads for a scripted press, hold and release.
#include "platform/backends/headless/HeadlessInput.h"

#include <gtest/gtest.h>

#include "tests/platform/engine/EngineTestSupport.h"

namespace qv {
namespace {

// Four bools in a row, so swapped values in a braced list still compile; the order is pressed,
// held, released, back.
struct Expect {
    bool pressed;
    bool held;
    bool released;
    bool back;
};

// Failures are reported at the lines in here, not at the caller, which is why the loop below adds
// a SCOPED_TRACE with its index.
void Check(const InputState& s, Expect e) {
    EXPECT_EQ(s.pointerPressed, e.pressed);
    EXPECT_EQ(s.pointerHeld, e.held);
    EXPECT_EQ(s.pointerReleased, e.released);
    EXPECT_EQ(s.backReleased, e.back);
}

TEST(HeadlessInputTest, PressHoldAndReleaseReadLikeAFinger) {
    HeadlessInput input;
    Check(input.Poll(), {false, false, false, false});

    input.Press({10.0f, 20.0f});
    InputState down = input.Poll();
    // The frame of the press reads as both pressed and held; the frames after it read as held
    // only.
    Check(down, {true, true, false, false});
    EXPECT_EQ(down.pointerScreen, (Vec2{10.0f, 20.0f}));

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Check(input.Poll(), {false, true, false, false});
    }
    input.Move({30.0f, 40.0f});
    InputState moved = input.Poll();
    Check(moved, {false, true, false, false});
    EXPECT_EQ(moved.pointerScreen, (Vec2{30.0f, 40.0f}));

    input.Release({35.0f, 45.0f});
    InputState up = input.Poll();
    // The release frame is no longer held, and it carries the position given to Release, not the
    // last Move.
    Check(up, {false, false, true, false});
    EXPECT_EQ(up.pointerScreen, (Vec2{35.0f, 45.0f}));
    Check(input.Poll(), {false, false, false, false});
}

TEST(HeadlessInputTest, TapWithinOneFramePressesAndReleasesInThatFrame) {
    HeadlessInput input;
    input.Press({1.0f, 1.0f});
    input.Release({1.0f, 1.0f});
    // Both edges survive although the pointer is up again by the time of the Poll; held tells the
    // state at that moment, so it is false.
    Check(input.Poll(), {true, false, true, false});
    Check(input.Poll(), {false, false, false, false});
}

TEST(HeadlessInputTest, BackIsReleasedForOneFrameOnly) {
    HeadlessInput input;
    input.Back();
    Check(input.Poll(), {false, false, false, true});
    Check(input.Poll(), {false, false, false, false});
}

TEST(HeadlessInputTest, EngineReadsTheInputOnceAtTheStartOfEachFrame) {
    test::Journal journal;
    Engine engine;
    HeadlessBackend backend(engine);
    std::vector<InputState> seen;
    test::Probe& probe = engine.CreateObject("reader").AddComponent<test::Probe>(journal, "r");
    // Copies the state during Update, so each entry is what a component sees in that frame.
    probe.onUpdate = [&](test::Probe&) { seen.push_back(engine.Input()); };

    backend.input.Press({5.0f, 6.0f});
    // One Press spans both frames: pressed shows in the first only, held in both.
    backend.Run(2);
    backend.input.Release({5.0f, 6.0f});
    backend.input.Back();
    backend.Run(1);
    ASSERT_EQ(seen.size(), 3u);
    Check(seen[0], {true, true, false, false});
    Check(seen[1], {false, true, false, false});
    // A release and a back queued between the same two frames arrive together.
    Check(seen[2], {false, false, true, true});
    EXPECT_EQ(seen[0].pointerScreen, (Vec2{5.0f, 6.0f}));
}

}  // namespace
}  // namespace qv
