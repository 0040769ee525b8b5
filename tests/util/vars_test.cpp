// %VARIABLE% expansion and the special-folder table, with an injected environment and program folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include "util_support.h"

namespace {

class VarsTest : public ::testing::Test {
protected:
    TempDir home;
    ExeFolderScope exe{"/opt/trovix"};
    EnvScope env{{{"HOME", home.path()},
                  {"XDG_CONFIG_HOME", home / "cfg"},
                  {"XDG_DATA_HOME", home / "data"},
                  {"XDG_DATA_DIRS", "/usr/share/first:/usr/share"},
                  {"WinDir", "/win"},
                  {"PLACE", "/srv/place"}}};
    void SetUp() override {
        MakeFolder(home / "cfg");
        WriteAll(home / "cfg/user-dirs.dirs",
                 "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                 "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    }
    static std::string Expanded(std::string text) {
        KX_LaunchFileReplaceEnvVars(text);
        return text;
    }
};

TEST_F(VarsTest, SpecialFolderTokensMapToTheDesktopFolders) {
    const std::string h = home.path();
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"%MyDocuments%", h + "/Papers"},
        {"%MYDOCUMENTS%", h + "/Papers"},
        {"%MyPictures%", h + "/Pictures"},
        {"%MYPICTURES%", h + "/Pictures"},
        {"%ProgramFiles%", "/opt"},
        {"%ProgramFilesX86%", "/opt"},
        {"%StartMenu%", h + "/data/applications"},
        {"%APPDATA%", h + "/cfg"},
        {"%PROFILE%", h},
        {"%COMMONAPPDATA%", "/usr/share/first"},
        {"%SystemDirectory%", ""},
        {"%Favorites%", ""},
        {"%Drives%", ""},
        {"%SystemRoot%", ""},
        {"%WinDir%", "/win"},
        {"%APPDIR%", "/opt/trovix"},
        {"%APPDRIVE%", "/"},
    };
    for (const auto& [token, value] : rows) {
        EXPECT_EQ(Expanded(token + "/x"), value + "/x") << token;
    }
}

TEST_F(VarsTest, DefaultsWhenTheXdgVariablesAreMissingOrRelative) {
    env.Set("XDG_CONFIG_HOME", "relative/cfg");  // ignored: not absolute
    env.Set("XDG_DATA_HOME", "");
    env.Set("XDG_DATA_DIRS", "");
    const std::string h = home.path();
    EXPECT_EQ(Expanded("%APPDATA%"), h + "/.config");
    EXPECT_EQ(Expanded("%StartMenu%"), h + "/.local/share/applications");
    EXPECT_EQ(Expanded("%COMMONAPPDATA%"), "/usr/local/share");
    // no user-dirs file under ~/.config: documents are ~/Documents when present, else home itself
    EXPECT_EQ(Expanded("%MYDOCUMENTS%"), h);
    MakeFolder(h + "/Documents");
    EXPECT_EQ(Expanded("%MYDOCUMENTS%"), h + "/Documents");
}

