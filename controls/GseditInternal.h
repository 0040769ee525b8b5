#pragma once
// Shared by the edit unit's files.

#include "controls/Gsedit.h"
#include "platform/vcl/Controls.h"

#include <functional>

namespace Gsedit::detail {

// With eoDisableTyping, Backspace, Clear and Delete would still change the text: they are refused.
bool DeletionRefused(Word Key, TGsNumberEditOptions Options);
// Whether typing Key keeps Edit's text a number under Options: Backspace, a digit, one decimal separator (with
// eoAllowFloat, unless another one stays outside the selection), a sign (with eoAllowSigns, at the start of a
// text without one, or replacing a selected one); Enter too when AllowEnter.
bool NumberKeyAllowed(TCustomEdit* Edit, char Key, TGsNumberEditOptions Options, bool AllowEnter);
// The characters of Text that may make a number: digits, Backspace, one decimal separator (when AllowFloat) and
// a sign in front (when AllowSigns); a lone sign becomes "0".
String StripToNumber(const String& Text, bool AllowFloat, bool AllowSigns);

// Opens the theme data of ClassName for the control's window when themes are active (closing Theme first).
void OpenTheme(TWinControl* Control, HTHEME& Theme, const char* ClassName);
void CloseTheme(HTHEME& Theme);

// Puts the spin pair at the edit's right edge (below a single border), as wide as a scroll bar, on top.
void PlaceSpinPair(TGsCustomEdit* Edit, TGsSpinButtons* Pair, bool Shown);

// Draws the theme's edit frame over a single border, leaving the inside alone (themes active and bsSingle only).
void RedrawThemedBorder(TWinControl* Control, TBorderStyle BorderStyle);

// The one-month grid the month calendar and the date popup share: the week's first column, the names, the
// date of a cell and the painting of header, weekday letters, rules and the 42 day cells.
struct TMonthGrid {
  TStartDayOfWeek StartDay;  // as set (dwAutomatic asks the locale)
  TStrings* DayNames;
  TStrings* MonthNames;
  Word Year;
  Word Month;

  static TRect TitleRect(int Width) { return TRect{5, 5, Width - 5, 21}; }
  static TRect CellRect(int Column, int Row) {
    return TRect{15 + 17 * Column, 38 + 15 * Row, 15 + 17 * Column + 17, 38 + 15 * Row + 15};
  }
  static void StepMonth(Word& Year, Word& Month, bool Back);
  TStartDayOfWeek ActualStartDay() const;
  // 1 to 7 from the week's first day.
  int DayOfWeek(TDateTime Value) const;
  String DayInWeekChar(int Index) const;
  String MonthName(int Month) const;
  TDateTime DateAt(int Column, int Row) const;
  // The title: month and year between the two arrows.
  void PaintMonth(TCanvas* Canvas, int Width) const;
  // Everything inside the frame; PaintDay draws a day number in its 15 x 15 box. Answers the selected cell.
  TRect Paint(TCanvas* Canvas, int Width, TDateTime Selected,
              const std::function<void(int Day, const TRect& Box)>& PaintDay) const;
};

}  // namespace Gsedit::detail
