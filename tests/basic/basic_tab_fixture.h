#pragma once
// The Basic tab as the host runs it: "basic" made by the factory, attached in
// "DocProp", loaded and shown, driven by a person's actions and by the
// host's transitions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "basic/basic_plugin.h"
#include "entry/plugin_factory.h"
#include "quil/strings.h"
#include "quil/xul/list_data.h"
#include "quil/xul/user_agent.h"
#include "sdk/bypass_settings.h"
#include "sdk/stand_in.h"
#include "support/plugin_fixture.h"

namespace basictest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct BasicTab : PluginFixture {
    Quil::SmartPtr<BasicPlugin> plugin;
    // The user's driver folder, the process's own: suites run side by side.
    std::filesystem::path userDir;

    void SetUp() override {
        PluginFixture::SetUp();
        ClearBypassSettingsRequests();
        host->getConfig()["UIMode"] = "DocProp";
        host->getConfig()["quillnest.printer.name"] = "P1";
        static int serial = 0;
        if (!userDir.empty()) std::filesystem::remove_all(userDir);
        userDir = std::filesystem::temp_directory_path() /
                  ("quil_basic_user_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(userDir);
        std::filesystem::create_directories(userDir);
        host->getConfig()["quillnest.user.path"] = userDir.string();
    }
    void TearDown() override {
        plugin = nullptr;
        ClearBypassSettingsRequests();
        PluginFixture::TearDown();
        std::filesystem::remove_all(userDir);
    }

    Quil::SmartPtr<BasicPlugin> make() {
        return Quil::SmartPtr<BasicPlugin>(
            Quil::SmartPtr<UIPlugin>(createPlugin(host.get(), Quil::Properties(), "basic", nullptr, nullptr)));
    }
    // Attaches, fires loaded and (unless asked not to) opens on the settings
    // and shows the document.
    void attach(bool show = true) {
        plugin = make();
        plugin->AttachGUI(gui);
        gui->notifyLoaded();
        if (!show) return;
        host->AnnounceSettings();
        gui->show();
    }
    void printerForms(std::vector<Quil::StandIn::PrinterForm> forms) { Quil::StandIn::setPrinterForms(L"P1", forms); }

    Quil::XUL::UserAgent user() { return Quil::XUL::UserAgent(gui); }
    void choose(const wchar_t* id, const std::wstring& value) { user().choose(id, value); }

    Quil::XUL::DefaultListData& list(const wchar_t* id) {
        Quil::SmartPtr<Quil::XUL::ComboBox> combo(gui->findControl(id));
        EXPECT_TRUE(combo) << Quil::narrow(id);
        return *Quil::SmartPtr<Quil::XUL::DefaultListData>(combo->getData());
    }
    std::wstring selectedValue(const wchar_t* id) {
        auto item = list(id).selectedItem();
        return item ? item->getValue() : L"(none)";
    }
    void grey(const wchar_t* id, const std::wstring& value) {
        auto& l = list(id);
        l.setGreyed(l.indexOf(value), true);
    }
    std::string option(const std::string& feature) { return model().GetOption(feature).text(); }

    static Pairs pairsOf(const UIHost::TransitionRecord& r) {
        Pairs out;
        for (const auto& [f, o] : r.pairs) out.emplace_back(f, o.text());
        return out;
    }
    // The transitions applied (not posted) since the log was cleared.
    std::vector<Pairs> applied() const {
        std::vector<Pairs> out;
        for (const auto& r : host->transitionLog())
            if (!r.posted) out.push_back(pairsOf(r));
        return out;
    }
    // The same without the fit-to-page percentages, which the tab keeps in
    // step after every change of the paper sizes, N-up and booklet.
    std::vector<Pairs> appliedBesidesScale() const {
        std::vector<Pairs> out;
        for (auto& pairs : applied())
            if (!isScaleTransition(pairs)) out.push_back(std::move(pairs));
        return out;
    }
    static bool isScaleTransition(const Pairs& pairs) {
        return pairs.size() == 3 && pairs[0].first == "CustomSquareScale" && pairs[1].first == "ManualScaleValue" &&
               pairs[2].first == "ScaleType";
    }
    std::vector<Pairs> posted() const {
        std::vector<Pairs> out;
        for (const auto& r : host->transitionLog())
            if (r.posted) out.push_back(pairsOf(r));
        return out;
    }
    std::vector<Quil::XUL::ShownRecord> messageBoxes() const {
        std::vector<Quil::XUL::ShownRecord> out;
        for (const auto& r : toolkit->getShown())
            if (r.kind == Quil::XUL::ShownRecord::MessageBox) out.push_back(r);
        return out;
    }
};

}  // namespace basictest
