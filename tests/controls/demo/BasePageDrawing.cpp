// The "Base" page's drawing items: HTML samples, every fill of the drawing unit, embossed text and glyphs, the
// providers' check boxes, buttons and focus marks, vertical text, and swatches of the current colour scheme
// with a switch between the schemes.

#include "DemoForm.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"
#include "controls/Gsthemessupport.h"
#include "platform/vcl/ExtCtrls.h"

using namespace Gssharedcommon;
using namespace Gsthemessupport;

namespace {

const char* const kSchemeNames[] = {"Black", "Blue", "Silver", "Blue 2010", "Silver 2010", "Black 2010"};

// A 16 × 16 glyph: a filled arrow on a transparent (bottom-left) ground.
std::unique_ptr<TBitmap> ArrowGlyph(TPixelFormat format) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(format);
  b->SetSize(16, 16);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, 16, 16));
  c->Brush()->SetColor(clNavy);
  c->Pen()->SetColor(clNavy);
  const TPoint arrow[] = {{2, 6}, {8, 6}, {8, 2}, {14, 8}, {8, 14}, {8, 10}, {2, 10}};
  c->Polygon(arrow, 7);
  return b;
}

// A 16 × 16 32-bit glyph: a green disc whose alpha falls off towards its rim.
std::unique_ptr<TBitmap> AlphaGlyph() {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(16, 16);
  for (int y = 0; y < 16; ++y) {
    Byte* p = static_cast<Byte*>(b->ScanLine(y));
    for (int x = 0; x < 16; ++x, p += 4) {
      const int d2 = (x - 8) * (x - 8) + (y - 8) * (y - 8);
      p[0] = 40, p[1] = 160, p[2] = 60;
      p[3] = static_cast<Byte>(d2 >= 64 ? 0 : 255 - d2 * 4);
    }
  }
  return b;
}

