#pragma once
// The suite's edit unit, one section each in this order, with the files that hold their bodies:
//  - the single-line edit base with its margins, glyph and preview panel, typed value accessors and the
//    in-place editor protocol a host (the grid) drives it through, and the concrete edit: Gsedit_edit.cpp
//  - small buttons (plain, execute, drop-down) and the spin pair: Gsedit_buttons.cpp
//  - number and spin edits: Gsedit_number.cpp
//  - time edit: Gsedit_time.cpp
//  - the canvas cell editor, check box and radio button: Gsedit_check.cpp
//  - month calendar: Gsedit_calendar.cpp, and the month grid it shares with the date popup:
//    Gsedit_monthgrid.cpp
//  - button edits (button, image path, folder, memo in-place) and the popup edit base: Gsedit_buttonedit.cpp
//  - combo boxes: Gsedit_combo.cpp
//  - date picker: Gsedit_date.cpp; time picker: Gsedit_timepicker.cpp; colour picker: Gsedit_color.cpp;
//    calculator edit: Gsedit_calc.cpp (each file also holds its popup, declared in Gspopupcontrol.h)
//  - memo with a text margin, and the themed single border both edits draw: Gsedit.cpp
// Helpers the bodies share are in GseditInternal.h.

#include <initializer_list>
#include <memory>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

namespace Gspopupcontrol {
class TGsMiniButton;
class TGsPopupControl;
class TGsPopupList;
class TGsDatePopup;
class TGsTimePopup;
class TGsColorPopup;
class TGsCalcPopup;
}  // namespace Gspopupcontrol

namespace Gsedit {

// The screen cursor of the edits' left strip (a left-pointing arrow).
constexpr TCursor crReversedArrow = 1000;

class TGsCustomEdit;

// Extra text margins of an edit; setting one recreates the edit's window, which applies them again.
class TGsEditMargins : public TPersistent {
 public:
  explicit TGsEditMargins(TGsCustomEdit* Edit) : edit_(Edit) {}
  int Left() const { return left_; }
  void SetLeft(int Value);
  int Right() const { return right_; }
  void SetRight(int Value);

 private:
  TGsCustomEdit* edit_;
  int left_ = 0;
  int right_ = 0;
};

// Four margins owned by an edit (a utility type; no edit of the suite makes one).
class TGsMargins : public TPersistent {
 public:
  explicit TGsMargins(TGsCustomEdit* Edit) : edit_(Edit) {}
  // From another TGsMargins: Left, Right, Top, Bottom through the setters; anything else raises EConvertError.
  void Assign(TPersistent* Source) override;
  int Top() const { return top_; }
  void SetTop(int Value);
  int Bottom() const { return bottom_; }
  void SetBottom(int Value);
  int Right() const { return right_; }
  void SetRight(int Value);
  int Left() const { return left_; }
  void SetLeft(int Value);

 private:
  void Changed();
  int top_ = 0;
  int bottom_ = 0;
  TGsCustomEdit* edit_;
  int right_ = 0;
  int left_ = 0;
};

// The panel at an edit's left edge: its glyph, then its preview box.
class TGsEditInfo : public TCustomControl {
 public:
  explicit TGsEditInfo(TGsCustomEdit* Edit);

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  TGsCustomEdit* edit_;
};

using TCustomPreviewDrawEvent = TEvent<void(TObject* Sender, const TRect& PreviewRect)>;

class TGsCustomEdit : public TCustomEdit {
 public:
  explicit TGsCustomEdit(TComponent* AOwner);
  ~TGsCustomEdit() override;

  // ---- Typed values and the in-place editor protocol (in this order) ----
  virtual bool GetAsBoolean();
  // 0 for an empty text; otherwise the conversions raise EConvertError for a text that is no value.
  virtual TDateTime GetAsDateTime();
  virtual double GetAsFloat();
  virtual int GetAsInteger();
  virtual String GetAsString();
  // True: the edit paints itself and Paint is not called.
  virtual bool GetDefaultDrawing();
  virtual TRect GetPreviewRect();
  virtual void DoEditInfoMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void Paint();
  virtual void PaintPreview(TCanvas* Canvas, const TRect& Rect);
  virtual void SetAsBoolean(bool Value);
  virtual void SetAsDateTime(TDateTime Value);
  virtual void SetAsFloat(double Value);
  virtual void SetAsInteger(int Value);
  virtual void SetAsString(const String& Value);
  virtual void UpdateEditMargins(int& Left, int& Right);
  virtual void ApplyEditing();
  virtual void BeginEditing();
  virtual void EndEditing();

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TCanvas* Canvas() const { return canvas_.get(); }
  TGsEditInfo* EditInfo() const { return editInfo_; }
  // True while a descendant's popup is open.
  bool Editing() const { return editing_; }
  void SetEditing(bool Value) { editing_ = Value; }
  TGsEditMargins* EditMargins() const { return editMargins_.get(); }
  void SetEditMargins(TGsEditMargins* Value);
  // True while a host configures the edit.
  bool EditorUpdating() const { return editorUpdating_; }
  void SetEditorUpdating(bool Value) { editorUpdating_ = Value; }
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  // True while the edit serves as a cell's in-place editor.
  bool InplaceEditor() const { return inplaceEditor_; }
  void SetInplaceEditor(bool Value) { inplaceEditor_ = Value; }
  bool PreviewBorder() const { return previewBorder_; }
  void SetPreviewBorder(bool Value);
  bool ShowPreview() const { return showPreview_; }
  void SetShowPreview(bool Value);
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool Value) { wantTabs_ = Value; }

