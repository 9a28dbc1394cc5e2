// A settings tree kept and read back through the persistence: laid over,
// replaced whole, snapshots in memory, files; the mark of a passing edit;
// removing keys of a large tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quil/exception.h"
#include "quil/property.h"
#include "quil/services/backing_store.h"
#include "quil/services/file_backing_store_io.h"

namespace {

using Quil::Properties;
using Quil::Property;

// Lists the top level in order as "key=text". Children are not included: "A4Tab" appears with its
// own text alone, so the tests check its nested value separately.
std::vector<std::string> keysOf(const Properties& p) {
    std::vector<std::string> keys;
    for (const auto& e : p) keys.push_back(e.key + "=" + e.value.text());
    return keys;
}

// The tree holds a plain value, a UTF-8 text outside ASCII and a nested entry, so that a store
// which loses encoding or depth is noticed.
Properties sample() {
    Properties p;
    p["Staple"] = "Saddle";
    p["NickName"] = "\xc3\xa9t\xc3\xa9";
    p["A4Tab"]["TabPaperManufacturer"] = "KOKUYO-A4-S";
    return p;
}

// A folder that lives as long as the object. The object's address in the name keeps two folders
// alive at the same time in one process apart.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("property-persistence-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        // The overload with an error code does not throw when something cannot be deleted, as an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

TEST(PropertyPersistence, ASnapshotGivesTheTreeBackWhole) {
    Properties p = sample();
    Quil::BackingStore store;
    p.save(store);
    // The entries taken out for a while come back, in their places.
    p.remove("NickName");
    p["Added"] = "later";
    p["Staple"] = "None";
    // Loading must undo all three edits: "NickName" returns between its neighbours and not at the
    // end, "Added" disappears and "Staple" is "Saddle" again.
    p.load(store);
    EXPECT_EQ(keysOf(p), keysOf(sample()));
    EXPECT_EQ(p["A4Tab"]["TabPaperManufacturer"].text(), "KOKUYO-A4-S");
}

TEST(PropertyPersistence, LoadFromLaysTheStoredEntriesOverTheTree) {
    TempFolder folder;
    const Quil::File file((folder.path / "tree.xml").string());
    sample().saveTo(Quil::Services::FileBackingStoreIO(file));
    Properties p;
    p["Staple"] = "None";
    p["Kept"] = "yes";
    p.loadFrom(Quil::Services::FileBackingStoreIO(file));
    // A key in both takes the stored value, while "Kept", which the file lacks, survives.
    EXPECT_EQ(p["Staple"].text(), "Saddle");
    EXPECT_EQ(p["Kept"].text(), "yes");
    EXPECT_EQ(p["A4Tab"]["TabPaperManufacturer"].text(), "KOKUYO-A4-S");
    // load replaces the entries instead.
    Properties q;
    q["Kept"] = "yes";
    q.load(file);
    EXPECT_EQ(keysOf(q), keysOf(sample()));
}

// One tree goes through all three failures and is compared at the end, so a load has to fail
// before it touches any entry.
TEST(PropertyPersistence, WhatCannotBeReadChangesNothing) {
    TempFolder folder;
    const Quil::File missing((folder.path / "missing.xml").string());
    Properties p = sample();
    EXPECT_THROW(p.load(missing), Quil::Exception);
    EXPECT_THROW(p.loadFrom(Quil::Services::FileBackingStoreIO(missing)), Quil::Exception);
    // The text breaks off inside a tag, so the store exists but cannot be parsed.
    Quil::BackingStore damaged(std::string("<properties><property key="));
    EXPECT_THROW(p.load(damaged), Quil::Exception);
    EXPECT_EQ(keysOf(p), keysOf(sample()));
}

// Locks are counted: two locks take two resumes. The mark stays with the object and not with its
// content, so a copy starts unlocked and assigning to a locked tree leaves its count as it was.
TEST(PropertyPersistence, TheMarkOfAPassingEditBelongsToTheTree) {
    Properties p = sample();
    EXPECT_FALSE(p.isLocked());
    p.lock();
    p.lock();
    p.remove("Staple");  // changes are still made
    EXPECT_FALSE(p.exists("Staple"));
    Properties copy = p;
    EXPECT_FALSE(copy.isLocked());
    p = sample();
    EXPECT_TRUE(p.isLocked());
    p.resume();
    EXPECT_TRUE(p.isLocked());
    p.resume();
    p.resume();  // more resumes than locks do no harm
    EXPECT_FALSE(p.isLocked());
}

TEST(PropertyPersistence, RemovingFromALargeTreeKeepsTheOthersInOrder) {
    Properties p;
    for (int i = 0; i < 40; ++i) p["k" + std::to_string(i)] = Property(i);
    EXPECT_FALSE(p.remove("absent"));
    EXPECT_TRUE(p.remove("k7"));
    EXPECT_FALSE(p.remove("k7"));
    EXPECT_TRUE(p.remove("k39"));
    // 40 entries less "k7" and "k39"; the failed removals do not count.
    EXPECT_EQ(p.size(), 38u);
    EXPECT_FALSE(p.exists("k7"));
    EXPECT_EQ(p["k8"].toInt(), 8);
    std::vector<std::string> keys;
    for (const auto& e : p) keys.push_back(e.key);
    EXPECT_EQ(keys[6], "k6");
    // "k8" moves up into the place of "k7", and the order is otherwise unchanged.
    EXPECT_EQ(keys[7], "k8");
    EXPECT_EQ(keys.back(), "k38");
    // Down to a few, lookups still find every key.
    for (int i = 0; i < 35; ++i) p.remove("k" + std::to_string(i));
    EXPECT_EQ(p.size(), 4u);  // k35 to k38
    EXPECT_TRUE(p.exists("k36"));
    EXPECT_FALSE(p.exists("k0"));
}

}  // namespace
