// The "Popups" page's button edits: caption and glyph buttons, a disabled one, the picture-path and folder
// edits and the in-place memo; and the combo boxes: editable, a pick list by name, a font list, disabled.

#include "DemoForm.h"
#include "controls/Gsedit.h"

using namespace Gsedit;

namespace {

std::unique_ptr<TBitmap> Dots() {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(12, 12);
  b->Canvas()->Brush()->SetColor(clFuchsia);
  b->Canvas()->FillRect(TRect{0, 0, 12, 12});
  b->Canvas()->Brush()->SetColor(clNavy);
  for (int i = 0; i < 3; ++i) b->Canvas()->FillRect(TRect{1 + i * 4, 5, 3 + i * 4, 7});
  return b;
}

}  // namespace

void AddPopupEditItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page) {
  const int x = Area.left;
  int y = Area.top;
  Caption(Sheet, x, y, "TGsButtonEdit: caption, glyph, disabled");
  auto* caption = Place<TGsButtonEdit>(Sheet, x, y + 18, 200, 21);
  caption->SetButtonCaption("...");
  caption->SetText("Button with a caption");
  auto* glyph = Place<TGsButtonEdit>(Sheet, x + 210, y + 18, 200, 21);
  auto dots = Dots();
  glyph->SetTransparentColor(clFuchsia);
  glyph->SetButtonGlyph(dots.get());
  glyph->SetText("Button with a glyph");
  auto* off = Place<TGsButtonEdit>(Sheet, x, y + 46, 200, 21);
  off->SetButtonCaption("...");
  off->SetText("Disabled");
  off->SetEnabled(false);
  auto* wide = Place<TGsButtonEdit>(Sheet, x + 210, y + 46, 200, 21);
  wide->SetButtonWidth(40);
  wide->SetButtonCaption("Go");
  wide->SetText("ButtonWidth 40");

  y += 84;
  Caption(Sheet, x, y, "TGsImagePathEdit, TGsFolderEdit");
  auto* image = Place<TGsImagePathEdit>(Sheet, x, y + 18, 200, 21);
  image->SetButtonCaption("...");
  image->SetText("/usr/share/pixmaps/picture.png");
  auto* folder = Place<TGsFolderEdit>(Sheet, x + 210, y + 18, 200, 21);
  folder->SetButtonCaption("...");
  folder->SetText("/tmp");

  y += 56;
  Caption(Sheet, x, y, "TGsMemoInplaceEdit (vertical scroll bar)");
  auto* memo = Place<TGsMemoInplaceEdit>(Sheet, x, y + 18, 200, 89);
  memo->SetScrollBars(ssVertical);
  memo->SetButtonCaption("...");
  memo->SetText("A memo cell's editor:\r\nseveral lines,\r\nwrapped when they are too long for the width.");

  y += 124;
  Caption(Sheet, x, y, "TGsComboBox: drop-down, pick list by name, disabled; TGsFontComboBox");
  auto* combo = Place<TGsComboBox>(Sheet, x, y + 18, 200, 21);
  for (const char* s : {"Apple", "Apricot", "Banana", "Cherry", "Damson", "Elderberry", "Fig", "Grape", "Kiwi", "Lemon",
                        "Mango", "Nectarine"})
    combo->Items()->Add(s);
  combo->AutoComplete = true;
  combo->SetItemIndex(2);
  auto* list = Place<TGsComboBox>(Sheet, x + 210, y + 18, 200, 21);
  for (const char* s : {"1=Daily", "7=Weekly", "30=Monthly"}) list->Items()->Add(s);
  list->DisplayMode = dmValueList;
  list->SetStyle(dsDropDownList);
  list->SetItemIndex(1);
  auto* disabled = Place<TGsComboBox>(Sheet, x, y + 46, 200, 21);
  disabled->Items()->Add("Disabled");
  disabled->SetItemIndex(0);
  disabled->SetEnabled(false);
  auto* fonts = Place<TGsFontComboBox>(Sheet, x + 210, y + 46, 200, 21);
  fonts->SetItemIndex(0);

  Page.Popups["combo"] = [combo] {
    combo->SetFocus();
    combo->SetDroppedDown(true);
  };
  Page.Popups["font"] = [fonts] {
    fonts->SetFocus();
    fonts->SetDroppedDown(true);
  };
}
