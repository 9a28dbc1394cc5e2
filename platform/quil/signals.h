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
    // Set to a flag while emitting, so that an emission can tell that a slot
    // destroyed the signal.
    bool* destroyedFlag_ = nullptr;
};

template <class Arg>
class Signal;

template <class Arg>
class SlotBase {
public:
    virtual ~SlotBase() = default;
    virtual void invoke(Arg arg) = 0;
    virtual void detach(SignalBase* signal) = 0;

private:
    friend class Signal<Arg>;
    // When the slot was connected, counted per signal: an emission tells
    // by it a slot that was there when it began from one connected since.
    std::uint64_t serial_ = 0;
};

template <class Owner, class Arg>
class Slot final : public SlotBase<Arg> {
public:
    using Handler = void (Owner::*)(Arg);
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
    // The owner's target, taken while the owner is whole: converting to a
    // virtual base is not possible any more once the owner is being destroyed.
    SignalTarget* target_;
};

template <class Arg>
class Signal : public SignalBase, private NonCopyable {
public:
    // Emissions to up to this many slots take their list on the stack.
    static constexpr std::size_t kInlineSlots = 16;

    Signal() = default;
    ~Signal() override {
        if (destroyedFlag_) *destroyedFlag_ = true;
        auto slots = std::move(slots_);
        slots_.clear();
        for (SlotBase<Arg>* slot : slots) {
            slot->detach(this);
            delete slot;
        }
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
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if (*it == slot) {
                slots_.erase(it);
                ++changes_;
                slot->detach(this);
                delete slot;
                return;
            }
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
    // any other exception leaves at once.
    void emit(Arg arg) {
        const std::size_t n = slots_.size();
        if (n == 0) return;
        if (n == 1) {
            // Nothing runs after the one slot: no list to keep, and a signal
            // destroyed by it tells an outer emission of its own accord.
            try {
                if constexpr (std::is_reference_v<Arg>) {
                    slots_.front()->invoke(arg);
                } else {
                    slots_.front()->invoke(Arg(arg));
                }
            } catch (SuppressSignal&) {
            }
            return;
        }
        if (n > kInlineSlots) {
            emitMany(arg);
            return;
        }
        // The slots as they stand now; a slot removed while the emission runs
        // is skipped, one added later does not take part.
        // Filled one by one: a call to copy, or clearing the rest, would
        // cost more than a short emission itself.
        SlotBase<Arg>* local[kInlineSlots];
        SlotBase<Arg>* const* from = slots_.data();
        for (std::size_t i = 0; i < n; ++i) local[i] = from[i];
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
        run(arg, local, n);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }

private:
    template <class Owner>
    SlotBase<Arg>* add(Owner* owner, void (Owner::*handler)(Arg), bool front) {
        auto* s = new Slot<Owner, Arg>(owner, handler);
        s->serial_ = ++serial_;
        if (front) slots_.insert(slots_.begin(), s);
        else slots_.push_back(s);
        ++changes_;
        static_cast<SignalTarget*>(owner)->addSlot(this, static_cast<SlotBase<Arg>*>(s));
        return s;
    }

    // Past the inline list the snapshot is on the heap.
    __attribute__((noinline)) void emitMany(Arg arg) {
        std::vector<SlotBase<Arg>*> snapshot(slots_);
        run(arg, snapshot.data(), snapshot.size());
    }

    void run(Arg& arg, SlotBase<Arg>* const* snapshot, std::size_t n) {
        Emission guard(*this);
        const std::uint64_t changesAtStart = changes_;
        const std::uint64_t lastSerial = serial_;
        try {
            for (std::size_t i = 0; i < n; ++i) {
                if (changes_ != changesAtStart && !holds(snapshot[i], lastSerial)) continue;
                if constexpr (std::is_reference_v<Arg>) {
                    snapshot[i]->invoke(arg);
                } else {
                    snapshot[i]->invoke(Arg(arg));
                }
                if (guard.destroyed) return;
            }
        } catch (SuppressSignal&) {
            return;
        }
    }

    // Tracks one emission; nested emissions chain their flags so that each
    // learns when the signal is destroyed under it.
    struct Emission {
        // The flag's address is taken back by the destructor, which GCC
        // does not always see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
        explicit Emission(Signal& s) : sig(s), outer(s.destroyedFlag_) { s.destroyedFlag_ = &destroyed; }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        ~Emission() {
            if (destroyed) {
                if (outer) *outer = true;
            } else {
                sig.destroyedFlag_ = outer;
            }
        }
        Signal& sig;
        bool* outer;
        bool destroyed = false;
    };

    // Whether a slot of the snapshot is still connected: the same address
    // in the list, connected no later than the emission began (a slot made
    // since may have taken a freed one's address).
    bool holds(const SlotBase<Arg>* slot, std::uint64_t lastSerial) const {
        for (const SlotBase<Arg>* s : slots_)
            if (s == slot) return s->serial_ <= lastSerial;
        return false;
    }

    std::vector<SlotBase<Arg>*> slots_;
    std::uint64_t serial_ = 0;
    std::uint64_t changes_ = 0;
};

}  // namespace Quil
