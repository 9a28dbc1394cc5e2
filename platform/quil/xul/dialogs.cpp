/*
 * Answers message boxes and file dialogs from the toolkit instead of waiting for a person.
 * realize() and show() follow one path: take a scripted reply, fill in a ShownRecord, hand it to
 * the toolkit, then return the outcome. Both throw when there is no toolkit. The save and load
 * classes differ only in the flag they pass to FileDialog.
 */
#include "quil/xul/dialogs.h"

#include "quil/xul/user_agent.h"

namespace Quil::XUL {

MessageBox::MessageBox(SmartPtr<Toolkit> toolkit, SmartPtr<Visible> parent, std::wstring text, std::wstring caption,
                       int style, int flags)
    : toolkit_(std::move(toolkit)), parent_(std::move(parent)), text_(std::move(text)), caption_(std::move(caption)),
      style_(style), flags_(flags) {}

MessageBox::~MessageBox() = default;

int MessageBox::defaultAnswer(int style) {
    // Only the low four bits of the style count: 0x24 masks to 4 and gives AnswerYes.
    switch (style & 0xF) {
        case 2: return AnswerAbort;
        case 3:
        case 4: return AnswerYes;
        case 5: return AnswerRetry;
        default: return AnswerOk;
    }
}

int MessageBox::realize() {
    if (!toolkit_) throw Exception(std::string("a message box needs a toolkit"));
    ShownRecord r;
    r.kind = ShownRecord::MessageBox;
    r.text = text_;
    r.caption = caption_;
    r.style = style_;
    r.flags = flags_;
    int answer = 0;
    r.scripted = toolkit_->takeMessageBoxAnswer(answer);
    if (!r.scripted) answer = defaultAnswer(style_);
    r.answer = answer;
    // Only OK and Yes count as accepted, so a default of AnswerRetry or AnswerAbort is recorded as
    // not accepted.
    r.accepted = answer == AnswerOk || answer == AnswerYes;
    r.finished = true;
    // The record is moved away here, so the lines after it use the local answer.
    toolkit_->record(std::move(r));
    answer_ = answer;
    return answer;
}

FileDialog::FileDialog(SmartPtr<Toolkit> toolkit, SmartPtr<Visible> parent, bool save)
    : toolkit_(std::move(toolkit)), parent_(std::move(parent)), save_(save) {}

FileDialog::~FileDialog() = default;

bool FileDialog::show() {
    if (!toolkit_) throw Exception(std::string("a file dialog needs a toolkit"));
    ShownRecord r;
    r.kind = save_ ? ShownRecord::SaveDialog : ShownRecord::LoadDialog;
    r.title = title_;
    r.filter = filter_;
    std::wstring location;
    r.scripted = save_ ? toolkit_->takeSaveLocation(location) : toolkit_->takeLoadLocation(location);
    // Replaced on every call, so a later show() that yields no location also clears an earlier
    // choice.
    location_ = location;
    r.location = location;
    r.accepted = !location.empty();
    r.finished = true;
    toolkit_->record(std::move(r));
    return !location_.empty();
}

SaveDialog::SaveDialog(SmartPtr<Toolkit> toolkit, SmartPtr<Visible> parent)
    : FileDialog(std::move(toolkit), std::move(parent), true) {}
SaveDialog::~SaveDialog() = default;

LoadDialog::LoadDialog(SmartPtr<Toolkit> toolkit, SmartPtr<Visible> parent)
    : FileDialog(std::move(toolkit), std::move(parent), false) {}
LoadDialog::~LoadDialog() = default;

}  // namespace Quil::XUL
