// Reading a signal's slots in calling order.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "quil/signals.h"
#include "support/handler_names.h"

namespace {

using namespace Quil;

// Three handlers that do nothing: the tests look at where they stand in the list, not at calls.
struct Owner : SignalTarget {
    void first(int) {}
    void second(int) {}
    void third(int) {}
};

using Handler = void (Owner::*)(int);

// Lets a failed comparison print handler names; a pointer to a member has no readable form of its
// own.
void PrintTo(Handler h, std::ostream* os) {
    PrintHandler({NAMED_HANDLER(Owner, first), NAMED_HANDLER(Owner, second), NAMED_HANDLER(Owner, third)}, h, os);
}

// Reads slots until slotAt gives null, which marks the end of the list. A slot whose owner is of
// another class fails the cast and appears as a null handler, so it keeps its place.
std::vector<Handler> handlers(const Signal<int>& s) {
    std::vector<Handler> out;
    for (std::size_t i = 0; s.slotAt(i); ++i) {
        auto* slot = dynamic_cast<const Slot<Owner, int>*>(s.slotAt(i));
        out.push_back(slot ? slot->handler : nullptr);
    }
    return out;
}

// connectFront puts its slot before the two already there, and removing the last one leaves the
// others in order.
TEST(SignalSlotOrder, SlotAtFollowsAppendFrontAndRemoval) {
    Signal<int> s;
    Owner a;
    EXPECT_EQ(s.slotAt(0), nullptr);
    s.connect(&a, &Owner::second);
    auto* third = s.connect(&a, &Owner::third);
    s.connectFront(&a, &Owner::first);
    EXPECT_EQ(handlers(s), (std::vector<Handler>{&Owner::first, &Owner::second, &Owner::third}));
    EXPECT_EQ(s.slotAt(3), nullptr);
    s.disconnect(third);
    EXPECT_EQ(handlers(s), (std::vector<Handler>{&Owner::first, &Owner::second}));
}

// The owner that goes sits in the middle, so the list has to join its neighbours.
TEST(SignalSlotOrder, AnOwnersSlotsLeaveTheListWithIt) {
    Signal<int> s;
    Owner keep;
    s.connect(&keep, &Owner::first);
    {
        Owner gone;
        s.connect(&gone, &Owner::second);
        s.connect(&keep, &Owner::third);
        // Index 1 is the slot of the owner about to go, checked while that owner still exists.
        auto* middle = dynamic_cast<const Slot<Owner, int>*>(s.slotAt(1));
        ASSERT_NE(middle, nullptr);
        EXPECT_EQ(middle->owner, &gone);
    }
    EXPECT_EQ(handlers(s), (std::vector<Handler>{&Owner::first, &Owner::third}));
}

}  // namespace
