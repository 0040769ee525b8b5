// Names beyond ASCII, as zip tools write them: marked UTF-8 (Python's zipfile marks every name beyond ASCII),
// UTF-8 without the mark (the zip command where no UTF-8 locale of its liking is installed), and code page 437
// (old tools, and Windows' own). unzipinstall writes each as its archive means it, whatever the locale it runs in,
// and a refusal names the entry it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <sstream>

#include "unzip_support.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Writes the fixtures into the current folder. zipfile writes the archives it can; raw_zip writes the bytes of the
// others itself, with the flags asked for (0x800: the name is UTF-8). cp437.txt holds what Python's own code page
// 437 makes of the two names that hold every byte from 0x80 up.
const char* const kFixtures = R"PY(
import os, struct, zipfile, zlib

def link(name, target):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = 0o120777 << 16
    return info, target

with zipfile.ZipFile('zipfile.zip', 'w') as z:
    z.writestr('Café/Menü.txt', 'menu')
    z.writestr('漢字/文字.txt', 'cjk')
    z.writestr('e\u0301-nfd.txt', 'written decomposed')
    z.writestr('plain.txt', 'plain')
    z.writestr(*link('Liens/vers-Menü', '../Café/Menü.txt'))
for info in zipfile.ZipFile('zipfile.zip').infolist():
    assert bool(info.flag_bits & 0x800) == (not info.filename.isascii()), info.filename

def raw_zip(path, entries):
    out, directory = bytearray(), bytearray()
    for name, data, flags, mode in entries:
        offset, crc = len(out), zlib.crc32(data)
        out += struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, flags, 0, 0, 0x21, crc, len(data), len(data), len(name), 0)
        out += name + data
        directory += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 3 << 8 | 20, 20, flags, 0, 0, 0x21, crc,
                                 len(data), len(data), len(name), 0, 0, 0, 0, mode << 16, offset) + name
    end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, len(entries), len(entries), len(directory), len(out), 0)
    with open(path, 'wb') as f:
        f.write(out + directory + end)

FILE, LINK = 0o100644, 0o120777
high = [bytes(range(0x80, 0xC0)) + b'.1', bytes(range(0xC0, 0x100)) + b'.2']
raw_zip('raw.zip', [('naïve-unmarked.txt'.encode(), b'unmarked', 0, FILE),
                    (b'\x82t\x94.txt', b'cp437', 0, FILE),
                    (b'lien-\x82', b'\x82t\x94.txt', 0, LINK)] + [(name, b'high', 0, FILE) for name in high])
with open('cp437.txt', 'w', encoding='utf-8') as f:
    f.write('\n'.join(name.decode('cp437') for name in high))
raw_zip('refused.zip', [(b'bad\xff\xfe.txt', b'x', 0x800, FILE),
                        ('../esc\a-ü.txt'.encode(), b'x', 0, FILE),
                        (b'good.txt', b'fine', 0, FILE)])

for name in ['Café/Menü.txt', '漢字/文字.txt']:
    os.makedirs(os.path.dirname('tree/' + name), exist_ok=True)
    with open('tree/' + name, 'w') as f:
        f.write(name)
)PY";

class UnzipInstallNames : public ::testing::Test {
protected:
    void SetUp() override {
        WriteAll(scratch / "fixtures.py", kFixtures);
        ASSERT_EQ(RunTool({"python3", "-X", "utf8", "fixtures.py"}, scratch.path()), 0);
        // The zip command marks the names only when it finds a UTF-8 locale it likes; either way they are UTF-8.
        ASSERT_EQ(RunTool({"zip", "-q", "-r", "../zipcmd.zip", "."}, scratch / "tree"), 0);
    }

