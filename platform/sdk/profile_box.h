#pragma once
// CommonProfileBox: the left pane's profile part. It saves the settings to,
// and loads them from, a profile file in the user's driver folder, offers
// the pane's defaults button and tells the print-time check whether the user
// cancelled the job.
//
// Attaching it to a pane adds the pane's defaults button, id <pane id> +
// "_defaults" ("basic_common_leftbox_defaults"), unless the document already
// has it. A click on that button restores every feature's default
// (UIHost::RestoreGroupDefaults "*", with the settingDefaults broadcast) and
// then emits DefaultsClicked, so that each tab re-applies the defaults of its
// own that the customisation gives.
//
// In the stand-in the user cancels the job through the host configuration:
// IsJobCancelled answers "quillnest.profile.jobcancelled" read as a flag.
//
// The pane's part of a PrintTicket is the profile the user last loaded
// through the box: the ticket property "vlum:ProfileName" (a string) at the
// ticket's root. Reading a ticket that has one makes it the current profile.
// Neither direction touches the settings.
#include <string>

#include "quil/base.h"
#include "quil/dom/node.h"
#include "quil/event_arg.h"
#include "quil/property.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"

namespace Quil::XUL {
class GUI;
class Visible;
class Button;
}  // namespace Quil::XUL

class UIHost;

// Profile files: "quillnest.prefix" + name in the folder "quillnest.user.path",
// in the XML persistence of Quil::Services::FileBackingStoreIO.
class QUIL_API ProfileIO {
public:
    explicit ProfileIO(UIHost* host = nullptr) : host_(host) {}

    // Writes the whole settings store.
    void Save(const std::wstring& name) const;
    void Save(const std::string& name) const;
    // Reads the file and applies its entries that are features of the model
    // as one transition (model-description options and unknown keys are left
    // alone), then emits profileLoaded with the flag set. A file that cannot
    // be read or parsed raises Quil::Exception and changes nothing.
    void Load(const std::wstring& name) const;
    void Load(const std::string& name) const;
    // The file a name stands for; Quil::Exception when the host has no user
    // folder configured.
    std::string PathOf(const std::wstring& name) const;

    void setHost(UIHost* host) { host_ = host; }

    // The profile last loaded (empty before the first), as the pane shows it.
    const std::wstring& CurrentName() const { return current_; }
    void SetCurrentName(std::wstring name) { current_ = std::move(name); }

private:
    UIHost& host() const;
    UIHost* host_;
    mutable std::wstring current_;
};

class QUIL_API CommonProfileBox : public Quil::SignalTarget {
public:
    CommonProfileBox();
    ~CommonProfileBox() override;

    void Attach(UIHost& host, Quil::SmartPtr<Quil::XUL::GUI> gui, const std::wstring& paneId);
    void Attach(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> gui, const std::wstring& paneId);

    // Emitted after the pane's defaults button has restored the defaults.
    Quil::Signal<Quil::EventArg<Quil::XUL::Button>>& DefaultsClicked() { return defaultsClicked_; }
    bool IsJobCancelled() const;
    ProfileIO& GetProfileIO() { return profile_; }

    // The pane's part of a PrintTicket (see above). Writing needs a ticket
    // whose root declares the private and XML Schema namespaces, as the base
    // conversion leaves it; otherwise Quil::Exception.
    void ConvertToPrintTicket(Quil::SmartPtr<Quil::Dom::Node> ticket, Quil::Property& settings);
    void ConvertFromPrintTicket(Quil::SmartPtr<Quil::Dom::Node> ticket, Quil::Property& settings);

    bool isAttached() const { return host_ != nullptr; }
    Quil::SmartPtr<Quil::XUL::GUI> getGUI() const;
    Quil::SmartPtr<Quil::XUL::Visible> getPane() const;
    // The defaults button; null without a pane.
    Quil::SmartPtr<Quil::XUL::Button> getDefaultsButton() const;

private:
    void onDefaultsButton(Quil::EventArg<Quil::XUL::Button> e);

    UIHost* host_ = nullptr;
    Quil::SmartPtr<Quil::XUL::GUI> gui_;
    Quil::SmartPtr<Quil::XUL::Visible> pane_;
    Quil::SmartPtr<Quil::XUL::Button> button_;
    ProfileIO profile_;
    Quil::Signal<Quil::EventArg<Quil::XUL::Button>> defaultsClicked_;
};
