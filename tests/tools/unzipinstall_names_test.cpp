// Names beyond ASCII, as zip tools write them: marked UTF-8 (Python's zipfile marks every name beyond ASCII),
// UTF-8 without the mark (the zip command where no UTF-8 locale of its liking is installed), and code page 437
// (old tools, and Windows' own). unzipinstall writes each as its archive means it, whatever the locale it runs in,
// and a refusal names the entry it refuses. The names are those of the archive's central directory, which every
// listing shows ("unzip -l", Python's zipfile): a local header that says otherwise, a header hidden in an extra field
// or a name that a NUL byte would cut short never decides what is written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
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
// others itself, with the flags asked for (0x800: the name is UTF-8), and lays out their directories as asked.
// cp437.txt holds what Python's own code page 437 makes of the two names that hold every byte from 0x80 up.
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

FILE, LINK, FOLDER = 0o100644, 0o120777, 0o40755

def entry(name, data=b'x', flags=0, mode=FILE, local_name=None, extra=b'', deflate=False, streamed=False,
          descriptor=True, listed=None, zip64=False):
    """deflate: the data compressed. streamed: as a streaming writer leaves it, its local header gives no sizes or
    checksum, a data descriptor after the data gives them (left out unless descriptor). listed: the sizes, compressed
    and full, that the directory gives instead of the true ones. zip64: streamed as zipfile writes to a pipe when told
    to use ZIP64, the local header's sizes left to a ZIP64 field of zeros, the data descriptor's 8 bytes each."""
    if deflate:
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        stored = packer.compress(data) + packer.flush()
    else:
        stored = data
    if zip64:
        extra = struct.pack('<HHQQ', 1, 16, 0, 0) + extra
    return dict(name=name, data=data, stored=stored, method=8 if deflate else 0, flags=flags | (8 if streamed else 0),
                mode=mode, extra=extra, local_name=name if local_name is None else local_name, streamed=streamed,
                descriptor=descriptor, listed=listed or (len(stored), len(data)), zip64=zip64)

def raw_zip(path, entries, stub=b'', shifted=False, zip64=False, offsets={}, locator=None, comment=b'', shared={}):
    """stub: bytes before the archive, as a self-extracting one has, which its offsets count when shifted (as `zip -A`
    leaves them). zip64: the directory gives sizes and offsets in ZIP64 fields only, and ends in ZIP64 records.
    offsets: the offsets that the directory gives for some entries (by index) instead of the true ones. locator: where
    the ZIP64 locator says that the ZIP64 end record is, instead of where it is. shared: how many of the last bytes
    before some entries' local headers (by index; len(entries) for the directory) those begin on instead, the bytes
    giving way to theirs."""
    out, directory = bytearray(), bytearray()
    base = len(stub) if shifted else 0
    for i, e in enumerate(entries):
        del out[len(out) - shared.get(i, 0):]
        name, data, stored, flags, method = e['name'], e['data'], e['stored'], e['flags'], e['method']
        offset, crc = offsets.get(i, base + len(out)), zlib.crc32(data)
        local = (0, 0, 0) if e['streamed'] else (crc, len(stored), len(data))
        if e['zip64']:
            local = (0, 0xFFFFFFFF, 0xFFFFFFFF)
        out += struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, flags, method, 0, 0x21, *local,
                           len(e['local_name']), len(e['extra'])) + e['local_name'] + e['extra'] + stored
        if e['streamed'] and e['descriptor']:
            out += struct.pack('<IIQQ' if e['zip64'] else '<IIII', 0x08074b50, crc, len(stored), len(data))
        (compressed, size), extra = e['listed'], b''
        if zip64:
            extra = struct.pack('<HHQQQ', 1, 24, size, compressed, offset)
            compressed = size = offset = 0xFFFFFFFF
        directory += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 3 << 8 | 45, 45, flags, method, 0, 0x21, crc,
                                 compressed, size, len(name), len(extra), 0, 0, 0, e['mode'] << 16, offset) + name + extra
    del out[len(out) - shared.get(len(entries), 0):]
    count, start, end = len(entries), base + len(out), b''
    if zip64:
        end = struct.pack('<IQHHIIQQQQ', 0x06064b50, 44, 45, 45, 0, 0, count, count, len(directory), start)
        end += struct.pack('<IIQI', 0x07064b50, 0, start + len(directory) if locator is None else locator, 1)
        count, start = 0xFFFF, 0xFFFFFFFF
    end += struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, count, count, len(directory), start, len(comment))
    with open(path, 'wb') as f:
        f.write(stub + out + directory + end + comment)