  bool AsBoolean() { return GetAsBoolean(); }
  TDateTime AsDateTime() { return GetAsDateTime(); }
  double AsFloat() { return GetAsFloat(); }
  int AsInteger() { return GetAsInteger(); }
  String AsString() { return GetAsString(); }

  void RefreshPreview();
  // Where the text area starts: the info panel's right edge while it shows, else 0.
  int GetEditLeft();
  // Sends the character to the edit's own window as WM_CHAR.
  void PressKey(char Key);
  void UpdateEditRect();
  void UpdateInfoRect();
  void Dispatch(TMessage& Message) override;

  TCustomPreviewDrawEvent OnCustomPreviewDraw;
  TNotifyEvent OnGlyphClick;

 protected:
  friend class TGsEditInfo;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // The info panel is a child, but an edit never shrinks or grows to fit its children.
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  virtual void DoCustomPreviewDraw(const TRect& Rect);
  virtual void DoGlyphClick();
  void UpdateGlyph();

 private:
  TAlignment alignment_ = taLeftJustify;
  std::unique_ptr<TControlCanvas> canvas_;
  TGsEditInfo* editInfo_ = nullptr;  // owned as a component
  bool editing_ = false;
  std::unique_ptr<TGsEditMargins> editMargins_;
  bool editorUpdating_ = false;
  std::unique_ptr<TBitmap> glyph_;
  bool inplaceEditor_ = false;
  bool previewBorder_ = true;
  bool showPreview_ = false;
  bool wantTabs_ = false;
  bool updatingGlyph_ = false;
};

// The concrete edit: a left strip that selects all, a border-width ring and a themed border.
class TGsEdit : public TGsCustomEdit {
 public:
  explicit TGsEdit(TComponent* AOwner) : TGsCustomEdit(AOwner) {}
  void SetAsString(const String& Value) override;
  // The caret goes to the end of the text.
  void BeginEditing() override;
  void Dispatch(TMessage& Message) override;

 protected:
  // Called after every change of the text.
  virtual void DoTextChange() {}
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void RedrawBorder();

 private:
  void PaintBorderWidthRing();
};

// ---- Small buttons and spin buttons --------------------------------------------------------------------------
// The base of the buttons embedded in an edit: a caption, a down and a hover state, press and release reports.
// It paints nothing itself.
class TGsSmallButton : public TCustomControl {
 public:
  explicit TGsSmallButton(TComponent* AOwner) : TCustomControl(AOwner) {}

  String Caption() const { return caption_; }
  void SetCaption(const String& Value);
  TGsCustomEdit* Edit() const { return edit_; }
  void SetEdit(TGsCustomEdit* Value) { edit_ = Value; }
  bool Down() const { return down_; }
  // Repaints even when unchanged.
  void SetDown(bool Value);
  bool Hover() const { return hover_; }
  void SetHover(bool Value);
  void Dispatch(TMessage& Message) override;

  // A release that ends a press; a left-button press.
  TNotifyEvent OnRelease;
  TNotifyEvent OnPress;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The theme state of the embedded buttons: disabled with their edit, else pressed, hot or normal.
  int ThemeState() const;
  bool EditEnabled() const;

 private:
  String caption_;
  TGsCustomEdit* edit_ = nullptr;
  bool down_ = false;
  bool hover_ = false;
};

// The push button of the button edits and the spin edit's extra button (21 wide). The glyph is not owned.
class TGsExecuteButton : public TGsSmallButton {
 public:
  explicit TGsExecuteButton(TComponent* AOwner);
  ~TGsExecuteButton() override;
  TBitmap* Glyph() const { return glyph_; }
  void SetGlyph(TBitmap* Value);
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void Paint() override;

 private:
  TBitmap* glyph_ = nullptr;
  HTHEME theme_ = nullptr;
};

// The arrow of the popup edits (16 wide).
class TDropDownButton : public TGsSmallButton {
 public:
  explicit TDropDownButton(TComponent* AOwner);
  ~TDropDownButton() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void Paint() override;

 private:
  HTHEME theme_ = nullptr;
};

enum TSpinButton { sbUp, sbDown };
using TSpinButtonSet = Set<TSpinButton>;
using TSpinEvent = TEvent<void(TObject* Sender, TSpinButtonSet Buttons)>;

// The up/down pair of the spin and time edits: one step at the press, then after 400 ms one every 20 ms until
// the release.
class TGsSpinButtons : public TCustomControl {
 public:
  explicit TGsSpinButtons(TComponent* AOwner);
  ~TGsSpinButtons() override;

  TGsCustomEdit* Edit() const { return edit_; }
  void SetEdit(TGsCustomEdit* Value) { edit_ = Value; }
  TSpinButtonSet HoverButtons() const { return hoverButtons_; }
  void SetHoverButtons(TSpinButtonSet Value);
  TSpinButtonSet PressedButtons() const { return pressedButtons_; }
  // A non-empty set reports one step and starts the delay; an empty one stops both timers.
  void SetPressedButtons(TSpinButtonSet Value);
  TTimer* DelayTimer() const { return delayTimer_; }
  TTimer* RepeatTimer() const { return repeatTimer_; }
  void Dispatch(TMessage& Message) override;

  TSpinEvent OnButtonSpin;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoDelayTimer(TObject* Sender);
  void DoRepeatTimer(TObject* Sender);

 private:
  void Spin();
  TGsCustomEdit* edit_ = nullptr;
  TTimer* delayTimer_ = nullptr;  // owned as components
  TSpinButtonSet hoverButtons_;
  TSpinButtonSet pressedButtons_;
  TTimer* repeatTimer_ = nullptr;
};

// ---- Number and spin edits -----------------------------------------------------------------------------------
enum TGsNumberEditOption { eoAllowAll, eoAllowFloat, eoAllowSigns, eoDisablePaste, eoDisableTyping };
using TGsNumberEditOptions = Set<TGsNumberEditOption>;

