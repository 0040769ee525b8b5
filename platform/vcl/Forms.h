#pragma once
// The class library's forms unit: TCustomForm / TForm (top-level windows with focus bookkeeping, showing,
// closing and modal loops), THintWindow, TApplication (the message loop, exception handling, hints, the
// application window) and TScreen (screen metrics, cursors, fonts, the list of forms).
//
// Forms are built in code: a form's constructor is the class library's CreateNew. Its OnCreate runs from
// AfterConstruction (Application->CreateForm calls it; code that creates a form with new calls it itself)
// and its OnDestroy from BeforeDestruction (Release, caFree and the application's teardown call it).

#include <functional>
#include <optional>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ScrollingControls.h"

class TMainMenu;

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = Set<TBorderIcon>;
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = Set<TFormStateItem>;

using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using THelpEvent = TEvent<bool(Word Command, std::intptr_t Data, bool& CallHelp)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;

namespace formsmsg {
inline constexpr const char* CannotFocus = "Cannot focus a disabled or invisible window";
inline constexpr const char* CannotShowModal = "Cannot make a visible window modal";
inline constexpr const char* VisibleChanged = "Cannot change Visible in OnShow or OnHide";
inline constexpr const char* ParentRequired = "Control '%s' has no parent window";
}  // namespace formsmsg

// ---- Forms ---------------------------------------------------------------------------------------------------
class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  virtual void AfterConstruction();
  virtual void BeforeDestruction();

  void Show();
  void Hide();
  // Asks OnCloseQuery, then OnClose decides: hide (the default), free, minimize or stay. Closing the main
  // form ends the application. In a modal loop it only sets ModalResult to mrCancel.
  void Close();
  // Shows the form and runs the loop until ModalResult is set (or the application ends); answers it.
  int ShowModal();
  // Deletes the form once the messages in hand have been handled.
  void Release();
  virtual bool CloseQuery();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult Value) { modalResult_ = Value; }
  TFormState FormState() const { return formState_; }

  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* Control);
  bool Active() const { return active_; }
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool Value) { keyPreview_ = Value; }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons Value);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition Value) { position_ = Value; }
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle Value);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState Value);
  TDefaultMonitor DefaultMonitor() const { return defaultMonitor_; }
  void SetDefaultMonitor(TDefaultMonitor Value) { defaultMonitor_ = Value; }
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool Value) { autoScroll_ = Value; }
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int Value) { pixelsPerInch_ = Value; }
  TCanvas* Canvas() const { return canvas_.get(); }
  // The form's menu bar: setting it shows the menu on this form (null takes it off).
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* Value);

  // A client size given before the form has a window stays the client size once the window (and its menu bar)
  // is there, as the form's designed size.
  void SetClientSize(int AWidth, int AHeight) override;
  void SetVisible(bool Value) override;
  void SetFocus() override;
  bool SetFocusedControl(TWinControl* Control);
  void DefocusControl(TWinControl* Control, bool Removing);
  void FocusControl(TWinControl* Control);
  virtual bool WantChildKey(TControl* /*Child*/, TMessage& /*Message*/) { return false; }
  // The control that has the keyboard focus inside this form (the form itself when none).
  TWinControl* FocusedControl() const { return focusedControl_; }
  void SendCancelMode(TControl* Sender);
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // Size limits count the title bar and frame, as the class library's do (see DesktopFrame).
  void ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) override;
  // The desktop is told the new limits too, so that a drag stops at them.
  void DoConstraintsChange(TObject* Sender) override;
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();
  virtual void Paint();
  void PaintWindow(HDC DC) override;
  void SetWindowFocus();
  void SetActive(bool Value);
  void CloseModal();
  // The largest window that fits the work area with the desktop's frame around it.
  TSize WorkAreaRoom();

  // Message handlers.
  void WMClose(TMessage& Message);
  void WMActivate(TWMActivate& Message);
  void WMSysCommand(TWMSysCommand& Message);
  // The limits of a drag on the window's frame: the Constraints, in the window's own measure.
  void WMGetMinMaxInfo(TMessage& Message);
  void CMShowingChanged(TMessage& Message);
  void CMDialogKey(TWMKey& Message);
  void CMActivate(TMessage& Message);
  void CMDeactivate(TMessage& Message);
  void CMRelease(TMessage& Message);

 private:
  void PlaceOnFirstShow();
  // The title bar and frame around a top-level form, in the classic measure its sizes are designed in. The
  // desktop draws them outside the window, so Width and Height leave them out; (0, 0) for a form without a
  // title bar or inside another window.
  TSize DesktopFrame();
  // The same frame as the margins it adds on each side of the window (the title bar on top).
  TRect DesktopFrameMargins();
  // Whether the user may resize the window (a sizeable border).
  bool Sizeable() const;

  TFormState formState_;
  TModalResult modalResult_ = mrNone;
  TWinControl* activeControl_ = nullptr;
  TWinControl* focusedControl_ = nullptr;
  TMainMenu* menu_ = nullptr;
  bool active_ = false;
  bool keyPreview_ = false;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TPosition position_ = poDesigned;
  TFormStyle formStyle_ = fsNormal;
  TWindowState windowState_ = wsNormal;
  TDefaultMonitor defaultMonitor_ = dmActiveForm;
  bool autoScroll_ = true;
  int pixelsPerInch_ = 96;
  bool created_ = false;
  bool destroyed_ = false;
  std::optional<TPoint> clientBeforeWindow_;  // see SetClientSize
  std::unique_ptr<TControlCanvas> canvas_;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// ---- Hints ---------------------------------------------------------------------------------------------------
