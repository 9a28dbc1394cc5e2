/*
 * Exercises signals from connecting to destruction: slots run in list order, and a handler can end
 * the emission by throwing. Slots and owners know each other, so whichever of signal and owner
 * dies first must clear the records of the other. The harder tests change the slots, destroy an
 * owner or destroy the signal from inside a handler, also in nested emissions. The last ones queue
 * an event and deliver it later. The owners write to a log shared through the fixture, and the
 * tests compare it with the expected calls.
 */
#include "quil/event_arg.h"
#include "quil/peer.h"
#include "quil/signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Quil;

// A sender with a count, standing for a control.
struct Sender : RefCount {};

// Passed by value; the number tells in the log which emission a call belongs to.
struct Counted {
    std::string tag;
    int value = 0;
};

// Passed by reference, so each slot's entry must end up in the one object the caller holds.
struct ByRef {
    std::vector<std::string> seen;
};

// An owner of handlers that logs each call.
struct Owner : SignalTarget {
    explicit Owner(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
    // A reference to the fixture's log, so entries survive when the owner is destroyed during a
    // test.
    std::vector<std::string>& log;
    std::string name;
    std::string throws;  // "suppress", "error" or empty

    // The call is logged before act() may throw, so a throwing slot is still in the log.
    void onValue(Counted c) {
        log.push_back(name + ":" + std::to_string(c.value));
        c.value += 100;  // changes only this slot's copy
        act();
    }
    void onRef(ByRef& r) {
        r.seen.push_back(name);
        log.push_back(name);
        act();
    }
    // The count is read while the handler's own copy of the argument is alive, so that copy is
    // included.
    void onEvent(EventArg<Sender> e) { log.push_back(name + " refs=" + std::to_string(e.sender->refCount())); }
    // Throws what the test asked for. SuppressSignal ends an emission without reaching the caller,
    // while another exception passes through to it.
    void act() {
        if (throws == "suppress") throw SuppressSignal();
        if (throws == "error") throw std::runtime_error("handler failed");
    }
};

struct Fixture : ::testing::Test {
    std::vector<std::string> log;
    std::unique_ptr<Owner> make(const std::string& n) { return std::make_unique<Owner>(log, n); }
};

using SignalOrder = Fixture;

// A second connectFront goes before the first one, so D runs ahead of C. Emitting in between shows
// that the order can still change after a use.
TEST_F(SignalOrder, ConnectAppendsAndConnectFrontPutsFirst) {
    Signal<Counted> sig;
    auto a = make("A"), b = make("B"), c = make("C"), d = make("D");
    sig.connect(a.get(), &Owner::onValue);
    sig.connect(b.get(), &Owner::onValue);
    sig.connectFront(c.get(), &Owner::onValue);
    sig.emit(Counted{"", 1});
    EXPECT_EQ(log, (std::vector<std::string>{"C:1", "A:1", "B:1"}));
    log.clear();
    sig.connectFront(d.get(), &Owner::onValue);
    sig.emit(Counted{"", 2});
    EXPECT_EQ(log, (std::vector<std::string>{"D:2", "C:2", "A:2", "B:2"}));
}

TEST_F(SignalOrder, EmptySignalDoesNothing) {
    Signal<Counted> sig;
    sig.emit(Counted{});
    EXPECT_TRUE(log.empty());
}

// Connecting the same pair again is not merged: there are two slots, two calls and two records at
// the owner.
TEST_F(SignalOrder, SameConnectionTwiceRunsTwice) {
    Signal<Counted> sig;
    auto a = make("A");
    sig.connect(a.get(), &Owner::onValue);
    sig.connect(a.get(), &Owner::onValue);
    sig.emit(Counted{"", 3});
    EXPECT_EQ(log, (std::vector<std::string>{"A:3", "A:3"}));
    EXPECT_EQ(a->connectionCount(), 2u);
}

using SignalArguments = Fixture;

// A adds 100 to its argument after logging it. B still logs 7, so that change stayed in the copy
// made for A.
TEST_F(SignalArguments, EachSlotGetsItsOwnCopyOfAByValueArgument) {
    Signal<Counted> sig;
    auto a = make("A"), b = make("B");
    sig.connect(a.get(), &Owner::onValue);
    sig.connect(b.get(), &Owner::onValue);
    sig.emit(Counted{"", 7});
    EXPECT_EQ(log, (std::vector<std::string>{"A:7", "B:7"}));
}

// Counts the copies made of it.
struct Copied {
    // Points at a counter outside, so that copies of copies count in the same place.
    explicit Copied(int& n) : copies(&n) {}
    Copied(const Copied& o) : copies(o.copies) { ++*copies; }
    Copied& operator=(const Copied&) = delete;
    int* copies;
};

struct CopyTaker : SignalTarget {
    void onCopied(Copied) {}
};

// Guards against extra copies on the way to the handlers, for few slots and for many.
TEST_F(SignalArguments, AByValueArgumentIsCopiedOncePerSlot) {
    for (int slots : {1, 3, 20}) {
        SCOPED_TRACE(std::to_string(slots) + " slots");
        Signal<Copied> sig;
        // Created at its full size, so the receivers do not move after their addresses are given
        // to the signal.
        std::vector<CopyTaker> takers(static_cast<std::size_t>(slots));
        for (CopyTaker& t : takers) sig.connect(&t, &CopyTaker::onCopied);
        int copies = 0;
        const Copied argument(copies);
        sig.emit(argument);
        // The one that emit takes, then the handlers' own.
        EXPECT_EQ(copies, 1 + slots);
    }
}

// Both names appear in the caller's object, in calling order, which shows that no slot worked on a
// copy.
TEST_F(SignalArguments, AByReferenceArgumentIsOneObjectForAllSlots) {
    Signal<ByRef&> sig;
    auto a = make("A"), b = make("B");
    sig.connect(a.get(), &Owner::onRef);
    sig.connect(b.get(), &Owner::onRef);
    ByRef r;
    sig.emit(r);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"A", "B"}));
}

