// Text: metrics, extents, TextOut/ExtTextOut with alignment and escapement, DrawText with its flags.

#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "platform/qt/GdiRaster.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/TextLayout.h"

using namespace platform_detail::gdi;

namespace {

const QFont& DcFont(HDC dc) { return QtFont(dc->st.font); }
ShapedTexts& DcTexts(HDC dc) { return FontTexts(dc->st.font); }

QString Utf8(const char* text, int length) {
  if (!text) return {};
  if (length < 0) length = static_cast<int>(std::strlen(text));
  return QString::fromUtf8(text, length);
}

// A run of text as it is measured and drawn in one line (DrawText makes its own lines).
QString OneLine(const char* text, int length) { return LongestLinePart(WithoutPiledMarks(Utf8(text, length))); }

int Escapement(HDC dc) { return dc->st.font ? dc->st.font->lf.lfEscapement : 0; }

// Draws one run of text with its reference point at `ref` (image coordinates) after alignment has been
// resolved to the top-left of the text cell. Returns the changed area.
QRect PaintRun(HDC dc, QImage& img, const QRegion& clip, const QString& s, QPointF topLeft, int escapement, bool opaque,
               int underline, bool rtl = false) {
  const QFont& font = DcFont(dc);
  ShapedTexts& texts = DcTexts(dc);
  const QFontMetrics& fm = texts.Metrics();
  QPainter p(&img);
  p.setClipRegion(clip);
  if (rtl) p.setLayoutDirection(Qt::RightToLeft);
  p.setRenderHint(QPainter::TextAntialiasing, font.styleStrategy() != QFont::NoAntialias);
  p.translate(topLeft);
  if (escapement != 0) p.rotate(-escapement / 10.0);
  const QRectF cell(0, 0, texts.Of(s), fm.ascent() + fm.descent());
  if (opaque) p.fillRect(cell, QColor(ToRgb(Resolve(dc, dc->st.bk))));
  const QColor colour(ToRgb(Resolve(dc, dc->st.text)));
  p.setFont(font);
  p.setPen(colour);
  // A text drawn before in this font is drawn from its glyphs, without shaping it again.
  QList<QGlyphRun> glyphs;
  if (!rtl && escapement == 0 && texts.Glyphs(s, glyphs)) {
    for (const QGlyphRun& run : glyphs) p.drawGlyphRun(QPointF(0, fm.ascent()), run);
  } else {
    p.drawText(QPointF(0, fm.ascent()), s);
  }
  if (underline >= 0 && underline < s.size()) {
    const int x0 = fm.horizontalAdvance(s.left(underline));
    const int w = std::max(1, fm.horizontalAdvance(s.mid(underline, 1)));
    const int y = fm.ascent() + std::max(1, fm.underlinePos());
    p.fillRect(QRect(x0, y, w, std::max(1, fm.lineWidth())), colour);
  }
  const QRect changed = p.transform().mapRect(cell.adjusted(-2, -2, 2, 2)).toAlignedRect();
  return changed & clip.boundingRect();
}

}  // namespace

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* out) {
  if (!IsLiveDc(dc) || !out) return FALSE;
  platform_detail::platform_qt::EnsureApplication();
  const QFont& font = DcFont(dc);
  const QFontMetrics fm(font);
  TEXTMETRICA tm;
  tm.tmAscent = fm.ascent();
  tm.tmDescent = fm.descent();
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - font.pixelSize());
  tm.tmExternalLeading = std::max(0, fm.leading());
  tm.tmAveCharWidth = fm.averageCharWidth();
  tm.tmMaxCharWidth = fm.maxWidth();
  tm.tmWeight = font.weight();
  tm.tmItalic = font.italic() ? 1 : 0;
  tm.tmUnderlined = font.underline() ? 1 : 0;
  tm.tmStruckOut = font.strikeOut() ? 1 : 0;
  // The "fixed pitch" bit is set for variable-pitch fonts, a well-known quirk that callers rely on.
  const bool fixed = QFontInfo(font).fixedPitch();
  tm.tmPitchAndFamily =
      static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | (fixed ? FF_MODERN : FF_SWISS));
  tm.tmCharSet = dc->st.font ? dc->st.font->lf.lfCharSet : DEFAULT_CHARSET;
  *out = tm;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* out) {
  if (!IsLiveDc(dc) || !out || (!text && length > 0)) return FALSE;
  platform_detail::platform_qt::EnsureApplication();
  ShapedTexts& texts = DcTexts(dc);
  const QFontMetrics& fm = texts.Metrics();
  out->cx = texts.Of(OneLine(text, length));
  out->cy = fm.ascent() + fm.descent();
  return TRUE;
}

