#pragma once
// The user agent: a person's actions on a shown document, for tests,
// scenarios and dialog scripts. Each action emits what the person's action
// emits, and refuses (Quil::Exception naming the control) what a person
// could not do: a control that is hidden or disabled (itself or a container),
// an item that is unavailable or hidden, a control behind a modal dialog or
// of a document not on screen, typing beyond a box's maximum length,
// accepting while the OK button is disabled, typing into a read-only box
// (readonly="true"). When the outermost action has
// finished, the deferred events are delivered.
#include <cstddef>
#include <string>

#include "quil/base.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"
#include "quil/xul/toolkit.h"

namespace Quil::XUL {

class QUIL_API UserAgent {
public:
    // Acts on the controls of this document (ids are looked up in it).
    explicit UserAgent(SmartPtr<GUI> gui);
    ~UserAgent();

    SmartPtr<GUI> getGUI() const { return gui_; }

    // A button (emits clicked; the dialog's OK / Cancel button also accepts
    // or cancels), a check box (flips, toggled), a radio button (checks it,
    // unchecks its group silently, toggled; nothing when already checked),
    // a label (clicked).
    void click(const std::wstring& id);
    void click(const SmartPtr<Visible>& control);
    // An item of a combo box, list box or list view, by value or index.
    void choose(const std::wstring& id, const std::wstring& value);
    void choose(const SmartPtr<Visible>& control, const std::wstring& value);
    void chooseIndex(const std::wstring& id, std::size_t index);
    void chooseIndex(const SmartPtr<Visible>& control, std::size_t index);
    // Replaces the text of a box as typing or pasting does.
    void type(const std::wstring& id, const std::wstring& text);
    void type(const SmartPtr<Visible>& control, const std::wstring& text);
    // Another page of the document's root tab panel, by page id or index.
    void selectTab(const std::wstring& pageId);
    void selectTabIndex(std::size_t index);
    // Confirms the document: a dialog is accepted (pre-accept, accepted,
    // closed); the preferences emit each tab page's preAccept in order until
    // one vetoes. False when vetoed.
    bool accept();
    // Closes a dialog with cancelled.
    void cancel();
    // One step of a dialog script.
    void perform(const ScriptStep& step);

    // Nesting depth of user actions in progress.
    static int actionDepth();

private:
    SmartPtr<Visible> find(const std::wstring& id) const;
    void chooseItem(const SmartPtr<Visible>& control, const std::wstring* value, std::size_t index);

    SmartPtr<GUI> gui_;
};

}  // namespace Quil::XUL
