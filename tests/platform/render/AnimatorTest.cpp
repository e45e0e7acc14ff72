/*
 * Drives an Animator through whole engine frames of 0.1 s and reads the result from its object's
 * scale. Each clip sets x to 1 plus the sampled time, so the scale shows which moment of the clip
 * was applied last. The tests cover starting on enable, holding the last pose, and switching
 * states by trigger or name.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"

namespace qv {
namespace {

ClipRef ScaleClip(const std::string& name, float length, bool loop = false) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    clip->sample = [](GameObject& o, float t) { o.SetLocalScale({1.0f + t, 1.0f, 1.0f}); };
    return clip;
}

class AnimatorTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(0.1f);
    }
    Engine engine;
};

TEST_F(AnimatorTest, EnablingStartsTheFirstStateAndItHoldsItsLastPose) {
    GameObject& o = engine.CreateObject("ring");
    Animator& animator = o.AddComponent<Animator>();
    animator.states.push_back({"Clear", ScaleClip("Clear", 0.4f)});
    animator.SetEnabled(false);
    Frames(3);
    EXPECT_FLOAT_EQ(o.LocalScale().x, 1.0f) << "a disabled animator does nothing";

    animator.SetEnabled(true);
    EXPECT_EQ(animator.CurrentState(), "Clear");
    Frames(2);
    EXPECT_NEAR(o.LocalScale().x, 1.2f, 1e-5f);
    EXPECT_TRUE(animator.Playing());
    // Seven frames make 0.7 s, past the clip's 0.4 s, so the sampled time must stop at 0.4 and
    // leave x at 1.4.
    Frames(5);
    EXPECT_NEAR(o.LocalScale().x, 1.4f, 1e-5f);
    EXPECT_FALSE(animator.Playing());
}

TEST_F(AnimatorTest, PlayAndTriggersSwitchStatesAndUnknownNamesAreLogged) {
    GameObject& o = engine.CreateObject("score");
    Animator& animator = o.AddComponent<Animator>();
    animator.states.push_back({"Idle", ScaleClip("Idle", 1.0f, true)});
    animator.states.push_back({"NewScore", ScaleClip("NewScore", 0.3f)});
    animator.triggers["isDone"] = "NewScore";
    Frames(1);
    animator.SetTrigger("isDone");
    EXPECT_EQ(animator.CurrentState(), "NewScore");
    EXPECT_FLOAT_EQ(animator.Elapsed(), 0.0f);

    // An unknown name must leave the current state alone and only write to the log.
    animator.Play("Missing");
    EXPECT_EQ(animator.CurrentState(), "NewScore");
    EXPECT_TRUE(engine.log.Mentions("has no state Missing"));
}

}  // namespace
}  // namespace qv