int GetTextFaceA(HDC dc, int size, char* out) {
  if (!IsLiveDc(dc)) return 0;
  const QByteArray face = QFontInfo(DcFont(dc)).family().toUtf8();
  if (!out) return static_cast<int>(face.size()) + 1;
  if (size <= 0) return 0;
  const int n = std::min<int>(size - 1, static_cast<int>(face.size()));
  std::memcpy(out, face.constData(), static_cast<size_t>(n));
  out[n] = 0;
  return n;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* r, const char* text, UINT length, const INT*) {
  if (!IsLiveDc(dc)) return FALSE;
  platform_detail::platform_qt::EnsureApplication();
  QImage* img = Target(dc);
  if (!img) return FALSE;
  QRegion clip = EffectiveClip(dc);
  QRect box;
  if (r) box = ImageRect(dc, r->left, r->top, r->right, r->bottom);
  QRect changed;
  if (r && (options & ETO_OPAQUE)) {
    const QRegion area = QRegion(box) & clip;
    QPainter p(img);
    p.setClipRegion(area);
    p.fillRect(box, QColor(ToRgb(Resolve(dc, dc->st.bk))));
    changed |= area.boundingRect();
  }
  if (r && (options & ETO_CLIPPED)) clip &= QRegion(box);
  const QString s = OneLine(text, static_cast<int>(std::min<UINT>(length, 1u << 24)));
  if (!s.isEmpty() && !clip.isEmpty()) {
    ShapedTexts& texts = DcTexts(dc);
    const QFontMetrics& fm = texts.Metrics();
    const UINT align = dc->st.textAlign;
    QPoint ref = (align & TA_UPDATECP) ? dc->st.pos : QPoint(x, y);
    const int width = texts.Of(s);
    double dx = 0, dy = 0;  // from the reference point to the cell's top-left, before rotation
    if ((align & TA_CENTER) == TA_CENTER)
      dx = -width / 2.0;
    else if (align & TA_RIGHT)
      dx = -width;
    if ((align & TA_BASELINE) == TA_BASELINE)
      dy = -fm.ascent();
    else if (align & TA_BOTTOM)
      dy = -(fm.ascent() + fm.descent());
    const int esc = Escapement(dc);
    QTransform t;
    t.rotate(-esc / 10.0);
    const QPointF offset = t.map(QPointF(dx, dy));
    const QPointF topLeft = QPointF(ToImage(dc, ref.x(), ref.y())) + offset;
    changed |= PaintRun(dc, *img, clip, s, topLeft, esc, dc->st.bkMode == OPAQUE, -1,
                        (options & ETO_RTLREADING) || (align & TA_RTLREADING));
    if (align & TA_UPDATECP) {
      const bool right = (align & TA_CENTER) == TA_RIGHT;
      if ((align & TA_CENTER) != TA_CENTER) dc->st.pos.rx() += right ? -width : width;
    }
  }
  Drawn(dc, changed & img->rect());
  return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  if (length < 0) return FALSE;
  return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

int DrawTextExA(HDC dc, const char* text, int length, RECT* r, UINT format, DRAWTEXTPARAMS* params) {
  if (!IsLiveDc(dc) || !r || (!text && length != 0)) return 0;
  platform_detail::platform_qt::EnsureApplication();
  ShapedTexts& texts = DcTexts(dc);
  const QFontMetrics& fm = texts.Metrics();
  const int left = r->left + (params ? params->iLeftMargin : 0);
  const int right = r->right - (params ? params->iRightMargin : 0);
  TextLayoutInput in;
  in.text = Utf8(text, length);
  in.format = format;
  in.width = right - left;
  if (params && params->iTabLength > 0) in.tabLength = params->iTabLength;
  if (params) params->uiLengthDrawn = static_cast<UINT>(text ? (length < 0 ? std::strlen(text) : size_t(length)) : 0);

  const int lineHeight = fm.ascent() + fm.descent() + ((format & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);
  const bool calc = (format & DT_CALCRECT) != 0;
  const std::vector<TextLine> lines = LayoutText(texts, in, !calc);
  const int total = lineHeight * static_cast<int>(lines.size());

  if (calc) {
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, l.width);
    r->right = left + widest + (params ? params->iRightMargin : 0);
    r->bottom = r->top + total;
    return total;
  }

  int y = r->top;
  const bool single = (format & DT_SINGLELINE) != 0;
  if (single && (format & DT_VCENTER))
    y = r->top + (r->bottom - r->top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM))
    y = r->bottom - lineHeight;

  QImage* img = Target(dc);
  if (!img) return 0;
  QRegion clip = EffectiveClip(dc);
  if (!(format & DT_NOCLIP)) clip &= QRegion(ImageRect(dc, r->left, r->top, r->right, r->bottom));
  QRect changed;
  if (!(format & DT_PREFIXONLY)) {
    int lineTop = y;
    for (const TextLine& line : lines) {
      if ((format & DT_EDITCONTROL) && !single && lineTop + lineHeight > r->bottom && lineTop > r->top) break;
      int x = left;
      if (format & DT_CENTER)
        x = left + (right - left - line.width) / 2;
      else if (format & DT_RIGHT)
        x = right - line.width;
      if (!clip.isEmpty() && !line.text.isEmpty()) {
        changed |= PaintRun(dc, *img, clip, line.text, QPointF(ToImage(dc, x, lineTop)), 0, dc->st.bkMode == OPAQUE,
                            line.underline, (format & DT_RTLREADING) != 0);
      }
      lineTop += lineHeight;
    }
  }
  Drawn(dc, changed & img->rect());
  return (single && (format & (DT_VCENTER | DT_BOTTOM))) ? (y - r->top) + lineHeight : total;
}

int DrawTextA(HDC dc, const char* text, int length, RECT* r, UINT format) {
  return DrawTextExA(dc, text, length, r, format, nullptr);
}
