/*
 * Acts as a person would on a document: an action checks that its control can be reached, changes
 * it, and emits the signals that the silent setters leave out. The id overloads find the control
 * and hand it to the control overloads, and perform turns a script step into one of these calls.
 * The work runs inside act, whose nesting count is shared by all agents, so deferred events wait
 * until the outermost action is done. What a person could not do raises Quil::Exception.
 */
#include "quil/xul/user_agent.h"

#include "quil/peer.h"
#include "quil/strings.h"
#include "quil/xul/internal.h"

namespace Quil::XUL {

namespace {

// One count for all agents, because a slot run by one agent's action may start an action of
// another agent on a different document.
int g_depth = 0;

// Runs one user action; when the outermost one has finished, the deferred
// events are delivered. An action that fails leaves its events queued.
template <class F>
void act(F&& f) {
    // A click on a dialog's OK button counts 1, the accept it starts counts 2, and the events go
    // out once, after both have returned.
    ++g_depth;
    try {
        f();
    } catch (...) {
        // Without this a failed action would leave the count above zero, and no later action would
        // deliver events.
        --g_depth;
        throw;
    }
    // Delivery happens with the count already at zero, so an action started by an event handler is
    // an outermost one again and delivers its own events.
    if (--g_depth == 0) Peer::processEvents();
}

[[noreturn]] void refuse(const std::wstring& verb, const Visible& v, const std::string& why) {
    throw Exception("cannot " + narrow(verb) + " " + narrow(v.describe()) + ": " + why);
}

// A person can reach the control: its document is on screen and not behind
// a modal dialog, and the control is visible and enabled with its containers.
void checkReachable(const std::wstring& verb, const SmartPtr<Visible>& v) {
    // Must come first: the later refusals describe the control and so need one.
    if (!v) throw Exception("cannot " + narrow(verb) + " a control that does not exist");
    SmartPtr<GUI> g = v->getGUI();
    if (!g) refuse(verb, *v, "its document is gone");
    if (g->isDialog() ? !g->isRunning() : !g->isShown()) refuse(verb, *v, "its document is not on screen");
    // Only the innermost modal dialog takes input. With A and then B on the stack, a control in A,
    // or in a page beneath them, is refused with B's address in the message.
    const auto& stack = g->getToolkit()->getModalStack();
    if (!stack.empty() && stack.back() != g.get())
        refuse(verb, *v, "the dialog " + internal::quote(stack.back()->getAddress()) + " is in front of it");
    if (!v->isShownToUser()) refuse(verb, *v, "it is hidden");
    if (!v->isUsable()) refuse(verb, *v, "it is disabled");
}

// A tab page gets two signals: the one of Visible, with an EventArg, then the one reached through
// TabPage, with a raw pointer.
void emitShown(const SmartPtr<Visible>& v) {
    v->shown.emit(EventArg<Visible>(v));
    if (SmartPtr<TabPage> page{v}) page->shown.emit(RawPtr<Visible>(v.get()));
}

}  // namespace

UserAgent::UserAgent(SmartPtr<GUI> gui) : gui_(std::move(gui)) {
    // Refused here so that the other methods can use gui_ without a test.
    if (!gui_) throw Exception(std::string("a user agent needs a document"));
}

UserAgent::~UserAgent() = default;

int UserAgent::actionDepth() { return g_depth; }

// Raises instead of giving null, so a wrong id is reported with the document it was looked for in.
SmartPtr<Visible> UserAgent::find(const std::wstring& id) const {
    SmartPtr<Visible> v = gui_->findControl(id);
    if (!v) throw Exception("no control " + internal::quote(id) + " in " + internal::quote(gui_->getAddress()));
    return v;
}

void UserAgent::click(const std::wstring& id) { click(find(id)); }

void UserAgent::click(const SmartPtr<Visible>& control) {
    act([&] {
        // Clicking a page means clicking its tab. This stands before the reach check because
        // selectTabIndex makes its own.
        if (SmartPtr<TabPage> page{control}) {
            SmartPtr<TabPanel> panel(page->getParentContainer());
            if (panel) {
                const auto pages = panel->getPages();
                for (std::size_t i = 0; i < pages.size(); ++i)
                    if (pages[i] == page) {
                        UserAgent(page->getGUI()).selectTabIndex(i);
                        return;
                    }
            }
        }
        checkReachable(L"click", control);
        if (SmartPtr<Button> button{control}) {
            SmartPtr<GUI> g = button->getGUI();
            // Document and dialog are fetched before the signal, as a slot may close the dialog or
            // change the document.
            SmartPtr<SubDialog> dialog(g->getRootElement());
            button->clicked.emit(EventArg<Button>(button));
            // isRunning is asked after the slots have run: if one of them closed the dialog, it is
            // not closed a second time. The accept or cancel that follows checks its button again,
            // so a slot that disabled OK makes the click fail.
            if (dialog && g->isDialog() && g->isRunning()) {
                if (dialog->getOkButton() == button) UserAgent(g).accept();
                else if (dialog->getCancelButton() == button) UserAgent(g).cancel();
            }
        } else if (SmartPtr<RadioButton> radio{control}) {
            // Radio buttons are tested before Toggle, which they also are; the branch below would
            // switch a checked one off. Clicking a checked one emits nothing.
            if (radio->isChecked()) return;
            radio->setChecked(true);
            radio->toggled.emit(EventArg<Toggle>(SmartPtr<Toggle>(radio)));
        } else if (SmartPtr<Toggle> toggle{control}) {
            // The state changes before the signal, so slots read the new one.
            toggle->setChecked(!toggle->isChecked());
            toggle->toggled.emit(EventArg<Toggle>(toggle));
        } else if (SmartPtr<Label> label{control}) {
            label->clicked.emit(EventArg<Label>(label));
        } else {
            refuse(L"click", *control, "it is not a control that can be clicked");
        }
    });
}

void UserAgent::choose(const std::wstring& id, const std::wstring& value) { chooseItem(find(id), &value, 0); }
void UserAgent::choose(const SmartPtr<Visible>& control, const std::wstring& value) {
    chooseItem(control, &value, 0);
}
void UserAgent::chooseIndex(const std::wstring& id, std::size_t index) { chooseItem(find(id), nullptr, index); }
void UserAgent::chooseIndex(const SmartPtr<Visible>& control, std::size_t index) {
    chooseItem(control, nullptr, index);
}

// A null value means "use index"; otherwise index is overwritten by the search.
void UserAgent::chooseItem(const SmartPtr<Visible>& control, const std::wstring* value, std::size_t index) {
    act([&] {
        checkReachable(L"choose in", control);
        SmartPtr<ComboBox> combo(control);
        SmartPtr<ListBox> list(control);
        SmartPtr<ListView> view(control);
        SmartPtr<ListData> data;
        if (combo) data = combo->getData();
        else if (list) data = list->getData();
        else if (view) data = view->getData();
        else refuse(L"choose in", *control, "it is not a list");
        if (!data) refuse(L"choose in", *control, "it has no list data");
        const std::size_t count = data->getCount();
        if (value) {
            // count is no valid index and so marks "not found". The first match decides: if that
            // item is unavailable the choice is refused, even when a later item has the same
            // value.
            index = count;
            for (std::size_t i = 0; i < count; ++i)
                if (data->getItem(i).getValue() == *value) {
                    index = i;
                    break;
                }
            if (index == count) refuse(L"choose in", *control, "it has no item " + internal::quote(*value));
        } else if (index >= count) {
            refuse(L"choose in", *control,
                   "it has no item at index " + std::to_string(index) + " (" + std::to_string(count) + " items)");
        }
        const ListItem& item = data->getItem(index);
        if (item.getState() == ItemUnavailable)
            refuse(L"choose in", *control, "item " + internal::quote(item.getValue()) + " is unavailable");
        if (item.getState() == ItemHidden)
            refuse(L"choose in", *control, "item " + internal::quote(item.getValue()) + " is hidden");
        // The model is changed before the signal, so a slot that asks for the selected index gets
        // the new one.
        data->select(index);
        const auto i32 = static_cast<std::int32_t>(index);
        if (combo) combo->selectionChanged.emit(EventArg<ComboBox>(combo, i32));
        else if (list) list->selectionChanged.emit(ListBoxEventArg(list, i32));
    });
}

void UserAgent::type(const std::wstring& id, const std::wstring& text) { type(find(id), text); }

// The text replaces the whole content of the box. The refusals come before the first change, so a
// refused typing leaves the box as it was.
void UserAgent::type(const SmartPtr<Visible>& control, const std::wstring& text) {
    act([&] {
        checkReachable(L"type into", control);
        SmartPtr<TextBox> box(control);
        if (!box) refuse(L"type into", *control, "it is not a text box");
        if (box->getAttribute(L"readonly") == L"true") refuse(L"type into", *control, "it is read-only");
        const std::wstring why = box->refusesTyping(text);
        if (!why.empty()) refuse(L"type into", *control, narrow(why));
        // Counted in UTF-16 units, so a character beyond U+FFFF counts as two: with a limit of 3,
        // "a", one such character and "b" make 4 and are refused. A limit of zero or less means
        // none.
        if (box->getMaxLength() > 0 && utf16Length(text) > static_cast<std::size_t>(box->getMaxLength()))
            refuse(L"type into", *control,
                   "the text is longer than its " + std::to_string(box->getMaxLength()) + " characters");
        // The box commits the typing: a number box clamps to its range
        // what a slot's rewrite leaves too.
        auto arg = internal::make<TextChangeEventArg>(box, box->committedText(text), box->getValue());
        // Goes out while the box still holds its old text; a slot may put another text into arg,
        // which is read back below.
        box->textEdited.emit(arg);
        arg->setText(box->committedText(arg->getText()));
        box->setText(arg->getText());
        // The same arg again, now with the text that was set.
        box->textChanged.emit(arg);
    });
}

// Looks for the panel at the root of the document, and the first page with the id is taken.
void UserAgent::selectTab(const std::wstring& pageId) {
    SmartPtr<TabPanel> panel(gui_->getRootElement());
    if (!panel) throw Exception("no tab panel in " + internal::quote(gui_->getAddress()));
    const auto pages = panel->getPages();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->getId() == pageId) return selectTabIndex(i);
    throw Exception("no tab page " + internal::quote(pageId) + " in " + internal::quote(gui_->getAddress()));
}

