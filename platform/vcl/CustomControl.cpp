// Controls that paint themselves: TCustomControl (a window) and TGraphicControl (painted by its parent),
// and the canvas they draw on.

#include <algorithm>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Forms.h"

namespace {

// Canvases that took a context outside painting; it goes back after the message in hand.
std::vector<TControlCanvas*>& HoldingCanvases() {
  static std::vector<TControlCanvas*> v;
  return v;
}

}  // namespace

void FreeDeviceContexts() {
  const std::vector<TControlCanvas*> holding = HoldingCanvases();
  for (TControlCanvas* c : holding) c->FreeHandle();
}

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* AControl) {
  if (control_ == AControl) return;
  FreeHandle();
  control_ = AControl;
}

void TControlCanvas::CreateHandle() {
  if (!control_) return;
  if (!deviceContext_) {
    deviceContext_ = control_->GetDeviceContext(windowHandle_);
    HoldingCanvases().push_back(this);
  }
  SetHandle(deviceContext_);
}

void TControlCanvas::FreeHandle() {
  if (!deviceContext_) return;
  SetHandle(nullptr);
  ReleaseDC(windowHandle_, deviceContext_);
  deviceContext_ = nullptr;
  windowHandle_ = nullptr;
  auto& h = HoldingCanvases();
  h.erase(std::remove(h.begin(), h.end(), this), h.end());
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), canvas_(std::make_unique<TControlCanvas>()) {
  canvas_->SetControl(this);
}

TCustomControl::~TCustomControl() { canvas_->FreeHandle(); }

void TCustomControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    SetControlState(ControlState() + TControlState{csCustomPaint});
    TWinControl::Dispatch(Message);
    SetControlState(ControlState() - TControlState{csCustomPaint});
    return;
  }
  TWinControl::Dispatch(Message);
}

void controls_internal::PaintOnCanvas(TControlCanvas* canvas, HDC DC, const std::function<void()>& paint) {
  canvas->FreeHandle();
  canvas->Lock();
  canvas->SetHandle(DC);
  try {
    paint();
  } catch (...) {
    canvas->SetHandle(nullptr);
    canvas->Unlock();
    throw;
  }
  canvas->SetHandle(nullptr);
  canvas->Unlock();
}

void TCustomControl::PaintWindow(HDC DC) {
  controls_internal::PaintOnCanvas(canvas_.get(), DC, [this] { Paint(); });
}

void TCustomControl::DestroyWnd() {
  canvas_->FreeHandle();
  TWinControl::DestroyWnd();
}

// ---- TGraphicControl ----

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), canvas_(std::make_unique<TControlCanvas>()) {
  canvas_->SetControl(this);
}

TGraphicControl::~TGraphicControl() { canvas_->FreeHandle(); }

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT && Message.WParam && !ComponentState().Contains(csDestroying)) {
    canvas_->FreeHandle();
    canvas_->Lock();
    canvas_->SetHandle(reinterpret_cast<HDC>(Message.WParam));
    try {
      Paint();
    } catch (...) {
      canvas_->SetHandle(nullptr);
      canvas_->Unlock();
      throw;
    }
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
    return;
  }
  TControl::Dispatch(Message);
}

// ---- Finding controls on the screen ----

TControl* FindVCLWindow(const TPoint& Pos) {
  for (HWND w = WindowFromPoint(Pos); w; w = GetAncestor(w, GA_PARENT)) {
    if (w == GetDesktopWindow()) break;
    if (TWinControl* c = FindControl(w)) return c;
  }
  return nullptr;
}

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  TControl* found = FindVCLWindow(Pos);
  auto* window = dynamic_cast<TWinControl*>(found);
  if (!window) return found;
  if (TControl* c = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled)) return c;
  return window;
}