// A number held as text: typing and pasting are filtered to a number, the value is kept in an optional range
// (both bounds 0: none) and formatted with a precision between TextBefore and TextAfter; 0 shows NullText.
class TGsCustomNumberEdit : public TGsEdit {
 public:
  explicit TGsCustomNumberEdit(TComponent* AOwner);

  double Max() const { return max_; }
  void SetMax(double Value) { max_ = Value; }
  double Min() const { return min_; }
  void SetMin(double Value) { min_ = Value; }
  String NullText() const { return nullText_; }
  void SetNullText(const String& Value);
  TGsNumberEditOptions Options() const { return options_; }
  void SetOptions(TGsNumberEditOptions Value) { options_ = Value; }
  int Precision() const { return precision_; }
  void SetPrecision(int Value);
  String TextAfter() const { return textAfter_; }
  void SetTextAfter(const String& Value);
  String TextBefore() const { return textBefore_; }
  void SetTextBefore(const String& Value);

  // Parsed from the text on every read; raises EConvertError when the filtered text is no number.
  double GetValue();
  void SetValue(double Value) { SetValueToText(Value); }
  double Value() { return GetValue(); }
  void SetValueToText(double Value);
  String GetFormatedValue(double Value);
  bool CheckRange() const { return max_ != 0 || min_ != 0; }
  void AdjustToRange(double& Value) const;
  // The characters of Text that make a number; raises EConvertError when they make none.
  String GetValidText(const String& Text, bool AllowFloat, bool AllowSigns);

  double GetAsFloat() override { return GetValue(); }
  int GetAsInteger() override;
  void SetAsFloat(double Value) override;
  void SetAsInteger(int Value) override;
  void ApplyEditing() override;
  void Assign(TPersistent* Source) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  // Writes the value again; a text that is no number gives way to the last good value.
  void Reformat();
  void Paste();

 private:
  double max_ = 0;
  double min_ = 0;
  String nullText_;
  TGsNumberEditOptions options_{eoAllowFloat, eoAllowSigns};
  int precision_ = 2;
  String textAfter_;
  String textBefore_;
  double lastGood_ = 0;
};

class TGsNumberEdit : public TGsCustomNumberEdit {
 public:
  explicit TGsNumberEdit(TComponent* AOwner) : TGsCustomNumberEdit(AOwner) { SetValue(0); }
};

// The number edit with the spin pair at its right edge and an optional push button at its left.
class TGsSpinEdit : public TGsCustomNumberEdit {
 public:
  explicit TGsSpinEdit(TComponent* AOwner);

  double Increment() const { return increment_; }
  void SetIncrement(double Value) { increment_ = Value; }
  bool SpinButtons() const { return spinButtons_; }
  void SetSpinButtons(bool Value);
  bool ShowButton() const { return showButton_; }
  void SetShowButton(bool Value);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int Value);
  String ButtonCaption() const { return buttonCaption_; }
  void SetButtonCaption(const String& Value);
  TGsSpinButtons* SpinPair() const { return spin_; }
  TGsExecuteButton* Button() const { return button_; }

  // Rounded to the nearest integer, ties to even.
  int GetAsInteger() override;
  void SetAsFloat(double Value) override { SetValue(Value); }
  void SetAsInteger(int Value) override { SetValue(Value); }
  void UpdateEditMargins(int& Left, int& Right) override;
  void BeginEditing() override;
  void UpdateSpinButtonsRect();
  void UpdateButtonRect();
  void Dispatch(TMessage& Message) override;

  TSpinEvent OnSpin;
  TNotifyEvent OnButtonClick;

 protected:
  void CreateWnd() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  virtual void DoSpin(TObject* Sender, TSpinButtonSet Buttons);
  virtual void DoButtonClick(TObject* Sender);

 private:
  void PlaceChildren();
  // One step through the pair, as the wheel gives it.
  void StepOnce(TSpinButton Button);

  TGsExecuteButton* button_ = nullptr;  // owned as components
  TGsSpinButtons* spin_ = nullptr;
  double increment_ = 1.0;
  bool spinButtons_ = true;
  bool showButton_ = false;
  int buttonWidth_ = 21;
  String buttonCaption_;
};

// ---- Time edit ------------------------------------------------------------------------------------------------
// An edit for a time of day that starts with the current time and shows the spin pair at its right edge (the
// pair is not bound: pressing it changes only its own look).
class TGsTimeEdit : public TGsEdit {
 public:
  explicit TGsTimeEdit(TComponent* AOwner);

  bool SpinButtons() const { return spinButtons_; }
  // Takes effect at the next resize.
  void SetSpinButtons(bool Value) { spinButtons_ = Value; }
  String TimeFormat() const { return timeFormat_; }
  void SetTimeFormat(const String& Value) { timeFormat_ = Value; }
  String TimeSeparator() const { return timeSeparator_; }
  void SerTimeSeparator(const String& Value) { timeSeparator_ = Value; }
  TGsSpinButtons* SpinPair() const { return spin_; }

  // TimeFormat, or the locale's long time format, cleaned.
  String GetTimeFormat();
  // Only 'h', 'm' (and the minutes letter 'n') and 's' in lower case and ':', each kind at most twice.
  static String CleanTimeFormat(const String& Format);
  String GetTimeSeparator();
  // Whether the cleaned format has "AM/PM" (the cleaning keeps none, so it always answers true).
  bool Is24HourFormat();
  // Text when it reads as a time, else an empty text.
  String GetValidText(const String& Text);
  // A non-empty text that does not read as a time is replaced by GetValidText's answer.
  void SetTimeToColor();
  void UpdateButtonRect();
  void Dispatch(TMessage& Message) override;

