// The tray icon component: its icon in the notification area, its hint, menu and clicks, and the cycling of
// its pictures; the light timers and their hidden window are in NotifyTrayIcon_timer.cpp.
#include "components/NotifyTrayIcon.h"

#include <cstring>
#include <map>

#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinKeys.h"

namespace {

TTrayIconHandler* theTrayHandler = nullptr;
std::map<UINT, TNotifyTrayIcon*>* trayIcons = nullptr;

// The shell's "TaskbarCreated" message: sent when a notification area appears (again).
UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageA("TaskbarCreated");
  return message;
}

TTrayIconHandler* AcquireTrayHandler() {
  if (!theTrayHandler) theTrayHandler = new TTrayIconHandler;
  ++theTrayHandler->RefCount;
  return theTrayHandler;
}

void ReleaseTrayHandler() {
  if (theTrayHandler && --theTrayHandler->RefCount <= 0) {
    delete theTrayHandler;
    theTrayHandler = nullptr;
  }
}

void CopyCut(char* to, std::size_t capacity, const String& from) {
  const std::size_t n = std::min(from.size(), capacity - 1);
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

}  // namespace

// ---- TTrayIconHandler -----------------------------------------------------------------------------------------

TTrayIconHandler::TTrayIconHandler() : window_(AllocateHWnd(TWndMethod(this, &TTrayIconHandler::WndProc))) {
  if (!trayIcons) trayIcons = new std::map<UINT, TNotifyTrayIcon*>;
}

TTrayIconHandler::~TTrayIconHandler() { DeallocateHWnd(window_); }

UINT TTrayIconHandler::Register(TNotifyTrayIcon* Icon) {
  static UINT next = 0;
  (*trayIcons)[++next] = Icon;
  return next;
}

void TTrayIconHandler::Unregister(UINT Id) { trayIcons->erase(Id); }

void TTrayIconHandler::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case TNotifyTrayIcon::CallbackMessage: {
      auto it = trayIcons->find(UINT(Message.WParam));
      if (it != trayIcons->end()) it->second->HandleIconMessage(Message);
      return;
    }
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
    case WM_QUIT:
    case WM_ENDSESSION:
    case WM_NCDESTROY: Message.Result = 1; return;
    default: Message.Result = DefWindowProcA(window_, Message.Msg, Message.WParam, Message.LParam);
  }
}

// ---- TNotifyTrayIcon ------------------------------------------------------------------------------------------

TNotifyTrayIcon::TNotifyTrayIcon(TComponent* AOwner) : TComponent(AOwner), icon_(std::make_unique<TIcon>()) {
  AcquireTrayHandler();
  TaskbarCreatedMessage();
  icon_->OnChange = TNotifyEvent(this, &TNotifyTrayIcon::IconChanged);
  iconData_.cbSize = sizeof(NOTIFYICONDATA);
  iconData_.hWnd = theTrayHandler->Window();
  iconData_.uID = theTrayHandler->Register(this);
  iconData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  iconData_.uCallbackMessage = CallbackMessage;
  cycleTimer_ = std::make_unique<TSimpleTimer>(0, TNotifyEvent(this, &TNotifyTrayIcon::CycleTimerTick));
  clickTimer_ = std::make_unique<TSimpleTimer>(0, TNotifyEvent(this, &TNotifyTrayIcon::ClickTimerTick));
  exitTimer_ = std::make_unique<TSimpleTimer>(20, TNotifyEvent(this, &TNotifyTrayIcon::ExitTimerTick));
  SetDesignPreview(designPreview_);
  if (!ComponentState().Contains(csDesigning)) {
    appHook_ = TWindowHook(this, &TNotifyTrayIcon::HookAppProc);
    Application->HookMainWindow(appHook_);
    if (auto* form = dynamic_cast<TWinControl*>(AOwner)) {
      hookedForm_ = form;
      oldFormProc_ = form->WindowProc;
      form->WindowProc = TWndMethod(this, &TNotifyTrayIcon::HookFormProc);
    }
  }
}

