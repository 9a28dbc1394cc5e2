#pragma once
// The twin colour details dialog: one list of render modes. A pick is applied
// to the model at once, inside an edit scope that OK keeps and Cancel undoes;
// the model's changes of "ColorRenderMode" are echoed back into the list.
// Built on the stack by the Basic tab's details button and destroyed after
// one showing; its connections go with it.
#include "quil/event_arg.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/events.h"
#include "quil/xul/gui.h"
#include "sdk/events.h"
#include "sdk/ui_host.h"

namespace Quil {

class TwinColorDialog : public SignalTarget {
public:
    static constexpr const char* kPage = "chrome://base/content/dlg_twincolourdetail.xul";
    static constexpr const char* kDialogId = "dlg_twincolourdetail";
    static constexpr const wchar_t* kList = L"cmb_TwnColourList";

    // Loads and wires the dialog without showing it. A page that cannot be
    // loaded leaves an inert dialog. The flag stands for the framework's
    // construction of virtual bases and changes nothing here.
    TwinColorDialog(UIHost* host, SmartPtr<XUL::GUI> parent, int buildVirtualBases);
    ~TwinColorDialog() override;
    TwinColorDialog(const TwinColorDialog&) = delete;
    TwinColorDialog& operator=(const TwinColorDialog&) = delete;

    // Opens the edit scope and runs the dialog modally; nothing when inert.
    void Show();

    void OnAccept(XUL::SubDialogEventArg& e);
    void OnCancel(XUL::SubDialogEventArg& e);
    void OnColorModeSelected(EventArg<XUL::ComboBox> e);
    void OnColorRenderModeChanged(ModelSelectionChange& e);
    void OnColorRenderModeEnableChanged(ModelEnableChange& e);

    SmartPtr<XUL::GUI> parent;
    SmartPtr<XUL::GUI> dialog;
    SmartPtr<XUL::ComboBox> list;
    UIHost* host;
};

}  // namespace Quil