def hidden(name):
    """An extra field holding a whole local header, named `name`, that ends where the entry's data begins."""
    header = struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 0, 0, 0x21, 0, 0, 0, len(name), 0) + name
    return struct.pack('<HH', 0xCAFE, len(header)) + header

def listed(path):
    with zipfile.ZipFile(path) as z:
        return [(info.filename, z.read(info)) for info in z.infolist()]

high = [bytes(range(0x80, 0xC0)) + b'.1', bytes(range(0xC0, 0x100)) + b'.2']
raw_zip('raw.zip', [entry('naïve-unmarked.txt'.encode(), b'unmarked'), entry(b'\x82t\x94.txt', b'cp437'),
                    entry(b'lien-\x82', b'\x82t\x94.txt', mode=LINK)] + [entry(name, b'high') for name in high])
with open('cp437.txt', 'w', encoding='utf-8') as f:
    f.write('\n'.join(name.decode('cp437') for name in high))
raw_zip('refused.zip', [entry(b'bad\xff\xfe.txt', flags=0x800), entry('../esc\a-ü.txt'.encode()),
                        entry(b'./.', b'in place of the folder'), entry(b'good.txt', b'fine')])
# Names that climb back to the folder itself, and one that climbs out of it, as a file, a link and a folder.
for kind, mode, data in (('file', FILE, b'in place of the folder'), ('link', LINK, b'good.txt'), ('folder', FOLDER, b'')):
    raw_zip('back-%s.zip' % kind, [entry(name, data, mode=mode) for name in (b'a/..', b'a/../', b'a/b/../..', b'a/../..')]
            + [entry(b'good.txt', b'fine')])

# What every listing reads, whatever an extra field hides or a local header claims.
raw_zip('hidden.zip', [entry('café.txt'.encode(), b'cafe', 0x800, extra=hidden(b'bin/other.sh')),
                       entry(b'plain.txt', b'plain', extra=hidden(b'bin/plain.sh'))])
assert listed('hidden.zip') == [('café.txt', b'cafe'), ('plain.txt', b'plain')]
raw_zip('claims.zip', [entry('café.txt'.encode(), b'cafe', 0x800, local_name=b'bin/other.sh'),
                       entry(b'plain.txt', b'plain', local_name='bin/plainé.sh'.encode()),
                       entry(b'good.txt', b'fine')])
raw_zip('nul.zip', [entry(b'setup.sh\0evil'), entry(b'nul\0a.txt', flags=0x800),
                    entry('café\0.sh'.encode(), flags=0x800), entry(b'\x82\0.sh'),
                    entry(b'lien', b'good.txt\0../../outside', mode=LINK),
                    # Only the directory's full size cut to the part before the NUL; the local header, which libarchive
                    # reads the target by, gives all of it.
                    entry(b'l', b'setup.sh\0evil', mode=LINK, listed=(13, 8)),
                    # The same from a streaming writer: the local header gives no sizes, the directory's are taken.
                    entry(b'streamed', b'setup.sh\0evil', mode=LINK, streamed=True, listed=(13, 8)),
                    # Compressed: the target inflates to more than the directory's full size.
                    entry(b'deflated', b'setup.sh\0evil', mode=LINK, deflate=True, streamed=True, listed=(15, 8)),
                    entry(b'good.txt', b'fine')])

