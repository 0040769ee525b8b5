// Classic three-dimensional edges and frame controls (push buttons, check boxes, radio buttons, scroll
// arrows, caption buttons), drawn in the system colours.

#include <algorithm>

#include "platform/qt/GdiRaster.h"

using namespace platform_detail::gdi;

namespace {

void Fill(HDC dc, int l, int t, int r, int b, int sysColor) {
  RECT rc{l, t, r, b};
  FillRect(dc, &rc, GetSysColorBrush(sysColor));
}

// One ring of an edge: top and left in one colour, bottom and right in the other.
void Ring(HDC dc, RECT& r, UINT flags, int topLeft, int bottomRight) {
  if (flags & BF_TOP) Fill(dc, r.left, r.top, r.right, r.top + 1, topLeft);
  if (flags & BF_LEFT) Fill(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
  if (flags & BF_BOTTOM) Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  if (flags & BF_RIGHT) Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_BOTTOM) --r.bottom;
  if (flags & BF_RIGHT) --r.right;
}

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF c) {
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Triangle(HDC dc, const POINT* p, COLORREF c) {
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HBRUSH brush = CreateSolidBrush(c);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Polygon(dc, p, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// A solid triangle pointing `dir` (0 up, 1 down, 2 left, 3 right) centred in r.
void Arrow(HDC dc, const RECT& r, int dir, COLORREF c) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int size = std::max(2, (std::min(w, h) + 1) / 4);  // half the base
  const int cx = r.left + w / 2, cy = r.top + h / 2;
  POINT p[3];
  switch (dir) {
    case 0:
      p[0] = {cx - size, cy + size / 2};
      p[1] = {cx + size, cy + size / 2};
      p[2] = {cx, cy - size / 2 - size % 2};
      break;
    case 1:
      p[0] = {cx - size, cy - size / 2};
      p[1] = {cx + size, cy - size / 2};
      p[2] = {cx, cy + size / 2 + size % 2};
      break;
    case 2:
      p[0] = {cx + size / 2, cy - size};
      p[1] = {cx + size / 2, cy + size};
      p[2] = {cx - size / 2 - size % 2, cy};
      break;
    default:
      p[0] = {cx - size / 2, cy - size};
      p[1] = {cx - size / 2, cy + size};
      p[2] = {cx + size / 2 + size % 2, cy};
      break;
  }
  Triangle(dc, p, c);
}

// The face of a button: raised, or sunken/flat when pushed; returns the inside.
RECT ButtonFace(HDC dc, RECT r, UINT state) {
  if (state & DFCS_FLAT) {
    UINT flags = BF_RECT | BF_MIDDLE | BF_FLAT;
    DrawEdge(dc, &r, (state & DFCS_PUSHED) ? BDR_SUNKENOUTER : BDR_RAISEDINNER, flags | BF_ADJUST);
    return r;
  }
  if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
    // A pushed button: a dark frame with a shadow inside.
    HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
    FrameRect(dc, &r, frame);
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&r, -1, -1);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    return r;
  }
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST);
  return r;
}

