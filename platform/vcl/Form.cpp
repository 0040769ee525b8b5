// TCustomForm: creation, window styles from the border and form styles, the designed size inside the desktop's
// frame, showing and hiding, closing and releasing, painting.

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/qt/HostSync.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsInternal.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Metrics.h"

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), canvas_(std::make_unique<TControlCanvas>()) {
  formState_ << fsCreating;
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  canvas_->SetControl(this);
  SetBounds(0, 0, 320, 240);
  SetVisible(false);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  pixelsPerInch_ = Screen->PixelsPerInch();
  Screen->AddForm(this);
  formState_ >> fsCreating;
}

TCustomForm::~TCustomForm() {
  Destroying();
  // Children and owned components go while this is still a form: they may ask for their parent form.
  while (ControlCount() > 0) {
    TControl* child = Controls(ControlCount() - 1);
    RemoveControl(child);
    delete child;
  }
  DestroyComponents();
  canvas_->FreeHandle();
  forms_internal::ForgetForm(this);
  if (TScreen* screen = TScreenRef::Get()) screen->RemoveForm(this);
}

void TCustomForm::AfterConstruction() {
  if (created_) return;
  created_ = true;
  DoCreate();
}

void TCustomForm::BeforeDestruction() {
  if (destroyed_) return;
  destroyed_ = true;
  DoDestroy();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC DC) {
  controls_internal::PaintOnCanvas(canvas_.get(), DC, [this] { Paint(); });
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (menu_ == Value) return;
  // Set first: the menu leaving this form asks whether it still is the form's menu.
  TMainMenu* old = menu_;
  menu_ = Value;
  if (old) old->SetForm(nullptr);
  if (Value) Value->SetForm(this);
}

