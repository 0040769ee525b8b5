// Addresses as they are shown, and the file names taken from them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/KxDownloadNames.h"
#include "engine/UpdateFileRules.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

namespace {

TEST(DownloadNames, AddressesAreShownWithoutCredentials) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://user:pw@host/a/b.zip", "http://host/a/b.zip"},
        {"https://user@host:8080/x", "https://host:8080/x"},
        {"http://a@b:c@host/x?y=@z", "http://host/x?y=@z"},      // the last '@' before the path ends the credentials
        {"http://host/path@x/file", "http://host/path@x/file"},  // an '@' in the path is no credential
        {"http://host", "http://host"},
        {"user:pw@host/file", "host/file"},
        {"", ""},
    };
    for (const auto& [url, shown] : cases) EXPECT_EQ(KX_UrlForDisplay(url), shown) << url;
}

TEST(DownloadNames, FileNamesFromAddressesAreSafe) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://host/dl/setup.sh", "setup.sh"},
        {"http://host/dl/setup.sh?token=a/b&x=1", "setup.sh"},
        {"http://host/dl/setup.sh#part", "setup.sh"},
        {"http://user:pw@host", "download"},  // no path: the host and credentials are no file name
        {"http://host/dl/", "download"},
        {"http://host/dl/..", "download"},
        {"http://host/a\\..\\b.zip", "b.zip"},
        {"http://host/we%2Fird:na*me|.zip", "we%2Fird_na_me_.zip"},
        {"files/pkg.zip", "pkg.zip"},
        {"http://host/download.php?file=setup.sh", "download.php"},
        {"http://host?dl/setup.sh", "download"},
        {"http://host/dl/my%20setup.sh", "my%20setup.sh"},  // escapes stay: decoded, "%2F" would be a separator
    };
    for (const auto& [url, name] : cases) EXPECT_EQ(KX_SafeFileNameFromUrl(url), name) << url;
}

