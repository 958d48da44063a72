/*
 * Tests the reference-counted handles and the small value types. Base reports its own destruction
 * through an outside counter, so a test can tell when, and how often, an object was deleted after
 * it is gone. The handle tests drop references step by step and read the counter between steps.
 * The last two tests cover rounding and vector and point arithmetic, and use no handles.
 */
#include <gtest/gtest.h>

#include "core/IntrusivePtr.h"
#include "core/Vector.h"

namespace {

struct Base : RefCounted {
    // The counter is borrowed and must outlive the object, since the destructor writes to it. The
    // implicit copy constructor copies the pointer, so copies report to the same counter.
    explicit Base(int* destroyed) : destroyed(destroyed) {}
    ~Base() override { ++*destroyed; }
    int* destroyed;
};

// Adds nothing to Base; it exists to test handles of two related types on one object.
struct Derived : Base {
    using Base::Base;
};

TEST(IntrusivePtr, LastReleaseDeletesOnce)
{
    int destroyed = 0;
    {
        IntrusivePtr<Base> first(new Base(&destroyed));
        IntrusivePtr<Base> second = first;
        first.Reset();
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(first, nullptr);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(IntrusivePtr, SelfAssignmentKeepsObjectAndCount)
{
    int destroyed = 0;
    IntrusivePtr<Base> handle(new Base(&destroyed));
    IntrusivePtr<Base>& alias = handle;
    handle = alias;
    // The count is 1 here, so an assignment that released the old pointer before taking the new
    // one would delete the object it is about to hold.
    handle = handle.Get();
    EXPECT_EQ(destroyed, 0);
    // Had either assignment added a reference, this release would not delete.
    handle.Reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(IntrusivePtr, DerivedToBaseSharesTheObject)
{
    int destroyed = 0;
    IntrusivePtr<Derived> derived(new Derived(&destroyed));
    IntrusivePtr<Base> base = derived;
    EXPECT_EQ(base, derived);
    derived.Reset();
    EXPECT_EQ(destroyed, 0);
    base.Reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(IntrusivePtr, EqualityIsIdentity)
{
    // Declared before the handles: locals are destroyed in reverse order, so the counter still
    // exists when the last references go at the end of the test.
    int destroyed = 0;
    IntrusivePtr<Base> a(new Base(&destroyed));
    IntrusivePtr<Base> b(new Base(&destroyed));
    EXPECT_NE(a, b);
    EXPECT_EQ(IntrusivePtr<Base>(), IntrusivePtr<Base>(nullptr));
    b = a;
    EXPECT_EQ(a, b);
    // Assigning to b dropped the only reference to its first object, while the shared one lives
    // on.
    EXPECT_EQ(destroyed, 1);
}

TEST(IntrusivePtr, UnownedObjectIsNeverDeletedByCounting)
{
    int destroyed = 0;
    {
        Base local(&destroyed);
        Base copy(local);
        EXPECT_EQ(destroyed, 0);
    }
    // No handle ever held these two objects, so each is destroyed once, by leaving its scope.
    EXPECT_EQ(destroyed, 2);
}

TEST(PtrList, ErasingReleasesButSharedElementsSurvive)
{
    int destroyed = 0;
    IntrusivePtr<Base> kept(new Base(&destroyed));
    PtrList<Base> list;
    list.push_back(new Base(&destroyed));
    list.push_back(kept);
    list.push_back(new Base(&destroyed));
    // Emptying the handle deletes the object, but the list node stays with a null in it; the
    // remove call then takes out that node.
    list.front().Reset();
    list.remove(nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.front(), kept);
    list.clear();
    // Clearing the list deletes the third object. The second survives because kept still refers to
    // it.
    EXPECT_EQ(destroyed, 2);
    kept.Reset();
    EXPECT_EQ(destroyed, 3);
}

TEST(Round, HalvesGoUp)
{
    const struct {
        // Halves go towards positive infinity, unlike std::round, which goes away from zero: -2.5
        // becomes -2 here and not -3.
        float in;
        float out;
    } cases[] = {{2.5f, 3.0f}, {-2.5f, -2.0f}, {-0.5f, 0.0f}, {1.49f, 1.0f}, {-1.51f, -2.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(Round(c.in), c.out) << c.in;
    }
    EXPECT_EQ(Vector2(2.5f, -2.5f).Round(0), 3);
    EXPECT_EQ(Vector2(2.5f, -2.5f).Round(1), -2);
}

TEST(ValueTypes, Arithmetic)
{
    Vector2 v(1.0f, 2.0f);
    v += Vector2(0.5f, -1.0f);
    EXPECT_EQ(v[0], 1.5f);
    EXPECT_EQ((v + Vector2(1.0f, 1.0f))[1], 2.0f);
    // The index operator returns a reference, so writing v[1] changes y.
    v[1] = 7.0f;
    EXPECT_EQ(v.y, 7.0f);
    v.Clear();
    EXPECT_EQ(v.x + v.y, 0.0f);

    Vector3 w = Vector3(1, 2, 3) - Vector3(3, 2, 1) + Vector3(0, 0, 1);
    EXPECT_EQ(w.x, -2.0f);
    EXPECT_EQ(w.z, 3.0f);

    Point16 p(32767, -32768);
    // Coordinates wrap at 16 bits: 32767 + 1 becomes -32768, and -32768 - 1 becomes 32767.
    p += Point16(1, -1);
    EXPECT_EQ(p, Point16(-32768, 32767));
    EXPECT_EQ(Point16(5, 6) - Point16(1, 1), Point16(4, 5));
    p.Set(3, 4);
    EXPECT_EQ(p[1], 4);

    EXPECT_EQ(Point2(1, 2), Point2(1, 2));
    EXPECT_NE(Point2(1, 2), Point2(2, 1));
}

} // namespace
