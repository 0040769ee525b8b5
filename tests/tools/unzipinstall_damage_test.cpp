// Damaged archives, archives too big to unpack, full disks, names longer than the system takes and links that
// lead out through other links: unzipinstall fails the entry (exit 1 with a message), never leaves a damaged file
// where a good one was, and removes a link whose real target is outside the folder.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>

#include "unzip_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Some text that compresses, long enough to span many deflate blocks.
std::string Text(size_t size) {
    std::string text;
    for (size_t i = 0; text.size() < size; ++i) text += "line " + std::to_string(i * 7919 % 100003) + "\n";
    text.resize(size);
    return text;
}

uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

void PutLe32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Every record that states the entry's uncompressed size (local header, data descriptor, central directory)
// made to state this one instead.
void DeclareSize(std::string& zip, uint32_t size) {
    for (size_t at = 0; at + 4 <= zip.size(); ++at) {
        if (zip.compare(at, 4, "PK\x03\x04") == 0 && Le32(zip, at + 22) != 0) PutLe32(zip, at + 22, size);
        if (zip.compare(at, 4, "PK\x07\x08") == 0) PutLe32(zip, at + 12, size);
        if (zip.compare(at, 4, "PK\x01\x02") == 0) PutLe32(zip, at + 24, size);
    }
}

class UnzipInstallDamage : public ::testing::Test {
protected:
    RunResult Run(const std::string& archive, std::vector<std::string> extra = {}, long fileSizeLimit = 0) {
        std::vector<std::string> args{"-qq", "-o"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"-d", target, archive});
        return RunUnzipInstall(args, scratch.path(), fileSizeLimit);
    }
    TempDir scratch;
    std::string target = scratch / "target";
};

// A flipped byte in stored data (the checksum no longer matches) and in deflate data: the entry fails, the
// file it would have replaced stays as it was, no partial file is left, and later entries still come.
TEST_F(UnzipInstallDamage, DamagedDataNeverReplacesAGoodFile) {
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored, bad checksum" : "deflate, damaged stream");
        ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
        WriteAll(target + "/app.txt", "the good old file");
        const std::string content = Text(64 * 1024);
        const std::string archive = scratch / "damaged.zip";
        ASSERT_TRUE(WriteZip(archive, {{"app.txt", content}, {"after.txt", "after"}}, stored));
        std::string zip = ReadAll(archive);
        // The middle of the first entry's data.
        const size_t at = zip.find("PK\x03\x04") + 30 + std::strlen("app.txt") + 2000;
        zip[at] = static_cast<char>(zip[at] ^ 0x5a);
        zip[at + 1] = static_cast<char>(zip[at + 1] ^ 0xa5);
        WriteAll(archive, zip);

        const RunResult r = Run(archive);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_THAT(r.err, HasSubstr("could not write 'app.txt': "));
        EXPECT_EQ(ReadAll(target + "/app.txt"), "the good old file");
        EXPECT_EQ(ReadAll(target + "/after.txt"), "after");
        EXPECT_THAT(ListTree(target), ElementsAre("after.txt", "app.txt"));
        std::filesystem::remove_all(target);
    }
}

// A full disk (a file size limit here): the entry that does not fit fails and leaves nothing behind.
TEST_F(UnzipInstallDamage, AFullDiskFailsTheEntryInsteadOfLeavingPartOfIt) {
    const std::string archive = scratch / "big.zip";
    ASSERT_TRUE(WriteZip(archive, {{"big.bin", Text(1 << 20)}, {"small.txt", "small"}}));
    const RunResult r = Run(archive, {}, 256 * 1024);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("could not write 'big.bin': "));
    EXPECT_THAT(ListTree(target), ElementsAre("small.txt")) << r.err;
}

