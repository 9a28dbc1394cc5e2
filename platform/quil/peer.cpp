/*
 * Runs one process-wide queue of deferred events, shared by all peers, filled by queueEvent and
 * emptied first in, first out by processEvents.
 */
#include "quil/peer.h"

namespace Quil::XUL {

namespace {
std::deque<SmartPtr<Peer::EventHolder>>& queue() {
    static std::deque<SmartPtr<Peer::EventHolder>> q;
    return q;
}
}  // namespace

Peer::EventHolder::~EventHolder() = default;

Peer::Peer() = default;
Peer::~Peer() = default;

void Peer::queueEvent(SmartPtr<EventHolder> event) {
    if (event) queue().push_back(std::move(event));
}

int Peer::processEvents() {
    int n = 0;
    auto& q = queue();
    while (!q.empty()) {
        // Taken off the queue before firing, so a handler that posts or discards events cannot
        // disturb this one.
        SmartPtr<EventHolder> e = std::move(q.front());
        q.pop_front();
        ++n;
        e->fire();
    }
    return n;
}

std::size_t Peer::pendingEvents() { return queue().size(); }

void Peer::discardEvents() { queue().clear(); }

}  // namespace Quil::XUL
