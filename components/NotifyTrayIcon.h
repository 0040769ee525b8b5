#pragma once
// An icon in the desktop's notification area that turns the shell's callback messages into events, cycles
// through an image list, hides the main form into the tray and brings it back; and the light timers it runs
// on, which share one hidden window and need no form.

#include <memory>
#include <set>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/ShellApi.h"

class TCustomImageList;
class TPopupMenu;

// ---- Light timers ---------------------------------------------------------------------------------------------

// A window timer on the shared hidden window; its identifier is the object's own address.
class TSimpleTimer : public TObject {
 public:
  TSimpleTimer();
  TSimpleTimer(Cardinal Interval, TNotifyEvent OnTimer);
  ~TSimpleTimer() override;

  void Initialize(Cardinal Interval, TNotifyEvent OnTimer);
  // False for interval 0 or when no system timer could be made.
  bool Start();
  bool Stop(bool Disable);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return interval_; }
  // 0 stops the ticks but keeps the timer enabled; a later non-zero interval starts it again.
  void SetInterval(Cardinal Value);
  TNotifyEvent OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent Value);
  bool OneShot() const { return oneShot_; }
  void SetOneShot(bool Value) { oneShot_ = Value; }
  UINT_PTR Id() const { return reinterpret_cast<UINT_PTR>(this); }

 private:
  friend class TSimpleTimerHandler;
  void Tick();
  Cardinal interval_ = 1000;
  bool enabled_ = false;
  bool oneShot_ = false;
  bool running_ = false;
  TNotifyEvent onTimer_;
};

// The hidden window all simple timers share, with its users and running timers.
class TSimpleTimerHandler : public TObject {
 public:
  TSimpleTimerHandler();
  ~TSimpleTimerHandler() override;
  HWND Window() const { return window_; }
  int RefCount = 0;
  int ActiveCount = 0;
  std::set<TSimpleTimer*> Timers;

 private:
  void WndProc(TMessage& Message);
  HWND window_ = nullptr;
};

int GetSimpleTimerCount();
int GetSimpleTimerActiveCount();

// ---- The tray icon --------------------------------------------------------------------------------------------

enum TBalloonHintIcon { bitNone, bitInfo, bitWarning, bitError, bitCustom };
// Seconds, 10 to 60.
using TBalloonHintTimeOut = int;
enum TBehavior { bhWin95, bhWin2000 };
using TCycleEvent = TEvent<void(TObject* Sender, int NextIndex)>;
using TStartupEvent = TEvent<void(TObject* Sender, bool& ShowMainForm)>;

class TNotifyTrayIcon;

// The hidden window shared by the tray icons of the process.
class TTrayIconHandler : public TObject {
 public:
  TTrayIconHandler();
  ~TTrayIconHandler() override;
  HWND Window() const { return window_; }
  int RefCount = 0;
  // The icon an identifier names (the record's identifier is a number, a pointer does not fit it here).
  UINT Register(TNotifyTrayIcon* Icon);
  void Unregister(UINT Id);

 private:
  void WndProc(TMessage& Message);
  HWND window_ = nullptr;
};

class TNotifyTrayIcon : public TComponent {
 public:
  static constexpr UINT CallbackMessage = WM_USER + 1024;  // 2048

  explicit TNotifyTrayIcon(TComponent* AOwner);
  ~TNotifyTrayIcon() override;

