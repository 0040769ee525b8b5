#pragma once
// The gallery form: a page control with one page per part of the control suite.

#include <functional>
#include <map>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// A page's state beyond its sheet: what it opens for a screenshot (a drop-down, a roll mark ...).
struct TDemoPage {
  String Name;
  std::vector<std::function<void()>> OpenForScreenshot;
  // What --popup NAME opens for a screenshot, by name.
  std::map<String, std::function<void()>> Popups;
};

// A label at (X, Y) on the sheet: the caption over a group of items.
TLabel* Caption(TTabSheet* Sheet, int X, int Y, const String& Text);

// A control of class T on the sheet at the given bounds.
template <class T>
T* Place(TTabSheet* Sheet, int X, int Y, int W, int H) {
  auto* c = new T(Sheet);
  c->SetParent(Sheet);
  c->SetBounds(X, Y, W, H);
  return c;
}

// Puts one group of items on a page's sheet, inside `Area` (sheet coordinates).
using TPageBuilder = void (*)(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);

class TControlsDemoForm : public TForm {
 public:
  explicit TControlsDemoForm(TComponent* AOwner);
  TPageControl* Pages() const { return pages_; }
  // Shows the page of that name (case-insensitive); false when there is none.
  bool ShowPage(const String& Name);
  // Opens what the shown page opens for a screenshot.
  void OpenForScreenshot();
  // Opens the named popup of the shown page; false when the page has none of that name.
  bool OpenPopup(const String& Name);

 private:
  TPageControl* pages_;
  std::vector<TDemoPage> demoPages_;
};

// Groups of the "Base" page.
void AddScrollingItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
void AddDrawingItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
// Groups of the "Editors" page.
void AddEditorButtonItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
void AddEditorEditItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
void AddEditorPaletteItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
// Groups of the "Popups" page.
void AddPopupEditItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
void AddPopupPickerItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
// Groups of the "Standalone B" page.
void AddStandaloneSimpleItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
void AddStandalonePanelItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);

// --hint: pages that have one show an HTML hint window over themselves for the screenshot.
extern bool ShowHintWindow;
// Groups of the "Standalone A" page; with DemoAlerts (--alerts) it pops two notices for the screenshot.
extern bool DemoAlerts;
void AddStandaloneRoutineItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
void AddStandaloneFlipItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
void AddStandaloneLabelItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
void AddStandaloneGlyphItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
void AddStandaloneFloatItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
void AddStandaloneHeaderItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page);
