// TCanvas: the class library's drawing surface over a device context. Like the original, it selects its
// font, pen and brush into the context only when they changed (or the context did), so colours set on the
// handle directly stay in force until the canvas's own object changes.

#include "platform/vcl/Graphics.h"

namespace {
const int kPenModes[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,        R2_COPYPEN,  R2_NOTCOPYPEN,
                         R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                         R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
}

TCanvas::TCanvas()
    : font_(std::make_unique<TFont>()), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()) {
  font_->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
  pen_->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
  brush_->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
}

TCanvas::~TCanvas() { SetHandle(nullptr); }

void TCanvas::FontChanged(TObject*) { state_ >> csFontValid; }
void TCanvas::PenChanged(TObject*) { state_ >> csPenValid; }
void TCanvas::BrushChanged(TObject*) { state_ >> csBrushValid; }

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

void TCanvas::DeselectHandles() {
  if (handle_ && (state_.Contains(csPenValid) || state_.Contains(csBrushValid) || state_.Contains(csFontValid))) {
    SelectObject(handle_, GetStockObject(BLACK_PEN));
    SelectObject(handle_, GetStockObject(HOLLOW_BRUSH));
    SelectObject(handle_, GetStockObject(SYSTEM_FONT));
  }
  state_ = state_ - TCanvasState{csPenValid, csBrushValid, csFontValid};
}

void TCanvas::SetHandle(HDC Value) {
  if (Value == handle_) return;
  if (handle_) DeselectHandles();
  handle_ = Value;
  state_ = Value ? TCanvasState{csHandleValid} : TCanvasState{};
}

void TCanvas::RequiredState(TCanvasState State) {
  const TCanvasState need = State - state_;
  if (need.Empty()) return;
  if (need.Contains(csHandleValid)) {
    CreateHandle();
    if (!handle_) throw EInvalidOperation("Canvas does not allow drawing");
  }
  if (need.Contains(csFontValid)) {
    SelectObject(handle_, font_->Handle());
    SetTextColor(handle_, static_cast<COLORREF>(ColorToRGB(font_->Color())));
    state_ << csFontValid;
  }
  if (need.Contains(csPenValid)) {
    SelectObject(handle_, pen_->Handle());
    SetROP2(handle_, kPenModes[pen_->Mode()]);
    state_ << csPenValid;
  }
  if (need.Contains(csBrushValid)) {
    SelectObject(handle_, brush_->Handle());
    const COLORREF c = static_cast<COLORREF>(ColorToRGB(brush_->Color()));
    if (brush_->Style() == bsSolid) {
      SetBkColor(handle_, c);
      SetBkMode(handle_, OPAQUE);
    } else {
      SetBkColor(handle_, ~c & 0xFFFFFF);
      SetBkMode(handle_, TRANSPARENT);
    }
    state_ << csBrushValid;
  }
}

HDC TCanvas::Handle() {
  Changing();
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  Changed();
  return handle_;
}

TPoint TCanvas::PenPos() {
  RequiredState({csHandleValid});
  POINT p;
  GetCurrentPositionEx(handle_, &p);
  return p;
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  RECT r;
  GetClipBox(handle_, &r);
  return r;
}

TColor TCanvas::Pixels(int X, int Y) {
  RequiredState({csHandleValid});
  return static_cast<TColor>(GetPixel(handle_, X, Y));
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  SetPixel(handle_, X, Y, static_cast<COLORREF>(ColorToRGB(Value)));
  Changed();
}

