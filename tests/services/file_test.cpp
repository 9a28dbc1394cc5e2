/*
 * Checks paths as text, files on disk and a byte store in memory. The path tests compare what
 * joining and splitting make of a string, without needing the files to exist. The disk tests work
 * in a folder that the fixture clears before the test and removes after it, and they cover
 * refusals too: reading a missing file, a folder, a pipe or content past a limit has to raise an
 * exception. The byte store tests follow its single position through reads, writes and seeks, then
 * exchange content with files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "quil/exception.h"
#include "quil/services/backing_store.h"
#include "quil/services/file.h"
#include "support/test_cases.h"

namespace {

using Quil::BackingStore;
using Quil::File;

// Leading separators of the right part are dropped, so "/home/u" joined with "/etc/passwd" stays
// below "/home/u"; std::filesystem::path would let the absolute part replace the folder. An empty
// left part adds no separator, so "name" stays relative.
TEST(FilePath, JoinsWithTheSeparatorAndReadsBackslashesAsSeparators) {
    struct Case {
        File file;
        const char* path;
    } cases[] = {
        {File("/home/u/driver") / "papers.hex", "/home/u/driver/papers.hex"},
        {File(L"/home/u/driver") / L"zCtabpaper.xml", "/home/u/driver/zCtabpaper.xml"},
        {File("/home/u/driver/") / "papers.hex", "/home/u/driver/papers.hex"},
        // Text built with a backslash, as the driver builds it.
        {File(std::string("/home/u/driver") + "\\papers.hex"), "/home/u/driver/papers.hex"},
        {File(L"C:\\Users\\u\\driver\\papers.hex"), "C:/Users/u/driver/papers.hex"},
        {File("/home/u") / "driver\\Cache\\x.bin", "/home/u/driver/Cache/x.bin"},
        // A joined part is always inside the folder.
        {File("/home/u") / "/etc/passwd", "/home/u/etc/passwd"},
        {File("/home/u") / "\\\\x", "/home/u/x"},
        {File("/") / "tmp", "/tmp"},
        {File("") / "name", "name"},
        {File("/a//b///c/"), "/a/b/c"},
        {File("/home/u") / "", "/home/u"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.file.getPath(), c.path);
}

TEST(FilePath, NamesExtensionsAndParents) {
    const File f(L"/home/u/driver/settings.cfp");
    EXPECT_EQ(f.getName(), "settings.cfp");
    EXPECT_EQ(f.getExtension(), ".cfp");
    EXPECT_EQ(f.getParent().getPath(), "/home/u/driver");
    EXPECT_EQ(f.getWidePath(), L"/home/u/driver/settings.cfp");
    EXPECT_EQ(File("/home/u/archive.tar.gz").getExtension(), ".gz");
    EXPECT_EQ(File("/home/u/noext").getExtension(), "");
    EXPECT_EQ(File("/x").getParent().getPath(), "/");
    // The parent of a bare name is empty, not "/", which would turn a relative path into an
    // absolute one.
    EXPECT_EQ(File("bare").getParent().getPath(), "");
    EXPECT_EQ(File(L"/d/\u00e9t\u00e9.xml").getWideName(), L"\u00e9t\u00e9.xml");
}

class FileSystem : public ::testing::Test {
protected:
    void SetUp() override {
        folder = File(std::string(::testing::TempDir())) / ("quil_file_" + CurrentTestName());
        folder.removeAll();
        folder.makeDirectories();
    }
    void TearDown() override { folder.removeAll(); }
    File folder;
};

TEST_F(FileSystem, WriteReadExistsRemove) {
    const File f = folder / "papers.hex";
    EXPECT_FALSE(f.exists());
    // The literal is split because "\0" followed directly by "0001" would be read as the octal
    // escape \000 and swallow two of the digits.
    const std::string bytes("0000\0" "0001\xff", 10);
    f.write(bytes);
    EXPECT_TRUE(f.exists());
    EXPECT_TRUE(f.isFile());
    EXPECT_FALSE(f.isDirectory());
    EXPECT_EQ(f.size(), 10u);
    EXPECT_EQ(f.read(), bytes);
    f.write("shorter");  // replaced whole
    EXPECT_EQ(f.read(), "shorter");
    EXPECT_TRUE(f.remove());
    EXPECT_FALSE(f.exists());
    EXPECT_FALSE(f.remove());  // missing: quiet
    EXPECT_THROW((void)f.read(), Quil::Exception);
    EXPECT_THROW((void)folder.read(), Quil::Exception);
    // Missing parent folders are not made on the way; makeDirectories has to come first.
    EXPECT_THROW((folder / "no" / "such" / "x").write("x"), Quil::Exception);
}

struct PastLimitCase {
    const char* name;
    const char* device;  // null: a file of the folder
    std::uint64_t limit;
};
CASE_PRINTS_ITS_NAME(PastLimitCase)

// A device without end counts as it is read; a file by its size.
const PastLimitCase kPastLimitCases[] = {{"a file past the limit", nullptr, 9},
                                         {"a device without end", "/dev/zero", File::kReadLimit}};

using ReadPastTheLimit = WithCases<FileSystem, PastLimitCase>;

TEST_P(ReadPastTheLimit, AFileReadWholeIsRefusedPastItsLimit) {
    const PastLimitCase& c = GetParam();
    const File f = folder / "ticket.xml";
    f.write("0123456789");
    // A limit equal to the size is still accepted: these 10 bytes pass with a limit of 10 and are
    // refused with the table's 9.
    EXPECT_EQ(f.read(10), "0123456789");
    const File file = c.device ? File(c.device) : f;
    try {
        (void)file.read(c.limit);
        ADD_FAILURE() << "read";
    } catch (const Quil::Exception& e) {
        EXPECT_NE(e.message().find("\"" + file.getPath() + "\": it holds more than " + std::to_string(c.limit) +
                                   " bytes"),
                  std::string::npos)
            << e.message();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadPastTheLimit, ::testing::ValuesIn(kPastLimitCases), CaseName<PastLimitCase>);

// Opening a pipe for reading normally blocks until some process opens it for writing. None does
// here, so a plain open would hang the test instead of failing it.
TEST_F(FileSystem, APipeIsRefusedWithoutWaitingForAWriter) {
    const File pipe = folder / "zCtabpaper.xml";
    // Stops the test if the pipe cannot be made, since the read would then fail for another
    // reason.
    ASSERT_EQ(::mkfifo(pipe.getPath().c_str(), 0600), 0);
    EXPECT_TRUE(pipe.exists());
    EXPECT_FALSE(pipe.isFile());
    try {
        (void)pipe.read();
        ADD_FAILURE() << "read";
    } catch (const Quil::Exception& e) {
        EXPECT_NE(e.message().find("it is a pipe"), std::string::npos) << e.message();
    }
}

TEST_F(FileSystem, ListsAFolderSortedByName) {
    (folder / "b.txt").write("b");
    (folder / "a.txt").write("a");
    (folder / "Cache").makeDirectories();
    (folder / "Cache" / "inner").write("i");
    std::vector<std::string> names;
    for (const auto& f : folder.list()) names.push_back(f.getName());
    // Names compare by character code, so the C of Cache (0x43) comes before the a of a.txt
    // (0x61). The file inner is absent because list does not enter subfolders.
    EXPECT_EQ(names, (std::vector<std::string>{"Cache", "a.txt", "b.txt"}));
    EXPECT_TRUE((folder / "Cache").isDirectory());
    // Listing a file or a missing path gives an empty result, where read would throw.
    EXPECT_TRUE((folder / "a.txt").list().empty());
    EXPECT_TRUE((folder / "missing").list().empty());
    EXPECT_FALSE((folder / "Cache").remove());  // not empty: not removed
    (folder / "Cache").removeAll();
    EXPECT_FALSE((folder / "Cache").exists());
}

TEST(ByteStore, ReadsWritesAndSeeks) {
    BackingStore s;
    s.write("hello world");
    EXPECT_EQ(s.size(), 11u);
    EXPECT_TRUE(s.atEnd());
    s.seek(6);
    // Six bytes from position 6 fill 6 to 11; the store held 11 bytes, so it grows to 12.
    s.write("WORLD!");  // overwrites and extends
    EXPECT_EQ(s.bytes(), "hello WORLD!");
    s.seek(0);
    char buf[5];
    EXPECT_EQ(s.read(buf, 5), 5u);
    EXPECT_EQ(std::string(buf, 5), "hello");
    // Takes the 7 bytes from position 5 to the end, which leaves the next read nothing.
    EXPECT_EQ(s.readText(), " WORLD!");
    EXPECT_EQ(s.read(buf, 5), 0u);
    // 13 lies past the 12 bytes, and the refused seek leaves the position at 12.
    EXPECT_THROW(s.seek(13), Quil::Exception);
    EXPECT_EQ(s.tell(), 12u);
}

TEST(ByteStore, ReadIsBoundedByTheBytesThere) {
    BackingStore s(std::string("abc"));
    char buf[8192];
    EXPECT_EQ(s.read(buf, sizeof buf), 3u);
}

TEST_F(FileSystem, ByteStoreLoadsAndSavesFiles) {
    const File f = folder / "conf.bin";
    BackingStore out(std::string("bytes\0more", 10));
    out.seek(3);
    out.save(f);  // the whole content, whatever the position
    BackingStore in(std::string("old"));
    in.load(f);
    EXPECT_EQ(in.bytes(), std::string("bytes\0more", 10));
    EXPECT_EQ(in.tell(), 0u);
    // A failed load must not cost the old content, so the store may give up its bytes only once
    // the file has been read.
    BackingStore kept(std::string("kept"));
    EXPECT_THROW(kept.load(folder / "missing"), Quil::Exception);
    EXPECT_EQ(kept.bytes(), "kept");
}

}  // namespace
