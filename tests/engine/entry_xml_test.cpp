// Description and version files flattened into the entry's key map, the key-map accessors, and bad input.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/XmlFileGuard.h"
#include "tests/engine/entry_support.h"

namespace entrytest {
namespace {

using EntryXml = EngineTest;

std::string Fixture(const std::string& name) { return std::string(TROVIX_FIXTURES) + "/entry/" + name; }

struct FlattenCase {
    const char* fixture;
    std::map<std::string, std::string> keys;  // the whole map after loading, section "Local"
};

class EntryFlatten : public EngineTest, public ::testing::WithParamInterface<FlattenCase> {};

TEST_P(EntryFlatten, GivesExactlyTheseKeys) {
    KxUpdateEntry entry(manager.get());
    ASSERT_TRUE(entry.LoadXmlFile(Fixture(GetParam().fixture), "Local", "Local."));
    std::map<std::string, std::string> expected = GetParam().keys;
    expected["VersionFile.Program_Version"] = "";  // present from construction
    EXPECT_EQ(entry.GetKeyMap(), Tstrstrmap(expected.begin(), expected.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EntryFlatten,
    ::testing::Values(
        FlattenCase{"root_local.trovu", {{"Local.Version", "1.0"}, {"Local.Label", "Tool"}}},
        // Under another top element "Local" is not at the path "Local": nesting adds nothing to the keys.
        FlattenCase{"other_top.trovu", {{"Local.Version", "1.0"}, {"Local.Label", "Tool"}, {"Local.Item", "deep"}}},
        FlattenCase{"nested.trovu",
                    {{"Local.Label", "Tool"}, {"Local.Group.Item", "deep"}, {"Local.Group.Inner.Leaf", "deeper"}}},
        FlattenCase{"outside.trovu", {{"Local.Note", "kept under Local"}, {"Local.Label", "Tool"}}},
        FlattenCase{"cdata.trovu", {{"Local.Label", "Tools & <More>"}, {"Local.Version", "2.5"}}},
        FlattenCase{"repeated.trovu", {{"Local.Label", "Second"}}},
        FlattenCase{"empty_elements.trovu", {{"Local.Label", "Tool"}}}),
    [](const auto& info) {
        std::string name = info.param.fixture;
        return name.substr(0, name.find('.'));
    });

TEST_F(EntryXml, VersionFileUnderAnotherTopElementHidesTheVersion) {
    KxUpdateEntry entry(manager.get());
    ASSERT_TRUE(entry.LoadXmlFile(Fixture("version_other_top.xml"), "", "VersionFile."));
    EXPECT_EQ(entry.GetValue("VersionFile.versioninfo.Program_Version"), "9.9");
    EXPECT_EQ(entry.GetVersionFileProgramVersion(), "");
}

TEST_F(EntryXml, NulDamagedHeaderIsRepairedForVersionFilesOnly) {
    const std::string body = std::string(1, '\0') + "?xml version=\"1.0\"?><root><Program_Version>2.0</Program_Version></root>";
    const std::string description = Write("damaged.trovu", body);
    const std::string version = Write("damaged.xml", body);

    KxUpdateEntry entry(manager.get());
    EXPECT_FALSE(entry.LoadXmlFile(description, "Local", "Local."));
    EXPECT_TRUE(bridge->Logged("ERROR: Config File '" + description + "' could not be loaded by TinyXml lib - ", 1));

    EXPECT_TRUE(entry.ParseVersionFile(version));
    EXPECT_EQ(entry.GetVersionFileProgramVersion(), "2.0");
    EXPECT_EQ(ReadAll(version)[0], '<');
}

TEST_F(EntryXml, HeaderRepairLeavesOtherFilesAlone) {
    const std::string shortFile = Write("short.xml", std::string(1, '\0') + "?xm");
    const std::string plain = Write("plain.xml", "x?xml rest");
    const std::string withoutMark = Write("other.xml", std::string(1, '\0') + "<root/>");
    for (const std::string& file : {shortFile, plain, withoutMark}) {
        const std::string before = ReadAll(file);
        RepairXmlFileHeader(file);
        EXPECT_EQ(ReadAll(file), before) << file;
    }
}

TEST_F(EntryXml, KeyMapAccessors) {
    KxUpdateEntry entry(manager.get());
    entry.SetValue("n.text", "abc");
    entry.SetValue("n.lead", "12abc");
    entry.SetIntValue("n.int", -42);
    EXPECT_EQ(entry.GetIntValue("n.text", 7), 0);  // present but not a number: 0, not the default
    EXPECT_EQ(entry.GetIntValue("n.lead", 7), 12);
    EXPECT_EQ(entry.GetIntValue("n.absent", 7), 7);
    EXPECT_EQ(entry.GetValue("n.int"), "-42");
    EXPECT_EQ(entry.GetValue("n.absent", "dflt"), "dflt");
    entry.SetValue("n.empty", "");
    EXPECT_EQ(entry.GetValue("n.empty", "dflt"), "");  // an empty value is a value
    // Release date as numbers, with their defaults.
    EXPECT_EQ(entry.GetReleaseYear(), 1970);
    EXPECT_EQ(entry.GetReleaseMonth(), 1);
    EXPECT_EQ(entry.GetReleaseDay(), 1);
}

TEST_F(EntryXml, IconPathsResolveAgainstTheDescriptionFolder) {
    KxUpdateEntry entry(manager.get());
    entry.SetFilePath("/opt/pkg/x.trovu");
    const std::pair<const char*, const char*> cases[] = {
        {"icons/a.ico", "/opt/pkg/icons/a.ico"}, {"/usr/a.ico", "/usr/a.ico"}, {"\\a.ico", "\\a.ico"},
        {"D:\\a.ico", "D:\\a.ico"},              {"", ""},
    };
    for (const auto& [given, resolved] : cases) {
        entry.SetValue("Local.IconFile", given);
        EXPECT_EQ(entry.GetLocalIconFile(), resolved) << given;
    }
}

TEST_F(EntryXml, ReloadKeepsKeysTheFileNoLongerFillsAndTheNotInstalledMark) {
    KxUpdateEntry* entry = LoadPackage("p/pkg.trovu", {{"Label", "Tool"}, {"Version", "not installed"}, {"WebPage", "http://a"}});
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsNotInstalled());
    WritePackage("p/pkg.trovu", {{"Label", "Tool"}, {"Version", "1.0"}, {"WebPage", ""}});
    ASSERT_TRUE(entry->Check());
    EXPECT_EQ(entry->GetLocalVersion(), "1.0");
    EXPECT_EQ(entry->GetLocalWebPage(), "http://a");  // an empty element stores nothing
    EXPECT_TRUE(entry->IsNotInstalled());            // never cleared by a reload
}

// Input that is not a description file gives the error line and drops the entry; nothing crashes.
TEST_F(EntryXml, BadDescriptionFilesGiveTheErrorLine) {
    std::string nested;
    for (int i = 0; i < 100000; ++i) nested += "<a>";
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) % 256);
    std::string huge = "<?xml version=\"1.0\"?><root><Local><Label>";
    huge += std::string(static_cast<size_t>(kMaxXmlFileBytes), 'x');
    huge += "</Label></Local></root>";

