#pragma once
// The controls of a XUL document. Each element of a page becomes one of these
// classes (see gui.h for the element names); a lookup by id gives the plain
// Visible, turned into its class by SmartPtr's checked down-cast.
//
// Every setter is silent: show, hide, enable, disable, setText, setValue,
// setChecked, setLabel and the list setters emit nothing. Signals fire only
// on a user action (UserAgent) or an explicit emit.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quil/base.h"
#include "quil/event_arg.h"
#include "quil/peer.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"
#include "quil/xul/events.h"
#include "quil/xul/image.h"
#include "quil/xul/list_data.h"

namespace Quil::XUL {

class GUI;
class UserAgent;
class Document;
namespace internal {
struct Page;
}

// Any element of a document.
class QUIL_API Visible : public RefCount {
public:
    ~Visible() override;

    const std::wstring& getId() const;
    // The element name in the page ("button", "combobox", ...).
    const std::wstring& getTag() const { return *tag_; }
    // The page address and line the element came from.
    const std::wstring& getSourceAddress() const;
    int getSourceLine() const { return line_; }
    // "button 'Import' (chrome://base/content/tab_others.xul:12)", for messages.
    std::wstring describe() const;

    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Visible itself and in every container up to the root.
    bool isShownToUser() const;
    // Visible and enabled itself and in every container up to the root.
    bool isUsable() const;

    // The "label" attribute: the text shown with the control, as written
    // ("$IDS_...;" keys are localised by whoever shows them).
    std::wstring getLabel() const { return getAttribute(L"label"); }
    void setLabel(const std::wstring& label) { setAttribute(L"label", label); }

    // Attributes as the page wrote them; empty text when absent.
    std::wstring getAttribute(const std::wstring& name) const;
    std::wstring getAttribute(const std::string& name) const;
    bool hasAttribute(const std::wstring& name) const;
    void setAttribute(const std::wstring& name, const std::wstring& value);
    void removeAttribute(const std::wstring& name);
    std::map<std::wstring, std::wstring> getAttributes() const;

    // The element that contains this one, or null at the root.
    SmartPtr<Visible> getParentContainer() const;
    std::vector<SmartPtr<Visible>> getChildren() const { return children_; }
    // The document the control belongs to; null once that GUI is gone.
    SmartPtr<GUI> getGUI() const;

    // The native peer, made when first asked for (showing the document asks
    // for every one); realized once the control's document has been shown.
    Peer* getPeer() const;
    bool isRealized() const { return peer_ && peer_->isRealized(); }
    void forceRedraw() { ++redraws_; }
    int redrawCount() const { return redraws_; }

    // Emitted when the control is shown to the user (tab panels, tab pages,
    // dialog roots).
    Signal<EventArg<Visible>> shown;

protected:
    explicit Visible(std::wstring_view tag);

    friend class GUI;
    friend class UserAgent;
    friend class Document;
    friend class RadioButton;

