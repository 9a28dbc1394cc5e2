#pragma once
// Peers and deferred events. A handler can have a signal emitted later: the
// event is queued on the control's peer and delivered once control returns to
// the event loop, after the whole user action has finished.
#include <deque>
#include <utility>

#include "quil/base.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"

namespace Quil::XUL {

class QUIL_API Peer : public RefCount {
public:
    class QUIL_API EventHolder : public RefCount {
    public:
        ~EventHolder() override;
        virtual void fire() = 0;
    };

    // Holds the signal through its weak link: an event whose signal is gone
    // by the time it is delivered fires nothing.
    template <class SignalT, class ArgT>
    class EventHolderImpl : public EventHolder {
    public:
        EventHolderImpl(SignalT* s, const ArgT& a) : signal(s), link_(s->link()), argument(a) {}
        ~EventHolderImpl() override = default;
        void fire() override {
            if (!link_ || !link_->signal) return;
            signal->emit(ArgT(argument));
        }
        bool signalAlive() const { return link_ && link_->signal; }

        SignalT* signal;

    private:
        SmartPtr<SignalLink> link_;

    public:
        ArgT argument;
    };

    Peer();
    ~Peer() override;

    // Whether the peer has a native window; the stand-in's peers are realized
    // once their page is shown.
    bool isRealized() const { return realized_; }
    void setRealized(bool r) { realized_ = r; }

    // Queues an event for delivery when control returns to the event loop.
    void queueEvent(SmartPtr<EventHolder> event);

    template <class SignalT, class ArgT>
    static void postEvent(Peer* peer, SignalT* signal, const ArgT& argument) {
        SmartPtr<EventHolder> holder(new EventHolderImpl<SignalT, ArgT>(signal, argument));
        if (peer && holder) peer->queueEvent(holder);
    }

    // Delivers every queued event in order, including those posted while
    // delivering. Returns how many were fired or dropped.
    static int processEvents();
    static std::size_t pendingEvents();
    // Drops every queued event without firing it.
    static void discardEvents();

private:
    bool realized_ = false;
};

}  // namespace Quil::XUL
