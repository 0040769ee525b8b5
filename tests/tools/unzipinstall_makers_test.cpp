// Archives as the tools that people make packages with write them, each with what that tool puts around the entries:
// a comment after the directory, a self-extracting stub before the archive, "./" before every name, sizes in data
// descriptors after the data (a writer to a pipe cannot go back to the header), ZIP64 fields. unzipinstall unpacks
// every one of them whole, saying nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "unzip_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What Python's zipfile writes to a pipe (every entry streamed, one of them in ZIP64 form) and with the longest
// comment a zip file may have.
const char* const kPythonZips = R"PY(
import io, os, zipfile

class Pipe(io.RawIOBase):
    def __init__(self, f): self.f = f
    def writable(self): return True
    def write(self, b): return self.f.write(b)

def add(z, big=False):
    for folder, _, files in sorted(os.walk('tree')):
        for name in sorted(files):
            path = os.path.join(folder, name)
            inside = os.path.relpath(path, 'tree')
            if os.path.islink(path):
                info = zipfile.ZipInfo(inside)
                info.create_system, info.external_attr = 3, 0o120777 << 16
                z.writestr(info, os.readlink(path))
            elif big:
                info = zipfile.ZipInfo.from_file(path, inside)
                with open(path, 'rb') as src, z.open(info, 'w', force_zip64=True) as dst:
                    dst.write(src.read())
            else:
                z.write(path, inside)

with open('python-pipe.zip', 'wb') as f, zipfile.ZipFile(Pipe(f), 'w', zipfile.ZIP_DEFLATED) as z:
    add(z, big=True)
with zipfile.ZipFile('python-comment.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    add(z)
    z.comment = (b'Licensed under the terms below. ' * 2048)[:65535]
assert len(zipfile.ZipFile('python-comment.zip').comment) == 65535
)PY";

class UnzipInstallMakers : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string tree = scratch / "tree";
        std::filesystem::create_directories(tree + "/bin");
        std::filesystem::create_directories(tree + "/lib");
        std::filesystem::create_directories(tree + "/empty");
        WriteAll(tree + "/bin/tool.sh", "#!/bin/sh\necho hi\n");
        ASSERT_EQ(::chmod((tree + "/bin/tool.sh").c_str(), 0755), 0);
        std::string readme;
        for (int i = 0; i < 2000; ++i) readme += "line " + std::to_string(i) + " of the readme\n";
        WriteAll(tree + "/readme.txt", readme);
        ASSERT_EQ(::symlink("../bin/tool.sh", (tree + "/lib/current").c_str()), 0);
        WriteAll(scratch / "stub.sh", "#!/bin/sh\necho 'a self-extracting stub'\nexit 0\n");
        WriteAll(scratch / "zips.py", kPythonZips);
    }

    // Runs a shell command in the tree, to make an archive beside it.
    int Make(const std::string& command) { return RunTool({"sh", "-c", command}, scratch / "tree"); }

    TempDir scratch;
};

TEST_F(UnzipInstallMakers, ArchivesAsZipToolsMakeThemUnpackWhole) {
    ASSERT_EQ(Make("zip -q -r -y ../zip.zip ."), 0);
    // To a pipe: sizes in data descriptors. zip(1) stores no link there, it stores what the link leads to.
    ASSERT_EQ(Make("zip -q -r - . | cat > ../zip-pipe.zip"), 0);
    ASSERT_EQ(Make("printf 'A banner %.0s' $(seq 4000) | zip -q -r -y -z ../zip-comment.zip ."), 0);
    // A stub before the archive, its offsets shifted to count it (zip -A), and one left as they were.
    ASSERT_EQ(
        Make("cat ../stub.sh ../zip.zip > ../sfx.zip && cp ../sfx.zip ../sfx-unadjusted.zip && zip -q -A ../sfx.zip"),
        0);
    ASSERT_EQ(Make("bsdtar --format zip -cf ../bsdtar.zip ."), 0);
    ASSERT_EQ(Make("7z a -bd -snl ../7z.zip . > /dev/null"), 0);
    ASSERT_EQ(RunTool({"python3", "zips.py"}, scratch.path()), 0);

    const std::string readme = ReadAll(scratch / "tree/readme.txt");
    for (const std::string archive : {"zip.zip", "zip-pipe.zip", "zip-comment.zip", "sfx.zip", "sfx-unadjusted.zip",
                                      "bsdtar.zip", "7z.zip", "python-pipe.zip", "python-comment.zip"}) {
        SCOPED_TRACE(archive);
        const std::string out = scratch / ("out-" + archive);
        const RunResult r = RunUnzipInstall({"-qq", "-o", "-d", out, scratch / archive}, scratch.path());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_THAT(r.err, IsEmpty());
        EXPECT_THAT(ListTree(out), ElementsAre("bin/tool.sh", "lib/current", "readme.txt"));
        EXPECT_EQ(ReadAll(out + "/readme.txt"), readme);
        EXPECT_EQ(ReadAll(out + "/lib/current"), "#!/bin/sh\necho hi\n");
        char target[PATH_MAX];
        const ssize_t n = ::readlink((out + "/lib/current").c_str(), target, sizeof target);
        EXPECT_EQ(n < 0 ? "" : std::string(target, static_cast<size_t>(n)),
                  archive == "zip-pipe.zip" ? "" : "../bin/tool.sh");
        struct stat st {};
        EXPECT_EQ(::stat((out + "/bin/tool.sh").c_str(), &st), 0);
        EXPECT_TRUE(st.st_mode & S_IXUSR) << "an installed script stays runnable";
    }
}

}  // namespace
