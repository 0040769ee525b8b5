// The flat bitmap button, the tool button and their glyph machinery: glyph counts, layout, state images read
// back pixel by pixel, fills, kinds and groups.
#include <gtest/gtest.h>

#include <memory>

#include "components/ButtonsNew.h"
#include "platform/testing/ManualClock.h"
#include "platform/vcl/ActnList.h"
#include "tests/support/gui/FormTest.h"
#include "tests/support/gui/Input.h"

namespace {

constexpr TColor Magenta = 0xFF00FF, Blue = 0xFF0000, White = 0xFFFFFF, Grey = 0x808080, Black = 0x000000;

std::unique_ptr<TBitmap> Strip(int width, int height, TColor fill = clOlive) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(width, height);
  b->Canvas()->Brush()->SetColor(fill);
  b->Canvas()->FillRect(TRect{0, 0, width, height});
  return b;
}

TColor Rgb(TColor c) { return TColor(ColorToRGB(c)); }

// A state image drawn on magenta: masked pixels stay magenta.
std::unique_ptr<TBitmap> StateImage(TButtonGlyph& glyph, TButtonState state, int size) {
  auto out = Strip(size, size, Magenta);
  const int index = glyph.CreateButtonGlyph(state);
  EXPECT_GE(index, 0);
  ImageList_DrawEx(glyph.GlyphList()->Handle(), index, out->Canvas()->Handle(), 0, 0, 0, 0, CLR_NONE, CLR_NONE,
                   ILD_TRANSPARENT);
  return out;
}

TEST(ButtonGlyph, NumGlyphsFollowsSquareStrips) {
  const struct {
    int width, height, before, expected;
  } cases[] = {{96, 48, 3, 2}, {240, 48, 3, 1}, {100, 48, 3, 3}, {64, 16, 1, 4}, {16, 0, 3, 3}};
  for (const auto& c : cases) {
    TButtonGlyph glyph;
    glyph.SetNumGlyphs(c.before);
    glyph.SetGlyph(Strip(c.width, c.height).get());
    EXPECT_EQ(glyph.NumGlyphs(), c.expected) << c.width << "x" << c.height;
  }
}

TEST(ButtonGlyph, StateImages) {
  // Two images: up is a black square on olive; the disabled image has a white, a grey and an olive pixel and a
  // blue corner (the bottom-left pixel decides the mask).
  auto strip = Strip(32, 16);
  strip->Canvas()->SetPixels(4, 4, Black);
  strip->Canvas()->SetPixels(16 + 2, 2, White);
  strip->Canvas()->SetPixels(16 + 3, 3, Grey);
  strip->Canvas()->SetPixels(16, 15, Blue);
  TButtonGlyph two;
  two.SetGlyph(strip.get());
  ASSERT_EQ(two.NumGlyphs(), 2);
  EXPECT_EQ(two.CreateButtonGlyph(bsDown), two.CreateButtonGlyph(bsUp)) << "down uses up below 3 images";
  auto disabled = StateImage(two, bsDisabled, 16);
  EXPECT_EQ(disabled->Canvas()->Pixels(2, 2), Rgb(clBtnHighlight));
  EXPECT_EQ(disabled->Canvas()->Pixels(3, 3), Rgb(clBtnShadow));
  EXPECT_EQ(disabled->Canvas()->Pixels(8, 8), Rgb(clBtnFace));
  EXPECT_EQ(disabled->Canvas()->Pixels(0, 15), Magenta) << "the bottom-left colour is transparent";

  // One image: the disabled state is the engraved silhouette of the dark pixels.
  auto single = Strip(16, 16);
  single->Canvas()->SetPixels(4, 4, Black);
  TButtonGlyph one;
  one.SetGlyph(single.get());
  auto engraved = StateImage(one, bsDisabled, 16);
  EXPECT_EQ(engraved->Canvas()->Pixels(4, 4), Rgb(clBtnShadow));
  EXPECT_EQ(engraved->Canvas()->Pixels(5, 5), Rgb(clBtnHighlight));
  EXPECT_EQ(engraved->Canvas()->Pixels(8, 8), Magenta) << "the face around it is transparent";
  auto up = StateImage(one, bsUp, 16);
  EXPECT_EQ(up->Canvas()->Pixels(4, 4), Black);
  EXPECT_EQ(up->Canvas()->Pixels(8, 8), Magenta) << "the olive corner colour is transparent";
}