 private:
  TGsSpinButtons* spin_ = nullptr;  // owned as a component
  bool spinButtons_ = true;
  String timeFormat_;
  String timeSeparator_;
};

// ---- Check box and radio button -------------------------------------------------------------------------------
// A custom control with text and vertical alignment, a margin and a border, painted on its own canvas.
class TGsCanvasCellEditor : public TCustomControl {
 public:
  explicit TGsCanvasCellEditor(TComponent* AOwner);

  // Where the glyph sits across and up and down.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TVerticalAlignment VerticalAlignment() const { return verticalAlignment_; }
  void SetVerticalAlignment(TVerticalAlignment Value);
  // Stored only; the drawing does not use it.
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void RedrawBorder();

 private:
  TAlignment alignment_ = taLeftJustify;
  TVerticalAlignment verticalAlignment_ = taVerticalCenter;
  int margin_ = 0;
  TBorderStyle borderStyle_ = bsSingle;
};

// coExpandActiveRect: the whole control, not only the glyph, answers the mouse.
enum TCheckBoxOption { coExpandActiveRect };
using TCheckBoxOptions = Set<TCheckBoxOption>;

namespace detail {

// What the check box and the radio button share: caption, state, hover and press tracking, the value
// operations and the keys and mouse that check them.
class TGsCheckControl : public TGsCanvasCellEditor {
 public:
  explicit TGsCheckControl(TComponent* AOwner);

  String Caption() const { return caption_; }
  void SetCaption(const String& Value);
  bool Checked() const { return checked_; }
  virtual void SetChecked(bool Value);
  // Stored only: it never changes the drawing.
  bool Grayed() const { return grayed_; }
  void SetGrayed(bool Value) { grayed_ = Value; }
  int Indent() const { return indent_; }
  void SetIndent(int Value);
  TCheckBoxOptions Options() const { return options_; }
  void SetOptions(TCheckBoxOptions Value);

  // The glyph's area for hit tests.
  TRect GetCheckBoxRect();
  bool GetAsBoolean() { return checked_; }
  String GetAsString() { return checked_ ? "True" : "False"; }
  void SetAsBoolean(bool Value) { SetChecked(Value); }
  // "true" in any capitalisation checks; any other text unchecks.
  void SetAsString(const String& Value);
  void BeginEditing() { Repaint(); }
  void Clear() { SetChecked(false); }
  bool GetDefaultDrawing() { return false; }
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnChange;

 protected:
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  // A click or Space: the check box toggles, the radio button checks.
  virtual void Activate() = 0;
  void SetHover(bool Value);
  // The glyph's place in the client rectangle.
  TRect GlyphRect(int Size);
  // Fills the client area with Color and sets the canvas font (DisabledTextColor while disabled).
  void PaintBackground(TColor DisabledTextColor);
  // The theme's state of the glyph (button parts 2 and 3).
  int ThemeState();
  bool Pressed() const { return pressed_; }

 private:
  bool InActiveArea(int X, int Y);
  void InvalidateGlyph();

  String caption_;
  bool checked_ = false;
  bool pressed_ = false;
  bool grayed_ = false;
  bool hover_ = false;
  int indent_ = 4;
  TCheckBoxOptions options_;
};

}  // namespace detail

class TGsCheckBox : public detail::TGsCheckControl {
 public:
  using TGsCheckControl::TGsCheckControl;

 protected:
  void Paint() override;
  void Activate() override { SetChecked(!Checked()); }
  // Draws the box and answers where it went.
  void DrawCheckBox(TRect& R);
};

class TGsRadioButton : public detail::TGsCheckControl {
 public:
  using TGsCheckControl::TGsCheckControl;
  // Checking unchecks every other radio button of the same parent (and their auto-check actions) first.
  void SetChecked(bool Value) override;

 protected:
  void Paint() override;
  void Activate() override { SetChecked(true); }
  void DrawRadioButton(TRect& R);
};

// ---- Month calendar -------------------------------------------------------------------------------------------
enum TStartDayOfWeek { dwAutomatic, dwMonday, dwSunday };
namespace detail {
struct TMonthGrid;
}
using TGsDayFontEvent = TEvent<void(TObject* Sender, int Day, TFont* Font)>;

// A one-month calendar of fixed geometry (151 x 163): title with arrows, day-of-week letters, a 7 x 6 grid,
// the selected date and today marked, a Today and an optional None button.
class TGsMonthCalendar : public TCustomControl {
 public:
  explicit TGsMonthCalendar(TComponent* AOwner);
  ~TGsMonthCalendar() override;

  Word Day() const { return day_; }
  void SetDay(Word Value);
  Word Month() const { return month_; }
  // 1 to 12; anything else is ignored.
  void SetMonth(Word Value);
  Word Year() const { return year_; }
  // 1 to 9999; anything else is ignored.
  void SetYear(Word Value);
  TStrings* DayNames() const { return dayNames_.get(); }
  void SetDayNames(TStrings* Value) { dayNames_->Assign(Value); }
  TStrings* MonthNames() const { return monthNames_.get(); }
  void SetMonthNames(TStrings* Value) { monthNames_->Assign(Value); }
  String NoneCaption() const { return noneCaption_; }
  void SetNoneCaption(const String& Value);
  String TodayCaption() const { return todayCaption_; }
  void SetTodayCaption(const String& Value);
  TDateTime SelectedDate() const { return selectedDate_; }
  void SetSelectedDate(TDateTime Value);
  bool ShowNoneButton() const { return showNoneButton_; }
  void SetShowNoneButton(bool Value);
  TStartDayOfWeek StartDay() const { return startDay_; }
  void SetStartDay(TStartDayOfWeek Value);
  Gspopupcontrol::TGsMiniButton* TodayButton() const { return todayButton_; }
  Gspopupcontrol::TGsMiniButton* NoneButton() const { return noneButton_; }

