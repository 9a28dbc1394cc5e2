#pragma once
// The tab paper dialog and the tab paper store it owns. The store keeps, per
// tab size ("A4Tab", "LetterTab"), the tab stock, the tab extension and the
// image shift in micrometres and the unit shown; it lives in the user's driver
// folder between uses of the preferences. The dialog edits one size's entries
// and, when accepted, hands them to the model in one transition.
//
// Made on the first request for it (or the first profile load on a tab size,
// or the first defaults restore of the paper size) and kept by the Basic
// plugin until the plugin goes; each showing loads the page anew.
#include <string>

#include "quil/base.h"
#include "quil/event_arg.h"
#include "quil/property.h"
#include "quil/services/file.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/events.h"
#include "quil/xul/gui.h"
#include "sdk/ui_host.h"

class TabPaperDialog : public Quil::RefCount, public Quil::SignalTarget {
public:
    static constexpr const char* kPage = "chrome://base/content/dlg_tabpaper.xul";
    // The store files in the user's driver folder: the main one, and the
    // application's own, which is read last and so wins.
    static constexpr const char* kMainFile = "zCtabpaper.xml";
    static constexpr const wchar_t* kApplicationFilePrefix = L"app.zCtabpaper.";
    static constexpr const wchar_t* kApplicationFileSuffix = L".xml";

    // Fills the store (LoadStore with `reset`). The flag stands for the
    // framework's construction of virtual bases and changes nothing here.
    TabPaperDialog(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent, bool reset, int buildVirtualBases);
    ~TabPaperDialog() override;
    TabPaperDialog(const TabPaperDialog&) = delete;
    TabPaperDialog& operator=(const TabPaperDialog&) = delete;

    // Shows the dialog modally for one section of the store; nothing when
    // the page cannot be loaded.
    void Show(const std::string& section);

    // --- The store ---
    // reset false: the main file (or the defaults and the host's tab paper
    // defaults), then the application file over it. reset true: the
    // defaults only.
    void LoadStore(bool reset);
    // Writes the whole store to the main file when the host has the Basic
    // tab, else to the application file.
    void SaveStore();
    // The model's four tab paper settings into a section.
    void CopyModelToStore(const std::string& section);

    // --- Slots ---
    void OnManufacturerChanged(Quil::EventArg<Quil::XUL::ComboBox> e);
    void OnInchSelected(Quil::EventArg<Quil::XUL::Toggle> e);
    void OnMillimeterSelected(Quil::EventArg<Quil::XUL::Toggle> e);
    void OnAccept(Quil::XUL::SubDialogEventArg& e);
    void RestoreStore(Quil::XUL::SubDialogEventArg& e);

    // --- Inner steps ---
    // Extension and shift of a stock in a section; other pairs write nothing.
    void ApplyManufacturerPreset(std::wstring stock, const std::string& section);
    void UpdateManufacturerControls();
    void RefreshValues();
    void ApplyInchRanges();
    void ApplyMillimeterRanges();

    // The application file's name, from the SDK's application name: one plain
    // file name in the driver folder whatever that name holds.
    static std::wstring ApplicationFileName(const std::wstring& applicationName);

    // Fields, in the order their destruction relies on (last destroyed first).
    UIHost* host;
    Quil::SmartPtr<Quil::XUL::GUI> parent;
    Quil::SmartPtr<Quil::XUL::GUI> dialog;
    Quil::Properties store;
    std::string section;
    std::wstring savedManufacturer;
    std::wstring savedShift;
    std::wstring savedExtension;
    std::wstring savedUnits;
    Quil::SmartPtr<Quil::XUL::ComboBox> manufacturer;
    Quil::SmartPtr<Quil::XUL::FloatTextBox> extension;
    Quil::SmartPtr<Quil::XUL::FloatTextBox> shift;
    Quil::SmartPtr<Quil::XUL::RadioButton> inch;
    Quil::SmartPtr<Quil::XUL::RadioButton> millimeter;
    Quil::SmartPtr<Quil::XUL::Label> extensionRange;
    Quil::SmartPtr<Quil::XUL::Label> shiftRange;

private:
    // The user's driver folder ("quillnest.user.path").
    Quil::File userFolder() const;
    Quil::File mainFile() const;
    Quil::File applicationFile() const;
    // Lays a store file over the store. False when the file is damaged: the
    // store is then as it was, and the next save replaces the file.
    bool loadFile(const Quil::File& file);
    void writeDefaults();
    // A section's entry as a number; a text that holds none gives the
    // stock's preset where there is one.
    double storedNumber(const char* entry);
};

// One number from the start of the text as a stream reads it; what follows
// is ignored. 0 when the text starts with no number that a double holds.
double WideStringToDouble(const std::wstring& text);
// The value in the stream's default form (six significant digits: 12700,
// 12.5, 0.472441); empty text when the stream fails.
std::wstring DoubleToWideString(double value);
