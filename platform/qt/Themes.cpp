// Theme parts drawn by the Fusion style, the same on every desktop. Each part is rendered over a copy of
// what the context already shows, then put back through the context's clip.

#include <QCoreApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/qt/GdiRaster.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/WindowInternals.h"
#include "platform/win/Metrics.h"
#include "platform/win/Themes.h"

struct HTHEME__ {
  QString name;  // lower-case class name
};

namespace {

std::atomic<DWORD> g_properties{STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS};

std::mutex& ThemeLock() {
  static std::mutex m;
  return m;
}
std::unordered_set<const HTHEME__*>& LiveThemes() {
  static std::unordered_set<const HTHEME__*> s;
  return s;
}
bool IsLive(HTHEME t) {
  std::lock_guard<std::mutex> lock(ThemeLock());
  return t && LiveThemes().count(t) != 0;
}

QStyle* Style() {
  platform_detail::platform_qt::EnsureApplication();
  static std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
  return style.get();
}

const QStringList& KnownClasses() {
  static const QStringList names{"button",    "combobox", "edit", "explorerbar", "header",  "listview",
                                 "scrollbar", "spin",     "tab",  "toolbar",     "treeview"};
  return names;
}

// Common state numbering: 1 normal, 2 hot, 3 pressed, 4 disabled.
QStyle::State StateOf(int state) {
  QStyle::State s = QStyle::State_Enabled;
  if (state == 4) s = QStyle::State_None;
  if (state == 2) s |= QStyle::State_MouseOver;
  if (state == 3) s |= QStyle::State_Sunken;
  return s;
}

void PaintButton(QStyle* style, QPainter& p, const QRect& r, int part, int state) {
  QStyleOptionButton o;
  o.rect = r;
  o.palette = style->standardPalette();
  if (part == 1) {  // push button: normal, hot, pressed, disabled, default
    o.state = StateOf(state == 5 ? 1 : state) | QStyle::State_Raised;
    if (state == 5) o.features |= QStyleOptionButton::DefaultButton;
    style->drawControl(QStyle::CE_PushButtonBevel, &o, &p);
    return;
  }
  // Radio buttons and check boxes: states in groups of four (unchecked, checked, mixed).
  const int group = (state - 1) / 4, sub = (state - 1) % 4 + 1;
  o.state = StateOf(sub);
  o.state |= group == 0 ? QStyle::State_Off : group == 1 ? QStyle::State_On : QStyle::State_NoChange;
  style->drawPrimitive(part == 2 ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &o, &p);
}

void PaintArrowButton(QStyle* style, QPainter& p, const QRect& r, int state, QStyle::PrimitiveElement arrow) {
  QStyleOptionButton o;
  o.rect = r;
  o.palette = style->standardPalette();
  o.state = StateOf(state) | QStyle::State_Raised;
  style->drawPrimitive(QStyle::PE_PanelButtonBevel, &o, &p);
  QStyleOption a;
  a.rect = r.adjusted(2, 2, -2, -2);
  a.palette = o.palette;
  a.state = o.state;
  style->drawPrimitive(arrow, &a, &p);
}

void PaintScrollbar(QStyle* style, QPainter& p, const QRect& r, int part, int state) {
  const QPalette pal = style->standardPalette();
  switch (part) {
    case 1: {  // arrow buttons: up, down, left, right in groups of four states
      const int group = (state - 1) / 4, sub = (state - 1) % 4 + 1;
      static const QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown,
                                                        QStyle::PE_IndicatorArrowLeft, QStyle::PE_IndicatorArrowRight};
      PaintArrowButton(style, p, r, sub, arrows[std::clamp(group, 0, 3)]);
      return;
    }
    case 2:
    case 3: {  // thumbs
      QStyleOptionButton o;
      o.rect = r;
      o.palette = pal;
      o.state = StateOf(state) | QStyle::State_Raised;
      style->drawPrimitive(QStyle::PE_PanelButtonBevel, &o, &p);
      return;
    }
    case 8:
    case 9: {  // grippers: a few grip lines across the middle of the thumb they lie on, nothing filled
      const bool vertical = part == 9;
      const int lines = 4, spacing = 3;
      const int span = lines * spacing - 1;
      const int length = std::min(8, (vertical ? r.width() : r.height()) - 6);
      if (length <= 0 || (vertical ? r.height() : r.width()) < span + 4) return;
      const QPoint c = r.center();
      for (int i = 0; i < lines; ++i) {
        const int at = (vertical ? c.y() : c.x()) - span / 2 + i * spacing;
        const QColor dark = pal.color(QPalette::Dark), light = pal.color(QPalette::Light);
        if (vertical) {
          const int x0 = c.x() - length / 2;
          p.fillRect(QRect(x0, at, length, 1), dark);
          p.fillRect(QRect(x0 + 1, at + 1, length, 1), light);
        } else {
          const int y0 = c.y() - length / 2;
          p.fillRect(QRect(at, y0, 1, length), dark);
          p.fillRect(QRect(at + 1, y0 + 1, 1, length), light);
        }
      }
      return;
    }
    default:  // tracks and the size box
      p.fillRect(r, pal.color(state == 3 ? QPalette::Dark : QPalette::Midlight));
  }
}

