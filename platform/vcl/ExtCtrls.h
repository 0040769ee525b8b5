#pragma once
// The class library's extra controls unit: the timer component here, the panels, images, splitters and
// radio groups from ExtCtrlsPanels.h.

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrlsPanels.h"

// Raises OnTimer every Interval milliseconds while Enabled, on the GUI thread, through a hidden window's
// WM_TIMER. Interval 0 or no OnTimer: it never fires.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return interval_; }
  void SetInterval(Cardinal Value);
  TNotifyEvent OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent Value);

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();
  void WndProc(TMessage& Message);

  bool enabled_ = true;
  Cardinal interval_ = 1000;
  TNotifyEvent onTimer_;
  HWND window_ = nullptr;
};
