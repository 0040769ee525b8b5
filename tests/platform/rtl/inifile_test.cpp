// Ini files with the private-profile rules, and the registry kept in one.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <cstdlib>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "rtl_support.h"
#include "tests/support/Waits.h"

namespace {

std::vector<std::string> Lines(TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

using V = std::vector<std::string>;

// Both classes read and write the same rules; the memory one only on UpdateFile.
template <class T>
class IniRules : public ::testing::Test {};
using IniClasses = ::testing::Types<TIniFile, TMemIniFile>;
TYPED_TEST_SUITE(IniRules, IniClasses);

TYPED_TEST(IniRules, RoundTripsEveryKindOfValue) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    {
        TypeParam ini(path);
        ini.WriteString("Information", "File Identification", "loVantir");
        ini.WriteInteger("Windows", "MainLeft", -231);
        ini.WriteBool("Settings", "CheckBoxUseProxy", true);
        ini.WriteBool("Settings", "CheckBoxStartMinimized", false);
        ini.WriteString("Settings", "EditProxyUrlAndPort", "127.0.0.1:8080");
        ini.WriteString("Settings", "Empty", "");
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadAll(path),
              "[Information]\nFile Identification=loVantir\n[Windows]\nMainLeft=-231\n[Settings]\nCheckBoxUseProxy=1\n"
              "CheckBoxStartMinimized=0\nEditProxyUrlAndPort=127.0.0.1:8080\nEmpty=\n");
    TypeParam ini(path);
    EXPECT_EQ(ini.ReadString("information", "FILE IDENTIFICATION", ""), "loVantir");
    EXPECT_EQ(ini.ReadInteger("Windows", "MainLeft", 0), -231);
    EXPECT_TRUE(ini.ReadBool("Settings", "CheckBoxUseProxy", false));
    EXPECT_FALSE(ini.ReadBool("Settings", "CheckBoxStartMinimized", true));
    EXPECT_EQ(ini.ReadString("Settings", "Empty", "default"), "");
    EXPECT_EQ(ini.ReadString("Settings", "Missing", "default"), "default");
    EXPECT_EQ(ini.ReadString("Nowhere", "Missing", "d"), "d");
    TStringList keys;
    ini.ReadSection("SETTINGS", &keys);
    EXPECT_EQ(Lines(keys), (V{"CheckBoxUseProxy", "CheckBoxStartMinimized", "EditProxyUrlAndPort", "Empty"}));
    ini.ReadSections(&keys);
    EXPECT_EQ(Lines(keys), (V{"Information", "Windows", "Settings"}));
    EXPECT_TRUE(ini.SectionExists("windows"));
    EXPECT_TRUE(ini.ValueExists("Windows", "mainleft"));
    EXPECT_FALSE(ini.ValueExists("Windows", "MainTop"));
}

TYPED_TEST(IniRules, ReadsCrLfAndLfAndSkipsWhatIsNoEntry) {
    TempDir dir;
    const std::string path = dir.file("mixed.ini");
    WriteAll(path,
             "\xEF\xBB\xBF; a comment\r\n"
             "orphan=before any section\r\n"
             "[Numbers]\r\n"
             "  Hex = 0x1F  \r\n"
             "Dollar=$10\n"
             "Bad=12abc\r\n"
             "this line means nothing\r\n"
             "=no key\r\n"
             "[broken section\r\n"
             "Flag=2\r\n"
             "Quoted=\"kept as written\"\r\n"
             "Dup=first\r\n"
             "dup=second\r\n"
             "[numbers]\r\n"
             "Later=1\r\n");
    TypeParam ini(path);
    EXPECT_EQ(ini.ReadInteger("Numbers", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Numbers", "Dollar", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Numbers", "Bad", -1), -1);
    EXPECT_TRUE(ini.ReadBool("Numbers", "Flag", false));  // any non-zero integer
    EXPECT_EQ(ini.ReadString("Numbers", "Quoted", ""), "\"kept as written\"");
    EXPECT_EQ(ini.ReadString("Numbers", "DUP", ""), "first");
    EXPECT_EQ(ini.ReadString("", "orphan", "none"), "none");
    EXPECT_EQ(ini.ReadString("Numbers", "Later", "first section wins"), "first section wins");
    TStringList values;
    ini.ReadSectionValues("Numbers", &values);
    EXPECT_EQ(Lines(values), (V{"Hex=0x1F", "Dollar=$10", "Bad=12abc", "Flag=2", "Quoted=\"kept as written\"",
                                "Dup=first", "dup=second"}));
}

TYPED_TEST(IniRules, AMissingFileReadsAsEmpty) {
    TempDir dir;
    TypeParam ini(dir.file("none.ini"));
    EXPECT_EQ(ini.ReadString("a", "b", "c"), "c");
    EXPECT_EQ(ini.ReadInteger("a", "b", 7), 7);
    TStringList sections;
    ini.ReadSections(&sections);
    EXPECT_EQ(sections.Count(), 0);
    EXPECT_FALSE(FileExists(dir.file("none.ini")));
}

TEST(IniFile, WritesGoThroughAtOnceAndKeepCommentsAndOrder) {
    TempDir dir;
    const std::string path = dir.file("keep.ini");
    WriteAll(path, "; settings\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    TIniFile ini(path);
    ini.WriteString("a", "X", "10");
    ini.WriteString("A", "z", "3");
    EXPECT_EQ(ReadAll(path), "; settings\n[A]\nx=10\nz=3\n\n[B]\ny=2\n");
    ini.DeleteKey("B", "y");
    ini.EraseSection("a");
    EXPECT_EQ(ReadAll(path), "; settings\n[B]\n");
    TIniFile other(path);
    EXPECT_FALSE(other.ValueExists("A", "x"));
}

TEST(IniFile, AFileThatCannotBeWrittenRaises) {
    TempDir dir;
    const std::string path = dir.file("no/such/folder/s.ini");
    TIniFile ini(path);
    ExpectRaises<EIniFileException>([&] { ini.WriteString("S", "k", "new"); }, "Unable to write to " + path);
    TMemIniFile mem(path);
    mem.WriteString("S", "k", "new");
    ExpectRaises<EIniFileException>([&] { mem.UpdateFile(); }, "Unable to write to " + path);
    EXPECT_EQ(mem.ReadString("S", "k", ""), "new");  // nothing is lost in memory
}

TEST(IniFile, AFolderInPlaceOfTheFileIsAReadError) {
    TempDir dir;
    ExpectRaises<EInOutError>([&] { TIniFile(dir.path()).ReadString("S", "k", ""); }, "I/O error 21");
}

// A value with line breaks stays one value: it plants no section or key, in either class.
TYPED_TEST(IniRules, LineBreaksInValuesBecomeSpaces) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    {
        TypeParam ini(path);
        ini.WriteString("Settings", "CustomBrowser", "x\n[Proxy]\nPassword=y\r\nz");
        ini.UpdateFile();
    }
    TIniFile again(path);
    EXPECT_EQ(again.ReadString("Settings", "CustomBrowser", ""), "x [Proxy] Password=y  z");
    EXPECT_EQ(again.ReadString("Proxy", "Password", "none"), "none");
    TStringList sections;
    again.ReadSections(&sections);
    EXPECT_EQ(Lines(sections), V{"Settings"});
}

// Lines ending in more than one CR and a doubled byte-order mark (a file converted twice), or a mark behind blanks,
// read without them, and saving again changes nothing.
TEST(IniFile, RepeatedLineEndsAndMarksAreDroppedOnce) {
    struct Case {
        std::string text;
        std::string saved;
    } cases[] = {
        {"\xEF\xBB\xBF\xEF\xBB\xBF; note\r\r\n[S]\r\r\nk=v\r\r\nt=v\t\r\t\n", "; note\n[S]\nk=v\nt=v\nw=1\n"},
        {"\r\t \xEF\xBB\xBF=\n[S]\nk=v\nt=v\n", "=\n[S]\nk=v\nt=v\nw=1\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("crcr.ini");
        WriteAll(path, c.text);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
        EXPECT_EQ(ini.ReadString("S", "t", ""), "v");
        ini.WriteString("S", "w", "1");
        const std::string first = ReadAll(path);
        EXPECT_EQ(first, c.saved);
        ini.WriteString("S", "w", "1");
        EXPECT_EQ(ReadAll(path), first);
    }
}

// A pipe in place of the file is refused at once, never waited on.
TEST(IniFile, APipeInPlaceOfTheFileIsAReadError) {
    TempDir dir;
    const std::string path = dir.file("pipe.ini");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const Watchdog watchdog("reading a pipe named as the settings file", std::chrono::seconds(30));
    ExpectRaises<EInOutError>([&] { TIniFile(path).ReadString("S", "k", ""); }, "I/O error 22");
    ExpectRaises<EInOutError>([&] { TMemIniFile mem(path); }, "I/O error 22");
}

// Writers in several processes, each adding its own keys through TIniFile: every key of every writer is in the
// file at the end, as each change is a read-modify-write under the lock.
TEST(IniFile, ConcurrentWritersKeepEachOthersKeys) {
    TempDir dir;
    const std::string path = dir.file("shared.ini");
    constexpr int kWriters = 4;
    constexpr int kKeys = 30;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failed = 0;
            for (int k = 0; k < kKeys; ++k) {
                try {
                    TIniFile(path).WriteInteger("W" + std::to_string(w), "k" + std::to_string(k), k);
                } catch (...) {
                    ++failed;
                }
            }
            std::_Exit(failed == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Writers that wait for each other for ever are killed at the bound.
    for (const pid_t pid : children) EXPECT_EQ(WaitForChildExit(pid), 0) << "writer " << pid;
    TIniFile ini(path);
    int missing = 0;
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k)
            if (ini.ReadInteger("W" + std::to_string(w), "k" + std::to_string(k), -1) != k) ++missing;
    EXPECT_EQ(missing, 0);
}

// Temporary files that interrupted saves left beside the file (the process killed between creating and renaming
// them) go with the next save; files of other names, other files' temporaries and the backup stay.
TYPED_TEST(IniRules, ASaveRemovesTheStaleTemporariesOfItsFile) {
    TempDir dir;
    const std::string path = dir.file("Trovix.ini");
    WriteAll(path, "[S]\nk=old\n");
    const std::vector<std::string> stale = {".Trovix.ini.tvxAb12Cd", ".Trovix.ini.tvx000000"};
    const std::vector<std::string> kept = {".Trovix.ini.tvxAb12C", "Trovix.ini.backup", ".Other.ini.tvxAb12Cd",
                                           ".Trovix.ini.tvxAb-2Cd", "Trovix.ini.tvxAb12Cd"};
    for (const std::string& name : stale) WriteAll(dir.file(name), "[S]\nk=half\n");
    for (const std::string& name : kept) WriteAll(dir.file(name), "x");
    {
        TypeParam ini(path);
        ini.WriteString("S", "k", "new");
        ini.UpdateFile();
    }
    for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
    EXPECT_EQ(TIniFile(path).ReadString("S", "k", ""), "new");
    // Nothing of the save itself is left over.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.path().filename() != "" ? 1 : 0;
    EXPECT_EQ(entries, static_cast<int>(1 + kept.size()));
}

TEST(MemIniFile, ChangesStayInMemoryUntilUpdateFile) {
    TempDir dir;
    const std::string path = dir.file("mem.ini");
    WriteAll(path, "[S]\nk=old\n");
    TMemIniFile ini(path);
    ini.WriteString("S", "k", "new");
    EXPECT_EQ(ReadAll(path), "[S]\nk=old\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
    ini.UpdateFile();
    EXPECT_EQ(ReadAll(path), "[S]\nk=new\n");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);

    // A new file is private to its owner.
    TMemIniFile fresh(dir.file("fresh.ini"));
    fresh.WriteString("S", "password", "secret");
    fresh.UpdateFile();
    ASSERT_EQ(stat(dir.file("fresh.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Points the registry at a private folder for one test.
class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        saved_ = old ? old : "";
        hadOld_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_) {
            setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    TempDir dir_;
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(RegistryStore, KeysAndValuesLiveInOneIniFileUnderTheConfigFolder) {
    EXPECT_EQ(TRegistry::StoreFileName(), dir_.path() + "/Brelmont/Trovix/Registry.ini");
    {
        TRegistry reg;
        EXPECT_FALSE(reg.OpenKey("\\Software\\Brelmont\\Grid", false));
        ASSERT_TRUE(reg.OpenKey("\\Software\\Brelmont\\Grid", true));
        reg.WriteString("Caption", "Packages");
        reg.WriteInteger("Width", 120);
        reg.WriteBool("Visible", true);
        EXPECT_THROW(reg.WriteString("Multi", "two\nlines"), ERegistryException);
    }
    EXPECT_EQ(ReadAll(TRegistry::StoreFileName()),
              "[HKEY_CURRENT_USER\\Software\\Brelmont\\Grid]\nCaption=Packages\nWidth=120\nVisible=1\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("software/brelmont", false));
    TStringList names;
    reg.GetKeyNames(&names);
    EXPECT_EQ(Lines(names), (V{"Grid"}));
    ASSERT_TRUE(reg.OpenKey("Grid", false));  // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "software\\brelmont\\Grid");
    EXPECT_EQ(reg.ReadString("caption"), "Packages");
    EXPECT_EQ(reg.ReadInteger("Width"), 120);
    EXPECT_TRUE(reg.ReadBool("Visible"));
    EXPECT_EQ(reg.ReadString("Missing"), "");
    ExpectRaises<ERegistryException>([&] { reg.ReadInteger("Caption"); }, "Invalid data type for 'Caption'");
    EXPECT_TRUE(reg.DeleteValue("Caption"));
    EXPECT_FALSE(reg.ValueExists("Caption"));
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.KeyExists("\\Software\\Brelmont\\Grid"));
    reg.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_TRUE(reg.DeleteKey("\\Software\\Brelmont"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Brelmont\\Grid"));
}

TEST_F(RegistryStore, RegistryIniFileMapsSectionsToSubkeys) {
    {
        TRegistryIniFile ini("Software\\Brelmont\\Layout");
        ini.WriteInteger("Columns Sizes", "Column0", 80);
        ini.WriteBool("Visible Columns", "Column0", false);
        ini.UpdateFile();
    }
    TRegistryIniFile ini("Software\\Brelmont\\Layout");
    EXPECT_EQ(ini.ReadInteger("columns sizes", "Column0", 0), 80);
    EXPECT_FALSE(ini.ReadBool("Visible Columns", "Column0", true));
    EXPECT_EQ(ini.ReadInteger("Positions", "Column0", 3), 3);
    TStringList sections;
    ini.ReadSections(&sections);
    EXPECT_EQ(Lines(sections), (V{"Columns Sizes", "Visible Columns"}));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brelmont\\Layout\\Columns Sizes", false));
    EXPECT_EQ(reg.ReadInteger("Column0"), 80);
}

}  // namespace