void PaintPart(const QString& cls, QPainter& p, const QRect& r, int part, int state) {
  QStyle* style = Style();
  const QPalette pal = style->standardPalette();
  if (cls == "button") return PaintButton(style, p, r, part, state);
  if (cls == "scrollbar") return PaintScrollbar(style, p, r, part, state);
  if (cls == "combobox") return PaintArrowButton(style, p, r, state, QStyle::PE_IndicatorArrowDown);
  if (cls == "spin") {
    static const QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown,
                                                      QStyle::PE_IndicatorArrowRight, QStyle::PE_IndicatorArrowLeft};
    return PaintArrowButton(style, p, r, state, arrows[std::clamp(part - 1, 0, 3)]);
  }
  if (cls == "toolbar") {
    QStyleOption o;
    o.rect = r;
    o.palette = pal;
    o.state = StateOf(state == 5 || state == 6 ? state - 3 : state) | QStyle::State_AutoRaise;
    if (state == 5 || state == 6) o.state |= QStyle::State_On;
    style->drawPrimitive(QStyle::PE_PanelButtonTool, &o, &p);
    return;
  }
  if (cls == "header") {
    QStyleOptionHeader o;
    o.rect = r;
    o.palette = pal;
    o.state = StateOf(state) | QStyle::State_Horizontal | QStyle::State_Raised;
    style->drawControl(QStyle::CE_HeaderSection, &o, &p);
    return;
  }
  if (cls == "edit") {
    QStyleOptionFrame o;
    o.rect = r;
    o.palette = pal;
    o.lineWidth = 1;
    o.state = StateOf(state) | QStyle::State_Sunken;
    style->drawPrimitive(QStyle::PE_PanelLineEdit, &o, &p);
    return;
  }
  if (cls == "tab" && part == 9) {
    // The pane under the tabs, also the face of pop-up panels: the window colour inside one even frame line (the
    // desktop style's tab frame is shaded for a tab bar on top of it and looks unfinished on its own).
    p.fillRect(r, pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::Window).darker(140));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    return;
  }
  if (cls == "tab") {
    QStyleOptionTabWidgetFrame o;
    o.rect = r;
    o.palette = pal;
    o.lineWidth = 1;
    style->drawPrimitive(QStyle::PE_FrameTabWidget, &o, &p);
    return;
  }
  if (cls == "treeview") {
    QStyleOption o;
    o.rect = r;
    o.palette = pal;
    o.state = QStyle::State_Enabled | QStyle::State_Children | (state == 2 ? QStyle::State_Open : QStyle::State_None);
    style->drawPrimitive(QStyle::PE_IndicatorBranch, &o, &p);
    return;
  }
  if (cls == "listview") {
    p.fillRect(r, pal.color(QPalette::Base));
    return;
  }
  // explorerbar: a soft panel background
  p.fillRect(r, pal.color(QPalette::Window));
}