class THintWindow : public TCustomControl {
 public:
  explicit THintWindow(TComponent* AOwner);
  // Shows the hint at Rect (screen coordinates) without taking the focus.
  virtual void ActivateHint(const TRect& Rect, const String& AHint);
  virtual void ActivateHintData(const TRect& Rect, const String& AHint, void* AData);
  // The rectangle (at 0, 0) the hint needs, wrapped at MaxWidth.
  virtual TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData);
  // Hides the hint by destroying its window (the object stays).
  void ReleaseHandle();
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  // Shows the window with the given size at the rectangle's top-left, moved as little as needed to stay on the
  // desktop, topmost and without taking the activation.
  void ShowOnDesktop(TRect Rect, int Width, int Height);
};

using THintWindowClass = TClassOf<THintWindow, TComponent*>;

struct THintInfo {
  TControl* HintControl = nullptr;
  THintWindowClass HintWindowClass;
  TPoint HintPos;  // screen coordinates
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;  // the hint goes when the pointer leaves it (control coordinates)
  TPoint CursorPos;  // control coordinates
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  String HintStr;
  void* HintData = nullptr;
};
// CM_HINTSHOW carries a THintInfo* in LParam; a control answering non-zero shows no hint.
struct TCMHintShow : TMessage {
  THintInfo* HintInfo() const { return reinterpret_cast<THintInfo*>(LParam); }
};

// ---- The application -----------------------------------------------------------------------------------------
using TMessageEvent = TEvent<void(MSG& Msg, bool& Handled)>;
using TExceptionEvent = TEvent<void(TObject* Sender, Exception* E)>;
using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;
using TShowHintEvent = TEvent<void(String& HintStr, bool& CanShow, THintInfo& HintInfo)>;
// Sees every message of the application window first; answering true consumes it.
using TWindowHook = TEvent<bool(TMessage& Message)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  void Initialize();
  // Creates a form owned by the application; the first one becomes the main form.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    FormCreated(Reference);
  }
  // Shows the main form (unless ShowMainForm is off) and runs the loop until Terminate.
  void Run();
  void ProcessMessages();
  void HandleMessage();
  bool ProcessMessage(MSG& Msg);
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Call inside a catch block: EAbort is silent, otherwise OnException or ShowException.
  void HandleException(TObject* Sender);
  void ShowException(Exception* E);
  int MessageBox(const String& Text, const String& Caption, UINT Flags = MB_OK);
  // Shows the help for a help context: OnHelp answers first (setting CallHelp to false keeps the help
  // file closed); otherwise the help file is opened through the shell. False when nothing was shown.
  bool HelpContext(int Context);
  const String& HelpFile() const { return helpFile_; }
  void SetHelpFile(const String& Value) { helpFile_ = Value; }

  const String& Title() const { return title_; }
  void SetTitle(const String& Value);
  TCustomForm* MainForm() const { return mainForm_; }
  bool ShowMainForm() const { return showMainForm_; }
  void SetShowMainForm(bool Value) { showMainForm_ = Value; }
  // The application's own hidden window: owner of the forms and target of the hooks.
  HWND Handle();
  bool Active() const { return active_; }
  void Minimize();
  void Restore();
  void BringToFront();

  const String& Hint() const { return hint_; }
  void SetHint(const String& Value);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool Value);
  int HintPause() const { return hintPause_; }
  void SetHintPause(int Value) { hintPause_ = Value; }
  int HintHidePause() const { return hintHidePause_; }
  void SetHintHidePause(int Value) { hintHidePause_ = Value; }
  int HintShortPause() const { return hintShortPause_; }
  void SetHintShortPause(int Value) { hintShortPause_ = Value; }
  TColor HintColor() const { return hintColor_; }
  void SetHintColor(TColor Value) { hintColor_ = Value; }
  THintWindowClass HintWindowClass() const { return hintWindowClass_; }
  void SetHintWindowClass(THintWindowClass Value) { hintWindowClass_ = Value; }
  void ActivateHint(TPoint CursorPos);
  void CancelHint();
  void HideHint();
  // Called by controls for every mouse move over them.
  void HintMouseMessage(TControl* Control, TMessage& Message);
  void ControlDestroyed(TControl* Control);

  void HookMainWindow(TWindowHook Hook);
  void UnhookMainWindow(TWindowHook Hook);

  TMessageEvent OnMessage;
  TExceptionEvent OnException;
  TNotifyEvent OnHint;
  TShowHintEvent OnShowHint;
  TIdleEvent OnIdle;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;
  THelpEvent OnHelp;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TCustomForm;
  void FormCreated(TCustomForm* Form);
  void DispatchOne(MSG& Msg);
  void Idle(const MSG& Msg);
  bool IsKeyMsg(MSG& Msg);
  bool IsHintMsg(const MSG& Msg);
  void WndProc(TMessage& Message);
  void HintTimerExpired();
  void StartHintTimer(int Milliseconds, bool ToShow);
  void StopHintTimer();
  void DestroyForms();

  HWND handle_ = nullptr;
  String title_;
  String helpFile_;
  TCustomForm* mainForm_ = nullptr;
  bool showMainForm_ = true;
  bool terminated_ = false;
  bool active_ = false;
  bool handlingException_ = false;
  std::vector<TWindowHook> hooks_;

  String hint_;
  bool showHint_ = true;
  int hintPause_ = 500;
  int hintHidePause_ = 2500;
  int hintShortPause_ = 50;
  TColor hintColor_ = clInfoBk;
  THintWindowClass hintWindowClass_;
  THintWindow* hintWindow_ = nullptr;
  TControl* hintControl_ = nullptr;
  TRect hintCursorRect_;
  bool hintActive_ = false;
  bool hintTimerToShow_ = false;
  bool hintTimerRunning_ = false;
};