// An address is read once into the pieces every name and kind comes from: only its path names a file, and only a text
// that begins with a scheme has a host; a path on the disk is no address.
TEST(DownloadNames, AnAddressIsReadAsItsServerPathQueryAndName) {
    const struct {
        const char* address;
        const char* server;
        const char* path;
        const char* query;
        const char* name;
    } cases[] = {
        {"https://u:p@host:8080/dl/setup.sh?token=a/b.zip#x", "https://u:p@host:8080", "/dl/setup.sh",
         "?token=a/b.zip#x", "setup.sh"},
        {"http://host/dl/pkg.zip#part?x.sh", "http://host", "/dl/pkg.zip", "#part?x.sh", "pkg.zip"},
        {"http://host?dl/setup.sh", "http://host", "", "?dl/setup.sh", ""},
        {"http://host", "http://host", "", "", ""},
        {"http://host/dl/", "http://host", "/dl/", "", ""},
        {"http://host/dl/..?x", "http://host", "/dl/..", "?x", ""},
        {"http://host/a\\b.zip", "http://host", "/a\\b.zip", "", "b.zip"},
        {"files/pkg.zip?x=1", "", "files/pkg.zip", "?x=1", "pkg.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const KxAddressFile file = KX_ReadAddressFile(c.address);
        EXPECT_EQ(file.server, c.server);
        EXPECT_EQ(file.path, c.path);
        EXPECT_EQ(file.query, c.query);
        EXPECT_EQ(file.name, c.name);
        EXPECT_EQ(file.server + file.path + file.query, c.address);
    }
    for (const char* address : {"https://host/x", "svn+ssh://host/x", "HTTP://host"})
        EXPECT_TRUE(KX_IsAddress(address));
    for (const char* path : {"/home/ann/a?b://c.zip", "existing local file", "://host/x", "1x://host/x", "a b://host"})
        EXPECT_FALSE(KX_IsAddress(path)) << path;
}

// What an answer is, from what the server sent: the name of the address it finally came from (the redirect's target,
// else the address asked) or its Content-Disposition name, its type and its first bytes. The address asked decides
// only whether a download begins.
TEST(DownloadNames, AnAnswerIsKnownByWhereItCameFromWhatItSaysAndHowItBegins) {
    const std::string elf = std::string(
        "\x7f"
        "ELF\x02",
        5);
    const struct {
        const char* asked;
        const char* redirect;  // "" for none
        const char* type;
        const char* disposition;
        std::string head;
        UpdateFileKind kind;
        const char* name;
    } cases[] = {
        {"http://h/download?file=x.sh", "", "text/html; charset=UTF-8", "", "<!DOC", UpdateFileKind::WebPage,
         "download"},
        {"http://h/setup_v20.sh?token=old", "", "Application/XHTML+XML", "", "<?xml", UpdateFileKind::WebPage,
         "setup_v20.sh"},
        {"http://h/setup.sh", "http://h/setup.html", "", "", "#!/bi", UpdateFileKind::WebPage, "setup.html"},
        {"http://h/setup.sh", "http://h/Expired.HTM?x=1", "application/octet-stream", "", "echo",
         UpdateFileKind::WebPage, "Expired.HTM"},
        {"http://h/x.zip", "", " text/html ;q=1", "", "PK\x03\x04", UpdateFileKind::WebPage, "x.zip"},
        {"http://h/latest?token=1", "http://h/notes.txt", "text/plain", "", "echo", UpdateFileKind::Other, "notes.txt"},
        {"http://h/latest?sig=1", "http://h/x.zip", "application/zip", "", "PK\x03\x04", UpdateFileKind::Archive,
         "x.zip"},
        {"http://h/latest?sig=1", "https://cdn/dl/setup.sh?e=1#x.zip", "", "", "echo", UpdateFileKind::Program,
         "setup.sh"},
        {"http://h/tool", "", "application/octet-stream", "", "echo", UpdateFileKind::NotAProgram, "tool"},
        {"http://h/tool", "", "", "", "", UpdateFileKind::NotAProgram, "tool"},
        {"http://h/tool", "", "", "", "#!", UpdateFileKind::Program, "tool"},
        {"http://h/tool", "", "", "", elf, UpdateFileKind::Program, "tool"},
        {"http://h/tool", "", "", "", " #!/b", UpdateFileKind::NotAProgram, "tool"},
        {"http://h/tool", "", "", "",
         "\x7f"
         "el",
         UpdateFileKind::NotAProgram, "tool"},
        // Started as they are, not by the shell: only a program is one.
        {"http://h/Tool.AppImage", "", "", "", elf, UpdateFileKind::Program, "Tool.AppImage"},
        {"http://h/Tool.AppImage", "", "", "", "", UpdateFileKind::NotAProgram, "Tool.AppImage"},
        {"http://h/setup.run", "", "application/octet-stream", "", "#!/b", UpdateFileKind::Program, "setup.run"},
        {"http://h/latest", "http://h/setup.run", "text/plain", "", "echo", UpdateFileKind::NotAProgram, "setup.run"},
        {"http://h/setup.bin", "", "", "", "MZ\x90", UpdateFileKind::NotAProgram, "setup.bin"},
        // A .sh is the shell's to read, whatever its first line.
        {"http://h/setup.sh", "", "text/x-sh", "", "echo", UpdateFileKind::Program, "setup.sh"},
        {"http://h/x.tar.gz", "", "application/gzip", "", "\x1f\x8b", UpdateFileKind::Other, "x.tar.gz"},
        {"http://h/get?id=3", "", "", "attachment; filename=\"setup.sh\"", "echo", UpdateFileKind::Program, "setup.sh"},
        {"http://h/get?id=3", "", "", "attachment; filename=\"../../bin/x.zip\"", "", UpdateFileKind::Archive, "x.zip"},
        {"http://h/setup.sh", "", "", "inline; filename=notes.txt", "#!", UpdateFileKind::Other, "notes.txt"},
        {"http://h/get", "", "", "attachment; filename=\"a.txt\"; filename*=UTF-8''%2E%2E%2Fsetup%20v2.sh", "",
         UpdateFileKind::Program, "setup v2.sh"},
        {"http://h/get", "", "", "attachment; filename*=ISO-8859-1''caf%E9.sh; filename=cafe.zip", "",
         UpdateFileKind::Archive, "cafe.zip"},
        {"http://h/x.sh", "", "", "attachment; filename=\"..\"", "", UpdateFileKind::Program, "x.sh"},
        {"http://h/x.sh", "", "", "attachment", "", UpdateFileKind::Program, "x.sh"},
        {"http://h/dl/", "", "", "", "#!", UpdateFileKind::Other, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + " -> " + c.redirect + " " + c.type + " " + c.disposition);
        const std::string name = KX_ArrivedFileName(*c.redirect ? c.redirect : c.asked, c.disposition);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(KindOfArrivedUpdate(name, c.type, c.head), c.kind);
    }
}

// A Content-Disposition gives one name of one file, never a folder, however the server writes it.
TEST(DownloadNames, AContentDispositionNamesOneFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"attachment; filename=\"setup.sh\"", "setup.sh"},
        {"Attachment ; FileName = setup.sh ", "setup.sh"},
        {"attachment; filename=\"a;b\\\"c.sh\"; size=3", "a;b\"c.sh"},
        {"attachment; filename=\"/etc/cron.d/x\"", "x"},
        {"attachment; filename=C:\\Temp\\setup.exe", "setup.exe"},
        {"attachment; filename*=utf-8'en'%2e%2e%2F%2e%2e%2Fx.sh", "x.sh"},
        {"attachment; filename*=UTF-8''dir%2F", ""},
        {"attachment; filename=\"dir/\"", ""},
        {"attachment; filename=\"..\"", ""},
        {"attachment; filename=", ""},
        {"attachment; filename=\"unclosed.sh", "unclosed.sh"},
        {"filename=setup.sh", ""},  // no disposition type: the first part is the type
        {"", ""},
    };
    for (const auto& [value, name] : cases) EXPECT_EQ(KX_DispositionFileName(value), name) << value;
}