// Where an update that nothing takes is kept: the desktop's download folder, named by the user-dirs file as the
// documents folder is, else ~/Downloads whether or not it exists yet (it is made when something is kept there).
TEST_F(VarsTest, TheUserDownloadFolder) {
    const std::string h = home.path();
    const std::string userDirs = home / "cfg/user-dirs.dirs";
    struct Row {
        const char* line;  // the user-dirs file's download line, nullptr for no file at all
        std::string folder;
    };
    for (const Row& row : {Row{"XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"", h + "/Fetched"},
                           Row{"XDG_DOWNLOAD_DIR=\"/srv/incoming/\"", "/srv/incoming"},
                           Row{"XDG_DOWNLOAD_DIR=\"$HOME/My \\\"Files\\\"\"", h + "/My \"Files\""},
                           Row{"XDG_DOWNLOAD_DIR=\"Fetched\"", h + "/Downloads"},  // not a path: ignored
                           Row{"XDG_DOWNLOAD_DIR=\"$HOMEX/dl\"", h + "/Downloads"}, Row{"", h + "/Downloads"},
                           Row{nullptr, h + "/Downloads"}}) {
        SCOPED_TRACE(row.line ? row.line : "no user-dirs file");
        ::unlink(userDirs.c_str());
        if (row.line) WriteAll(userDirs, "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n" + std::string(row.line) + "\n");
        EXPECT_EQ(KX_GetUserDownloadFolder(), row.folder);
    }
    EXPECT_FALSE(KX_FolderExists(h + "/Downloads"));
}

// The user-dirs file is a shell fragment that desktop tools write: a value is read as a shell reads it, or not at all.
TEST(UserDirs, ValuesAreReadAsTheShellReadsThemOrNotAtAll) {
    const std::string home = "/home/ann";
    struct Row {
        const char* text;
        const char* folder;  // "" for none
    };
    const Row rows[] = {
        {R"(XDG_DOWNLOAD_DIR="$HOME/dl")", "/home/ann/dl"},
        {R"(XDG_DOWNLOAD_DIR="$HOME")", "/home/ann"},
        {R"(XDG_DOWNLOAD_DIR="$HOME/")", "/home/ann"},
        {R"(XDG_DOWNLOAD_DIR="/srv/in/")", "/srv/in"},
        // The escapes that the desktop's tools write, and a backslash before any other character.
        {R"(XDG_DOWNLOAD_DIR="$HOME/My \"Files\"")", "/home/ann/My \"Files\""},
        {R"(XDG_DOWNLOAD_DIR="$HOME/cost\$5")", "/home/ann/cost$5"},
        {R"(XDG_DOWNLOAD_DIR="/srv/back\\slash")", "/srv/back\\slash"},
        {R"(XDG_DOWNLOAD_DIR="/srv/\a\b")", "/srv/ab"},
        // Blanks before the line, and blanks, a comment or a CR after the value.
        {"  \tXDG_DOWNLOAD_DIR=\"/srv/in\"  # mine", "/srv/in"},
        {"XDG_DOWNLOAD_DIR=\"/srv/in\"\r", "/srv/in"},
        // The last line decides, as it does in a shell.
        {"XDG_DOWNLOAD_DIR=\"/srv/first\"\nXDG_DOWNLOAD_DIR=\"/srv/second\"\n", "/srv/second"},
        {"XDG_DOWNLOAD_DIR=\"/srv/first\"\nXDG_DOWNLOAD_DIR=\"second\"\n", ""},
        // Not $HOME: another variable, an escaped dollar.
        {R"(XDG_DOWNLOAD_DIR="$HOMEX/dl")", ""},
        {R"(XDG_DOWNLOAD_DIR="\$HOME/dl")", ""},
        // What a shell would expand, which is not read here.
        {R"(XDG_DOWNLOAD_DIR="$HOME/$USER")", ""},
        {R"(XDG_DOWNLOAD_DIR="${HOME}/dl")", ""},
        {"XDG_DOWNLOAD_DIR=\"$HOME/`id -u`\"", ""},
        // Not the form: no quotes, no closing quote (an escaped one closes nothing), a word going on after it.
        {R"(XDG_DOWNLOAD_DIR=$HOME/dl)", ""},
        {R"(XDG_DOWNLOAD_DIR="$HOME/dl)", ""},
        {R"(XDG_DOWNLOAD_DIR="/srv/in\")", ""},
        {R"(XDG_DOWNLOAD_DIR="/srv/in"x)", ""},
        {R"(XDG_DOWNLOAD_DIR="/srv/in"#x)", ""},
        {R"(XDG_DOWNLOAD_DIR = "/srv/in")", ""},
        {R"(XDG_DOWNLOAD_DIR="dl")", ""},
        {R"(XDG_DOWNLOAD_DIR="")", ""},
        // Other lines.
        {R"(XDG_DOWNLOAD_DIRS="/srv/in")", ""},
        {R"(# XDG_DOWNLOAD_DIR="/srv/in")", ""},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KX_UserDirFromText(row.text, "XDG_DOWNLOAD_DIR", home), row.folder) << row.text;
    EXPECT_EQ(KX_UserDirFromText(std::string("XDG_DOWNLOAD_DIR=\"/srv/a\\") + '\0' + "b\"", "XDG_DOWNLOAD_DIR", home),
              "");
    EXPECT_EQ(KX_UserDirFromText(R"(XDG_DOWNLOAD_DIR="$HOME/dl")", "XDG_DOWNLOAD_DIR", ""), "");
    EXPECT_EQ(KX_UserDirFromText(R"(XDG_DOWNLOAD_DIR="$HOME/dl")", "XDG_DOWNLOAD_DIR", "/"), "/dl");
}

// The other folders of the file are read the same way, and keep their own fallbacks.
TEST_F(VarsTest, TheDocumentsFolderIsReadByTheSameRules) {
    const std::string h = home.path();
    WriteAll(home / "cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Sch\\\"on\"\n");
    EXPECT_EQ(Expanded("%MYDOCUMENTS%"), h + "/Sch\"on");
    WriteAll(home / "cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOMEX/Papers\"\n");
    EXPECT_EQ(Expanded("%MYDOCUMENTS%"), h);
}

TEST_F(VarsTest, TokensMatchExactlyAndUnknownOnesStay) {
    EXPECT_EQ(Expanded("%mydocuments%/%UNKNOWN%"), "%mydocuments%/%UNKNOWN%");
    EXPECT_EQ(Expanded("no variables"), "no variables");
    EXPECT_EQ(Expanded("%APPDATA%|%APPDATA%"), home / "cfg|" + home.path() + "/cfg");
}