TEST(ButtonGlyph, ListsAreSharedAndFreedWithTheirLastImage) {
  {
    TButtonGlyph a, b;
    a.SetGlyph(Strip(16, 16).get());
    b.SetGlyph(Strip(16, 16).get());
    a.CreateButtonGlyph(bsUp);
    b.CreateButtonGlyph(bsUp);
    EXPECT_EQ(a.GlyphList(), b.GlyphList());
    EXPECT_EQ(a.GlyphList()->Count(), 2);
    a.Invalidate();
    EXPECT_EQ(b.GlyphList()->Count(), 1);
    // The released slot is reused.
    a.CreateButtonGlyph(bsUp);
    EXPECT_EQ(a.GlyphList()->TImageList::Count(), 2);
  }
  EXPECT_EQ(GlyphCache(), nullptr);
}

TEST(ButtonGlyph, Layout) {
  TBitmap surface;
  surface.SetSize(91, 69);
  TCanvas* canvas = surface.Canvas();
  TRect measured{0, 0, 91, 0};
  DrawTextA(canvas->Handle(), "Go", -1, &measured, DT_CALCRECT);
  const int t = measured.right;
  TButtonGlyph glyph;
  glyph.SetGlyph(Strip(32, 32).get());
  TButtonGlyph none;
  const struct {
    const char* what;
    TButtonGlyph* glyph;
    const char* caption;
    TButtonLayout layout;
    int margin, spacing;
    UINT flags;
    int textLeft;
  } cases[] = {
      {"even spread", &glyph, "Go", blGlyphLeft, -1, -1, 0, (91 - (32 + t)) / 3 * 2 + 32},
      {"centred with spacing", &glyph, "Go", blGlyphLeft, -1, 4, 0, (91 - (32 + 4 + t) + 1) / 2 + 36},
      {"margin set, even spacing", &glyph, "Go", blGlyphLeft, 5, -1, 0, 5 + 32 + ((91 - 37) - t) / 2},
      {"no caption: no spacing", &glyph, "", blGlyphLeft, -1, 4, 0, (91 - 32 + 1) / 2 + 32},
      {"no glyph: no spacing", &none, "Go", blGlyphLeft, -1, 4, 0, (91 - t + 1) / 2},
      {"right to left swaps", &glyph, "Go", blGlyphLeft, 3, 2, DT_RIGHT, 91 - 3 - 32 - 2 - t},
      {"glyph right", &glyph, "Go", blGlyphRight, 3, 2, 0, 91 - 3 - 32 - 2 - t},
  };
  for (const auto& c : cases) {
    const TRect text = c.glyph->Draw(canvas, TRect{0, 0, 91, 69}, TPoint{0, 0}, c.caption, c.layout, c.margin,
                                     c.spacing, bsUp, true, c.flags);
    EXPECT_EQ(text.left, c.textLeft) << c.what;
  }
  const TRect top = glyph.Draw(canvas, TRect{0, 0, 91, 69}, TPoint{1, 1}, "Go", blGlyphTop, -1, 1, bsUp, true, 0);
  EXPECT_EQ(top.top, (69 - (32 + 1 + (top.bottom - top.top)) + 1) / 2 + 32 + 1 + 1) << "top layout, pressed";
}

class BitBtnNewTest : public FormTest {
 protected:
  // The button drawn into a bitmap as for an owner-draw request with these item states.
  std::unique_ptr<TBitmap> Drawn(TBitBtnNew* button, UINT itemState) {
    auto out = Strip(button->Width(), button->Height(), Magenta);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.itemState = itemState;
    item.hDC = out->Canvas()->Handle();
    item.rcItem = RECT{0, 0, button->Width(), button->Height()};
    button->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    return out;
  }
  static int FirstBlackColumn(TBitmap* b) {
    for (int x = 0; x < b->Width(); ++x)
      for (int y = 0; y < b->Height(); ++y)
        if (b->Canvas()->Pixels(x, y) == Black) return x;
    return -1;
  }
};

