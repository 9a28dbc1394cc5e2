#pragma once
// CommonLeftBox: the left pane every tab shows beside its page. Attaching it
// finds the pane (by the id the tab gives, "basic_common_leftbox") in the
// tab's GUI; the stand-in draws nothing in it.
#include <string>

#include "quil/base.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"

namespace Quil::XUL {
class GUI;
class Visible;
}  // namespace Quil::XUL

class UIHost;

class QUIL_API CommonLeftBox : public Quil::SignalTarget {
public:
    CommonLeftBox();
    ~CommonLeftBox() override;

    void Attach(UIHost& host, Quil::SmartPtr<Quil::XUL::GUI> gui, const std::wstring& paneId);
    void Attach(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> gui, const std::wstring& paneId);

    bool isAttached() const { return host_ != nullptr; }
    UIHost* getHost() const { return host_; }
    Quil::SmartPtr<Quil::XUL::GUI> getGUI() const;
    // The pane element; null when the id is empty or not in the document.
    Quil::SmartPtr<Quil::XUL::Visible> getPane() const;
    const std::wstring& getPaneId() const { return paneId_; }

private:
    UIHost* host_ = nullptr;
    Quil::SmartPtr<Quil::XUL::GUI> gui_;
    Quil::SmartPtr<Quil::XUL::Visible> pane_;
    std::wstring paneId_;
};
