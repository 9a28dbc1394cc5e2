/*
 * Remembers the host, as a plain pointer it does not own, and the dialog's GUI, as a shared one;
 * the pointer overload refuses null before storing anything, so a failed call keeps the earlier
 * attachment.
 */
#include "sdk/main_dialog_helper.h"

#include "quil/exception.h"
#include "quil/xul/gui.h"
#include "sdk/ui_host.h"

MainDialogHelper::MainDialogHelper() = default;
MainDialogHelper::~MainDialogHelper() = default;

void MainDialogHelper::Attach(UIHost& host, Quil::SmartPtr<Quil::XUL::GUI> gui) {
    host_ = &host;
    gui_ = std::move(gui);
}

void MainDialogHelper::Attach(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> gui) {
    if (!host) throw Quil::Exception("the main dialog helper is attached without a host");
    Attach(*host, std::move(gui));
}

Quil::SmartPtr<Quil::XUL::GUI> MainDialogHelper::getGUI() const { return gui_; }
