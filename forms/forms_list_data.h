#pragma once
// The custom paper list model: one row per custom paper form, shown in the
// two-column list view of the custom paper size list dialog, with the forms
// last handed to the printer and the rows as they were when the dialog opened.
#include <cstddef>
#include <string>
#include <vector>

#include "quil/signals.h"
#include "quil/smart_ptr.h"
#include "quil/xul/gui.h"
#include "quil/xul/list_data.h"
#include "quil/xul/toolkit.h"
#include "sdk/forms.h"

// One row: a form and the unit its size column is shown in.
class FormData : public Quil::XUL::ListViewItem, public Form {
public:
    FormData() = default;
    explicit FormData(const Form& form, bool inchUnit = false) : Form(form), inches(inchUnit) {}
    FormData(const FormData&) = default;
    FormData& operator=(const FormData&) = default;
    ~FormData() override;

    std::wstring getValue() const override;
    Quil::SmartPtr<Quil::XUL::Image> getImage() const override;
    bool queryFlag() const override;
    Quil::Colour getColour() const override;
    std::wstring getText() const override;
    int getState() const override;
    // The name, and the size as "100.0 x 148.0 mm" or "8.50 x 11.00 inch".
    std::vector<std::wstring> getColumnTexts() const override;

    bool inches = false;
};

class FormsListData : public Quil::XUL::ListViewData, public Quil::SignalTarget {
public:
    // List event types.
    enum : int { RowInserted = 0, RowRemoved = 1, RowChanged = 2, SelectionMoved = 3 };

    FormsListData(Quil::SmartPtr<Quil::XUL::Toolkit> toolkit, std::vector<Form> forms);
    ~FormsListData() override;

    // Rows by key (the form name, exact) or index. A missing key raises
    // Quil::XUL::KeyError; an index past the rows raises Quil::Exception.
    Quil::XUL::ListItem& getItem(const std::wstring& key) override;
    Quil::XUL::ListItem& getItem(std::size_t index) override;
    std::size_t getCount() const override;
    std::size_t getSelectedIndex() const override;
    void select(std::size_t index) override;
    void select(const std::wstring& key) override;
    void select(const Quil::XUL::ListItem& item) override;
    std::vector<std::wstring> getColumnHeaders() const override;

    // Adds a form as a row; with `ask`, a row of the same name (A-Z case
    // ignored) is overwritten only when the user accepts the overwrite
    // question shown on `parent`.
    void AddForm(Form form, Quil::SmartPtr<Quil::XUL::GUI> parent, bool inches, bool ask);
    // Removes a row; an index past the rows raises Quil::Exception.
    void RemoveAt(std::size_t index);
    void SetAllUnitsInch();
    void SetAllUnitsMm();
    void OnOverwriteConfirmed(Quil::XUL::SubDialogEventArg& arg);

    // The "papers.hex" text of the rows. Raises Quil::Exception when the rows
    // do not fit the format's 8191 characters or a name holds a zero unit.
    std::string ToHex() const;
    // Replaces the rows by the records of a "papers.hex" text of `length`
    // bytes. A text that ends inside a record, a name longer than 255 units
    // or a count with the highest bit set (no writer makes one) raises
    // Quil::Exception and leaves the list as it was.
    void FromHex(const char* bytes, std::size_t length);

    // The largest text ToHex writes and the longest name FromHex reads.
    static constexpr std::size_t kMaxHexLength = 8191;
    static constexpr std::size_t kMaxNameUnits = 255;

    std::size_t selectedIndex = 0;
    std::vector<FormData> rows;
    std::vector<FormData> backupRows;
    std::vector<Form> appliedForms;
    std::vector<std::wstring> columnHeaders;
    bool overwriteConfirmed = false;

private:
    void announce(std::size_t index, int type);
};

// True when the names are equal once the letters a-z are taken as A-Z.
bool SameNameIgnoringAsciiCase(const std::wstring& a, const std::wstring& b);