void UserAgent::selectTabIndex(std::size_t index) {
    act([&] {
        SmartPtr<TabPanel> panel(gui_->getRootElement());
        if (!panel) throw Exception("no tab panel in " + internal::quote(gui_->getAddress()));
        SmartPtr<TabPage> page = panel->getPage(index);
        if (!page) refuse(L"select a page of", *panel, "it has no page at index " + std::to_string(index));
        checkReachable(L"select", page);
        // Selecting the page already in front emits nothing.
        if (panel->getSelectedIndex() == static_cast<int>(index)) return;
        const auto i32 = static_cast<std::int32_t>(index);
        // Carries the new index while the panel still reports the old one. If a slot raises here,
        // the selection stays as it was.
        panel->selectionChanging.emit(EventArg<TabPanel>(panel, i32));
        panel->setSelectedIndex(static_cast<int>(index));
        panel->selectionChanged.emit(EventArg<TabPanel>(panel, i32));
        emitShown(page);
    });
}

// False means that a preAccept slot cancelled; other obstacles raise. The returns inside the
// lambda leave only the lambda, so closed carries the outcome out.
bool UserAgent::accept() {
    bool closed = false;
    act([&] {
        SmartPtr<Visible> root = gui_->getRootElement();
        if (!root) throw Exception("nothing to accept in " + internal::quote(gui_->getAddress()));
        if (gui_->isDialog()) {
            SmartPtr<SubDialog> dialog(root);
            if (dialog) {
                checkReachable(L"accept with", dialog->getOkButton());
                auto arg = internal::make<PreAcceptEventArg>(root);
                dialog->preAccept.emit(arg);
                if (arg->isCancelled()) return;
                gui_->finish(true);
            } else {
                // With no SubDialog at the root there is no OK button to check, so the root itself
                // must be reachable.
                checkReachable(L"accept", root);
                gui_->close(true);
            }
            closed = true;
            return;
        }
        checkReachable(L"accept", root);
        if (SmartPtr<TabPanel> panel{root}) {
            // Pages are asked in order and the first to cancel ends it: later pages are not asked
            // and result_ keeps its value, though earlier pages have already had their signal.
            for (const auto& page : panel->getPages()) {
                auto arg = internal::make<PreAcceptEventArg>(SmartPtr<Visible>(page));
                page->preAccept.emit(arg);
                if (arg->isCancelled()) return;
            }
        }
        // A document that is no dialog is not closed here; 1 records acceptance, as 0 does in
        // cancel.
        gui_->result_ = 1;
        closed = true;
    });
    return closed;
}

