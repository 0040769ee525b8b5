// The grid's two reports on real files: the HTML table with its style sheet, and the XML document in its four
// encodings.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "platform/rtl/DateUtils.h"
#include "tests/grid/gridio_support.h"
#include "tests/support/FolderEvents.h"
#include "tests/support/gui/DialogAnswerer.h"
#include "util/Kxutils_fd.h"

using grid_test::OpenFileCount;

namespace {

class GridExport : public grid_test::GridFiles {
 protected:
  // Name, Version and a hidden column, shown as Version, Name; a third row that is not visible.
  void MakeReport() {
    MakeGrid({"Name", "Version", "Hidden"});
    grid_->SetCaption("Packages");
    TGsColumns* columns = grid_->Columns();
    columns->GetItem(0)->SetStyleClass("pkg");
    columns->GetItem(2)->SetVisible(false);
    columns->ChangePosition(1, 0);
    Fill({{"Trovix", "1.0", "h"}, {"", "   ", "h"}, {"not shown", "2", "h"}});
    grid_->SetRowVisible(2, false);
    TColumnFooter* name = columns->GetItem(0)->Footer();
    name->SetCaption("3");
    name->SetFormatMask("000");
    name->SetFormatMaskKind(mkFloat);
    name->SetTextBefore("n=");
    columns->GetItem(1)->Footer()->SetCaption("total");
  }
};

const char kHead[] =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\r\n"
    "\t\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
    "<html>\r\n"
    "\t<head>\r\n"
    "\t\t<title>Report</title>\r\n"
    "\t\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n";

// The header row (Version before Name) and the two visible rows.
const std::string kHeaderAndShownRows =
    "\t\t\t<tr>\r\n"
    "\t\t\t\t<th>Version</th>\r\n"
    "\t\t\t\t<th>Name</th>\r\n"
    "\t\t\t</tr>\r\n"
    "\t\t\t<tr>\r\n"
    "\t\t\t\t<td>1.0</td>\r\n"
    "\t\t\t\t<td class=\"pkg\">Trovix</td>\r\n"
    "\t\t\t</tr>\r\n"
    "\t\t\t<tr>\r\n"
    "\t\t\t\t<td></td>\r\n"
    "\t\t\t\t<td class=\"pkg\">&nbsp;</td>\r\n"
    "\t\t\t</tr>\r\n";

TEST_F(GridExport, HtmlReportWithFrameStyleSheetCaptionAndFooter) {
  MakeReport();
  grid_->SaveToHtml(dir_ / "report.html",
                    TGsHtmlSaveSettings{hsSaveHeaders, hsCreateStyleSheet, hsSaveFooter, hsSaveCaption});
  EXPECT_EQ(ReadAll(dir_ / "report.html"),
            std::string(kHead) +
                "\t\t<link href=\"report_styles.css\" rel=\"stylesheet\" type=\"text/css\" />\r\n"
                "\t</head>\r\n"
                "\t<body>\r\n"
                "\t\t<table>\r\n"
                "\t\t\t<caption>Packages</caption>\r\n" +
                kHeaderAndShownRows +
                "\t\t\t<tr class=\"footer\">\r\n"
                "\t\t\t\t<td>total</td>\r\n"
                "\t\t\t\t<td>n=003</td>\r\n"
                "\t\t\t</tr>\r\n"
                "\t\t</table>\r\n"
                "\t</body>\r\n"
                "</html>\r\n"
                "\r\n");
  EXPECT_EQ(ReadAll(dir_ / "report_styles.css"),
            "body, table {\r\n"
            "\tfont-family: Verdana, Arial, Helvetica, sans-serif;\r\n"
            "\tfont-size: small;\r\n"
            "}\r\n"
            "\r\n"
            "table {\r\n"
            "\tborder: 1px #CCC;\r\n"
            "\tborder-collapse: collapse;\r\n"
            "}\r\n"
            "\r\n"
            "table caption {\r\n"
            "\tcolor: #999;\r\n"
            "\tfont-style: italic;\r\n"
            "}\r\n"
            "\r\n"
            "td, th {\r\n"
            "\tpadding: 2px;\r\n"
            "\tborder: 1px solid #CCC;\r\n"
            "}\r\n"
            "\r\n"
            "th {\r\n"
            "\tbackground-color: #CCC;\r\n"
            "\tborder-bottom: 1px solid black;\r\n"
            "\tborder-right: 1px solid black;\r\n"
            "}\r\n"
            "\r\n"
            "tr.footer { border-top: 2px solid black; }\r\n"
            "\r\n"
            "td.pkg { }\r\n"
            "\r\n");
}

TEST_F(GridExport, HtmlWithoutTheFrameIsTheTableAloneAndAllRowsTakesHiddenOnes) {
  MakeReport();
  grid_->SaveToHtml(dir_ / "t.html", TGsHtmlSaveSettings{hsAllRows});
  EXPECT_EQ(ReadAll(dir_ / "t.html"), std::string("\t\t<table>\r\n") + kHeaderAndShownRows +
                                          "\t\t\t<tr>\r\n"
                                          "\t\t\t\t<td>2</td>\r\n"
                                          "\t\t\t\t<td class=\"pkg\">not shown</td>\r\n"
                                          "\t\t\t</tr>\r\n"
                                          "\t\t</table>\r\n"
                                          "\r\n");
  EXPECT_EQ(ReadAll(dir_ / "t_styles.css"), "") << "no style sheet asked for";
}

TEST_F(GridExport, EveryTextInTheHtmlIsEscaped) {
  MakeGrid({"<i>Name</i>"});
  grid_->SetCaption("<script>alert(\"caption\")</script>");
  grid_->Columns()->GetItem(0)->SetStyleClass("x\" onclick=\"alert(1)");
  grid_->Columns()->GetItem(0)->Footer()->SetCaption("a&b");
  Fill({{"<script>alert('cell')</script> \"quoted\" & \u00FC"}});
  const std::string file = dir_ / "we\"ird<&>.html";
  grid_->SaveToHtml(file, TGsHtmlSaveSettings{hsSaveHeaders, hsCreateStyleSheet, hsSaveFooter, hsSaveCaption});
  const std::string html = ReadAll(file);
  for (const char* part : {
           "<link href=\"we&quot;ird&lt;&amp;&gt;_styles.css\" rel=",
           "<caption>&lt;script&gt;alert(&quot;caption&quot;)&lt;/script&gt;</caption>",
           "<th>&lt;i&gt;Name&lt;/i&gt;</th>",
           "<td class=\"x&quot; onclick=&quot;alert(1)\">"
           "&lt;script&gt;alert('cell')&lt;/script&gt; &quot;quoted&quot; &amp; \xC3\xBC</td>",
           "<td>a&amp;b</td>",
       }) {
    EXPECT_NE(html.find(part), std::string::npos) << part << "\n" << html;
  }
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_FALSE(ReadAll(dir_ / "we\"ird<&>_styles.css").empty());
}

// ---- XML ----

// 16-bit units, low byte first, as UTF-8.
std::string FromUtf16Le(const std::string& Bytes) {
  std::u32string chars;
  for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2) {
    char32_t u = static_cast<unsigned char>(Bytes[i]) | static_cast<unsigned char>(Bytes[i + 1]) << 8;
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < Bytes.size()) {
      const char32_t low = static_cast<unsigned char>(Bytes[i + 2]) | static_cast<unsigned char>(Bytes[i + 3]) << 8;
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    chars += u;
  }
  std::string out;
  for (const char32_t c : chars) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
              static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

TEST_F(GridExport, XmlInItsFourEncodings) {
  MakeGrid({"XmlData", "  ", "Name <1>"});
  grid_->SetName("GsGrid1");
  grid_->Columns()->Add(TGsColumnClass::Of<TGsDateColumn>(), "Date");
  Fill({{"a&b<'\">", "\u00FC\u20AC\U0001F600", "x\x01y\tz\x7F"}, {"", "", ""}});
  grid_->Cell(3, 0)->SetAsDateTime(EncodeDateTime(2024, 5, 6, 13, 45, 7, 0));
  grid_->Cell(3, 1)->SetAsDateTime(0.5);
  // The user's separators are not the document's.
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DateSeparator = '.';
  FormatSettings.TimeSeparator = '.';
  auto document = [](const std::string& Declaration, const std::string& Column1) {
    return Declaration + "\r\n" +
           "<GsGrid xmlns=\"urn:GsGrid1\" createdDate=\"@\" totalRows=\"2\">\r\n"
           "<Row>\r\n"
           "  <Data>a&amp;b&lt;&apos;&quot;&gt;</Data>\r\n"
           "  <Column1>" +
           Column1 +
           "</Column1>\r\n"
           "  <Name1>xy\tz\x7F</Name1>\r\n"
           "  <Date>2024-05-06T13:45:07</Date>\r\n"
           "</Row>\r\n"
           "<Row>\r\n"
           "  <Data></Data>\r\n"
           "  <Column1></Column1>\r\n"
           "  <Name1></Name1>\r\n"
           "  <Date>12:00:00</Date>\r\n"
           "</Row>\r\n"
           "</GsGrid>\r\n";
  };
  const std::string utf8 = "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80";
  const struct {
    TUniEncoding Encoding;
    std::string Document;
  } cases[] = {
      {enUnspecified, document("<?xml version=\"1.0\" ?>", utf8)},
      {enISO_8859_1, document("<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>", "\xFC&#8364;&#128512;")},
      {enUTF_16, document("<?xml version=\"1.0\" encoding=\"utf-16\" ?>", utf8)},
      {enUTF_8, document("<?xml version=\"1.0\" encoding=\"utf-8\" ?>", utf8)},
  };
  const std::regex created("createdDate=\"(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\"");
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Encoding));
    const std::string file = dir_ / "grid.xml";
    grid_->SaveToXMLFile(file, c.Encoding);
    std::string bytes = ReadAll(file);
    if (c.Encoding == enUTF_16) {
      ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
      ASSERT_EQ(bytes.size() % 2, 0u);
      bytes = FromUtf16Le(bytes.substr(2));
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_search(bytes, m, created)) << bytes;
    EXPECT_EQ(std::regex_replace(bytes, created, "createdDate=\"@\""), c.Document);
  }
  FormatSettings = saved;
}

