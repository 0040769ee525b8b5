// The two write-only reports of the grid: an HTML table with its style sheet, and an XML document. Cell texts
// come from package data, so the HTML escapes every text it writes and the XML holds only characters a
// document may hold, in the encoding its declaration names.
#include <cstdio>
#include <vector>

#include "grid/Gsgrid.h"
#include "grid/GsgridInternal.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/MaskUtils.h"
#include "util/Kxutils_utf8.h"

using namespace gsgrid_detail;

namespace {

constexpr const char* Eol = "\r\n";

// Markup characters written as entities, so a text can never open an element or leave an attribute; XML also
// writes the apostrophe as one.
String EscapeMarkup(const String& Text, bool Apostrophe) {
  String out;
  out.reserve(Text.size());
  for (const char c : Text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += Apostrophe ? "&apos;" : "'"; break;
      default: out += c;
    }
  }
  return out;
}

String EscapeHtml(const String& Text) { return EscapeMarkup(Text, false); }

// "&nbsp;" keeps an empty cell's borders; other texts lose their outer blanks (codes up to 32) and are escaped.
// A text of blanks only thus becomes an empty cell.
String CleanHtml(const String& Text) {
  if (Text.empty()) return "&nbsp;";
  std::size_t b = 0, e = Text.size();
  while (b < e && static_cast<unsigned char>(Text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(Text[e - 1]) <= 32) --e;
  return EscapeHtml(Text.substr(b, e - b));
}

// The columns in display order, visible ones only.
std::vector<TGsCustomColumn*> VisibleByPosition(TGsColumns* Columns) {
  std::vector<TGsCustomColumn*> out;
  for (int p = 0; p < static_cast<int>(Columns->PositionItems().size()); ++p) {
    TGsCustomColumn* column = Columns->GetPositionItem(p);
    if (column != nullptr && column->Visible()) out.push_back(column);
  }
  return out;
}

String FooterText(TColumnFooter* Footer) {
  String text = Footer->Caption();
  if (!Footer->FormatMask().empty()) {
    if (Footer->FormatMaskKind() == mkText) {
      text = FormatMaskText(Footer->FormatMask(), text);
    } else {
      text = FormatFloat(Footer->FormatMask(), StrToFloatDef(text, 0));
    }
  }
  return Footer->TextBefore() + text + Footer->TextAfter();
}

void WriteStyleSheet(const String& FileName, const std::vector<TGsCustomColumn*>& Columns) {
  static const char* const Lines[] = {
      "body, table {",
      "\tfont-family: Verdana, Arial, Helvetica, sans-serif;",
      "\tfont-size: small;",
      "}",
      "",
      "table {",
      "\tborder: 1px #CCC;",
      "\tborder-collapse: collapse;",
      "}",
      "",
      "table caption {",
      "\tcolor: #999;",
      "\tfont-style: italic;",
      "}",
      "",
      "td, th {",
      "\tpadding: 2px;",
      "\tborder: 1px solid #CCC;",
      "}",
      "",
      "th {",
      "\tbackground-color: #CCC;",
      "\tborder-bottom: 1px solid black;",
      "\tborder-right: 1px solid black;",
      "}",
      "",
      "tr.footer { border-top: 2px solid black; }",
      "",
  };
  String out;
  for (const char* line : Lines) out += String(line) + Eol;
  for (TGsCustomColumn* column : Columns) {
    if (!column->StyleClass().empty()) out += "td." + column->StyleClass() + " { }" + Eol;
  }
  out += Eol;
  WriteWholeFile(FileName, out);
}

// ---- XML ----

// An element name from a header caption: a leading "XML" (any case) goes, the name starts at the first letter,
// '_' or ':', and only name characters follow.
String XmlElementName(const String& Caption, int Index) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  std::size_t i = Caption.size() >= 3 && SameText(Caption.substr(0, 3), "XML") ? 3 : 0;
  while (i < Caption.size() && !(letter(Caption[i]) || Caption[i] == '_' || Caption[i] == ':')) ++i;
  String name;
  for (; i < Caption.size(); ++i) {
    const char c = Caption[i];
    if (letter(c) || (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '-' || c == '.') name += c;
  }
  return name.empty() ? "Column" + IntToStr(Index) : name;
}

String EscapeXml(const String& Text) { return EscapeMarkup(Text, true); }

// Days above 3 are a date and a time, "2024-05-06T13:45:07"; up to 3 a time only. The separators are the
// format's own, whatever the user's locale writes.
String XmlDate(TDateTime Value) {
  Word year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDateTime(Value, year, month, day, hour, minute, second, msec);
  char buffer[40];
  if (Value > 3.0) {
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned{year}, unsigned{month},
                  unsigned{day}, unsigned{hour}, unsigned{minute}, unsigned{second});
  } else {
    std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", unsigned{hour}, unsigned{minute}, unsigned{second});
  }
  return buffer;
}

// Characters XML 1.0 does not allow in a document: the control characters other than tab, CR and LF, and the
// two non-characters at the end of the basic plane.
bool XmlChar(char32_t C) { return (C >= 0x20 || C == 0x09 || C == 0x0A || C == 0x0D) && C != 0xFFFE && C != 0xFFFF; }

