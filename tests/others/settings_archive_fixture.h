/*
 * Gives each settings-archive test a temporary folder of its own and points the host's user path
 * into it, so that exports and imports work on files the test controls. A test puts files there,
 * exports through the scripted save dialog, then lists or unpacks the archive and compares it with
 * the store text or the messages shown. SetUp has to run first, since the paths are built from the
 * folder it creates.
 */
#pragma once
// The Others tab with a user's driver folder of its own, for exporting and
// importing settings archives.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "others_fixture.h"
#include "quil/services/archive.h"
#include "quil/services/file.h"
#include "quil/services/file_backing_store_io.h"
#include "quil/xul/user_agent.h"

namespace others_test {

inline const wchar_t kOverwritePage[] = L"chrome://base/content/dlg_overwrite.xul";
inline const wchar_t kConfirmImportPage[] = L"chrome://base/content/dlg_confirmImport.xul";

struct SettingsArchiveFixture : OthersFixture {
    std::filesystem::path scratch;
    std::filesystem::path user;

    void SetUp() override {
        OthersFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "settings-archive-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and scratch
        // can be set only afterwards.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        scratch = pattern;
        user = scratch / "user";
        std::filesystem::create_directories(user);
        host->getConfig()["quillnest.user.path"] = user.string();
        host->getConfig()["quillnest.prefix"] = "zC";
    }
    void TearDown() override {
        OthersFixture::TearDown();
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(scratch, ignored);
    }
    std::string at(const std::string& rel) const { return (scratch / rel).string(); }
    void put(const std::filesystem::path& file, const std::string& text) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // The user chooses the file in the save dialog and clicks "Export".
    void exportTo(const std::string& path) {
        // The answer is queued before the click, because the click is what opens the save dialog.
        toolkit->scriptSaveDialog(Quil::widen(path));
        XUL::UserAgent(gui).click(L"Export");
    }
    static std::vector<std::string> entriesOf(const std::string& path) {
        Quil::Services::Archive a{Quil::File(path)};
        a.load();
        return a.entries();
    }
    // One file of an archive, unpacked into a folder of its own.
    std::string fileOf(const std::string& path, const std::string& name) {
        // The counter gives each call a new folder, so a file from an earlier unpacking cannot be
        // read by mistake.
        const std::string into = at("unpacked-" + std::to_string(++unpacked_));
        Quil::Services::Archive a{Quil::File(path)};
        a.extract(Quil::File(into));
        return Quil::File(into + "/" + name).read();
    }
    std::string storeText() { return Quil::Services::writePropertiesXml(model().GetSettings()); }
    std::vector<std::wstring> messages() const {
        std::vector<std::wstring> out;
        for (const auto& r : toolkit->getShown())
            if (r.kind == XUL::ShownRecord::MessageBox) out.push_back(r.text + L" | " + r.caption);
        return out;
    }

private:
    int unpacked_ = 0;
};

}  // namespace others_test
