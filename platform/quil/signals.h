#pragma once
// Signals and slots. A signal owns an ordered list of slots; each slot binds a
// member function of an owner whose SignalTarget records the connection, so
// whichever of signal and owner goes first removes it.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "quil/base.h"
#include "quil/exception.h"
#include "quil/smart_ptr.h"

namespace Quil {

class SignalBase;

// A weak link to a signal: it goes null when the signal is destroyed. Held by
// deferred events so that they never keep a signal alive.
class QUIL_API SignalLink : public RefCount {
public:
    explicit SignalLink(SignalBase* s) : signal(s) {}
    ~SignalLink() override;
    SignalBase* signal;
};

// Records the connections made for one owner and removes them when the owner
// is destroyed.
class QUIL_API SignalTarget : public virtual Base {
public:
    SignalTarget();
    SignalTarget(const SignalTarget&) : SignalTarget() {}
    SignalTarget& operator=(const SignalTarget&) { return *this; }
    ~SignalTarget() override;

    void addSlot(SignalBase* signal, void* slot);
    void removeSlot(SignalBase* signal, void* slot);
    std::size_t connectionCount() const { return connections_.size(); }
    // Disconnects every recorded connection now.
    void disconnectAll();

private:
    std::vector<std::pair<SignalBase*, void*>> connections_;
};

class QUIL_API SignalBase {
public:
    SignalBase() = default;
    SignalBase(const SignalBase&) = delete;
    SignalBase& operator=(const SignalBase&) = delete;
    virtual ~SignalBase();
    // Removes one slot of this signal (the slot's type is the signal's).
    virtual void disconnectSlot(void* slot) = 0;
    // The weak link to this signal, made on first use.
    SmartPtr<SignalLink> link();

protected:
    SignalLink* link_ = nullptr;
};

template <class Arg>
class Signal;

template <class Arg>
class SlotBase {
public:
    // What an emission hands each slot: the emitter's object for a
    // reference argument, a read-only view of it for a value, of which the
    // slot makes the handler's own copy.
    using Passed = std::conditional_t<std::is_reference_v<Arg>, Arg, const Arg&>;

    virtual ~SlotBase() = default;
    // Calls the handler with its own copy of a by-value argument.
    virtual void invoke(Arg arg) = 0;
    virtual void detach(SignalBase* signal) = 0;

private:
    friend class Signal<Arg>;
    // The call an emission makes: one copy of a by-value argument per slot.
    virtual void deliver(Passed arg) = 0;
    // Cleared when the slot is disconnected while an emission that may
    // still reach it runs; the slot is deleted once no emission does.
    bool connected_ = true;
};

template <class Owner, class Arg>
class Slot final : public SlotBase<Arg> {
public:
    using Handler = void (Owner::*)(Arg);
    using Passed = typename SlotBase<Arg>::Passed;
    Slot(Owner* o, Handler h) : owner(o), handler(h), target_(static_cast<SignalTarget*>(o)) {}

    void invoke(Arg arg) override {
        if constexpr (std::is_reference_v<Arg>) {
            (owner->*handler)(arg);
        } else {
            Arg copy(arg);
            (owner->*handler)(std::move(copy));
        }
    }
    void detach(SignalBase* signal) override { target_->removeSlot(signal, this); }

    Owner* owner;
    Handler handler;

private:
    // The handler's parameter is the copy.
    void deliver(Passed arg) override { (owner->*handler)(arg); }

    // The owner's target, taken while the owner is whole: converting to a
    // virtual base is not possible any more once the owner is being destroyed.
    SignalTarget* target_;
};

template <class Arg>
class Signal : public SignalBase, private NonCopyable {
public:
    Signal() = default;
    ~Signal() override {
        if (running_) running_->destroyed = running_->changed = true;
        auto slots = std::move(slots_);
        slots_.clear();
        for (SlotBase<Arg>* slot : slots) {
            slot->detach(this);
            delete slot;
        }
        for (SlotBase<Arg>* slot : removed_) delete slot;
    }

    template <class Owner>
    SlotBase<Arg>* connect(Owner* owner, void (Owner::*handler)(Arg)) {
        return add(owner, handler, false);
    }

    template <class Owner>
    SlotBase<Arg>* connectFront(Owner* owner, void (Owner::*handler)(Arg)) {
        return add(owner, handler, true);
    }