  // Shows the date's month and selects it without OnChange.
  void SetDate(TDateTime Value);
  TStartDayOfWeek GetActualStartDay();
  // 1 to 7 from the week's first day.
  int GetDayOfWeek(TDateTime Value);
  String GetDayInWeekChar(int Index);
  String GetMonthName(int Month);
  static void SetPastMonth(Word& Year, Word& Month, bool Back);
  TDateTime GetDateAtPos(int Column, int Row);
  void SelectDate(int X, int Y);
  void RefreshMonth();
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnChange;
  TGsDayFontEvent OnDayFont;
  TNotifyEvent OnDayClick;

 protected:
  void CreateWnd() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void DoChange();
  virtual void DoDayFont(int Day, TFont* Font);
  void DoButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

 private:
  detail::TMonthGrid Grid() const;
  void PaintDay(int DayNumber, const TRect& Cell);

  TDateTime date_ = 0;
  Word day_ = 1;
  std::unique_ptr<TStringList> dayNames_;
  bool tracking_ = false;
  Word month_ = 1;
  std::unique_ptr<TStringList> monthNames_;
  Gspopupcontrol::TGsMiniButton* noneButton_ = nullptr;  // owned as components
  String noneCaption_ = "None";
  TRect selectionRect_{};
  TDateTime selectedDate_ = 0;
  bool showNoneButton_ = false;
  TStartDayOfWeek startDay_ = dwAutomatic;
  Gspopupcontrol::TGsMiniButton* todayButton_ = nullptr;
  String todayCaption_ = "Today";
  Word year_ = 1;
};

// ---- Button edits and the popup edit base --------------------------------------------------------------------
enum TGsEditOption { epDisablePaste, epDisableTyping };
using TGsEditOptions = Set<TGsEditOption>;

// Makers of the embedded button and of the popup. C++ calls no override from a base constructor, so a class
// hands its makers to the base constructor; GetButtonClass and GetPopupControlClass answer them afterwards.
using TGsSmallButtonClass = TGsSmallButton* (*)(TComponent* AOwner);
using TGsPopupControlClass = Gspopupcontrol::TGsPopupControl* (*)(TComponent* AOwner);

// The edit with a small button at its right edge and, in the popup edits, a popup it owns.
class TGsCustomButtonEdit : public TGsEdit {
 public:
  explicit TGsCustomButtonEdit(TComponent* AOwner) : TGsCustomButtonEdit(AOwner, nullptr) {}
  ~TGsCustomButtonEdit() override;

  // ---- New virtual operations (in this order) ----
  virtual void CreatePopupControl() {}
  virtual TGsSmallButtonClass GetButtonClass();
  virtual TGsPopupControlClass GetPopupControlClass();
  virtual void ApplyInput(const String& Text);
  // Fills and sizes the popup before it opens; may move the screen point it opens at.
  virtual void BeforeDrop(TPoint& Point) { (void)Point; }
  virtual void DoDropDownInput(TObject* Sender, const String& Text);
  virtual void UpdateButton();

  TGsEditOptions Options() const { return options_; }
  void SetOptions(TGsEditOptions Value) { options_ = Value; }
  bool ShowButton() const { return showButton_; }
  void SetShowButton(bool Value);
  TGsSmallButton* Button() const { return button_; }
  Gspopupcontrol::TGsPopupControl* PopupControl() const { return popupControl_; }

  void UpdateEditMargins(int& Left, int& Right) override;
  void BeginEditing() override;
  void DoDropDownDeactivate(TObject* Sender);
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnButtonClick;
  TNotifyEvent OnButtonDown;

 protected:
  TGsCustomButtonEdit(TComponent* AOwner, TGsSmallButtonClass ButtonClass);
  void CreateWnd() override;
  virtual void DoButtonClick(TObject* Sender);
  virtual void DoButtonDown(TObject* Sender);
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  // Raised through the button's events, so that a subclass's replacement of the handler is the one called.
  void ButtonReleased(TObject* Sender) { DoButtonClick(Sender); }
  void ButtonPressed(TObject* Sender) { DoButtonDown(Sender); }
  Gspopupcontrol::TGsPopupControl* popupControl_ = nullptr;  // owned as a component, freed first

 private:
  TGsSmallButtonClass buttonClass_;
  TGsSmallButton* button_ = nullptr;  // owned as a component
  TGsEditOptions options_;
  bool showButton_ = true;
};

// The button edit with a push button that shows a caption and/or a glyph; Ctrl+Enter clicks it.
class TGsButtonEdit : public TGsCustomButtonEdit {
 public:
  explicit TGsButtonEdit(TComponent* AOwner);
  ~TGsButtonEdit() override;

  TBitmap* ButtonGlyph() const { return buttonGlyph_.get(); }
  void SetButtonGlyph(TBitmap* Value);
  String ButtonCaption() const { return buttonCaption_; }
  void SetButtonCaption(const String& Value);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int Value);
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor Value);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void ApplyTransparency();

 private:
  std::unique_ptr<TBitmap> buttonGlyph_;
  String buttonCaption_;
  int buttonWidth_ = 21;
  TColor transparentColor_ = clNone;
};

// The button edit that picks a picture file.
class TGsImagePathEdit : public TGsButtonEdit {
 public:
  explicit TGsImagePathEdit(TComponent* AOwner);
  TOpenPictureDialog* OpenPictureDialog() const { return dialog_; }

 protected:
  void DoButtonClick(TObject* Sender) override;

 private:
  TOpenPictureDialog* dialog_;  // owned as a component
};

