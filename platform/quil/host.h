#pragma once
// The framework's host side: the host that loads plugins (configuration, main
// GUI, toolkit), the plugin interface it holds them by, the plugin's name
// object and the transition, a set of feature := option pairs applied to the
// settings model in one step.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quil/base.h"
#include "quil/property.h"
#include "quil/smart_ptr.h"

namespace Quil::XUL {
class GUI;
class Toolkit;
}  // namespace Quil::XUL

namespace Quil {

class IPlugin;

namespace State {

// Feature := option pairs, kept in the order they were first assigned. A
// feature appears once: assigning it again replaces its option in place.
class QUIL_API Transition : public RefCount {
public:
    using Pair = std::pair<std::string, Property>;

    Transition();
    Transition(std::string feature, Property option);
    Transition(const Transition& other);
    Transition& operator=(const Transition& other);
    ~Transition() override;

    // Adds the pair, or replaces the option of a feature already there.
    Transition& assign(const std::string& feature, const Property& option);
    // Removes a feature's pair; true when there was one.
    bool remove(const std::string& feature);

    bool isEmpty() const { return pairs_.empty(); }
    std::size_t size() const { return pairs_.size(); }
    bool contains(std::string_view feature) const { return find(feature) != nullptr; }
    // The option assigned to a feature, or null.
    const Property* find(std::string_view feature) const;
    const std::vector<Pair>& pairs() const { return pairs_; }
    std::vector<Pair>::const_iterator begin() const { return pairs_.begin(); }
    std::vector<Pair>::const_iterator end() const { return pairs_.end(); }

private:
    std::vector<Pair> pairs_;
};

}  // namespace State

// A plugin's name object, as the host identifies plugins.
class QUIL_API PluginId {
public:
    PluginId() = default;
    explicit PluginId(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }
    bool operator==(const PluginId& o) const { return name_ == o.name_; }
    bool operator!=(const PluginId& o) const { return name_ != o.name_; }

private:
    std::string name_;
};

// The host of the plugins: its configuration (read by key: "UIMode",
// "quillnest.user.path", ...), the main GUI document and the toolkit that
// makes windows. Plugins keep a plain pointer to it; the host outlives them.
class QUIL_API Host : public virtual RefCount, private NonCopyable {
public:
    Host();
    ~Host() override;

    Properties& getConfig() { return config_; }
    const Properties& getConfig() const { return config_; }

    SmartPtr<XUL::GUI> getGUI() const;
    void setGUI(SmartPtr<XUL::GUI> gui);
    SmartPtr<XUL::Toolkit> getToolkit() const;
    void setToolkit(SmartPtr<XUL::Toolkit> toolkit);

    // Every tabSelected call of a plugin, in order, for tests and scenarios.
    const std::vector<const IPlugin*>& tabSelections() const { return tabSelections_; }

private:
    friend class IPlugin;
    void noteTabSelected(const IPlugin* plugin) { tabSelections_.push_back(plugin); }

    Properties config_;
    SmartPtr<XUL::GUI> gui_;
    SmartPtr<XUL::Toolkit> toolkit_;
    std::vector<const IPlugin*> tabSelections_;
};

// What the host holds a plugin by. The store is the object the host handed
// over when the plugin was made; its class is the host's business.
class QUIL_API IPlugin : public virtual RefCount {
public:
    explicit IPlugin(Host* host, SmartPtr<RefCount> store = nullptr);
    ~IPlugin() override;

    // The host; raises Quil::Exception when the plugin was made without one.
    Host& getHost() const;
    Host* hostPointer() const { return host_; }
    SmartPtr<RefCount> getStore() const { return store_; }

    // The plugin's tab was selected: counted here and recorded by the host.
    void tabSelected();
    int tabSelectedCount() const { return tabSelected_; }

private:
    Host* host_;
    SmartPtr<RefCount> store_;
    int tabSelected_ = 0;
};

}  // namespace Quil