    void disconnect(SlotBase<Arg>* slot) {
        const auto at = std::find(slots_.begin(), slots_.end(), slot);
        if (at == slots_.end()) return;
        const std::ptrdiff_t index = at - slots_.begin();
        auto& slots = writable();
        slots.erase(slots.begin() + index);
        slot->detach(this);
        if (running_) {
            // A running emission may still reach it in the list it took.
            slot->connected_ = false;
            removed_.push_back(slot);
            garbage_ = true;
            for (Emission* e = running_; e; e = e->outer) e->changed = true;
        } else {
            delete slot;
        }
    }

    void disconnectSlot(void* slot) override { disconnect(static_cast<SlotBase<Arg>*>(slot)); }

    std::size_t slotCount() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    // The slot at a place of the list, in calling order; null past the end.
    // For reading the order in which slots were connected.
    const SlotBase<Arg>* slotAt(std::size_t index) const { return index < slots_.size() ? slots_[index] : nullptr; }

    // Calls the slots in list order, each with its own copy of a by-value
    // argument. A slot that throws SuppressSignal ends the emission silently;
    // any other exception leaves at once. The emission runs over the list as
    // it was when it began: a slot removed meanwhile is skipped, one added
    // takes part from the next emission. Emitting allocates nothing.
    void emit(Arg arg) {
        const std::size_t n = slots_.size();
        if (n == 1) {
            // Nothing runs after the one slot: no list to keep, and a signal
            // destroyed by it tells an outer emission of its own accord.
            try {
                slots_.front()->deliver(arg);
            } catch (SuppressSignal&) {
            }
            return;
        }
        if (n == 0) return;
        SlotBase<Arg>* const* const slots = slots_.data();
        Emission guard(*this);
        try {
            std::size_t i = 0;
            for (; i < n && !guard.changed; ++i) slots[i]->deliver(arg);
            // A slot was removed, or the signal destroyed, meanwhile: from
            // here on each slot is looked at first.
            for (; i < n && !guard.destroyed; ++i)
                if (slots[i]->connected_) slots[i]->deliver(arg);
        } catch (SuppressSignal&) {
        }
    }

private:
    // The list to change. While an emission runs over the list, a change is
    // made to a copy that becomes the signal's list; the old one stays as it
    // is until the last emission ends. So emitting never copies the list.
    std::vector<SlotBase<Arg>*>& writable() {
        if (running_) {
            std::vector<SlotBase<Arg>*> copy(slots_);
            retired_.push_back(std::move(slots_));
            slots_ = std::move(copy);
            garbage_ = true;
        }
        return slots_;
    }

    template <class Owner>
    SlotBase<Arg>* add(Owner* owner, void (Owner::*handler)(Arg), bool front) {
        auto* s = new Slot<Owner, Arg>(owner, handler);
        auto& slots = writable();
        if (front) slots.insert(slots.begin(), s);
        else slots.push_back(s);
        static_cast<SignalTarget*>(owner)->addSlot(this, static_cast<SlotBase<Arg>*>(s));
        return s;
    }

    // One emission running. Nested emissions chain, so that each learns
    // when the signal is destroyed under it.
    struct Emission {
        // The emission's address is taken back by the destructor, which GCC
        // does not always see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
        explicit Emission(Signal& s) : sig(s), outer(s.running_) { s.running_ = this; }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        ~Emission() {
            if (destroyed) {
                if (outer) outer->destroyed = outer->changed = true;
                return;
            }
            sig.running_ = outer;
            if (!outer && sig.garbage_) sig.dropGarbage();
        }
        Emission(const Emission&) = delete;
        Emission& operator=(const Emission&) = delete;
        Signal& sig;
        Emission* const outer;
        bool changed = false;  // a slot removed, or the signal destroyed
        bool destroyed = false;
    };

    // What emissions might still have reached, freed once none runs.
    __attribute__((noinline)) void dropGarbage() {
        garbage_ = false;
        retired_.clear();
        std::vector<SlotBase<Arg>*> removed;
        removed.swap(removed_);
        for (SlotBase<Arg>* slot : removed) delete slot;
    }

    std::vector<SlotBase<Arg>*> slots_;
    Emission* running_ = nullptr;  // the innermost
    bool garbage_ = false;
    // Lists emissions began with, and slots disconnected while they ran.
    std::vector<std::vector<SlotBase<Arg>*>> retired_;
    std::vector<SlotBase<Arg>*> removed_;
};

}  // namespace Quil