#define CANVAS_OP(needs, call) \
  do {                         \
    Changing();                \
    RequiredState(needs);      \
    call;                      \
    Changed();                 \
  } while (0)

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  CANVAS_OP((TCanvasState{csHandleValid, csPenValid}), ::Arc(handle_, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}

void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  CANVAS_OP((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::Chord(handle_, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  CANVAS_OP((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::Pie(handle_, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  HDC src = Canvas->Handle();
  StretchBlt(handle_, Dest.left, Dest.top, Dest.right - Dest.left, Dest.bottom - Dest.top, src, Source.left, Source.top,
             Source.right - Source.left, Source.bottom - Source.top, static_cast<DWORD>(copyMode_));
  Changed();
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, TRect{X, Y, X + Graphic->Width(), Y + Graphic->Height()});
  Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, Rect);
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect) {
  CANVAS_OP((TCanvasState{csHandleValid, csBrushValid}), ::DrawFocusRect(handle_, &Rect));
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  CANVAS_OP((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::Ellipse(handle_, X1, Y1, X2, Y2));
}

void TCanvas::FillRect(const TRect& Rect) {
  CANVAS_OP((TCanvasState{csHandleValid, csBrushValid}), ::FillRect(handle_, &Rect, brush_->Handle()));
}

void TCanvas::FrameRect(const TRect& Rect) {
  CANVAS_OP((TCanvasState{csHandleValid, csBrushValid}), ::FrameRect(handle_, &Rect, brush_->Handle()));
}

// Fills outward from (X, Y): over the area of Color (fsSurface) or up to a border of Color (fsBorder).
void TCanvas::FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  const COLORREF c = static_cast<COLORREF>(ColorToRGB(Color));
  RECT clip;
  GetClipBox(handle_, &clip);
  auto inside = [&](int x, int y) {
    if (x < clip.left || y < clip.top || x >= clip.right || y >= clip.bottom) return false;
    const COLORREF p = GetPixel(handle_, x, y);
    return FillStyle == fsSurface ? p == c : (p != c && p != 0xFFFFFFFF);
  };
  std::vector<POINT> todo{{X, Y}};
  std::vector<RECT> spans;
  const long limit = static_cast<long>(clip.right - clip.left) * (clip.bottom - clip.top);
  std::vector<bool> seen(static_cast<std::size_t>(std::max(0L, limit)), false);
  auto index = [&](int x, int y) {
    return static_cast<std::size_t>((y - clip.top) * (clip.right - clip.left) + (x - clip.left));
  };
  while (!todo.empty()) {
    const POINT p = todo.back();
    todo.pop_back();
    if (!inside(p.x, p.y) || seen[index(p.x, p.y)]) continue;
    int l = p.x, r = p.x;
    while (inside(l - 1, p.y) && !seen[index(l - 1, p.y)]) --l;
    while (inside(r + 1, p.y) && !seen[index(r + 1, p.y)]) ++r;
    for (int x = l; x <= r; ++x) {
      seen[index(x, p.y)] = true;
      todo.push_back({x, p.y - 1});
      todo.push_back({x, p.y + 1});
    }
    spans.push_back(RECT{l, p.y, r + 1, p.y + 1});
  }
  for (const RECT& s : spans) ::FillRect(handle_, &s, brush_->Handle());
  Changed();
}

void TCanvas::LineTo(int X, int Y) {
  CANVAS_OP((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::LineTo(handle_, X, Y));
}

void TCanvas::MoveTo(int X, int Y) {
  RequiredState({csHandleValid});
  ::MoveToEx(handle_, X, Y, nullptr);
}

void TCanvas::Polygon(const TPoint* Points, int Count) {
  CANVAS_OP((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::Polygon(handle_, Points, Count));
}

void TCanvas::Polyline(const TPoint* Points, int Count) {
  CANVAS_OP((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::Polyline(handle_, Points, Count));
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  CANVAS_OP((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::Rectangle(handle_, X1, Y1, X2, Y2));
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  CANVAS_OP((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::RoundRect(handle_, X1, Y1, X2, Y2, X3, Y3));
}

void TCanvas::Refresh() { DeselectHandles(); }

SIZE TCanvas::TextExtent(const String& Text) {
  RequiredState({csHandleValid, csFontValid});
  SIZE s;
  GetTextExtentPoint32A(handle_, Text.data(), static_cast<int>(Text.size()), &s);
  return s;
}

void TCanvas::TextOut(int X, int Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ::ExtTextOutA(handle_, X, Y, 0, nullptr, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  ::MoveToEx(handle_, X + TextWidth(Text), Y, nullptr);
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = ETO_CLIPPED;
  if (brush_->Style() != bsClear) options |= ETO_OPAQUE;
  ::ExtTextOutA(handle_, X, Y, options, &Rect, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  Changed();
}

void TCanvas::Lock() {
  lock_.lock();
  ++lockCount_;
}

bool TCanvas::TryLock() {
  if (!lock_.try_lock()) return false;
  ++lockCount_;
  return true;
}

void TCanvas::Unlock() {
  if (lockCount_ == 0) return;
  --lockCount_;
  lock_.unlock();
}
