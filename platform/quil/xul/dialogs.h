#pragma once
// Message boxes and the file save / load dialogs. They are shown modally,
// answered by the toolkit's scripts and recorded in its ShownRecord list.
#include <string>

#include "quil/base.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/toolkit.h"

namespace Quil::XUL {

// Answers, as a person's button press gives them.
enum MessageBoxAnswer : int { AnswerOk = 1, AnswerCancel = 2, AnswerAbort = 3, AnswerRetry = 4,
                              AnswerIgnore = 5, AnswerYes = 6, AnswerNo = 7 };

// A message box: the text before the caption, then two style values (the
// low four bits of the first choose the buttons: 0 OK, 1 OK/Cancel,
// 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel).
class QUIL_API MessageBox : public RefCount {
public:
    MessageBox(SmartPtr<Toolkit> toolkit, SmartPtr<Visible> parent, std::wstring text, std::wstring caption,
               int style, int flags);
    ~MessageBox() override;

    // Shows the box modally and returns the answer: the scripted one, or
    // without a script the first button of the style.
    int realize();
    int getAnswer() const { return answer_; }
    const std::wstring& getText() const { return text_; }
    const std::wstring& getCaption() const { return caption_; }
    // The first button's answer for a style.
    static int defaultAnswer(int style);

private:
    SmartPtr<Toolkit> toolkit_;
    SmartPtr<Visible> parent_;
    std::wstring text_;
    std::wstring caption_;
    int style_;
    int flags_;
    int answer_ = 0;
};

// Common part of the file dialogs. The filter is the framework's text form,
// such as "(*.cfp),*.cfp".
class QUIL_API FileDialog : public RefCount {
public:
    ~FileDialog() override;
    void setTitle(const std::wstring& title) { title_ = title; }
    const std::wstring& getTitle() const { return title_; }
    void setFilter(const std::wstring& filter) { filter_ = filter; }
    const std::wstring& getFilter() const { return filter_; }
    // Shows the dialog modally; true when the user chose a location.
    bool show();
    // The chosen location; empty when the user cancelled.
    const std::wstring& getLocation() const { return location_; }

protected:
    FileDialog(SmartPtr<Toolkit> toolkit, SmartPtr<Visible> parent, bool save);

private:
    SmartPtr<Toolkit> toolkit_;
    SmartPtr<Visible> parent_;
    bool save_;
    std::wstring title_;
    std::wstring filter_;
    std::wstring location_;
};

class QUIL_API SaveDialog : public FileDialog {
public:
    SaveDialog(SmartPtr<Toolkit> toolkit, SmartPtr<Visible> parent);
    ~SaveDialog() override;
};

class QUIL_API LoadDialog : public FileDialog {
public:
    LoadDialog(SmartPtr<Toolkit> toolkit, SmartPtr<Visible> parent);
    ~LoadDialog() override;
};

}  // namespace Quil::XUL
