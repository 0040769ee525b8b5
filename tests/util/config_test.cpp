// The KEY=VALUE reader, the configuration folder (fixture program folders under an injected environment) and
// the one-time copy of the settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/Waits.h"
#include "util_support.h"

namespace {

namespace fs = std::filesystem;

// ---- KEY=VALUE files ----

struct KeyValueCase {
    const char* content;
    const char* key;
    bool found;
    const char* value;
};

class KeyValueTable : public ::testing::TestWithParam<KeyValueCase> {};

TEST_P(KeyValueTable, FirstLineWithTheKeyWins) {
    TempDir dir;
    WriteAll(dir / "ConfigDir.ini", GetParam().content);
    std::string value = "stale";
    EXPECT_EQ(KX_GetValueFromKeyValueFile(dir / "ConfigDir.ini", GetParam().key, value), GetParam().found);
    EXPECT_EQ(value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyValueTable,
    ::testing::Values(KeyValueCase{"A=1\nA=2\n", "A", true, "1"},
                      KeyValueCase{"  KEY  =  spaced value \t\r\n", "KEY", true, "spaced value"},
                      KeyValueCase{"KEY=\"a=b\"", "KEY", true, "\"a=b\""},  // quotes stay; no newline at the end
                      KeyValueCase{"KEY=a=b", "KEY", true, "a=b"}, KeyValueCase{"FLAG\n", "FLAG", true, ""},
                      KeyValueCase{"//KEY=1\nKEY=2\n", "KEY", true, "2"},
                      KeyValueCase{" //KEY=1\n", "//KEY", true, "1"},  // not a comment: the key is trimmed
                      KeyValueCase{"key=1\n", "KEY", false, ""},
                      KeyValueCase{"AB\nA=\n", "AB", false, ""},  // lines under 3 bytes are skipped
                      KeyValueCase{"A\x01\x02\x1f\n", "A", false, ""}, KeyValueCase{"", "A", false, ""}));

TEST(KeyValueFile, LongLinesAreReadInPiecesAndMissingFilesGiveFalse) {
    TempDir dir;
    WriteAll(dir / "long.ini", std::string(2022, 'x') + "KEY=tail\n");
    std::string value;
    EXPECT_TRUE(KX_GetValueFromKeyValueFile(dir / "long.ini", "KEY", value));
    EXPECT_EQ(value, "tail");
    EXPECT_FALSE(KX_GetValueFromKeyValueFile(dir / "missing.ini", "KEY", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(KX_GetValueFromKeyValueFile(dir.path(), "KEY", value));  // a folder
}

// A pipe in place of ConfigDir.ini is refused at once: the start never waits for a writer.
TEST(KeyValueFile, APipeIsRefusedWithoutBlocking) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "ConfigDir.ini").c_str(), 0600), 0);
    std::string value = "old";
    {
        const Watchdog watchdog("reading a pipe named ConfigDir.ini", std::chrono::seconds(30));
        EXPECT_FALSE(KX_GetValueFromKeyValueFile(dir / "ConfigDir.ini", "ConfigDir", value));
    }
    EXPECT_EQ(value, "");
}

// ---- Configuration folder ----

enum class Prepare { Nothing, ProbeBlocked, FileInTheWay };

struct ConfigCase {
    const char* fixture;  // folder below fixtures/configdir, "" for a program folder without ConfigDir files
    Prepare prepare;
    bool create;
    const char* folder;  // with {prog}, {user}, {place}, {named}, {home}
    bool portable;
    bool result;
    bool folderExists;
};

std::ostream& operator<<(std::ostream& out, const ConfigCase& c) { return out << (*c.fixture ? c.fixture : "none"); }

class ConfigDirectoryTable : public ::testing::TestWithParam<ConfigCase> {
protected:
    TempDir scratch;
    std::string prog = scratch / "prog/";
    std::string user = scratch / "xdg/Brelmont/Trovix/";
    EnvScope env{{{"HOME", scratch / "home"},
                  {"XDG_CONFIG_HOME", scratch / "xdg"},
                  {"PLACE", scratch / "place"},
                  {"NAMED", scratch / "TrovixData"}}};

    void SetUp() override {
        MakeFolder(prog);
        MakeFolder(scratch / "home");
        const ConfigCase& c = GetParam();
        if (*c.fixture) {
            for (const auto& entry : fs::directory_iterator(std::string(TROVIX_FIXTURES) + "/configdir/" + c.fixture)) {
                fs::copy_file(entry.path(), prog + entry.path().filename().string());
            }
        }
        if (c.prepare == Prepare::ProbeBlocked) MakeFolder(prog + "locked/testing_configdir_writability.dat");
        if (c.prepare == Prepare::FileInTheWay) WriteAll(prog + "afile", "not a folder");
    }

    std::string Expected(std::string pattern) const {
        const std::pair<const char*, std::string> names[] = {{"{prog}", prog},
                                                             {"{user}", user},
                                                             {"{place}", scratch / "place"},
                                                             {"{named}", scratch / "TrovixData"},
                                                             {"{home}", scratch / "home"}};
        for (const auto& [name, value] : names) KX_ReplaceAll(pattern, name, value, false);
        return pattern;
    }
};