// The button edit that picks a folder below Root ("/" is the whole file system).
class TGsFolderEdit : public TGsButtonEdit {
 public:
  explicit TGsFolderEdit(TComponent* AOwner) : TGsButtonEdit(AOwner) {}
  String Root() const { return root_; }
  void SetRoot(const String& Value) { root_ = Value; }
  String DialogCaption() const { return dialogCaption_; }
  void SetDialogCaption(const String& Value) { dialogCaption_ = Value; }

 protected:
  void DoButtonClick(TObject* Sender) override;

 private:
  String root_ = "/";
  String dialogCaption_ = "Select folder";
};

// The multi-line button edit of a grid's memo cells; its style bits give the scroll bars and the wrapping.
class TGsMemoInplaceEdit : public TGsButtonEdit {
 public:
  explicit TGsMemoInplaceEdit(TComponent* AOwner);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  // Recreates the window when the value changes.
  void SetScrollBars(TScrollStyle Value);
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool Value) { wantReturns_ = Value; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value) { wordWrap_ = Value; }
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  TScrollStyle scrollBars_ = ssNone;
  bool wantReturns_ = true;
  bool wordWrap_ = true;
};

enum TDrawingOptions { doNormal, doBackgroundOnly, doCustom, doCustomOnly };
// How a list item is shown: whole, by name, by value, or by value indented by the number its name holds.
enum TItemsDisplayMode { dmDefault, dmNameList, dmValueList, dmIndentList };
enum TGsItemStateItem { isSelected, isFocused };
using TGsItemState = Set<TGsItemStateItem>;
using TGsDrawItemEvent = TEvent<void(TObject* Sender, int Index, const TRect& Rect, TGsItemState State)>;
enum TDropDownStyle { dsDropDown, dsDropDownList };

// The edit with a drop-down arrow and the whole drop-down protocol: opening the popup below the edit, closing
// it, taking a value from it, the keys that open and close it and the list look of a read-only drop-down.
class TGsPopupEdit : public TGsCustomButtonEdit {
 public:
  explicit TGsPopupEdit(TComponent* AOwner);

  virtual void SetStyle(TDropDownStyle Value);

  TDrawingOptions DrawingOptions() const { return drawingOptions_; }
  void SetDrawingOptions(TDrawingOptions Value) { drawingOptions_ = Value; }
  bool DroppedDown() const { return droppedDown_; }
  void SetDroppedDown(bool Value);
  TDropDownStyle Style() const { return style_; }
  bool HideFocus() const { return hideFocus_; }
  void SetHideFocus(bool Value);
  // The edit's colour; clHighlight while a focused list-style edit is no in-place editor.
  TColor GetFillColor();

  bool GetDefaultDrawing() override { return style_ != dsDropDownList; }
  void DoEditInfoMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;
  void CreatePopupControl() override;
  TGsSmallButtonClass GetButtonClass() override;
  void DoDropDownInput(TObject* Sender, const String& Text) override;
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnCloseUp;
  TNotifyEvent OnSelect;
  TNotifyEvent OnPaint;

 protected:
  // For the popup edits with a popup of their own kind.
  TGsPopupEdit(TComponent* AOwner, TGsPopupControlClass PopupClass);
  TGsPopupControlClass GetPopupControlClass() override;
  virtual void DoCloseUp();
  virtual void DoPaint();
  virtual void DoSelect();
  void DoButtonDown(TObject* Sender) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void VisibleChanging() override;

 private:
  // The edit's bottom-left corner (one pixel to the left) on the screen, with the popup given the edit's font,
  // width, text and cursor and then prepared by BeforeDrop.
  TPoint PreparePopup();
  TGsPopupControlClass popupClass_;
  TDrawingOptions drawingOptions_ = doNormal;
  bool droppedDown_ = false;
  TDropDownStyle style_ = dsDropDown;
  bool hideFocus_ = false;
};

// ---- Combo boxes -------------------------------------------------------------------------------------------
// The drop-down list edit: a popup edit whose popup lists its own Items; editable with type-ahead completion,
// or a read-only pick list with incremental search.
class TGsComboBox : public TGsPopupEdit {
 public:
  explicit TGsComboBox(TComponent* AOwner) : TGsComboBox(AOwner, nullptr) {}
  ~TGsComboBox() override;

  TItemsDisplayMode DisplayMode = dmDefault;
  bool AutoDropDown = false;
  bool AutoComplete = false;
  TGsDrawItemEvent OnDrawItem;

