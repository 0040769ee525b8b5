// The "Standalone A" page: the shared drawing routines (aligned text in each wrap kind, disabled text, the three
// button looks in every state) and, with --alerts, two stacked notices popped up through an alert list.

#include <cmath>

#include "DemoForm.h"
#include "controls/Gscollection.h"
#include "controls/Gsthemessupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

using namespace Gscollection;

bool DemoAlerts = false;

namespace {

class TRoutineSamples : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(ClientRect());
    c->Font()->SetName("Liberation Sans");
    c->Font()->SetHeight(-11);
    const char* kinds[] = {"None", "Ellipsis", "PathEllipsis", "WordWrap"};
    const String path = "/usr/share/trovix/packages/editor/update.trovu";
    for (int i = 0; i < 4; ++i) {
      const TRect box{0, i * 44, 200, i * 44 + 38};
      c->Font()->SetColor(clWindowText);
      c->TextOut(box.left + 206, box.top + 12, kinds[i]);
      c->Brush()->SetColor(clWindow);
      c->FillRect(box);
      DrawAlignedText(c, TRect{box.left + 4, box.top + 2, box.right - 4, box.bottom - 2},
                      i == 2 ? path : String("Aligned text that is too long for its box & more words"), taLeftJustify,
                      taVerticalCenter, static_cast<Gsclasses::TWrapKind>(i), false, false);
      c->Brush()->SetColor(clBtnFace);
    }
    c->Font()->SetColor(clWindowText);
    c->TextOut(206, 188, "Disabled, centred");
    DrawAlignedText(c, TRect{0, 176, 200, 214}, "Disabled text", taCenter, taVerticalCenter, Gsclasses::wkNone, false,
                    true);

    const char* looks[] = {"Scheme", "Classic", "Themed"};
    const char* states[] = {"Normal", "Down", "Hover", "HoverActive"};
    c->Font()->SetColor(clWindowText);
    for (int s = 0; s < 4; ++s) c->TextOut(330 + s * 64, 0, states[s]);
    for (int look = 0; look < 3; ++look) {
      const int y = 20 + look * 34;
      c->Brush()->SetColor(clBtnFace);
      c->Pen()->SetColor(clBlack);
      c->Font()->SetColor(clWindowText);
      c->TextOut(270, y + 6, looks[look]);
      for (int s = 0; s < 4; ++s) {
        const TRect r{330 + s * 64, y, 386 + s * 64, y + 26};
        c->Brush()->SetColor(clBtnFace);
        const auto state = static_cast<TPathButtonState>(s);
        if (look == 0)
          DrawSchemeButtonEdge(c, r, Gsclasses::beClient, state);
        else if (look == 1)
          DrawClassicButtonEdge(c, r, Gsclasses::beClient, state);
        else
          DrawThemedButtonEdge(this, c, r, Gsclasses::beClient, state);
      }
    }
    c->Brush()->SetColor(clBtnFace);
    c->Font()->SetColor(clWindowText);
    c->TextOut(270, 132, "Focus rectangle");
    DrawBlackWhiteFocusRect(c, TRect{380, 128, 480, 150});
    c->TextOut(270, 166, "Resource bitmaps");
    DrawResourceBitmap(c, 380, 166, "ALERTCLOSE");
    DrawTransparentResourceBitmap(c, 400, 166, "ALERTCLOSEHOVER", clLime);
  }
};

void PopAlerts(TComponent* Owner) {
  auto* list = new TGsAlertList(Owner);
  TGsAlertWindow* plain = list->Add("Trovix", "Two packages can be updated.", false);
  plain->TextMargins()->SetRect(8, 4, 8, 4);
  plain->SetCloseDelay(-1);
  plain->Popup();
  TGsAlertWindow* html = list->Add("Trovix Program", "", false);
  html->SetOptions(TAlertOptions{aoCloseButton, aoOptionsLink, aoHtmlText});
  html->SetText("A new version of <b>Trovix Program</b> is ready.<br><a href=\"details\">Show details</a>");
  html->TextMargins()->SetRect(8, 4, 8, 4);
  html->SetCloseDelay(-1);
  html->Popup();
  // Both slide in on the real clock; wait until they stand.
  for (int i = 0; i < 200 && (html->Height() < 116 || plain->Height() < 116); ++i) {
    Application->ProcessMessages();
    Sleep(10);
  }
}

}  // namespace

void AddStandaloneRoutineItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page) {
  Caption(Sheet, Area.left, Area.top, "Drawing routines: aligned text per wrap kind; button looks per state");
  auto* samples = new TRoutineSamples(Sheet);
  samples->SetParent(Sheet);
  samples->SetBounds(Area.left, Area.top + 18, Area.right - Area.left, 220);
  Caption(Sheet, Area.left, Area.top + 250, "Notices: --alerts pops two through an alert list (screen corner)");
  Page.OpenForScreenshot.push_back([Sheet] {
    if (DemoAlerts) PopAlerts(Sheet);
  });
}

void AddStandaloneFlipItems(TTabSheet* Sheet, const TRect& Area, TDemoPage&) {
  Caption(Sheet, Area.left, Area.top, "Flip container: three flip panels, the last collapsed");
  auto* box = new TGsFlipContainer(Sheet);
  box->SetParent(Sheet);
  box->SetBounds(Area.left, Area.top + 18, Area.right - Area.left, 300);
  struct PanelLook {
    const char* caption;
    THeaderStyle style;
    TDirection direction;
    int height;
  } looks[] = {{"&Solid header", hsSolid, Gsclasses::diLeftToRight, 90},
               {"&Gradient, buttons on the right", hsGradient, Gsclasses::diRightToLeft, 90},
               {"&Office look, collapsed", hsOffice2007, Gsclasses::diLeftToRight, 90}};
  int top = 0;
  for (const PanelLook& s : looks) {
    auto* panel = new TGsFlipPanel(box);
    panel->SetParent(box);
    panel->SetBounds(0, top, Area.right - Area.left - 8, s.height);
    panel->SetCaption(s.caption);
    panel->SetHeaderStyle(s.style);
    panel->SetDrawDirection(s.direction);
    auto* text = new TLabel(panel);
    text->SetParent(panel);
    text->SetBounds(12, 28, 200, 16);
    text->SetCaption("Contents of the panel");
    top += s.height;
  }
  static_cast<TGsFlipPanel*>(box->Controls(2))->SetExpanded(false);
}

void AddStandaloneLabelItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page) {
  Caption(Sheet, Area.left, Area.top, "Link labels (plain, glyph, hovered, disabled, focused); an HTML label");
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetPixelFormat(pf24bit);
  glyph->SetSize(16, 16);
  glyph->Canvas()->Brush()->SetColor(clFuchsia);
  glyph->Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph->Canvas()->Brush()->SetColor(TColor(0xC08000));
  glyph->Canvas()->Ellipse(1, 1, 15, 15);
  const char* captions[] = {"Plain link", "With a glyph", "Hovered", "Disabled", "Focused"};
  TGsLinkLabel* labels[5];
  for (int i = 0; i < 5; ++i) {
    auto* l = new TGsLinkLabel(Sheet);
    l->SetParent(Sheet);
    l->SetLeft(Area.left + (i % 3) * 150);
    l->SetTop(Area.top + 22 + (i / 3) * 28);
    l->Font()->SetColor(TColor(0xCC6600));
    l->SetCaption(captions[i]);
    labels[i] = l;
  }
  labels[1]->SetGlyph(glyph.get());
  labels[3]->SetEnabled(false);
  labels[4]->SetTabStop(true);
  auto* html = new TGsHtmlLabel(Sheet);
  html->SetParent(Sheet);
  html->SetBounds(Area.left, Area.top + 84, Area.right - Area.left - 10, 40);
  html->SetCaption(
      "An <b>HTML</b> label with <i>styles</i>, <font color=\"#C00000\">colour</font> and "
      "<a href=\"https://example.org/\">a link</a> that wraps when the label is too narrow.");
  TGsLinkLabel* hovered = labels[2];
  TGsLinkLabel* focused = labels[4];
  Page.OpenForScreenshot.push_back([hovered, focused] {
    focused->SetFocus();
    hovered->Perform(CM_MOUSEENTER, 0, 0);
  });
}

namespace {

// A w x h face in `face` with a frame in `frame` and a 2-pixel inner line in `line`.
std::unique_ptr<TBitmap> Face(int w, int h, TColor face, TColor frame) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(face);
  b->Canvas()->Pen()->SetColor(frame);
  b->Canvas()->RoundRect(0, 0, w, h, 8, 8);
  return b;
}

