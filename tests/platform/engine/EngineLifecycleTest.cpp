// The order in which components receive their steps, and where each step
// falls in the frame.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "tests/platform/engine/EngineTestSupport.h"

namespace qv {
namespace {

using test::CallbackRenderer;
using test::EngineFixture;
using test::Probe;
using ::testing::ElementsAre;

// Probes write their label and step into the fixture's journal, and TextsOfFrame picks out one
// frame. The first Run makes frame 1.
class LifecycleTest : public EngineFixture {};

// With no build open, Awake runs inside AddComponent. Fields set on the returned component
// therefore come too late for Awake and are first seen by Start.
TEST_F(LifecycleTest, AddComponentOutsideABuildAwakensAndEnablesAtOnceAndStartsNextFrame) {
    NewProbe("a");
    EXPECT_THAT(journal.Texts(), ElementsAre("a.Awake", "a.OnEnable"));

    Run(1);
    EXPECT_THAT(journal.TextsOfFrame(1), ElementsAre("a.Start", "a.Update"));
    Run(1);
    EXPECT_THAT(journal.TextsOfFrame(2), ElementsAre("a.Update"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsInStepTwoOfTheNextFrame) {
    Probe& spawner = NewProbe("spawner");
    spawner.onUpdate = [this](Probe& self) {
        // The guard limits this to the first update; without it each frame would add another
        // probe.
        if (self.updates == 1) NewProbe("late");
    };
    Run(2);
    EXPECT_THAT(journal.TextsOfFrame(1),
                ElementsAre("spawner.Start", "spawner.Update", "late.Awake", "late.OnEnable"));
    // All waiting Starts run before the first Update of a frame, so the newcomer starts ahead of
    // the older spawner's update but updates after it.
    EXPECT_THAT(journal.TextsOfFrame(2),
                ElementsAre("late.Start", "spawner.Update", "late.Update"));
}

TEST_F(LifecycleTest, ComponentAddedDuringStartGetsNoUpdateBeforeItsOwnStart) {
    Probe& spawner = NewProbe("spawner");
    spawner.onStart = [this](Probe&) { NewProbe("late"); };
    Run(2);
    // The start step does not pick up components created while it is running. The new one also
    // gets no Update in this frame, since it has not started.
    EXPECT_THAT(journal.TextsOfFrame(1),
                ElementsAre("spawner.Start", "late.Awake", "late.OnEnable", "spawner.Update"));
    EXPECT_THAT(journal.TextsOfFrame(2),
                ElementsAre("late.Start", "spawner.Update", "late.Update"));
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrderOfTheComponentsNotGroupedByObject) {
    GameObject& first = engine.CreateObject("first");
    GameObject& second = engine.CreateObject("second");
    // Components are added across the two objects in mixed order, so creation order gives s1, f1,
    // s2, while grouping by object would put f1 first or s1 and s2 together. The check reads frame
    // 2 because the Starts fall in frame 1.
    AddProbe(second, "s1");
    AddProbe(first, "f1");
    AddProbe(second, "s2");
    NewProbe("child", &first);
    Run(2);
    EXPECT_THAT(journal.TextsOfFrame(2),
                ElementsAre("s1.Update", "f1.Update", "s2.Update", "child.Update"));
}

// Both ways of building a tree in one scope: a scene recipe and a template copy.
enum class BuildKind { SCENE_LOAD, INSTANTIATE };
// Short names in test listings instead of the raw bytes of the case.
void PrintTo(BuildKind k, std::ostream* os) {
    *os << (k == BuildKind::SCENE_LOAD ? "scene load" : "instantiate");
}

// EngineFixture already brings the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring that base in twice.
class BuildScopeTest : public EngineFixture, public ::testing::WithParamInterface<BuildKind> {
protected:
    /// Builds a root "a" (value 1) with child "b" (value 2), and a second root "c" (value 3);
    /// each value is set after AddComponent, and the journal is checked to be empty at the end.
    void BuildTree() {
        auto recipe = [this](Engine& e) -> GameObject& {
            GameObject& a = e.CreateObject("a");
            AddProbe(a, "a").value = 1;
            AddProbe(e.CreateObject("b", &a), "b").value = 2;
            AddProbe(e.CreateObject("c"), "c").value = 3;
            // Read while the build is still open, the only moment that shows whether creation
            // steps were held back. The flag starts out false, so a recipe that did not run fails
            // the test too.
            emptyDuringRecipe = journal.Texts().empty();
            return a;
        };
        if (GetParam() == BuildKind::SCENE_LOAD) {
            // The recipe is captured by copy because the registered scene remains in the engine
            // after this function has returned.
            engine.RegisterScene("level", [recipe](Engine& e) { recipe(e); });
            ASSERT_TRUE(engine.LoadSceneNow("level"));
        } else {
            engine.Instantiate(Template{"tree", recipe}, Vec3{});
        }
    }
    bool emptyDuringRecipe = false;
};

TEST_P(BuildScopeTest, EveryCreationStepRunsWhenTheBuildEndsAndBeforeAnyStart) {
    BuildTree();
    EXPECT_TRUE(emptyDuringRecipe);
    // "c" is not part of the tree the recipe returns, yet it gets its steps: the build covers all
    // that was created in it. Each component is enabled right after its own Awake, before the next
    // one awakens.
    EXPECT_THAT(journal.Texts(), ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",
                                             "c.Awake", "c.OnEnable"));
    Run(1);
    EXPECT_THAT(journal.TextsOfFrame(1),
                ElementsAre("a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update"));
}

TEST_P(BuildScopeTest, FieldsSetAfterAddComponentAreVisibleInAwake) {
    BuildTree();
    // awakeValue is what value held when Awake ran, so 1, 2 and 3 show that the assignments after
    // AddProbe came first.
    std::vector<int> seen;
    for (Probe* p : engine.FindObjectsOfType<Probe>())
        seen.push_back(p->awakeValue);
    EXPECT_THAT(seen, ElementsAre(1, 2, 3));
}

// The names are spelled without spaces because GoogleTest accepts only letters, digits and
// underscores in a parameter name; PrintTo's wording would not do.
INSTANTIATE_TEST_SUITE_P(Builds, BuildScopeTest,
                         ::testing::Values(BuildKind::SCENE_LOAD, BuildKind::INSTANTIATE),
                         [](const auto& testParam) {
                             return testParam.param == BuildKind::SCENE_LOAD ? "SceneLoad"
                                                                             : "Instantiate";
                         });

TEST_F(LifecycleTest, AwakeThatBuildsMoreDoesNotRunTheOtherPendingAwakesInsideIt) {
    // "a" instantiates a template from its Awake. That Instantiate is the outermost build, so
    // the copy is awake when it returns; "b", pending in the scene build, must not be awakened
    // in the middle of a's Awake.
    const Template piece{"piece", [this](Engine& e) -> GameObject& {
                             GameObject& p = e.CreateObject("piece");
                             AddProbe(p, "piece");
                             return p;
                         }};
    bool copyAwakeOnReturn = false;
    engine.RegisterScene("level", [&](Engine& e) {
        // Setting onAwake after AddProbe works only because the scene build is open and Awake is
        // still pending. Outside a build it would come too late.
        AddProbe(e.CreateObject("a"), "a").onAwake = [&](Probe&) {
            journal.Add("a.building");
            GameObject& copy = e.Instantiate(piece, Vec3{});
            journal.Add("a.built");
            // awakeValue is -1 until Awake has stored something else, so this tells whether the
            // copy was awake when Instantiate returned.
            copyAwakeOnReturn = copy.GetComponent<Probe>()->awakeValue != -1;
        };
        AddProbe(e.CreateObject("b"), "b");
    });
    ASSERT_TRUE(engine.LoadSceneNow("level"));
    // The nested build finishes only its own pending components. "piece" is complete between the
    // two markers, then "a" goes on to its OnEnable, and "b" follows last.
    EXPECT_THAT(journal.Texts(),
                ElementsAre("a.Awake", "a.building", "piece.Awake", "piece.OnEnable", "a.built",
                            "a.OnEnable", "b.Awake", "b.OnEnable"));
    EXPECT_TRUE(copyAwakeOnReturn);
    Run(1);
    // Start goes by creation order, not by the order of awakening: "piece" awoke before "b" but
    // was created after it.
    EXPECT_THAT(journal.TextsOfFrame(1), ElementsAre("a.Start", "b.Start", "piece.Start",
                                                     "a.Update", "b.Update", "piece.Update"));
}

TEST_F(LifecycleTest, RemovalRunsDisabledThenRemovalStepsForTheWholeSubtree) {
    Probe& parent = NewProbe("parent");
    NewProbe("child", &parent.Object());
    NewProbe("other");
    Run(1);
    journal.Clear();

    engine.Remove(parent.Object());
    // The steps have run by the time Remove returns, with no frame in between. Each component is
    // disabled and destroyed in turn, the parent's before the child's.
    EXPECT_THAT(journal.Texts(), ElementsAre("parent.OnDisable", "parent.OnDestroy",
                                             "child.OnDisable", "child.OnDestroy"));
    Run(3);
    // Three more frames add nothing for the removed tree, so its steps are not sent again when the
    // objects are freed.
    EXPECT_THAT(journal.Texts(),
                ElementsAre("parent.OnDisable", "parent.OnDestroy", "child.OnDisable",
                            "child.OnDestroy", "other.Update", "other.Update", "other.Update"));
}

TEST_F(LifecycleTest, RemovingOneComponentLeavesItsNeighbours) {
    GameObject& object = engine.CreateObject("object");
    Probe& gone = AddProbe(object, "gone");
    AddProbe(object, "kept");
    Run(1);
    journal.Clear();

    // Passing the component, not its object, removes just that one and leaves the object alive.
    engine.Remove(gone);
    EXPECT_THAT(journal.Texts(), ElementsAre("gone.OnDisable", "gone.OnDestroy"));
    EXPECT_TRUE(object.Alive());
    Run(2);
    EXPECT_EQ(journal.Count("gone.Update"), 0u);
    EXPECT_EQ(journal.Count("kept.Update"), 2u);
    // Lookup by type no longer finds the removed probe, although it was added first.
    EXPECT_EQ(object.GetComponent<Probe>()->label, "kept");
}

TEST_F(LifecycleTest, SetActiveFalseDisablesTheSubtreeAndTrueEnablesItAgain) {
    Probe& parent = NewProbe("parent");
    GameObject& root = parent.Object();
    NewProbe("child", &root);
    Probe& hidden = NewProbe("hidden", &root);
    // Hidden by its own flag before the root is switched, so the root's return must not bring it
    // back.
    hidden.Object().SetActive(false);
    Run(1);
    journal.Clear();

    root.SetActive(false);
    // The order within the subtree is left open here; only which steps are sent counts.
    EXPECT_THAT(journal.Texts(),
                ::testing::UnorderedElementsAre("parent.OnDisable", "child.OnDisable"));
    journal.Clear();
    Run(3);
    EXPECT_TRUE(journal.Texts().empty()) << "no per-frame steps while inactive";

    root.SetActive(true);
    EXPECT_THAT(journal.Texts(),
                ::testing::UnorderedElementsAre("parent.OnEnable", "child.OnEnable"));
    journal.Clear();
    Run(1);
    EXPECT_THAT(journal.Texts(), ElementsAre("parent.Update", "child.Update"))
        << "no second Start, and the object hidden on its own stays hidden";
}

TEST_F(LifecycleTest, SetActiveTwiceToTheSameValueSendsOneStep) {
    Probe& probe = NewProbe("p");
    probe.Object().SetActive(false);
    probe.Object().SetActive(false);
    probe.Object().SetActive(true);
    probe.Object().SetActive(true);
    EXPECT_EQ(journal.Count("p.OnDisable"), 1u);
    // One OnEnable comes from the creation and one from the reactivation; the repeated calls add
    // none.
    EXPECT_EQ(journal.Count("p.OnEnable"), 2u);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsOnlyOnceEnabled) {
    Probe& probe = NewProbe("p");
    probe.SetEnabled(false);
    // The probe was enabled on creation, so switching it off sends OnDisable even though it has
    // not started.
    EXPECT_THAT(journal.Texts(), ElementsAre("p.Awake", "p.OnEnable", "p.OnDisable"));
    Run(3);
    EXPECT_FALSE(probe.Started());
    EXPECT_EQ(probe.updates, 0);

    probe.SetEnabled(true);
    Run(1);
    // Start was put off for three frames, not lost, and comes in the fourth. The OnEnable sent by
    // SetEnabled belongs to the time before that frame, so it is not in the list.
    EXPECT_THAT(journal.TextsOfFrame(4), ElementsAre("p.Start", "p.Update"));
}

TEST_F(LifecycleTest, ComponentOnAnInactiveObjectIsNotAwakenedUntilActivated) {
    struct Case {
        const char* name;
        bool hideParent;  // else the object itself is hidden
    };
    for (const Case& c : {Case{"object hidden", false}, Case{"parent hidden", true}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one engine and journal; this drops the removal steps left by the case
        // before.
        journal.Clear();
        GameObject& parent = engine.CreateObject("parent");
        GameObject& object = engine.CreateObject("object", &parent);
        GameObject& hidden = c.hideParent ? parent : object;
        hidden.SetActive(false);
        // Added after the hiding, so AddComponent itself has to hold Awake back. An inactive
        // parent counts as much as the object's own flag.
        AddProbe(object, "p");
        Run(2);
        EXPECT_TRUE(journal.Texts().empty());

        hidden.SetActive(true);
        EXPECT_THAT(journal.Texts(), ElementsAre("p.Awake", "p.OnEnable"));
        // Frames add up over the cases, so the number is read and not assumed: the first case
        // activates after frame 2, the second after frame 5.
        const std::uint64_t activated = FrameCount();
        Run(1);
        EXPECT_THAT(journal.TextsOfFrame(activated + 1), ElementsAre("p.Start", "p.Update"));
        engine.Remove(parent);
    }
}

TEST_F(LifecycleTest, ObjectNeverActivatedGetsNoStepsWhenRemoved) {
    GameObject& object = engine.CreateObject("object");
    object.SetActive(false);
    AddProbe(object, "p");
    engine.Remove(object);
    Run(1);
    // OnDisable and OnDestroy go only to a component that has been awakened, so removal is silent
    // here.
    EXPECT_TRUE(journal.Texts().empty());
}

TEST_F(LifecycleTest, ActivatingAnUnawakenedObjectInsideABuildAwakensItWhenTheBuildEnds) {
    GameObject& dormant = engine.CreateObject("dormant");
    dormant.SetActive(false);
    AddProbe(dormant, "dormant");

    const Template opener{"opener", [&](Engine& e) -> GameObject& {
                              // The object is older than the build, yet its Awake joins those
                              // waiting for the build to end, just as for objects created inside
                              // it.
                              dormant.SetActive(true);
                              return e.CreateObject("opener");
                          }};
    engine.Instantiate(opener, Vec3{});
    EXPECT_THAT(journal.Texts(), ElementsAre("dormant.Awake", "dormant.OnEnable"));
    Run(1);
    EXPECT_THAT(journal.TextsOfFrame(1), ElementsAre("dormant.Start", "dormant.Update"));
}

TEST_F(LifecycleTest, AwakeThatRemovesItsOwnObjectSkipsEnableAndStart) {
    engine.RegisterScene("level", [this](Engine& e) {
        AddProbe(e.CreateObject("self"), "self").onAwake = [&e](Probe& p) { e.Remove(p.Object()); };
    });
    ASSERT_TRUE(engine.LoadSceneNow("level"));
    Run(2);
    // OnDestroy answers the Awake that ran, but there is no OnDisable because the component had
    // not been enabled. The two frames show that no Start follows.
    EXPECT_THAT(journal.Texts(), ElementsAre("self.Awake", "self.OnDestroy"));
}

// One frame with something in every step shows the documented frame order.
TEST_F(LifecycleTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    class RecordingInput : public InputSource {
    public:
        explicit RecordingInput(test::Journal& j) : journal_(j) {}
        InputState Poll() override {
            journal_.Add("input");
            return {};
        }

    private:
        test::Journal& journal_;
    };
    RecordingInput input(journal);
    engine.SetInputSource(&input);
    CallbackRenderer renderer([this](Engine&) { journal.Add("draw"); });
    engine.SetRenderer(&renderer);

    Probe& a = NewProbe("a");
    Probe& timed = NewProbe("timed");
    // A weak pointer watches the object without keeping it alive, so it expires only when the
    // memory is really released.
    std::weak_ptr<GameObject> timedMemory = timed.Object().weak_from_this();
    // A delay, even one of zero, leaves the removal to the next frame, whereas Remove without one
    // sends its steps at once.
    engine.Remove(timed.Object(), 0.0);
    a.Invoke([this] { journal.Add("call"); }, 0.0);
    struct Steps {
        // The sequences take the journal as a parameter because parameters are copied into the
        // coroutine's own frame. The captures of a coroutine lambda would stay in the lambda
        // object, which has to outlive the sequence.
        static Sequence Next(test::Journal* j) {
            co_await NextFrame();
            j->Add("sequence");
        }
        static Sequence End(test::Journal* j) {
            co_await EndOfFrame();
            j->Add("end of frame");
        }
    };
    a.StartSequence(Steps::Next(&journal));
    a.StartSequence(Steps::End(&journal));
    // Lasts ten seconds, so it is still running and reports exactly one step in the frame under
    // test.
    engine.tweens.Value(a.Object(), 0.0f, 1.0f, 10.0f, [this](float) { journal.Add("tween"); });
    bool freedBeforeLoad = false;
    // Runs at the very end of the frame, since LoadScene only asks for the change. By then the old
    // scene's objects have had their removal steps, which is why a.OnDestroy stands before "load".
    engine.RegisterScene("next", [&](Engine&) {
        freedBeforeLoad = timedMemory.expired();
        journal.Add("load");
    });
    engine.LoadScene("next");
    // Drops the Awake and OnEnable entries of the setup, leaving only what the one frame does.
    journal.Clear();

    engine.Frame(1.0f / 60.0f);
    EXPECT_THAT(journal.Texts(),
                ElementsAre("input", "a.Start", "timed.Start", "a.Update", "timed.Update",
                            "timed.OnDisable", "timed.OnDestroy", "call", "sequence", "tween",
                            "draw", "end of frame", "a.OnDisable", "a.OnDestroy", "load"));
    EXPECT_TRUE(freedBeforeLoad) << "removed objects are freed before the scene load";
    // The renderer and input are locals while the engine belongs to the fixture and lives longer,
    // so both are detached before they go out of scope.
    engine.SetRenderer(nullptr);
    engine.SetInputSource(nullptr);
}

}  // namespace
}  // namespace qv