  TColor DropDownColor() const { return dropDownColor_; }
  void SetDropDownColor(TColor Value) { dropDownColor_ = Value; }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int Value) { dropDownCount_ = Value; }
  TColor HighlightTextColor() const { return highlightTextColor_; }
  void SetHighlightTextColor(TColor Value) { highlightTextColor_ = Value; }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value) { images_ = Value; }
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int Value) { itemHeight_ = Value; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int Index);
  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* Value) { items_->Assign(Value); }
  int ListWidth() const { return listWidth_; }
  void SetListWidth(int Value) { listWidth_ = Value; }
  TColor SelectionColor() const { return selectionColor_; }
  void SetSelectionColor(TColor Value) { selectionColor_ = Value; }
  unsigned AutoCompleteDelay() const { return autoCompleteDelay_; }
  void SetAutoCompleteDelay(unsigned Value) { autoCompleteDelay_ = Value; }
  const String& SearchText() const { return searchText_; }

  void SetStyle(TDropDownStyle Value) override;
  void ApplyInput(const String& Text) override { (void)Text; }
  void BeforeDrop(TPoint& Point) override;
  void DoDropDownInput(TObject* Sender, const String& Text) override;
  void PaintPreview(TCanvas* Canvas, const TRect& Rect) override;

  String GetItemName();
  String GetItemValue();
  String GetValueFromIndex(int Index);
  bool IndexInRange(int Index);
  int LocateKey(char Key);
  // The first item with the longest exact common prefix with Text; -1 when no item shares a first character.
  int SearchFor(const String& Text);
  void SetTextFromItemIndex();
  // Selects the first item that starts with Text (no case) and completes the text; whether one was found.
  bool SelectItem(const String& Text);
  Gspopupcontrol::TGsPopupList* PopupList() const;

 protected:
  TGsComboBox(TComponent* AOwner, TGsPopupControlClass PopupClass);
  void Loaded() override;
  virtual void DoDrawItem(TObject* Sender, int Index, const TRect& Rect, TGsItemState State);
  void DoTextChange() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

 private:
  void Wheel(int Delta);
  TColor dropDownColor_ = clWindow;
  int dropDownCount_ = 8;
  TColor highlightTextColor_ = clHighlightText;
  TCustomImageList* images_ = nullptr;
  int itemHeight_ = 16;
  int itemIndex_ = -1;
  std::unique_ptr<TStringList> items_;
  int listWidth_ = 0;
  TColor selectionColor_ = clHighlight;
  String searchText_;
  unsigned lastKeyTime_ = 0;
  unsigned autoCompleteDelay_ = 750;
};

// The combo box of the screen's font names, each drawn in its own font.
class TGsFontComboBox : public TGsComboBox {
 public:
  explicit TGsFontComboBox(TComponent* AOwner);
  void BeforeDrop(TPoint& Point) override;
  void PaintPreview(TCanvas* Canvas, const TRect& Rect) override;
};

// ---- Date picker ---------------------------------------------------------------------------------------------
// A date held as text with a month popup; keys move the date while the popup is open.
class TGsDatePicker : public TGsPopupEdit {
 public:
  explicit TGsDatePicker(TComponent* AOwner);
  ~TGsDatePicker() override;

  TStrings* DayNames() const { return dayNames_.get(); }
  void SetDayNames(TStrings* Value) { dayNames_->Assign(Value); }
  TStrings* MonthNames() const { return monthNames_.get(); }
  void SetMonthNames(TStrings* Value) { monthNames_->Assign(Value); }
  String EmptyText() const { return emptyText_; }
  void SetEmptyText(const String& Value);
  String NoneCaption() const { return noneCaption_; }
  void SetNoneCaption(const String& Value) { noneCaption_ = Value; }
  bool ShowNoneButton() const { return showNoneButton_; }
  void SetShowNoneButton(bool Value) { showNoneButton_ = Value; }
  TStartDayOfWeek StartDay() const { return startDay_; }
  void SetStartDay(TStartDayOfWeek Value) { startDay_ = Value; }
  String TodayCaption() const { return todayCaption_; }
  void SetTodayCaption(const String& Value) { todayCaption_ = Value; }
  TDateTime Date() { return GetAsDateTime(); }
  void SetDate(TDateTime Value) { SetAsDateTime(Value); }
  Gspopupcontrol::TGsDatePopup* DatePopup() const;

  // Today for an empty text or "0"; 0 for a text that reads as no date.
  TDateTime GetAsDateTime() override;
  void SetAsDateTime(TDateTime Value) override;
  void BeforeDrop(TPoint& Point) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  std::unique_ptr<TStringList> dayNames_;
  String emptyText_;
  std::unique_ptr<TStringList> monthNames_;
  String noneCaption_ = "None";
  bool showNoneButton_ = true;
  TStartDayOfWeek startDay_ = dwSunday;
  String todayCaption_ = "Today";
};

// ---- Time picker ---------------------------------------------------------------------------------------------
// A time of day held as text in the long time format, seconds 0 and, by default, minutes on a five-minute step.
class TGsTimePicker : public TGsPopupEdit {
 public:
  explicit TGsTimePicker(TComponent* AOwner);

  String HoursString() const { return hoursString_; }
  void SetHoursString(const String& Value) { hoursString_ = Value; }
  String MinutesString() const { return minutesString_; }
  void SetMinutesString(const String& Value) { minutesString_ = Value; }
  bool UseStandardMinute() const { return useStandardMinute_; }
  // Writes the text again with the new rounding.
  void SetUseStandardMinute(bool Value);
  TDateTime Time() { return GetAsDateTime(); }
  void SetTime(TDateTime Value) { SetAsDateTime(Value); }
  Gspopupcontrol::TGsTimePopup* TimePopup() const;

  // Now for an empty text or "0"; 0 for a text that reads as no time.
  TDateTime GetAsDateTime() override;
  void SetAsDateTime(TDateTime Value) override;
  void BeforeDrop(TPoint& Point) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  String hoursString_ = "H";
  String minutesString_ = "M";
  bool useStandardMinute_ = true;
};

// ---- Colour picker -------------------------------------------------------------------------------------------
enum TGsColorPickerOption { coAllowColorNames, coColorsButton, coNoneButton };
using TGsColorPickerOptions = Set<TGsColorPickerOption>;
using TColorOverEvent = TEvent<void(TObject* Sender, TColor Value)>;
using TDialogCloseEvent = TEvent<void(TObject* Sender, bool Execute)>;

// A colour held as text in the library's notation ("$00BBGGRR" or a colour constant name) or the web's
// ("#RRGGBB" or a web colour name), with a swatch in the preview and a colour grid popup.
class TGsColorPicker : public TGsPopupEdit {
 public:
  explicit TGsColorPicker(TComponent* AOwner);

