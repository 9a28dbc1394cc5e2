#pragma once
// DlgCustomPaperSize: the dialog in which the user lists, adds and deletes
// the printer's custom paper forms. It shows the rows of a custom paper list
// model in "CustomPapers", sizes in the unit of "CusPapSizUnit". Accepting
// hands the rows to the printer and rebuilds the Basic tab's custom paper
// entries; cancelling puts back the rows the dialog opened with.
#include <cstddef>

#include "forms/forms_list_data.h"
#include "quil/event_arg.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/events.h"
#include "quil/xul/gui.h"
#include "sdk/events.h"
#include "sdk/sub_dialog_helper.h"
#include "sdk/ui_host.h"

class DlgCustomPaperSize : public SubDialogHelper {
public:
    static constexpr const char* kDialogId = "dlg_custompapersize";

    DlgCustomPaperSize(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent, Quil::SmartPtr<FormsListData> list);
    ~DlgCustomPaperSize() override;

    void OnInit() override;
    bool OnAccept() override;
    bool OnCancel() override;

    void UpdateAddButton(Quil::XUL::ListDataEventArg e);
    void UpdateDeleteButton(Quil::XUL::ListDataEventArg e);
    void OnAddClicked(Quil::EventArg<Quil::XUL::Button> e);
    void OnDeleteClicked(Quil::EventArg<Quil::XUL::Button> e);
    void OnDeleteConfirmed(Quil::XUL::SubDialogEventArg& e);
    void OnUnitOptionChanged(ModelSelectionChange& e);

    // Fields, in this order.
    Quil::SmartPtr<Quil::XUL::ListView> listView;
    Quil::SmartPtr<FormsListData> list;
    Quil::SmartPtr<Quil::XUL::Button> addButton;
    Quil::SmartPtr<Quil::XUL::Button> deleteButton;

private:
    void enableAddButton();
    void enableDeleteButton();
};

// The most custom papers the list takes: the host configuration
// "quillnest.custompaper.limit", or kDefaultCustomPaperLimit when that is
// missing or not a whole number.
constexpr int kDefaultCustomPaperLimit = 20;
int CustomPaperLimit(const UIHost& host);
