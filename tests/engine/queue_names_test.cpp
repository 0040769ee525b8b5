// Addresses as they are shown, and the file names taken from them.
#include <gtest/gtest.h>

#include <unistd.h>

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
    };
    for (const auto& [url, name] : cases) EXPECT_EQ(KX_SafeFileNameFromUrl(url), name) << url;
}

TEST(DownloadNames, ControlCharactersAndOverlongNamesAreTamed) {
    EXPECT_EQ(KX_SafeFileName(std::string("a\nb\x01.zip")), "a_b_.zip");
    const std::string longName = KX_SafeFileName(std::string(400, 'n') + ".tar.gz");
    EXPECT_EQ(longName.size(), 200u);
    EXPECT_EQ(longName.substr(longName.size() - 3), ".gz") << "the extension survives shortening";
}

// Files of the same name get the next free number, one after the other; a number someone else took meanwhile is
// passed over, and a folder emptied since starts again with the bare name.
TEST(DownloadNames, ExclusiveFilesOfOneNameAreNumbered) {
    TempDir dir;
    const std::string folder = dir.path();
    const auto create = [&] {
        const std::string path = KX_CreateExclusiveFileIn(folder, "setup.sh");
        return path.substr(0, folder.size() + 1) == folder + "/" ? path.substr(folder.size() + 1) : path;
    };
    EXPECT_EQ(create(), "setup.sh");
    EXPECT_EQ(create(), "setup_1.sh");
    WriteAll(folder + "/setup_2.sh", "someone else's");
    EXPECT_EQ(create(), "setup_3.sh");
    EXPECT_EQ(ReadAll(folder + "/setup_2.sh"), "someone else's");
    for (int i = 4; i < 1200; ++i) ASSERT_EQ(create(), "setup_" + std::to_string(i) + ".sh");
    for (const char* name : {"setup.sh", "setup_1.sh", "setup_2.sh", "setup_3.sh"})
        ::unlink((folder + "/" + name).c_str());
    EXPECT_EQ(create(), "setup.sh");
    EXPECT_EQ(create(), "setup_1.sh");
}

}  // namespace
