// The settings archive: what goes in and stays out when it is written, and
// archives from outside that are refused with nothing written.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quil/exception.h"
#include "quil/services/archive.h"
#include "quil/services/file.h"
#include "support/folder_tree.h"
#include "support/little_endian.h"
#include "support/test_cases.h"
#include "support/zip_builder.h"

namespace {

namespace fs = std::filesystem;
using Quil::File;
using Quil::Services::Archive;
using Quil::Services::ArchiveError;
using Quil::Services::ArchiveLimits;
using zip_test::ZipEntry;

// Checks that a settings archive holds and unpacks just what it should, working in a fresh scratch
// folder per test. Writing tests build a folder tree, pass it through add and save, and read the
// result back with a second Archive, so nothing held in memory by the writer can hide a mistake.
// Reading tests make zip files with a helper or byte by byte, and compare what load lists, what
// read returns and what extract puts on disk. The hostile cases run through one parameterised test
// that compares the target before and after a refusal.
struct ArchiveFixture : ::testing::Test {
    fs::path scratch;

    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string. If it fails, the fatal assertion skips the test body while scratch is still
        // empty, and TearDown then has nothing to remove.
        std::string pattern = (fs::temp_directory_path() / "archive-test-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        scratch = pattern;
    }
    void TearDown() override {
        // With an error code remove_all reports trouble here instead of throwing, so cleanup does
        // not fail a test. It removes symbolic links without following them, which matters for the
        // tests that link out of their tree.
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    std::string path(const std::string& rel) const { return (scratch / rel).string(); }
    void put(const std::string& rel, const std::string& text) const {
        // An ofstream does not create missing folders. The stream on the next line is a temporary,
        // closed at the end of its statement, so the text is on disk when put returns.
        fs::create_directories((scratch / rel).parent_path());
        std::ofstream(scratch / rel, std::ios::binary) << text;
    }
    std::string get(const std::string& rel) const { return File(path(rel)).read(); }
    // Every path under the scratch folder, relative, sorted.
    std::vector<std::string> tree() const { return folderTree(scratch); }
};

using ArchiveWriting = ArchiveFixture;

TEST_F(ArchiveWriting, HoldsTheTreeLessWhatIsRemovedAndExcluded) {
    put("user/zCconf_export.xml", "<settings/>");
    put("user/papers.hex", "00000000");
    put("user/job_tmp.xml", "job");
    put("user/locale.txt", "de-DE");
    put("user/Cache/a.bin", "cached");
    put("user/Cache/deep/b.bin", "cached");
    put("user/Profiles/Größe.xml", "<p/>");
    put("user/Profiles/Cache/kept.txt", "not the top cache");

    Archive out(File(path("out.cfp")));
    out.add(File(path("user")), File(path("user")));
    // Names are given relative to the base folder passed to add. Both narrow and wide strings must
    // work, here and in exists below.
    out.remove("job_tmp.xml");
    out.remove(L"locale.txt");
    // Removing a name that was never added must pass quietly; an exception here would end the
    // test.
    out.remove("not-there.txt");
    // Leaves out the top-level folder with everything below it, but not the folder of the same
    // name inside Profiles.
    out.exclude("Cache");
    // Replaces the text for the archive only: the file on disk still holds "<p/>", so finding
    // "<q/>" after unpacking shows that the set content won.
    out.setContent("Profiles/Größe.xml", "<q/>");
    out.save();

    Archive in(File(path("out.cfp")));
    in.load();
    // The list is in byte order, capitals before small letters, and folders end in a slash. The
    // excluded folder must leave no "Cache/" entry behind either.
    EXPECT_EQ(in.entries(), (std::vector<std::string>{"Profiles/", "Profiles/Cache/", "Profiles/Cache/kept.txt",
                                                      "Profiles/Größe.xml", "papers.hex", "zCconf_export.xml"}));
    EXPECT_TRUE(in.exists("zCconf_export.xml"));
    EXPECT_TRUE(in.exists(L"Profiles/Größe.xml"));
    EXPECT_FALSE(in.exists("job_tmp.xml"));
    EXPECT_FALSE(in.exists("Cache/a.bin"));

    // The folder "other" does not exist yet, so extract has to create it.
    in.extract(File(path("other")));
    EXPECT_EQ(get("other/zCconf_export.xml"), "<settings/>");
    EXPECT_EQ(get("other/papers.hex"), "00000000");
    EXPECT_EQ(get("other/Profiles/Größe.xml"), "<q/>");
    EXPECT_EQ(get("other/Profiles/Cache/kept.txt"), "not the top cache");
    EXPECT_FALSE(fs::exists(scratch / "other/Cache"));
    // No staging folder is left behind.
    for (const auto& e : fs::directory_iterator(scratch / "other"))
        EXPECT_NE(e.path().filename().string().rfind(".quil-", 0), 0u) << e.path();
}

// Adding user/sub against the base user keeps the "sub/" prefix. The added folder itself gets no
// entry of its own, unlike folders found below it.
TEST_F(ArchiveWriting, NamesAreRelativeToTheBaseFolder) {
    put("user/sub/x.txt", "x");
    Archive out(File(path("out.cfp")));
    out.add(File(path("user/sub")), File(path("user")));
    out.save();
    Archive in(File(path("out.cfp")));
    in.load();
    EXPECT_EQ(in.entries(), (std::vector<std::string>{"sub/x.txt"}));
}

TEST_F(ArchiveWriting, LinksInTheTreeStayOut) {
    put("secret.txt", "outside");
    put("user/a.txt", "a");
    fs::create_symlink(scratch / "secret.txt", scratch / "user/link.txt");
    // This link points at the scratch folder that contains it, so following it would lead back
    // into the same tree without end, and would also pick up secret.txt.
    fs::create_directory_symlink(scratch, scratch / "user/up");
    Archive out(File(path("out.cfp")));
    out.add(File(path("user")), File(path("user")));
    out.save();
    Archive in(File(path("out.cfp")));
    in.load();
    EXPECT_EQ(in.entries(), (std::vector<std::string>{"a.txt"}));
}

TEST_F(ArchiveWriting, FailuresAreArchiveErrors) {
    put("user/a.txt", "a");
    {
        SCOPED_TRACE("a folder that is not there");
        Archive out(File(path("out.cfp")));
        // A missing folder is reported by add itself, before any save.
        EXPECT_THROW(out.add(File(path("missing")), File(path("missing"))), ArchiveError);
    }
    {
        SCOPED_TRACE("a location that cannot be written");
        Archive out(File(path("no/such/folder/out.cfp")));
        out.add(File(path("user")), File(path("user")));
        // The add succeeds and only save fails: the missing parent folders of the archive are not
        // created for it.
        EXPECT_THROW(out.save(), ArchiveError);
    }
    {
        SCOPED_TRACE("a file gone before saving");
        Archive out(File(path("out.cfp")));
        out.add(File(path("user")), File(path("user")));
        // The file vanishes between add and save. Save must report that rather than write an
        // archive that silently lacks it.
        fs::remove(scratch / "user/a.txt");
        EXPECT_THROW(out.save(), ArchiveError);
    }
    {
        SCOPED_TRACE("reading what is not a zip file");
        put("text.cfp", "this is no archive");
        Archive in(File(path("text.cfp")));
        EXPECT_THROW(in.load(), ArchiveError);
        // A failed load must not leave an object that passes for an empty archive, so extract has
        // to fail as well.
        EXPECT_THROW(in.extract(File(path("into"))), ArchiveError);
    }
    {
        SCOPED_TRACE("reading a file that is not there");
        Archive in(File(path("missing.cfp")));
        EXPECT_THROW(in.load(), ArchiveError);
    }
    // Refused at once, never waited on.
    ASSERT_EQ(::mkfifo(path("pipe.cfp").c_str(), 0600), 0);
    fs::create_directory(scratch / "folder.cfp");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. Code
    // that simply opened the path would hang the test instead of failing it.
    for (const char* name : {"pipe.cfp", "folder.cfp"}) {
        SCOPED_TRACE(name);
        Archive in(File(path(name)));
        // Caught by hand rather than with EXPECT_THROW so that the message can be checked too.
        try {
            in.load();
            ADD_FAILURE() << "loaded";
        } catch (const ArchiveError& e) {
            EXPECT_NE(e.message().find("is not a file"), std::string::npos) << e.message();
        }
        // Read and extract are tried after the failed load, since each must refuse by itself.
        EXPECT_THROW(in.read("a.txt", 10), ArchiveError);
        EXPECT_THROW(in.extract(File(path("into"))), ArchiveError);
    }
}

// Archives from outside. Each begins with a harmless entry that would
// replace a file of the target, so that a refusal must also undo what was
// unpacked before the hostile entry.
struct HostileCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    std::vector<ZipEntry> entries;
    ArchiveLimits limits;
    // Has a default so that a case can stop at its limits. The two cases that give a text make
    // sure the refusal comes from the intended check and not from another one.
    const char* reason = "";  // what the refusal says, in part
};
CASE_PRINTS_ITS_NAME(HostileCase)

std::vector<HostileCase> hostileCases() {
    // The octal modes carry the Unix file type in their upper digits: 0100000 is a regular file,
    // 0120000 a symbolic link, 0020000 a character device, 0060000 a block device and 0140000 a
    // socket. The last value says whether the name is flagged as UTF-8.
    const ZipEntry first{"keep.txt", "replaced", 0100644, true};
    // Takes the list by value, so putting the harmless entry in front does not change the caller's
    // list.
    const auto with = [&](std::vector<ZipEntry> more) {
        more.insert(more.begin(), first);
        return more;
    };
    ArchiveLimits fewEntries;
    // The case has six entries, keep.txt and five more, so it passes the limit of 3 only after
    // some entries were acceptable.
    fewEntries.maxEntries = 3;
    ArchiveLimits fewBytes;
    // The 8 bytes of "replaced" fit within 100; the 200 bytes of "big" that follow do not.
    fewBytes.maxTotalSize = 100;
    std::vector<ZipEntry> many;
    for (int i = 0; i < 5; ++i) many.push_back({"f" + std::to_string(i), "x"});
    // Backslashes must count as separators, or the names that use them would look like plain file
    // names. The name with a zero byte is built with its length of 9, because a plain literal
    // would end at the zero and become "a".
    return {
        {"ParentFolder", with({{"../evil.txt", "evil"}}), {}},
        {"ParentFolderInside", with({{"a/../../evil.txt", "evil"}}), {}},
        {"ParentFolderWithBackslashes", with({{"a\\..\\..\\evil.txt", "evil"}}), {}},
        {"AbsoluteName", with({{"/tmp/evil.txt", "evil"}}), {}},
        {"AbsoluteNameWithBackslash", with({{"\\tmp\\evil.txt", "evil"}}), {}},
        {"DriveName", with({{"C:/evil.txt", "evil"}}), {}},
        {"EmptyNamePart", with({{"a//evil.txt", "evil"}}), {}},
        {"DotNamePart", with({{"./evil.txt", "evil"}}), {}},
        {"NameNotValidText", with({{"evil\xff\xfe.txt", "evil"}}), {}},
        {"NameWithoutUtf8FlagNotValidText", with({{"evil\xc3.txt", "evil", 0100644, false}}), {}},
        {"NameWithControlCharacter", with({{"evil\n.txt", "evil"}}), {}},
        {"SymbolicLink", with({{"link", "/etc/passwd", 0120777}}), {}},
        {"LinkThenWriteThroughIt", with({{"up", "..", 0120777}, {"up/evil.txt", "evil"}}), {}},
        {"CharacterDevice", with({{"dev", "", 0020644}}), {}},
        {"BlockDevice", with({{"dev", "", 0060644}}), {}},
        {"Socket", with({{"sock", "", 0140644}}), {}},
        {"FileThenFolderOfTheSameName", with({{"a", "file"}, {"a/b", "under a file"}}), {}},
        {"TooManyEntries", with(many), fewEntries},
        {"TooManyBytes", with({{"big", std::string(200, 'x')}}), fewBytes},
        {"NameWithZeroByte", with({{std::string("a\0nul.txt", 9), "evil"}}), {}, "a zero byte in its name"},
        {"NamePartLongerThanAFileSystemTakes", with({{"a/" + std::string(300, 'n') + "/b.txt", "long"}}), {},
         "a name part longer than 255 bytes"},
    };
}

struct HostileArchive : ArchiveFixture, ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileArchive, IsRefusedWithNothingWritten) {
    const HostileCase& c = GetParam();
    put("target/keep.txt", "kept");
    zip_test::writeZip(path("hostile.cfp"), c.entries);
    // Taken after hostile.cfp is written, so the archive is in both listings and any difference
    // comes from load or extract.
    const std::vector<std::string> before = tree();

