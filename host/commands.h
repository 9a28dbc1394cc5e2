#pragma once
// The scenario commands, in groups: each group's file lists its commands.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/session.h"

namespace quilhost {

struct Command {
    std::string_view name;
    void (*run)(Session&, const Words&);
};

// The printer, the machine, the model and the host's own steps: config,
// registry, form, spoolerform, device, rights, region, osversion, username,
// application, model, set, defaults, profile, attach, maindocument.
std::span<const Command> setupCommands();
// What a person does in the document: click, toggle, choose, type, tab,
// accept, preprint.
std::span<const Command> userCommands();
// Scripts for dialogs and boxes still to show: on, answer.
std::span<const Command> dialogCommands();
// Output: print, echo.
std::span<const Command> printCommands();
// Files and settings archives: file, archive, read.
std::span<const Command> fileCommands();

// Shared by the dialog scripts, which print at a point of a dialog.
// A control of the document, of the GUI given, or of a dialog open now.
void printControl(Session& s, const std::wstring& id, const Quil::SmartPtr<Quil::XUL::GUI>& in = nullptr);
void printSettings(Session& s, const std::vector<std::string>& features);

}  // namespace quilhost
