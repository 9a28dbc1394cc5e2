#include "entry/plugin_factory.h"

#include <gtest/gtest.h>

#include <string>

#include "basic/basic_plugin.h"
#include "finishing/finishing_plugin.h"
#include "others/others_plugin.h"
#include "support/plugin_fixture.h"
#include "support/test_cases.h"

namespace {

using Quil::SmartPtr;

struct Store : Quil::RefCount {};

using PluginFactory = PluginFixture;

struct NameCase {
    const char* name;
    const char* expectedName;
};
CASE_PRINTS_ITS_NAME(NameCase)

const NameCase kNameCases[] = {{"basic", "basic"}, {"finishing", "finishing"}, {"others", "others"}};

using PluginNames = WithCases<PluginFixture, NameCase>;

TEST_P(PluginNames, AnswersTheThreeNamesWithTheirPlugins) {
    const NameCase& c = GetParam();
    SmartPtr<UIPlugin> plugin(createPlugin(host.get(), Quil::Properties(), c.name, nullptr, nullptr));
    ASSERT_TRUE(plugin) << c.name;
    EXPECT_EQ(plugin->GetName(), c.expectedName);
    EXPECT_EQ(plugin->refCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, PluginNames, ::testing::ValuesIn(kNameCases), CaseName<NameCase>);

TEST_F(PluginFactory, EachNameGivesItsKindOfPlugin) {
    SmartPtr<UIPlugin> basic(createPlugin(host.get(), Quil::Properties(), "basic", nullptr, nullptr));
    EXPECT_EQ(basic->GetPluginNameObject().getName(), "basic");
    EXPECT_NE(dynamic_cast<BasicPlugin*>(basic.get()), nullptr);
    EXPECT_NE(dynamic_cast<PTPlugin*>(basic.get()), nullptr);
    SmartPtr<UIPlugin> finishing(createPlugin(host.get(), Quil::Properties(), "finishing", nullptr, nullptr));
    EXPECT_NE(dynamic_cast<Quil::XUL::FinishingPlugin*>(finishing.get()), nullptr);
    EXPECT_NE(dynamic_cast<PTPlugin*>(finishing.get()), nullptr);
    SmartPtr<UIPlugin> others(createPlugin(host.get(), Quil::Properties(), "others", nullptr, nullptr));
    EXPECT_EQ(dynamic_cast<PTPlugin*>(others.get()), nullptr);
}

TEST_F(PluginFactory, TheBasicInterfaceIsItsUIPluginPartNotTheObjectStart) {
    SmartPtr<UIPlugin> basic(createPlugin(host.get(), Quil::Properties(), "basic", nullptr, nullptr));
    EXPECT_NE(static_cast<void*>(basic.get()), dynamic_cast<void*>(basic.get()));
    SmartPtr<UIPlugin> finishing(createPlugin(host.get(), Quil::Properties(), "finishing", nullptr, nullptr));
    EXPECT_EQ(static_cast<void*>(finishing.get()), dynamic_cast<void*>(finishing.get()));
}

struct OtherNameCase {
    const char* name;
    std::string text;
};
CASE_PRINTS_ITS_NAME(OtherNameCase)

const OtherNameCase kOtherNameCases[] = {
    {"capital first", "Basic"},        {"capitals", "BASIC"},      {"blank after", "basic "},
    {"blank before", " basic"},        {"longer", "basics"},       {"underscore after", "basic_"},
    {"shorter", "finish"},             {"one letter short", "finishin"}, {"other without s", "other"},
    {"empty", ""},                     {"null after", std::string("basic\0", 6)},
};

using OtherNames = WithCases<PluginFixture, OtherNameCase>;

TEST_P(OtherNames, OtherNamesGiveNull) {
    const std::string& name = GetParam().text;
    const long live = Quil::Base::liveAllocations();
    EXPECT_EQ(createPlugin(host.get(), Quil::Properties(), name, nullptr, nullptr), nullptr) << "[" << name << "]";
    EXPECT_EQ(Quil::Base::liveAllocations(), live);
}

INSTANTIATE_TEST_SUITE_P(Table, OtherNames, ::testing::ValuesIn(kOtherNameCases), CaseName<OtherNameCase>);

TEST_F(PluginFactory, TakesNoLastingReferenceOfItsArgumentsWhateverTheOutcome) {
    SmartPtr<Store> store(new Store);
    Quil::Properties dictionary;
    dictionary["key"] = "value";
    {
        SmartPtr<UIPlugin> p(createPlugin(host.get(), dictionary, "others", nullptr, store));
        ASSERT_TRUE(p);
        EXPECT_EQ(store->refCount(), 2);  // the plugin keeps the store
        EXPECT_EQ(p->getStore().get(), store.get());
        EXPECT_EQ(p->getDictionary().find("key")->text(), "value");
    }
    EXPECT_EQ(store->refCount(), 1);
    EXPECT_EQ(createPlugin(host.get(), dictionary, "nothing", nullptr, store), nullptr);
    EXPECT_EQ(store->refCount(), 1);
    SmartPtr<UIPlugin> basic(createPlugin(host.get(), dictionary, "basic", nullptr, store));
    basic = nullptr;
    EXPECT_EQ(store->refCount(), 1);
}

TEST_F(PluginFactory, AFailedAllocationGivesNullAndRunsNoConstructor) {
    for (const char* name : {"basic", "finishing", "others"}) {
        SmartPtr<Store> store(new Store);
        const long live = Quil::Base::liveAllocations();
        Quil::Base::failNextAllocations(1);
        EXPECT_EQ(createPlugin(host.get(), Quil::Properties(), name, nullptr, store), nullptr) << name;
        EXPECT_EQ(Quil::Base::liveAllocations(), live);
        EXPECT_EQ(store->refCount(), 1);
    }
}

TEST_F(PluginFactory, ConstructorsLoadNoPageAndConnectNothing) {
    for (const char* name : {"basic", "finishing", "others"}) {
        SmartPtr<UIPlugin> p(createPlugin(host.get(), Quil::Properties(), name, nullptr, nullptr));
        EXPECT_EQ(p->connectionCount(), 0u) << name;
    }
    EXPECT_TRUE(gui->getPages().empty());
    EXPECT_EQ(gui->loaded.slotCount(), 0u);
    EXPECT_TRUE(host->transitionLog().empty());
}

}  // namespace
