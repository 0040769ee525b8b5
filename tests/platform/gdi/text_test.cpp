// Text: fonts by name and height, extents, DrawText's measuring and layout flags, mnemonics, rotation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/qt/GdiBackend.h"
#include "platform/qt/TextLayout.h"
#include "platform/win/Winuser.h"
#include "tests/support/gui/Pixels.h"

namespace {

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = MakeFont("Tahoma", -11);
    old_ = SelectObject(s_.dc(), font_);
    SetBkMode(s_.dc(), TRANSPARENT);
  }
  void TearDown() override {
    SelectObject(s_.dc(), old_);
    DeleteObject(font_);
  }
  static HFONT MakeFont(const char* face, int height, int escapement = 0) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
  }
  int Width(const char* text) {
    SIZE sz;
    GetTextExtentPoint32(s_.dc(), text, static_cast<int>(std::strlen(text)), &sz);
    return sz.cx;
  }
  int LineHeight() {
    TEXTMETRIC tm;
    GetTextMetrics(s_.dc(), &tm);
    return tm.tmHeight;
  }
  // Leftmost and rightmost inked columns and lowest inked row inside the surface; -1 when nothing is inked.
  struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
  };
  Ink InkBox() {
    Ink ink;
    for (int y = 0; y < s_.height(); ++y)
      for (int x = 0; x < s_.width(); ++x)
        if (s_.at(x, y) != 0xFFFFFF) {
          if (ink.left < 0 || x < ink.left) ink.left = x;
          if (x > ink.right) ink.right = x;
          if (ink.top < 0) ink.top = y;
          ink.bottom = y;
        }
    return ink;
  }

  Surface s_{300, 120};
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(Text, FormFontsAreSubstitutedAndNegativeHeightsArePixels) {
  char face[LF_FACESIZE];
  GetTextFace(s_.dc(), sizeof(face), face);
  EXPECT_STREQ(face, "Liberation Sans");
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(s_.dc(), &tm));
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11) << "height -11 is an 11-pixel character height";
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GT(Width("WWWW"), Width("iiii"));
  EXPECT_EQ(Width("ab") + Width("cd"), Width("abcd"));
}

// Widths are remembered per font description: the same text in another description, or in the first one made
// anew, measures as that font does.
TEST_F(Text, EachFontDescriptionMeasuresTheSameTextItself) {
  const char* const text = "Version on the Web";
  const int normal = Width(text);
  struct Case {
    const char* face;
    int height, weight;
    bool wider;
  } cases[] = {{"Tahoma", -11, FW_BOLD, true}, {"Tahoma", -16, FW_NORMAL, true}, {"Tahoma", -11, FW_NORMAL, false}};
  for (const Case& c : cases) {
    LOGFONT lf;
    lf.lfHeight = c.height;
    lf.lfWeight = c.weight;
    std::strncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(s_.dc(), font);
    RECT r{0, 0, 300, 0};
    DrawText(s_.dc(), text, -1, &r, DT_SINGLELINE | DT_CALCRECT);
    if (c.wider) {
      EXPECT_GT(Width(text), normal) << c.height << " " << c.weight;
    } else {
      EXPECT_EQ(Width(text), normal);
    }
    EXPECT_EQ(r.right - r.left, Width(text));
    SelectObject(s_.dc(), old);
    DeleteObject(font);
  }
  EXPECT_EQ(Width(text), normal);
}