// A part drawn in the same size over the same pixels comes out the same, and lists draw one part per row over
// a few backgrounds (a check box over the cell colours): each picture is kept and used again. Bounded.
class DrawnParts {
 public:
  // Only parts up to this many pixels are kept: a part that fills a whole window (a grid's frame) would keep two
  // pictures of the window's size for the program's life.
  static constexpr qint64 kKeptPixels = 256 * 256;

  // The picture of the part over `under`; null when it has not been drawn yet.
  const QImage* Find(const QString& cls, int part, int state, const QImage& under) {
    const auto found = parts_.find(Key(cls, part, state, under.size()));
    if (found == parts_.end()) return nullptr;
    for (const Drawn& d : found->second) {
      if (d.under == under) return &d.drawn;
    }
    return nullptr;
  }
  void Keep(const QString& cls, int part, int state, const QImage& under, const QImage& drawn) {
    if (++count_ > kLimit) {
      parts_.clear();
      count_ = 1;
    }
    parts_[Key(cls, part, state, under.size())].push_back(Drawn{under, drawn});
  }

 private:
  static constexpr int kLimit = 512;
  struct Drawn {
    QImage under, drawn;
  };
  static QString Key(const QString& cls, int part, int state, QSize size) {
    return QStringLiteral("%1/%2/%3/%4x%5").arg(cls).arg(part).arg(state).arg(size.width()).arg(size.height());
  }
  std::unordered_map<QString, std::vector<Drawn>> parts_;
  int count_ = 0;
};

DrawnParts& Drawn() {
  static DrawnParts parts;
  return parts;
}

}  // namespace

using namespace platform_detail::gdi;

BOOL IsThemeActive() { return TRUE; }
BOOL IsAppThemed() { return (g_properties.load() & STAP_ALLOW_CONTROLS) ? TRUE : FALSE; }
void SetThemeAppProperties(DWORD flags) {
  const bool wasThemed = IsAppThemed();
  g_properties = flags;
  if (wasThemed == (IsAppThemed() != FALSE) || !QCoreApplication::instance()) return;
  // The wrapped controls change their look with the switch; every window paints again in its new look.
  platform_detail::platform_qt::ApplyControlStyle();
  for (HWND h : platform_detail::wnd::All()) platform_detail::wnd::InvalidateAll(h);
}
DWORD GetThemeAppProperties() { return g_properties.load(); }

HTHEME OpenThemeData(HWND, const char* classList) {
  if (!IsAppThemed() || !classList) return nullptr;
  for (const QString& name : QString::fromUtf8(classList).split(QLatin1Char(';'))) {
    const QString cls = name.trimmed().toLower();
    if (!KnownClasses().contains(cls)) continue;
    auto* t = new HTHEME__{cls};
    std::lock_guard<std::mutex> lock(ThemeLock());
    LiveThemes().insert(t);
    return t;
  }
  return nullptr;
}

HRESULT CloseThemeData(HTHEME theme) {
  if (!IsLive(theme)) return E_HANDLE;
  {
    std::lock_guard<std::mutex> lock(ThemeLock());
    LiveThemes().erase(theme);
  }
  delete theme;
  return S_OK;
}

namespace {

// Puts the pixels of a drawn part (`drawn` lies at `at` in the target) into `r` of the target, opaque.
void PutOpaque(QImage& target, const QImage& drawn, QPoint at, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
    const auto* src = reinterpret_cast<const QRgb*>(drawn.constScanLine(y - at.y()));
    for (int x = r.left(); x <= r.right(); ++x) row[x] = src[x - at.x()] | 0xFF000000u;
  }
}