  TGsColorPickerOptions Options() const { return options_; }
  void SetOptions(TGsColorPickerOptions Value) { options_ = Value; }
  TColor SelectedColor() const { return selectedColor_; }
  // Writes the text from the colour.
  void SetSelectedColor(TColor Value);
  bool WebColorFormat() const { return webColorFormat_; }
  void SetWebColorFormat(bool Value);
  TColorDialog* GetColorDialog() const;
  TColorDialog* ColorDialog() const { return GetColorDialog(); }
  Gspopupcontrol::TGsColorPopup* ColorPopup() const;

  String GetColorAsString(TColor Color);
  // Raises EConvertError for a library-notation text that is no colour; web text that is none gives clNone.
  TColor GetColorFromText(const String& Text);
  bool IsValidColorName(const String& Text);
  String GetValidText(const String& Text, bool AddPrefix);
  String CorrectLenght(const String& Text);
  // SelectedColor from the text (the text itself stays); raises as GetColorFromText does.
  void SetTextToColor(const String& Text);

  void BeforeDrop(TPoint& Point) override;
  void DoDropDownInput(TObject* Sender, const String& Text) override;
  void PaintPreview(TCanvas* Canvas, const TRect& Rect) override;
  void Dispatch(TMessage& Message) override;

  TColorOverEvent OnColorOver;
  TDialogCloseEvent OnDialogClose;

 protected:
  virtual void DoColorOver(TObject* Sender, TColor Value);
  virtual void DoDialogClose(TObject* Sender, bool Execute);
  void DoTextChange() override;
  void KeyPress(char& Key) override;

 private:
  String Prefix() const { return webColorFormat_ ? "#" : "$"; }
  int FullLength(const String& Text) const;
  // What the typing, paste and focus-loss handlers do: a text that makes no colour keeps the last one.
  void FollowText();
  void PasteText();
  TGsColorPickerOptions options_{coColorsButton, coNoneButton};
  TColor selectedColor_ = clWhite;
  bool webColorFormat_ = false;
};

// ---- Calculator edit -----------------------------------------------------------------------------------------
enum TCalcOperation { cpNone, cpDivide, cpMultiply, cpMinus, cpPlus };

// A number held as text whose popup is a pocket calculator. The edit's text is the calculator's display; the
// edit keeps the pending operation with its first operand, the memory and whether the next digit starts anew.
class TGsCalcEdit : public TGsPopupEdit {
 public:
  explicit TGsCalcEdit(TComponent* AOwner);

  bool AutoClose() const { return autoClose_; }
  void SetAutoClose(bool Value) { autoClose_ = Value; }
  String FormatMask() const { return formatMask_; }
  void SetFormatMask(const String& Value) { formatMask_ = Value; }
  double Max() const { return max_; }
  void SetMax(double Value) { max_ = Value; }
  double Min() const { return min_; }
  void SetMin(double Value) { min_ = Value; }
  // eoAllowAll and eoDisablePaste have no effect here.
  TGsNumberEditOptions Options() const { return options_; }
  // Writes the text again under the new rules.
  void SetOptions(TGsNumberEditOptions Value);
  double MemoryValue() const { return memory_; }
  TCalcOperation Operation() const { return operation_; }
  double Operand() const { return operand_; }
  bool NewNumber() const { return newNumber_; }
  Gspopupcontrol::TGsCalcPopup* CalcPopup() const;

  // 0 for an empty text; raises EConvertError for a text that makes no number (a lone separator).
  double GetValue();
  double Value() { return GetValue(); }
  void SetValue(double Value) { SetValueToText(Value); }
  void SetValueToText(double Value);
  bool IsMemoryEmpty() const { return memory_ == 0; }
  void MoveCursor();
  void CalculateValue();

  // ---- The keypad's operations ----
  void AddNumber(int Digit);
  void AddDot();
  void Backspace();
  void ClearValue();
  void Erase();
  void Divide();
  void Multiply();
  void Minus();
  void Plus();
  // Raises EZeroDivide for a division by zero, the text unchanged.
  void Equal();
  // Raises EZeroDivide for 0, the text unchanged.
  void Ratio();
  // Raises EInvalidOp for a negative value, the text unchanged.
  void Sqrt();
  void Sign();
  void Memory();
  void RestoreMemory();
  void ClearMemory() { memory_ = 0; }

  void BeforeDrop(TPoint& Point) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

 private:
  // The number filter: the characters that make a number, in range, in the shortest general format.
  String FilterNumber(const String& Text, bool AllowFloat, bool AllowSigns) const;
  void SetOperation(TCalcOperation Value);
  // Replaces the value by Value computed from it, then normalises the text.
  void ApplyFunction(double Value);
  void PasteText();
  bool autoClose_ = false;
  String formatMask_;
  double max_ = 0;
  double memory_ = 0;
  double min_ = 0;
  TCalcOperation operation_ = cpNone;
  TGsNumberEditOptions options_{eoAllowFloat, eoAllowSigns};
  bool newNumber_ = true;
  double operand_ = 0;
  double lastGood_ = 0;
};

// ---- Memo ---------------------------------------------------------------------------------------------------
// A memo that keeps Margin pixels free at the left and right of its text.
class TGsMemo : public TCustomMemo {
 public:
  explicit TGsMemo(TComponent* AOwner);
  ~TGsMemo() override;

  // Appends Text as a new line.
  void Add(const String& Text);
  // Appends Format(FormatText, Args) as a new line.
  void Add(const String& FormatText, std::initializer_list<TVarRec> Args);

  int Margin() const { return margin_; }
  void SetMargin(int Value);
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateWnd() override;
  // The text rectangle in client coordinates.
  virtual TRect GetEditRect();
  void UpdateEditRect();
  void RedrawBorder();

 private:
  int margin_ = 0;
};

}  // namespace Gsedit