void UserAgent::cancel() {
    act([&] {
        SmartPtr<Visible> root = gui_->getRootElement();
        if (!root) throw Exception("nothing to cancel in " + internal::quote(gui_->getAddress()));
        if (!gui_->isDialog()) {
            checkReachable(L"cancel", root);
            gui_->result_ = 0;
            return;
        }
        SmartPtr<SubDialog> dialog(root);
        // A SubDialog is cancelled through its Cancel button, so a missing, hidden or disabled one
        // makes this raise.
        checkReachable(L"cancel", dialog ? SmartPtr<Visible>(dialog->getCancelButton()) : root);
        gui_->finish(false);
    });
}

void UserAgent::perform(const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStep::Click: return click(step.id);
        case ScriptStep::Choose: return choose(step.id, step.value);
        case ScriptStep::ChooseIndex: return chooseIndex(step.id, step.index);
        case ScriptStep::Type: return type(step.id, step.value);
        case ScriptStep::SelectTab: return selectTab(step.id);
        case ScriptStep::Custom:
            // Wrapping the function in act makes all its actions one: deferred events wait until
            // it returns. An empty function is skipped, since calling it would raise
            // bad_function_call.
            if (step.custom) act([&] { step.custom(*this); });
            return;
    }
}

}  // namespace Quil::XUL