    Archive listing(File(path("hostile.cfp")));
    listing.setLimits(c.limits);
    try {
        listing.load();
        ADD_FAILURE() << "loaded";
    } catch (const ArchiveError& e) {
        EXPECT_NE(e.message().find(c.reason), std::string::npos) << e.message();
    }

    // A second object that has not called load: extract must find the problem itself and not rely
    // on an earlier listing.
    Archive unpacking(File(path("hostile.cfp")));
    unpacking.setLimits(c.limits);
    EXPECT_THROW(unpacking.extract(File(path("target"))), ArchiveError);
    // The listing holds names only and would miss a replaced text, hence the separate check of
    // keep.txt below.
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(get("target/keep.txt"), "kept");
    // This path lies outside the scratch folder, where the listing cannot see it. The text is
    // compared so that an unrelated file of the same name does not fail the test.
    EXPECT_FALSE(fs::exists("/tmp/evil.txt") && File("/tmp/evil.txt").read() == "evil");
}

// Each case becomes a test of its own, such as
// Refused/HostileArchive.IsRefusedWithNothingWritten/DriveName, with its own scratch folder.
INSTANTIATE_TEST_SUITE_P(Refused, HostileArchive, ::testing::ValuesIn(hostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using ArchiveReading = ArchiveFixture;

TEST_F(ArchiveReading, ALinkInTheTargetIsNotFollowed) {
    put("outside/x.txt", "outside");
    put("target/keep.txt", "kept");
    fs::create_directory_symlink(scratch / "outside", scratch / "target/sub");
    zip_test::writeZip(path("a.cfp"), {{"sub/x.txt", "evil"}});
    Archive in(File(path("a.cfp")));
    // The archive itself is sound and must load. Only the link in the target makes unpacking
    // wrong, as sub/x.txt would land in outside/x.txt.
    in.load();
    EXPECT_THROW(in.extract(File(path("target"))), ArchiveError);
    EXPECT_EQ(get("outside/x.txt"), "outside");
}

TEST_F(ArchiveReading, AFileInTheWayOfAFolderMovesNothing) {
    put("target/keep.txt", "kept");
    put("target/a", "a file");
    // The order matters: keep.txt comes first and could already be replaced when "a/b.txt" meets
    // the file "a". The conflict must be found before anything is moved into the target.
    zip_test::writeZip(path("a.cfp"), {{"keep.txt", "replaced"}, {"a/b.txt", "b"}});
    Archive in(File(path("a.cfp")));
    EXPECT_THROW(in.extract(File(path("target"))), ArchiveError);
    EXPECT_EQ(get("target/keep.txt"), "kept");
    EXPECT_EQ(get("target/a"), "a file");
}

TEST_F(ArchiveReading, SoundArchivesOfOtherWritersUnpack) {
    put("target/keep.txt", "kept");
    zip_test::writeZip(path("a.cfp"),
                       {{"keep.txt", "replaced"}, {"dir/", "", 040755}, {"dir\\inner.txt", "inner"},
                        {"Größe.txt", "ß"}, {"plain.txt", "no utf-8 flag", 0100644, false}});
    Archive in(File(path("a.cfp")));
    in.load();
    // The backslash name is listed with a forward slash, the form in which it is also unpacked.
    EXPECT_EQ(in.entries(), (std::vector<std::string>{"Größe.txt", "dir/", "dir/inner.txt", "keep.txt", "plain.txt"}));
    in.extract(File(path("target")));
    EXPECT_EQ(get("target/keep.txt"), "replaced");
    EXPECT_EQ(get("target/dir/inner.txt"), "inner");
    EXPECT_EQ(get("target/Größe.txt"), "ß");
    EXPECT_EQ(get("target/plain.txt"), "no utf-8 flag");
}

// An archive read from its start (its central directory cut off): a
// compressed entry whose sizes follow its data ("a.xml") yet whose header
// also gives a compressed size, larger than its data, then a stored entry.
// Only one way of reading it may hold: listing and unpacking walk it alike.
std::string sizeAfterTheDataArchive() {
    using little_endian::put16;
    using little_endian::put32;
    const std::string text = "<properties/>";
    // The length is given because the data ends in a zero byte, which would otherwise be lost.
    const std::string deflated("\xb3\x29\x28\xca\x2f\x48\x2d\x2a\xc9\x4c\x2d\xd6\xb7\x03\x00", 15);
    std::string out;
    put32(out, 0x04034b50);
    // Flag 0x0008 says the sizes follow the data, 0x0800 that the name is UTF-8; method 8 is
    // deflate.
    put16(out, 20), put16(out, 0x0808), put16(out, 8), put16(out, 0), put16(out, 0x21);
    // The header claims 100 compressed bytes where there are 15. Only 71 bytes follow the name in
    // the whole archive, so a reader that trusts the header runs past the end.
    put32(out, 0), put32(out, 100), put32(out, static_cast<std::uint32_t>(text.size()));
    put16(out, 5), put16(out, 0);
    out += "a.xml" + deflated;
    // The record after the data holds the true checksum and sizes, 15 packed and 13 unpacked.
    put32(out, 0x08074b50), put32(out, zip_test::crc32(text));
    put32(out, static_cast<std::uint32_t>(deflated.size())), put32(out, static_cast<std::uint32_t>(text.size()));
    put32(out, 0x04034b50);
    put16(out, 20), put16(out, 0x0800), put16(out, 0), put16(out, 0), put16(out, 0x21);
    put32(out, zip_test::crc32("b")), put32(out, 1), put32(out, 1);
    put16(out, 5), put16(out, 0);
    // A stored entry: the five bytes of the name, then its single byte of data.
    out += "b.txtb";
    // Only the signature of a central directory record. It ends the run of entries, but names and
    // sizes can be had from the local headers alone.
    put32(out, 0x02014b50);
    return out;
}

TEST_F(ArchiveReading, ListingAndUnpackingAgreeOnWhereAnEntryEnds) {
    put("target/keep.txt", "kept");
    put("a.cfp", sizeAfterTheDataArchive());
    Archive in(File(path("a.cfp")));
    // Refusing this archive and accepting it are both allowed. What must not happen is that load
    // and extract decide differently.
    bool listed = true;
    try {
        in.load();
        EXPECT_EQ(in.entries(), (std::vector<std::string>{"a.xml", "b.txt"}));
    } catch (const ArchiveError&) {
        listed = false;
    }
    bool unpacked = true;
    try {
        in.extract(File(path("target")));
    } catch (const ArchiveError&) {
        unpacked = false;
    }
    EXPECT_EQ(listed, unpacked);
    if (unpacked) {
        EXPECT_EQ(get("target/a.xml"), "<properties/>");
        EXPECT_EQ(get("target/b.txt"), "b");
    }
}

// A compressed "a.txt" whose header points its end at the data of the next
// entry, "mine.txt", whose bytes are the header and data of a
// "zCconf_export.xml". Read by the header's size the archive holds the
// settings file; read entry by entry it holds "mine.txt".
std::string entryInsideAnotherArchive() {
    using little_endian::put16;
    using little_endian::put32;
    const std::string deflatedX("\xab\x00\x00", 3);  // "x"
    const std::string inner = zip_test::zipBytes({{"zCconf_export.xml", "<properties/>"}});
    // Keeps the 30 bytes of fixed header, 17 of name and 13 of data, 60 in all, and cuts off the
    // inner archive's central directory.
    const std::string hidden = inner.substr(0, 30 + 17 + 13);
    std::string out;
    put32(out, 0x04034b50);
    put16(out, 20), put16(out, 0x0808), put16(out, 8), put16(out, 0), put16(out, 0x21);
    // The claimed compressed size is 3 + 16 + 30 + 8 = 57: the real data, the record after it, and
    // the header and name of "mine.txt". Skipping that far lands exactly on the hidden header.
    put32(out, 0), put32(out, static_cast<std::uint32_t>(deflatedX.size() + 16 + 30 + 8)), put32(out, 1);
    put16(out, 5), put16(out, 0);
    out += "a.txt" + deflatedX;
    put32(out, 0x08074b50), put32(out, zip_test::crc32("x"));
    // The true sizes, 3 packed and 1 unpacked, which put the next entry directly after this
    // record.
    put32(out, static_cast<std::uint32_t>(deflatedX.size())), put32(out, 1);
    put32(out, 0x04034b50);
    put16(out, 20), put16(out, 0x0800), put16(out, 0), put16(out, 0), put16(out, 0x21);
    // Stored with a correct checksum and size, so "mine.txt" is a sound entry whose 60 bytes
    // merely look like another one.
    put32(out, zip_test::crc32(hidden)), put32(out, static_cast<std::uint32_t>(hidden.size()));
    put32(out, static_cast<std::uint32_t>(hidden.size()));
    put16(out, 8), put16(out, 0);
    out += "mine.txt" + hidden;
    put32(out, 0x02014b50);
    return out;
}

TEST_F(ArchiveReading, WhatIsListedIsWhatIsReadAndUnpacked) {
    put("a.cfp", entryInsideAnotherArchive());
    Archive in(File(path("a.cfp")));
    in.load();
    EXPECT_EQ(in.entries(), (std::vector<std::string>{"a.txt", "mine.txt"}));
    // The hidden name must be as unknown to read as it is to the listing, or a caller could be
    // given settings that the listing never showed.
    EXPECT_THROW(in.read("zCconf_export.xml", 100), ArchiveError);
    in.extract(File(path("target")));
    // The whole scratch folder is compared, so a stray zCconf_export.xml anywhere in it would
    // show.
    EXPECT_EQ(tree(), (std::vector<std::string>{"a.cfp", "target", "target/a.txt", "target/mine.txt"}));
    EXPECT_EQ(in.read("a.txt", 100), "x");
    EXPECT_EQ(in.read("mine.txt", 1000), get("target/mine.txt"));
}

TEST_F(ArchiveReading, OfEntriesOfTheSameNameTheLastIsReadAsItIsUnpacked) {
    zip_test::writeZip(path("a.cfp"), {{"a.txt", "first"}, {"b.txt", "b"}, {"a.txt", "last"}});
    Archive in(File(path("a.cfp")));
    in.load();
    EXPECT_EQ(in.entries(), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(in.read("a.txt", 100), "last");
    // The second argument caps the bytes returned: a longer entry is cut, not refused. The result
    // "la" also shows that the cap applies to the last entry and not to "first".
    EXPECT_EQ(in.read("a.txt", 2), "la");
    in.extract(File(path("target")));
    EXPECT_EQ(get("target/a.txt"), "last");
}

// An archive without entries is valid: load succeeds, and looking up a name gives false rather
// than an error.
TEST_F(ArchiveReading, AnEmptyArchiveHasNoEntries) {
    zip_test::writeZip(path("empty.cfp"), {});
    Archive in(File(path("empty.cfp")));
    in.load();
    EXPECT_TRUE(in.entries().empty());
    EXPECT_FALSE(in.exists("zCconf_export.xml"));
}

}  // namespace

namespace {

// Archives of another zip writer, compressed, as the fuzz corpus keeps them.
TEST_F(ArchiveReading, CompressedArchivesOfAnotherWriterUnpack) {
    // QUIL_SOURCE_DIR is joined to the path at compile time as a string literal, so the test reads
    // the corpus in the source tree and needs that tree when it runs.
    const std::string corpus = QUIL_SOURCE_DIR "/fuzz/corpus/settings_archive/";
    Archive in(File(corpus + "export_deflated"));
    in.load();
    EXPECT_EQ(in.entries(), (std::vector<std::string>{"papers.hex", "zCconf_export.xml", "zCtabpaper.xml"}));
    in.extract(File(path("target")));
    EXPECT_EQ(get("target/papers.hex"), "00000001410062000000000186A000024220");

    // Small when packed, past the limit when unpacked.
    Archive large(File(corpus + "large_unpacked"));
    ArchiveLimits limits;
    // The limit is 1,048,576 bytes and counts unpacked data, so the small size of the file on disk
    // does not help it through.
    limits.maxTotalSize = 1 << 20;
    large.setLimits(limits);
    EXPECT_THROW(large.extract(File(path("large"))), ArchiveError);
    // is_empty throws for a missing path, so the target folder must exist after the refusal, with
    // neither unpacked files nor a staging folder in it.
    EXPECT_TRUE(fs::is_empty(scratch / "large"));
}

}  // namespace
