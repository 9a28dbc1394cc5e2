#pragma once
// The XUL side of the framework stand-in. Headers:
//   quil/xul/gui.h         GUI: one document of merged pages, dialogs, modal runs
//   quil/xul/controls.h    Visible and every control class, their signals
//   quil/xul/list_data.h   ListItem, ListData, list-view bases, DefaultListData
//   quil/xul/events.h      TextChange, PreAccept, SubDialog, ListBox, ListData arguments
//   quil/xul/toolkit.h     Toolkit: chrome addresses, locale table, images,
//                          dialog scripts and the record of what was shown
//   quil/xul/dialogs.h     MessageBox, SaveDialog, LoadDialog
//   quil/xul/user_agent.h  UserAgent: a person's actions on shown documents
//   quil/xul/image.h       Image
//   quil/peer.h            Peer and the deferred events
//
// Pages. A page is XML parsed with pugixml. Elements and their classes:
//   tabpanel -> TabPanel (its tabpage children are its pages), tabpage -> TabPage,
//   dialog -> SubDialog (root of a dialog page), pane -> Dialog,
//   box hbox vbox groupbox radiogroup spacer -> Box, separator -> Separator,
//   label caption link -> Label, button -> Button, checkbox -> CheckBox,
//   radio -> RadioButton, textbox -> TextBox (type "password" masks it,
//   "integer" -> IntegerTextBox, "float" -> FloatTextBox), combobox -> ComboBox,
//   listbox -> ListBox (both with item children: value, label, state 0/1/2,
//   selected, image), listview -> ListView (column children: label),
//   image -> StaticImage (src).
// Common attributes: id, label, hidden="true", disabled="true"; checked="true"
// for toggles; value and maxlength for text boxes; min and max for number
// boxes, decimalplaces and increment for float boxes; selectedIndex for a tab
// panel; dlgtype="accept"/"cancel" marks a dialog's OK / Cancel button. Every
// attribute stays readable with getAttribute.
//
// Overlays. The first page becomes the document. A later page has the root
// element "overlay"; each of its children names, by id, an element of the
// document with the same element name, takes its attributes and appends its
// children there. An unknown element, an id used twice in the document, an
// unmatched overlay child or malformed XML is an error (Quil::Exception naming
// the page and line) and leaves the document as it was.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <map>
#include <vector>

#include "quil/base.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/toolkit.h"

namespace Quil::XUL {

class QUIL_API GUI : public RefCount {
public:
    // A GUI with an empty document; null when the allocation fails.
    static SmartPtr<GUI> create(SmartPtr<Toolkit> toolkit);
    ~GUI() override;

    SmartPtr<Toolkit> getToolkit() const { return toolkit_; }

    // Merges a page, by chrome address, into the document. Raises
    // Quil::Services::URLException when the page cannot be read and
    // Quil::Exception when it is malformed; either way nothing is merged.
    void addOverlay(const std::wstring& url);
    void addOverlay(const std::string& url);
    // The same for page text that does not come from the package.
    void addOverlayText(std::string_view xml, const std::wstring& sourceName);

    // The element with the id anywhere in the document, or null.
    SmartPtr<Visible> findControl(std::wstring_view id) const;
    SmartPtr<Visible> findControl(std::string_view id) const;
    SmartPtr<Visible> getRootElement() const { return root_; }
    // Every element, in document order.
    std::vector<SmartPtr<Visible>> getControls() const;
    // The pages merged, in order.
    const std::vector<std::wstring>& getPages() const { return pages_; }
    // The first page's address (a dialog's page).
    std::wstring getAddress() const { return pages_.empty() ? std::wstring() : pages_.front(); }

    // Loads a dialog page as its own GUI whose parent is this one; null when
    // the page is missing or malformed (the toolkit keeps the error).
    SmartPtr<GUI> openDialog(const std::wstring& url);
    SmartPtr<GUI> openDialog(const std::string& url);
    // The dialog of that page address running modally over this document
    // (opened from it or from one of its dialogs), innermost first; or null.
    SmartPtr<GUI> findDialog(const std::wstring& url) const;
    SmartPtr<GUI> findDialog(const std::string& url) const;
    SmartPtr<GUI> getParent() const { return parent_; }
    bool isDialog() const { return dialog_; }

    // A dialog: runs modally. The peers are realized, the root's shown is
    // emitted, the page's next script acts and closes it (no script: it is
    // cancelled); returns 1 when accepted, 0 when cancelled. Runs nest.
    // A run that ends in an error (a script step refused) closes the dialog
    // with cancelled too, then the error goes on.
    // The document: shows it (once the host has fired loaded): realizes the
    // peers, emits the root tab panel's shown and then its selected page's
    // shown; returns 0.
    int show();
    bool isShown() const { return shown_; }
    // Whether a dialog is running modally now.
    bool isRunning() const { return running_; }
    // Ends a dialog's modal run without a signal (accepted or not).
    void close(bool accepted);
    // The result of the last modal run: 1 accepted, 0 cancelled.
    int getResult() const { return result_; }

    // Emits loaded with this GUI; the host does it once every overlay is in.
    void notifyLoaded();
    Signal<SmartPtr<GUI>> loaded;

private:
    friend class Document;
    friend class UserAgent;
    explicit GUI(SmartPtr<Toolkit> toolkit);
    void loadPage(std::string_view xml, const std::wstring& sourceName);
    void realizeAll();
    // Calls `visit` for the element and everything below it, in document order.
    template <class Visit>
    static void walkTree(Visible& top, Visit visit);
    // Takes note of a merged page: the order is worked out again when next
    // asked for, and the built-in dialog buttons belong to this document.
    void merged();
    // Every element in document order, worked out again after a merge.
    const std::vector<Visible*>& order() const;
    // Emits accepted or cancelled on the dialog's root, then ends the run.
    void finish(bool accepted);

    SmartPtr<Toolkit> toolkit_;
    SmartPtr<GUI> parent_;
    SmartPtr<Visible> root_;
    std::vector<std::wstring> pages_;
    mutable std::vector<Visible*> order_;
    mutable bool orderStale_ = false;
    // The document's ids as the elements keep them, well-formed UTF-8 in
    // their pages' text, which stays while the elements are in the document.
    // Open addressing over a power-of-two table: adding an id allocates
    // nothing but the table.
    class IdIndex {
    public:
        // `id` well-formed UTF-8.
        Visible* find(std::string_view id) const;
        // `id` in plain letters only: compared as it is, without a copy.
        Visible* find(std::wstring_view id) const;
        // False, and nothing added, when the id is there already.
        bool add(std::string_view id, Visible* control);
        void remove(std::string_view id);

    private:
        struct Slot {
            std::string_view id;
            Visible* control = nullptr;  // null: the slot is free
            std::size_t hash = 0;        // of the id
        };
        // The slot that holds the id, or the empty one where it would go.
        template <class Key>
        std::size_t slotOf(Key id, std::size_t hash) const;
        std::vector<Slot> slots_;
        std::size_t count_ = 0;
    };
    IdIndex ids_;
    // The element with an id, wide or UTF-8, or null.
    Visible* findId(std::wstring_view id) const;
    Visible* findId(std::string_view id) const;
    std::vector<Visible*> extras_;
    bool dialog_ = false;
    bool shown_ = false;
    bool running_ = false;
    bool closeRequested_ = false;
    // The run's accepted or cancelled has been emitted (or is being).
    bool finishing_ = false;
    int result_ = 0;
};

}  // namespace Quil::XUL
