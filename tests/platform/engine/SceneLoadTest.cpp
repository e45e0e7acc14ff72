// Loading and reloading scenes by name: when it happens, what goes, what stays.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/platform/engine/EngineTestSupport.h"

namespace qv {
namespace {

using test::CallbackRenderer;
using test::EngineFixture;
using test::Journal;
using test::Probe;
using ::testing::ElementsAre;

// Has no end of its own and stops only when the engine destroys it. The name is taken by value so
// that the coroutine holds its own copy across the waits.
Sequence StepEveryFrame(Journal* j, std::string name) {
    for (;;) {
        co_await NextFrame();
        j->Add(name + ".step");
    }
}

class SceneLoadTest : public EngineFixture {
protected:
    SceneLoadTest() {
        // Each scene makes one probe named after the scene and the number of its build.
        for (const char* scene : {"menu", "game"}) {
            // The scene name is captured by value because the loop variable is gone when the
            // recipe runs. It points to a string literal, which lasts.
            engine.RegisterScene(scene, [this, scene](Engine&) {
                // Counts the builds per scene: the first load of menu makes menu1, the second
                // menu2. The tests tell old objects from new ones by this number.
                const int build = ++builds[scene];
                NewProbe(std::string(scene) + std::to_string(build));
            });
        }
    }
    std::map<std::string, int> builds;
};

TEST_F(SceneLoadTest, LoadSceneWaitsForTheEndOfTheFrame) {
    // LoadSceneNow builds the scene within the call, so the probe can be looked up in the next
    // statement.
    ASSERT_TRUE(engine.LoadSceneNow("menu"));
    Probe& menu = *engine.FindObjectOfType<Probe>();
    NewProbe("other");  // updates after menu1 in the same frame
    Run(1);
    std::string sceneAtDraw;
    // Records the active scene at the draw of the frame that asks for the load.
    CallbackRenderer renderer([&](Engine& e) { sceneAtDraw = e.ActiveSceneName(); });
    engine.SetRenderer(&renderer);
    // Asks for the load in the middle of the updates. The other probe must still get its update
    // before anything is torn down.
    menu.onUpdate = [this](Probe&) { engine.LoadScene("game"); };
    journal.Clear();

    Run(1);
    EXPECT_EQ(sceneAtDraw, "menu");
    EXPECT_EQ(engine.ActiveSceneName(), "game");
    // The old scene goes completely, object by object, before the new one is built. Awake and
    // OnEnable run during the build, while Start waits for the next frame.
    EXPECT_THAT(journal.Texts(),
                ElementsAre("menu1.Update", "other.Update", "menu1.OnDisable", "menu1.OnDestroy",
                            "other.OnDisable", "other.OnDestroy", "game1.Awake", "game1.OnEnable"));
    Run(1);
    EXPECT_THAT(journal.TextsOfFrame(FrameCount()), ElementsAre("game1.Start", "game1.Update"));
    engine.SetRenderer(nullptr);
}

TEST_F(SceneLoadTest, ReloadByNameRemovesTheOldObjectsAndRunsTheRecipeAgain) {
    ASSERT_TRUE(engine.LoadSceneNow("game"));
    Ref<Probe> first(engine.FindObjectOfType<Probe>());
    Run(2);
    // The active scene is requested by its own name, which must rebuild it and not be taken for
    // nothing to do.
    engine.LoadScene(engine.ActiveSceneName());
    Run(1);
    EXPECT_EQ(builds["game"], 2);
    EXPECT_FALSE(first);
    EXPECT_EQ(journal.Count("game1.OnDestroy"), 1u);
    // One root is left, so the old object is gone and the recipe ran once for this load.
    ASSERT_EQ(engine.Roots().size(), 1u);
    EXPECT_EQ(engine.Roots()[0]->name, "game2");
}

TEST_F(SceneLoadTest, KeptObjectsKeepRunningTheirUpdatesSequencesAndTimersAcrossLoads) {
    ASSERT_TRUE(engine.LoadSceneNow("menu"));
    Probe& keeper = NewProbe("keeper");
    // Only its parent is marked as kept, so this child shows that the whole tree below a kept
    // object survives.
    NewProbe("keeper child", &keeper.Object());
    engine.KeepAcrossLoads(keeper.Object());
    keeper.StartSequence(StepEveryFrame(&journal, "keeper"));
    // Due six frames from now. The load falls in the third of them, so the timer has to carry on
    // across it.
    keeper.Invoke([this] { journal.Add("keeper.call"); }, 0.1);
    Probe& doomed = *engine.Find("menu1")->GetComponent<Probe>();
    // The same timer and the same kind of sequence on an object that does not survive the load,
    // for comparison.
    doomed.Invoke([this] { journal.Add("menu1.call"); }, 0.1);
    doomed.StartSequence(StepEveryFrame(&journal, "menu1"));
    Run(2);
    journal.Clear();

    engine.LoadScene("game");
    Run(1);
    EXPECT_EQ(journal.Count("keeper child.OnDestroy"), 0u);
    EXPECT_EQ(journal.Count("keeper.OnDisable"), 0u);
    Run(5);
    // One frame with the load and five after it make six updates, without a gap at the load.
    EXPECT_EQ(journal.Count("keeper.Update"), 6u);
    EXPECT_EQ(journal.Count("keeper child.Update"), 6u);
    EXPECT_EQ(journal.Count("keeper.step"), 6u);
    EXPECT_EQ(journal.Count("keeper.call"), 1u);
    // Sequences step before the load at the end of the frame, so the doomed one gets a last step.
    EXPECT_EQ(journal.Count("menu1.step"), 1u) << "only in the frame of the load";
    // This call was due three frames after the load and went with its component.
    EXPECT_EQ(journal.Count("menu1.call"), 0u);
    EXPECT_EQ(journal.Count("menu1.Update"), 1u);
    EXPECT_EQ(builds["game"], 1);

    std::vector<std::string> roots;
    for (GameObject* root : engine.Roots())
        roots.push_back(root->name);
    // Kept objects stay ahead of the ones the new scene creates.
    EXPECT_THAT(roots, ElementsAre("keeper", "game1"));
}

// Keeping a child takes it out of its parent, so that it does not go down with it. Its world
// position is preserved: 10 + 1 = 11 in x, and 2 in y.
TEST_F(SceneLoadTest, KeepingAChildMovesItToTheRootWhereItStands) {
    ASSERT_TRUE(engine.LoadSceneNow("menu"));
    GameObject& parent = *engine.Find("menu1");
    parent.SetPosition({10.0f, 0.0f, 0.0f});
    GameObject& child = engine.CreateObject("child", &parent);
    child.SetLocalPosition({1.0f, 2.0f, 0.0f});
    engine.KeepAcrossLoads(child);
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_EQ(child.Position(), (Vec3{11.0f, 2.0f, 0.0f}));
    ASSERT_TRUE(engine.LoadSceneNow("game"));
    EXPECT_TRUE(child.Alive());
}

TEST_F(SceneLoadTest, UnknownSceneIsAnErrorAndLeavesTheCurrentSceneAlone) {
    ASSERT_TRUE(engine.LoadSceneNow("menu"));
    Ref<GameObject> menu(engine.Find("menu1"));

    EXPECT_FALSE(engine.LoadSceneNow("nowhere"));
    EXPECT_TRUE(engine.log.Mentions("nowhere"));
    // Guards the call to back() in the next check.
    ASSERT_FALSE(engine.log.Lines().empty());
    EXPECT_EQ(engine.log.Lines().back().level, LogLevel::ERROR);

    // Empties the log, so that what is found below comes from the deferred load.
    engine.log.Clear();
    engine.LoadScene("elsewhere");
    // LoadScene only notes the request, so the unknown name is reported once a frame has ended.
    Run(2);
    EXPECT_TRUE(engine.log.Mentions("elsewhere"));
    EXPECT_TRUE(menu);
    EXPECT_EQ(engine.ActiveSceneName(), "menu");
    EXPECT_EQ(journal.Count("menu1.OnDestroy"), 0u);
}

// A single-instance service: the first copy keeps itself across loads, and a copy built by a
// later load of the same scene removes itself in Awake.
class Service : public Component {
public:
    // Shared by all instances and held weakly: it owns nothing and reads absent once the service
    // is gone.
    static inline Ref<Service> instance;
    Service(Journal& j, std::string label) : journal_(&j), label_(std::move(label)) {}

protected:
    // Runs while the scene is being built. The first instance registers and keeps itself; a later
    // one finds the ref set, removes its own object and leaves the ref untouched.
    void Awake() override {
        journal_->Add(label_ + ".Awake");
        if (instance) {
            GetEngine().Remove(Object());
            // Without this return the copy would take over the instance and mark itself as kept.
            return;
        }
        instance = Ref<Service>(*this);
        GetEngine().KeepAcrossLoads(Object());
    }
    void Start() override { journal_->Add(label_ + ".Start"); }
    void Update() override { journal_->Add(label_ + ".Update"); }
    void OnDestroy() override { journal_->Add(label_ + ".OnDestroy"); }

private:
    Journal* journal_;
    std::string label_;
};

TEST_F(SceneLoadTest, SingleInstanceServiceKeepsTheFirstCopyAcrossReloads) {
    // The static ref exists beyond a single test, so the test starts by clearing it.
    Service::instance = nullptr;
    int built = 0;
    engine.RegisterScene("hub", [&](Engine& e) {
        GameObject& holder = e.CreateObject("service holder");
        // A child without a service of its own, there so that the holder is a tree and not a lone
        // object.
        e.CreateObject("service part", &holder);
        holder.AddComponent<Service>(journal, "service" + std::to_string(++built));
        // An ordinary object of the scene, which the reload must replace while the service stays.
        NewProbe("scenery" + std::to_string(built));
    });
    ASSERT_TRUE(engine.LoadSceneNow("hub"));
    Service* first = Service::instance.Get();
    ASSERT_NE(first, nullptr);
    Run(2);

    engine.LoadScene("hub");
    // The load happens at the end of this frame, where the second copy is built, wakes and removes
    // itself.
    Run(1);
    EXPECT_EQ(Service::instance.Get(), first);
    EXPECT_EQ(journal.Count("service2.Awake"), 1u);
    // The copy did reach Awake, so it is taken down with its OnDestroy like any other component.
    EXPECT_EQ(journal.Count("service2.OnDestroy"), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<Service>().size(), 1u);
    EXPECT_EQ(engine.Find("scenery1"), nullptr);
    EXPECT_NE(engine.Find("scenery2"), nullptr);

    Run(3);
    EXPECT_EQ(journal.Count("service2.Start"), 0u);
    EXPECT_EQ(journal.Count("service2.Update"), 0u);
    // Two frames before the reload, the frame of the reload and three after it make six updates of
    // the first copy.
    EXPECT_EQ(journal.Count("service1.Update"), 6u);
    EXPECT_EQ(journal.Count("service1.OnDestroy"), 0u);

    std::size_t holders = 0;
    // Goes through the whole object list, because a leftover holder would not show up in a search
    // by component type.
    for (GameObject* o : engine.Objects())
        holders += o->name == "service holder" ? 1 : 0;
    EXPECT_EQ(holders, 1u) << "the copy's whole tree went";
}

}  // namespace
}  // namespace qv