TEST_P(ConfigDirectoryTable, ResolvesFolderPortableFlagAndWritability) {
    const ConfigCase& c = GetParam();
    std::string folder;
    bool portable = !c.portable;
    const bool result = KX_GetConfigDirectory(prog, folder, c.create, "Trovix", "Brelmont\\Trovix", portable);
    EXPECT_EQ(folder, Expected(c.folder));
    EXPECT_EQ(portable, c.portable);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(KX_FolderExists(folder), c.folderExists);
    EXPECT_FALSE(KX_FileExists(folder + "testing_configdir_writability.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigDirectoryTable,
    ::testing::Values(
        ConfigCase{"", Prepare::Nothing, true, "{user}", false, true, true},
        ConfigCase{"", Prepare::Nothing, false, "{user}", false, false, false},
        ConfigCase{"portable_zero", Prepare::Nothing, true, "{prog}", true, true, true},
        ConfigCase{"portable_bare", Prepare::Nothing, true, "{prog}", true, true, true},
        ConfigCase{"portable_false", Prepare::Nothing, true, "{user}", false, true, true},
        ConfigCase{"portable_upper_false", Prepare::Nothing, true, "{user}", false, true, true},
        ConfigCase{"portable_crlf", Prepare::Nothing, true, "{prog}", true, true, true},
        ConfigCase{"portable_default_only", Prepare::Nothing, true, "{prog}", true, true, true},
        ConfigCase{"portable_default_shadowed", Prepare::Nothing, true, "{user}", false, true, true},
        ConfigCase{"portable_commented", Prepare::Nothing, true, "{user}", false, true, true},
        ConfigCase{"configdir_var", Prepare::Nothing, true, "{place}/Brelmont/Trovix/", false, true, true},
        ConfigCase{"configdir_var_sub", Prepare::Nothing, true, "{place}/MyCfg/", false, true, true},
        ConfigCase{"configdir_var_named", Prepare::Nothing, true, "{named}/", false, true, true},
        ConfigCase{"configdir_token", Prepare::Nothing, true, "{home}/Brelmont/Trovix/", false, true, true},
        ConfigCase{"configdir_dot", Prepare::Nothing, true, "{prog}", false, true, true},
        ConfigCase{"configdir_dot_sub", Prepare::Nothing, true, "{prog}/cfg/", false, true, true},
        ConfigCase{"configdir_dot_sub_windows", Prepare::Nothing, true, "{prog}/cfg/", false, true, true},
        ConfigCase{"configdir_exedir", Prepare::Nothing, true, "{prog}settings/", false, true, true},
        ConfigCase{"configdir_quoted", Prepare::Nothing, true, "{user}", false, false, false},
        ConfigCase{"configdir_unwritable", Prepare::ProbeBlocked, true, "{user}", false, false, false},
        ConfigCase{"configdir_uncreatable_portable", Prepare::FileInTheWay, true, "{prog}", true, true, true},
        ConfigCase{"configdir_uncreatable", Prepare::FileInTheWay, true, "{user}", false, false, false}));

TEST(ConfigDirectory, UnwritableFolderFallsBackToAnExistingUserFolder) {
    TempDir scratch;
    EnvScope env{{{"HOME", scratch / "home"}, {"XDG_CONFIG_HOME", scratch / "xdg"}}};
    MakeFolder(scratch / "prog/locked/testing_configdir_writability.dat");
    MakeFolder(scratch / "xdg/Brelmont/Trovix");
    WriteAll(scratch / "prog/ConfigDir.ini", "CONFIGDIR=%EXEDIR%locked\n");
    std::string folder;
    bool portable = true;
    EXPECT_TRUE(KX_GetConfigDirectory(scratch / "prog", folder, true, "Trovix", "Brelmont\\Trovix", portable));
    EXPECT_EQ(folder, scratch / "xdg/Brelmont/Trovix/");
    EXPECT_FALSE(portable);
}

TEST(ConfigDirectory, QuotedValueMakesNoFolderOfItsName) {
    TempDir scratch;
    EnvScope env{{{"HOME", scratch / "home"}, {"XDG_CONFIG_HOME", scratch / "xdg"}}};
    MakeFolder(scratch / "prog");
    MakeFolder(scratch / "xdg/Brelmont/Trovix");
    WriteAll(scratch / "prog/ConfigDir.ini", "CONFIGDIR=\"quoted\"\n");
    std::string folder;
    bool portable = false;
    EXPECT_TRUE(KX_GetConfigDirectory(scratch / "prog", folder, true, "Trovix", "Brelmont\\Trovix", portable));
    EXPECT_EQ(folder, scratch / "xdg/Brelmont/Trovix/");
    EXPECT_EQ(ListFolder(scratch / "prog"), std::vector<std::string>{"ConfigDir.ini"});
    EXPECT_FALSE(fs::exists("\"quoted\""));
}

// The folders made for the settings are the user's alone (another user could otherwise read them, or hold a lock in
// them); a folder that was there keeps its mode.
TEST(ConfigDirectory, MadeFoldersAreOwnerOnly) {
    TempDir scratch;
    EnvScope env{{{"HOME", scratch / "home"}, {"XDG_CONFIG_HOME", scratch / "xdg"}}};
    MakeFolder(scratch / "prog");
    MakeFolder(scratch / "xdg");
    ASSERT_EQ(::chmod((scratch / "xdg").c_str(), 0751), 0);
    std::string folder;
    bool portable = false;
    ASSERT_TRUE(KX_GetConfigDirectory(scratch / "prog", folder, true, "Trovix", "Brelmont\\Trovix", portable));
    EXPECT_EQ(folder, scratch / "xdg/Brelmont/Trovix/");
    EXPECT_EQ(ModeOf(scratch / "xdg/Brelmont/Trovix"), 0700u);
    EXPECT_EQ(ModeOf(scratch / "xdg/Brelmont"), 0700u);
    EXPECT_EQ(ModeOf(scratch / "xdg"), 0751u);
    WriteAll(scratch / "prog/Trovix.ini", "[Information]\n");
    ASSERT_TRUE(KX_CopySettingsFileToConfigDirectory(scratch / "prog", "Trovix.ini", scratch / "copied/config", true));
    EXPECT_EQ(ModeOf(scratch / "copied/config"), 0700u);
}

TEST(ConfigDirectory, EmptyProgramFolderMeansTheProgramsOwn) {
    TempDir scratch;
    EnvScope env{{{"HOME", scratch / "home"}, {"XDG_CONFIG_HOME", scratch / "xdg"}}};
    ExeFolderScope exe(scratch.path());
    WriteAll(scratch / "ConfigDir.ini", "PORTABLE\n");
    std::string folder;
    bool portable = false;
    EXPECT_TRUE(KX_GetConfigDirectory("", folder, true, "Trovix", "Brelmont\\Trovix", portable));
    EXPECT_EQ(folder, scratch.path() + "/");
    EXPECT_TRUE(portable);
}

// ---- Copying the settings file ----

class CopySettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string prog = dir / "prog/";
    std::string config = dir / "config/";
    void SetUp() override {
        MakeFolder(prog);
        WriteAll(prog + "Trovix.ini", "[Options]\nA=1\n");
    }
};

TEST_F(CopySettingsTest, CopiesIntoANewConfigurationFolder) {
    EXPECT_TRUE(KX_CopySettingsFileToConfigDirectory(prog, "Trovix.ini", dir / "config", true));
    EXPECT_EQ(ReadAll(config + "Trovix.ini"), "[Options]\nA=1\n");
    EXPECT_EQ(ReadAll(prog + "Trovix.ini"), "[Options]\nA=1\n");
}

TEST_F(CopySettingsTest, NeverOverwritesSettingsAlreadyThere) {
    MakeFolder(config);
    WriteAll(config + "Trovix.ini", "the user's own");
    EXPECT_TRUE(KX_CopySettingsFileToConfigDirectory(prog, "Trovix.ini", config, true));
    EXPECT_EQ(ReadAll(config + "Trovix.ini"), "the user's own");
}

TEST_F(CopySettingsTest, NothingToDoCountsAsSuccess) {
    EXPECT_TRUE(KX_CopySettingsFileToConfigDirectory(prog, "Missing.ini", config, true));
    EXPECT_FALSE(KX_FolderExists(config));  // nothing to copy: nothing created
    EXPECT_TRUE(KX_CopySettingsFileToConfigDirectory(prog, "Trovix.ini", dir / "prog", true));
    EXPECT_EQ(ListFolder(prog), std::vector<std::string>{"Trovix.ini"});
}

TEST_F(CopySettingsTest, MissingTargetFolderFailsUnlessItMayBeMade) {
    EXPECT_FALSE(KX_CopySettingsFileToConfigDirectory(prog, "Trovix.ini", config, false));
    EXPECT_FALSE(KX_FolderExists(config));
    WriteAll(dir / "afile", "x");
    EXPECT_FALSE(KX_CopySettingsFileToConfigDirectory(prog, "Trovix.ini", dir / "afile/config", true));
}

TEST_F(CopySettingsTest, EmptySourceFolderMeansTheProgramFolder) {
    ExeFolderScope exe(dir / "prog");
    EXPECT_TRUE(KX_CopySettingsFileToConfigDirectory("", "Trovix.ini", config, true));
    EXPECT_TRUE(KX_FileExists(config + "Trovix.ini"));
}

TEST(VirtualStore, ThereIsNoneToDelete) {
    TempDir dir;
    WriteAll(dir / "file", "x");
    EXPECT_FALSE(KX_DeleteVirtualStoreCopy(dir / "file"));
    EXPECT_TRUE(KX_FileExists(dir / "file"));
}

}  // namespace