// More than the cap is refused before anything is written; the cap is settable, 8 GiB by default.
TEST_F(UnzipInstallDamage, AnArchiveDeclaringMoreThanTheCapIsRefusedBeforeWriting) {
    const std::string archive = scratch / "bomb.zip";
    ASSERT_TRUE(WriteZip(archive, {{"a.bin", std::string(3000, '\0')}, {"b.bin", std::string(3000, '\0')}}));
    RunResult r = Run(archive, {"-maxbytes", "5999"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("the archive unpacks to 6000 bytes, more than the 5999 allowed"));
    EXPECT_TRUE(ListTree(target).empty());

    r = Run(archive, {"-maxbytes", "6000"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(ListTree(target), ElementsAre("a.bin", "b.bin"));

    r = Run(archive, {"-maxbytes", "lots"});
    EXPECT_EQ(r.exitCode, 2);
}

// An archive declaring more than the install folder's free space is refused before writing, and the refusal
// names that folder.
TEST_F(UnzipInstallDamage, MoreThanTheFreeSpaceIsRefusedNamingTheFolder) {
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(scratch.path().c_str(), &fs), 0);
    const unsigned long long free = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    // Each entry declares almost 4 GiB (the most a plain zip record says); enough of them exceed the disk.
    const uint32_t declared = 0xfffffff0u;
    const unsigned long long count = free / declared + 2;
    ASSERT_LT(count, 100000u) << "a disk this large needs another archive";
    std::vector<ZipItem> items;
    for (unsigned long long i = 0; i < count; ++i) items.push_back({"part" + std::to_string(i), "x"});
    const std::string archive = scratch / "huge.zip";
    ASSERT_TRUE(WriteZip(archive, items, true));
    std::string zip = ReadAll(archive);
    DeclareSize(zip, declared);
    WriteAll(archive, zip);

    const RunResult r = Run(archive, {"-maxbytes", "900000000000000000"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("bytes, more than the "));
    EXPECT_THAT(r.err, HasSubstr(" free in '" + target + "'"));
    EXPECT_TRUE(ListTree(target).empty());
}

// An entry whose data grows beyond what it declares (so the declared total said nothing) is stopped.
TEST_F(UnzipInstallDamage, DataBeyondTheDeclaredSizeIsStopped) {
    const std::string archive = scratch / "liar.zip";
    ASSERT_TRUE(WriteZip(archive, {{"zeros.bin", std::string(1 << 20, '\0')}}));
    std::string zip = ReadAll(archive);
    DeclareSize(zip, 1000);
    WriteAll(archive, zip);
    const RunResult r = Run(archive);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("could not write 'zeros.bin': "));
    EXPECT_TRUE(ListTree(target).empty());
}

// A path of exactly `length` bytes below top whose last step is `last` bytes long, its other steps at most 200.
std::string PathOfLength(const std::string& top, size_t length, size_t last) {
    const size_t folder = length - last - 1;
    std::string path = top;
    while (path.size() < folder) {
        const size_t left = folder - path.size();  // a '/' and a step of at least one byte each time
        size_t step = std::min<size_t>(200, left - 1);
        if (left - 1 - step == 1) --step;
        path += "/" + std::string(step, 'd');
    }
    return path + "/" + std::string(last, 'f');
}

// The content of the file at a path below folder that may be longer than the system takes in one call: opened a
// step at a time.
std::string ReadBelow(const std::string& folder, const std::string& relative) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t at = 0; fd >= 0;) {
        const size_t slash = relative.find('/', at);
        const std::string step = relative.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        const int next = ::openat(fd, step.c_str(), O_RDONLY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    std::string content;
    char buffer[256];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, static_cast<size_t>(n));
    if (fd >= 0) ::close(fd);
    return content;
}

// A name longer than the folder's file system takes, or a path longer than the system takes in one call, counted
// as the entry is written (a file under its temporary name first): refused before anything of it is made, so no
// folder of it and no part file stays, run after run. Names and paths at the limits are unpacked.
TEST_F(UnzipInstallDamage, AnEntryWhoseNameIsTooLongIsRefusedBeforeAnythingIsMade) {
    const long nameMax = ::pathconf(scratch.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 20);
    const size_t longest = static_cast<size_t>(nameMax);
    struct Row {
        std::string path;
        std::string refusal;  // "" when it is unpacked
        ZipItem::Kind kind = ZipItem::File;
    };
    const std::string pathTooLong = "its path is too long: ";
    const std::string pathLimit =
        " bytes as it is written, more than the " + std::to_string(PATH_MAX - 1) + " a path may have";
    const std::vector<Row> rows = {
        {"name-fits/" + std::string(longest, 'n'), ""},
        {"name-over/" + std::string(longest + 1, 'n'),
         "a name in its path is too long: " + std::to_string(longest + 1) + " bytes, more than the " +
             std::to_string(longest) + " a name may have here"},
        {PathOfLength("path-fits", PATH_MAX - 1, longest), ""},
        {PathOfLength("path-over", PATH_MAX, 5), pathTooLong + std::to_string(PATH_MAX) + pathLimit},
        {PathOfLength("folder-over", PATH_MAX, 5), pathTooLong + std::to_string(PATH_MAX) + pathLimit, ZipItem::Folder},
        // Its own path fits; the part file beside it, with its longer name, would not.
        {PathOfLength("part-over", PATH_MAX - 10, 5), pathTooLong},
    };
    std::vector<ZipItem> items{{"ok.txt", "fine"}};
    for (const Row& row : rows) items.push_back({row.path, row.refusal.empty() ? "written" : "x", row.kind});
    const std::string archive = scratch / "long.zip";
    ASSERT_TRUE(WriteZip(archive, items));

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const RunResult r = Run(archive);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        std::set<std::string> made;
        for (const auto& entry : std::filesystem::directory_iterator(target)) made.insert(entry.path().filename());
        EXPECT_EQ(made, (std::set<std::string>{"ok.txt", "name-fits", "path-fits"}));
        for (const Row& row : rows) {
            if (row.refusal.empty())
                EXPECT_EQ(ReadBelow(target, row.path), "written") << row.path.size();
            else
                // Named as the archive stores it: a folder with its trailing '/'.
                EXPECT_THAT(r.err, HasSubstr("refused '" + row.path + (row.kind == ZipItem::Folder ? "/" : "") +
                                             "': " + row.refusal))
                    << row.path.size();
        }
        EXPECT_THAT(ListTree(target + "/name-fits"), ElementsAre(std::string(longest, 'n')));
    }
}

