#pragma once
// The suite's popup unit, one section each in this order, with the files that hold their bodies:
//  - the drop-down window base of the popup edits: Gspopupcontrol.cpp
//  - the list popup of the combo boxes, its font variant, and the colour-to-text helpers:
//    Gspopupcontrol_list.cpp
//  - the small windowless push button of the popups and the month calendar: Gspopupcontrol.cpp
// The four popups declared last have their bodies beside the edit that opens them: the calculator in
// Gsedit_calc.cpp, the month in Gsedit_date.cpp, the hours and minutes in Gsedit_timepicker.cpp, and the colour
// grid in Gsedit_color.cpp.

#include <array>
#include <memory>

#include "controls/Gsedit.h"
#include "controls/Gsscrollcontrol.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

namespace Gspopupcontrol {

enum TSmallButtonKind { sbkNormal, sbkTool };

enum TDropMode { dmOpen, dmClosed };
using TGsInputEvent = TEvent<void(TObject* Sender, const String& Text)>;

// A borderless top-level window that never takes the activation (the focus stays in the edit that opened it).
// It opens at a screen point inside the monitor's work area, holds the mouse while open, closes on a release
// outside it or when the application is deactivated, and hands a chosen value to its edit as text.
class TGsPopupControl : public Gsscrollcontrol::TGsControl {
 public:
  // The owner is the popup edit that creates it; any other owner fails at the first close.
  explicit TGsPopupControl(TComponent* AOwner);

  // ---- New virtual operations (in this order) ----
  // What a release at (X, Y) chooses; the base chooses nothing it could know and raises EAbstractError.
  virtual void AcquireValue(int X, int Y);
  virtual void BeforePopup() {}
  virtual void Popup(int X, int Y);
  virtual void ClosePopup();

  Gsedit::TGsPopupEdit* Owner() const { return owner_; }
  TDropMode DropMode() const { return dropMode_; }
  void SetDropMode(TDropMode Value) { dropMode_ = Value; }
  bool FullyOpened() const { return fullyOpened_; }
  void SetFullyOpened(bool Value) { fullyOpened_ = Value; }
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnDeactivate;
  TGsInputEvent OnInput;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  virtual void DoDeactivate();
  virtual void DoInput(const String& Text);
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  Gsedit::TGsPopupEdit* owner_;
  TDropMode dropMode_ = dmClosed;
  bool fullyOpened_ = false;
};

// The plain popup of TGsPopupEdit.
inline TGsPopupControl* NewPopupControl(TComponent* AOwner) { return new TGsPopupControl(AOwner); }

// The list's display modes and row states live with the combo box that hands them on.
using Gsedit::dmDefault;
using Gsedit::dmIndentList;
using Gsedit::dmNameList;
using Gsedit::dmValueList;
using Gsedit::isFocused;
using Gsedit::isSelected;
using Gsedit::TGsDrawItemEvent;
using Gsedit::TGsItemState;
using Gsedit::TGsItemStateItem;
using Gsedit::TItemsDisplayMode;

// The item list of the combo boxes: rows of ItemHeight over the owner's string list, the hovered row
// highlighted, an owner-drawn scroll bar once there are more items than DropDownCount.
class TGsPopupList : public TGsPopupControl {
 public:
  explicit TGsPopupList(TComponent* AOwner);

  // ---- New virtual operations (in this order) ----
  virtual int GetItemCount();
  virtual int GetVertScrollMax();
  virtual void DrawItem(int Index, const TRect& Rect);

  void AcquireValue(int X, int Y) override;
  void BeforePopup() override;
  void Popup(int X, int Y) override;