  bool DesignPreview() const { return designPreview_; }
  void SetDesignPreview(bool Value);
  TCustomImageList* IconList() const { return iconList_; }
  void SetIconList(TCustomImageList* Value);
  bool CycleIcons() const { return cycleIcons_; }
  void SetCycleIcons(bool Value);
  Cardinal CycleInterval() const { return cycleInterval_; }
  void SetCycleInterval(Cardinal Value);
  bool Enabled = true;
  const String& Hint() const { return hint_; }
  void SetHint(const String& Value);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool Value);
  TIcon* Icon() const { return icon_.get(); }
  void SetIcon(TIcon* Value);
  bool IconVisible() const { return iconVisible_; }
  void SetIconVisible(bool Value);
  int IconIndex() const { return iconIndex_; }
  void SetIconIndex(int Value);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* Value);
  bool LeftPopup = false;
  bool WantEnterExitEvents() const { return wantEnterExitEvents_; }
  void SetWantEnterExitEvents(bool Value);
  bool BringMainFormForegroundOnShow = true;
  bool MinimizeToTray = false;
  TBehavior Behavior() const { return behavior_; }
  void SetBehavior(TBehavior Value);

  TNotifyEvent OnClick, OnDblClick;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter, OnMouseExit;
  TCycleEvent OnCycle;
  TNotifyEvent OnBalloonHintShow, OnBalloonHintHide, OnBalloonHintTimeout, OnBalloonHintClick;
  TNotifyEvent OnMinimizeToTray;
  TStartupEvent OnStartup;

  virtual bool LoadDefaultIcon();
  virtual bool ShowIcon();
  virtual bool HideIcon();
  virtual bool ModifyIcon();
  bool Refresh() { return ModifyIcon(); }
  bool SetFocus();
  void ShowBalloonHint(const String& Title, const String& Text, TBalloonHintIcon IconType,
                       TBalloonHintTimeOut TimeoutSecs);
  void ShowBalloonHintUnicode(const std::wstring& Title, const std::wstring& Text, TBalloonHintIcon IconType,
                              TBalloonHintTimeOut TimeoutSecs);
  void HideBalloonHint();
  void ShowMainForm();
  void HideMainForm();
  // The application window has no taskbar entry here (hiding the form removes its own): nothing to change.
  void ShowTaskbarIcon() {}
  void HideTaskbarIcon() {}
  void Popup(int X, int Y);
  void PopupAtCursor();
  static void BitmapToIcon(TBitmap* Bitmap, TIcon* Icon, TColor MaskColor);
  TPoint GetClientIconPos(int X, int Y);
  // The shell's tooltip windows are not reachable here.
  HWND GetTooltipHandle() { return nullptr; }
  HWND GetBalloonHintHandle() { return nullptr; }

  // The shell's callback for this icon (lParam: the mouse or notification message).
  void HandleIconMessage(TMessage& Message);
  const NOTIFYICONDATA& IconData() const { return iconData_; }

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void Click();
  virtual void DblClick();
  virtual void CycleIcon();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseEnter();
  virtual void MouseExit();
  virtual void DoMinimizeToTray();

 private:
  bool InitIcon();
  bool Notify(DWORD Message);
  void IconChanged(TObject* Sender);
  void CycleTimerTick(TObject* Sender);
  void ClickTimerTick(TObject* Sender);
  void ExitTimerTick(TObject* Sender);
  bool HookAppProc(TMessage& Message);
  void HookFormProc(TMessage& Message);
  TShiftState ShiftState() const;
  void MenuPopupAtCursor();

  bool designPreview_ = false;
  TCustomImageList* iconList_ = nullptr;
  bool cycleIcons_ = false;
  Cardinal cycleInterval_ = 0;
  String hint_;
  bool showHint_ = true;
  std::unique_ptr<TIcon> icon_;
  bool iconVisible_ = false;
  int iconIndex_ = 0;
  TPopupMenu* popupMenu_ = nullptr;
  bool wantEnterExitEvents_ = false;
  TBehavior behavior_ = bhWin95;

  NOTIFYICONDATA iconData_;
  std::unique_ptr<TSimpleTimer> cycleTimer_, clickTimer_, exitTimer_;
  bool clickStart_ = false, clickPending_ = false, dblClicked_ = false, mouseOutside_ = true;
  bool startupPending_ = true, previewChanging_ = false;
  POINT lastPos_{};
  TWndMethod oldFormProc_;
  TWinControl* hookedForm_ = nullptr;
  TWindowHook appHook_;
};