// Each link stays inside on its own, read as text; followed through each other they end outside. Such links
// are removed after unpacking and reported; honest links stay.
TEST_F(UnzipInstallDamage, ChainedLinksThatEndOutsideAreRemoved) {
    const std::string outside = scratch / "outside";
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    WriteAll(outside + "/secret.txt", "secret");
    const std::string archive = scratch / "chain.zip";
    ASSERT_TRUE(WriteZip(archive, {{"here", ".", ZipItem::Link},
                                   {"d", "", ZipItem::Folder},
                                   {"d/up", "../here/..", ZipItem::Link},
                                   {"secret", "d/up/outside/secret.txt", ZipItem::Link},
                                   {"doc.txt", "doc"},
                                   {"readme", "doc.txt", ZipItem::Link}}));
    const RunResult r = Run(archive);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("removed link 'd/up': it leads outside the folder"));
    EXPECT_THAT(r.err, HasSubstr("removed link 'secret': it leads outside the folder"));
    EXPECT_THAT(ListTree(target), ElementsAre("doc.txt", "here", "readme"));
    EXPECT_EQ(ReadAll(target + "/readme"), "doc");
}

// A link whose way out does not exist yet is no safer: once the folder outside appears, writes through the
// install folder would land there. Followed through the links beside it, the target leaves the folder, so the link
// goes; links whose targets stay inside stay, existing or not.
TEST_F(UnzipInstallDamage, ADanglingChainThatWouldLeadOutsideIsRemoved) {
    const std::string archive = scratch / "later.zip";
    ASSERT_TRUE(WriteZip(archive, {{"d", "", ZipItem::Folder},
                                   {"d/up", "..", ZipItem::Link},
                                   {"hop", "d/up/d/up", ZipItem::Link},
                                   {"later-link", "hop/../x/evil.desktop", ZipItem::Link},
                                   {"future", "d/up/d/not-yet/file", ZipItem::Link}}));
    const RunResult r = Run(archive);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("removed link 'later-link': it leads outside the folder"));
    EXPECT_THAT(ListTree(target), ElementsAre("d/up", "future", "hop"));
}

// A chain of links longer than the system follows, or a loop, leads nowhere: its link is removed and the report
// says why, not that it leads outside. A short chain stays.
TEST_F(UnzipInstallDamage, AChainOfLinksTooLongToFollowIsRemovedAndReportedAsSuch) {
    std::vector<ZipItem> items{{"doc.txt", "doc"}, {"near", "hop", ZipItem::Link}, {"hop", "doc.txt", ZipItem::Link}};
    // long0 -> long1 -> ... -> long45 -> doc.txt
    for (int i = 45; i >= 0; --i)
        items.push_back(
            {"long" + std::to_string(i), i == 45 ? "doc.txt" : "long" + std::to_string(i + 1), ZipItem::Link});
    items.push_back({"loop-a", "loop-b", ZipItem::Link});
    items.push_back({"loop-b", "loop-a", ZipItem::Link});
    const std::string archive = scratch / "chains.zip";
    ASSERT_TRUE(WriteZip(archive, items));
    const RunResult r = Run(archive);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    for (const char* link : {"long0", "loop-b"}) {
        EXPECT_THAT(r.err, HasSubstr("removed link '" + std::string(link) + "': its chain of links is too long"));
        EXPECT_THAT(r.err, Not(HasSubstr("removed link '" + std::string(link) + "': it leads outside")));
        EXPECT_FALSE(std::filesystem::is_symlink(target + "/" + link)) << link;
    }
    EXPECT_EQ(ReadAll(target + "/near"), "doc");
    EXPECT_EQ(ReadAll(target + "/long10"), "doc");
}

}  // namespace
