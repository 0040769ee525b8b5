// A picture of the control suite's editors and buttons: push buttons in their states and glyph layouts, lying
// and upright splitters, and a strip arranged like the main window's lower panel. --classic paints without
// themes; --screenshot PATH saves the screen's windows to PATH and ends.

#include <cstdio>
#include <cstring>

#include "controls/Gscollection.h"
#include "controls/Gsedit.h"
#include "platform/qt/WindowCapture.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Themes.h"

using namespace Gscollection;
using Gsedit::TGsMemo;

namespace {

void Settle() {
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    Sleep(10);
  }
}

// A 16 x 16 green disc on olive (the bottom-left pixel, so olive shows through).
std::unique_ptr<TBitmap> Glyph() {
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

class TEditorsForm : public TForm {
 public:
  explicit TEditorsForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Editors");
    SetBounds(40, 40, 640, 420);
    Label("TGsButton: plain, default, Down, disabled, arrow", 10, 8);
    TGsButton* plain = Button("Plain", 10, 28, 90);
    SetActiveControl(plain);
    Button("Default", 110, 28, 90)->SetDefault(true);
    Button("Down", 210, 28, 90)->SetDown(true);
    Button("Disabled", 310, 28, 90)->SetEnabled(false);
    Button("Menu", 410, 28, 90)->SetShowArrow(true);

    Label("Glyph left, right, top, bottom; transparent; disabled with glyph", 10, 64);
    const TGsButtonLayout layouts[] = {blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom};
    const char* names[] = {"Left", "Right", "Top", "Bottom"};
    auto glyph = Glyph();
    for (int i = 0; i < 4; ++i) {
      TGsButton* b = Button(names[i], 10 + i * 100, 84, 90, i >= 2 ? 44 : 23);
      b->SetGlyph(glyph.get());
      b->SetLayout(layouts[i]);
      b->SetTransparent(true);
    }
    TGsButton* disabled = Button("Off", 410, 84, 90);
    disabled->SetGlyph(glyph.get());
    disabled->SetTransparent(true);
    disabled->SetEnabled(false);

    Label("TGsSplitter: lying (9 px) and upright (9 px), colour schemes", 10, 138);
    auto* box = new TPanel(this);
    box->SetParent(this);
    box->SetBounds(10, 158, 300, 80);
    box->SetBevelOuter(bvNone);
    auto* lying = new TGsSplitter(this);
    lying->SetParent(box);
    lying->SetAlign(alTop);
    lying->SetHeight(9);
    auto* upright = new TGsSplitter(this);
    upright->SetParent(box);
    upright->SetAlign(alLeft);
    auto* silver = new TGsSplitter(this);
    silver->SetParent(box);
    silver->SetAlign(alRight);
    silver->SetColorScheme(Gsthemessupport::csSilver);

    auto* edit = new Gsedit::TGsEdit(this);
    edit->SetParent(this);
    edit->SetBounds(330, 160, 200, 21);
    edit->SetText("Glyph and preview");
    edit->SetGlyph(glyph.get());
    edit->SetShowPreview(true);
    edit->OnCustomPreviewDraw = [edit](TObject*, const TRect& r) {
      edit->EditInfo()->Canvas()->Brush()->SetColor(clTeal);
      edit->EditInfo()->Canvas()->FillRect(r);
    };

    auto* spin = new Gsedit::TGsSpinButtons(edit);
    spin->SetParent(this);
    spin->SetBounds(540, 160, 17, 21);
    auto* spinOff = new Gsedit::TGsSpinButtons(disabled);
    spinOff->SetParent(this);
    spinOff->SetBounds(564, 160, 17, 21);

    const char* checks[] = {"Checked", "Unchecked", "Disabled"};
    for (int i = 0; i < 3; ++i) {
      auto* box = new Gsedit::TGsCheckBox(this);
      box->SetParent(this);
      box->SetBounds(330 + i * 100, 190, 95, 21);
      box->SetBorderStyle(bsNone);
      box->SetCaption(checks[i]);
      box->SetChecked(i != 1);
      box->SetEnabled(i != 2);
      auto* radio = new Gsedit::TGsRadioButton(this);
      radio->SetParent(this);
      radio->SetBounds(330 + i * 100, 214, 95, 21);
      radio->SetBorderStyle(bsNone);
      radio->SetCaption(checks[i]);
      radio->SetEnabled(i != 2);
      if (i == 0) radio->SetChecked(true);
    }

    // As the main window's lower panel: the memo under a 2-pixel splitter, three buttons below.
    Label("Like the main window: memo under a 2-px lying splitter, three buttons", 10, 246);
    auto* page = new TPanel(this);
    page->SetParent(this);
    page->SetBounds(10, 266, 620, 145);
    page->SetBevelOuter(bvNone);
    auto* lower = new TPanel(page);
    lower->SetParent(page);
    lower->SetBevelOuter(bvNone);
    lower->SetAlign(alBottom);
    lower->SetHeight(120);
    auto* strip = new TGsSplitter(this);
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
    auto* memo = new TGsMemo(lower);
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
    for (int i = 0; i < 3; ++i) {
      auto* b = new TGsButton(buttons);
      b->SetParent(buttons);
      b->SetBounds(4 + i * 118, 4, 110, 23);
      b->SetCaption(captions[i]);
    }
  }

 private:
  void Label(const char* text, int x, int y) {
    auto* l = new TLabel(this);
    l->SetParent(this);
    l->SetCaption(text);
    l->SetBounds(x, y, 600, 16);
  }
  TGsButton* Button(const char* caption, int x, int y, int width, int height = 23) {
    auto* b = new TGsButton(this);
    b->SetParent(this);
    b->SetBounds(x, y, width, height);
    b->SetCaption(caption);
    return b;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  bool classic = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
    else if (std::strcmp(argv[i], "--classic") == 0) classic = true;
  }
  if (classic) SetThemeAppProperties(STAP_ALLOW_NONCLIENT);
  Application->Initialize();
  TEditorsForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  if (!screenshot) {
    Application->Run();
    return 0;
  }
  Settle();
  const bool saved = platform_detail::platform_qt::SaveScreenImage(screenshot);
  std::printf("%s %s\n", saved ? "saved" : "could not save", screenshot);
  return saved ? 0 : 1;
}
