#pragma once
// MainDialogHelper: ties the preferences' main dialog (its OK, Cancel and
// Apply) to the host. The Basic tab attaches it once its page is loaded; the
// stand-in keeps the host and the GUI and does nothing more.
#include "quil/base.h"
#include "quil/smart_ptr.h"

namespace Quil::XUL {
class GUI;
}

class UIHost;

class QUIL_API MainDialogHelper {
public:
    MainDialogHelper();
    ~MainDialogHelper();
    MainDialogHelper(const MainDialogHelper&) = delete;
    MainDialogHelper& operator=(const MainDialogHelper&) = delete;

    void Attach(UIHost& host, Quil::SmartPtr<Quil::XUL::GUI> gui);
    void Attach(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> gui);

    bool isAttached() const { return host_ != nullptr; }
    UIHost* getHost() const { return host_; }
    Quil::SmartPtr<Quil::XUL::GUI> getGUI() const;

private:
    UIHost* host_ = nullptr;
    Quil::SmartPtr<Quil::XUL::GUI> gui_;
};