TEST_F(BitBtnNewTest, FillPrecedenceAndThePressShift) {
  auto* button = Add<TBitBtnNew>(TRect{10, 10, 101, 79});
  button->DownColor = TColor(0x0000FF);
  button->PressColor = TColor(0x00FF00);
  button->OnMouseColor = TColor(0xFF0000);
  button->SetColor(TColor(0x00FFFF));
  auto glyph = Strip(8, 8);
  glyph->Canvas()->SetPixels(3, 3, Black);
  button->SetGlyph(glyph.get());
  const struct {
    bool down, inside;
    UINT state;
    TColor fill;
  } cases[] = {
      {false, false, 0, 0x00FFFF},
      {false, true, 0, 0xFF0000},
      {false, true, ODS_SELECTED, 0x00FF00},
      {true, true, ODS_SELECTED, 0x0000FF},
  };
  for (const auto& c : cases) {
    button->Down = c.down;
    Hover(button, c.inside);
    auto drawn = Drawn(button, c.state);
    EXPECT_EQ(drawn->Canvas()->Pixels(2, 2), c.fill) << c.down << c.inside << c.state;
    EXPECT_EQ(drawn->Canvas()->Pixels(0, 0), Rgb(clBtnShadow)) << "the frame";
  }
  button->Down = false;
  const int up = FirstBlackColumn(Drawn(button, 0).get());
  EXPECT_EQ(FirstBlackColumn(Drawn(button, ODS_SELECTED).get()), up + 1);
  button->Down = true;
  EXPECT_EQ(FirstBlackColumn(Drawn(button, 0).get()), up) << "held down is not shifted";
}

TEST_F(BitBtnNewTest, KindsSettersAndEvents) {
  auto* button = Add<TBitBtnNew>(TRect{10, 10, 101, 40});
  button->SetKind(bkOK);
  EXPECT_EQ(button->Kind(), bkOK);
  EXPECT_EQ(button->Caption(), "OK");
  EXPECT_EQ(button->NumGlyphs(), 2);
  EXPECT_TRUE(button->Default());
  button->SetModalResult(mrCancel);
  EXPECT_EQ(button->Kind(), bkCustom) << "reading the kind after a change";

  auto* loading = new TBitBtnNew(form);
  loading->BeginLoading();
  loading->SetCaption("Go");
  loading->SetKind(bkOK);
  loading->EndLoading();
  EXPECT_EQ(loading->Caption(), "Go");

  button->SetMargin(-2);
  EXPECT_EQ(button->Margin(), -1);
  button->SetNumGlyphs(7);
  EXPECT_EQ(button->NumGlyphs(), 4);

  int rightClicks = 0, clicks = 0;
  button->RightClick = [&](TObject*) { ++rightClicks; };
  button->OnClick = [&](TObject*) { ++clicks; };
  button->SetModalResult(mrNone);
  input::MouseDown(button->Handle(), POINT{5, 5}, VK_RBUTTON);
  input::MouseUp(button->Handle(), POINT{5, 5}, VK_RBUTTON);
  Pump();
  EXPECT_EQ(rightClicks, 1);
  EXPECT_EQ(clicks, 0);
  input::MouseMove(button->Handle(), POINT{5, 5});
  Pump();
  EXPECT_TRUE(button->MouseInside());
  input::MouseMove(form->Handle(), POINT{390, 290});
  Pump();
  EXPECT_FALSE(button->MouseInside());
}

