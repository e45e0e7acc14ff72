// The transform hierarchy and the lookups over objects and components.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/platform/engine/EngineTestSupport.h"

namespace qv {
namespace {

using test::EngineFixture;
using test::Near;
using test::Probe;
using ::testing::ElementsAre;

// Checks how local position, rotation and scale combine through parents into world values, and how
// world setters and reparenting work back to local ones. Each table row holds a parent's
// placement, a child's local placement and the world placement expected from them; the
// parameterised tests run the rows in both directions. The remaining tests cover deeper chains,
// changes of parent, sibling order, and searches for objects and components. Angles are in
// degrees, and a positive turn takes x towards y.
struct HierarchyCase {
    const char* name;
    Vec3 parentPosition;
    float parentRotation;
    Vec3 parentScale;
    Vec3 localPosition;
    float localRotation;
    Vec3 localScale;
    Vec3 worldPosition;
    float worldRotation;
    Vec3 worldScale;
};
// Short names in test listings instead of the raw bytes of the case.
void PrintTo(const HierarchyCase& c, std::ostream* os) {
    *os << c.name;
}

// World position is the local one scaled by the parent, turned by it, then moved by it. In
// "everything", (1, 0, 2) scales to (2, 0, 2), turns by 180 to (-2, 0, 2) and moves to (-1, 1, 2).
// Rotations add without wrapping, so 180 + 45 is expected as 225, and scales multiply per axis.
const HierarchyCase HIERARCHY_CASES[] = {
    {"identity", {}, 0.0f, {1, 1, 1}, {1, 2, 3}, 15.0f, {1, 1, 1}, {1, 2, 3}, 15.0f, {1, 1, 1}},
    {"moved", {5, -2, 1}, 0.0f, {1, 1, 1}, {1, 2, 3}, 0.0f, {1, 1, 1}, {6, 0, 4}, 0.0f, {1, 1, 1}},
    {"turned", {}, 90.0f, {1, 1, 1}, {1, 0, 0}, 10.0f, {1, 1, 1}, {0, 1, 0}, 100.0f, {1, 1, 1}},
    {"turned back",
     {},
     -90.0f,
     {1, 1, 1},
     {0, 1, 0},
     0.0f,
     {1, 1, 1},
     {1, 0, 0},
     -90.0f,
     {1, 1, 1}},
    {"scaled", {}, 0.0f, {2, 3, 4}, {1, 1, 1}, 0.0f, {0.5f, 1, 2}, {2, 3, 4}, 0.0f, {1, 3, 8}},
    {"everything",
     {1, 1, 0},
     180.0f,
     {2, 2, 1},
     {1, 0, 2},
     45.0f,
     {1, 1, 1},
     {-1, 1, 2},
     225.0f,
     {2, 2, 1}},
};

class HierarchyTest : public EngineFixture, public ::testing::WithParamInterface<HierarchyCase> {
protected:
    // Builds the row's parent as a root object, so its local values are its world values too. Each
    // call creates another object, so a test calls it once and keeps the reference if it needs the
    // parent again.
    GameObject& MakeParent() {
        const HierarchyCase& c = GetParam();
        GameObject& parent = engine.CreateObject("parent");
        parent.SetLocalPosition(c.parentPosition);
        parent.SetLocalRotation(c.parentRotation);
        parent.SetLocalScale(c.parentScale);
        return parent;
    }
};

TEST_P(HierarchyTest, LocalValuesComposeThroughTheParent) {
    const HierarchyCase& c = GetParam();
    GameObject& child = engine.CreateObject("child", &MakeParent());
    child.SetLocalPosition(c.localPosition);
    child.SetLocalRotation(c.localRotation);
    child.SetLocalScale(c.localScale);
    EXPECT_TRUE(Near(child.Position(), c.worldPosition));
    EXPECT_NEAR(child.Rotation(), c.worldRotation, 1e-4f);
    EXPECT_TRUE(Near(child.LossyScale(), c.worldScale));
}

TEST_P(HierarchyTest, WorldSettersAndInverseTransformUndoTheComposition) {
    const HierarchyCase& c = GetParam();
    GameObject& parent = MakeParent();
    GameObject& child = engine.CreateObject("child", &parent);
    // Under the parent of "turned", the world position (0, 1, 0) must come back as local (1, 0,
    // 0). The child's own scale is left alone, since it affects neither its position nor its
    // rotation.
    child.SetPosition(c.worldPosition);
    child.SetRotation(c.worldRotation);
    EXPECT_TRUE(Near(child.LocalPosition(), c.localPosition));
    EXPECT_NEAR(child.LocalRotation(), c.localRotation, 1e-4f);
    const Vec3 point{0.25f, -3.0f, 7.0f};
    // The round trip can only work while no parent scale is zero on any axis, which a new row must
    // respect too.
    EXPECT_TRUE(Near(parent.InverseTransformPoint(parent.TransformPoint(point)), point));
}

INSTANTIATE_TEST_SUITE_P(Cases, HierarchyTest, ::testing::ValuesIn(HIERARCHY_CASES),
                         [](const auto& testParam) {
                             std::string name = testParam.param.name;
                             // GoogleTest does not accept spaces in parameterised test names, so
                             // "turned back" becomes "turnedback". Case names must stay unique
                             // once their spaces are gone.
                             std::erase(name, ' ');
                             return name;
                         });

class TransformTest : public EngineFixture {};

TEST_F(TransformTest, ThreeLevelsComposeInOrder) {
    GameObject& root = engine.CreateObject("root");
    root.SetLocalPosition({1, 0, 0});
    root.SetLocalRotation(90.0f);
    root.SetLocalScale({2, 2, 2});
    GameObject& mid = engine.CreateObject("mid", &root);
    mid.SetLocalPosition({1, 0, 0});
    mid.SetLocalRotation(90.0f);
    GameObject& leaf = engine.CreateObject("leaf", &mid);
    leaf.SetLocalPosition({1, 0, 0});
    // The offset (1, 0) doubles to (2, 0), turns by 90 to (0, 2), and the root's position adds (1,
    // 0).
    EXPECT_TRUE(Near(mid.Position(), {1, 2, 0}));
    // In the root's space the leaf is at (1, 0) + (0, 1) = (1, 1). The root doubles that to (2,
    // 2), turns it to (-2, 2) and moves it to (-1, 2).
    EXPECT_TRUE(Near(leaf.Position(), {-1, 2, 0}));
    EXPECT_NEAR(leaf.Rotation(), 180.0f, 1e-4f);
    EXPECT_TRUE(Near(leaf.LossyScale(), {2, 2, 2}));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlacementOrTheLocalOneAsAsked) {
    GameObject& target = engine.CreateObject("target");
    target.SetPosition({1, 1, 0});
    target.SetRotation(90.0f);
    target.SetLocalScale({2, 2, 2});
    for (bool keepWorld : {true, false}) {
        SCOPED_TRACE(keepWorld ? "keep world" : "keep local");
        GameObject& object = engine.CreateObject("object");
        object.SetPosition({3, 4, 1});
        object.SetRotation(20.0f);
        object.SetLocalScale({4, 4, 4});
        object.SetParent(&target, keepWorld);
        EXPECT_EQ(object.Parent(), &target);
        EXPECT_EQ(target.Children().back(), &object);
        if (keepWorld) {
            EXPECT_TRUE(Near(object.Position(), {3, 4, 1}));
            EXPECT_NEAR(object.Rotation(), 20.0f, 1e-4f);
            EXPECT_TRUE(Near(object.LossyScale(), {4, 4, 4}));
            // The target is turned by 90, so keeping the world rotation of 20 takes 20 - 90 = -70
            // locally.
            EXPECT_NEAR(object.LocalRotation(), -70.0f, 1e-4f);
        } else {
            EXPECT_EQ(object.LocalPosition(), (Vec3{3, 4, 1}));
            EXPECT_FLOAT_EQ(object.LocalRotation(), 20.0f);
            // The kept local (3, 4, 1) doubles to (6, 8, 2), turns by 90 to (-8, 6, 2) and moves
            // by the target's (1, 1, 0).
            EXPECT_TRUE(Near(object.Position(), {1 - 8, 1 + 6, 2}));
            EXPECT_TRUE(Near(object.LossyScale(), {8, 8, 8}));
        }
        const Vec3 world = object.Position();
        // Without the second argument the world placement is kept. Detaching here also leaves the
        // target without children for the next pass.
        object.SetParent(nullptr);
        EXPECT_EQ(object.Parent(), nullptr);
        EXPECT_TRUE(Near(object.Position(), world)) << "back to the root, in place";
        EXPECT_EQ(target.ChildCount(), 0u);
    }
}

TEST_F(TransformTest, SetParentRefusesToMakeALoop) {
    GameObject& top = engine.CreateObject("top");
    GameObject& middle = engine.CreateObject("middle", &top);
    GameObject& bottom = engine.CreateObject("bottom", &middle);
    // One attempt puts top under its own grandchild, the other under itself. Both must leave the
    // hierarchy as it was.
    top.SetParent(&bottom);
    top.SetParent(&top);
    EXPECT_EQ(top.Parent(), nullptr);
    EXPECT_EQ(bottom.ChildCount(), 0u);
    EXPECT_EQ(bottom.Position(), (Vec3{}));  // would never return inside a loop
    EXPECT_TRUE(engine.log.Mentions("top"));
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDisablesAndBackEnables) {
    GameObject& hidden = engine.CreateObject("hidden");
    hidden.SetActive(false);
    Probe& probe = NewProbe("p");
    // Drops what creating the probe recorded, so that only the two moves are compared below.
    journal.Clear();
    probe.Object().SetParent(&hidden);
    // The probe and its object were not switched off themselves; the inactive parent alone
    // disables it.
    EXPECT_FALSE(probe.IsActiveAndEnabled());
    probe.Object().SetParent(nullptr);
    EXPECT_THAT(journal.Texts(), ElementsAre("p.OnDisable", "p.OnEnable"));
}

TEST_F(TransformTest, SetAsLastSiblingMovesToTheEndOfTheChildren) {
    GameObject& parent = engine.CreateObject("parent");
    GameObject& a = engine.CreateObject("a", &parent);
    GameObject& b = engine.CreateObject("b", &parent);
    GameObject& c = engine.CreateObject("c", &parent);
    // The siblings behind it move up and keep their order. Doing it again to the last child
    // changes nothing.
    a.SetAsLastSibling();
    EXPECT_THAT(parent.Children(), ElementsAre(&b, &c, &a));
    a.SetAsLastSibling();
    EXPECT_THAT(parent.Children(), ElementsAre(&b, &c, &a));
    EXPECT_EQ(parent.Child(0), &b);
    // Three children have the indexes 0 to 2, and an index past them reads as null.
    EXPECT_EQ(parent.Child(3), nullptr);
    parent.SetAsLastSibling();  // a root: nothing to reorder
    EXPECT_EQ(parent.Parent(), nullptr);
}

TEST_F(TransformTest, FindChildSearchesDepthFirst) {
    GameObject& root = engine.CreateObject("root");
    GameObject& branch = engine.CreateObject("branch", &root);
    GameObject& deep = engine.CreateObject("leaf", &branch);
    engine.CreateObject("leaf", &root);
    GameObject& only = engine.CreateObject("only", &branch);
    // The branch is searched to its bottom before the root's next child, so the deeper "leaf" wins
    // over the one directly under the root.
    EXPECT_EQ(root.FindChild("leaf"), &deep);
    EXPECT_EQ(root.FindChild("only"), &only);
    EXPECT_EQ(root.FindChild("branch"), &branch);
    EXPECT_EQ(root.FindChild("root"), nullptr) << "not itself";
    EXPECT_EQ(root.FindChild("missing"), nullptr);
    EXPECT_EQ(branch.FindChild("branch"), nullptr);
}

// Adds nothing but a distinct type, so a lookup by base class can be told from one by derived
// class.
class SpecialProbe : public Probe {
public:
    using Probe::Probe;
};

TEST_F(TransformTest, GetComponentFindsTheFirstLiveMatchIncludingDerivedTypes) {
    GameObject& object = engine.CreateObject("object");
    Probe& plain = AddProbe(object, "plain");
    SpecialProbe& special = object.AddComponent<SpecialProbe>(journal, "special");
    EXPECT_EQ(object.GetComponent<Probe>(), &plain);
    EXPECT_EQ(object.GetComponent<SpecialProbe>(), &special);
    EXPECT_EQ(object.GetComponent<Camera>(), nullptr);
    // With the plain probe gone, the derived one is the first match for the base type.
    engine.Remove(plain);
    EXPECT_EQ(object.GetComponent<Probe>(), &special) << "removed components are skipped";
}

TEST_F(TransformTest, GetComponentInChildrenLooksAtItselfThenDepthFirst) {
    GameObject& root = engine.CreateObject("root");
    GameObject& first = engine.CreateObject("first", &root);
    GameObject& deep = engine.CreateObject("deep", &first);
    GameObject& second = engine.CreateObject("second", &root);
    // The second object gets its probe first, so a search in order of adding would return that
    // one. Depth first reaches "deep" sooner, through the first child.
    Probe& inSecond = AddProbe(second, "second");
    Probe& inDeep = AddProbe(deep, "deep");
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &inDeep);
    EXPECT_EQ(second.GetComponentInChildren<Probe>(), &inSecond);
    // Added last of all, yet found first, because the object itself is looked at before its
    // children.
    Probe& own = AddProbe(root, "root");
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &own);
    EXPECT_EQ(root.GetComponentInChildren<Camera>(), nullptr);
}

