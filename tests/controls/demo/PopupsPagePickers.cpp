// The "Popups" page's pickers: the date picker (plain, a pick list starting on Monday without None, with a
// grey hint when empty), the time picker (five-minute steps, and every minute), the colour picker (both
// notations) and the calculator edit (plain, and limited to 0-100 with a value in memory).

#include "DemoForm.h"
#include "controls/Gsedit.h"
#include "platform/rtl/SysUtils.h"

using namespace Gsedit;

void AddPopupPickerItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page) {
  const int x = Area.left, y = Area.top;
  Caption(Sheet, x, y, "TGsDatePicker: drop-down, pick list from Monday without None, empty with a hint");
  auto* date = Place<TGsDatePicker>(Sheet, x, y + 18, 150, 21);
  date->SetAsDateTime(EncodeDate(2026, 8, 14));
  auto* list = Place<TGsDatePicker>(Sheet, x + 160, y + 18, 150, 21);
  list->SetStyle(dsDropDownList);
  list->SetStartDay(dwMonday);
  list->SetShowNoneButton(false);
  auto* empty = Place<TGsDatePicker>(Sheet, x + 320, y + 18, 140, 21);
  empty->SetText("");
  empty->SetEmptyText("No date");
  Caption(Sheet, x, y + 52, "TGsTimePicker: five-minute steps, every minute");
  auto* time = Place<TGsTimePicker>(Sheet, x, y + 70, 150, 21);
  time->SetAsDateTime(EncodeTime(14, 37, 0, 0));
  auto* exact = Place<TGsTimePicker>(Sheet, x + 160, y + 70, 150, 21);
  exact->SetUseStandardMinute(false);
  exact->SetAsDateTime(EncodeTime(9, 41, 0, 0));
  Caption(Sheet, x, y + 104, "TGsColorPicker: library notation, web notation with names, no colour");
  auto* colour = Place<TGsColorPicker>(Sheet, x, y + 122, 150, 21);
  colour->SetSelectedColor(TColor(0x00336699));
  auto* web = Place<TGsColorPicker>(Sheet, x + 160, y + 122, 150, 21);
  web->SetOptions({coAllowColorNames, coColorsButton, coNoneButton});
  web->SetWebColorFormat(true);
  web->SetSelectedColor(clTeal);
  auto* none = Place<TGsColorPicker>(Sheet, x + 320, y + 122, 140, 21);
  none->SetSelectedColor(clNone);
  Caption(Sheet, x, y + 156, "TGsCalcEdit: plain, 0 to 100 with a value in memory");
  auto* calc = Place<TGsCalcEdit>(Sheet, x, y + 174, 150, 21);
  calc->SetValue(1234.5);
  auto* ranged = Place<TGsCalcEdit>(Sheet, x + 160, y + 174, 150, 21);
  ranged->SetMin(0);
  ranged->SetMax(100);
  ranged->SetValue(42);
  ranged->Memory();
  Page.Popups["calc"] = [ranged] {
    ranged->SetFocus();
    ranged->SetDroppedDown(true);
  };
  Page.Popups["colour"] = [colour] {
    colour->SetFocus();
    colour->SetDroppedDown(true);
  };
  Page.Popups["time"] = [time] {
    time->SetFocus();
    time->SetDroppedDown(true);
  };
  Page.Popups["date"] = [date] {
    date->SetFocus();
    date->SetDroppedDown(true);
  };
}