// A double click is one more press of the bitmap button, unless the button ignores double clicks (the banner's
// does, the window handling the second press when the desktop has long counted it one); a key held on either
// kind of button is one click.
TEST_F(BitBtnNewTest, ADoubleClickIsTwoClicksOrOneAndAHeldKeyIsOneClick) {
  auto* button = Add<TBitBtnNew>(TRect{10, 10, 101, 79});
  button->SetCaption("&Go");
  auto* tool = Add<TSpeedButtonNew>(TRect{120, 10, 143, 32});
  tool->SetCaption("&T");
  int clicks = 0, toolClicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  tool->OnClick = [&](TObject*) { ++toolClicks; };
  Pump();
  platform_testing::ManualClock clock;
  for (const bool ignore : {false, true}) {
    SCOPED_TRACE(ignore ? "ignoring double clicks" : "plain");
    button->SetIgnoreDoubleClicks(ignore);
    clicks = 0;
    clock.AdvanceTime(10 * GetDoubleClickTime());
    for (const bool second : {false, true}) {
      input::MouseDown(button->Handle(), POINT{40, 30}, VK_LBUTTON, second);
      input::MouseUp(button->Handle(), POINT{40, 30}, VK_LBUTTON);
      Pump();
    }
    EXPECT_EQ(clicks, ignore ? 1 : 2);
  }
  const struct {
    const char* name;
    int key;
    const char* text;
    bool alt;
    int& clicks;
  } held[] = {{"Enter on the focused bitmap button", VK_RETURN, "\r", false, clicks},
              {"the tool button's mnemonic", 'T', "t", true, toolClicks}};
  for (const auto& h : held) {
    SCOPED_TRACE(h.name);
    button->SetFocus();
    Pump();
    h.clicks = 0;
    if (h.alt) input::KeyDown(VK_MENU);
    input::KeyDown(h.key, h.text);
    for (int repeat = 0; repeat < 12; ++repeat) input::KeyRepeat(h.key, h.text);
    input::KeyUp(h.key);
    if (h.alt) input::KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(h.clicks, 1);
  }
}

class SpeedButtonNewTest : public FormTest {
 protected:
  TSpeedButtonNew* Button(int left, int group = 0) {
    auto* b = Add<TSpeedButtonNew>(TRect{left, 10, left + 23, 32});
    b->SetGroupIndex(group);
    b->OnClick = [this, b](TObject*) { clicked.push_back(b); };
    return b;
  }
  void Press(TSpeedButtonNew* b, int releaseY) {
    input::MouseDown(form->Handle(), POINT{b->Left() + 5, b->Top() + 5}, VK_LBUTTON);
    input::MouseUp(form->Handle(), POINT{b->Left() + 5, b->Top() + releaseY}, VK_LBUTTON);
    Pump();
  }
  std::vector<TSpeedButtonNew*> clicked;
};

TEST_F(SpeedButtonNewTest, Groups) {
  auto* loose = Button(10);
  auto* a = Button(40, 1);
  auto* b = Button(70, 1);
  loose->SetDown(true);
  EXPECT_FALSE(loose->Down()) << "only a grouped button can be down";
  Press(a, 5);
  EXPECT_TRUE(a->Down());
  Press(b, 5);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down()) << "pressing another button of the group raises the first";
  b->SetDown(false);
  EXPECT_TRUE(b->Down()) << "without AllowAllUp the down button stays down";
  a->SetAllowAllUp(true);
  EXPECT_TRUE(b->AllowAllUp()) << "the group takes the sender's AllowAllUp";
  b->SetDown(false);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(clicked, (std::vector<TSpeedButtonNew*>{a, b}));
}

// The library's speed button and the tool button broadcast the same group message to their siblings; each must
// see the other as a stranger, not read it as one of its own class.
TEST_F(SpeedButtonNewTest, ALibrarySpeedButtonWithTheSameGroupIsNotInTheSet) {
  auto* tool = Button(10, 1);
  auto* library = Add<TSpeedButton>(TRect{40, 10, 63, 32});
  library->SetGroupIndex(1);
  auto* libraryPeer = Add<TSpeedButton>(TRect{70, 10, 93, 32});
  libraryPeer->SetGroupIndex(1);

  library->SetDown(true);
  tool->SetDown(true);
  EXPECT_TRUE(library->Down()) << "the tool button going down leaves the library button alone";
  EXPECT_TRUE(tool->Down()) << "the library button going down left the tool button alone";

  tool->SetAllowAllUp(true);
  EXPECT_FALSE(library->AllowAllUp()) << "a tool button's AllowAllUp is not the library set's";
  library->SetAllowAllUp(true);
  EXPECT_TRUE(libraryPeer->AllowAllUp()) << "the library set still shares its AllowAllUp";

  libraryPeer->SetDown(true);
  EXPECT_FALSE(library->Down()) << "the library set still keeps one button down";
  EXPECT_TRUE(tool->Down());
}

