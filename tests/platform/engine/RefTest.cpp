// Weak handles: absent from the moment of removal, and safe to read after the
// memory is gone.
#include <gtest/gtest.h>

#include <memory>

#include "tests/platform/engine/EngineTestSupport.h"

namespace qv {
namespace {

using test::EngineFixture;
using test::Probe;

class RefTest : public EngineFixture {};

// A default-made Ref and one made from a null pointer both read as absent, and asking them for the
// pointer gives null.
TEST_F(RefTest, EmptyRefReadsAbsent) {
    Ref<GameObject> empty;
    Ref<Probe> null(nullptr);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(null.operator->(), nullptr);
    EXPECT_TRUE(empty == Ref<GameObject>());
}

TEST_F(RefTest, ComponentRefReadsAbsentOnceItOrAnyAncestorIsRemoved) {
    struct Case {
        const char* name;
        // Selects which level of the tree is removed. The refs below watch the component and its
        // object, so each level tests a different distance.
        int removed;  // 0: the component, 1: its object, 2: the object's parent
    };
    for (const Case& c : {Case{"component", 0}, Case{"object", 1}, Case{"parent", 2}}) {
        SCOPED_TRACE(c.name);
        GameObject& parent = engine.CreateObject("parent");
        Probe& probe = NewProbe("p", &parent);
        Ref<Probe> ref(probe);
        // The same probe is held through its base type, which must turn absent together with the
        // typed ref.
        Ref<Component> base(probe);
        Ref<GameObject> object(probe.Object());
        ASSERT_EQ(ref.Get(), &probe);
        EXPECT_EQ(ref->label, "p");
        if (c.removed == 0) engine.Remove(probe);
        if (c.removed == 1) engine.Remove(probe.Object());
        if (c.removed == 2) engine.Remove(parent);
        EXPECT_FALSE(ref);
        EXPECT_FALSE(base);
        // Removing only the component leaves its object in place, so this ref stays valid in the
        // first case alone.
        EXPECT_EQ(static_cast<bool>(object), c.removed == 0);
        // One frame lets the engine free what was removed. The refs are then read again without
        // the target's memory behind them.
        Run(1);
        EXPECT_FALSE(ref) << "still absent once the memory is freed";
        EXPECT_EQ(static_cast<bool>(object), c.removed == 0);
    }
}

TEST_F(RefTest, RefsToTheSameTargetCompareEqualAndResetRetargets) {
    GameObject& a = engine.CreateObject("a");
    GameObject& b = engine.CreateObject("b");
    Ref<GameObject> one(a);
    Ref<GameObject> two(&a);
    Ref<GameObject> other(b);
    EXPECT_TRUE(one == two);
    EXPECT_FALSE(one == other);
    // Reset with a pointer retargets the ref, and Reset without one empties it.
    other.Reset(&a);
    EXPECT_TRUE(one == other);
    other.Reset();
    EXPECT_FALSE(other);
    engine.Remove(a);
    EXPECT_TRUE(one == Ref<GameObject>()) << "a removed target compares as absent";
}

// Both refs are declared outside the inner block, so they are read after the engine and its
// objects have been destroyed.
TEST_F(RefTest, RefOutlivingTheEngineReadsAbsent) {
    Ref<GameObject> object;
    Ref<Probe> probe;
    {
        // Declared ahead of the engine and therefore destroyed after it, since the probe was given
        // this journal and may still use it during teardown.
        test::Journal local;
        Engine shortLived;
        GameObject& o = shortLived.CreateObject("o");
        object = Ref<GameObject>(o);
        probe = Ref<Probe>(o.AddComponent<Probe>(local, "p"));
        // Shows that the ref was set while the engine lived; otherwise the checks after the block
        // would pass for an empty ref.
        ASSERT_TRUE(object);
    }
    EXPECT_FALSE(object);
    EXPECT_FALSE(probe);
}

}  // namespace
}  // namespace qv