# Where the directory and the local headers are.
two = [entry('Café/Menü.txt'.encode(), b'menu', 0x800), entry(b'plain.txt', b'plain'), entry(b'lien', b'plain.txt', mode=LINK)]
stub = b'#!/bin/sh\necho "a self-extracting stub"\nexit 0\n'
expected = [('Café/Menü.txt', b'menu'), ('plain.txt', b'plain'), ('lien', b'plain.txt')]
for path, options in [('stub.zip', dict(stub=stub)), ('stub-shifted.zip', dict(stub=stub, shifted=True)),
                      ('zip64.zip', dict(zip64=True)), ('zip64-stub-shifted.zip', dict(stub=stub, shifted=True, zip64=True)),
                      ('stub-comment.zip', dict(stub=stub, comment=b'\0' * 30000))]:
    raw_zip(path, two, **options)
    assert listed(path) == expected, path
# As zipfile writes a licence or a banner after the directory: the comment may be as long as 65,535 bytes.
for size in (20000, 65535):
    with zipfile.ZipFile('comment-%d.zip' % size, 'w') as z:
        z.writestr('Café/Menü.txt', 'menu')
        z.writestr('plain.txt', 'plain')
        z.writestr(*link('lien', 'plain.txt'))
        z.comment = (b'A licence, a banner. ' * (size // 20))[:size]
    assert listed('comment-%d.zip' % size) == expected
# As bsdtar writes the folder it was given: "./" first and every name under it, each streamed.
bsdtar = [entry(b'./', b'', mode=FOLDER, streamed=True), entry(b'./Caf\xc3\xa9/', b'', mode=FOLDER, streamed=True)]
bsdtar += [entry(b'./' + e['name'], e['data'], e['flags'], e['mode'], deflate=True, streamed=True) for e in two]
raw_zip('bsdtar-shape.zip', bsdtar + [entry(name, b'', mode=FOLDER) for name in (b'.', b'././', b'.\\')])
raw_zip('no-entries.zip', [])
raw_zip('shared.zip', [entry(b'a.txt'), entry(b'b.txt')], offsets={1: 0})
raw_zip('beyond.zip', [entry(b'a.txt'), entry(b'b.txt')], offsets={1: 1 << 20})
raw_zip('zip64-beyond.zip', [entry(b'a.txt'), entry(b'b.txt')], zip64=True, offsets={1: 1 << 40})
raw_zip('no-header.zip', [entry(b'a.txt'), entry(b'b.txt')], offsets={1: 2})
# The data of a.txt holds another directory, naming only a.txt's header, and a ZIP64 end record for it, where the
# locator points; zip readers that go by the end record's place read the true directory.
other = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 3 << 8 | 45, 45, 0, 0, 0, 0x21, 0, 1, 1, 7, 0, 0, 0, 0,
                    FILE << 16, 0) + b'evil.sh'
data = other + struct.pack('<IQHHIIQQQQ', 0x06064b50, 44, 45, 45, 0, 0, 1, 1, len(other), 35)
raw_zip('zip64-other-end.zip', [entry(b'a.txt', data), entry(b'b.txt')], zip64=True, locator=35 + len(other))
assert [name for name, _ in listed('zip64-other-end.zip')] == ['a.txt', 'b.txt']

# Entries whose data reach into the next entry. Streamed ones, whose directory alone gives their sizes: too large a
# size, or a data descriptor that is not there, where the next header stands instead.
raw_zip('streamed-overlap.zip', [entry(b'a.txt', b'abc', streamed=True, listed=(27, 3)), entry(b'b.txt')])
raw_zip('streamed-sizes-missing.zip', [entry(b'a.txt', b'abc', streamed=True, descriptor=False), entry(b'b.txt')])
raw_zip('into-directory.zip', [entry(b'a.txt'), entry(b'b.txt', b'abc', streamed=True, listed=(103, 3))])
# At the edge: a.txt's data, and when streamed the signed data descriptor after it (its sizes 8 bytes each in ZIP64
# form), end where the next local header or the directory begins. One byte over, a.txt's last byte is also the first of
# that header or directory, a 'P': stored, that is a.txt as it fits with sizes one byte longer, its data read as
# "abcP"; streamed, the top byte of its descriptor's full size gives way to it.
for kind, options in (('stored', {}), ('streamed', dict(streamed=True)), ('zip64', dict(streamed=True, zip64=True))):
    fits, over = entry(b'a.txt', b'abc', **options), entry(b'a.txt', b'abcP', **options)
    raw_zip('fits-header-%s.zip' % kind, [fits, entry(b'b.txt', b'b')])
    raw_zip('over-header-%s.zip' % kind, [over, entry(b'b.txt', b'b')], shared={1: 1})
    raw_zip('fits-directory-%s.zip' % kind, [entry(b'b.txt', b'b'), fits])
    raw_zip('over-directory-%s.zip' % kind, [entry(b'b.txt', b'b'), over], shared={2: 1})
    assert listed('fits-header-%s.zip' % kind) == [('a.txt', b'abc'), ('b.txt', b'b')]
# Entries whose deflated data each quote the next entries' local headers in stored blocks and end in one kernel that
# they all share: every record has a header of its own, yet each entry unpacks the kernel again.
def quoted_overlap(path, count, kernel_size):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    data, output = packer.compress(b'\0' * kernel_size) + packer.flush(), b'\0' * kernel_size
    headers, sizes = [], []
    for i in reversed(range(count)):
        if headers:
            quoted = headers[0]
            data = struct.pack('<BHH', 0, len(quoted), len(quoted) ^ 0xFFFF) + quoted + data
            output = quoted + output
        name = b'e%d' % i
        sizes.insert(0, (zlib.crc32(output), len(data), len(output)))
        headers.insert(0, struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0x21, *sizes[0], len(name), 0) + name)
    body, directory, offset = headers[0] + data, bytearray(), 0
    for i, header in enumerate(headers):
        name = b'e%d' % i
        directory += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 3 << 8 | 20, 20, 0, 8, 0, 0x21, *sizes[i], len(name),
                                 0, 0, 0, 0, FILE << 16, offset) + name
        offset += len(header) + 5
    end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, count, count, len(directory), len(body), 0)
    with open(path, 'wb') as f:
        f.write(body + directory + end)