TEST(DownloadNames, ControlCharactersAndOverlongNamesAreTamed) {
    EXPECT_EQ(KX_SafeFileName(std::string("a\nb\x01.zip")), "a_b_.zip");
    const std::string longName = KX_SafeFileName(std::string(400, 'n') + ".tar.gz");
    EXPECT_EQ(longName.size(), 200u);
    EXPECT_EQ(longName.substr(longName.size() - 3), ".gz") << "the extension survives shortening";
}

// Files of the same name get the next free number, one after the other; a number someone else took meanwhile is
// passed over, the numbers end at _1000, then a number freed below the last one handed out is found on the way round,
// and a folder emptied since starts again with the bare name.
TEST(DownloadNames, ExclusiveFilesOfOneNameAreNumbered) {
    TempDir dir;
    const std::string folder = dir.path();
    const auto create = [&] {
        // Each name made exclusively, as a keep names a file there: never over what is there.
        const std::string path = KX_NamesIn(folder, "setup.sh")([](const std::string& candidate) {
            const KxFd made(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            return made.ok() ? 0 : errno;
        });
        return path.substr(0, folder.size() + 1) == folder + "/" ? path.substr(folder.size() + 1) : path;
    };
    EXPECT_EQ(create(), "setup.sh");
    EXPECT_EQ(create(), "setup_1.sh");
    WriteAll(folder + "/setup_2.sh", "someone else's");
    EXPECT_EQ(create(), "setup_3.sh");
    EXPECT_EQ(ReadAll(folder + "/setup_2.sh"), "someone else's");
    for (int i = 4; i <= 1000; ++i) ASSERT_EQ(create(), "setup_" + std::to_string(i) + ".sh");
    errno = 0;
    EXPECT_EQ(create(), "") << "no number past _1000";
    EXPECT_EQ(errno, EEXIST);
    EXPECT_NE(::access((folder + "/setup_1001.sh").c_str(), F_OK), 0);
    EXPECT_EQ(KX_AllNamesTaken("setup.sh"), "Every name for setup.sh up to setup_1000.sh is taken");
    ::unlink((folder + "/setup_2.sh").c_str());
    EXPECT_EQ(create(), "setup_2.sh");
    for (const char* name : {"setup.sh", "setup_1.sh", "setup_2.sh", "setup_3.sh"})
        ::unlink((folder + "/" + name).c_str());
    EXPECT_EQ(create(), "setup.sh");
    EXPECT_EQ(create(), "setup_1.sh");
}

// A path the user chose is tried as it was chosen, even where a name taken from an address would be tamed, then
// numbered beside it up to _1000; a name without an extension is numbered at its end.
TEST(DownloadNames, AChosenPathIsTriedAsChosenThenNumbered) {
    TempDir dir;
    const std::string folder = dir.path();
    const struct {
        const char* chosen;
        std::vector<const char*> taken;  // what is already there
        const char* named;               // "" for none
    } cases[] = {
        {"what?.bin", {}, "what?.bin"},
        {"what?.bin", {"what?.bin"}, "what?_1.bin"},
        {"notes", {"notes", "notes_1"}, "notes_2"},
        {"x.tar.gz", {"x.tar.gz"}, "x.tar_1.gz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        const std::string sub = folder + "/" + std::to_string(&c - cases);
        std::filesystem::create_directories(sub);
        for (const char* name : c.taken) WriteAll(sub + "/" + name, "the user's");
        std::vector<std::string> tried;
        const std::string named = KX_NamesFor(sub + "/" + c.chosen)([&](const std::string& path) {
            tried.push_back(path);
            return ::access(path.c_str(), F_OK) == 0 ? EEXIST : 0;
        });
        EXPECT_EQ(named, sub + "/" + c.named);
        EXPECT_EQ(tried.front(), sub + "/" + c.chosen);
    }
    // Every number taken: x_1000 is the last one tried.
    std::vector<std::string> tried;
    errno = 0;
    EXPECT_EQ(KX_NamesFor(folder + "/x.bin")([&](const std::string& path) {
                  tried.push_back(path);
                  return EEXIST;
              }),
              "");
    EXPECT_EQ(errno, EEXIST);
    ASSERT_EQ(tried.size(), 1001u);
    EXPECT_EQ(tried.back(), folder + "/x_1000.bin");
}

}  // namespace
