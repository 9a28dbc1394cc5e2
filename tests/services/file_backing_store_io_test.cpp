/*
 * Saves property trees to XML files, or to a byte store in memory, loads them into a second tree
 * and compares the two. Trees are compared through dump(), which flattens one to a text, so a
 * single comparison covers keys, values, order and nesting. The fixture gives a test a folder of
 * its own to write in. A damaged file is checked from both sides: the exception has to name the
 * fault and the file, and the tree and the file have to be unchanged afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "quil/exception.h"
#include "quil/property.h"
#include "quil/services/file.h"
#include "quil/services/file_backing_store_io.h"
#include "support/test_cases.h"

namespace {

using Quil::File;
using Quil::Properties;
using Quil::Services::FileBackingStoreIO;

// A fresh folder per test, removed afterwards.
class Persistence : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests apart that run at the same time in separate
        // processes.
        folder = File(std::string(::testing::TempDir())) /
                 ("quil_persist_" + std::to_string(::getpid()) + "_" + CurrentTestName());
        // A run that crashed before TearDown may have left this folder behind. Usually it does not
        // exist, and removeAll has to accept that.
        folder.removeAll();
        folder.makeDirectories();
    }
    void TearDown() override { folder.removeAll(); }
    File folder;
};

// Keys, values, order and nesting as one text, to compare trees whole.
std::string dump(const Properties& p, const std::string& indent = "") {
    // A node's line comes before its subtree, which is indented two spaces further, so moving a
    // key to another level or swapping siblings changes the text. The text of p itself is not
    // included.
    std::string out;
    for (const auto& e : p) {
        out += indent + "[" + e.key + "]=[" + e.value.text() + "]\n";
        out += dump(e.value, indent + "  ");
    }
    return out;
}

// Gathers what XML may alter or cannot carry as it stands. The file and the memory round trip
// share it, so an awkward value added here is tested in both.
Properties sample() {
    Properties p;
    p.setText("root value");
    p["A4Tab"]["TabPaperManufacturer"] = "KOKUYO-A4-S";
    p["A4Tab"]["TabPaperExtension"] = 11988.8;
    p["A4Tab"]["Units"] = "MilliMeter";
    p["LetterTab"]["TabPaperManufacturer"] = "Blanks-USA-Copy-5";
    p["zeta"] = "";  // empty value, sorts last by name but is not last
    p["alpha"] = L"\u00c4rger \u65e5\u672c \U0001F600";
    p["markup"] = "<a href=\"x\">&amp;</a> 'q'";
    p["lines"] = "one\ntwo\r\nthree\tfour  five ";
    // The length is passed because a bare literal would end at the NUL and leave "nul"; the 9
    // counts three letters, the NUL, "bell" and the \a.
    p["control"] = std::string("nul\0bell\a", 9);
    // 0xFF and 0xFE never occur in UTF-8, and the closing 0xC3 is a lead byte without its
    // continuation, so these bytes cannot be written as UTF-8 characters.
    p["bytes"] = std::string("\xff\xfe not utf-8 \xc3");
    p[""] = "empty key";
    p[std::string("key\nwith\0odd", 12)] = "x";
    p["deep"]["a"]["b"]["c"]["d"] = "bottom";
    // This node already has children, so the writer has to keep a text and a subtree under one
    // key.
    p["deep"]["a"].setText("middle");
    return p;
}

TEST_F(Persistence, RoundTripKeepsKeysValuesOrderAndNestingExactly) {
    const Properties original = sample();
    const File file = folder / "zCtabpaper.xml";
    FileBackingStoreIO(file).save(original);
    Properties read;
    FileBackingStoreIO(file).load(read);
    EXPECT_EQ(dump(read), dump(original));
    // dump() leaves out the root's own text, so it needs a check of its own.
    EXPECT_EQ(read.text(), "root value");
    EXPECT_EQ(read["control"].text(), std::string("nul\0bell\a", 9));
    // Saving what was read writes the same file.
    const std::string first = file.read();
    FileBackingStoreIO(file).save(read);
    EXPECT_EQ(file.read(), first);
}

// Loading merges by key: Units changes from MilliMeter to Inch, TabPaperManufacturer and LetterTab
// stay because the file lacks them, and the unknown New is appended last.
TEST_F(Persistence, LoadingLaysTheFileOverTheTree) {
    Properties file;
    file["A4Tab"]["Units"] = "Inch";
    file["New"] = "n";
    FileBackingStoreIO(folder / "app.xml").save(file);

    Properties tree;
    tree["A4Tab"]["TabPaperManufacturer"] = "KOKUYO-A4-S";
    tree["A4Tab"]["Units"] = "MilliMeter";
    tree["LetterTab"]["Units"] = "MilliMeter";
    FileBackingStoreIO(folder / "app.xml").load(tree);
    EXPECT_EQ(dump(tree),
              "[A4Tab]=[]\n  [TabPaperManufacturer]=[KOKUYO-A4-S]\n  [Units]=[Inch]\n"
              "[LetterTab]=[]\n  [Units]=[MilliMeter]\n[New]=[n]\n");
}

TEST_F(Persistence, SavingCreatesTheFolderOnlyWhenAsked) {
    Properties p;
    p["k"] = "v";
    const File nested = folder / "a" / "b" / "store.xml";
    // This has to come before the save that creates a/b, since afterwards the same call would find
    // the folder there.
    EXPECT_THROW(FileBackingStoreIO(nested, 0).save(p), Quil::Exception);
    EXPECT_FALSE(nested.exists());
    FileBackingStoreIO(nested, FileBackingStoreIO::kCreateFolder).save(p);
    EXPECT_TRUE(nested.isFile());
}

// One damaged text and the fragment of the message that identifies its fault. For a fault in a
// nested property the fragment is the path of keys: A4Tab/x for key x under A4Tab.
struct DamageCase {
    const char* name;
    std::string text;
    const char* expected;  // part of the message
};
CASE_PRINTS_ITS_NAME(DamageCase)

const DamageCase kDamageCases[] = {
    {"truncated", "<properties><property key=\"a\" value=\"1\">", "line 1"},
    {"not XML", "garbage", "malformed XML"},
    {"empty", "", "no root element"},
    {"other root", "<settings/>", "<settings>"},
    {"other element", "<properties><entry key=\"a\"/></properties>", "unexpected element <entry>"},
    {"no key", "<properties><property value=\"1\"/></properties>", "without a key"},
    {"bad hex", "<properties><property key=\"a\" value-hex=\"4G\"/></properties>", "not hexadecimal"},
    {"odd hex", "<properties><property key=\"a\" value-hex=\"414\"/></properties>", "not hexadecimal"},
    {"both forms", "<properties><property key=\"a\" value=\"x\" value-hex=\"41\"/></properties>", "both"},
    {"stray text", "<properties>text<property key=\"a\"/></properties>", "unexpected text"},
    {"stray attribute", "<properties><property key=\"a\" valu=\"1\"/></properties>", "unexpected attribute"},
    {"second root", "<properties/><properties/>", "more than one root"},
    {"coded not coded", "<properties><property key=\"a\" value-coded=\"4711\"/></properties>", "is not coded"},
    {"coded and plain", "<properties><property key=\"a\" value=\"1\" value-coded=\"ffff31\"/></properties>",
     "both"},
    {"nested error", "<properties><property key=\"A4Tab\"><property key=\"x\" value-hex=\"Z\"/></property></properties>",
     "A4Tab/x"},
};

using DamagedFile = WithCases<Persistence, DamageCase>;

// The tree is filled before loading and already holds A4Tab, which the nested case has too, so
// elements applied before the fault was found would show up in the dump.
TEST_P(DamagedFile, DamagedFilesRaiseAClearErrorAndLoseNothing) {
    const DamageCase& c = GetParam();
    const File file = folder / "store.xml";
    file.write(c.text);
    Properties tree;
    tree["keep"] = "me";
    tree["A4Tab"]["Units"] = "Inch";
    const std::string before = dump(tree);
    try {
        FileBackingStoreIO(file).load(tree);
        // Non-fatal, so the comparisons after the try block still run and show whether the tree
        // was touched.
        ADD_FAILURE() << c.name << ": no error";
    } catch (const Quil::Exception& e) {
        const std::string m = e.message();
        EXPECT_NE(m.find(c.expected), std::string::npos) << c.name << ": " << m;
        EXPECT_NE(m.find(file.getPath()), std::string::npos) << c.name << ": " << m;
    }
    EXPECT_EQ(dump(tree), before) << c.name;
    EXPECT_EQ(file.read(), c.text) << c.name;  // the file is left as it was
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedFile, ::testing::ValuesIn(kDamageCases), CaseName<DamageCase>);

TEST_F(Persistence, SecretsAreWrittenCodedOrLeftOut) {
    Properties tree;
    tree["Paper"] = "A4";
    tree["PrivatePrintPassword"] = "4711";
    tree["PrivatePrintPswdEx"] = "ffff4142";  // already coded: read back the same
    tree["DepartmentCode"] = "90210";
    tree["dKeeperBoxPassword"] = "";  // empty: nothing to hide
    const File file = folder / "settings.xml";
    FileBackingStoreIO(file).save(tree);
    const std::string coded = file.read();
    // The quotes tie the first two texts to a complete attribute value, so the same characters
    // inside a longer coded value are no match; 90210 is looked for anywhere.
    for (const char* clear : {"\"4711\"", "\"ffff4142\"", "90210"})
        EXPECT_EQ(coded.find(clear), std::string::npos) << clear << " in " << coded;
    Properties back;
    FileBackingStoreIO(file).load(back);
    EXPECT_EQ(dump(back), dump(tree));

    // For a file others will read the secrets are not written at all.
    FileBackingStoreIO(file, FileBackingStoreIO::kLeaveOutSecrets).save(tree);
    Properties shared;
    FileBackingStoreIO(file).load(shared);
    // The empty dKeeperBoxPassword is left out along with its key, although it has no value to
    // hide.
    EXPECT_EQ(dump(shared), "[Paper]=[A4]\n");
    EXPECT_EQ(Quil::Services::writePropertiesXml(tree, Quil::Services::Secrets::LeftOut), file.read());
}

TEST_F(Persistence, AMissingFileIsAnErrorNamingIt) {
    Properties tree;
    try {
        FileBackingStoreIO(folder / "none.xml").load(tree);
        FAIL() << "no error";
    } catch (const Quil::Exception& e) {
        EXPECT_NE(e.message().find("none.xml"), std::string::npos) << e.message();
    }
}

TEST_F(Persistence, AFailedSaveKeepsTheOldFile) {
    const File file = folder / "store.xml";
    Properties p;
    p["k"] = "old";
    FileBackingStoreIO(file).save(p);
    const std::string old = file.read();
    (folder / "store.xml.blocked").makeDirectories();
    // A folder where the file should be cannot be replaced.
    Properties q;
    q["k"] = "new";
    EXPECT_THROW(FileBackingStoreIO(folder / "store.xml.blocked").save(q), Quil::Exception);
    EXPECT_EQ(file.read(), old);
    // No temporary is left behind.
    std::vector<std::string> names;
    for (const auto& f : folder.list()) names.push_back(f.getName());
    EXPECT_EQ(names, (std::vector<std::string>{"store.xml", "store.xml.blocked"}));
}

TEST_F(Persistence, MemorySnapshotRoundTrips) {
    const Properties original = sample();
    Quil::BackingStore store;
    Quil::Services::MemoryBackingStoreIO io(store);
    // No seek stands between save and load, so the pair has to deal with the store's position
    // itself.
    io.save(original);
    Properties read;
    io.load(read);
    EXPECT_EQ(dump(read), dump(original));
}

TEST_F(Persistence, DeepTreesWithinTheLimitRoundTrip) {
    Properties p;
    Properties* at = &p;
    // Each step creates a child and moves to it, so level0 to level199 form one chain. The pointer
    // stays valid because nothing is added to a node once the loop has moved on.
    for (int i = 0; i < 200; ++i) at = &(*at)["level" + std::to_string(i)];
    at->setText("bottom");
    FileBackingStoreIO(folder / "deep.xml").save(p);
    Properties read;
    FileBackingStoreIO(folder / "deep.xml").load(read);
    EXPECT_EQ(dump(read), dump(p));
}

}  // namespace
