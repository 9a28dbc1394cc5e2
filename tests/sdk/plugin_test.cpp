// The plugin bases: one reference count for a plugin with both bases, the
// SDK's defaults, and connections that go with the plugin.
#include <gtest/gtest.h>

#include <string>

#include "quil/xul/gui.h"
#include "sdk/pt_plugin.h"
#include "sdk/ui_host.h"
#include "sdk/ui_plugin.h"
#include "sdk_test_support.h"

namespace {

// Shaped like the Basic plugin: UIPlugin as a virtual base, no name handed
// to it, answering the name operations itself.
class BothBases : public virtual UIPlugin, public PTPlugin {
public:
    // UIPlugin is a virtual base, so this class constructs it itself, before PTPlugin, and hands
    // it no name. id_ is built after both bases, so the name operations that return it can be used
    // only once both base constructors have finished.
    BothBases(Quil::Host* host, const Quil::Properties& dictionary, Quil::SmartPtr<Quil::RefCount> store)
        : UIPlugin(host, dictionary, std::move(store)), PTPlugin(host), id_("both") {}
    ~BothBases() override = default;

    std::string GetName() const override { return "both"; }
    Quil::PluginId& GetPluginNameObject() override { return id_; }
    const Quil::PluginId& GetPluginNameObject() const override { return id_; }
    Quil::SmartPtr<Quil::Dom::Node> GetPrintCapabilities() override { return nullptr; }
    Quil::SmartPtr<Quil::Dom::Node> ConvertToPrintTicket(Quil::Property&, int) override { return nullptr; }
    void ConvertFromPrintTicket(Quil::SmartPtr<Quil::Dom::Node>, Quil::Property&) override {}

    void onImported(ImportExportEventArg e) { imported = e.path; }
    std::wstring imported;

private:
    Quil::PluginId id_;
};

// Shaped like the Others plugin: keeps every default but the name it hands over.
class Named : public UIPlugin {
public:
    using UIPlugin::UIPlugin;
    ~Named() override = default;
};

struct Plugins : ::testing::Test {
    Quil::SmartPtr<UIHost> host = Quil::makeObject<UIHost>(sdktest::smallModel());
    Quil::Properties dictionary;
    // Members are initialised in declaration order, so the host and its model are already in this
    // count. A test that ends at the same number has released whatever it made itself.
    long liveAtStart = Quil::Base::liveAllocations();
    void SetUp() override { dictionary["key"] = "value"; }
};

TEST_F(Plugins, BothBasesShareOneReferenceCount) {
    {
        Quil::SmartPtr<Quil::RefCount> store = Quil::makeObject<Quil::State::Transition>();
        // This smart pointer is the plugin's first reference, so the count read next is 1.
        Quil::SmartPtr<UIPlugin> plugin(static_cast<UIPlugin*>(new BothBases(host.get(), dictionary, store)));
        ASSERT_TRUE(plugin);
        EXPECT_EQ(plugin->refCount(), 1);
        Quil::SmartPtr<BothBases> both(plugin);  // checked down-cast from the virtual base
        ASSERT_TRUE(both);
        // A plain reference adds nothing to the count: plugin and both make the 2. If each base
        // kept its own count, the one read through PTPlugin would differ.
        PTPlugin& pt = *both;
        EXPECT_EQ(pt.refCount(), 2);
        EXPECT_EQ(pt.getPrintTicketHost(), host.get());
        EXPECT_EQ(plugin->GetName(), "both");
        EXPECT_EQ(plugin->GetPluginNameObject().getName(), "both");
        EXPECT_EQ(plugin->getStore(), store);
        // One reference is the local variable, the other is the plugin's own.
        EXPECT_EQ(store->refCount(), 2);
        EXPECT_EQ(*plugin->getDictionary().find("key"), "value");
    }
    // The inner block has ended, so plugin, both and store have let go before the counts are
    // compared.
    EXPECT_EQ(Quil::Base::liveAllocations(), liveAtStart);
}

TEST_F(Plugins, SdkDefaults) {
    Quil::SmartPtr<Named> plugin(new Named(host.get(), "finishing", dictionary, nullptr));
    EXPECT_EQ(plugin->GetName(), "finishing");
    // Going through a const reference selects the const overload, which the non-const plugin
    // pointer would not reach.
    const UIPlugin& asConst = *plugin;
    EXPECT_EQ(asConst.GetPluginNameObject(), Quil::PluginId("finishing"));
    EXPECT_FALSE(plugin->CheckPrePrintPopups());
    // The default hooks return nothing to compare; it is enough that they can be called.
    plugin->Hook0();
    plugin->Hook1();

    auto toolkit = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
    auto gui = Quil::XUL::GUI::create(toolkit);
    plugin->AttachGUI(gui);
    EXPECT_EQ(plugin->getAttachedGUI(), gui);

    Quil::SmartPtr<Named> unnamed(new Named(host.get(), dictionary, nullptr));
    EXPECT_EQ(unnamed->GetName(), "");
    EXPECT_EQ(unnamed->GetPluginNameObject().getName(), "");
}

TEST_F(Plugins, DestroyingAPluginRemovesItsConnections) {
    Quil::SmartPtr<UIPlugin> plugin(static_cast<UIPlugin*>(new BothBases(host.get(), dictionary, nullptr)));
    Quil::SmartPtr<BothBases> both(plugin);
    host->settingsImported.connectFront(both.get(), &BothBases::onImported);
    host->settingsImported.emit(ImportExportEventArg(L"/tmp/a.cfp"));
    EXPECT_EQ(both->imported, L"/tmp/a.cfp");
    EXPECT_EQ(host->settingsImported.slotCount(), 1u);
    // Two smart pointers hold the plugin, so it dies at the second assignment, not the first. The
    // signal itself lives on in the host and must have dropped the slot by then.
    both = nullptr;
    plugin = nullptr;
    EXPECT_EQ(host->settingsImported.slotCount(), 0u);
    host->settingsImported.emit(ImportExportEventArg(L"/tmp/b.cfp"));  // nothing left to call
}

TEST_F(Plugins, TabSelectionsAreRecorded) {
    Quil::SmartPtr<Named> a(new Named(host.get(), "basic", dictionary, nullptr));
    Quil::SmartPtr<Named> b(new Named(host.get(), "others", dictionary, nullptr));
    // The order a, b, a gives a count of 2 for a and puts b at index 1 of the host's three
    // records.
    a->tabSelected();
    b->tabSelected();
    a->tabSelected();
    EXPECT_EQ(a->tabSelectedCount(), 2);
    ASSERT_EQ(host->tabSelections().size(), 3u);
    EXPECT_EQ(host->tabSelections()[1], b.get());
}

}  // namespace
