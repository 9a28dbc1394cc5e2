#pragma once
// PTPlugin: the PrintTicket base of a plugin. The host asks it for the
// PrintCapabilities document, for the PrintTicket of a settings tree and a
// scope (0, 1 or 2), and to read a PrintTicket back into a settings tree.
// A plugin with both bases holds one reference count.
#include "quil/base.h"
#include "quil/dom/node.h"
#include "quil/host.h"
#include "quil/property.h"
#include "quil/smart_ptr.h"

class QUIL_API PTPlugin : public virtual Quil::RefCount {
public:
    explicit PTPlugin(Quil::Host* host);
    ~PTPlugin() override;

    // Virtual operations, in slot order; every plugin with a PrintTicket side
    // answers all three.
    virtual Quil::SmartPtr<Quil::Dom::Node> GetPrintCapabilities() = 0;
    virtual Quil::SmartPtr<Quil::Dom::Node> ConvertToPrintTicket(const Quil::Property& settings, int scope) = 0;
    virtual void ConvertFromPrintTicket(Quil::SmartPtr<Quil::Dom::Node> ticket, Quil::Property& settings) = 0;

    Quil::Host* getPrintTicketHost() const { return host_; }

private:
    Quil::Host* host_;
};