TEST_F(TransformTest, SceneLookupsSkipInactiveAndRemovedObjects) {
    GameObject& hiddenParent = engine.CreateObject("hidden parent");
    hiddenParent.SetActive(false);
    // Every twin has the same name, tag and kind of component, so each lookup below has the same
    // candidates and only state and order decide.
    auto make = [&](GameObject* parent, bool active) {
        GameObject& o = engine.CreateObject("twin", parent);
        o.tag = "Tagged";
        o.SetActive(active);
        AddProbe(o, "twin");
        return &o;
    };
    make(nullptr, false);
    // Active itself but hidden through its parent, which must be enough for the lookups to skip
    // it.
    GameObject* underHidden = make(&hiddenParent, true);
    GameObject* removed = make(nullptr, true);
    GameObject* visible = make(nullptr, true);
    GameObject* later = make(nullptr, true);
    engine.Remove(*removed);

    // The fourth twin made is the first that counts: the earlier ones are inactive, under a hidden
    // parent, and removed.
    EXPECT_EQ(engine.Find("twin"), visible);
    EXPECT_EQ(engine.FindWithTag("Tagged"), visible);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), visible->GetComponent<Probe>());
    EXPECT_THAT(engine.FindObjectsOfType<Probe>(),
                ElementsAre(visible->GetComponent<Probe>(), later->GetComponent<Probe>()));
    EXPECT_EQ(engine.Find("nobody"), nullptr);
    EXPECT_EQ(engine.FindWithTag("Untagged"), nullptr);

    visible->SetActive(false);
    EXPECT_EQ(engine.Find("twin"), later);
    // Nothing on the twin itself changes. Showing its parent makes it eligible, and it was created
    // before "later".
    hiddenParent.SetActive(true);
    EXPECT_EQ(engine.Find("twin"), underHidden) << "creation order, once the parent shows";
    // Six objects were made and one removed. The five left are the parent, the inactive twin, the
    // one under the parent, "visible" and "later".
    EXPECT_EQ(engine.Objects().size(), 5u) << "Objects lists the inactive ones, not the removed";
}

}  // namespace
}  // namespace qv