TEST_F(SpeedButtonNewTest, AReleaseOnTheRowBelowIsOutside) {
  auto* a = Button(40, 1);
  Press(a, a->ClientHeight() - 1);
  EXPECT_TRUE(a->Down());
  a->SetAllowAllUp(true);
  Press(a, a->ClientHeight());
  EXPECT_TRUE(a->Down()) << "no toggle";
  EXPECT_EQ(clicked.size(), 1u) << "no click";
  EXPECT_EQ(a->State(), bsExclusive);
}

TEST(DrawButtonFace, ContentRectangle) {
  const struct {
    TButtonStyle style;
    bool down;
    TRect expected;
  } cases[] = {{bsNew, false, {1, 1, 38, 18}},
               {bsNew, true, {2, 2, 39, 19}},
               {bsWin31, false, {1, 1, 38, 18}},
               {bsWin31, true, {2, 2, 39, 19}}};
  for (const auto& c : cases) {
    auto surface = Strip(40, 20, Magenta);
    EXPECT_EQ(DrawButtonFace(surface->Canvas(), TRect{0, 0, 40, 20}, 1, c.style, true, c.down, false), c.expected);
    EXPECT_EQ(surface->Canvas()->Pixels(20, 10), Rgb(clBtnFace)) << "the middle is filled";
  }
}

}  // namespace

namespace {

class ButtonActionTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    images = new TImageList(form);
    auto picture = Strip(16, 16, TColor(0x00FF00));
    images->Add(picture.get(), nullptr);
    actions = new TActionList(form);
    actions->SetImages(images);
    action = new TAction(form);
    action->SetActionList(actions);
    action->SetCaption("Check");
  }
  TImageList* images = nullptr;
  TActionList* actions = nullptr;
  TAction* action = nullptr;
};

TEST_F(ButtonActionTest, AnEmptyGlyphTakesTheActionsImage) {
  action->SetImageIndex(0);
  auto* button = Add<TBitBtnNew>(TRect{10, 10, 101, 40});
  button->SetAction(action);
  EXPECT_EQ(button->Caption(), "Check");
  ASSERT_EQ(button->GetGlyph()->Width(), 16);
  EXPECT_EQ(button->GetGlyph()->Canvas()->Pixels(8, 8), TColor(0x00FF00));
  auto* invalid = Add<TBitBtnNew>(TRect{10, 50, 101, 80});
  action->SetImageIndex(5);
  invalid->SetAction(action);
  EXPECT_TRUE(invalid->GetGlyph()->Empty()) << "an image index past the list gives no glyph";
}

TEST_F(ButtonActionTest, HelpKindOpensTheNearestHelpContext) {
  auto* button = Add<TBitBtnNew>(TRect{10, 10, 101, 40});
  button->SetKind(bkHelp);
  form->SetHelpContext(42);
  int asked = 0, clicks = 0;
  Application->OnHelp = [&](Word, std::intptr_t Data, bool& CallHelp) {
    asked = int(Data);
    CallHelp = false;
    return true;
  };
  button->OnClick = [&](TObject*) { ++clicks; };
  button->Click();
  Application->OnHelp = nullptr;
  EXPECT_EQ(asked, 42);
  EXPECT_EQ(clicks, 0) << "the click goes no further";
}

TEST_F(ButtonActionTest, ASpeedButtonFollowsTheActionsGroupAndCheck) {
  action->SetGroupIndex(3);
  auto* button = Add<TSpeedButtonNew>(TRect{10, 10, 33, 32});
  button->SetAction(action);
  EXPECT_EQ(button->GroupIndex(), 3);
  button->SetAllowAllUp(true);
  action->SetChecked(true);
  EXPECT_TRUE(button->Down()) << "grouped and allowed all up: the check follows";
  button->SetAllowAllUp(false);
  action->SetChecked(false);
  EXPECT_TRUE(button->Down()) << "not linked without AllowAllUp";
  action->SetGroupIndex(4);
  EXPECT_EQ(button->GroupIndex(), 4) << "the group index follows while it is the action's";
  button->SetGroupIndex(7);
  action->SetGroupIndex(5);
  EXPECT_EQ(button->GroupIndex(), 7);
}

}  // namespace
