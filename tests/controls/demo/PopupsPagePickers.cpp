// The "Popups" page's pickers.

#include "DemoForm.h"
#include "controls/Gsedit.h"

void AddPopupPickerItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page) {
  (void)Page;
  Caption(Sheet, Area.left, Area.top, "Pickers");
}
