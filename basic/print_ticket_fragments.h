#pragma once
// The Basic plugin's own pieces of a PrintTicket: the features it merges as
// text, the form names it writes into option names, and the ticket lookup
// it reads back with.
#include <string>
#include <string_view>

#include "quil/dom/node.h"
#include "quil/smart_ptr.h"

// The job filter information feature ("vlum:JobFilterInfo"), nine lines.
std::string JobFilterInfoFragment();
// The page media size as a named form: option "vlum:" + the coded form
// name, width and height as integer values. The name, width and height are
// written as XML text, never as markup.
std::string NamedFormFragment(const std::string& formName, const std::string& width, const std::string& height);
// The page media size as "psk:CustomMediaSize" with parameter references
// (427 characters).
std::string CustomMediaSizeFragment();
// The collation feature with the given option name.
std::string CollationFragment(const std::string& optionName);

// A form name as the local part of an option name: characters that a name
// cannot hold (and an underscore that begins "_x") become "_xHHHH_" (or
// "_xHHHHHHHH_" past U+FFFF); a first character that cannot start a name is
// coded the same way. DecodeFormName undoes it.
std::string EncodeFormName(const std::string& name);
std::string DecodeFormName(std::string_view name);

// The first child element of node, in document order, with a "name"
// attribute whose text equals name; null when none or when node is null.
// Direct children only.
Quil::SmartPtr<Quil::Dom::INode> FindChildByName(Quil::SmartPtr<Quil::Dom::INode> node, std::string name);
