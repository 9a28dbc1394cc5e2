// The language of the texts: the model's "Localisation", overridden by
// "locale.txt" in the user's cache folder, and the locale tables reloaded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "basic_tab_fixture.h"

namespace {

namespace fs = std::filesystem;

struct LocaleCase {
    const char* name;
    const char* customisation;            // "XMLCustomisation"
    const char* chosen;                   // "Localisation" the model changes to
    std::optional<std::string> file;      // "locale.txt" bytes; none: no file
    std::optional<std::string> inForce;   // "quillnest.ui.locale" after; none: left as it was
    const wchar_t* basicTab;              // the table's text for IDS_TAB_BASIC after
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

struct LocaleOverride : basictest::BasicTab, ::testing::WithParamInterface<LocaleCase> {
    fs::path cache;
    void SetUp() override {
        basictest::BasicTab::SetUp();
        cache = fs::temp_directory_path() / ("locale_override_" + std::to_string(::getpid()));
        fs::remove_all(cache);
        fs::create_directories(cache);
        host->getConfig()["quillnest.user.cache"] = cache.string();
        host->getConfig()["quillnest.ui.locale"] = "before";
    }
    void TearDown() override {
        basictest::BasicTab::TearDown();
        fs::remove_all(cache);
    }
};

TEST_P(LocaleOverride, ChoosesTheLanguageAndReloadsTheTexts) {
    const LocaleCase& c = GetParam();
    attach();
    model().GetSettings()["XMLCustomisation"] = c.customisation;
    if (c.file) std::ofstream(cache / "locale.txt", std::ios::binary) << *c.file;
    set("Localisation", c.chosen);
    EXPECT_EQ(host->getConfig()["quillnest.ui.locale"].text(), c.inForce.value_or("before"));
    const std::wstring* text = toolkit->lookup(L"IDS_TAB_BASIC");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, c.basicTab);
}

const std::string k300 = "de-DE" + std::string(1, '\0') + std::string(294, 'x');

INSTANTIATE_TEST_SUITE_P(
    Files, LocaleOverride,
    ::testing::Values(
        LocaleCase{"model_choice", "false", "de-DE", std::nullopt, "de-DE", L"Allgemein"},
        LocaleCase{"auto_without_file", "false", "Auto", std::nullopt, std::nullopt, L"Basic"},
        LocaleCase{"file_overrides_the_model", "false", "en", std::string("de-DE"), "de-DE", L"Allgemein"},
        LocaleCase{"file_auto_suppresses_the_change", "false", "de-DE", std::string("Auto"), std::nullopt, L"Basic"},
        LocaleCase{"empty_file_suppresses_the_change", "false", "de-DE", std::string(""), std::nullopt, L"Basic"},
        LocaleCase{"customisation_ignores_the_file", "true", "de-DE", std::string("Auto"), "de-DE", L"Allgemein"},
        // An editor's line end after the name is not part of it.
        LocaleCase{"line_end_after_the_name", "false", "en", std::string("de-DE\r\n"), "de-DE", L"Allgemein"},
        // Editors may begin the file with a UTF-8 byte-order mark.
        LocaleCase{"byte_order_mark_before_the_name", "false", "en", std::string("\xEF\xBB\xBF" "de-DE\n"), "de-DE",
                   L"Allgemein"},
        LocaleCase{"name_up_to_the_first_nul", "false", "en", k300, "de-DE", L"Allgemein"},
        // A name that could lead out of the locale folder is no override.
        LocaleCase{"name_with_a_path", "false", "de-DE", std::string("../../content"), "de-DE", L"Allgemein"},
        // A locale without a table of its own uses the default table.
        LocaleCase{"locale_without_a_table", "false", "fr-FR", std::nullopt, "fr-FR", L"Basic"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocaleOverride, OnlyTheFirstHundredBytesAreRead) {
    attach();
    model().GetSettings()["XMLCustomisation"] = "false";
    std::ofstream(cache / "locale.txt", std::ios::binary) << std::string(300, 'a');
    set("Localisation", "de-DE");
    EXPECT_EQ(host->getConfig()["quillnest.ui.locale"].text(), std::string(100, 'a'));
}

TEST_F(LocaleOverride, SwitchingBackReloadsTheDefaultTexts) {
    attach();
    model().GetSettings()["XMLCustomisation"] = "false";
    set("Localisation", "de-DE");
    set("Localisation", "en");
    EXPECT_EQ(*toolkit->lookup(L"IDS_TAB_BASIC"), L"Basic");
    EXPECT_EQ(toolkit->localize(L"$IDS_BTN_CANCEL;"), L"Cancel");
}

// Every locale table of the package has every key of the default table, so
// that no text falls back to its key in another language.
TEST(LocaleTables, EveryTableHasEveryKey) {
    const auto keysOf = [](const fs::path& file) {
        std::ifstream in(file);
        std::set<std::string> keys;
        std::string line;
        const std::regex entity("<!ENTITY (\\S+) ");
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, entity)) keys.insert(m[1]);
        return keys;
    };
    const fs::path locale = fs::path(QUIL_PACKAGE_DIR) / "base" / "locale";
    const std::set<std::string> all = keysOf(locale / "strings.dtd");
    int tables = 0;
    for (const auto& e : fs::directory_iterator(locale)) {
        if (!e.is_directory()) continue;
        ++tables;
        const std::set<std::string> keys = keysOf(e.path() / "strings.dtd");
        for (const auto& k : all)
            EXPECT_TRUE(keys.count(k)) << e.path().filename() << " lacks " << k << " (scripts/locale-sync adds it)";
        for (const auto& k : keys) EXPECT_TRUE(all.count(k)) << e.path().filename() << " has the unknown key " << k;
    }
    EXPECT_GT(tables, 0) << "the package has no locale table besides the default one";
}

}  // namespace
