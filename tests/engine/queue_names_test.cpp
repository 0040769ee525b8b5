// Addresses as they are shown, and the file names taken from them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/KxDownloadNames.h"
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