  TItemsDisplayMode DisplayMode() const { return displayMode_; }
  void SetDisplayMode(TItemsDisplayMode Value) { displayMode_ = Value; }
  TColor DropDownColor() const { return dropDownColor_; }
  void SetDropDownColor(TColor Value) { dropDownColor_ = Value; }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int Value) { dropDownCount_ = Value; }
  TColor HighlightTextColor() const { return highlightTextColor_; }
  void SetHighlightTextColor(TColor Value) { highlightTextColor_ = Value; }
  int HoverIndex() const { return hoverIndex_; }
  void SetHoverIndex(int Value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value) { images_ = Value; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int Value);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int Value) { itemHeight_ = Value > 0 ? Value : 1; }
  TStrings* Items() const { return items_; }
  void SetItems(TStrings* Value) { items_ = Value; }
  int OldHoverIndex() const { return oldHoverIndex_; }
  TColor SelectionColor() const { return selectionColor_; }
  void SetSelectionColor(TColor Value) { selectionColor_ = Value; }
  bool ShowImages() const { return showImages_; }
  void SetShowImages(bool Value) { showImages_ = Value; }
  Gsedit::TDrawingOptions DrawingOptions = Gsedit::doNormal;
  TGsDrawItemEvent OnDrawItem;

  int GetVisibleCount();
  // The value part of an item: after its name and the "=" (the item less its first character without one).
  String GetValueFromIndex(int Index);
  // Row i of the open list (from the scroll position), across the control width.
  TRect GetItemRect(int Index);
  void RefreshItem(int Index);

 protected:
  void CreateWnd() override;
  void Paint() override;
  int GetVertOffset(int OldPos, int NewPos) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  virtual void DoDrawItem(int Index, const TRect& Rect, TGsItemState State);
  // The item's text as DisplayMode shows it, and how far an indented item moves right.
  String DisplayText(int Index, int& Indent);

 private:
  TItemsDisplayMode displayMode_ = dmDefault;
  TColor dropDownColor_ = clWindow;
  int dropDownCount_ = 8;
  TColor highlightTextColor_ = clHighlightText;
  int hoverIndex_ = -1;
  TCustomImageList* images_ = nullptr;
  int itemIndex_ = -1;
  int itemHeight_ = 16;
  TStrings* items_ = nullptr;
  int oldHoverIndex_ = 0;
  TColor selectionColor_ = clHighlight;
  bool showImages_ = false;
};

// The list of the font combo box: each name drawn in its own font.
class TFontPopup : public TGsPopupList {
 public:
  using TGsPopupList::TGsPopupList;
  void DrawItem(int Index, const TRect& Rect) override;
};

inline TGsPopupControl* NewPopupList(TComponent* AOwner) { return new TGsPopupList(AOwner); }
inline TGsPopupControl* NewFontPopup(TComponent* AOwner) { return new TFontPopup(AOwner); }

// Colour to text: the library's notation ("clRed", or "$00BBGGRR" as 8 hex digits) and the web notation
// ("#RRGGBB", or its name from the web colour table); system colours give their current value on the web.
String LibraryColorToString(TColor Color, bool WithNames);
String WebColorToString(TColor Color, bool WithNames);

// Pressed while the mouse button is held on it; clicks on release. Themed as a push button (sbkNormal) or a
// tool button (sbkTool), classic with raised or sunken edges.
class TGsMiniButton : public TGraphicControl {
 public:
  explicit TGsMiniButton(TComponent* AOwner);
  ~TGsMiniButton() override;

  bool Down() const { return down_; }
  void SetDown(bool Value) { down_ = Value; }
  // Nothing in the suite sets it: the hot look is never shown by the suite itself.
  bool Hover() const { return hover_; }
  void SetHover(bool Value) { hover_ = Value; }
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  TSmallButtonKind Kind() const { return kind_; }
  void SetKind(TSmallButtonKind Value);
  void Dispatch(TMessage& Message) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;

 private:
  bool down_ = false;
  bool hover_ = false;
  std::unique_ptr<TBitmap> glyph_;
  TSmallButtonKind kind_ = sbkNormal;
};

// The calculator's keys, in keypad order.
enum TCalcButtonKind {
  ckBackspace,
  ckCe,
  ckC,
  ckMC,
  ck7,
  ck8,
  ck9,
  ckDiv,
  ckSqrt,
  ckMR,
  ck4,
  ck5,
  ck6,
  ckMultiply,
  ckPercent,
  ckMS,
  ck1,
  ck2,
  ck3,
  ckMinus,
  ckRatio,
  ckM,
  ck0,
  ckSign,
  ckDot,
  ckPlus,
  ckEqual
};

class TGsCalcButton : public TGsMiniButton {
 public:
  using TGsMiniButton::TGsMiniButton;
  TCalcButtonKind CalcKind() const { return calcKind_; }
  void SetCalcKind(TCalcButtonKind Value) { calcKind_ = Value; }

 private:
  TCalcButtonKind calcKind_ = ckBackspace;
};

// The calculator's keypad: 27 keys that call the edit's operations directly, and the memory mark "M".
class TGsCalcPopup : public TGsPopupControl {
 public:
  explicit TGsCalcPopup(TComponent* AOwner);

  virtual void CreateButtons();
  TGsCalcButton* Button(TCalcButtonKind Kind) const { return buttons_[Kind]; }
  static String GetButtonCaption(TCalcButtonKind Kind);
  static TColor GetButtonFontColor(TCalcButtonKind Kind);
  static TRect GetMemoryRect() { return Rect(6, 6, 28, 28); }
  void RefreshMemoryRect();
  // The keys act on the edit themselves: a release hands nothing over.
  void AcquireValue(int X, int Y) override {
    (void)X;
    (void)Y;
  }
  void DoButtonClick(TObject* Sender);