// A 32 x 32 disc with a soft edge: blue, fading out at its rim.
std::unique_ptr<TBitmap> AlphaDisc() {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(32, 32);
  for (int y = 0; y < 32; ++y) {
    auto* row = static_cast<unsigned char*>(b->ScanLine(y));
    for (int x = 0; x < 32; ++x) {
      const double d = std::sqrt((x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5));
      const int a = d < 11 ? 255 : d < 16 ? static_cast<int>(255 * (16 - d) / 5) : 0;
      row[x * 4 + 0] = static_cast<unsigned char>(224 * a / 255);
      row[x * 4 + 1] = static_cast<unsigned char>(136 * a / 255);
      row[x * 4 + 2] = 0;
      row[x * 4 + 3] = static_cast<unsigned char>(a);
    }
  }
  return b;
}

}  // namespace

void AddStandaloneGlyphItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page) {
  Caption(Sheet, Area.left, Area.top, "Glyph buttons: normal, hovered, down, disabled; a 32-bit glyph");
  auto normal = Face(80, 26, TColor(0xF0E0D0), TColor(0x906040));
  auto hover = Face(80, 26, TColor(0xFFF0C0), TColor(0xD08000));
  auto down = Face(80, 26, TColor(0xC09060), TColor(0x603000));
  auto disabled = Face(80, 26, clBtnFace, clGrayText);
  const char* captions[] = {"Normal", "Hovered", "Down", "Disabled"};
  TGsGlyphButton* buttons[4];
  for (int i = 0; i < 4; ++i) {
    auto* b = new TGsGlyphButton(Sheet);
    b->SetParent(Sheet);
    b->SetBounds(Area.left + i * 90, Area.top + 20, 80, 26);
    b->SetImage(normal.get());
    b->SetHoverImage(hover.get());
    b->SetDownImage(down.get());
    b->SetDisabledImage(disabled.get());
    b->SetAlignment(taCenter);
    b->SetCaption(captions[i]);
    buttons[i] = b;
  }
  buttons[2]->SetDown(true);
  buttons[3]->SetEnabled(false);
  auto* glyph = new TGsGlyph(Sheet);
  glyph->SetParent(Sheet);
  glyph->SetLeft(Area.left + 370);
  glyph->SetTop(Area.top + 18);
  auto disc = AlphaDisc();
  glyph->SetGlyph(disc.get());
  glyph->SetTransparent(true);
  TGsGlyphButton* hovered = buttons[1];
  Page.OpenForScreenshot.push_back([hovered] { hovered->Perform(CM_MOUSEENTER, 0, 0); });
}

void AddStandaloneFloatItems(TTabSheet* Sheet, const TRect& Area, TDemoPage&) {
  Caption(Sheet, Area.left, Area.top, "Float panel: drag its surface; the button is its child");
  auto* host = new TPanel(Sheet);
  host->SetParent(Sheet);
  host->SetBounds(Area.left, Area.top + 18, Area.right - Area.left, Area.bottom - Area.top - 18);
  host->SetBevelOuter(bvLowered);
  auto* panel = new TGsFloatPanel(host);
  panel->SetParent(host);
  panel->SetBounds(20, 14, 185, 120);
  auto* button = new TButton(panel);
  button->SetParent(panel);
  button->SetBounds(12, 44, 100, 25);
  button->SetCaption("A child");
}

void AddStandaloneHeaderItems(TTabSheet* Sheet, const TRect& Area, TDemoPage&) {
  Caption(Sheet, Area.left, Area.top, "Header panels");
  auto* open = new TGsHeaderPanel(Sheet);
  open->SetParent(Sheet);
  open->SetBounds(Area.left, Area.top + 18, 130, 120);
  open->SetCaption("Expanded");
  open->SetOptions(THeaderOptions{hoCollapseButton, hoColorSchemeFont});
  open->SetPanelStyle(ptGradient);
  auto* shut = new TGsHeaderPanel(Sheet);
  shut->SetParent(Sheet);
  shut->SetBounds(Area.left + 140, Area.top + 18, 130, 120);
  shut->SetCaption("Collapsed");
  shut->SetOptions(THeaderOptions{hoCollapseButton, hoColorSchemeFont});
  shut->SetExpanded(false);
}
