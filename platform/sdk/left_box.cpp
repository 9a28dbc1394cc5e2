/*
 * Keeps the host, the GUI and the pane found in it by id for a tab's left box; the host pointer is
 * not owned.
 */
#include "sdk/left_box.h"

#include "quil/exception.h"
#include "quil/xul/gui.h"
#include "sdk/ui_host.h"

CommonLeftBox::CommonLeftBox() = default;
CommonLeftBox::~CommonLeftBox() = default;

void CommonLeftBox::Attach(UIHost& host, Quil::SmartPtr<Quil::XUL::GUI> gui, const std::wstring& paneId) {
    host_ = &host;
    gui_ = std::move(gui);
    paneId_ = paneId;
    // The lookup runs once per Attach, so without a GUI or an id the pane stays null until another
    // Attach.
    pane_ = gui_ && !paneId.empty() ? gui_->findControl(paneId) : nullptr;
}

void CommonLeftBox::Attach(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> gui, const std::wstring& paneId) {
    if (!host) throw Quil::Exception("the left pane is attached without a host");
    Attach(*host, std::move(gui), paneId);
}

Quil::SmartPtr<Quil::XUL::GUI> CommonLeftBox::getGUI() const { return gui_; }
Quil::SmartPtr<Quil::XUL::Visible> CommonLeftBox::getPane() const { return pane_; }