 protected:
  void CreateWnd() override;
  void Paint() override;

 private:
  Gsedit::TGsCalcEdit* Edit() const;
  std::array<TGsCalcButton*, ckEqual + 1> buttons_{};  // owned as components
};

inline TGsPopupControl* NewCalcPopup(TComponent* AOwner) { return new TGsCalcPopup(AOwner); }

// Key kinds of a finer calculator keypad; the suite's popups do not create these buttons.
enum TOperationButtonKind { obDivide, obMultiply, obMinus, obPlus };
enum TMemoryButtonKind { mbClear, mbRestore, mbSave, mbAdd };
enum TMainButtonKind { nbBackspace, nbCe, nbC };
enum TFunctionButtonKind { fkSqrt, fkPercent, fkRatio };

class TGsOperationButton : public TGsMiniButton {
 public:
  using TGsMiniButton::TGsMiniButton;
};
class TGsMemoryButton : public TGsMiniButton {
 public:
  using TGsMiniButton::TGsMiniButton;
};
class TGsMainButton : public TGsMiniButton {
 public:
  using TGsMiniButton::TGsMiniButton;
};
class TGsFunctionButton : public TGsMiniButton {
 public:
  using TGsMiniButton::TGsMiniButton;
};

// The date picker's month: arrows, weekday letters, a 7 x 6 day grid, a Today and an optional None button.
class TGsDatePopup : public TGsPopupControl {
 public:
  explicit TGsDatePopup(TComponent* AOwner);
  ~TGsDatePopup() override;

  TDateTime Date() const { return date_; }
  // Shows the date's month with the date selected (no repaint).
  void SetDate(TDateTime Value);
  Word Day() const { return day_; }
  void SetDay(Word Value) { day_ = Value; }
  Word Month() const { return month_; }
  void SetMonth(Word Value) { month_ = Value; }
  Word Year() const { return year_; }
  void SetYear(Word Value) { year_ = Value; }
  TStrings* DayNames() const { return dayNames_.get(); }
  void SetDayNames(TStrings* Value) { dayNames_->Assign(Value); }
  TStrings* MonthNames() const { return monthNames_.get(); }
  void SetMonthNames(TStrings* Value) { monthNames_->Assign(Value); }
  TDateTime SelectedDate() const { return selectedDate_; }
  void SetSelectedDate(TDateTime Value) { selectedDate_ = Value; }
  Gsedit::TStartDayOfWeek StartDay() const { return startDay_; }
  void SetStartDay(Gsedit::TStartDayOfWeek Value) { startDay_ = Value; }
  TGsMiniButton* TodayButton() const { return todayButton_; }
  TGsMiniButton* NoneButton() const { return noneButton_; }

  TRect GetMonthRect() { return Rect(5, 5, ClientWidth() - 5, 21); }
  Gsedit::TStartDayOfWeek GetActualStartDay();
  int GetDayOfWeek(TDateTime Value);
  String GetDayInWeekChar(int Column);
  String GetMonthName(int Month);
  static void SetPastMonth(Word& Year, Word& Month, bool Back);
  TDateTime GetDateAtPos(int Column, int Row);
  // Highlights the date of the cell under the point.
  void SelectDate(int X, int Y);
  // The day grid: its six drawn rows, between the side margins.
  TRect GetDayArea() { return Rect(14, 38, ClientWidth() - 14, 128); }
  void AcquireValue(int X, int Y) override;

 protected:
  void CreateWnd() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

 private:
  Gsedit::detail::TMonthGrid Grid() const;
  TDateTime date_ = 0;
  Word day_ = 1;
  std::unique_ptr<TStringList> dayNames_;
  bool selecting_ = false;
  Word month_ = 1;
  std::unique_ptr<TStringList> monthNames_;
  TGsMiniButton* noneButton_;  // owned as components
  TRect selectedCell_{};
  TDateTime selectedDate_ = 0;
  Gsedit::TStartDayOfWeek startDay_ = Gsedit::dwSunday;
  TGsMiniButton* todayButton_;
  Word year_ = 1;
};

inline TGsPopupControl* NewDatePopup(TComponent* AOwner) { return new TGsDatePopup(AOwner); }

// The time picker's list: hours 0-11 and 12-23 and the minutes in steps of 5, under a title strip.
class TGsTimePopup : public TGsPopupControl {
 public:
  explicit TGsTimePopup(TComponent* AOwner);