TEST_F(Text, CalcRectMeasuresWithoutDrawing) {
  RECT r{10, 10, 200, 10};
  const int h = DrawText(s_.dc(), "Check for Updates", -1, &r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(h, LineHeight());
  EXPECT_EQ(r.right - r.left, Width("Check for Updates"));
  EXPECT_EQ(r.bottom - r.top, LineHeight());
  EXPECT_EQ(s_.CountNot(0xFFFFFF, 0, 0, 300, 120), 0);
}

TEST_F(Text, WordBreakWrapsIntoLinesThatFit) {
  const char* text = "one two three four five six seven";
  RECT r{0, 0, Width("one two three") + 2, 0};
  const int h = DrawText(s_.dc(), text, -1, &r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(h, 3 * LineHeight()) << "one two three / four five six / seven";
  EXPECT_LE(r.right, Width("one two three") + 2);

  RECT draw{0, 0, Width("one two three") + 2, 100};
  DrawText(s_.dc(), text, -1, &draw, DT_WORDBREAK);
  const Ink ink = InkBox();
  EXPECT_LE(ink.right, draw.right);
  EXPECT_GT(ink.bottom, 2 * LineHeight()) << "the third line is drawn";
}

// How lines broke when every prefix of a line was measured, one character longer each time: the first character
// that overflows ends the line at the last space up to it; without one the word is split there (edit controls)
// or runs on to its end.
QStringList SlowWrap(const QFontMetrics& fm, const QString& s, int width, bool breakWords) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype end = 0; end <= s.size(); ++end) {
    if (end < s.size() && s[end] != QLatin1Char('\n') && s[end] != QLatin1Char('\r')) continue;
    qsizetype lineStart = start;
    const qsizetype before = lines.size();
    while (lineStart < end) {
      qsizetype lastBreak = -1;
      qsizetype i = lineStart;
      for (; i < end; ++i) {
        if (fm.horizontalAdvance(s.mid(lineStart, i - lineStart + 1)) > width && i > lineStart) {
          if (s[i] == QLatin1Char(' ')) lastBreak = i;
          break;
        }
        if (s[i] == QLatin1Char(' ')) lastBreak = i;
      }
      if (i >= end) {
        lines << s.mid(lineStart, end - lineStart);
        break;
      }
      qsizetype cut = lastBreak >= lineStart ? lastBreak : i;
      if (lastBreak < lineStart && !breakWords) {
        while (cut < end && s[cut] != QLatin1Char(' ')) ++cut;
      }
      qsizetype lineEnd = cut;
      while (lineEnd > lineStart && s[lineEnd - 1] == QLatin1Char(' ')) --lineEnd;
      lines << s.mid(lineStart, lineEnd - lineStart);
      lineStart = cut;
      while (lineStart < end && s[lineStart] == QLatin1Char(' ')) ++lineStart;
    }
    if (lines.size() == before) lines << QString();
    if (end == s.size()) break;
    if (s[end] == QLatin1Char('\r') && end + 1 < s.size() && s[end + 1] == QLatin1Char('\n')) ++end;
    start = end + 1;
  }
  return lines;
}

// The lines DrawText lays `text` out in with `format`, without mnemonics.
std::vector<platform_detail::gdi::TextLine> Laid(HFONT font, const QString& text, UINT format, int width,
                                                 bool applyEllipsis) {
  platform_detail::gdi::TextLayoutInput in;
  in.text = text;
  in.format = DT_NOPREFIX | format;
  in.width = width;
  return platform_detail::gdi::LayoutText(platform_detail::gdi::FontTexts(font), in, applyEllipsis);
}

QStringList Wrapped(HFONT font, const QString& text, UINT format, int width) {
  QStringList lines;
  for (const auto& line : Laid(font, text, DT_WORDBREAK | format, width, false)) {
    lines << line.text;
  }
  return lines;
}

TEST_F(Text, WordBreakBreaksWhereMeasuringEveryPrefixDid) {
  const QFontMetrics& fm = platform_detail::gdi::FontTexts(font_).Metrics();
  const char* texts[] = {
      "Check the installed packages for new versions when the program starts, and again every day.",
      "  leading spaces,   runs of spaces   between words and trailing spaces   ",
      "A proxy-server-address-with-hyphens and a https://host.example/very/long/path/without/any/space/at/all",
      "Supercalifragilisticexpialidociousword fits nowhere",
      "First line\r\nsecond line after CR LF\rafter a lone CR\nafter a lone LF\n\n\r\nafter empty lines\n",
      "\xE6\x9B\xB4\xE6\x96\xB0\xE3\x82\x92\xE7\xA2\xBA\xE8\xAA\x8D\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99"
      "\xE3\x80\x82\xE3\x83\x91\xE3\x83\x83\xE3\x82\xB1\xE3\x83\xBC\xE3\x82\xB8 mixed with words",
      "Wij Vavavavavav WAVE AVATAR kerning pairs: To Ty Yo LT, AV; fi fl ffi",
      "",
      " ",
      "x",
  };
  for (const char* text : texts) {
    const QString s = QString::fromUtf8(text);
    for (int width : {0, 1, 5, 9, 17, 30, 47, 64, 88, 120, 161, 200, 257, 333, 480, 2000}) {
      for (UINT format : {0u, static_cast<UINT>(DT_EDITCONTROL)}) {
        EXPECT_EQ(Wrapped(font_, s, format, width), SlowWrap(fm, s, std::max(width, 1), format != 0))
            << text << " in " << width << (format ? " as an edit control" : "");
      }
    }
  }
}