    // Element names are kept once for all elements of that name.
    const std::wstring* tag_;
    // The id as the page wrote it, well-formed UTF-8 in the page's text;
    // widened into `id_` when first asked for, as most ids are only looked up.
    std::string_view idText_;
    mutable std::wstring id_;
    // Shared by every element of one page: its address and its text.
    std::shared_ptr<const internal::Page> page_;
    int line_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    int redraws_ = 0;
    // Names and values as UTF-8. Pages make many elements with a few
    // attributes each, read far less often: an element read from a page
    // reads them where the page keeps them (`pageAttributeCount_` entries
    // of the page's list from `firstPageAttribute_`), and the first change
    // copies them into `attributes_`, in the order first set, which then
    // holds them all.
    std::uint32_t firstPageAttribute_ = 0;
    std::uint32_t pageAttributeCount_ = 0;
    std::vector<std::pair<std::string, std::string>> attributes_;
    // Of two of one name, the value is the later one's.
    std::optional<std::string_view> findAttribute(std::string_view name) const;
    void putAttribute(std::string_view name, std::string_view value);
    void ownAttributes();
    Visible* parent_ = nullptr;
    std::vector<SmartPtr<Visible>> children_;
    GUI* gui_ = nullptr;
    // Null until first asked for: most controls are built and attached long
    // before they are shown, if ever.
    mutable SmartPtr<Peer> peer_;
};

// A plain container: box, hbox, vbox, groupbox, radiogroup, spacer.
class QUIL_API Box : public Visible {
public:
    explicit Box(std::wstring_view tag);
    ~Box() override;
};

class QUIL_API Separator : public Visible {
public:
    Separator();
    ~Separator() override;
};

class QUIL_API StaticImage : public Visible {
public:
    StaticImage();
    ~StaticImage() override;
    void setImage(SmartPtr<Image> image) { image_ = std::move(image); }
    SmartPtr<Image> getImage() const { return image_; }

private:
    SmartPtr<Image> image_;
};

// A text, also clickable (link labels).
class QUIL_API Label : public Visible {
public:
    explicit Label(std::wstring_view tag = L"label");
    ~Label() override;
    Signal<EventArg<Label>> clicked;
};

class QUIL_API Button : public Visible {
public:
    Button();
    ~Button() override;
    Signal<EventArg<Button>> clicked;
};

// Check boxes and radio buttons.
class QUIL_API Toggle : public Visible {
public:
    ~Toggle() override;
    bool isChecked() const { return checked_; }
    // Silent. Checking a radio button unchecks the others of its group.
    virtual void setChecked(bool checked);
    Signal<EventArg<Toggle>> toggled;

protected:
    explicit Toggle(std::wstring_view tag);
    bool checked_ = false;
};

class QUIL_API CheckBox : public Toggle {
public:
    CheckBox();
    ~CheckBox() override;
};

// A radio button; its group is the "group" attribute, else the nearest
// enclosing radiogroup, else its parent element.
class QUIL_API RadioButton : public Toggle {
public:
    RadioButton();
    ~RadioButton() override;
    void setChecked(bool checked) override;
    // The other radio buttons of the same group in the same document.
    std::vector<SmartPtr<RadioButton>> getGroup() const;
    // The key that ties a group together.
    std::wstring getGroupKey() const;
};

class QUIL_API TextBox : public Visible {
public:
    TextBox();
    ~TextBox() override;

    std::wstring getValue() const { return text_; }
    // Silent; the text is taken as given, whatever the maximum length.
    void setText(const std::wstring& text) { text_ = text; }
    // Counted in UTF-16 units; 0 means no limit. Typing beyond it is refused.
    void setMaxLength(int length) { maxLength_ = length < 0 ? 0 : length; }
    int getMaxLength() const { return maxLength_; }
    // A password box shows its text masked.
    void setPasswordMode(bool on) { password_ = on; }
    bool isPasswordMode() const { return password_; }
    // What a person sees: the text, or one mask character per character.
    std::wstring getDisplayText() const;

    // Typing: textEdited first (a slot may rewrite the text), then the box
    // takes the final text, then textChanged with the same argument.
    Signal<SmartPtr<TextChangeEventArg>> textEdited;
    Signal<SmartPtr<TextChangeEventArg>> textChanged;