namespace {

struct WindowStyles {
  DWORD style = 0;
  DWORD exStyle = 0;
};

// The styles a form's border style and border icons give its window.
WindowStyles BorderStyles(TFormBorderStyle border, TBorderIcons icons, bool topLevel) {
  WindowStyles s;
  switch (border) {
    case bsNone:
      if (topLevel) s.style |= WS_POPUP;
      break;
    case bsSingle:
    case bsToolWindow: s.style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: s.style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      s.style |= WS_POPUP | WS_CAPTION;
      s.exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (border == bsToolWindow || border == bsSizeToolWin) s.exStyle |= WS_EX_TOOLWINDOW;
  if (border == bsNone || border == bsSingle || border == bsSizeable) {
    if (icons.Contains(biMinimize)) s.style |= WS_MINIMIZEBOX;
    if (icons.Contains(biMaximize)) s.style |= WS_MAXIMIZEBOX;
  }
  if (icons.Contains(biSystemMenu)) s.style |= WS_SYSMENU;
  return s;
}

}  // namespace

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  const bool topLevel = !Parent() && !ParentWindow();
  if (topLevel) {
    Params.WndParent = Application->Handle();
    Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
  }
  Params.WindowClass.style = CS_DBLCLKS;
  const WindowStyles border = BorderStyles(borderStyle_, borderIcons_, topLevel);
  Params.Style |= border.style;
  Params.ExStyle |= border.exStyle;
  if (formStyle_ == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

TRect TCustomForm::DesktopFrameMargins() {
  if (Parent() || ParentWindow()) return TRect{};
  const WindowStyles s = BorderStyles(borderStyle_, borderIcons_, true);
  if ((s.style & WS_CAPTION) != WS_CAPTION) return TRect{};
  const bool sizeable = (s.style & WS_THICKFRAME) != 0;
  const int cx = GetSystemMetrics(sizeable ? SM_CXFRAME : SM_CXDLGFRAME);
  const int cy = GetSystemMetrics(sizeable ? SM_CYFRAME : SM_CYDLGFRAME);
  const int caption = GetSystemMetrics((s.exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  return TRect{cx, cy + caption, cx, cy};
}

TSize TCustomForm::DesktopFrame() {
  const TRect m = DesktopFrameMargins();
  return TSize{m.left + m.right, m.top + m.bottom};
}

bool TCustomForm::Sizeable() const {
  return (BorderStyles(borderStyle_, borderIcons_, true).style & WS_THICKFRAME) != 0;
}

TSize TCustomForm::WorkAreaRoom() {
  const TRect work = Screen->WorkAreaRect();
  const TSize frame = DesktopFrame();
  return TSize{std::max(1, static_cast<int>(work.right - work.left) - frame.cx),
               std::max(1, static_cast<int>(work.bottom - work.top) - frame.cy)};
}

void TCustomForm::ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {
  TWinControl::ConstrainedResize(MinWidth, MinHeight, MaxWidth, MaxHeight);
  // A form's limits are designed for its whole window, title bar and frame included; the desktop draws those
  // outside the window here, so the window itself is held to the limits less them. A dialog of 632 x 355 whose
  // least size is its designed 640 x 379 opens at 632 x 355, not 24 pixels taller.
  const TSize frame = DesktopFrame();
  auto less = [](int& limit, int by) {
    if (limit > 0) limit = std::max(1, limit - by);
  };
  less(MinWidth, frame.cx);
  less(MaxWidth, frame.cx);
  less(MinHeight, frame.cy);
  less(MaxHeight, frame.cy);
  // A least size larger than the screen offers gives way to it (a large scale on a small screen), so that the
  // window can be fitted there with its title bar in reach.
  if (!Parent() && !ParentWindow() && Sizeable()) {
    const TSize room = WorkAreaRoom();
    MinWidth = std::min(MinWidth, room.cx);
    MinHeight = std::min(MinHeight, room.cy);
  }
}

void TCustomForm::DoConstraintsChange(TObject* Sender) {
  TWinControl::DoConstraintsChange(Sender);
  if (HandleAllocated()) platform_detail::platform_qt::SyncSizeLimits(Handle());
}

void TCustomForm::WMGetMinMaxInfo(TMessage& Message) {
  DefaultHandler(Message);
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  if (!info) return;
  int minWidth, minHeight, maxWidth, maxHeight;
  ConstrainedLimits(minWidth, minHeight, maxWidth, maxHeight);
  if (minWidth > 0) info->ptMinTrackSize.x = minWidth;
  if (minHeight > 0) info->ptMinTrackSize.y = minHeight;
  if (maxWidth > 0) info->ptMaxTrackSize.x = maxWidth;
  if (maxHeight > 0) info->ptMaxTrackSize.y = maxHeight;
}

void TCustomForm::SetClientSize(int AWidth, int AHeight) {
  TWinControl::SetClientSize(AWidth, AHeight);
  // Without a window the whole form is client area. The window may take a strip for its menu bar: CreateWnd
  // gives the client area this size again then, unless something else has sized the form in between.
  clientBeforeWindow_ = HandleAllocated() ? std::nullopt : std::optional<TPoint>(TPoint{Width(), Height()});
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  const std::optional<TPoint> client = std::exchange(clientBeforeWindow_, std::nullopt);
  if (client && client->x == Width() && client->y == Height()) TWinControl::SetClientSize(client->x, client->y);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (borderIcons_ == Value) return;
  borderIcons_ = Value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (formStyle_ == Value) return;
  formStyle_ = Value;
  if (HandleAllocated()) {
    SetWindowPos(Handle(), Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

TWindowState TCustomForm::WindowState() const { return windowState_; }

namespace {
int ShowCommandOf(TWindowState state) {
  switch (state) {
    case wsMinimized: return SW_SHOWMINNOACTIVE;
    case wsMaximized: return SW_SHOWMAXIMIZED;
    default: return SW_SHOWNORMAL;
  }
}
}  // namespace

void TCustomForm::SetWindowState(TWindowState Value) {
  if (windowState_ == Value) return;
  windowState_ = Value;
  if (HandleAllocated() && Showing()) ShowWindow(Handle(), ShowCommandOf(Value));
}

void TCustomForm::SetVisible(bool Value) {
  if (formState_.Contains(fsShowing)) throw EInvalidOperation(formsmsg::VisibleChanged);
  TWinControl::SetVisible(Value);
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (formState_.Contains(fsModal)) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application->MainForm() == this) {
    Application->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Release();
  }
}

void TCustomForm::Release() {
  if (HandleAllocated()) {
    PostMessageA(Handle(), CM_RELEASE, 0, 0);
  } else {
    forms_internal::DeleteLater(this);
  }
}

void TCustomForm::CMRelease(TMessage&) { forms_internal::DeleteLater(this); }

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMSysCommand(TWMSysCommand& Message) {
  // Minimising the main form minimises the application, whose hooks may answer it otherwise (into the tray).
  if (Message.CmdType() == SC_MINIMIZE && Application->MainForm() == this) {
    Application->Minimize();
    return;
  }
  DefaultHandler(Message);
  if (!HandleAllocated()) return;
  // The user changed the state on the desktop: the form's WindowState follows.
  if (IsIconic(Handle()))
    windowState_ = wsMinimized;
  else if (IsZoomed(Handle()))
    windowState_ = wsMaximized;
  else if (Message.CmdType() == SC_RESTORE)
    windowState_ = wsNormal;
}

// A form that asks to be centred is centred once. One that does not fit the work area with the frame the desktop
// draws around it is made to: a sizeable one shrinks to the room there is, and every one is moved so that its
// title bar lies inside the work area, where the user can reach it, its left edge too.
void TCustomForm::PlaceOnFirstShow() {
  const TPosition pos = position_;
  const bool center =
      pos == poScreenCenter || pos == poDesktopCenter || pos == poMainFormCenter || pos == poOwnerFormCenter;
  const TRect work = Screen->WorkAreaRect();
  const TRect margins = DesktopFrameMargins();
  const bool topLevel = !Parent() && !ParentWindow();
  const TSize room = WorkAreaRoom();
  const bool fits = Width() <= room.cx && Height() <= room.cy;
  if (!center && (fits || !topLevel)) return;
  int w = Width(), h = Height();
  if (topLevel && Sizeable()) {
    w = std::min(w, room.cx);
    h = std::min(h, room.cy);
  }
  int x = Left(), y = Top();
  if (center) {
    TRect area = pos == poDesktopCenter ? Screen->DesktopRect() : work;
    if (pos == poMainFormCenter || pos == poOwnerFormCenter) {
      TCustomForm* owner = Application->MainForm();
      if (pos == poOwnerFormCenter) {
        if (auto* o = dynamic_cast<TCustomForm*>(Owner())) owner = o;
      }
      if (owner && owner != this) area = owner->BoundsRect();
    }
    x = std::max(area.left + ((area.right - area.left) - w) / 2, 0);
    y = std::max(area.top + ((area.bottom - area.top) - h) / 2, 0);
  }
  if (topLevel) {
    const int left = work.left + margins.left, top = work.top + margins.top;
    x = std::clamp(x, left, std::max(left, static_cast<int>(work.right) - margins.right - w));
    y = std::clamp(y, top, std::max(top, static_cast<int>(work.bottom) - margins.bottom - h));
  }
  SetBounds(x, y, w, h);
  if (center) position_ = poDesigned;  // placed once, as designed from then on
}

void TCustomForm::CMShowingChanged(TMessage&) {
  if (formState_.Contains(fsShowing)) throw EInvalidOperation(formsmsg::VisibleChanged);
  formState_ << fsShowing;
  try {
    if (Showing()) {
      try {
        DoShow();
      } catch (...) {
        Application->HandleException(this);
      }
      PlaceOnFirstShow();
      ShowWindow(Handle(), ShowCommandOf(windowState_));
    } else {
      try {
        DoHide();
      } catch (...) {
        Application->HandleException(this);
      }
      SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  } catch (...) {
    formState_ >> fsShowing;
    throw;
  }
  formState_ >> fsShowing;
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE: WMClose(Message); break;
    case WM_ACTIVATE: WMActivate(MessageAs<TWMActivate>(Message)); break;
    case WM_SYSCOMMAND: WMSysCommand(MessageAs<TWMSysCommand>(Message)); break;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); break;
    case WM_PAINT:
      if (!HandleAllocated() || !IsIconic(Handle())) {
        SetControlState(ControlState() + TControlState{csCustomPaint});
        TWinControl::Dispatch(Message);
        SetControlState(ControlState() - TControlState{csCustomPaint});
      }
      break;
    case WM_SIZE: {
      const WPARAM kind = MessageAs<TWMSize>(Message).SizeType();
      windowState_ = kind == SIZE_MINIMIZED ? wsMinimized : kind == SIZE_MAXIMIZED ? wsMaximized : wsNormal;
      TWinControl::Dispatch(Message);
      break;
    }
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CM_DIALOGKEY: CMDialogKey(MessageAs<TWMKey>(Message)); break;
    case CM_ACTIVATE: CMActivate(Message); break;
    case CM_DEACTIVATE: CMDeactivate(Message); break;
    case CM_RELEASE: CMRelease(Message); break;
    default: TWinControl::Dispatch(Message); break;
  }
}