// ---- The screen ----------------------------------------------------------------------------------------------
class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  // 96 on every desktop (the toolkit scales for high-resolution screens); tests may set another value.
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int Value) { pixelsPerInch_ = Value; }
  int Width() const;
  int Height() const;
  int DesktopLeft() const;
  int DesktopTop() const;
  int DesktopWidth() const;
  int DesktopHeight() const;
  TRect DesktopRect() const;
  // The primary screen less the desktop's panels.
  TRect WorkAreaRect() const;
  int WorkAreaLeft() const { return WorkAreaRect().left; }
  int WorkAreaTop() const { return WorkAreaRect().top; }
  int WorkAreaWidth() const { return WorkAreaRect().right - WorkAreaRect().left; }
  int WorkAreaHeight() const { return WorkAreaRect().bottom - WorkAreaRect().top; }

  // The cursor registered under a number (crDefault's for an unknown number).
  HCURSOR Cursors(int Index);
  // Registers a cursor under a number (replacing what was there); a null handle removes a program's own.
  void SetCursors(int Index, HCURSOR Handle);
  // The cursor shown over every window of the application; crDefault lets each control show its own.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value);

  // The font families the desktop offers, sorted.
  TStrings* Fonts();
  TFont* HintFont() const { return hintFont_.get(); }
  TFont* IconFont() const { return iconFont_.get(); }
  TFont* MenuFont() const { return menuFont_.get(); }

  // The forms that are TForms, most recently focused first.
  int FormCount() const;
  TForm* Forms(int Index) const;
  int CustomFormCount() const { return static_cast<int>(customForms_.size()); }
  TCustomForm* CustomForms(int Index) const;
  TForm* ActiveForm() const { return activeForm_; }
  TCustomForm* ActiveCustomForm() const { return activeCustomForm_; }
  TWinControl* ActiveControl() const { return activeControl_; }

  TNotifyEvent OnActiveControlChange;
  TNotifyEvent OnActiveFormChange;

 private:
  friend class TCustomForm;
  friend class TApplication;
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void FormFocused(TCustomForm* Form, TWinControl* Control);

  int pixelsPerInch_ = 96;
  TCursor cursor_ = crDefault;
  std::vector<std::pair<int, HCURSOR>> cursors_;
  std::unique_ptr<TStringList> fonts_;
  std::unique_ptr<TFont> hintFont_;
  std::unique_ptr<TFont> iconFont_;
  std::unique_ptr<TFont> menuFont_;
  std::vector<TCustomForm*> customForms_;
  TForm* activeForm_ = nullptr;
  TCustomForm* activeCustomForm_ = nullptr;
  TWinControl* activeControl_ = nullptr;
  TCustomForm* focusedForm_ = nullptr;
};

// The one application and screen object of the process, made on first use: Application->Run(),
// Screen->PixelsPerInch(). They convert to plain pointers where one is needed (an owner).
class TApplicationRef {
 public:
  TApplication* operator->() const { return Get(); }
  TApplication& operator*() const { return *Get(); }
  operator TApplication*() const { return Get(); }
  static TApplication* Get();
  // The application object if it exists already (null before first use and after the teardown).
  static TApplication* Existing();
};
class TScreenRef {
 public:
  TScreen* operator->() const { return Get(); }
  TScreen& operator*() const { return *Get(); }
  operator TScreen*() const { return Get(); }
  static TScreen* Get();
};
inline constexpr TApplicationRef Application{};
inline constexpr TScreenRef Screen{};
