#pragma once
// The class library's standard controls: edits and memos, push buttons, check boxes, radio buttons, group
// boxes and labels. The Win32 edit and button messages they answer are in Winuser.h.
//
// A windowed standard control does what the system's control would do in its DefaultHandler: a Qt widget
// behind it keeps the text or draws the face (see platform/qt/NativeWidget.h), so the class library's own
// handling (KeyDown and KeyPress with Key = 0, WM_PASTE taken over by a descendant, owner painting after the
// native paint) runs first, as on Windows.

#include <memory>
#include <optional>

#include "platform/vcl/Controls.h"

namespace platform_detail::platform_qt {
class NativeEdit;
class NativeButton;
}  // namespace platform_detail::platform_qt

// ---- Edits ---------------------------------------------------------------------------------------------------
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TImeMode {
  imDisable,
  imClose,
  imOpen,
  imDontCare,
  imSAlpha,
  imAlpha,
  imHira,
  imSKata,
  imKata,
  imChinese,
  imSHanguel,
  imHanguel
};
using TImeName = String;

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  // Positions and lengths are byte offsets into the UTF-8 text.
  int GetTextLen();
  int SelStart();
  void SetSelStart(int Value);
  int SelLength();
  void SetSelLength(int Value);
  String SelText();
  void SetSelText(const String& Value);
  void SelectAll();
  void ClearSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Clear();
  void Undo();
  void ClearUndo();
  bool CanUndo();

  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool Value) { autoSelect_ = Value; }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase Value);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool Value);
  // Characters; 0 means no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int Value);
  bool Modified();
  void SetModified(bool Value);
  // '\0' shows the text itself.
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char Value);
  // A read-only edit shows no caret and takes no typing, pasting or cutting.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value);
  // Kept for forms that set them, and nothing more: the desktop's input method serves every edit whatever its
  // mode, and the text is UTF-8 throughout, so there is no OEM code page to convert typed characters through.
  TImeMode ImeMode() const { return imeMode_; }
  void SetImeMode(TImeMode Value) { imeMode_ = Value; }
  TImeName ImeName() const { return imeName_; }
  void SetImeName(const TImeName& Value) { imeName_ = Value; }
  bool OEMConvert() const { return oemConvert_; }
  void SetOEMConvert(bool Value) { oemConvert_ = Value; }

  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  // Raised after every change of the text, typed or set in code.
  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void DoEnter() override;
  String GetText() override;
  virtual void Change();
  // The edit behind the window (null while there is no window).
  platform_detail::platform_qt::NativeEdit* Native() const { return native_.get(); }
  // Answers a message the way the system's edit control does; false for messages it leaves alone.
  bool NativeMessage(TMessage& Message);
  // The native edit for a window style (a rich edit makes its own).
  virtual std::unique_ptr<platform_detail::platform_qt::NativeEdit> CreateNative(DWORD Style) const;
  // Keeps the window's standard scroll bars in step with the view.
  void SyncScrollBars();
  void ShowStandardMenu(TPoint ScreenPos);

 private:
  void NativeChanged();
  void ApplyLook();

  std::unique_ptr<platform_detail::platform_qt::NativeEdit> native_;
  bool autoSelect_ = true;
  TBorderStyle borderStyle_ = bsSingle;
  TEditCharCase charCase_ = ecNormal;
  bool hideSelection_ = true;
  int maxLength_ = 0;
  char passwordChar_ = 0;
  bool readOnly_ = false;
  TImeMode imeMode_ = imDontCare;
  TImeName imeName_;
  bool oemConvert_ = false;
  bool creating_ = false;
  bool syncingBars_ = false;
  DWORD scrollBars_ = 0;
  bool savedTextValid_ = false;
  String savedText_;
  bool savedModified_ = false;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

class TCustomMemo;

// The lines of a memo, read and written through its window.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TCustomMemo* Memo) : memo_(Memo) {}
  int Count() const override;
  String Strings(int Index) const override;
  void SetStrings(int Index, const String& S) override;
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;
  String Text() const override;
  void SetText(const String& Value) override;

 private:
  // The memo's edit, its window made first when there is none yet.
  platform_detail::platform_qt::NativeEdit* Edit() const;
  TCustomMemo* memo_;
};

class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  TStrings* Lines() const { return lines_.get(); }
  void SetLines(TStrings* Value) { lines_->Assign(Value); }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);
  // Enter (Tab) types a line break (a tab) instead of going to the dialog.
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool Value) { wantReturns_ = Value; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool Value) { wantTabs_ = Value; }
  // The position of the caret: x the byte offset in its line, y the line.
  TPoint CaretPos();

  void Dispatch(TMessage& Message) override;

 protected:
  friend class TMemoStrings;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyPress(char& Key) override;

 private:
  std::unique_ptr<TMemoStrings> lines_;
  TAlignment alignment_ = taLeftJustify;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
};

class TMemo : public TCustomMemo {
 public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};

