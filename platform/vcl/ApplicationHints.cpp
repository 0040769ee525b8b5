// The application's hints: the control under the mouse names the hint (its own or its parents'); after
// HintPause without moving to another control the hint window shows its short part below the pointer, and
// it goes after HintHidePause, on a click or a key, or when the pointer leaves the control. Application->Hint
// follows the long part of the hint under the mouse (OnHint reports each change).

#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr UINT_PTR kHintTimer = 1;

// The first control up the parent chain that wants hints shown.
TControl* HintControlOf(TControl* control) {
  while (control && !control->ShowHint()) control = control->Parent();
  return control;
}

// The hint text of a control, or of the nearest parent that has one.
String HintTextOf(TControl* control) {
  for (; control; control = control->Parent()) {
    if (!control->Hint().empty()) return control->Hint();
  }
  return String();
}

TRect ScreenRectOf(TControl* control) {
  const TPoint origin = control->ClientToScreen(Point(0, 0));
  const TRect r = control->ClientRect();
  return Rect(origin.x, origin.y, origin.x + r.right, origin.y + r.bottom);
}

}  // namespace

void TApplication::SetHint(const String& Value) {
  if (hint_ == Value) return;
  hint_ = Value;
  if (OnHint) OnHint(this);
}

void TApplication::SetShowHint(bool Value) {
  if (showHint_ == Value) return;
  showHint_ = Value;
  if (!Value) CancelHint();
}

bool TApplication::IsHintMsg(const MSG& Msg) {
  const UINT m = Msg.message;
  const bool cancels = (m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN ||
                       m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN || m == WM_NCMBUTTONDOWN ||
                       m == WM_ACTIVATE || m == WM_ACTIVATEAPP;
  if (hintActive_ && cancels) CancelHint();
  return false;
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  const auto& mouse = MessageAs<TWMMouse>(Message);
  TPoint screen = Control->ClientToScreen(mouse.Pos());
  TControl* under = FindDragTarget(screen, true);
  SetHint(GetLongHint(HintTextOf(under)));
  TControl* next = HintControlOf(under);
  if (!showHint_ || !next) {
    CancelHint();
    return;
  }
  if (next != hintControl_ || !PtInRect(&hintCursorRect_, screen)) {
    const int pause = hintActive_ ? hintShortPause_ : hintPause_;
    if (next != hintControl_) HideHint();
    hintControl_ = next;
    hintCursorRect_ = ScreenRectOf(next);
    StartHintTimer(pause, true);
  }
}

void TApplication::StartHintTimer(int Milliseconds, bool ToShow) {
  StopHintTimer();
  if (Milliseconds <= 0 && ToShow) {
    POINT p;
    GetCursorPos(&p);
    ActivateHint(p);
    return;
  }
  hintTimerToShow_ = ToShow;
  hintTimerRunning_ = SetTimer(Handle(), kHintTimer, static_cast<UINT>(std::max(Milliseconds, 1)), nullptr) != 0;
}

void TApplication::StopHintTimer() {
  if (!hintTimerRunning_) return;
  hintTimerRunning_ = false;
  KillTimer(handle_, kHintTimer);
}

void TApplication::HintTimerExpired() {
  StopHintTimer();
  if (hintTimerToShow_) {
    POINT p;
    GetCursorPos(&p);
    ActivateHint(p);
  } else {
    CancelHint();
  }
}

void TApplication::ActivateHint(TPoint CursorPos) {
  TControl* control = HintControlOf(FindDragTarget(CursorPos, true));
  if (!control || !showHint_) {
    CancelHint();
    return;
  }
  hintControl_ = control;
  THintInfo info;
  info.HintControl = control;
  info.HintWindowClass = hintWindowClass_;
  info.HintPos = Point(CursorPos.x, CursorPos.y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4);
  info.HintMaxWidth = Screen->Width();
  info.HintColor = hintColor_;
  info.CursorRect = control->ClientRect();
  info.CursorPos = control->ScreenToClient(CursorPos);
  info.HideTimeout = hintHidePause_;
  info.HintStr = GetShortHint(HintTextOf(control));
  bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  if (!canShow || info.HintStr.empty() || !info.HintWindowClass) {
    HideHint();
    hintActive_ = false;
    return;
  }
  if (hintWindow_ && !info.HintWindowClass.IsClassOf(hintWindow_)) {
    delete hintWindow_;
    hintWindow_ = nullptr;
  }
  if (!hintWindow_) hintWindow_ = info.HintWindowClass.Create(this);
  hintWindow_->SetColor(info.HintColor);
  TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  OffsetRect(&r, info.HintPos.x, info.HintPos.y);
  hintWindow_->ActivateHintData(r, info.HintStr, info.HintData);
  hintActive_ = true;
  const TPoint origin = control->ClientToScreen(Point(0, 0));
  hintCursorRect_ = info.CursorRect;
  OffsetRect(&hintCursorRect_, origin.x, origin.y);
  if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, false);
}

void TApplication::HideHint() {
  if (hintWindow_ && hintWindow_->HandleAllocated() && IsWindowVisible(hintWindow_->Handle())) {
    hintWindow_->ReleaseHandle();
  }
}

void TApplication::CancelHint() {
  if (!hintControl_ && !hintActive_) return;
  HideHint();
  hintControl_ = nullptr;
  hintActive_ = false;
  StopHintTimer();
}