// A paragraph costs a few measurements per line, not one per character: a long line no longer costs its length
// squared.
TEST_F(Text, WordBreakMeasuresAFewPrefixesPerLine) {
  platform_detail::gdi::ShapedTexts& texts = platform_detail::gdi::FontTexts(font_);
  QString paragraph;
  const char* words[] = {"a", "quick", "updater", "checks", "several", "hundred", "packages", "in", "one", "go"};
  for (int k = 0; k < 4000; ++k) paragraph += QLatin1String(words[(k * 7) % 10]) + QLatin1Char(' ');
  struct Case {
    const char* what;
    int width;
  } cases[] = {{"narrow", 60}, {"a dialog's label", 280}, {"one wide line", 1 << 30}};
  for (const Case& c : cases) {
    const auto before = texts.Done();
    const QStringList lines = Wrapped(font_, paragraph, 0, c.width);
    const auto after = texts.Done();
    const qsizetype chars = paragraph.size();
    ASSERT_GE(lines.size(), 1) << c.what;
    // log2 of the longest line in characters bounds the search; two for the gallop, one more for the bisection.
    qsizetype longest = 0;
    for (const QString& line : lines) longest = std::max(longest, line.size() + 1);
    int log = 1;
    while ((qsizetype{1} << log) < longest) ++log;
    const qsizetype measured = after.texts - before.texts;
    EXPECT_LE(measured, qsizetype{lines.size()} * (3 * log + 3)) << c.what;
    // No measured text runs far past the line it decides.
    EXPECT_LE(after.characters - before.characters, measured * 2 * longest) << c.what;
    // Lines of a few dozen characters cost far fewer measurements than characters.
    if (longest >= 32) {
      EXPECT_LT(measured, chars / 4) << c.what << ": " << lines.size() << " lines";
    }
  }
}