String EncodeXml(const String& Text, TUniEncoding Encoding) {
  String out;
  out.reserve(Encoding == enUTF_16 ? Text.size() * 2 + 2 : Text.size());
  if (Encoding == enUTF_16) out += "\xFF\xFE";
  ForEachUtf8(Text, [&](char32_t c) {
    if (!XmlChar(c)) return;
    switch (Encoding) {
      case enISO_8859_1:
        // Everything the single-byte set cannot hold goes as a character reference.
        if (c <= 0xFF) {
          out += static_cast<char>(c);
        } else {
          out += "&#" + IntToStr(static_cast<Int64>(c)) + ";";
        }
        break;
      case enUTF_16: AppendUtf16(out, c, false); break;
      case enUnspecified:
      case enUTF_8: KxAppendUtf8(out, c); break;
    }
  });
  return out;
}

}  // namespace

// ---- HTML report ---------------------------------------------------------------------------------------------

void TGsCustomGridControl::SaveToHtml(const String& FileName, TGsHtmlSaveSettings Settings) {
  const std::vector<TGsCustomColumn*> columns = VisibleByPosition(columns_);
  const String base = ChangeFileExt(FileName, "");
  String out;
  auto line = [&](const String& text) { out += text + Eol; };
  if (Settings.Contains(hsSaveHeaders)) {
    line("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"");
    line("\t\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
    line("<html>");
    line("\t<head>");
    line("\t\t<title>Report</title>");
    line("\t\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    if (Settings.Contains(hsCreateStyleSheet)) {
      line("\t\t<link href=\"" + EscapeHtml(ExtractFileName(base)) +
           "_styles.css\" rel=\"stylesheet\" type=\"text/css\" />");
    }
    line("\t</head>");
    line("\t<body>");
  }
  line("\t\t<table>");
  if (Settings.Contains(hsSaveCaption)) line("\t\t\t<caption>" + EscapeHtml(caption_) + "</caption>");
  line("\t\t\t<tr>");
  for (TGsCustomColumn* column : columns) line("\t\t\t\t<th>" + CleanHtml(column->Header()->Caption()) + "</th>");
  line("\t\t\t</tr>");
  const int rows = GetRowCount();
  for (int r = 0; r < rows; ++r) {
    if (!Settings.Contains(hsAllRows) && !GetRowVisible(r)) continue;
    SetActiveRow(r);
    line("\t\t\t<tr>");
    for (TGsCustomColumn* column : columns) {
      TCellInfo info;
      GetCellInfo(column->GetIndex(), r, info);
      String text;
      column->GetDrawText(info, text);
      const String cell = CleanHtml(text);
      if (column->StyleClass().empty()) {
        line("\t\t\t\t<td>" + cell + "</td>");
      } else {
        line("\t\t\t\t<td class=\"" + EscapeHtml(column->StyleClass()) + "\">" + cell + "</td>");
      }
    }
    line("\t\t\t</tr>");
  }
  if (Settings.Contains(hsSaveFooter)) {
    line("\t\t\t<tr class=\"footer\">");
    for (TGsCustomColumn* column : columns) line("\t\t\t\t<td>" + CleanHtml(FooterText(column->Footer())) + "</td>");
    line("\t\t\t</tr>");
  }
  line("\t\t</table>");
  if (Settings.Contains(hsSaveHeaders)) {
    line("\t</body>");
    line("</html>");
  }
  out += Eol;
  WriteWholeFile(FileName, out);
  if (Settings.Contains(hsCreateStyleSheet)) WriteStyleSheet(base + "_styles.css", columns);
}

// ---- XML document --------------------------------------------------------------------------------------------

void TGsCustomGridControl::SaveToXMLFile(const String& FileName, TUniEncoding Encoding) {
  const int rows = GetRowCount();
  if (rows == 0) {
    ShowMessageBox("Nothing to save", "Save to XML", MB_OK | MB_ICONWARNING, HandleAllocated() ? Handle() : nullptr);
    return;
  }
  const int cols = columns_->GetCount();
  std::vector<String> names;
  for (int c = 0; c < cols; ++c) names.push_back(XmlElementName(columns_->GetItem(c)->Header()->Caption(), c));
  String text;
  auto line = [&](const String& s) {
    if (!s.empty()) text += s + Eol;
  };
  switch (Encoding) {
    case enUnspecified: line("<?xml version=\"1.0\" ?>"); break;
    case enISO_8859_1: line("<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>"); break;
    case enUTF_16: line("<?xml version=\"1.0\" encoding=\"utf-16\" ?>"); break;
    case enUTF_8: line("<?xml version=\"1.0\" encoding=\"utf-8\" ?>"); break;
  }
  line("<GsGrid xmlns=\"urn:" + EscapeXml(Name()) + "\" createdDate=\"" + XmlDate(Now()) + "\" totalRows=\"" +
       IntToStr(rows) + "\">");
  for (int r = 0; r < rows; ++r) {
    line("<Row>");
    for (int c = 0; c < cols; ++c) {
      String value;
      if (columns_->GetItem(c)->ColumnType() == ctDate) {
        TCellInfo info;
        GetCellInfo(c, r, info);
        value = XmlDate(info.AsDateTime);
      } else {
        value = EscapeXml(GetCells(c, r));
      }
      line("  <" + names[static_cast<std::size_t>(c)] + ">" + value + "</" + names[static_cast<std::size_t>(c)] + ">");
    }
    line("</Row>");
  }
  line("</GsGrid>");
  const String bytes = EncodeXml(text, Encoding);
  TFileStream file(FileName, fmCreate);
  file.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}
