#pragma once
// A small model and a recorder of model signals shared by the SDK tests.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "quil/host.h"
#include "quil/signals.h"
#include "sdk/model.h"

namespace sdktest {

// Duplex decides whether saddle stitching is allowed; folding is forbidden
// while Duplex is None and Paper is A3 or Letter (two conditions on two
// features); the model-description option ColorGroup governs Color "Auto".
inline const char* kSmallModel = R"(<?xml version="1.0"?>
<model name="small">
  <description>
    <option name="ModelSelection" value="EX-PERO"/>
    <option name="ColorGroup" value="On"/>
  </description>
  <features>
    <feature name="Duplex" default="None">
      <option value="None"/><option value="LongEdge"/><option value="Booklet"/>
    </feature>
    <feature name="Staple" default="None">
      <option value="None"/><option value="Corner"/><option value="Saddle"/>
    </feature>
    <feature name="Fold">
      <option value="None"/><option value="Fold"/>
    </feature>
    <feature name="Paper" default="A4">
      <option value="A4"/><option value="A3"/><option value="Letter"/>
    </feature>
    <feature name="Color" default="Auto">
      <option value="Auto"/><option value="Mono"/>
    </feature>
    <feature name="Name" type="text" default="????"/>
    <feature name="Margin" type="text" default="4200"/>
  </features>
  <groups>
    <group name="booklet"><member feature="Paper"/><member feature="Fold"/></group>
  </groups>
  <permissions>
    <forbid feature="Staple" option="Saddle">
      <when feature="Duplex" option="None"/>
      <when feature="Duplex" option="LongEdge"/>
    </forbid>
    <forbid feature="Fold" option="Fold">
      <when feature="Duplex" option="None"/>
      <when feature="Paper" option="A3"/>
      <when feature="Paper" option="Letter"/>
    </forbid>
    <forbid feature="Color" option="Auto">
      <when feature="ColorGroup" option="Off"/>
    </forbid>
  </permissions>
  <customisation>
    <entry name="SNMPSupported" value="True"/>
    <entry name="SNMPCommunityName" value="public"/>
  </customisation>
</model>
)";

inline Quil::SmartPtr<Model> smallModel() { return Model::parse(kSmallModel, "small.xml"); }

inline Quil::State::Transition transition(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Quil::State::Transition t;
    for (const auto& [f, o] : pairs) t.assign(f, Quil::Property(o));
    return t;
}

// Records every model signal it is connected to as one line:
//   "sel Paper A4 -> A3" or "en Staple Saddle on|off", prefixed with a tag.
// Actions run after recording, keyed by the recorded line.
struct Recorder : Quil::SignalTarget {
    explicit Recorder(std::vector<std::string>& l, std::string t = {}) : log(l), tag(std::move(t)) {}
    std::vector<std::string>& log;
    std::string tag;
    std::map<std::string, std::function<void()>> actions;

    void watch(Model& m, const std::string& feature) {
        m.SelectionChanged(feature).connect(this, &Recorder::onSelection);
        m.EnableChanged(feature).connect(this, &Recorder::onEnable);
    }
    void onSelection(ModelSelectionChange& e) {
        record("sel " + e.feature + " " + e.oldOption.text() + " -> " + e.newOption.text());
    }
    void onEnable(ModelEnableChange& e) {
        record("en " + e.feature + " " + e.option.text() + (e.enabled ? " on" : " off"));
    }
    void record(const std::string& line) {
        log.push_back(tag + line);
        auto it = actions.find(line);
        if (it != actions.end()) it->second();
    }
};

}  // namespace sdktest
