#pragma once
// Signals and slots. A signal owns an ordered list of slots; each slot binds a
// member function of an owner whose SignalTarget records the connection, so
// whichever of signal and owner goes first removes it.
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
class SlotBase {
public:
    virtual ~SlotBase() = default;
    virtual void invoke(Arg arg) = 0;
    virtual void detach(SignalBase* signal) = 0;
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
    Signal() = default;
    ~Signal() override {
        if (destroyedFlag_) *destroyedFlag_ = true;
        auto slots = std::move(slots_);
        slots_.clear();
        for (auto& e : slots) {
            e.slot->detach(this);
            delete e.slot;
        }
    }

    template <class Owner>
    SlotBase<Arg>* connect(Owner* owner, void (Owner::*handler)(Arg)) {
        auto* s = new Slot<Owner, Arg>(owner, handler);
        slots_.push_back(Entry{s, ++serial_});
        ++changes_;
        static_cast<SignalTarget*>(owner)->addSlot(this, static_cast<SlotBase<Arg>*>(s));
        return s;
    }

    template <class Owner>
    SlotBase<Arg>* connectFront(Owner* owner, void (Owner::*handler)(Arg)) {
        auto* s = new Slot<Owner, Arg>(owner, handler);
        slots_.insert(slots_.begin(), Entry{s, ++serial_});
        ++changes_;
        static_cast<SignalTarget*>(owner)->addSlot(this, static_cast<SlotBase<Arg>*>(s));
        return s;
    }

    void disconnect(SlotBase<Arg>* slot) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if (it->slot == slot) {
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
    const SlotBase<Arg>* slotAt(std::size_t index) const {
        return index < slots_.size() ? slots_[index].slot : nullptr;
    }

    // Calls the slots in list order, each with its own copy of a by-value
    // argument. A slot that throws SuppressSignal ends the emission silently;
    // any other exception leaves at once.
    void emit(Arg arg) {
        if (slots_.empty()) return;
        Emission guard(*this);
        // The slots as they stand now; a slot removed while the emission runs
        // is skipped, one added later does not take part.
        Entry local[8];
        std::vector<Entry> more;
        const std::size_t n = slots_.size();
        Entry* snapshot = local;
        if (n > 8) {
            more.assign(slots_.begin(), slots_.end());
            snapshot = more.data();
        } else {
            std::copy(slots_.begin(), slots_.end(), local);
        }
        const std::uint64_t changesAtStart = changes_;
        try {
            for (std::size_t i = 0; i < n; ++i) {
                if (changes_ != changesAtStart && !holds(snapshot[i].serial)) continue;
                if constexpr (std::is_reference_v<Arg>) {
                    snapshot[i].slot->invoke(arg);
                } else {
                    snapshot[i].slot->invoke(Arg(arg));
                }
                if (guard.destroyed) return;
            }
        } catch (SuppressSignal&) {
            return;
        }
    }

private:
    struct Entry {
        SlotBase<Arg>* slot = nullptr;
        std::uint64_t serial = 0;
    };

    // Tracks one emission; nested emissions chain their flags so that each
    // learns when the signal is destroyed under it.
    struct Emission {
        explicit Emission(Signal& s) : sig(s), outer(s.destroyedFlag_) { s.destroyedFlag_ = &destroyed; }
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

    bool holds(std::uint64_t serial) const {
        for (const auto& e : slots_)
            if (e.serial == serial) return true;
        return false;
    }

    std::vector<Entry> slots_;
    std::uint64_t serial_ = 0;
    std::uint64_t changes_ = 0;
};

}  // namespace Quil
