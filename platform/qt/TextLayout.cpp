// Measuring and shaping texts once per font, and laying out DrawText's lines: mnemonics, wrapping, tabs and
// ellipses.
#include "platform/qt/TextLayout.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace platform_detail::gdi {

ShapedTexts::ShapedTexts(const QFont& font)
    : font_(font), metrics_(font), decorated_(font.underline() || font.strikeOut() || font.overline()) {}

namespace {

// A text a one-line layout places as drawText does, left to right: no tab stops, breaks, embedded objects or
// soft hyphens, and nothing that may run right to left (drawText takes the direction from the text itself).
bool PlainText(const QString& text) {
  for (QChar c : text) {
    if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter || c == QChar::SoftHyphen ||
        c.isSurrogate()) {
      return false;
    }
    switch (c.direction()) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirAN:
      case QChar::DirLRE:
      case QChar::DirLRO:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirPDF:
      case QChar::DirLRI:
      case QChar::DirRLI:
      case QChar::DirFSI:
      case QChar::DirPDI: return false;
      default: break;
    }
  }
  return true;
}

}  // namespace

ShapedTexts::Shaped& ShapedTexts::Shape(const QString& text) {
  // Drawing one text asks for it several times in a row: the last one answers without hashing.
  if (last_ && text == lastText_) return *last_;
  if (const auto found = texts_.find(text); found != texts_.end()) {
    lastText_ = text;
    last_ = &*found;
    return *found;
  }
  if (texts_.size() >= kLimit) texts_.clear();
  Shaped& shaped = *texts_.insert(text, Shaped{});
  // An insertion may move the other entries: only the new one is remembered.
  lastText_ = text;
  last_ = &shaped;
  ++done_.texts;
  done_.characters += text.size();
  // One shaping gives both the width and the glyphs of a plain text; any other is measured alone and drawn by
  // drawText.
  if (decorated_ || !PlainText(text)) {
    shaped.width = metrics_.horizontalAdvance(text);
    return shaped;
  }
  QTextLayout layout(text, font_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  option.setAlignment(Qt::AlignLeft);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);  // else the glyph runs are shaped a second time
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) {
    shaped.width = metrics_.horizontalAdvance(text);
    return shaped;
  }
  // The advance of the whole line, trailing spaces included, is what the font's metrics measure.
  shaped.width = qRound(line.horizontalAdvance());
  // The layout puts the baseline at the line's ascent; drawing puts it where the caller says.
  const qreal ascent = line.ascent();
  for (QGlyphRun run : layout.glyphRuns()) {
    QList<QPointF> positions = run.positions();
    for (QPointF& p : positions) p.ry() -= ascent;
    run.setPositions(positions);
    shaped.glyphs.append(run);
  }
  shaped.drawable = true;
  return shaped;
}

int ShapedTexts::Of(const QString& text) {
  std::lock_guard<std::mutex> guard(lock_);
  return Shape(text).width;
}

bool ShapedTexts::Glyphs(const QString& text, QList<QGlyphRun>& out) {
  std::lock_guard<std::mutex> guard(lock_);
  const Shaped& shaped = Shape(text);
  if (!shaped.drawable) return false;
  out = shaped.glyphs;
  return true;
}

int ShapedTexts::Once(const QString& text) {
  std::lock_guard<std::mutex> guard(lock_);
  ++done_.texts;
  done_.characters += text.size();
  return metrics_.horizontalAdvance(text);
}

ShapedTexts::Work ShapedTexts::Done() {
  std::lock_guard<std::mutex> guard(lock_);
  return done_;
}

QString WithoutPiledMarks(const QString& text) {
  // Marks start at U+0300: most texts have none, and nearly all the rest no pile, so the text is copied only from
  // the first mark too many.
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; })) return text;
  QString out;
  bool cutting = false;
  int marks = 0;  // in a row, on the character before them
  for (qsizetype i = 0; i < text.size();) {
    char32_t code = text[i].unicode();
    qsizetype length = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[i], text[i + 1]);
      length = 2;
    }
    marks = QChar::isMark(code) ? marks + 1 : 0;
    if (marks > kMostMarks && !cutting) {
      cutting = true;
      out = text.left(i);
      out.reserve(text.size());
    } else if (cutting && marks <= kMostMarks) {
      out.append(text.constData() + i, length);
    }
    i += length;
  }
  return cutting ? out : text;
}

QString LongestLinePart(const QString& line) {
  if (line.size() <= kLongestLine) return line;
  const QString head = line.left(kLongestLine + 1);
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, head);
  characters.setPosition(kLongestLine);
  qsizetype end = characters.isAtBoundary() ? kLongestLine : characters.toPreviousBoundary();
  // One character longer than a line (a letter and endless joiners) is cut where a code point ends.
  if (end <= 0) end = head[kLongestLine].isLowSurrogate() ? kLongestLine - 1 : kLongestLine;
  return line.left(end);
}

