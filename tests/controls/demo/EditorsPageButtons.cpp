// The "Editors" page's buttons and splitters: push buttons in their states and glyph layouts, lying and upright
// splitters in two schemes, and a strip arranged like the main window's lower panel (the memo under a 2-pixel
// splitter, three captioned buttons with accelerators).

#include "DemoForm.h"
#include "controls/Gscollection.h"
#include "controls/Gsedit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

using namespace Gscollection;

namespace {

TGsButton* Button(TWinControl* Parent, const char* Caption, int X, int Y, int Width, int Height = 23) {
  auto* b = new TGsButton(Parent);
  b->SetParent(Parent);
  b->SetBounds(X, Y, Width, Height);
  b->SetCaption(Caption);
  return b;
}

// A 16 x 16 green disc on olive (the bottom-left pixel, so olive shows through).
std::unique_ptr<TBitmap> Disc() {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(16, 16);
  b->Canvas()->Brush()->SetColor(clOlive);
  b->Canvas()->FillRect(TRect{0, 0, 16, 16});
  b->Canvas()->Pen()->SetColor(clBlack);
  b->Canvas()->Brush()->SetColor(TColor(0x00A000));
  b->Canvas()->Ellipse(2, 2, 14, 14);
  return b;
}

}  // namespace

void AddEditorButtonItems(TTabSheet* Sheet, const TRect& Area, TDemoPage&) {
  const int x = Area.left, y = Area.top;
  Caption(Sheet, x, y, "TGsButton: plain, default, Down, disabled, arrow");
  Button(Sheet, "Plain", x, y + 18, 86);
  Button(Sheet, "Default", x + 94, y + 18, 86)->SetDefault(true);
  Button(Sheet, "Down", x + 188, y + 18, 86)->SetDown(true);
  Button(Sheet, "Disabled", x + 282, y + 18, 86)->SetEnabled(false);
  Button(Sheet, "Menu", x + 376, y + 18, 86)->SetShowArrow(true);

  Caption(Sheet, x, y + 52, "Glyph left, right, top, bottom; disabled with glyph");
  const TGsButtonLayout layouts[] = {blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom};
  const char* names[] = {"Left", "Right", "Top", "Bottom"};
  auto disc = Disc();
  for (int i = 0; i < 4; ++i) {
    TGsButton* b = Button(Sheet, names[i], x + i * 94, y + 70, 86, i >= 2 ? 44 : 23);
    b->SetGlyph(disc.get());
    b->SetLayout(layouts[i]);
    b->SetTransparent(true);
  }
  TGsButton* off = Button(Sheet, "Off", x + 376, y + 70, 86);
  off->SetGlyph(disc.get());
  off->SetTransparent(true);
  off->SetEnabled(false);

  Caption(Sheet, x, y + 124, "TGsSplitter: lying and upright (9 px), the blue and silver schemes");
  auto* box = new TPanel(Sheet);
  box->SetParent(Sheet);
  box->SetBounds(x, y + 142, 300, 80);
  box->SetBevelOuter(bvNone);
  auto* lying = new TGsSplitter(box);
  lying->SetParent(box);
  lying->SetAlign(alTop);
  lying->SetHeight(9);
  auto* upright = new TGsSplitter(box);
  upright->SetParent(box);
  upright->SetAlign(alLeft);
  auto* silver = new TGsSplitter(box);
  silver->SetParent(box);
  silver->SetAlign(alRight);
  silver->SetColorScheme(Gsthemessupport::csSilver);

  // As the main window's page: the grid's panel, the splitter, the lower panel with the memo and the buttons.
  Caption(Sheet, x, y + 232, "Like the main window: memo under a 2-px lying splitter, three buttons");
  auto* page = new TPanel(Sheet);
  page->SetParent(Sheet);
  page->SetBounds(x, y + 250, Area.right - Area.left, 200);
  page->SetBevelOuter(bvNone);
  auto* lower = new TPanel(page);
  lower->SetParent(page);
  lower->SetBevelOuter(bvNone);
  lower->SetAlign(alBottom);
  lower->SetHeight(140);
  auto* strip = new TGsSplitter(page);
  strip->SetParent(page);
  strip->SetTop(0);
  strip->SetAlign(alBottom);
  strip->SetHeight(2);
  strip->SetCursor(crVSplit);
  strip->SetAutoSnap(false);
  strip->SetMinSize(22);
  strip->SetResizeStyle(rsUpdate);
  auto* upper = new TPanel(page);
  upper->SetParent(page);
  upper->SetAlign(alClient);
  upper->SetCaption("(package grid)");
  auto* buttons = new TPanel(lower);
  buttons->SetParent(lower);
  buttons->SetBevelOuter(bvNone);
  buttons->SetAlign(alBottom);
  buttons->SetHeight(31);
  auto* memo = new Gsedit::TGsMemo(lower);
  memo->SetParent(lower);
  memo->SetAlign(alClient);
  memo->SetColor(clInfoBk);
  memo->SetReadOnly(true);
  memo->SetScrollBars(ssVertical);
  memo->SetWordWrap(false);
  memo->Add("Trovix Program");
  memo->Add("Installed version: %s, remote version: %s", {"2.1.0", "2.2.0"});
  memo->Add("Update file: https://example.invalid/trovix-2.2.0.zip");
  const char* captions[] = {"&Check Now", "&Install Selected", "&Options"};
  for (int i = 0; i < 3; ++i) Button(buttons, captions[i], 4 + i * 118, 4, 110);
}