TNotifyTrayIcon::~TNotifyTrayIcon() {
  Notify(NIM_DELETE);
  cycleTimer_.reset();
  clickTimer_.reset();
  exitTimer_.reset();
  icon_->OnChange = nullptr;
  if (appHook_) Application->UnhookMainWindow(appHook_);
  if (hookedForm_) hookedForm_->WindowProc = oldFormProc_;
  theTrayHandler->Unregister(iconData_.uID);
  ReleaseTrayHandler();
}

void TNotifyTrayIcon::Loaded() {
  TComponent::Loaded();
  if (dynamic_cast<TWinControl*>(Owner()) && !ComponentState().Contains(csDesigning)) {
    bool show = true;
    if (OnStartup) OnStartup(this, show);
    if (!show) {
      Application->SetShowMainForm(false);
      HideMainForm();
    }
  }
  ModifyIcon();
  SetIconVisible(iconVisible_);
  SetCycleIcons(cycleIcons_);
  SetWantEnterExitEvents(wantEnterExitEvents_);
  SetBehavior(behavior_);
}

void TNotifyTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == iconList_) iconList_ = nullptr;
  if (AComponent == popupMenu_) popupMenu_ = nullptr;
}

// ---- Shell calls ------------------------------------------------------------------------------------------------

bool TNotifyTrayIcon::InitIcon() {
  if (ComponentState().Contains(csDesigning) && !designPreview_) return false;
  iconData_.hIcon = icon_->Empty() ? nullptr : icon_->Handle();
  CopyCut(iconData_.szTip, sizeof iconData_.szTip, !hint_.empty() && showHint_ ? hint_ : String());
  return true;
}

bool TNotifyTrayIcon::Notify(DWORD Message) {
  // A failing shell call (an icon added twice, one that is not there, no tray) is of no consequence.
  return InitIcon() && Shell_NotifyIconA(Message, &iconData_);
}

bool TNotifyTrayIcon::LoadDefaultIcon() { return true; }

bool TNotifyTrayIcon::ShowIcon() {
  if (!previewChanging_) iconVisible_ = true;
  return Notify(NIM_ADD);
}

bool TNotifyTrayIcon::HideIcon() {
  iconVisible_ = false;
  return Notify(NIM_DELETE);
}

bool TNotifyTrayIcon::ModifyIcon() { return Notify(NIM_MODIFY); }

bool TNotifyTrayIcon::SetFocus() { return Notify(NIM_SETFOCUS); }

void TNotifyTrayIcon::IconChanged(TObject*) { ModifyIcon(); }

// ---- Properties -------------------------------------------------------------------------------------------------

void TNotifyTrayIcon::SetDesignPreview(bool Value) {
  // A design-time aid: the program runs outside the form designer.
  designPreview_ = Value;
}

void TNotifyTrayIcon::SetIconVisible(bool Value) {
  if (Value)
    ShowIcon();
  else
    HideIcon();
}

void TNotifyTrayIcon::SetIconList(TCustomImageList* Value) {
  iconList_ = Value;
  if (Value) Value->FreeNotification(this);
  SetIconIndex(0);
}

void TNotifyTrayIcon::SetIconIndex(int Value) {
  if (iconList_) {
    iconIndex_ = Value >= iconList_->Count() ? iconList_->Count() - 1 : Value;
    if (iconIndex_ >= 0) {
      icon_->OnChange = nullptr;
      iconList_->GetIcon(iconIndex_, icon_.get());
      icon_->OnChange = TNotifyEvent(this, &TNotifyTrayIcon::IconChanged);
    }
  } else {
    iconIndex_ = 0;
  }
  ModifyIcon();
}

void TNotifyTrayIcon::SetIcon(TIcon* Value) {
  icon_->OnChange = nullptr;
  icon_->Assign(Value);
  icon_->OnChange = TNotifyEvent(this, &TNotifyTrayIcon::IconChanged);
  ModifyIcon();
}

void TNotifyTrayIcon::SetHint(const String& Value) {
  hint_ = Value;
  ModifyIcon();
}

void TNotifyTrayIcon::SetShowHint(bool Value) {
  showHint_ = Value;
  ModifyIcon();
}