int StripPrefix(QString& text) {
  QString out;
  out.reserve(text.size());
  int marked = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) break;  // a lone trailing '&' shows nothing
    if (text[i + 1] == QLatin1Char('&')) {
      out += QLatin1Char('&');
    } else {
      marked = static_cast<int>(out.size());  // the last marker wins
      out += text[i + 1];
    }
    ++i;
  }
  text = out;
  return marked;
}

namespace {

QString ExpandTabs(const QString& s, int tabChars) {
  if (!s.contains(QLatin1Char('\t'))) return s;
  QString out;
  const int step = std::max(1, tabChars);
  for (QChar c : s) {
    if (c == QLatin1Char('\t')) {
      do out += QLatin1Char(' ');
      while (out.size() % step != 0);
    } else {
      out += c;
    }
  }
  return out;
}

struct Span {
  qsizetype start = 0;
  qsizetype length = 0;
};

// The index of the first character after `lineStart` that makes the line wider than `width`, or -1 when the
// rest of the paragraph fits. A longer prefix is never narrower, so the search starts from a guess (the width in
// average characters), gallops to bracket the answer and halves the bracket: a line costs a few measurements
// whatever its length, where measuring every prefix made a long line quadratic.
qsizetype FirstOverflow(ShapedTexts& texts, const QString& s, qsizetype lineStart, qsizetype end, int width) {
  if (end - lineStart < 2) return -1;  // the first character of a line stays on it however wide it is
  // A line holds at most kLongestLine characters: a paragraph that is longer and still fits (zero-width characters)
  // goes on in the next line.
  const qsizetype n = std::min(end - lineStart, kLongestLine);
  const auto over = [&](qsizetype length) { return texts.Once(s.mid(lineStart, length)) > width; };
  // Lengths up to `fits` fit (length 1 always counts as fitting); length `overflows` does not.
  qsizetype fits = 1;
  qsizetype overflows = n + 1;
  const qsizetype guess = std::clamp<qsizetype>(width / std::max(1, texts.Metrics().averageCharWidth()), 2, n);
  if (over(guess)) {
    overflows = guess;
    for (qsizetype step = 1; overflows - step > 1; step *= 2) {
      if (!over(overflows - step)) {
        fits = overflows - step;
        break;
      }
      overflows -= step;
    }
  } else {
    fits = guess;
    for (qsizetype step = 1; fits < n; step *= 2) {
      const qsizetype next = std::min(fits + step, n);
      if (over(next)) {
        overflows = next;
        break;
      }
      fits = next;
    }
    if (overflows > n) return n < end - lineStart ? lineStart + n : -1;
  }
  while (overflows - fits > 1) {
    const qsizetype mid = fits + (overflows - fits) / 2;
    if (over(mid)) {
      overflows = mid;
    } else {
      fits = mid;
    }
  }
  return lineStart + overflows - 1;
}

// Greedy word wrap of one paragraph into spans of `s`. Breaks after spaces; a word wider than the line is
// split by characters only when `breakWords` (edit-control behaviour), otherwise it stands on its own line.
std::vector<Span> Wrap(ShapedTexts& texts, const QString& s, qsizetype start, qsizetype end, int width,
                       bool breakWords) {
  std::vector<Span> out;
  qsizetype lineStart = start;
  while (lineStart < end) {
    const qsizetype i = FirstOverflow(texts, s, lineStart, end, width);
    if (i < 0) {
      out.push_back({lineStart, end - lineStart});
      break;
    }
    // The line ends at the last space up to the overflowing character, that one included.
    qsizetype lastBreak = i;
    while (lastBreak >= lineStart && s[lastBreak] != QLatin1Char(' ')) --lastBreak;
    qsizetype cut;
    if (lastBreak >= lineStart) {
      cut = lastBreak;
    } else if (breakWords) {
      cut = i;
    } else {
      // No space to break at: the word runs past the edge up to its end.
      cut = i;
      while (cut < end && s[cut] != QLatin1Char(' ')) ++cut;
    }
    qsizetype lineEnd = cut;
    while (lineEnd > lineStart && s[lineEnd - 1] == QLatin1Char(' ')) --lineEnd;
    out.push_back({lineStart, lineEnd - lineStart});
    lineStart = cut;
    while (lineStart < end && s[lineStart] == QLatin1Char(' ')) ++lineStart;
  }
  if (out.empty()) out.push_back({start, 0});
  return out;
}

// A prefix of `s` shorter than `limit` that is wider than `width` by itself, in characters; -1 when there is none.
// A label may be hundreds of thousands of characters long while a cell shows a few dozen: the probes grow from
// short prefixes and stop at the first that overflows, or at the longest line, so neither the count of
// measurements nor their length depends on the length of the text, even when it never gets wider.
qsizetype OverflowingPrefix(ShapedTexts& texts, const QString& s, qsizetype limit, int width) {
  for (qsizetype probe = 16; probe < std::min(limit, kLongestLine); probe *= 2) {
    if (texts.Once(s.left(probe)) > width) return probe;
  }
  return -1;
}

// A text that fits is measured whole and kept, as it is drawn next. One longer than a line never fits.
bool Fits(ShapedTexts& texts, const QString& s, int width) {
  return s.size() <= kLongestLine && OverflowingPrefix(texts, s, s.size(), width) < 0 && texts.Of(s) <= width;
}

// The longest prefix of `s`, from 1 to `limit` characters (kLongestLine at most), that fits `width` followed by
// `after`; 0 when none does. Widths grow with the prefix, so a binary search below the first prefix that overflows
// alone finds it.
qsizetype FittingPrefix(ShapedTexts& texts, const QString& s, qsizetype limit, const QString& after, int width) {
  limit = std::min(limit, kLongestLine);
  const qsizetype over = OverflowingPrefix(texts, s, limit, width);
  // A text that hardly gets wider (zero-width characters) may fit up to the limit.
  if (over < 0 && texts.Once(s.left(limit) + after) <= width) return limit;
  qsizetype fits = 0;
  qsizetype high = over < 0 ? limit : over - 1;
  while (fits < high) {
    const qsizetype mid = fits + (high - fits + 1) / 2;
    if (texts.Once(s.left(mid) + after) <= width) {
      fits = mid;
    } else {
      high = mid - 1;
    }
  }
  return fits;
}

const QString kDots = QStringLiteral("...");

QString EndEllipsis(ShapedTexts& texts, const QString& s, int width) {
  if (Fits(texts, s, width)) return s;
  return s.left(FittingPrefix(texts, s, s.size(), kDots, width)) + kDots;
}

// Keeps the last path component whole and shortens what comes before it.
QString PathEllipsis(ShapedTexts& texts, const QString& s, int width) {
  if (Fits(texts, s, width)) return s;
  const qsizetype sep = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
  if (sep < 0) return EndEllipsis(texts, s, width);
  const QString tail = s.mid(sep);
  const qsizetype k = Fits(texts, tail, width) ? FittingPrefix(texts, s, sep, kDots + tail, width) : 0;
  if (k > 0) return s.left(k) + kDots + tail;
  return EndEllipsis(texts, kDots + tail, width);
}

}  // namespace

