/*
 * The tests build reference-counted objects, hand them to smart pointers and read the count back
 * after each step, so a missed or doubled add or release shows as a wrong number. Small structs
 * form the class tree for conversions upward, downward and through a virtual base. The allocator
 * test makes one allocation fail on demand and then follows the total of live objects.
 */
#include "quil/smart_ptr.h"

#include <gtest/gtest.h>

namespace {

using namespace Quil;

struct Element : RefCount {};
struct Box : Element {};
struct Text : Element {};
// A class that holds its count through a virtual base, as the plugins do.
struct Left : virtual RefCount {};
struct Right : virtual RefCount {};
struct Both : Left, Right {};

TEST(SmartPtr, CountsReferences) {
    auto* raw = new Box;
    {
        SmartPtr<Box> a(raw);
        EXPECT_EQ(raw->refCount(), 1);
        SmartPtr<Box> b = a;
        EXPECT_EQ(raw->refCount(), 2);
        SmartPtr<Box> c(std::move(b));
        // The move hands over the reference that b held, so the count stays at 2 and b is left
        // null.
        EXPECT_EQ(raw->refCount(), 2);
        EXPECT_EQ(b, nullptr);
    }
    // raw is deleted here; the class allocator has no live objects of ours.
}

TEST(SmartPtr, SelfAssignmentKeepsTheObject) {
    SmartPtr<Box> a(new Box);
    SmartPtr<Box>& same = a;
    // Releasing the old object before adding to the new one would delete the Box here, since a
    // holds its only reference.
    a = same;
    ASSERT_TRUE(a);
    EXPECT_EQ(a->refCount(), 1);
}

TEST(SmartPtr, AssignmentAddsBeforeReleasing) {
    SmartPtr<Box> a(new Box);
    SmartPtr<Box> b(new Box);
    Box* second = b.get();
    a = b;
    EXPECT_EQ(a.get(), second);
    EXPECT_EQ(second->refCount(), 2);
    SmartPtr<Element> base;
    base = a;  // converting assignment takes the Element part
    EXPECT_EQ(second->refCount(), 3);
}

TEST(SmartPtr, DownCastYieldsNullOnMismatchAndKeepsTheCount) {
    SmartPtr<Element> e(new Text);
    // Box and Text are siblings under Element, so this cast fails at run time and takes no
    // reference.
    SmartPtr<Box> asBox(e);
    EXPECT_EQ(asBox, nullptr);
    EXPECT_EQ(e->refCount(), 1);
    SmartPtr<Text> asText(e);
    ASSERT_NE(asText, nullptr);
    EXPECT_EQ(e->refCount(), 2);
    SmartPtr<Element> none;
    SmartPtr<Text> fromNull(none);
    EXPECT_EQ(fromNull, nullptr);
}

TEST(SmartPtr, WorksThroughAVirtualCountBase) {
    SmartPtr<Both> both(new Both);
    SmartPtr<Left> left = both;
    SmartPtr<Right> right = both;
    // Both has a single RefCount shared by Left and Right, so pointers of three types raise one
    // count to 3.
    EXPECT_EQ(both->refCount(), 3);
    SmartPtr<Both> back(right);
    EXPECT_EQ(back.get(), both.get());
    EXPECT_EQ(both->refCount(), 4);
}

TEST(SmartPtr, RawPtrDoesNotCount) {
    SmartPtr<Box> a(new Box);
    RawPtr<Box> r(a.get());
    RawPtr<Box> r2 = r;
    EXPECT_EQ(a->refCount(), 1);
    SmartPtr<Box> fromRaw(r2);
    EXPECT_EQ(a->refCount(), 2);
}

TEST(ClassAllocator, FailureYieldsNullAndRunsNoConstructor) {
    struct Probe : RefCount {
        explicit Probe(bool& ran) { ran = true; }
    };
    bool ran = false;
    Base::failNextAllocations(1);
    // When a non-throwing operator new returns null, the new expression skips the constructor, so
    // ran stays false.
    Probe* p = new Probe(ran);
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(ran);
    const long before = Base::liveAllocations();
    SmartPtr<Probe> ok(new Probe(ran));
    EXPECT_TRUE(ran);
    EXPECT_EQ(Base::liveAllocations(), before + 1);
    ok = nullptr;
    EXPECT_EQ(Base::liveAllocations(), before);
}

}  // namespace