quoted_overlap('quoted-overlap.zip', 10, 1 << 20)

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
    EXPECT_THAT(r.err, HasSubstr("refused './.': it names the folder itself\n"));
    EXPECT_THAT(r.err, Not(HasSubstr("''")));
    EXPECT_THAT(ListTree(scratch / "out"), ElementsAre("good.txt"));
    EXPECT_THAT(ListTree(scratch.path()), Not(Contains(HasSubstr("esc"))));
}

// A name whose ".." steps climb back over every step before it names the folder unpacked into, as "./" does: a folder
// so named is skipped as "./" is, a file or a link is refused for naming the folder itself (it could only take the
// folder's place), not as a way out. A name ending in '/' is a folder's whatever its mode says. One more ".." leaves.
TEST_F(UnzipInstallNames, ANameThatClimbsBackToTheFolderNamesTheFolderItself) {
    const std::string itself = "it names the folder itself";
    const std::string outside = "path outside the folder";
    // What becomes of each name as a file, a link and a folder (the archive back-KIND.zip): "" when it is skipped
    // without a word.
    struct Row {
        std::string name, file, link, folder;
    };
    const std::vector<Row> rows = {
        {"a/..", itself, itself, ""},
        {"a/../", "", "", ""},
        {"a/b/../..", itself, itself, ""},
        {"a/../..", outside, outside, outside},
    };
    for (const std::string kind : {"file", "link", "folder"}) {
        SCOPED_TRACE(kind);
        std::string refusals;
        for (const Row& row : rows) {
            const std::string& refusal = kind == "file" ? row.file : kind == "link" ? row.link : row.folder;
            if (!refusal.empty()) refusals += "unzipinstall: refused '" + row.name + "': " + refusal + "\n";
        }
        const std::string out = "out-" + kind;
        const RunResult r = Unpack("back-" + kind + ".zip", out);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, refusals);
        // Nothing but good.txt, not even a folder "a".
        std::vector<std::string> made;
        for (const auto& entry : std::filesystem::directory_iterator(scratch / out))
            made.push_back(entry.path().filename());
        EXPECT_THAT(made, ElementsAre("good.txt"));
        EXPECT_EQ(ReadAll(scratch / (out + "/good.txt")), "fine");
    }
}