  Word Hours() const { return hours_; }
  void SetHour(Word Value) { hours_ = Value; }
  Word Minutes() const { return minutes_; }
  void SetMinute(Word Value) { minutes_ = Value; }
  String HoursString() const { return hoursString_; }
  void SetHourString(const String& Value) { hoursString_ = Value; }
  String MinutesString() const { return minutesString_; }
  void SetMinuteString(const String& Value) { minutesString_ = Value; }
  TDateTime SelectedTime() const { return selectedTime_; }
  void SetSelectedTime(TDateTime Value) { selectedTime_ = Value; }
  TDateTime Time() const { return time_; }
  // Shows the time's hour and minute (no repaint).
  void SetTime(TDateTime Value);

  TRect GetTitleRect() { return Rect(5, 5, ClientWidth() - 5, 21); }
  TRect GetHourRect() { return Rect(5, 5, 2 * ColumnWidth() + 10, 21); }
  TRect GetMinuteRect() { return Rect(2 * ColumnWidth() + 5, 5, ClientWidth() - 5, 21); }
  TRect GetHourArea() { return Rect(5, 21, ClientWidth() / 3 * 2 + 5, ClientHeight() - 5); }
  TRect GetMinuteArea() { return Rect(ClientWidth() / 3 * 2 + 5, 21, ClientWidth() - 5, ClientHeight() - 5); }
  void SelectHour(int X, int Y);
  void SelectMinute(int X, int Y);
  // Hands SelectedTime over wherever the release is.
  void AcquireValue(int X, int Y) override;

 protected:
  void CreateWnd() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  int ColumnWidth() { return (ClientWidth() - 10) / 3; }
  // The row under Y, within the twelve drawn rows.
  static int RowAt(int Y);
  // The strip above the columns, with the hour and the minute titles.
  void PaintTitle();
  void PaintItem(int Number, const TRect& Cell);
  bool selecting_ = false;
  Word hours_ = 12;
  String hoursString_ = "H";
  TDateTime selectedTime_ = 0;
  Word minutes_ = 0;
  String minutesString_ = "M";
  TRect hourCell_{};
  TRect minuteCell_{};
  TDateTime time_ = 0;
};

inline TGsPopupControl* NewTimePopup(TComponent* AOwner) { return new TGsTimePopup(AOwner); }

using Gsedit::TColorOverEvent;
using Gsedit::TDialogCloseEvent;

// The colour picker's grid: 21 x 12 cells, a swatch with the text of the colour under the pointer, a button to
// the colour dialog and one for no colour.
class TGsColorPopup : public TGsPopupControl {
 public:
  static constexpr int ColumnCount = 21, RowCount = 12;
  explicit TGsColorPopup(TComponent* AOwner);

  TColorDialog* ColorDialog() const { return colorDialog_; }
  TGsMiniButton* ColorsButton() const { return colorsButton_; }
  TGsMiniButton* NoneButton() const { return noneButton_; }
  TColor SelectedColor() const { return selectedColor_; }
  void SetSelectedColor(TColor Value) { selectedColor_ = Value; }
  bool UseColorNames() const { return useColorNames_; }
  void SetUseColorNames(bool Value) { useColorNames_ = Value; }
  bool WebColorFormat() const { return webColorFormat_; }
  void SetWebColorFormat(bool Value) { webColorFormat_ = Value; }
  TColor Cell(int Column, int Row) const { return matrix_[Column][Row]; }
  String GetValueText(TColor Color);
  void DrawColorInfo(TColor Color);
  void AcquireValue(int X, int Y) override;

  TColorOverEvent OnColorOver;
  TDialogCloseEvent OnDialogClose;

 protected:
  void CreateWnd() override;
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void DoColorsButtonClick(TObject* Sender);
  void DoNoneButtonClick(TObject* Sender);
  virtual void DoColorOver(TColor Color);
  virtual void DoDialogClose(bool Execute);

 private:
  void GenerateColorMatrix();
  // The cell under the point, when it is one of the grid's.
  bool CellAt(int X, int Y, int& Column, int& Row) const;
  TColorDialog* colorDialog_;  // owned as components
  TColor matrix_[ColumnCount][RowCount];
  TGsMiniButton* colorsButton_;
  TGsMiniButton* noneButton_;
  TColor selectedColor_ = clNone;
  bool useColorNames_ = false;
  bool webColorFormat_ = false;
};

inline TGsPopupControl* NewColorPopup(TComponent* AOwner) { return new TGsColorPopup(AOwner); }

}  // namespace Gspopupcontrol