std::vector<TextLine> LayoutText(ShapedTexts& texts, const TextLayoutInput& in, bool applyEllipsis) {
  const UINT f = in.format;
  QString s = WithoutPiledMarks(in.text);
  if (f & DT_EXPANDTABS) s = ExpandTabs(s, in.tabLength);
  int underline = -1;
  if (!(f & DT_NOPREFIX)) underline = StripPrefix(s);
  if (f & DT_HIDEPREFIX) underline = -1;

  std::vector<Span> spans;
  if (f & DT_SINGLELINE) {
    spans.push_back({0, s.size()});
  } else {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
      const bool endOfText = i == s.size();
      if (!endOfText && s[i] != QLatin1Char('\n') && s[i] != QLatin1Char('\r')) continue;
      if (f & DT_WORDBREAK) {
        for (const Span& sp : Wrap(texts, s, start, i, std::max(in.width, 1), (f & DT_EDITCONTROL) != 0)) {
          spans.push_back(sp);
        }
      } else {
        spans.push_back({start, i - start});
      }
      if (endOfText) break;
      if (s[i] == QLatin1Char('\r') && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n')) ++i;
      start = i + 1;
    }
  }

  std::vector<TextLine> lines;
  lines.reserve(spans.size());
  for (const Span& sp : spans) {
    TextLine line;
    line.text = s.mid(sp.start, sp.length);
    if (f & DT_SINGLELINE) line.text.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (underline >= sp.start && underline < sp.start + sp.length)
      line.underline = static_cast<int>(underline - sp.start);
    QString shortened = line.text;
    if (applyEllipsis && (f & DT_PATH_ELLIPSIS)) {
      shortened = PathEllipsis(texts, line.text, in.width);
    } else if (applyEllipsis && (f & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))) {
      shortened = EndEllipsis(texts, line.text, in.width);
    }
    if (shortened != line.text) {
      if (line.underline >= 0 &&
          (line.underline >= shortened.size() - 3 || !line.text.startsWith(shortened.left(line.underline + 1)))) {
        line.underline = -1;
      }
      line.text = shortened;
    } else {
      line.text = LongestLinePart(line.text);
      if (line.underline >= line.text.size()) line.underline = -1;
    }
    line.width = texts.Of(line.text);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace platform_detail::gdi