TEST_F(Text, EndEllipsisShortensToTheRectangle) {
  const char* text = "A long package label that does not fit";
  RECT r{0, 0, 80, 20};
  DrawText(s_.dc(), text, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
  const Ink clipped = InkBox();
  ASSERT_GE(clipped.right, 0);
  EXPECT_LT(clipped.right, 80);
  s_.Fill(0xFFFFFF);
  RECT wide{0, 0, 80, 20};
  DrawText(s_.dc(), text, -1, &wide, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBox().right, 100) << "without the ellipsis the text runs on";
}

TEST_F(Text, PathEllipsisKeepsTheFileName) {
  // The file name stays whole at the right end; the ellipsis replaces folders in the middle.
  const char* path = "/home/user/very/long/folder/names/here/package.trovu";
  const int nameWidth = Width("/package.trovu");
  RECT r{0, 0, nameWidth + Width("/home...") + 4, 20};
  DrawText(s_.dc(), path, -1, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS);
  const Ink ink = InkBox();
  EXPECT_GT(ink.right, r.right - Width("u") - 4) << "ink reaches the end of the file name";
  EXPECT_LT(ink.right, r.right);
}

// What an ellipsis keeps, found the slow way: the longest prefix (before the file name, for a path) that fits
// with its dots, tried one length after another.
QString SlowEllipsis(const QFontMetrics& fm, const QString& s, UINT format, int width) {
  const QString dots = QStringLiteral("...");
  if (fm.horizontalAdvance(s) <= width) return s;
  const qsizetype sep = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
  if ((format & DT_PATH_ELLIPSIS) && sep >= 0) {
    const QString tail = s.mid(sep);
    for (qsizetype k = sep; k > 0; --k) {
      if (fm.horizontalAdvance(s.left(k) + dots + tail) <= width) return s.left(k) + dots + tail;
    }
    return SlowEllipsis(fm, dots + tail, DT_END_ELLIPSIS, width);
  }
  for (qsizetype k = s.size() - 1; k > 0; --k) {
    if (fm.horizontalAdvance(s.left(k) + dots) <= width) return s.left(k) + dots;
  }
  return dots;
}

QString Shortened(HFONT font, const QString& text, UINT format, int width) {
  return Laid(font, text, DT_SINGLELINE | format, width, true).at(0).text;
}

TEST_F(Text, EllipsesKeepTheLongestPrefixThatFits) {
  const QFontMetrics& fm = platform_detail::gdi::FontTexts(font_).Metrics();
  struct Case {
    const char* text;
    UINT format;
  } cases[] = {
      {"A long package label that does not fit", DT_END_ELLIPSIS},
      {"Version 12.4.1 (beta) of the tool, released on the first of December", DT_END_ELLIPSIS},
      {"/home/user/very/long/folder/names/here/package.trovu", DT_PATH_ELLIPSIS},
      {"C:\\Programs\\Some Maker\\Tools\\a-rather-long-program-name.exe", DT_PATH_ELLIPSIS},
      {"no-separator-in-this-rather-long-name-at-all", DT_PATH_ELLIPSIS},
  };
  for (const Case& c : cases) {
    for (int width : {0, 12, 25, 40, 64, 90, 130, 180, 260, 400}) {
      const QString text = QString::fromUtf8(c.text);
      EXPECT_EQ(Shortened(font_, text, c.format, width), SlowEllipsis(fm, text, c.format, width))
          << c.text << " in " << width;
    }
  }
}

// A label of any length is shortened by measuring a few short texts, not every length from the whole down.
TEST_F(Text, AHugeLabelIsShortenedWithFewShortMeasurements) {
  const QString words = QStringLiteral("word ").repeated(40000);
  struct Case {
    const char* what;
    QString text;
    UINT format;
    const char* ends;  // how the shortened text ends
  } cases[] = {
      {"end", words, DT_END_ELLIPSIS, "..."},
      {"path of many folders", QStringLiteral("/dir").repeated(50000) + QStringLiteral("/name.txt"), DT_PATH_ELLIPSIS,
       ".../name.txt"},
      {"path of one huge name", QStringLiteral("/dir/") + words, DT_PATH_ELLIPSIS, "..."},
  };
  platform_detail::gdi::ShapedTexts& texts = platform_detail::gdi::FontTexts(font_);
  for (const Case& c : cases) {
    ASSERT_GE(c.text.size(), 200000);
    const auto before = texts.Done();
    const QString shown = Shortened(font_, c.text, c.format, 120);
    const auto after = texts.Done();
    EXPECT_TRUE(shown.endsWith(QLatin1String(c.ends))) << c.what << ": " << shown.toStdString();
    EXPECT_LE(texts.Metrics().horizontalAdvance(shown), 120) << c.what;
    EXPECT_LE(after.texts - before.texts, 60) << c.what;
    EXPECT_LE(after.characters - before.characters, 4000) << c.what;
  }
}

// Labels made to freeze a window: a letter under half a million accents, a megabyte of one wide character, a flood
// of zero-width joiners (which never get wider), and a paragraph of them. Shortened, drawn whole or wrapped, each
// costs a few measurements of at most a line's worth of characters, and the ellipsis still fits the cell.
TEST_F(Text, HostileLabelsCostAFewMeasurementsOfALineAtMost) {
  using platform_detail::gdi::kLongestLine;
  using platform_detail::gdi::kMostMarks;
  const QString piled = QStringLiteral("a") + QString(500000, QChar(0x0301));
  const QString wide = QString(349525, QChar(0x4E00));
  const QString joiners = QStringLiteral("a") + QString(333333, QChar(0x200D));
  struct Case {
    const char* what;
    QString text;
    UINT format;
    QString shown;     // the first line as drawn, when it is not shortened to the cell
    const char* ends;  // how it ends when it is
  } cases[] = {
      {"accents, end ellipsis", piled, DT_SINGLELINE | DT_END_ELLIPSIS, piled.left(1 + kMostMarks), nullptr},
      {"accents, drawn whole", piled, DT_SINGLELINE, piled.left(1 + kMostMarks), nullptr},
      {"wide, end ellipsis", wide, DT_SINGLELINE | DT_END_ELLIPSIS, {}, "..."},
      {"wide, path ellipsis", QStringLiteral("/opt/") + wide, DT_SINGLELINE | DT_PATH_ELLIPSIS, {}, "..."},
      {"wide, drawn whole", wide, DT_SINGLELINE, wide.left(kLongestLine), nullptr},
      {"joiners, end ellipsis", joiners, DT_SINGLELINE | DT_END_ELLIPSIS, {}, "..."},
      {"joiners, path ellipsis",
       joiners + QStringLiteral("/name.txt"),
       DT_SINGLELINE | DT_PATH_ELLIPSIS,
       {},
       ".../name.txt"},
      {"joiners, drawn whole", joiners, DT_SINGLELINE, joiners.left(kLongestLine), nullptr},
      {"joiners, wrapped", joiners, DT_WORDBREAK, joiners.left(kLongestLine), nullptr},
  };
  platform_detail::gdi::ShapedTexts& texts = platform_detail::gdi::FontTexts(font_);
  for (const Case& c : cases) {
    const auto before = texts.Done();
    const auto lines = Laid(font_, c.text, c.format, 120, true);
    const auto after = texts.Done();
    ASSERT_FALSE(lines.empty()) << c.what;
    const QString& shown = lines.front().text;
    if (c.ends) {
      EXPECT_TRUE(shown.endsWith(QLatin1String(c.ends))) << c.what;
      EXPECT_LE(texts.Metrics().horizontalAdvance(shown), 120) << c.what;
    } else {
      EXPECT_EQ(shown, c.shown) << c.what;
    }
    EXPECT_LE(after.texts - before.texts, 60) << c.what;
    EXPECT_LE(after.characters - before.characters, 4 * kLongestLine) << c.what;
  }
  // Drawn, and measured as drawn.
  const QByteArray text = piled.toUtf8();
  RECT r{0, 0, 120, 20};
  DrawText(s_.dc(), text.constData(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_GE(InkBox().right, 0) << "the letter is drawn";
  SIZE size{};
  GetTextExtentPoint32(s_.dc(), text.constData(), static_cast<int>(text.size()), &size);
  EXPECT_EQ(size.cx, Width("a\xCC\x81"));
}

// Characters as a reader counts them: a letter with its accents, an emoji family joined by joiners, a flag of two
// regional letters, a Hangul syllable in parts, CR LF. A byte that is no UTF-8 is a character of its own, and a
// letter under thousands of accents is one character however long.
TEST(Characters, CharNextStepsOverWholeCharacters) {
  std::string piled = "a";
  for (int i = 0; i < 5000; ++i) piled += "\u0301";
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> characters;
  } cases[] = {
      {"letters", "ab", {"a", "b"}},
      {"accents", "e\u0301\u0302x", {"e\u0301\u0302", "x"}},
      {"a family", family + "!", {family, "!"}},
      {"flags", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", {"\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7"}},
      {"a syllable in parts", "\u1100\u1161\u11A8\u1100", {"\u1100\u1161\u11A8", "\u1100"}},
      {"CR LF", "a\r\nb", {"a", "\r\n", "b"}},
      {"no UTF-8", "\xFF\xC3x\xE2\x82", {"\xFF", "\xC3", "x", "\xE2", "\x82"}},
      {"a letter under thousands of accents", piled + "b", {piled, "b"}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    const char* at = c.text.c_str();
    for (int steps = 0; *at && steps < 100; ++steps) {
      const char* next = CharNextW(at);
      found.emplace_back(at, next);
      at = next;
    }
    EXPECT_EQ(found, c.characters) << c.what;
    EXPECT_EQ(CharNextW(at), at) << c.what << ": the end stays the end";
  }
}

TEST_F(Text, AmpersandsMarkMnemonicsUnlessNoPrefix) {
  RECT a{0, 0, 0, 0};
  DrawText(s_.dc(), "&File", -1, &a, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(a.right, Width("File"));
  RECT b{0, 0, 0, 0};
  DrawText(s_.dc(), "&File", -1, &b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(b.right, Width("&File"));
  RECT c{0, 0, 0, 0};
  DrawText(s_.dc(), "Save && Exit", -1, &c, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(c.right, Width("Save & Exit"));

  // The marked letter is underlined: ink appears below the baseline under the F only.
  RECT r{0, 0, 200, 40};
  DrawText(s_.dc(), "&File", -1, &r, DT_SINGLELINE);
  TEXTMETRIC tm;
  GetTextMetrics(s_.dc(), &tm);
  const int below = tm.tmAscent + 1;
  EXPECT_GT(s_.CountNot(0xFFFFFF, 0, below, Width("F"), below + 2), 0);
  EXPECT_EQ(s_.CountNot(0xFFFFFF, Width("F") + 1, below, Width("File"), below + 2), 0);
}

TEST_F(Text, AlignmentFlagsPlaceTheLine) {
  RECT r{0, 0, 300, 100};
  DrawText(s_.dc(), "Mid", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  const Ink centred = InkBox();
  EXPECT_NEAR((centred.left + centred.right) / 2, 150, 4);
  EXPECT_NEAR((centred.top + centred.bottom) / 2, 50, 6);
  s_.Fill(0xFFFFFF);
  const int offset = DrawText(s_.dc(), "End", -1, &r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  const Ink corner = InkBox();
  EXPECT_GT(corner.right, 290);
  EXPECT_GT(corner.bottom, 90);
  EXPECT_EQ(offset, 100) << "with DT_BOTTOM the result is the text's bottom measured from the top";
}

TEST_F(Text, OpaqueTextFillsItsCellAndTextOutHonoursAlignment) {
  SetBkMode(s_.dc(), OPAQUE);
  SetBkColor(s_.dc(), RGB(255, 255, 0));
  TextOut(s_.dc(), 10, 10, "Hi", 2);
  EXPECT_EQ(s_.at(11, 11), RGB(255, 255, 0));
  s_.Fill(0xFFFFFF);
  SetBkMode(s_.dc(), TRANSPARENT);
  SetTextAlign(s_.dc(), TA_RIGHT | TA_BOTTOM);
  TextOut(s_.dc(), 100, 50, "Right", 5);
  const Ink ink = InkBox();
  EXPECT_LE(ink.right, 100);
  EXPECT_GE(ink.right, 100 - 3);
  EXPECT_LT(ink.bottom, 50);
}

TEST_F(Text, ClippedExtTextOutStaysInsideItsRectangle) {
  RECT r{10, 10, 30, 30};
  ExtTextOut(s_.dc(), 10, 10, ETO_CLIPPED | ETO_OPAQUE, &r, "Wide text here", 14, nullptr);
  EXPECT_EQ(s_.CountNot(0xFFFFFF, 30, 0, 300, 120), 0);
  EXPECT_EQ(s_.at(29, 29), 0xFFFFFFu) << "ETO_OPAQUE fills with the background colour (white)";
}

TEST_F(Text, EscapementRotatesText) {
  HFONT rotated = MakeFont("Arial", -14, 900);
  SelectObject(s_.dc(), rotated);
  TextOut(s_.dc(), 50, 110, "Vertical", 8);
  const Ink ink = InkBox();
  EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left)) << "900 tenths of a degree: reading upwards";
  EXPECT_LT(ink.bottom, 111);
  SelectObject(s_.dc(), font_);
  DeleteObject(rotated);
}

}  // namespace