    // Whether a person can type this text here (besides the length); an
    // empty result means yes, otherwise the reason.
    virtual std::wstring refusesTyping(const std::wstring& text) const;
    // The text the box takes when a person's typing is committed: as typed,
    // except that a number box clamps a number outside its range to the
    // range, as a framework's spin box does.
    virtual std::wstring committedText(const std::wstring& text) const;

protected:
    explicit TextBox(std::wstring_view tag);

private:
    std::wstring text_;
    int maxLength_ = 0;
    bool password_ = false;
};

// A box for whole numbers: a person can type only digits (and a minus sign
// when the range allows negative numbers). A typed number outside the range
// is clamped to it when the box commits the text; the spin arrows stay
// within it too. A box whose range is empty (0..0, not set) clamps nothing.
class QUIL_API IntegerTextBox : public TextBox {
public:
    IntegerTextBox();
    ~IntegerTextBox() override;
    void setMinMax(int minimum, int maximum);
    int getMinimum() const { return minimum_; }
    int getMaximum() const { return maximum_; }
    std::wstring refusesTyping(const std::wstring& text) const override;
    std::wstring committedText(const std::wstring& text) const override;

private:
    int minimum_ = 0;
    int maximum_ = 0;
};

// A box for decimal numbers with a number of decimals, a step and a range.
// A typed number outside the range is clamped to it when the box commits the
// text (written with the box's decimals); text without a number, and any
// number while the range is empty, stays as typed.
class QUIL_API FloatTextBox : public TextBox {
public:
    FloatTextBox();
    ~FloatTextBox() override;
    void setDecimals(int decimals) { decimals_ = decimals < 0 ? 0 : decimals; }
    int getDecimals() const { return decimals_; }
    void setIncrement(double step) { increment_ = step; }
    double getIncrement() const { return increment_; }
    void setMinimum(float minimum) { minimum_ = minimum; }
    void setMaximum(float maximum) { maximum_ = maximum; }
    float getMinimum() const { return minimum_; }
    float getMaximum() const { return maximum_; }
    // The text read as a number; 0 when it holds none.
    float getFloatValue() const;
    // Silent; writes the value with the box's decimals.
    void setValue(float value);
    std::wstring committedText(const std::wstring& text) const override;

private:
    int decimals_ = 2;
    double increment_ = 1.0;
    float minimum_ = 0.0f;
    float maximum_ = 0.0f;
};

// A drop-down list over list data (a DefaultListData when built from a page).
class QUIL_API ComboBox : public Visible {
public:
    ComboBox();
    ~ComboBox() override;
    SmartPtr<ListData> getData() const { return data_; }
    void setData(SmartPtr<ListData> data) { data_ = std::move(data); }
    // A user's choice: the selection has moved; index = the item chosen.
    Signal<EventArg<ComboBox>> selectionChanged;

private:
    SmartPtr<ListData> data_;
};

class QUIL_API ListBox : public Visible {
public:
    ListBox();
    ~ListBox() override;
    SmartPtr<ListData> getData() const { return data_; }
    void setData(SmartPtr<ListData> data) { data_ = std::move(data); }
    Signal<ListBoxEventArg> selectionChanged;

private:
    SmartPtr<ListData> data_;
};

// Rows with columns over a library's list-view model; a user's choice of a
// row selects it in the model, which announces it on its own signals.
class QUIL_API ListView : public Visible {
public:
    ListView();
    ~ListView() override;
    SmartPtr<ListViewData> getData() const { return data_; }
    void setData(SmartPtr<ListViewData> data) { data_ = std::move(data); }
    // The headers from the page's column elements (used until data is bound).
    const std::vector<std::wstring>& getPageColumns() const { return columns_; }

private:
    friend class Document;
    SmartPtr<ListViewData> data_;
    std::vector<std::wstring> columns_;
};

class TabPage;

// The root tab panel of the preferences: its children are its tab pages.
class QUIL_API TabPanel : public Visible {
public:
    TabPanel();
    ~TabPanel() override;
    std::vector<SmartPtr<TabPage>> getPages() const;
    SmartPtr<TabPage> getPage(std::size_t index) const;
    // -1 when there is no page.
    int getSelectedIndex() const;
    SmartPtr<TabPage> getSelectedPage() const;
    // Silent.
    void setSelectedIndex(int index);

    // A user's choice of another page: selectionChanging, the selection
    // moves, selectionChanged, then the new page's shown. index = new page.
    Signal<EventArg<TabPanel>> selectionChanging;
    Signal<EventArg<TabPanel>> selectionChanged;

private:
    int selected_ = -1;
};

class QUIL_API TabPage : public Visible {
public:
    TabPage();
    ~TabPage() override;
    // Emitted on the page when the user confirms the preferences; a slot
    // may veto with cancel().
    Signal<SmartPtr<PreAcceptEventArg>> preAccept;
    // Emitted when the page comes into view (after Visible::shown).
    Signal<RawPtr<Visible>> shown;
};

// An element that lays out its content again on resize().
class QUIL_API Dialog : public Visible {
public:
    explicit Dialog(std::wstring_view tag = L"pane");
    ~Dialog() override;
    void resize() { ++resizes_; }
    int resizeCount() const { return resizes_; }

private:
    int resizes_ = 0;
};

// The root of a dialog page. Its OK and Cancel buttons are the page's
// buttons with dlgtype "accept" / "cancel", or built-in ones.
class QUIL_API SubDialog : public Dialog {
public:
    SubDialog();
    ~SubDialog() override;
    SmartPtr<Button> getOkButton() const { return ok_; }
    SmartPtr<Button> getCancelButton() const { return cancelButton_; }

    // Before accepting: a slot may veto with cancel(); the dialog stays open.
    Signal<SmartPtr<PreAcceptEventArg>> preAccept;
    // Emitted while the dialog is still open, then it closes.
    Signal<SubDialogEventArg&> accepted;
    Signal<SubDialogEventArg&> cancelled;

private:
    friend class Document;
    SmartPtr<Button> ok_;
    SmartPtr<Button> cancelButton_;
};

}  // namespace Quil::XUL
