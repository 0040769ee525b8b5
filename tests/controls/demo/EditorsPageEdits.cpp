// The "Editors" page's edits: an edit with glyph and preview, spin pairs (enabled, disabled), check boxes and
// radio buttons (checked, unchecked, disabled).

#include "DemoForm.h"
#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "platform/vcl/StdCtrls.h"

using namespace Gsedit;

namespace {

std::unique_ptr<TBitmap> Square() {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(16, 16);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect{0, 0, 16, 16});
  b->Canvas()->Brush()->SetColor(clNavy);
  b->Canvas()->FillRect(TRect{3, 3, 13, 13});
  return b;
}

}  // namespace

void AddEditorEditItems(TTabSheet* Sheet, const TRect& Area, TDemoPage&) {
  const int x = Area.left, y = Area.top;
  Caption(Sheet, x, y, "TGsEdit with glyph and preview; spin buttons, enabled and disabled");
  auto* edit = new TGsEdit(Sheet);
  edit->SetParent(Sheet);
  edit->SetBounds(x, y + 18, 220, 21);
  edit->SetText("Glyph and preview");
  auto square = Square();
  edit->SetGlyph(square.get());
  edit->SetShowPreview(true);
  edit->OnCustomPreviewDraw = [edit](TObject*, const TRect& r) {
    edit->EditInfo()->Canvas()->Brush()->SetColor(clTeal);
    edit->EditInfo()->Canvas()->FillRect(r);
  };
  auto* spin = new TGsSpinButtons(edit);
  spin->SetParent(Sheet);
  spin->SetBounds(x + 228, y + 18, 17, 21);
  auto* offEdit = new TGsEdit(Sheet);
  offEdit->SetParent(Sheet);
  offEdit->SetBounds(x + 256, y + 18, 100, 21);
  offEdit->SetText("Disabled");
  offEdit->SetEnabled(false);
  auto* spinOff = new TGsSpinButtons(offEdit);
  spinOff->SetParent(Sheet);
  spinOff->SetBounds(x + 360, y + 18, 17, 21);

  Caption(Sheet, x, y + 52, "TGsCheckBox and TGsRadioButton: checked, unchecked, disabled");
  const char* captions[] = {"Checked", "Unchecked", "Disabled"};
  for (int i = 0; i < 3; ++i) {
    auto* box = new TGsCheckBox(Sheet);
    box->SetParent(Sheet);
    box->SetBounds(x + i * 110, y + 70, 104, 21);
    box->SetCaption(captions[i]);
    box->SetChecked(i != 1);
    box->SetEnabled(i != 2);
    auto* radio = new TGsRadioButton(Sheet);
    radio->SetParent(Sheet);
    radio->SetBounds(x + i * 110, y + 96, 104, 21);
    radio->SetBorderStyle(bsNone);
    radio->SetCaption(captions[i]);
    radio->SetEnabled(i != 2);
    if (i == 0) radio->SetChecked(true);
  }
  Caption(Sheet, x, y + 126, "Right-justified check box");
  auto* right = new TGsCheckBox(Sheet);
  right->SetParent(Sheet);
  right->SetBounds(x, y + 144, 160, 21);
  right->SetAlignment(taRightJustify);
  right->SetCaption("Glyph at the right");
  right->SetChecked(true);

  Caption(Sheet, x, y + 232, "TGsNumberEdit ($, kg), TGsSpinEdit with its push button, TGsTimeEdit");
  auto* number = new TGsNumberEdit(Sheet);
  number->SetParent(Sheet);
  number->SetBounds(x, y + 250, 120, 21);
  number->SetTextBefore("$");
  number->SetTextAfter(" kg");
  number->SetValue(12.5);
  auto* spinEdit = new TGsSpinEdit(Sheet);
  spinEdit->SetParent(Sheet);
  spinEdit->SetBounds(x + 130, y + 250, 120, 21);
  spinEdit->SetShowButton(true);
  spinEdit->SetButtonCaption("...");
  spinEdit->SetValue(42);
  auto* time = new TGsTimeEdit(Sheet);
  time->SetParent(Sheet);
  time->SetBounds(x + 260, y + 250, 110, 21);
  time->SetText("12:30:00");

  Caption(Sheet, x, y + 286, "TGsMonthCalendar: May 2024, the 9th selected, with the None button");
  auto* calendar = new TGsMonthCalendar(Sheet);
  calendar->SetParent(Sheet);
  calendar->SetLeft(x);
  calendar->SetTop(y + 304);
  calendar->SetStartDay(dwMonday);
  calendar->SetDate(EncodeDate(2024, 5, 9));
  calendar->SetShowNoneButton(true);

  Caption(Sheet, x, y + 178, "Embedded buttons: execute (plain, down), drop-down; mini buttons (normal, tool, down)");
  auto* host = new TGsEdit(Sheet);
  host->SetParent(Sheet);
  host->SetBounds(x, y + 196, 150, 21);
  host->SetText("Edit with buttons");
  for (int i = 0; i < 2; ++i) {
    auto* execute = new TGsExecuteButton(host);
    execute->SetEdit(host);
    execute->SetParent(Sheet);
    execute->SetBounds(x + 154 + i * 24, y + 196, 21, 21);
    execute->SetCaption("...");
    execute->SetDown(i == 1);
  }
  auto* drop = new TDropDownButton(host);
  drop->SetEdit(host);
  drop->SetParent(Sheet);
  drop->SetBounds(x + 206, y + 196, 16, 21);
  const char* minis[] = {"Today", "None", "Down"};
  for (int i = 0; i < 3; ++i) {
    auto* mini = new Gspopupcontrol::TGsMiniButton(Sheet);
    mini->SetParent(Sheet);
    mini->SetBounds(x + 236 + i * 58, y + 196, 54, 21);
    mini->SetCaption(minis[i]);
    mini->SetKind(i == 1 ? Gspopupcontrol::sbkTool : Gspopupcontrol::sbkNormal);
    mini->SetDown(i == 2);
  }
}
