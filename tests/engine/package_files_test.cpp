// Package files that cannot be read: the slips their writers make, told in plain words with the line to mend, and
// the list of such files a rescan or a check keeps for the window.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/XmlFileGuard.h"
#include "tests/engine/entry_support.h"

namespace entrytest {
namespace {

namespace fs = std::filesystem;

using PackageFiles = EngineTest;

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// Each slip gives its plain reason, and the line a writer looks at to mend it: an unclosed tag's own line, not the
// line where the parser ran into the end tag that did not fit (or the end of the file).
TEST(XmlReadProblems, EachSlipGivesAPlainReasonAndItsLine) {
    struct Case {
        const char* what;
        std::string text;
        std::string why;
        int line;
    };
    const std::string head = "<?xml version=\"1.0\"?>\n<root>\n  <Local>\n    <Label>Tool</Label>\n";
    const std::vector<Case> cases = {
        {"a value left open", head + "    <Version>1.0\n  </Local>\n</root>\n", "a tag is not closed", 5},
        {"the end tag misspelt", head + "    <Version>1.0</Verison>\n  </Local>\n</root>\n", "a tag is not closed", 5},
        {"the file cut short", head + "    <Version>1.0</Version>\n", "a tag is not closed", 3},
        {"a '<' in a value", head + "    <Version>1 < 2</Version>\n  </Local>\n</root>\n", "a tag is not closed", 5},
        {"CRLF line ends", "<root>\r\n<Local>\r\n<Label>x</Labl>\r\n</Local>\r\n</root>\r\n", "a tag is not closed", 3},
        {"Latin-1, made UTF-8 first",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<root>\n<Label>Caf\xE9\n</root>", "a tag is not closed", 3},
        {"an empty tag without its '>'", head + "    <Version/\n  </Local>\n</root>\n", "a tag is not closed", 5},
        {"an attribute named twice", head + "    <Version a='1' a='2'>1.0</Version>\n</root>\n",
         "a tag is not written right", 5},
        {"an attribute without its value", "<root>\n<Label x=>T</Label>\n<Label y=\"1>T</Label>\n</root>\n",
         "a tag is not written right", 3},
        {"a comment left open inside", head + "    <!-- old version\n  </Local>\n</root>\n",
         "something inside a tag is not closed", 0},
        {"nothing", "", "it holds no tags", 0},
        {"blanks only", " \n\t\n", "it holds no tags", 0},
        {"plain text", "Label=Tool\nVersion=1.0\n", "it holds no tags", 0},
        {"tags nested past the limit", "<root>\n" + Repeat("<a>", kMaxXmlNesting - 1) + "\n<b>\n" + Repeat("<c>", 5),
         "its tags are nested deeper than 64 levels", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiXmlDocument doc;
        XmlReadProblem problem;
        EXPECT_NE(ParseXmlTextGuarded(c.text, doc, &problem), "");
        EXPECT_EQ(problem.why, c.why);
        EXPECT_EQ(problem.line, c.line);
    }
    TiXmlDocument doc;
    XmlReadProblem problem{"left as it was", 7};
    EXPECT_EQ(ParseXmlTextGuarded(head + "  </Local>\n</root>\n", doc, &problem), "");
    EXPECT_EQ(problem.why, "left as it was") << "a file that reads has no problem to tell";
}

// Every error the parser has maps to words a writer of package files knows; none is left to the parser's own.
TEST(XmlReadProblems, EveryParserErrorHasPlainWords) {
    const std::vector<std::pair<int, std::string>> cases = {
        {TiXmlBase::TIXML_ERROR, "it is not an XML file"},
        {TiXmlBase::TIXML_ERROR_OPENING_FILE, "it is not an XML file"},
        {TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, "a tag is not written right"},
        {TiXmlBase::TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME, "a tag is not written right"},
        {TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE, "something inside a tag is not closed"},
        {TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES, "a tag is not written right"},
        {TiXmlBase::TIXML_ERROR_PARSING_EMPTY, "a tag is not closed"},
        {TiXmlBase::TIXML_ERROR_READING_END_TAG, "a tag is not closed"},
        {TiXmlBase::TIXML_ERROR_PARSING_UNKNOWN, "a tag is not closed"},
        {TiXmlBase::TIXML_ERROR_PARSING_COMMENT, "a comment is not closed"},
        {TiXmlBase::TIXML_ERROR_PARSING_DECLARATION, "a tag is not written right"},
        {TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, "it holds no tags"},
        {TiXmlBase::TIXML_ERROR_EMBEDDED_NULL, "it is not an XML file"},
        {TiXmlBase::TIXML_ERROR_PARSING_CDATA, "a CDATA section is not closed"},
        {TiXmlBase::TIXML_ERROR_DOCUMENT_TOP_ONLY, "it is not an XML file"},
    };
    ASSERT_EQ(cases.size(), static_cast<size_t>(TiXmlBase::TIXML_ERROR_STRING_COUNT - 1))
        << "a new error of the parser";
    for (const auto& [id, words] : cases) EXPECT_EQ(PlainXmlReason(id), words) << id;
}

// A real rescan lists what it could not read, once for each file, and the entry's own log line keeps the parser's
// words; the next rescan lists only what it could not read itself.
TEST_F(PackageFiles, ARescanListsTheFilesItCouldNotReadWithTheirLines) {
    WritePackage("found/good/p.trovu", {{"Label", "Good"}, {"Version", "1.0"}});
    const std::string broken = Write("found/broken.trovu",
                                     "<?xml version=\"1.0\"?>\n<root>\n  <Local>\n"
                                     "    <Label>Broken</Label>\n    <Version>1.0\n"
                                     "  </Local>\n</root>\n");
    const std::string empty = Write("found/sub/empty.trovu", "");
    const std::string huge = Write("found/huge.trovu", std::string(static_cast<size_t>(kMaxXmlFileBytes) + 1, ' '));
    // The folder and one inside it: each file is found twice.
    Rescan(Path("found") + "|" + Path("found/sub"));
    ASSERT_EQ(manager->GetEntryCount(), 1);
    EXPECT_EQ(manager->GetEntry(0)->GetLocalLabel(), "Good");

    std::vector<std::string> told;
    for (const KxUnreadableFile& file : manager->GetUnreadableFiles())
        told.push_back(file.path + " " + std::to_string(file.line) + " " + file.why);
    EXPECT_EQ(told, (std::vector<std::string>{broken + " 5 a tag is not closed", huge + " 0 it is larger than 1 MiB",
                                              empty + " 0 it holds no tags"}));
    EXPECT_TRUE(bridge->Logged("ERROR: Config File '" + broken +
                                   "' could not be loaded by TinyXml lib - Error reading "
                                   "end tag.",
                               1));

    WritePackage("found/broken.trovu", {{"Label", "Mended"}, {"Version", "1.0"}});
    fs::remove(empty);
    fs::remove(huge);
    Rescan(Path("found"));
    EXPECT_EQ(manager->GetEntryCount(), 2) << ::testing::PrintToString(bridge->log.back().text);
    EXPECT_TRUE(manager->GetUnreadableFiles().empty());

    // A file that broke after the rescan is listed by the check that drops it; one that was removed is not a slip.
    Write("found/broken.trovu", "<root><Label>Broken again</Label>");
    fs::remove(Path("found/good/p.trovu"));
    manager->CheckAll(false);
    EXPECT_EQ(manager->GetEntryCount(), 0);
    ASSERT_EQ(manager->GetUnreadableFiles().size(), 1u);
    EXPECT_EQ(manager->GetUnreadableFiles()[0].path, broken);
}

}  // namespace
}  // namespace entrytest
