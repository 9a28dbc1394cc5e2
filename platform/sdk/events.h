#pragma once
// Arguments of the settings model's per-feature signals and of the host's
// broadcasts.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "quil/host.h"
#include "quil/property.h"
#include "quil/smart_ptr.h"

// A feature's option changed (or, when the transition asks to announce every
// pair, was written). Handed by reference to every slot of the feature's
// SelectionChanged signal.
struct ModelSelectionChange {
    std::string feature;
    Quil::Property oldOption;
    Quil::Property newOption;
};

// An option of a feature became allowed (enabled true) or forbidden.
struct ModelEnableChange {
    std::string feature;
    Quil::Property option;
    bool enabled = true;
};

// The path of the settings archive being imported or exported.
struct ImportExportEventArg {
    ImportExportEventArg() = default;
    explicit ImportExportEventArg(std::wstring p) : path(std::move(p)) {}
    std::wstring path;
};

// A profile was loaded; handlers act only when the flag is set.
struct LoadProfileEventArg {
    LoadProfileEventArg() = default;
    explicit LoadProfileEventArg(bool f) : loaded(f) {}
    bool loaded = false;
};

// Features being reset to their defaults, the tree of those defaults (one
// child per feature) and the transition the host applies after the
// broadcast. Every copy of the argument shares the one transition, so an
// override a handler assigns to it takes effect.
struct SetDefaultsEventArg {
    SetDefaultsEventArg() = default;
    SetDefaultsEventArg(std::vector<std::string> f, Quil::Properties d, Quil::SmartPtr<Quil::State::Transition> t)
        : features(std::move(f)), defaults(std::move(d)), transition(std::move(t)) {}

    bool contains(const std::string& feature) const {
        return std::find(features.begin(), features.end(), feature) != features.end();
    }

    std::vector<std::string> features;
    Quil::Properties defaults;
    Quil::SmartPtr<Quil::State::Transition> transition;
};