// Paints every sample; registered for scheme changes so the swatches follow the switch.
class TDrawingSamples : public TCustomControl {
 public:
  explicit TDrawingSamples(TComponent* AOwner) : TCustomControl(AOwner) {
    SetColor(clBtnFace);
    SchemeNotification(this);
  }
  ~TDrawingSamples() override { RemoveSchemeNotification(this); }

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(ClientRect());
    c->Font()->SetName("Liberation Sans");
    c->Font()->SetHeight(-11);
    c->Font()->SetColor(clWindowText);
    PaintHtml(c, Rect(0, 0, 290, 96));
    PaintFills(c, 104);
    PaintEmbossed(c, Rect(300, 0, 590, 60));
    PaintProviders(c, Rect(300, 66, 590, 170));
    PaintVertical(c, Rect(300, 176, 590, 296));
    PaintSwatches(c, Rect(300, 302, 590, 400));
  }

 private:
  void Caption(TCanvas* c, int x, int y, const String& text) {
    c->Font()->SetStyle({fsBold});
    c->Brush()->SetStyle(bsClear);
    c->TextOut(x, y, text);
    c->Brush()->SetStyle(bsSolid);
    c->Font()->SetStyle({});
  }

  void PaintHtml(TCanvas* c, const TRect& r) {
    Caption(c, r.left, r.top, "HTML text");
    const TRect box = Rect(r.left, r.top + 16, r.right, r.bottom);
    c->Brush()->SetColor(clWindow);
    c->Pen()->SetColor(clBtnShadow);
    c->Rectangle(box);
    TRect inner = box;
    ProcessHTML(c, Gsclasses::ResizeRect(inner, 1, 1, -4, -1),
                "Plain, <b>bold</b>, <i>italic</i>, <u>underlined</u> and <a href=page>a link</a>.<br>"
                "<font color=red>Red</font>, <font color=#008000>green</font>, <font size=11>larger</font> and "
                "<background color=yellow>marked</background> words in a sentence that wraps at the edge.",
                Point(-1, -1), Gsclasses::Indent(2, 1), rtDraw, Gsclasses::wkWordWrap);
  }

  void PaintFills(TCanvas* c, int top) {
    Caption(c, 0, top, "Fills");
    const TColor a = SchemeColor(seGridHeaderGradientStart), b = SchemeColor(seBorder);
    struct Fill {
      const char* name;
      void (*draw)(TCanvas*, const TRect&, TColor, TColor);
    };
    const Fill fills[] = {
        {"Vertical gradient",
         [](TCanvas* c, const TRect& r, TColor a, TColor b) { Gsshareddraw::DrawVertGradient(c, r, a, b); }},
        {"Horizontal gradient",
         [](TCanvas* c, const TRect& r, TColor a, TColor b) { Gsshareddraw::DrawHorzGradient(c, r, a, b); }},
        {"Reflected gradient",
         [](TCanvas* c, const TRect& r, TColor a, TColor b) { Gsshareddraw::DrawHorzReflectGrad(c, r, b, a); }},
        {"Toolbar", [](TCanvas* c, const TRect& r, TColor a, TColor b) { Gsshareddraw::DrawVistaToolbar(c, r, a, b); }},
        {"Glass", [](TCanvas* c, const TRect& r, TColor a,
                     TColor b) { Gsshareddraw::DrawVertGlass(c, r, a, b, (r.bottom - r.top) / 2); }},
        {"Shine", [](TCanvas* c, const TRect& r, TColor a,
                     TColor b) { Gsshareddraw::DrawVertShine(c, r, a, b, (r.bottom - r.top) / 2); }},
        {"Fade over a colour",
         [](TCanvas* c, const TRect& r, TColor, TColor b) {
           c->Brush()->SetColor(b);
           c->FillRect(r);
           Gsshareddraw::DrawVertFade(c, r);
         }},
        {"Provider rows",
         [](TCanvas* c, const TRect& r, TColor a, TColor b) { TGraphicsProvider::DrawGradient(c, r, a, b); }},
        {"Provider columns",
         [](TCanvas* c, const TRect& r, TColor a, TColor b) { TGraphicsProvider::DrawVertGradient(c, r, a, b); }},
    };
    int y = top + 18;
    for (const Fill& f : fills) {
      c->Brush()->SetStyle(bsClear);
      c->TextOut(0, y + 4, f.name);
      c->Brush()->SetStyle(bsSolid);
      // The fade whitens from the top of its canvas, so each fill gets a canvas of its own.
      TBitmap strip;
      strip.SetPixelFormat(pf24bit);
      strip.SetSize(180, 22);
      f.draw(strip.Canvas(), Rect(0, 0, 180, 22), a, b);
      c->Draw(110, y, &strip);
      y += 26;
    }
  }

  void PaintEmbossed(TCanvas* c, const TRect& r) {
    Caption(c, r.left, r.top, "Embossed text and glyphs");
    Gsshareddraw::DrawDisabledText(c, Rect(r.left + 6, r.top + 18, r.left + 120, r.top + 38), "Disabled text",
                                   taLeftJustify, true);
    c->Font()->SetColor(clWindowText);
    auto glyph = ArrowGlyph(pf4bit);
    glyph->SetTransparent(true);
    glyph->SetTransparentColor(clFuchsia);
    c->Draw(r.left + 130, r.top + 20, glyph.get());
    auto embossed = ArrowGlyph(pf24bit);
    Gsshareddraw::GrayscaleSimpleBitmap(embossed.get());
    c->Draw(r.left + 152, r.top + 20, embossed.get());
    auto alpha = AlphaGlyph();
    Gsshareddraw::ApplyBitmap(c, r.left + 190, r.top + 20, alpha.get());
    TDrawProvider::GrayscaleBitmap(c, r.left + 212, r.top + 20, alpha.get(), ColorToRGB(clBtnFace));
    auto grey = ArrowGlyph(pf24bit);
    Gsshareddraw::GrayscaleBitmap(grey.get());
    grey->SetTransparentColor(grey->Canvas()->Pixels(0, 15));
    grey->SetTransparent(true);
    c->Draw(r.left + 234, r.top + 20, grey.get());
  }

  void PaintProviders(TCanvas* c, const TRect& r) {
    Caption(c, r.left, r.top,
            IsThemed() ? "Check boxes (themed), buttons, focus" : "Check boxes (classic), buttons, focus");
    struct Box {
      bool checked, pressed, hover;
    };
    const Box boxes[] = {{false, false, false}, {true, false, false}, {false, false, true},
                         {true, false, true},   {false, true, true},  {true, true, true}};
    int x = r.left;
    for (const Box& b : boxes) {
      TGraphicsProvider::DrawCheckBox(Handle(), c, Rect(x, r.top + 16, x + 20, r.top + 36), taCenter, taVerticalCenter,
                                      b.checked, b.pressed, b.hover);
      x += 24;
    }
    const struct {
      int column, row;
      bool flag;
      const char* label;
      void (*draw)(TCanvas*, const TRect&, bool);
    } marks[] = {{0, 0, false, "Button", TGraphicsProvider::DrawButton},
                 {1, 0, true, "Dark", TGraphicsProvider::DrawButton},
                 {0, 1, true, "Solid", TGraphicsProvider::DrawFocused},
                 {1, 1, false, "Dotted", TGraphicsProvider::DrawFocused}};
    for (const auto& m : marks) {
      const TRect box = Bounds(r.left + m.column * 90, r.top + 44 + m.row * 30, 80, 22);
      m.draw(c, box, m.flag);
      c->Brush()->SetStyle(bsClear);
      c->TextOut(box.left + (80 - c->TextWidth(m.label)) / 2, box.top + 4, m.label);
      c->Brush()->SetStyle(bsSolid);
    }
  }

  void PaintVertical(TCanvas* c, const TRect& r) {
    Caption(c, r.left, r.top, "Vertical text");
    c->Brush()->SetColor(SchemeColor(seGroupHeader));
    c->FillRect(Rect(r.left, r.top + 16, r.left + 60, r.bottom));
    DrawVerticalText(c, Rect(r.left + 4, r.top + 18, r.left + 60, r.bottom - 4), "Reads upwards", false);
    DrawVerticalText(c, Rect(r.left + 70, r.top + 18, r.left + 140, r.bottom - 4), "Two lines\rside by side", true);
  }

  void PaintSwatches(TCanvas* c, const TRect& r) {
    Caption(c, r.left, r.top, String("Scheme ") + kSchemeNames[ColorScheme - csBlack]);
    for (int e = 0; e < ColorSchemeElementCount; ++e) {
      const int x = r.left + (e % 12) * 24, y = r.top + 18 + (e / 12) * 24;
      c->Brush()->SetColor(SchemeColor(static_cast<TColorSchemeElement>(e)));
      c->Pen()->SetColor(clBtnShadow);
      c->Rectangle(x, y, x + 20, y + 20);
    }
  }
};

}  // namespace

void AddDrawingItems(TTabSheet* Sheet, const TRect& Area, TDemoPage&) {
  auto* samples = new TDrawingSamples(Sheet);
  samples->SetBounds(Area.left, Area.top, Area.right - Area.left, 400);
  samples->SetParent(Sheet);

  auto* scheme = new TGsColorScheme(Sheet);
  auto* choice = new TRadioGroup(Sheet);
  choice->SetParent(Sheet);
  choice->SetCaption("Colour scheme");
  choice->SetColumns(3);
  choice->SetBounds(Area.left + 300, Area.top + 410, 290, 70);
  for (const char* name : kSchemeNames) choice->Items()->Add(name);
  choice->SetItemIndex(ColorScheme - csBlack);
  choice->OnClick = [scheme, choice](TObject*) {
    if (choice->ItemIndex() >= 0) scheme->SetColorScheme(static_cast<TColorSchemes>(csBlack + choice->ItemIndex()));
  };
}