    const std::vector<std::string> files = {
        Path("missing.trovu"),
        (fs::create_directories(root / "folder.trovu"), Path("folder.trovu")),
        Write("empty.trovu", ""),
        Write("binary.trovu", binary),
        Write("huge.trovu", huge),
        Write("nested.trovu", nested),
        Write("truncated.trovu", "<?xml version=\"1.0\"?><root><Local><Label>Tool</Lab"),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        bridge->log.clear();
        KxUpdateEntry entry(manager.get());
        entry.SetFilePath(file);
        EXPECT_FALSE(entry.LoadLocalFileInfo());
        ASSERT_FALSE(bridge->log.empty());
        EXPECT_EQ(bridge->log.back().level, 1);
        EXPECT_EQ(bridge->log.back().text.rfind("ERROR: Config File '" + file + "' could not be loaded by TinyXml lib - ", 0),
                  0u);
        EXPECT_EQ(bridge->status.back(), bridge->log.back().text);
    }
    // Through the manager such an entry does not survive its first check.
    Rescan(root.string());
    EXPECT_EQ(manager->GetEntryCount(), 0);
}

TEST(XmlNesting, CountsElementsNotMarkup) {
    EXPECT_EQ(MeasureXmlNesting("<?xml version=\"1.0\"?><root><a><b/></a><c x='>'>t</c></root>", 64), 2);
    EXPECT_EQ(MeasureXmlNesting("<root><!-- <a><a><a> --><![CDATA[<b><b>]]></root>", 64), 1);
    EXPECT_EQ(MeasureXmlNesting("<a><a><a><a>", 2), 3);
}

}  // namespace
}  // namespace entrytest