void Glyph(RECT r, UINT state, const std::function<void(const RECT&, COLORREF)>& draw) {
  if (state & DFCS_PUSHED) OffsetRect(&r, 1, 1);
  if (state & DFCS_INACTIVE) {
    RECT shadow = r;
    OffsetRect(&shadow, 1, 1);
    draw(shadow, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw(r, GetSysColor(COLOR_BTNSHADOW));
  } else {
    draw(r, GetSysColor(COLOR_BTNTEXT));
  }
}

void CheckBox(HDC dc, RECT r, UINT state) {
  const int size = std::min({13, int(r.right - r.left), int(r.bottom - r.top)});
  RECT box{r.left, r.top + (r.bottom - r.top - size) / 2, r.left + size, 0};
  box.bottom = box.top + size;
  RECT inner = box;
  DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  const bool grey = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0;
  FillRect(dc, &inner, GetSysColorBrush(grey ? COLOR_BTNFACE : COLOR_WINDOW));
  if (!(state & DFCS_CHECKED)) return;
  const COLORREF c =
      GetSysColor((state & DFCS_INACTIVE) || (state & DFCS_BUTTON3STATE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
  // A check mark three pixels thick: down-right then up-right.
  const int x = inner.left + 2, y = inner.top + (inner.bottom - inner.top) / 2 - 1;
  for (int i = 0; i < 3; ++i) {
    Line(dc, x, y + i, x + 2, y + 2 + i, c);
    Line(dc, x + 2, y + 2 + i, x + 7, y - 3 + i, c);
  }
}

void Radio(HDC dc, RECT r, UINT state) {
  const int size = std::min({12, int(r.right - r.left), int(r.bottom - r.top)});
  const int l = r.left, t = r.top + (r.bottom - r.top - size) / 2;
  auto ring = [&](int inset, int color) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(color));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, l + inset, t + inset, l + size - inset, t + size - inset);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
  };
  HGDIOBJ oldBrush =
      SelectObject(dc, GetSysColorBrush((state & (DFCS_INACTIVE | DFCS_PUSHED)) ? COLOR_BTNFACE : COLOR_WINDOW));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, l, t, l + size + 1, t + size + 1);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  ring(0, COLOR_BTNSHADOW);
  ring(1, COLOR_3DDKSHADOW);
  if (state & DFCS_CHECKED) {
    HBRUSH dot = CreateSolidBrush(GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ ob = SelectObject(dc, dot);
    HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, l + size / 2 - 2, t + size / 2 - 2, l + size / 2 + 3, t + size / 2 + 3);
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(dot);
  }
}

}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  if (!IsLiveDc(dc) || !rect) return FALSE;
  RECT r = *rect;
  const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  const bool soft = (flags & BF_SOFT) != 0;
  if (flags & BF_MONO) {
    if (outer || inner) Ring(dc, r, flags, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
  } else if (flags & BF_FLAT) {
    if (outer || inner) Ring(dc, r, flags, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    if (outer && inner) Ring(dc, r, flags, COLOR_BTNFACE, COLOR_BTNFACE);
  } else {
    if (outer == BDR_RAISEDOUTER)
      Ring(dc, r, flags, soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else if (outer == BDR_SUNKENOUTER)
      Ring(dc, r, flags, soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    if (inner == BDR_RAISEDINNER)
      Ring(dc, r, flags, soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    else if (inner == BDR_SUNKENINNER)
      Ring(dc, r, flags, soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top) {
    FillRect(dc, &r, GetSysColorBrush((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
  }
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT kind, UINT state) {
  if (!IsLiveDc(dc) || !rect) return FALSE;
  const UINT part = state & 0xFF;
  RECT r = *rect;
  switch (kind) {
    case DFC_BUTTON:
      if (part & DFCS_BUTTONPUSH) {
        r = ButtonFace(dc, r, state);
        if (state & DFCS_ADJUSTRECT) *rect = r;
      } else if (part & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
        Radio(dc, r, state);
      } else {
        CheckBox(dc, r, state);
      }
      return TRUE;
    case DFC_SCROLL: {
      if (part == DFCS_SCROLLSIZEGRIP || part == DFCS_SCROLLSIZEGRIPRIGHT) {
        Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
        for (int i = 1; i < 12; i += 4) {
          Line(dc, r.right - i, r.bottom, r.right, r.bottom - i, GetSysColor(COLOR_BTNHIGHLIGHT));
          Line(dc, r.right - i - 1, r.bottom, r.right, r.bottom - i - 1, GetSysColor(COLOR_BTNSHADOW));
          Line(dc, r.right - i - 2, r.bottom, r.right, r.bottom - i - 2, GetSysColor(COLOR_BTNSHADOW));
        }
        return TRUE;
      }
      RECT inside = ButtonFace(dc, r, state);
      if (state & DFCS_ADJUSTRECT) *rect = inside;
      const int dir = part == DFCS_SCROLLUP                                      ? 0
                      : (part == DFCS_SCROLLDOWN || part == DFCS_SCROLLCOMBOBOX) ? 1
                      : part == DFCS_SCROLLLEFT                                  ? 2
                                                                                 : 3;
      Glyph(inside, state, [dc, dir](const RECT& g, COLORREF c) { Arrow(dc, g, dir, c); });
      return TRUE;
    }
    case DFC_CAPTION: {
      RECT inside = ButtonFace(dc, r, state);
      if (state & DFCS_ADJUSTRECT) *rect = inside;
      Glyph(inside, state, [dc, part](const RECT& g, COLORREF c) {
        const int w = g.right - g.left, h = g.bottom - g.top;
        const int s = std::max(3, std::min(w, h) / 2);
        const int l = g.left + (w - s) / 2, t = g.top + (h - s) / 2;
        switch (part) {
          case DFCS_CAPTIONCLOSE:
            for (int i = 0; i < 2; ++i) {
              Line(dc, l + i, t, l + s + i, t + s, c);
              Line(dc, l + i, t + s - 1, l + s + i, t - 1, c);
            }
            break;
          case DFCS_CAPTIONMIN: Fill(dc, l, t + s - 2, l + s, t + s, COLOR_BTNTEXT); break;
          case DFCS_CAPTIONMAX:
          case DFCS_CAPTIONRESTORE: {
            HBRUSH b = CreateSolidBrush(c);
            RECT box{l, t, l + s, t + s};
            FrameRect(dc, &box, b);
            RECT top{l, t, l + s, t + 2};
            FillRect(dc, &top, b);
            DeleteObject(b);
            break;
          }
          default: {  // help: a question mark stands in as a small box with a dot
            RECT dot{l + s / 2, t + s - 2, l + s / 2 + 2, t + s};
            HBRUSH b = CreateSolidBrush(c);
            FillRect(dc, &dot, b);
            DeleteObject(b);
            Line(dc, l + 1, t + 1, l + s / 2, t, c);
            Line(dc, l + s / 2, t, l + s - 1, t + 2, c);
            Line(dc, l + s - 1, t + 2, l + s / 2, t + s - 3, c);
          }
        }
      });
      return TRUE;
    }
    case DFC_MENU:
    case DFC_POPUPMENU: {
      const COLORREF c = GetSysColor(COLOR_MENUTEXT);
      if (part == DFCS_MENUARROW)
        Arrow(dc, r, 3, c);
      else if (part == DFCS_MENUBULLET) {
        HBRUSH b = CreateSolidBrush(c);
        HGDIOBJ ob = SelectObject(dc, b);
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        Ellipse(dc, cx - 3, cy - 3, cx + 3, cy + 3);
        SelectObject(dc, ob);
        DeleteObject(b);
      } else {
        CheckBox(dc, r, DFCS_CHECKED);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}