TEST_F(UnzipInstallNames, TheDirectorysNameIsWrittenWhateverAnExtraFieldHides) {
    const RunResult r = Unpack("hidden.zip", "out");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, IsEmpty());
    EXPECT_THAT(ListTree(scratch / "out"), ElementsAre("café.txt", "plain.txt"));
    EXPECT_EQ(ReadAll(scratch / "out/café.txt"), "cafe");
    EXPECT_EQ(ReadAll(scratch / "out/plain.txt"), "plain");
}

TEST_F(UnzipInstallNames, AnEntryWhoseLocalHeaderGivesAnotherNameIsRefusedByItsName) {
    const RunResult r = Unpack("claims.zip", "out");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("refused 'café.txt': its local header names it 'bin/other.sh'\n"));
    EXPECT_THAT(r.err, HasSubstr("refused 'plain.txt': its local header names it 'bin/plainé.sh'\n"));
    EXPECT_THAT(ListTree(scratch / "out"), ElementsAre("good.txt"));
}

// libarchive hands some of these names over cut at the NUL ("setup.sh", "nul"), and the one marked UTF-8 beyond ASCII
// not at all: each is refused alike, and so is a link whose target a NUL would cut, whatever size the directory gives
// it and however its data is stored.
TEST_F(UnzipInstallNames, ANameHoldingANulByteIsRefusedWithItsBytesEscaped) {
    const RunResult r = Unpack("nul.zip", "out");
    EXPECT_EQ(r.exitCode, 1);
    for (const char* name : {"setup.sh\\x00evil", "nul\\x00a.txt", "café\\x00.sh", "\\x82\\x00.sh"})
        EXPECT_THAT(r.err, HasSubstr("refused '" + std::string(name) + "': its name holds a NUL byte\n"));
    EXPECT_THAT(r.err, HasSubstr("refused 'lien': the target of its link holds a NUL byte\n"));
    EXPECT_THAT(r.err, HasSubstr("refused 'l': its local header gives its sizes as 13 and 13 bytes, its central "
                                 "directory as 13 and 8 bytes\n"));
    EXPECT_THAT(r.err, HasSubstr("refused 'streamed': the target of its link holds a NUL byte\n"));
    EXPECT_THAT(r.err, HasSubstr("refused 'deflated': the target of its link does not match its size and checksum\n"));
    EXPECT_THAT(ListTree(scratch / "out"), ElementsAre("good.txt"));
}

// A self-extracting stub before the archive, whether or not its offsets count it, a directory that gives its sizes and
// offsets in ZIP64 fields only, a comment after it as long as a zip file may have (a licence, a banner), and the shape
// bsdtar gives an archive of a folder ("./" first, every name under it, each entry streamed, its sizes after its
// data): the same entries, as Python's zipfile reads them. A name that is the folder itself ("./", ".", "././") is
// the folder unpacked into: nothing to write, nothing to refuse.
TEST_F(UnzipInstallNames, TheDirectoryIsReadWhereverTheArchiveBegins) {
    for (const char* archive : {"stub.zip", "stub-shifted.zip", "zip64.zip", "zip64-stub-shifted.zip",
                                "stub-comment.zip", "comment-20000.zip", "comment-65535.zip", "bsdtar-shape.zip"}) {
        SCOPED_TRACE(archive);
        const std::string out = std::string("out-") + archive;
        const RunResult r = Unpack(archive, out);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_THAT(r.err, IsEmpty());
        EXPECT_THAT(ListTree(scratch / out), ElementsAre("Café/Menü.txt", "lien", "plain.txt"));
        EXPECT_EQ(ReadAll(scratch / (out + "/Café/Menü.txt")), "menu");
        EXPECT_EQ(LinkTarget(scratch / (out + "/lien")), "plain.txt");
    }
    const RunResult r = Unpack("no-entries.zip", "empty");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(ListTree(scratch / "empty"), IsEmpty());
}

