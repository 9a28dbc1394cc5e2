/*
 * Undoes connections from the owner's side through each recorded signal, and gives a signal one
 * shared link that can outlive it.
 */
#include "quil/signals.h"

#include <algorithm>

namespace Quil {

SignalLink::~SignalLink() = default;

SignalTarget::SignalTarget() = default;

SignalTarget::~SignalTarget() { disconnectAll(); }

void SignalTarget::addSlot(SignalBase* signal, void* slot) { connections_.emplace_back(signal, slot); }

void SignalTarget::removeSlot(SignalBase* signal, void* slot) {
    auto it = std::find(connections_.begin(), connections_.end(), std::make_pair(signal, slot));
    if (it != connections_.end()) connections_.erase(it);
}

void SignalTarget::disconnectAll() {
    while (!connections_.empty()) {
        auto [signal, slot] = connections_.back();
        // Popping first lets the loop end even if the signal no longer lists the slot.
        connections_.pop_back();
        // The signal detaches the slot (a no-op here, the record is gone),
        // unlinks it and deletes it.
        signal->disconnectSlot(slot);
    }
}

SignalBase::~SignalBase() {
    if (link_) {
        // Cleared before the release, since other holders may keep the link alive.
        link_->signal = nullptr;
        link_->release();
        link_ = nullptr;
    }
}

SmartPtr<SignalLink> SignalBase::link() {
    if (!link_) {
        link_ = new SignalLink(this);
        if (!link_) return nullptr;
        // The signal's own reference, given back in its destructor; the returned pointer adds
        // another.
        link_->addRef();
    }
    return SmartPtr<SignalLink>(link_);
}

}  // namespace Quil