void TNotifyTrayIcon::SetPopupMenu(TPopupMenu* Value) {
  popupMenu_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TNotifyTrayIcon::SetCycleIcons(bool Value) {
  cycleIcons_ = Value;
  if (Value) {
    SetIconIndex(0);
    cycleTimer_->SetInterval(cycleInterval_);
    cycleTimer_->SetEnabled(true);
  } else {
    cycleTimer_->SetEnabled(false);
  }
}

void TNotifyTrayIcon::SetCycleInterval(Cardinal Value) {
  if (Value == cycleInterval_) return;
  cycleInterval_ = Value;
  SetCycleIcons(cycleIcons_);
}

void TNotifyTrayIcon::SetWantEnterExitEvents(bool Value) {
  wantEnterExitEvents_ = Value;
  exitTimer_->SetEnabled(Value);
}

void TNotifyTrayIcon::SetBehavior(TBehavior Value) {
  behavior_ = Value;
  iconData_.uVersion = Value == bhWin2000 ? NOTIFYICON_VERSION : 0;
  Notify(NIM_SETVERSION);
}

// ---- Timers -----------------------------------------------------------------------------------------------------

void TNotifyTrayIcon::CycleTimerTick(TObject*) {
  if (!iconList_) return;
  iconList_->GetIcon(iconIndex_, icon_.get());
  CycleIcon();
}

void TNotifyTrayIcon::CycleIcon() {
  const int next = iconIndex_ < iconList_->Count() - 1 ? iconIndex_ + 1 : 0;
  if (OnCycle) OnCycle(this, next);
  SetIconIndex(next);
}

void TNotifyTrayIcon::ClickTimerTick(TObject*) {
  clickTimer_->SetEnabled(false);
  if (!dblClicked_ && clickPending_) {
    clickPending_ = false;
    Click();
  }
  dblClicked_ = false;
}

void TNotifyTrayIcon::ExitTimerTick(TObject*) {
  if (mouseOutside_) return;
  POINT p;
  GetCursorPos(&p);
  if (p.x != lastPos_.x || p.y != lastPos_.y) {
    mouseOutside_ = true;
    MouseExit();
  }
}

// ---- Callback messages ------------------------------------------------------------------------------------------

TShiftState TNotifyTrayIcon::ShiftState() const {
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift + TShiftState{ssShift};
  if (GetKeyState(VK_CONTROL) < 0) shift + TShiftState{ssCtrl};
  if (GetKeyState(VK_MENU) < 0) shift + TShiftState{ssAlt};
  return shift;
}

void TNotifyTrayIcon::MenuPopupAtCursor() {
  if (popupMenu_ && popupMenu_->AutoPopup()) {
    SetForegroundWindow(theTrayHandler->Window());
    PopupAtCursor();
  }
}

void TNotifyTrayIcon::HandleIconMessage(TMessage& Message) {
  const UINT event = UINT(Message.LParam);
  switch (event) {
    case NIN_BALLOONSHOW:
      if (OnBalloonHintShow) OnBalloonHintShow(this);
      return;
    case NIN_BALLOONHIDE:
      if (OnBalloonHintHide) OnBalloonHintHide(this);
      return;
    case NIN_BALLOONTIMEOUT:
      if (OnBalloonHintTimeout) OnBalloonHintTimeout(this);
      return;
    case NIN_BALLOONUSERCLICK:
      if (OnBalloonHintClick) OnBalloonHintClick(this);
      return;
    default: break;
  }
  if (!Enabled) return;
  const TShiftState shift = ShiftState();
  POINT p;
  GetCursorPos(&p);
  switch (event) {
    case WM_MOUSEMOVE:
      if (wantEnterExitEvents_ && mouseOutside_) {
        MouseEnter();
        mouseOutside_ = false;
      }
      MouseMove(shift, p.x, p.y);
      lastPos_ = p;
      break;
    case WM_LBUTTONDOWN:
      if (OnDblClick) {
        clickTimer_->SetInterval(GetDoubleClickTime());
        clickTimer_->SetEnabled(true);
      }
      MouseDown(mbLeft, shift + TShiftState{ssLeft}, p.x, p.y);
      clickStart_ = true;
      if (LeftPopup) MenuPopupAtCursor();
      break;
    case WM_LBUTTONUP:
      if (clickStart_) {
        clickPending_ = true;
        if (!clickTimer_->Enabled()) {
          clickStart_ = clickPending_ = false;
          Click();
        }
      }
      clickStart_ = false;
      MouseUp(mbLeft, shift + TShiftState{ssLeft}, p.x, p.y);
      break;
    case WM_LBUTTONDBLCLK:
      clickPending_ = false;
      dblClicked_ = true;
      DblClick();
      if (popupMenu_ && popupMenu_->AutoPopup() && !LeftPopup) {
        TMenuItem* items = popupMenu_->Items();
        for (int i = 0; items && i < items->Count(); ++i)
          if (items->Items(i)->Default()) {
            items->Items(i)->Click();
            break;
          }
      }
      break;
    case WM_RBUTTONDOWN:
      MouseDown(mbRight, shift + TShiftState{ssRight}, p.x, p.y);
      MenuPopupAtCursor();
      break;
    case WM_RBUTTONUP:
      if (behavior_ == bhWin95) MouseUp(mbRight, shift + TShiftState{ssRight}, p.x, p.y);
      break;
    case WM_CONTEXTMENU:
    case NIN_SELECT:
    case NIN_KEYSELECT:
      if (behavior_ == bhWin2000) MouseUp(mbRight, shift + TShiftState{ssRight}, p.x, p.y);
      break;
    case WM_MBUTTONDOWN: MouseDown(mbMiddle, shift + TShiftState{ssMiddle}, p.x, p.y); break;
    case WM_MBUTTONUP: MouseUp(mbMiddle, shift + TShiftState{ssMiddle}, p.x, p.y); break;
    default: break;
  }
}

void TNotifyTrayIcon::Click() {
  if (OnClick) OnClick(this);
}
void TNotifyTrayIcon::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TNotifyTrayIcon::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TNotifyTrayIcon::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
void TNotifyTrayIcon::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TNotifyTrayIcon::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void TNotifyTrayIcon::MouseExit() {
  if (OnMouseExit) OnMouseExit(this);
}

// ---- Menus, main form, balloons ---------------------------------------------------------------------------------

void TNotifyTrayIcon::Popup(int X, int Y) {
  if (!popupMenu_) return;
  SetForegroundWindow(theTrayHandler->Window());
  Application->ProcessMessages();
  popupMenu_->SetPopupComponent(this);
  popupMenu_->Popup(X, Y);
  if (auto* form = dynamic_cast<TWinControl*>(Owner())) PostMessageA(form->Handle(), WM_NULL, 0, 0);
}

void TNotifyTrayIcon::PopupAtCursor() {
  POINT p;
  GetCursorPos(&p);
  Popup(p.x, p.y);
}

void TNotifyTrayIcon::HideMainForm() {
  if (!dynamic_cast<TWinControl*>(Owner()) || !Application->MainForm()) return;
  Application->MainForm()->Hide();
  HideTaskbarIcon();
}

void TNotifyTrayIcon::ShowMainForm() {
  if (!dynamic_cast<TWinControl*>(Owner()) || !Application->MainForm()) return;
  TCustomForm* form = Application->MainForm();
  if (BringMainFormForegroundOnShow) Application->Restore();
  if (form->WindowState() == wsMinimized) form->SetWindowState(wsNormal);
  form->SetVisible(true);
  if (BringMainFormForegroundOnShow) SetForegroundWindow(Application->Handle());
}

void TNotifyTrayIcon::DoMinimizeToTray() {
  // Without a notification area a hidden form could not be brought back: it is minimised instead.
  if (!IsNotificationAreaAvailable()) {
    if (Application->MainForm()) Application->MainForm()->SetWindowState(wsMinimized);
    return;
  }
  HideMainForm();
  SetIconVisible(true);
}

void TNotifyTrayIcon::ShowBalloonHint(const String& Title, const String& Text, TBalloonHintIcon IconType,
                                      TBalloonHintTimeOut TimeoutSecs) {
  static constexpr DWORD flags[] = {NIIF_NONE, NIIF_INFO, NIIF_WARNING, NIIF_ERROR, NIIF_USER};
  HideBalloonHint();
  iconData_.uFlags |= NIF_INFO;
  CopyCut(iconData_.szInfo, sizeof iconData_.szInfo, Text);
  CopyCut(iconData_.szInfoTitle, sizeof iconData_.szInfoTitle, Title);
  iconData_.uTimeout = UINT(TimeoutSecs) * 1000;
  iconData_.dwInfoFlags = flags[IconType];
  ModifyIcon();
  iconData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
}

void TNotifyTrayIcon::ShowBalloonHintUnicode(const std::wstring& Title, const std::wstring& Text,
                                             TBalloonHintIcon IconType, TBalloonHintTimeOut TimeoutSecs) {
  // The record's texts are 8-bit: characters beyond Latin-1 become '?'.
  auto narrow = [](const std::wstring& w) {
    String s;
    for (wchar_t c : w) s += c < 0x80 ? char(c) : '?';
    return s;
  };
  ShowBalloonHint(narrow(Title), narrow(Text), IconType, TimeoutSecs);
}

void TNotifyTrayIcon::HideBalloonHint() {
  iconData_.uFlags |= NIF_INFO;
  iconData_.szInfo[0] = 0;
  ModifyIcon();
  iconData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
}

void TNotifyTrayIcon::BitmapToIcon(TBitmap* Bitmap, TIcon* Icon, TColor MaskColor) {
  TImageList list(nullptr, 16, 16);
  list.AddMasked(Bitmap, MaskColor);
  list.GetIcon(0, Icon);
}

TPoint TNotifyTrayIcon::GetClientIconPos(int X, int Y) {
  POINT p{X, Y};
  HWND window = WindowFromPoint(p);
  ScreenToClient(window, &p);
  const int caption = GetSystemMetrics(SM_CYCAPTION) - 1;
  if (caption <= 0) return TPoint{p.x, p.y};
  return TPoint{p.x % caption - 1, p.y % caption - 1};
}

// ---- Hooks ------------------------------------------------------------------------------------------------------

bool TNotifyTrayIcon::HookAppProc(TMessage& Message) {
  if (Message.Msg == WM_SIZE && Message.WParam == SIZE_MINIMIZED && MinimizeToTray) {
    DoMinimizeToTray();
  } else if (Message.Msg == WM_WINDOWPOSCHANGED && startupPending_ && Application->MainForm()) {
    if (Application->MainForm()->FormStyle() == fsMDIForm) {
      bool show = true;
      if (OnStartup) OnStartup(this, show);
      if (!show) HideTaskbarIcon();
    }
    startupPending_ = false;
  } else if (Message.Msg == WM_SYSCOMMAND && Message.WParam == SC_RESTORE && Application->MainForm()) {
    TCustomForm* form = Application->MainForm();
    if (form->WindowState() == wsMinimized) form->SetWindowState(wsNormal);
    form->SetVisible(true);
  } else if (Message.Msg == TaskbarCreatedMessage() && iconVisible_) {
    ShowIcon();
  }
  return false;
}

void TNotifyTrayIcon::HookFormProc(TMessage& Message) {
  const bool parentClosing =
      Message.Msg == WM_SHOWWINDOW && Message.WParam == 0 && Message.LParam == 1 && !Application->Terminated();
  const bool minimising = Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == SC_MINIMIZE;
  if (Message.Msg == WM_SHOWWINDOW && Message.WParam == 1 && Message.LParam == 0) {
    SetForegroundWindow(Application->Handle());
    SetForegroundWindow(hookedForm_->Handle());
  } else if ((parentClosing || minimising) && MinimizeToTray && OnMinimizeToTray) {
    OnMinimizeToTray(this);
    DoMinimizeToTray();
    Message.Result = 1;
    return;
  }
  oldFormProc_(Message);
}