TEST_F(VarsTest, EnvironmentTokenReplacement) {
    std::string text = "%WinDir%/a:%WinDir%";
    EXPECT_TRUE(KX_ReplaceEnvVarToken(text, "%WinDir%"));
    EXPECT_EQ(text, "/win/a:/win");

    std::string unset = "[%SystemRoot%]";
    EXPECT_TRUE(KX_ReplaceEnvVarToken(unset, "%SystemRoot%"));
    EXPECT_EQ(unset, "[]");

    std::string absent = "nothing here";
    EXPECT_FALSE(KX_ReplaceEnvVarToken(absent, "%WinDir%"));
    std::string tooShort = "a%%b";
    EXPECT_FALSE(KX_ReplaceEnvVarToken(tooShort, "%%"));
    EXPECT_EQ(tooShort, "a%%b");
}

TEST_F(VarsTest, SpecialFolderTokenUsesTheFallbackWhenTheFolderHasNoPath) {
    std::string text = "%X%/sub";
    EXPECT_TRUE(KX_ReplaceSpecialFolderToken(text, "%X%", 17, 5));
    EXPECT_EQ(text, home / "Papers/sub");
    std::string none = "%X%/sub";
    EXPECT_TRUE(KX_ReplaceSpecialFolderToken(none, "%X%", 17, -1));
    EXPECT_EQ(none, "/sub");
    EXPECT_FALSE(KX_ReplaceSpecialFolderToken(none, "%X%", 5, -1));
    EXPECT_EQ(KX_GetSpecialFolderPath(40, "/suffix"), home / "suffix");
    EXPECT_EQ(KX_GetSpecialFolderPath(17, "/suffix"), "");
}

TEST_F(VarsTest, ProgramFolderTokensStopAtTheFirstUnknownToken) {
    struct Row {
        const char* text;
        bool result;
        const char* expanded;
    };
    for (const Row& row :
         {Row{"%APPDRIVE%x", true, "/x"}, Row{"%APPDIR%/bin", true, "/opt/trovix/bin"},
          Row{"%APPDIR%:%APPDRIVE%", true, "/opt/trovix:/"}, Row{"%TEMP%/%APPDIR%", false, "%TEMP%/%APPDIR%"},
          Row{"%APPDIR%/%TEMP%/%APPDIR%", true, "/opt/trovix/%TEMP%/%APPDIR%"}, Row{"100%", false, "100%"},
          Row{"", false, ""}}) {
        std::string text = row.text;
        EXPECT_EQ(KX_LaunchFileReplace_Specials(text), row.result) << row.text;
        EXPECT_EQ(text, row.expanded) << row.text;
    }
}

TEST_F(VarsTest, ProgramFolderTokensAreBoundedEvenWhenTheyMultiply) {
    ExeFolderScope odd("/p/%APPDIR%");  // a folder name that holds the token again
    std::string text = "%APPDIR%";
    EXPECT_TRUE(KX_LaunchFileReplace_Specials(text));
    EXPECT_NE(text.find("%APPDIR%"), std::string::npos);  // gave up after a fixed number of rounds
}

TEST_F(VarsTest, SystemExpansionComesFirstThenTheTable) {
    EXPECT_EQ(KX_ExpandEnvStringsAndVars("plain"), "plain");
    EXPECT_EQ(KX_ExpandEnvStringsAndVars("%PLACE%/a"), "/srv/place/a");
    EXPECT_EQ(KX_ExpandEnvStringsAndVars("%NOPE%/%APPDATA%"), "%NOPE%/" + home.path() + "/cfg");
    env.Set("APPDATA", "/from/environment");
    EXPECT_EQ(KX_ExpandEnvStringsAndVars("%APPDATA%/x"), "/from/environment/x");
    EXPECT_EQ(KX_ExpandEnvStringsAndVars("50%% %PLACE%"), "50%% /srv/place");
}

TEST_F(VarsTest, OverlongExpansionLeavesTheTextUnexpanded) {
    env.Set("BIG", std::string(5000, 'a'));
    EXPECT_EQ(KX_ExpandEnvStringsAndVars("%BIG%/%APPDIR%"), "%BIG%/%APPDIR%");
    env.Set("BIG", std::string(4000, 'a'));
    EXPECT_EQ(KX_ExpandEnvStringsAndVars("%BIG%"), std::string(4000, 'a'));
}

TEST(ExeFolder, ComesFromTheRunningProgram) {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    ASSERT_GT(n, 0);
    const std::string exe(buffer, static_cast<size_t>(n));
    const std::string folder = exe.substr(0, exe.rfind('/') + 1);
    EXPECT_EQ(KX_GetExeFolderPath(), folder);
    EXPECT_EQ(KX_GetExeFolderPath("data"), folder + "data/");
}

TEST(ExeFolder, CurrentFolderFollowsTheProgramFolder) {
    TempDir dir;
    MakeFolder(dir / "sub");
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    {
        ExeFolderScope exe(dir.path());
        EXPECT_TRUE(KX_SetCurrentDirectoryToExeFolder("sub"));
        char now[4096];
        ASSERT_NE(::getcwd(now, sizeof now), nullptr);
        EXPECT_EQ(KX_GetCanonicalPath(now), KX_GetCanonicalPath(dir / "sub"));
        EXPECT_FALSE(KX_SetCurrentDirectoryToExeFolder("missing"));
    }
    ASSERT_EQ(::chdir(before), 0);
}

}  // namespace
