// Streams: memory and file streams, all-or-nothing buffer reads and the file errors.
#include <sys/stat.h>

#include "platform/rtl/Classes.h"
#include "rtl_support.h"

namespace {

TEST(Streams, MemoryStreamGrowsSeeksAndReadsBack) {
    TMemoryStream m;
    m.WriteBuffer("hello", 5);
    EXPECT_EQ(m.Size(), 5);
    EXPECT_EQ(m.Position(), 5);
    m.Seek(-2, soEnd);
    char two[2];
    m.ReadBuffer(two, 2);
    EXPECT_EQ(std::string(two, 2), "lo");
    m.SetPosition(8);  // past the end: the gap is zero-filled on the next write
    m.WriteBuffer("!", 1);
    EXPECT_EQ(m.Size(), 9);
    EXPECT_EQ(static_cast<const char*>(m.Memory())[6], '\0');
    EXPECT_EQ(m.Seek(-100, soCurrent), 0);
    m.SetSize(2);
    EXPECT_EQ(m.Position(), 0);
    char buffer[10];
    EXPECT_EQ(m.Read(buffer, 10), 2);
    ExpectRaises<EReadError>([&] { m.ReadBuffer(buffer, 1); }, "Stream read error");
}

TEST(Streams, FileStreamCreatesOpensAndCopies) {
    TempDir dir;
    const std::string path = dir.file("data.bin");
    {
        TFileStream f(path, fmCreate);
        f.WriteBuffer("abcdef", 6);
    }
    {
        TFileStream f(path, fmOpenReadWrite);
        EXPECT_EQ(f.Size(), 6);
        f.Seek(2, soBeginning);
        f.WriteBuffer("XY", 2);
    }
    EXPECT_EQ(ReadAll(path), "abXYef");

    TMemoryStream copy;
    copy.LoadFromFile(path);
    EXPECT_EQ(copy.Size(), 6);
    TStringStream text("");
    text.CopyFrom(&copy, 0);
    EXPECT_EQ(text.DataString(), "abXYef");
    copy.SaveToFile(dir.file("copy.bin"));
    EXPECT_EQ(ReadAll(dir.file("copy.bin")), "abXYef");

    TFileStream reader(path, fmOpenRead | fmShareDenyNone);
    char buffer[4];
    ExpectRaises<EWriteError>([&] { reader.WriteBuffer("x", 1); }, "Stream write error");
    reader.SetPosition(4);
    ExpectRaises<EReadError>([&] { reader.ReadBuffer(buffer, 4); }, "Stream read error");
}

TEST(Streams, FileErrorsNameTheFileAndTheReason) {
    TempDir dir;
    const std::string missing = dir.file("missing.bin");
    ExpectRaises<EFOpenError>([&] { TFileStream f(missing, fmOpenRead); },
                              "Cannot open file \"" + missing + "\". No such file or directory");
    ExpectRaises<EFOpenError>([&] { TFileStream f(dir.path(), fmOpenRead); },
                              "Cannot open file \"" + dir.path() + "\". Is a directory");
    const std::string nowhere = dir.file("none/x.bin");
    ExpectRaises<EFCreateError>([&] { TFileStream f(nowhere, fmCreate); },
                                "Cannot create file \"" + nowhere + "\". No such file or directory");
    // Both are stream errors to a caller that does not care which.
    EXPECT_THROW(TFileStream(missing, fmOpenRead), EStreamError);
}

TEST(InOutErrors, MapErrnoToTheRunTimeMessages) {
    ExpectRaises<EInOutError>([] { RaiseInOutError(ENOENT); }, "File not found");
    ExpectRaises<EInOutError>([] { RaiseInOutError(EACCES); }, "I/O error 13");
}

}  // namespace
