// The camera shake on the scene's camera, driven directly.
#include "tests/scenes/BoardFixture.h"

namespace qv::testing {
namespace {

class CameraShake : public BoardFixture {
protected:
    /// Runs frames until the camera is back at rest; the number of frames, or -1.
    int FramesUntilRest(int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            Frames(1);
            const Vec3 offset = CameraObject().LocalPosition() - Shaker().originalPos;
            EXPECT_LE(offset.Length(), Shaker().shakeAmount + 1e-5f) << "frame " << i;
            if (offset == Vec3{}) return i;
        }
        return -1;
    }
};

TEST_F(CameraShake, TheRestPositionIsWhereTheCameraStarted) {
    EXPECT_EQ(Shaker().originalPos, CAMERA_POSITION);
    EXPECT_EQ(CameraObject().LocalPosition(), CAMERA_POSITION);
}

struct ShakeCase {
    const char* name;
    float duration;
    float amount;
    float decrease;
    /// Frames the camera is off its rest position, give or take one for rounding.
    int frames;
};

std::ostream& operator<<(std::ostream& os, const ShakeCase& c) {
    return os << c.name;
}

class ShakeTunables : public CameraShake, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(ShakeTunables, TheShakeLastsDurationOverDecreaseAndEndsAtRest) {
    const ShakeCase& c = GetParam();
    CameraController& shaker = Shaker();
    shaker.shakeDuration = c.duration;
    shaker.shakeAmount = c.amount;
    shaker.decreaseFactor = c.decrease;
    shaker.ShakeCamera();
    EXPECT_NE(CameraObject().LocalPosition(), shaker.originalPos);  // the first step is at once
    const int frames = FramesUntilRest(c.frames + 10);
    EXPECT_GE(frames, c.frames - 1);
    EXPECT_LE(frames, c.frames + 1);
    Frames(10);
    EXPECT_EQ(CameraObject().LocalPosition(), shaker.originalPos);
}

const ShakeCase SHAKE_CASES[] = {
    {"Defaults", 0.1f, 0.2f, 0.3f, 20},
    {"LongerAndWider", 0.2f, 0.5f, 0.5f, 24},
    {"FastDecrease", 0.1f, 0.2f, 6.0f, 1},
};

INSTANTIATE_TEST_SUITE_P(Tunables, ShakeTunables, ::testing::ValuesIn(SHAKE_CASES),
                         [](const ::testing::TestParamInfo<ShakeCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(CameraShake, ASecondShakeRestartsTheSharedTimeAndBothEndAtRest) {
    CameraController& shaker = Shaker();
    shaker.ShakeCamera();
    Frames(10);
    ASSERT_NE(CameraObject().LocalPosition(), shaker.originalPos);
    shaker.ShakeCamera();
    EXPECT_FLOAT_EQ(shaker.CurrentShakeDuration(),
                    shaker.shakeDuration - 1.0f / 60.0f * shaker.decreaseFactor);
    // Two sequences now run the time down together: about twice as fast.
    const int frames = FramesUntilRest(40);
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 11);
    Frames(30);
    EXPECT_EQ(CameraObject().LocalPosition(), shaker.originalPos);
    EXPECT_LE(shaker.CurrentShakeDuration(), 0.0f);
}

TEST_F(CameraShake, TheShakeReturnsToTheRestPositionEvenIfItWasMoved) {
    // The rest position is the one stored at start, not where the camera happens to be.
    CameraController& shaker = Shaker();
    CameraObject().SetLocalPosition(CAMERA_POSITION + Vec3{3.0f, 0.0f, 0.0f});
    shaker.ShakeCamera();
    EXPECT_GT(FramesUntilRest(30), 0);
    EXPECT_EQ(CameraObject().LocalPosition(), CAMERA_POSITION);
}

}  // namespace
}  // namespace qv::testing
