// Description and version files flattened into the entry's key map, the key-map accessors, and bad input.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <map>
#include <string>

#include "engine/XmlFileGuard.h"
#include "tests/engine/entry_support.h"
#include "tests/engine/xml_tree_support.h"
#include "tests/support/Waits.h"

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
    const std::string body =
        std::string(1, '\0') + "?xml version=\"1.0\"?><root><Program_Version>2.0</Program_Version></root>";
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

// A character reference is the character it names, and a document declared ISO-8859-1 or windows-1252 is read as
// such: the keys hold UTF-8 (the parser alone keeps a reference's low byte, "&#x2122;" a '"', and Latin-1 bytes
// as they are). windows-1252 differs from ISO-8859-1 in the printable characters at 0x80-0x9F, where ISO-8859-1
// has controls. A document in an encoding this program cannot read keeps its bytes as written. "&#0;" names no
// character a text can hold: it is dropped, and the rest of the text stays.
TEST_F(EntryXml, ReferencesAndLatin1TextAreReadAsUtf8) {
    const auto document = [](const std::string& declaration, const std::string& label) {
        return declaration + "<root><Local><Label>" + label + "</Label></Local></root>";
    };
    struct Case {
        const char* what;
        std::string text, label;
    } cases[] = {
        {"declared ISO-8859-1",
         document("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "Caf\xE9 Tool&#x2122; &#233;&#x1F600;"),
         "Caf\u00E9 Tool\u2122 \u00E9\U0001F600"},
        {"latin1, quoted otherwise", document("\n <?xml version='1.0' encoding='latin1'?>", "\xFC&#8364;"),
         "\u00FC\u20AC"},
        {"US-ASCII", document("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", "Tool&#x2122;"), "Tool\u2122"},
        {"declared UTF-8", document("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Caf\xC3\xA9&#x2122;"),
         "Caf\u00E9\u2122"},
        {"nothing declared, in UTF-8", document("", "Caf\xC3\xA9&#x2122;&#233;"), "Caf\u00E9\u2122\u00E9"},
        {"declared without an encoding", document("<?xml version=\"1.0\"?>", "&#x2122;"), "\u2122"},
        {"nothing declared, not UTF-8", document("", "Caf\xE9"), "Caf\xE9"},
        {"an encoding not read here", document("<?xml version=\"1.0\" encoding=\"KOI8-R\"?>", "\xF4\xCF"), "\xF4\xCF"},
        {"declared windows-1252",
         document("<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
                  "\x93Tool\x94\x99 &#x2122;\x80 \x8A\x9F \xE9&#233;\x81"),
         "\u201CTool\u201D\u2122 \u2122\u20AC \u0160\u0178 \u00E9\u00E9\u0081"},
        {"cp1252", document("<?xml version='1.0' encoding='CP1252'?>", "\x85&#8230;\x96"), "\u2026\u2026\u2013"},
        {"ISO-8859-1 keeps its controls", document("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "\x99\x80"),
         "\u0099\u0080"},
        {"a NUL reference in UTF-8", document("", "Tool&#0; Pro&#x00;!"), "Tool Pro!"},
        {"a NUL reference in windows-1252",
         document("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "\x93&#0;x\x94"), "\u201Cx\u201D"},
        {"a NUL reference in an encoding not read here",
         document("<?xml version=\"1.0\" encoding=\"KOI8-R\"?>", "\xF4&#0;\xCF"), "\xF4\xCF"},
    };
    for (const Case& c : cases) {
        KxUpdateEntry entry(manager.get());
        ASSERT_TRUE(entry.LoadXmlText(c.text, "test.trovu", "")) << c.what;
        EXPECT_EQ(entry.GetValue("Local.Label"), c.label) << c.what;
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
        {"icons/a.ico", "/opt/pkg/icons/a.ico"},
        {"/usr/a.ico", "/usr/a.ico"},
        {"\\a.ico", "\\a.ico"},
        {"D:\\a.ico", "D:\\a.ico"},
        {"", ""},
    };
    for (const auto& [given, resolved] : cases) {
        entry.SetValue("Local.IconFile", given);
        EXPECT_EQ(entry.GetLocalIconFile(), resolved) << given;
    }
}

TEST_F(EntryXml, ReloadKeepsKeysTheFileNoLongerFillsAndTheNotInstalledMark) {
    KxUpdateEntry* entry =
        LoadPackage("p/pkg.trovu", {{"Label", "Tool"}, {"Version", "not installed"}, {"WebPage", "http://a"}});
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsNotInstalled());
    WritePackage("p/pkg.trovu", {{"Label", "Tool"}, {"Version", "1.0"}, {"WebPage", ""}});
    ASSERT_TRUE(entry->Check());
    EXPECT_EQ(entry->GetLocalVersion(), "1.0");
    EXPECT_EQ(entry->GetLocalWebPage(), "http://a");  // an empty element stores nothing
    EXPECT_TRUE(entry->IsNotInstalled());             // never cleared by a reload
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
        EXPECT_EQ(
            bridge->log.back().text.rfind("ERROR: Config File '" + file + "' could not be loaded by TinyXml lib - ", 0),
            0u);
        EXPECT_EQ(bridge->status.back(), bridge->log.back().text);
    }
    // Through the manager such an entry does not survive its first check.
    Rescan(root.string());
    EXPECT_EQ(manager->GetEntryCount(), 0);
}

TEST(XmlNesting, CountsElementsNotMarkup) {
    EXPECT_EQ(MeasureXmlNesting("<?xml version=\"1.0\"?><root><a><b/></a><c x='>'>t</c></root>", 64), 3);
    EXPECT_EQ(MeasureXmlNesting("<root><!-- <a><a><a> --><![CDATA[<b><b>]]></root>", 64), 1);
    EXPECT_EQ(MeasureXmlNesting("<a><a><a><a>", 2), 3);
}

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// The guard follows TinyXML's tokenizer: text that hides tags from a simpler scanner (a quote inside an unknown
// tag, a UTF-8 lead byte that swallows the next '<', a declaration's quoted '>') nests exactly as deep as TinyXML
// parses it, whether it finds the encoding itself or is told UTF-8.
TEST(XmlNesting, AgreesWithTheParserOnMarkupThatHidesTags) {
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    const std::string legacy = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    const std::string deep = Repeat("<a>", 100);
    const std::vector<std::string> texts = {
        "<!x \"> " + deep,              // no quotes in unknown tags
        "<?xml version='>' ?>" + deep,  // but quotes in the declaration
        "<r><!x '>" + deep + "'></r>",
        utf8 + "<r>\xC3<!--" + deep + "-->",            // the lead byte takes the '<' along
        legacy + "<r>\xC3<!--" + deep + "-->",          // not in a legacy encoding
        "\xEF\xBB\xBF<r>\xE2<![CDATA[" + deep + "]]>",  // a byte-order mark means UTF-8
        "<?xml encoding=\"UTF&#45;8\"?><r>\xC3<!--" + deep + "-->",
        "<r a=\"&#x3c;\" b='\"'>" + deep,
        "<r><!--" + deep + "--></r>" + deep,
        "<r>&#<a><a>;" + deep,  // a broken entity ends the parse
        "<r></rr>" + deep,
        "<r x=1/>" + deep,
        "<r a=1 b='2' a=\"3\">" + deep,  // an attribute given twice ends the parse
        "</r><_a><b>" + deep,
        "<r><a></a ><a/><a x='1' y=\"2\"><b></b></a></r>",
        std::string("<r><a>") + '\0' + deep,                    // the parser stops at NUL
        utf8 + "<r>x\xE2" + std::string(1, '\0') + "x" + deep,  // unless a UTF-8 step jumps over it
    };
    for (const std::string& text : texts) {
        // As the parser reads the text by itself, and as it reads it when told it is UTF-8.
        for (const bool utf8 : {false, true}) {
            TiXmlDocument doc;
            std::string buffer = text + std::string(kXmlParsePadding, '\0');
            doc.Parse(buffer.c_str(), nullptr, utf8 ? TIXML_ENCODING_UTF8 : TIXML_DEFAULT_ENCODING);
            EXPECT_EQ(MeasureXmlNesting(text, 1000, utf8), XmlTreeDepth(&doc)) << text.substr(0, 60) << utf8;
        }
    }
}

// The limit holds at its edge for every kind of element name, whether a document has few element starts or many
// (a wide file of shallow elements must not be refused for its size).
TEST(XmlNesting, GuardRefusesExactlyThePastTheLimitDepth) {
    const std::string nesting = "Elements nested deeper than " + std::to_string(kMaxXmlNesting) + " levels";
    auto nested = [](const std::string& name, int depth, const std::string& inner) {
        return Repeat("<" + name + ">", depth) + inner + Repeat("</" + name + ">", depth);
    };
    struct Case {
        std::string text;
        bool refused;
    };
    const std::string wide = Repeat("<leaf/>", 3 * kMaxXmlNesting);
    const std::vector<Case> cases = {
        {nested("a", kMaxXmlNesting, ""), false},
        {nested("a", kMaxXmlNesting + 1, ""), true},
        {nested("_u", kMaxXmlNesting + 1, ""), true},
        {nested("\xC3\xA9", kMaxXmlNesting + 1, ""), true},  // a name's first byte may be any from 127 up
        {"<?xml version=\"1.0\"?>\r\n" + nested("Z", kMaxXmlNesting + 1, "t"), true},
        {nested("a", kMaxXmlNesting - 1, wide), false},  // many starts, none deeper than the limit
        {nested("a", kMaxXmlNesting - 1, wide + nested("b", 2, "")), true},
        {"<r>" + Repeat("< a>", 2 * kMaxXmlNesting) + "</r>", false},  // not element starts: no deeper than 1
    };
    for (const Case& c : cases) {
        TiXmlDocument doc;
        const std::string reason = ParseXmlTextGuarded(c.text, doc);
        EXPECT_EQ(reason == nesting, c.refused) << reason << " | " << c.text.substr(0, 40);
        if (!c.refused) {
            EXPECT_LE(XmlTreeDepth(&doc), kMaxXmlNesting);
        }
    }
}

// 289 bytes as a zipped package killed the program at every rescan: the old guard skipped the quoted string.
TEST_F(EntryXml, NestingHiddenBehindAnUnknownTagIsRefused) {
    const std::string file = Write("hidden.trovu", "<!x \"> " + Repeat("<a>", 40000));
    KxUpdateEntry entry(manager.get());
    EXPECT_FALSE(entry.LoadXmlFile(file, "Local", "Local."));
    EXPECT_TRUE(bridge->Logged(
        "ERROR: Config File '" + file + "' could not be loaded by TinyXml lib - Elements nested deeper than 64 levels",
        1));
}

// A version file whose text ends in a UTF-8 lead byte: TinyXML steps past the end of its buffer.
TEST(XmlPadding, LeadByteAtTheEndStaysInsideThePaddedBuffer) {
    const std::string text = "<?xml version=\"1.0\"?><a>\xF0";
    const long page = ::sysconf(_SC_PAGESIZE);
    auto parseAtPageEnd = [&](size_t padding) {
        char* map =
            static_cast<char*>(::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(map, MAP_FAILED);
        ::mprotect(map + page, page, PROT_NONE);
        char* start = map + page - text.size() - 1 - padding;
        std::memcpy(start, text.c_str(), text.size() + 1);
        std::memset(start + text.size() + 1, 0, padding);
        TiXmlDocument doc;
        doc.Parse(start);
        EXPECT_TRUE(doc.Error());
        ::munmap(map, 2 * page);
    };
    EXPECT_DEATH(parseAtPageEnd(0), "");
    parseAtPageEnd(kXmlParsePadding);
}

TEST_F(EntryXml, VersionFilesEndingInALeadByteGiveTheErrorLine) {
    for (const char* last : {"\xC3", "\xE2", "\xF0", "\xE2\x82"}) {
        const std::string file =
            Write("lead.xml", std::string("<?xml version=\"1.0\"?><root><Program_Version>") + last);
        KxUpdateEntry entry(manager.get());
        EXPECT_FALSE(entry.ParseVersionFile(file));
    }
}

// A pipe where a description or version file should be is refused at once, never waited on.
TEST_F(EntryXml, PipesAreRefusedWithoutBlocking) {
    const std::string fifo = Path("pipe.trovu");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Watchdog watchdog("loading a pipe named as a description or version file", std::chrono::seconds(30));
    KxUpdateEntry entry(manager.get());
    EXPECT_FALSE(entry.LoadXmlFile(fifo, "Local", "Local."));
    EXPECT_TRUE(
        bridge->Logged("ERROR: Config File '" + fifo + "' could not be loaded by TinyXml lib - Not a regular file", 1));
    EXPECT_FALSE(entry.ParseVersionFile(fifo));  // the header repair must not wait on it either
}

}  // namespace
}  // namespace entrytest
