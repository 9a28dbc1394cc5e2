#pragma once
// A host as the preferences host sets it up: the default model, a toolkit
// over the package and one GUI document.
#include <gtest/gtest.h>

#include <string>

#include "quil/services/stand_in.h"
#include "quil/xul/gui.h"
#include "quil/xul/toolkit.h"
#include "sdk/model.h"
#include "sdk/ui_host.h"

struct PluginFixture : ::testing::Test {
    Quil::SmartPtr<Quil::XUL::Toolkit> toolkit;
    Quil::SmartPtr<UIHost> host;
    Quil::SmartPtr<Quil::XUL::GUI> gui;

    void SetUp() override {
        Quil::StandIn::reset();
        toolkit = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
        host = Quil::makeObject<UIHost>(Model::load(QUIL_PACKAGE_DIR "/models/default.xml"));
        host->setToolkit(toolkit);
        gui = Quil::XUL::GUI::create(toolkit);
        host->setGUI(gui);
    }
    void TearDown() override {
        if (host) host->setGUI(nullptr);
    }
    Model& model() { return *host->GetModel(); }
    void set(const std::string& feature, const std::string& value) {
        Quil::State::Transition t;
        t.assign(feature, value);
        host->ApplyTransition(t, false, true);
    }
};