// ---- Buttons -------------------------------------------------------------------------------------------------
class TButtonControl : public TWinControl {
 public:
  explicit TButtonControl(TComponent* AOwner);
  ~TButtonControl() override;
  // Off: each press of the mouse button clicks, the second of a double click too. On: a double click is one
  // click. A press that the desktop counts as the second of a double click makes no click, nor does one within
  // the double-click time of the press before it (a triple click, a quick run of clicks); both are judged by the
  // presses' own times, so a busy window that handles them late still counts one click. For a button whose
  // click may give it a new role at once, which the rest of a double click must not carry out.
  bool IgnoreDoubleClicks() const { return ignoreDoubleClicks_; }
  void SetIgnoreDoubleClicks(bool Value) { ignoreDoubleClicks_ = Value; }
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

 protected:
  // Tells each press of the mouse button apart before any class of button handles it.
  void WndProc(TMessage& Message) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  // The look behind the window (null for owner-drawn buttons and while there is no window).
  platform_detail::platform_qt::NativeButton* Native() const { return native_.get(); }
  virtual int NativeKind() const = 0;
  // A press with the left button (or the space bar) and its release over the button click it.
  virtual void ButtonPressed(bool Pressed);
  bool Pressed() const { return pressed_; }
  // What a click does (a check box toggles first).
  virtual void ButtonClicked() { Click(); }
  // Paints the face into DC (the native look; owner-drawn buttons ask their owner).
  virtual void PaintFace(HDC DC);
  virtual LRESULT DialogCode() const { return DLGC_BUTTON; }
  // Brings the native look up to date with the control's caption, font, colours and state.
  virtual void ApplyLook();

 private:
  std::unique_ptr<platform_detail::platform_qt::NativeButton> native_;
  bool pressed_ = false;
  bool tracking_ = false;
  bool spaceDown_ = false;
  bool ignoreDoubleClicks_ = false;
  // The press being handled makes no click (IgnoreDoubleClicks); the time of the last press.
  bool pressInRun_ = false;
  std::optional<DWORD> lastPressAt_;
};

class TButton : public TButtonControl {
 public:
  explicit TButton(TComponent* AOwner);

  // The button Enter presses on its form / the one Escape presses.
  bool Default() const { return default_; }
  void SetDefault(bool Value);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool Value) { cancel_ = Value; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult Value) { modalResult_ = Value; }
  // Hands ModalResult to the form, then runs OnClick.
  void Click() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  int NativeKind() const override;
  LRESULT DialogCode() const override;
  void ApplyLook() override;
  // Owner drawing (BS_OWNERDRAW): the window asks for its face with CN_DRAWITEM.
  void DrawOwnerItem(HDC DC);
  // Whether the button shows the default look now (the default button, or any focused push button).
  bool Active() const { return active_; }
  virtual void SetButtonStyle(bool ADefault);

 private:
  bool default_ = false;
  bool cancel_ = false;
  bool active_ = false;
  TModalResult modalResult_ = 0;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCustomCheckBox : public TButtonControl {
 public:
  explicit TCustomCheckBox(TComponent* AOwner);
  bool Checked() const { return state_ == cbChecked; }
  // Setting a new value raises OnClick, as a click would.
  void SetChecked(bool Value);
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState Value);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool Value) { allowGrayed_ = Value; }
  // taLeftJustify puts the text left of the box.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  void Dispatch(TMessage& Message) override;

 protected:
  int NativeKind() const override;
  void ButtonClicked() override;
  void ApplyLook() override;
  virtual void Toggle();

 private:
  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
  TAlignment alignment_ = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
 public:
  explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}
};

class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent* AOwner);
  bool Checked() const { return checked_; }
  // Checking unchecks the other radio buttons of the same parent and raises OnClick.
  void SetChecked(bool Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  void Dispatch(TMessage& Message) override;

 protected:
  int NativeKind() const override;
  LRESULT DialogCode() const override;
  void ButtonClicked() override;
  void ApplyLook() override;

 private:
  bool checked_ = false;
  TAlignment alignment_ = taRightJustify;
};

// ---- Group boxes and labels ----------------------------------------------------------------------------------
class TCustomGroupBox : public TCustomControl {
 public:
  explicit TCustomGroupBox(TComponent* AOwner);
  ~TCustomGroupBox() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void CreateWnd() override;
  void DestroyWnd() override;

 private:
  std::unique_ptr<platform_detail::platform_qt::NativeButton> native_;
};

class TGroupBox : public TCustomGroupBox {
 public:
  explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
};

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* AOwner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout Value);
  // With WordWrap the height follows the text (AutoSize); without it the width does.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);
  // '&' marks a mnemonic that focuses FocusControl; without ShowAccelChar it shows as typed.
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool Value);
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  void SetAutoSize(bool Value) override;
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  // With AutoSize, a width the anchors give a one-line label gives way to its text's.
  void Resize() override;
  // Draws the caption with DrawText flags (DT_CALCRECT measures instead).
  virtual void DoDrawText(TRect& Rect, UINT Flags);
  UINT TextFlags() const;
  // With AutoSize: the size the caption needs (the height only, with WordWrap).
  void AdjustBounds();

 private:
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool wordWrap_ = false;
  bool showAccelChar_ = true;
  bool transparent_ = false;
  TWinControl* focusControl_ = nullptr;
};

class TLabel : public TCustomLabel {
 public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};