// A directory that places a local header where none is, or two entries at one, or entries whose data (with its data
// descriptor) reach into the next entry or the directory: the archive is not guessed at. Ten entries that share one
// kernel of 1 MiB would unpack it ten times from an archive of a few kilobytes.
TEST_F(UnzipInstallNames, AnArchiveWhoseDirectoryMisplacesAHeaderIsRefusedWhole) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"shared.zip", "'a.txt' and 'b.txt' share the local header at byte 0"},
        {"beyond.zip", "its directory places 'b.txt' at byte 1048576, beyond its entries"},
        {"zip64-beyond.zip", "its directory places 'b.txt' at byte 1099511627776, beyond its entries"},
        {"no-header.zip", "there is no local header at byte 2, where its directory places 'b.txt'"},
        {"zip64-other-end.zip", "its ZIP64 locator points elsewhere than its ZIP64 end of central directory record"},
        {"quoted-overlap.zip", "the data of 'e0' overlaps 'e1', whose local header is at byte 37"},
        {"streamed-overlap.zip", "the data of 'a.txt' overlaps 'b.txt', whose local header is at byte 54"},
        {"streamed-sizes-missing.zip", "the data of 'a.txt' overlaps 'b.txt', whose local header is at byte 38"},
        {"into-directory.zip", "the data of 'b.txt' runs into its central directory"},
    };
    for (const auto& [archive, why] : rows) {
        SCOPED_TRACE(archive);
        const RunResult r = Unpack(archive, "out");
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_THAT(r.err, HasSubstr("cannot open archive '" + scratch / archive + "': " + why + "\n"));
        EXPECT_THAT(ListTree(scratch / "out"), IsEmpty());
    }
}

// The last entry that fits and the first that does not: a.txt's data (by the directory's size), and its signed data
// descriptor when streamed, end where the next local header or the directory begins, or one byte into it.
TEST_F(UnzipInstallNames, AnEntryEndingWhereTheNextBeginsUnpacksAndOneByteMoreIsRefusedWhole) {
    const auto intoHeader = [](int at) {
        return "the data of 'a.txt' overlaps 'b.txt', whose local header is at byte " + std::to_string(at);
    };
    const std::string intoDirectory = "the data of 'a.txt' runs into its central directory";
    // a.txt's data begins at byte 35, after its header and name (55 with a ZIP64 field); one byte over, its 4 bytes of
    // data and its descriptor of 16 bytes (24 in ZIP64 form) end one byte past where b.txt's header begins.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"fits-header-stored.zip", ""},      {"over-header-stored.zip", intoHeader(35 + 4 - 1)},
        {"fits-header-streamed.zip", ""},    {"over-header-streamed.zip", intoHeader(35 + 4 + 16 - 1)},
        {"fits-header-zip64.zip", ""},       {"over-header-zip64.zip", intoHeader(55 + 4 + 24 - 1)},
        {"fits-directory-stored.zip", ""},   {"over-directory-stored.zip", intoDirectory},
        {"fits-directory-streamed.zip", ""}, {"over-directory-streamed.zip", intoDirectory},
        {"fits-directory-zip64.zip", ""},    {"over-directory-zip64.zip", intoDirectory},
    };
    for (const auto& [archive, why] : rows) {
        SCOPED_TRACE(archive);
        const std::string out = "out-" + archive;
        const RunResult r = Unpack(archive, out);
        if (why.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_THAT(r.err, IsEmpty());
            EXPECT_THAT(ListTree(scratch / out), ElementsAre("a.txt", "b.txt"));
            EXPECT_EQ(ReadAll(scratch / (out + "/a.txt")), "abc");
            EXPECT_EQ(ReadAll(scratch / (out + "/b.txt")), "b");
        } else {
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_EQ(r.err, "unzipinstall: cannot open archive '" + scratch / archive + "': " + why + "\n");
            EXPECT_THAT(ListTree(scratch / out), IsEmpty());
        }
    }
}

}  // namespace
