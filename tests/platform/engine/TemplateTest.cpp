// Templates and resources: every copy is a fresh build, placed where asked.
#include <gtest/gtest.h>

#include "tests/platform/engine/EngineTestSupport.h"

namespace qv {
namespace {

using test::EngineFixture;
using test::Near;
using test::Probe;

// Instantiates templates, each a name paired with a recipe that builds an object in the engine it
// is handed, and checks the copies. The fixture's recipe makes a ring with a Probe and a marker
// child, and counts its runs. Instantiate places the root in world space, and the marker follows
// through its local offset. Templates are also registered with the engine and loaded back by name.
class TemplateTest : public EngineFixture {
protected:
    TemplateTest() {
        // The recipe captures the fixture for the counter and AddProbe, so it may run only while
        // the fixture lives.
        ring = Template{"ring", [this](Engine& e) -> GameObject& {
                            ++builds;
                            GameObject& root = e.CreateObject("ring");
                            AddProbe(root, "ring");
                            GameObject& marker = e.CreateObject("marker", &root);
                            marker.SetLocalPosition({1.0f, 0.0f, 0.5f});
                            return root;
                        }};
    }
    Template ring;
    int builds = 0;
};

TEST_F(TemplateTest, EveryCopyIsAFreshBuildAtItsOwnPlace) {
    GameObject& a = engine.Instantiate(ring, {2.0f, 3.0f, 0.0f});
    GameObject& b = engine.Instantiate(ring, {-4.0f, 0.0f, 1.0f}, 90.0f);
    EXPECT_EQ(builds, 2);
    ASSERT_NE(&a, &b);
    ASSERT_EQ(a.ChildCount(), 1u);
    ASSERT_EQ(b.ChildCount(), 1u);
    EXPECT_NE(a.Child(0), b.Child(0));
    EXPECT_NE(a.GetComponent<Probe>(), b.GetComponent<Probe>());

    EXPECT_EQ(a.Position(), (Vec3{2.0f, 3.0f, 0.0f}));
    EXPECT_FLOAT_EQ(a.Rotation(), 0.0f);
    // Without a turn the offset is simply added: (2 + 1, 3 + 0, 0 + 0.5).
    EXPECT_TRUE(Near(a.Child(0)->Position(), {3.0f, 3.0f, 0.5f}));
    EXPECT_EQ(b.Position(), (Vec3{-4.0f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(b.Rotation(), 90.0f);
    EXPECT_EQ(b.Child(0)->LocalPosition(), (Vec3{1.0f, 0.0f, 0.5f})) << "children keep offsets";
    // A 90 degree turn takes the offset (1, 0) to (0, 1), giving (-4 + 0, 0 + 1, 1 + 0.5).
    EXPECT_TRUE(Near(b.Child(0)->Position(), {-4.0f, 1.0f, 1.5f}));

    // Changes the first copy's child and root, so that anything shared would show up in the third
    // copy.
    a.Child(0)->name = "renamed";
    a.SetLocalScale({3.0f, 3.0f, 3.0f});
    GameObject& c = engine.Instantiate(ring, {});
    EXPECT_EQ(c.Child(0)->name, "marker") << "a copy shares nothing with the one before";
    EXPECT_EQ(c.LocalScale(), (Vec3{1.0f, 1.0f, 1.0f}));
}

TEST_F(TemplateTest, CopyUnderAParentIsPlacedInWorldSpace) {
    GameObject& parent = engine.CreateObject("parent");
    parent.SetPosition({10.0f, 0.0f, 0.0f});
    parent.SetRotation(90.0f);
    parent.SetLocalScale({2.0f, 2.0f, 1.0f});
    // Takes child index 0, so the copy must be appended at index 1.
    engine.CreateObject("older sibling", &parent);

    GameObject& copy = engine.Instantiate(ring, {3.0f, 4.0f, 0.0f}, 30.0f, &parent);
    EXPECT_EQ(copy.Parent(), &parent);
    EXPECT_EQ(parent.Child(1), &copy);
    EXPECT_TRUE(Near(copy.Position(), {3.0f, 4.0f, 0.0f}));
    EXPECT_NEAR(copy.Rotation(), 30.0f, 1e-4f);
    // The parent already turns by 90, so a world rotation of 30 needs 30 - 90 = -60 locally.
    EXPECT_NEAR(copy.LocalRotation(), -60.0f, 1e-4f);
    // The marker's offset is scaled by the parent and turned by both rotations.
    const Vec2 offset = Rotate({2.0f, 0.0f}, 30.0f);
    // The offset (1, 0) doubles to (2, 0) and turns by 30 to about (1.73, 1), which puts the
    // marker near (4.73, 5, 0.5).
    EXPECT_TRUE(Near(copy.Child(0)->Position(), {3.0f + offset.x, 4.0f + offset.y, 0.5f}));
}

TEST_F(TemplateTest, ResourcesAreFoundByNameAndAbsentOnesReadNull) {
    engine.RegisterResource("ring", ring);
    const Template* found = engine.LoadResource("ring");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "ring");
    GameObject& copy = engine.Instantiate(*found, {1.0f, 1.0f, 0.0f});
    EXPECT_NE(copy.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(engine.LoadResource("square"), nullptr);
    EXPECT_EQ(engine.LoadResource(""), nullptr);
}

TEST_F(TemplateTest, TemplateWithoutARecipeLogsAnErrorAndStillGivesAnObject) {
    // Instantiate returns a reference, so even with a null recipe it has to produce a live object,
    // placed as asked.
    GameObject& copy = engine.Instantiate(Template{"ghost", nullptr}, {5.0f, 0.0f, 0.0f});
    EXPECT_TRUE(engine.log.Mentions("ghost"));
    ASSERT_FALSE(engine.log.Lines().empty());
    EXPECT_EQ(engine.log.Lines().back().level, LogLevel::ERROR);
    EXPECT_TRUE(copy.Alive());
    EXPECT_EQ(copy.Position(), (Vec3{5.0f, 0.0f, 0.0f}));
}

}  // namespace
}  // namespace qv