    RunResult Unpack(const std::string& archive, const std::string& into, std::vector<std::string> patterns = {},
                     bool quiet = true) {
        std::vector<std::string> args;
        if (quiet) args.push_back("-qq");
        args.insert(args.end(), {"-o", "-d", scratch / into, scratch / archive});
        args.insert(args.end(), patterns.begin(), patterns.end());
        return RunUnzipInstall(args, scratch.path());
    }

    std::string LinkTarget(const std::string& path) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        return n < 0 ? "" : std::string(target, static_cast<size_t>(n));
    }

    TempDir scratch;
};

TEST_F(UnzipInstallNames, NamesMarkedUtf8AreWrittenAsTheyAreWrittenLinksToo) {
    const RunResult r = Unpack("zipfile.zip", "out");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, IsEmpty());
    // The decomposed é stays decomposed: nothing is normalised.
    EXPECT_THAT(ListTree(scratch / "out"),
                ElementsAre("Café/Menü.txt", "Liens/vers-Menü", "e\xcc\x81-nfd.txt", "plain.txt", "漢字/文字.txt"));
    EXPECT_EQ(ReadAll(scratch / "out/漢字/文字.txt"), "cjk");
    EXPECT_EQ(LinkTarget(scratch / "out/Liens/vers-Menü"), "../Café/Menü.txt");
    EXPECT_EQ(ReadAll(scratch / "out/Liens/vers-Menü"), "menu");
}

TEST_F(UnzipInstallNames, UnmarkedNamesAreKeptWhenUtf8AndOtherwiseReadAsCodePage437) {
    const RunResult r = Unpack("raw.zip", "out");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream cp437(ReadAll(scratch / "cp437.txt"));
    std::vector<std::string> expected{"naïve-unmarked.txt", "étö.txt", "lien-é"};
    for (std::string line; std::getline(cp437, line);) expected.push_back(line);
    ASSERT_EQ(expected.size(), 5u);
    std::sort(expected.begin(), expected.end());
    EXPECT_THAT(ListTree(scratch / "out"), ElementsAreArray(expected));
    EXPECT_EQ(ReadAll(scratch / "out/étö.txt"), "cp437");
    // A link's target is read as its name is.
    EXPECT_EQ(LinkTarget(scratch / "out/lien-é"), "étö.txt");
}

TEST_F(UnzipInstallNames, TheZipCommandsNamesComeOutAsOnDisk) {
    const RunResult r = Unpack("zipcmd.zip", "out");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(ListTree(scratch / "out"), ElementsAre("Café/Menü.txt", "漢字/文字.txt"));
    EXPECT_EQ(ReadAll(scratch / "out/Café/Menü.txt"), "Café/Menü.txt");
}

// Patterns, the listing and the messages all see the names as they are written on disk.
TEST_F(UnzipInstallNames, PatternsAndTheListingUseTheDecodedNames) {
    EXPECT_EQ(Unpack("raw.zip", "étö", {"*étö*"}).exitCode, 0);
    EXPECT_THAT(ListTree(scratch / "étö"), ElementsAre("étö.txt"));
    const RunResult r = Unpack("zipfile.zip", "menu", {"*/Menü.txt"}, false);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(ListTree(scratch / "menu"), ElementsAre("Café/Menü.txt"));
    EXPECT_THAT(r.out, HasSubstr("inflating: Café/Menü.txt\n"));
}

TEST_F(UnzipInstallNames, ARefusalNamesTheEntryWithItsBytesEscaped) {
    const RunResult r = Unpack("refused.zip", "out");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("refused 'bad\\xff\\xfe.txt': its name is marked as UTF-8 but is not UTF-8\n"));
    EXPECT_THAT(r.err, HasSubstr("refused '../esc\\x07-ü.txt': path outside the folder\n"));
    EXPECT_THAT(r.err, Not(HasSubstr("''")));
    EXPECT_THAT(ListTree(scratch / "out"), ElementsAre("good.txt"));
    EXPECT_THAT(ListTree(scratch.path()), Not(Contains(HasSubstr("esc"))));
}

}  // namespace
