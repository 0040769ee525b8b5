// The "Popups" page's pickers: the date picker (plain, a pick list starting on Monday without None, with a
// grey hint when empty) and the time picker (five-minute steps, and every minute).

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
  Page.Popups["time"] = [time] {
    time->SetFocus();
    time->SetDroppedDown(true);
  };
  Page.Popups["date"] = [date] {
    date->SetFocus();
    date->SetDroppedDown(true);
  };
}
