// The light timers and the hidden window they share.
#include "components/NotifyTrayIcon.h"
#include "platform/win/WinTimers.h"

namespace {

TSimpleTimerHandler* theTimerHandler = nullptr;

void AcquireTimerHandler(TSimpleTimer* timer) {
  if (!theTimerHandler) theTimerHandler = new TSimpleTimerHandler;
  if (theTimerHandler->Timers.insert(timer).second) ++theTimerHandler->RefCount;
}

void ReleaseTimerHandler(TSimpleTimer* timer) {
  if (theTimerHandler && theTimerHandler->Timers.erase(timer) && --theTimerHandler->RefCount <= 0) {
    delete theTimerHandler;
    theTimerHandler = nullptr;
  }
}

}  // namespace

int GetSimpleTimerCount() { return theTimerHandler ? theTimerHandler->RefCount : 0; }
int GetSimpleTimerActiveCount() { return theTimerHandler ? theTimerHandler->ActiveCount : 0; }

TSimpleTimerHandler::TSimpleTimerHandler() : window_(AllocateHWnd(TWndMethod(this, &TSimpleTimerHandler::WndProc))) {}

TSimpleTimerHandler::~TSimpleTimerHandler() { DeallocateHWnd(window_); }

void TSimpleTimerHandler::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    // The identifier is the timer's address; it is used only while that timer is one of ours.
    auto* timer = reinterpret_cast<TSimpleTimer*>(Message.WParam);
    if (Timers.count(timer)) timer->Tick();
    return;
  }
  Message.Result = DefWindowProcA(window_, Message.Msg, Message.WParam, Message.LParam);
}

TSimpleTimer::TSimpleTimer() { Initialize(1000, nullptr); }

TSimpleTimer::TSimpleTimer(Cardinal Interval, TNotifyEvent OnTimer) { Initialize(Interval, OnTimer); }

TSimpleTimer::~TSimpleTimer() {
  if (enabled_) Stop(true);
  ReleaseTimerHandler(this);
}

void TSimpleTimer::Initialize(Cardinal Interval, TNotifyEvent OnTimer) {
  oneShot_ = false;
  enabled_ = false;
  interval_ = Interval;
  onTimer_ = OnTimer;
  AcquireTimerHandler(this);
}

bool TSimpleTimer::Start() {
  if (interval_ == 0) return false;
  if (running_) Stop(false);
  if (!SetTimer(theTimerHandler->Window(), Id(), interval_, nullptr)) return false;
  enabled_ = true;
  running_ = true;
  ++theTimerHandler->ActiveCount;
  return true;
}

bool TSimpleTimer::Stop(bool Disable) {
  if (Disable) enabled_ = false;
  if (!running_) return false;
  const bool killed = KillTimer(theTimerHandler->Window(), Id());
  if (killed && theTimerHandler->ActiveCount > 0) --theTimerHandler->ActiveCount;
  running_ = false;
  return killed;
}

void TSimpleTimer::SetEnabled(bool Value) {
  if (Value)
    Start();
  else
    Stop(true);
}

void TSimpleTimer::SetInterval(Cardinal Value) {
  if (Value == interval_) return;
  interval_ = Value;
  if (!enabled_) return;
  if (Value == 0)
    Stop(false);
  else
    Start();
}

void TSimpleTimer::SetOnTimer(TNotifyEvent Value) {
  onTimer_ = Value;
  if (!onTimer_ && running_) Stop(false);
}

void TSimpleTimer::Tick() {
  if (!running_) return;
  if (oneShot_) Stop(true);
  if (onTimer_) onTimer_(this);
}