TEST_F(GridExport, XmlElementNames) {
  const struct {
    const char* Caption;
    const char* Name;
  } cases[] = {
      {"XmlData", "Data"},
      {"xmlxml", "xml"},
      {"  ", "Column4"},
      {"9 lives", "lives"},
      {"_a.b-c:d", "_a.b-c:d"},
      {"\xC3\xBC"
       "ber",
       "ber"},
      {"XML", "Column8"},
      {"a b", "ab"},
  };
  MakeGrid({"A", "B"});
  for (const auto& c : cases) grid_->Columns()->Add(TGsColumnClass::Of<TGsTextColumn>(), c.Caption);
  grid_->AddRow(1);
  grid_->SaveToXMLFile(dir_ / "n.xml", enUTF_8);
  const std::string xml = ReadAll(dir_ / "n.xml");
  for (const auto& c : cases) {
    EXPECT_NE(xml.find(std::string("  <") + c.Name + "></" + c.Name + ">\r\n"), std::string::npos) << c.Caption;
  }
}

TEST_F(GridExport, AnEmptyGridAsksNothingToSaveOnceAndWritesNoFile) {
  MakeGrid({"A"});
  DialogAnswerer answerer{[](TModalDialogRequest& r) { r.Result = IDOK; }};
  grid_->SaveToXMLFile(dir_ / "empty.xml", enUTF_8);
  ASSERT_EQ(answerer.seen().size(), 1u);
  const TModalDialogRequest& box = answerer.seen()[0];
  EXPECT_EQ(box.Kind, TModalDialogKind::MessageBox);
  EXPECT_EQ(box.Text, "Nothing to save");
  EXPECT_EQ(box.Caption, "Save to XML");
  EXPECT_EQ(box.Icon, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(box.Buttons, std::vector<int>{IDOK});
  struct stat st {};
  EXPECT_NE(::stat((dir_ / "empty.xml").c_str(), &st), 0);
}

TEST_F(GridExport, AnUnwritableTargetRaisesAndLeavesNothingOpen) {
  MakeGrid({"A"});
  Fill({{"x"}});
  ::mkdir((dir_ / "folder").c_str(), 0700);
  const int open = OpenFileCount();
  try {
    grid_->SaveToXMLFile(dir_ / "folder", enUTF_16);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message().rfind("Cannot create file \"" + (dir_ / "folder") + "\".", 0), 0u) << e.Message();
  }
  EXPECT_THROW(grid_->SaveToHtml(dir_ / "folder", TGsHtmlSaveSettings{}), EInOutError);
  EXPECT_THROW(grid_->SaveToHtml(dir_ / "none/r.html", TGsHtmlSaveSettings{hsCreateStyleSheet}), EInOutError);
  EXPECT_EQ(OpenFileCount(), open);
}