// Holding references keeps the sender alive during the emission, and one that is not released
// would keep it alive for good.
TEST_F(SignalArguments, EventArgumentHoldsOneReferencePerCopyAndReleasesThemAll) {
    SmartPtr<Sender> s(new Sender);
    Signal<EventArg<Sender>> sig;
    auto a = make("A");
    sig.connect(a.get(), &Owner::onEvent);
    sig.emit(EventArg<Sender>(s, 2));
    ASSERT_EQ(log.size(), 1u);
    // The caller's pointer, the emitted argument and the handler's copy.
    EXPECT_EQ(log[0], "A refs=3");
    // After the emission just the test's own pointer is left.
    EXPECT_EQ(s->refCount(), 1);
}

struct SuppressCase {
    const char* name;
    int thrower;  // index of the slot that throws
    std::vector<std::string> expected;
};

// Gives the test framework the case's name to print, instead of the raw bytes of the struct.
void PrintTo(const SuppressCase& c, std::ostream* os) { *os << c.name; }

class SignalSuppress : public Fixture, public ::testing::WithParamInterface<SuppressCase> {};

// The slots up to and including the thrower are called, the later ones are not, and the caller
// sees no exception. With the thrower in the middle the log is A, B.
TEST_P(SignalSuppress, EndsTheEmissionSilently) {
    Signal<ByRef&> sig;
    std::vector<std::unique_ptr<Owner>> owners;
    for (const char* n : {"A", "B", "C"}) {
        owners.push_back(make(n));
        sig.connect(owners.back().get(), &Owner::onRef);
    }
    owners[GetParam().thrower]->throws = "suppress";
    ByRef r;
    EXPECT_NO_THROW(sig.emit(r));
    EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalSuppress,
                         ::testing::Values(SuppressCase{"first", 0, {"A"}}, SuppressCase{"middle", 1, {"A", "B"}},
                                           SuppressCase{"last", 2, {"A", "B", "C"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An exception of another kind stops the emission just as early but reaches the caller. It must
// leave the signal in working order, so the same signal is emitted again once B no longer throws.
TEST_F(SignalSuppress, OtherExceptionsLeaveAtOnce) {
    Signal<ByRef&> sig;
    auto a = make("A"), b = make("B"), c = make("C");
    sig.connect(a.get(), &Owner::onRef);
    sig.connect(b.get(), &Owner::onRef);
    sig.connect(c.get(), &Owner::onRef);
    b->throws = "error";
    ByRef r;
    EXPECT_THROW(sig.emit(r), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    // The signal is usable afterwards.
    b->throws.clear();
    log.clear();
    sig.emit(r);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));
}

using SignalLifetime = Fixture;

// A is connected on both sides of B, so destroying it has to take out two separate slots and leave
// the one between.
TEST_F(SignalLifetime, DestroyingTheOwnerFirstRemovesItsSlots) {
    auto sig = std::make_unique<Signal<Counted>>();
    auto a = make("A"), b = make("B");
    sig->connect(a.get(), &Owner::onValue);
    sig->connect(b.get(), &Owner::onValue);
    sig->connect(a.get(), &Owner::onValue);
    a.reset();
    EXPECT_EQ(sig->slotCount(), 1u);
    sig->emit(Counted{"", 1});
    EXPECT_EQ(log, (std::vector<std::string>{"B:1"}));
    sig.reset();  // frees only what is left
    // Destroying the signal must also clear the record at the owner that is still alive.
    EXPECT_EQ(b->connectionCount(), 0u);
}

// One owner on two signals: each signal must remove its own record when it goes. A record left
// over would make the owner reach for a dead signal in its destructor.
TEST_F(SignalLifetime, DestroyingTheSignalFirstClearsTheOwnersRecords) {
    auto a = make("A");
    {
        Signal<Counted> s1, s2;
        s1.connect(a.get(), &Owner::onValue);
        s2.connect(a.get(), &Owner::onValue);
        EXPECT_EQ(a->connectionCount(), 2u);
    }
    EXPECT_EQ(a->connectionCount(), 0u);
    a.reset();  // nothing left to disconnect
}

// The pointer returned by connect identifies the slot. Disconnecting clears the owner's record as
// well, which is checked before the next emission.
TEST_F(SignalLifetime, ExplicitDisconnectUnlinksFromBothSides) {
    Signal<Counted> sig;
    auto a = make("A"), b = make("B");
    auto* slot = sig.connect(a.get(), &Owner::onValue);
    sig.connect(b.get(), &Owner::onValue);
    sig.disconnect(slot);
    EXPECT_EQ(a->connectionCount(), 0u);
    sig.emit(Counted{"", 5});
    EXPECT_EQ(log, (std::vector<std::string>{"B:5"}));
}

// An owner that destroys another owner (or the signal itself) from a handler,
// as a dialog closed from its own button would.
struct Destroyer : SignalTarget {
    // Each pointer is optional; whichever is set is destroyed when the handler runs. The signal
    // held here is the one that is emitting.
    std::unique_ptr<Owner>* victim = nullptr;
    std::unique_ptr<Signal<Counted>>* signal = nullptr;
    void onValue(Counted) {
        if (victim) victim->reset();
        if (signal) signal->reset();
    }
};

// The victim is connected after its destroyer, so it is destroyed while its own call is still to
// come. The emission has to notice that and go on without touching the owner.
TEST_F(SignalLifetime, AnOwnerDestroyedDuringEmissionIsSkipped) {
    auto sig = std::make_unique<Signal<Counted>>();
    auto later = make("Later");
    Destroyer d;
    d.victim = &later;
    sig->connect(&d, &Destroyer::onValue);
    sig->connect(later.get(), &Owner::onValue);
    sig->emit(Counted{"", 1});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(sig->slotCount(), 1u);
}

// After the first handler returns the signal no longer exists, so the emission must stop without
// reading it again. Both owners must have lost their records, including the one whose handler was
// running.
TEST_F(SignalLifetime, ASignalDestroyedByItsOwnSlotEndsTheEmission) {
    auto sig = std::make_unique<Signal<Counted>>();
    auto after = make("After");
    Destroyer d;
    d.signal = &sig;
    sig->connect(&d, &Destroyer::onValue);
    sig->connect(after.get(), &Owner::onValue);
    sig->emit(Counted{"", 1});
    EXPECT_EQ(sig, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(d.connectionCount(), 0u);
    EXPECT_EQ(after->connectionCount(), 0u);
}

// An owner whose handler changes the signal's slots while it emits.
struct Meddler : SignalTarget {
    // The signal whose slots are changed, which is the one calling this handler.
    Signal<Counted>* signal = nullptr;
    std::vector<SlotBase<Counted>*> remove;  // disconnected when called
    Owner* connect = nullptr;                // connected when called
    bool front = false;
    void onValue(Counted) {
        // Removal comes before connecting, so that the new slot can be given the memory just
        // freed; one of the tests relies on this order.
        for (SlotBase<Counted>* s : remove) signal->disconnect(s);
        remove.clear();
        if (connect) {
            if (front) signal->connectFront(connect, &Owner::onValue);
            else signal->connect(connect, &Owner::onValue);
            // Cleared like the list of removals, so that the change is made on one call and the
            // next emission runs undisturbed.
            connect = nullptr;
        }
    }
};

// Emissions to a few slots and to more than the signal keeps inline.
class SlotsChangedDuringEmission : public Fixture, public ::testing::WithParamInterface<int> {
protected:
    // The meddler first, then `GetParam()` owners "O0"... connected.
    void SetUp() override {
        meddler.signal = &sig;
        // Connected first, so its changes happen before any of the owners is called.
        sig.connect(&meddler, &Meddler::onValue);
        for (int i = 0; i < GetParam(); ++i) {
            owners.push_back(make("O" + std::to_string(i)));
            slots.push_back(sig.connect(owners.back().get(), &Owner::onValue));
        }
    }
    // The log expected from value 1: the owners from index `from` on without the one at `skipped`.
    // Passing -1 skips none. With three owners called(0, 1) gives "O0:1" and "O2:1".
    std::vector<std::string> called(int from, int skipped) const {
        std::vector<std::string> names;
        for (int i = from; i < GetParam(); ++i)
            if (i != skipped) names.push_back("O" + std::to_string(i) + ":1");
        return names;
    }
    // Declared before the owners and therefore destroyed after them, so each owner disconnects
    // from a signal that still exists.
    Signal<Counted> sig;
    Meddler meddler;
    std::vector<std::unique_ptr<Owner>> owners;
    std::vector<SlotBase<Counted>*> slots;
};

// O1 is removed before its turn. The owners after it must still be called, so the emission may not
// lose its place.
TEST_P(SlotsChangedDuringEmission, ASlotRemovedIsSkipped) {
    meddler.remove = {slots[1]};
    sig.emit(Counted{"", 1});
    EXPECT_EQ(log, called(0, 1));
}

// An emission calls the slots that were there when it began. The first emission must leave "Late"
// out, at either end of the list, and the second must call it exactly once.
TEST_P(SlotsChangedDuringEmission, ASlotAddedTakesPartFromTheNextEmission) {
    for (bool front : {false, true}) {
        SCOPED_TRACE(front ? "connectFront" : "connect");
        auto late = make("Late");
        meddler.connect = late.get();
        meddler.front = front;
        log.clear();
        sig.emit(Counted{"", 1});
        EXPECT_EQ(log, called(0, -1));
        log.clear();
        sig.emit(Counted{"", 1});
        EXPECT_EQ(std::count(log.begin(), log.end(), "Late:1"), 1);
        // Takes the extra slot away, so the second round starts with the same slots as the first.
        late.reset();
    }
}

// Recognising a slot by its address alone would not be enough here, because a new slot can have
// the address of the removed one.
TEST_P(SlotsChangedDuringEmission, ASlotAddedWhereARemovedOneWasIsNotCalled) {
    // The new slot may well take the freed one's memory: it still is not one
    // of those the emission began with.
    auto late = make("Late");
    // The last slot is removed and the new one appended, so the newcomer stands just where the
    // removed one stood.
    meddler.remove = {slots.back()};
    meddler.connect = late.get();
    sig.emit(Counted{"", 1});
    // The last owner is missing and "Late" is not in the log; with three owners that leaves O0 and
    // O1.
    EXPECT_EQ(log, called(0, GetParam() - 1));
}

// Three and 20 owners, each with the meddler in front, cover both ways in which an emission keeps
// track of its slots.
INSTANTIATE_TEST_SUITE_P(Slots, SlotsChangedDuringEmission, ::testing::Values(3, 20),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "_slots";
                         });

// A slot that, on its first call, leaves itself alone on the signal and
// emits again; on the nested call it destroys the signal.
struct Recursor : SignalTarget {
    std::unique_ptr<Signal<Counted>>* signal = nullptr;
    SlotBase<Counted>* other = nullptr;
    int calls = 0;
    void onValue(Counted c) {
        // The count is raised before emitting, so the nested call takes the other branch and the
        // recursion ends there.
        if (++calls == 1) {
            (*signal)->disconnect(other);
            (*signal)->emit(c);
        } else {
            // Destroys the signal while two emissions of it are under way.
            signal->reset();
        }
    }
};

// When the nested emission returns, the outer one must find out that the signal is gone, although
// its own slot list was already down to the running slot. Two calls are expected, and "After" is
// never reached because it was disconnected first.
TEST_F(SignalLifetime, ASignalDestroyedByItsOnlySlotInANestedEmissionEndsBoth) {
    auto sig = std::make_unique<Signal<Counted>>();
    auto after = make("After");
    Recursor r;
    r.signal = &sig;
    sig->connect(&r, &Recursor::onValue);
    r.other = sig->connect(after.get(), &Owner::onValue);
    sig->emit(Counted{"", 1});
    EXPECT_EQ(sig, nullptr);
    EXPECT_EQ(r.calls, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(r.connectionCount(), 0u);
    EXPECT_EQ(after->connectionCount(), 0u);
}

// A slot that emits again on its first call and, in the nested emission,
// disconnects another slot.
struct NestedRemover : SignalTarget {
    Signal<Counted>* signal = nullptr;
    SlotBase<Counted>* victim = nullptr;
    int calls = 0;
    void onValue(Counted c) {
        // The first call starts the nested emission and the second, inside it, removes the victim.
        // The outer emission began while the victim was still connected.
        if (++calls == 1) signal->emit(c);
        else signal->disconnect(victim);
    }
};

// The nested emission calls First and skips Second, and then the outer one goes on and does the
// same, which gives "First:1" twice. The removal has to be seen by both, not just by the emission
// it happened in.
TEST_F(SignalLifetime, ASlotRemovedInANestedEmissionIsSkippedByTheOuterOneToo) {
    Signal<Counted> sig;
    NestedRemover r;
    r.signal = &sig;
    auto first = make("First"), second = make("Second");
    sig.connect(&r, &NestedRemover::onValue);
    sig.connect(first.get(), &Owner::onValue);
    r.victim = sig.connect(second.get(), &Owner::onValue);
    sig.emit(Counted{"", 1});
    EXPECT_EQ(log, (std::vector<std::string>{"First:1", "First:1"}));
    // The remover's own slot and First's are left.
    EXPECT_EQ(sig.slotCount(), 2u);
    EXPECT_EQ(second->connectionCount(), 0u);
}

using DeferredEvent = Fixture;

// Posting just queues the event. The handler runs when the events are processed, and a second
// round finds nothing left to deliver.
TEST_F(DeferredEvent, IsDeliveredOnceLaterWithTheArgumentAsPosted) {
    SmartPtr<XUL::Peer> peer(new XUL::Peer);
    SmartPtr<Sender> s(new Sender);
    Signal<EventArg<Sender>> sig;
    auto a = make("A");
    sig.connect(a.get(), &Owner::onEvent);
    XUL::Peer::postEvent(peer.get(), &sig, EventArg<Sender>(s, 9));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(XUL::Peer::pendingEvents(), 1u);
    EXPECT_EQ(XUL::Peer::processEvents(), 1);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(XUL::Peer::processEvents(), 0);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(s->refCount(), 1);  // the holder and its argument are gone
}

// The signal dies while its event is waiting. The event must neither reach the owner nor touch the
// signal, and its argument must still be released.
TEST_F(DeferredEvent, IsDroppedWhenItsSignalIsGone) {
    SmartPtr<XUL::Peer> peer(new XUL::Peer);
    SmartPtr<Sender> s(new Sender);
    auto a = make("A");
    {
        Signal<EventArg<Sender>> sig;
        sig.connect(a.get(), &Owner::onEvent);
        XUL::Peer::postEvent(peer.get(), &sig, EventArg<Sender>(s, 1));
    }
    EXPECT_EQ(s->refCount(), 2);  // the queued argument still holds the sender
    // The event counts as processed although no handler was called.
    EXPECT_EQ(XUL::Peer::processEvents(), 1);
    EXPECT_TRUE(log.empty());
    // Dropping the event gave back its reference, leaving just the test's pointer.
    EXPECT_EQ(s->refCount(), 1);
}

}  // namespace
