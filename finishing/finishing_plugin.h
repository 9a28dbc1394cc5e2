#pragma once
// The Finishing tab plugin: two-sided printing and booklet, N-up, stapling,
// hole punch, folding, copy handling, poster print and custom margins.
#include <string>

#include "quil/dom/node.h"
#include "quil/event_arg.h"
#include "quil/host.h"
#include "quil/property.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/events.h"
#include "quil/xul/gui.h"
#include "quil/xul/list_data.h"
#include "sdk/events.h"
#include "sdk/left_box.h"
#include "sdk/profile_box.h"
#include "sdk/pt_plugin.h"
#include "sdk/ui_host.h"
#include "sdk/ui_plugin.h"

namespace Quil::XUL {

class FinishingPlugin : public UIPlugin, public PTPlugin {
public:
    FinishingPlugin(Quil::Host* host, const std::string& name, const Quil::Properties& dictionary,
                    Quil::SmartPtr<Quil::RefCount> store);
    ~FinishingPlugin() override;

    // UIPlugin
    void Hook0() override;
    void Hook1() override;
    // Loads the tab in "DocProp" and "PDC"; in any other mode the plugin
    // keeps no GUI and connects nothing.
    void AttachGUI(Quil::SmartPtr<GUI> attached) override;

    // PTPlugin: the Basic plugin converts every tab's settings, so these
    // contribute nothing.
    Quil::SmartPtr<Quil::Dom::Node> GetPrintCapabilities() override;
    Quil::SmartPtr<Quil::Dom::Node> ConvertToPrintTicket(Quil::Property& settings, int scope) override;
    void ConvertFromPrintTicket(Quil::SmartPtr<Quil::Dom::Node> ticket, Quil::Property& settings) override;

    // --- Activation and wiring (finishing_wiring.cpp) ---
    // Slot of the GUI's loaded signal: wires the tab found in `gui`. Raises
    // Quil::Exception, before anything is attached or connected, when the
    // page lacks a control the tab cannot work without.
    void OnGUILoaded(Quil::SmartPtr<GUI> loadedGui);
    // Slot of the root tab panel's selectionChanged.
    void OnTabSelected(Quil::EventArg<TabPanel> e);
    // Index of the first item whose value is exactly `value`; -1 when none
    // (also for a null list).
    int FindListItem(std::wstring value, Quil::SmartPtr<DefaultListData> list);

    // --- Option lists (option_lists.cpp) ---
    void OnListOptionChanged(ModelSelectionChange& e);
    void OnListOptionEnableChanged(ModelEnableChange& e);
    void OnNin1DirectionEnableChanged(ModelEnableChange& e);
    void OnListSelectionChanged(ListBoxEventArg event);
    void On2SidePrintingListChanged(ListBoxEventArg event);
    // Fits the paper to a booklet before "Booklet" is chosen.
    void CheckBookletPaperSize();

    // --- Preview pictures (preview_pictures.cpp) ---
    void OnRealOrientationChanged(ModelSelectionChange& e);
    void UpdateDuplexItemImages(ModelSelectionChange& e);
    void UpdateSaddleStitchImage(ModelSelectionChange& e);
    void UpdateNupImages(ModelSelectionChange& e);

    // --- Booklet, N-up, border, custom margin and poster controls (finishing_controls.cpp) ---
    void OnBookletDetailsClicked(Quil::EventArg<Button> e);
    void OnCustomMarginClicked(Quil::EventArg<Button> e);
    void On2SidePrintingChanged(ModelSelectionChange& e);
    void OnNin1Changed(ModelSelectionChange& e);
    void OnNin1BorderChanged(ModelSelectionChange& e);
    void OnPosterPrintChanged(ModelSelectionChange& e);
    void OnCustomMarginChanged(ModelSelectionChange& e);
    void OnFoldingEnableChanged(ModelEnableChange& e);
    void OnPosterPrintEnableChanged(ModelEnableChange& e);
    void OnCustomMarginEnableChanged(ModelEnableChange& e);
    void OnNin1BorderToggled(Quil::EventArg<Toggle> e);
    void OnCustomMarginToggled(Quil::EventArg<Toggle> e);
    void OnPosterPrintToggled(Quil::EventArg<Toggle> e);

    // --- Poster print dialog (poster_print.cpp) ---
    void OnPosterPrintButton(Quil::EventArg<Button> e);
    void OnPosterPrintDialogAccept(SubDialogEventArg& e);
    void OnPosterSizeEnableChanged(ModelEnableChange& e);
    void SyncPosterPrintRadios(ModelSelectionChange& e);

    // --- Default duplexing and the tab's defaults (default_duplexing.cpp) ---
    // Applies the two-sided default of the model's customisation, unless the
    // host or a default profile has decided it already.
    void ApplyDefaultDuplexing();
    void OnLeftBoxDefaults(Quil::EventArg<Button> e);
    void OnRestoreAllDefaultsClicked(Quil::EventArg<Button> e);

    // Fields, in declaration order (destroyed last to first).
    Quil::SmartPtr<GUI> gui;
    CommonLeftBox leftBox;
    CommonProfileBox profileBox;
    Quil::SmartPtr<GUI> posterDialog;
    // The poster dialog's radio buttons for "_1x2", "_2x2", "_3x3", "_4x4".
    Quil::SmartPtr<RadioButton> posterRadios[4];
    // The size that checking the poster print box selects.
    std::string posterSize;

private:
    // Raises std::bad_cast for a host that is not a UIHost.
    UIHost& uiHost() const;
    // The list box named by a feature, and its framework list data; null
    // when the document has no such list.
    Quil::SmartPtr<ListBox> findList(const std::string& feature) const;
    Quil::SmartPtr<DefaultListData> findListData(const std::string& feature) const;
    // A picture of the package's bitmaps folder, by file name; null when it
    // cannot be loaded.
    Quil::SmartPtr<Image> loadPicture(const std::wstring& fileName) const;
    // Sets a picture on the item of that value, when the list holds one and
    // the picture loads.
    void setItemPicture(DefaultListData& list, const std::wstring& value, const std::wstring& fileName);
};

}  // namespace Quil::XUL