// An export is the user's file wherever they put it, not a settings file of the program's: a new one gets the mode
// the user's umask gives (0002 here: 0664, not the owner-only mode of settings), one it replaces keeps its mode, and
// no lock file of the program's saves is made in the user's folder, not even while the file is written.
TEST_F(GridExport, AnExportIsTheUsersFile) {
  MakeReport();
  WriteAll(dir_ / "replaced.xml", "old");
  ASSERT_EQ(::chmod((dir_ / "replaced.xml").c_str(), 0604), 0);
  FolderEvents events(dir_.path());
  ASSERT_TRUE(events.ok());
  {
    const UmaskScope umask(0002);
    grid_->SaveToTextFile(dir_ / "rows.csv", u';', u'|', ekAnsi);
    grid_->SaveToHtml(dir_ / "report.html", TGsHtmlSaveSettings{hsCreateStyleSheet});
    grid_->SaveToXMLFile(dir_ / "new.xml", enUTF_8);
    grid_->SaveToXMLFile(dir_ / "replaced.xml", enUTF_8);
  }
  const struct {
    const char* name;
    mode_t mode;
  } files[] = {{"rows.csv", 0664},
               {"report.html", 0664},
               {"report_styles.css", 0664},
               {"new.xml", 0664},
               {"replaced.xml", 0604}};
  std::vector<std::string> expected;
  for (const auto& f : files) {
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / f.name).c_str(), &st), 0) << f.name;
    EXPECT_EQ(st.st_mode & 07777, f.mode) << f.name;
    expected.push_back(f.name);
  }
  EXPECT_NE(ReadAll(dir_ / "replaced.xml"), "old");
  for (const auto& [event, count] : events.Take()) EXPECT_NE(event.second, kKxLockFileName) << count;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

}  // namespace