// A part too large to keep is drawn only where it shows, over a copy of what lies there: a window-sized part is
// often clipped to a frame around the window's edge, and a copy of the whole area would cost the window's size
// two or three times over. The part is laid out over its whole area all the same, so each piece shows the pixels
// the whole part has there.
void DrawLargePart(const QString& cls, int part, int state, const QRect& area, const QRegion& visible, Raster& raster) {
  QImage& target = raster.image();
  // A clip of many small pieces is drawn in one piece around them.
  constexpr int kMostPieces = 16;
  const QRegion pieces = visible.rectCount() <= kMostPieces ? visible : QRegion(visible.boundingRect());
  for (const QRect& piece : pieces) {
    QImage work = target.copy(piece);
    work.convertTo(QImage::Format_ARGB32_Premultiplied);
    {
      QPainter p(&work);
      p.translate(area.topLeft() - piece.topLeft());
      PaintPart(cls, p, QRect(QPoint(0, 0), area.size()), part, state);
    }
    work.convertTo(QImage::Format_ARGB32);
    const QRegion shown = visible.intersected(piece);
    for (const QRect& r : shown) {
      PutOpaque(target, work, piece.topLeft(), r);
      raster.touched(r);
    }
  }
}

}  // namespace

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  if (!IsLive(theme)) return E_HANDLE;
  if (!IsLiveDc(dc) || !rect) return E_INVALIDARG;
  Raster raster(dc);
  if (!raster.ok()) return E_FAIL;
  const QRect area = ImageRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  if (area.isEmpty()) return S_OK;
  QRegion visible = QRegion(area) & raster.clip();
  if (clip) visible &= QRegion(ImageRect(dc, clip->left, clip->top, clip->right, clip->bottom));
  if (visible.isEmpty()) return S_OK;
  QImage& target = raster.image();
  if (qint64(area.width()) * area.height() > DrawnParts::kKeptPixels) {
    DrawLargePart(theme->name, part, state, area, visible, raster);
    return S_OK;
  }
  const QImage under = target.copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage work;
  {
    std::lock_guard<std::mutex> lock(ThemeLock());
    if (const QImage* drawn = Drawn().Find(theme->name, part, state, under)) work = *drawn;
  }
  if (work.isNull()) {
    work = under.copy();
    {
      QPainter p(&work);
      PaintPart(theme->name, p, QRect(QPoint(0, 0), area.size()), part, state);
    }
    work = work.convertToFormat(QImage::Format_ARGB32);
    std::lock_guard<std::mutex> lock(ThemeLock());
    Drawn().Keep(theme->name, part, state, under, work);
  }
  for (const QRect& r : visible) {
    PutOpaque(target, work, area.topLeft(), r);
    raster.touched(r);
  }
  return S_OK;
}

HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int, int, const RECT* rect, UINT edge, UINT flags, RECT* content) {
  if (!IsLive(theme)) return E_HANDLE;
  if (!rect) return E_INVALIDARG;
  RECT r = *rect;
  if (!DrawEdge(dc, &r, edge, flags | BF_ADJUST)) return E_FAIL;
  if (content) *content = r;
  return S_OK;
}

int GetThemeSysSize(HTHEME, int id) { return GetSystemMetrics(id); }

HRESULT DrawThemeParentBackground(HWND child, HDC dc, const RECT* rect) {
  if (!IsWindow(child) || !IsLiveDc(dc)) return E_INVALIDARG;
  if (!(static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)) & WS_CHILD)) return S_FALSE;
  HWND parent = GetParent(child);
  if (!parent) return S_FALSE;
  RECT area;
  if (rect) {
    area = *rect;
  } else {
    GetClientRect(child, &area);
  }
  POINT offset{0, 0};
  MapWindowPoints(child, parent, &offset, 1);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  POINT origin;
  GetWindowOrgEx(dc, &origin);
  SetWindowOrgEx(dc, origin.x + offset.x, origin.y + offset.y, nullptr);
  SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
  SendMessageA(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  RestoreDC(dc, saved);
  return S_OK;
}
