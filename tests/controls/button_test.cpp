// The push button: its faces classic and themed, the keys that click it, the accelerator, the modal result and
// the arrow's menu.

#include <string>
#include <vector>

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/gui/DialogAnswerer.h"

using namespace controls_test;
using Gscollection::TGsButton;

namespace {

COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

// Pixels of a window's client area for which `test` holds inside [l, r) x [t, b).
template <class Test>
int CountWhere(HWND window, Test test, int l, int t, int r, int b) {
  HDC dc = GetDC(window);
  int n = 0;
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) n += test(GetPixel(dc, x, y));
  ReleaseDC(window, dc);
  return n;
}

int CountOf(HWND window, COLORREF c, int l, int t, int r, int b) {
  return CountWhere(
      window, [c](COLORREF p) { return p == c; }, l, t, r, b);
}

class ButtonTest : public FormTest {
 protected:
  TGsButton* AddButton(const String& caption, TRect bounds = TRect{10, 10, 85, 33}) {
    auto* b = Add<TGsButton>(bounds);
    b->SetCaption(caption);
    b->OnClick = [this, b](TObject*) { clicks.push_back(b->Caption()); };
    return b;
  }
  // An edit to hold the focus while buttons are looked at or keys go to the form.
  TEdit* AddFocusHolder() {
    auto* e = Add<TEdit>(TRect{10, 200, 110, 221});
    e->SetFocus();
    Pump();
    return e;
  }
  std::vector<String> clicks;
};

// ---- Faces ----

TEST_F(ButtonTest, ClassicFacesFollowPressHoverDownSpaceAndFocus) {
  ThemesOn classic(false);
  TEdit* holder = AddFocusHolder();
  TGsButton* b = AddButton("");
  Pump();
  const HWND h = b->Handle();
  const int right = b->Width() - 1, bottom = b->Height() - 1;
  auto raised = [&](int inset) {
    EXPECT_EQ(PixelAt(h, inset, inset), Rgb(clBtnHighlight));
    EXPECT_EQ(PixelAt(h, right - inset, bottom - inset), Rgb(cl3DDkShadow));
    EXPECT_EQ(PixelAt(h, right - inset - 1, bottom - inset - 1), Rgb(clBtnShadow));
    EXPECT_EQ(PixelAt(h, 10, 10), Rgb(clBtnFace));
  };
  auto sunken = [&](int inset) {
    EXPECT_EQ(PixelAt(h, inset, inset), Rgb(clBtnShadow));
    EXPECT_EQ(PixelAt(h, right - inset, bottom - inset), Rgb(clBtnShadow));
    EXPECT_EQ(PixelAt(h, inset + 1, inset + 1), Rgb(clBtnFace));
  };
  {
    SCOPED_TRACE("plain");
    raised(0);
  }
  {
    SCOPED_TRACE("hover alone changes nothing");
    input::MouseMove(h, POINT{20, 10});
    Pump();
    raised(0);
  }
  {
    SCOPED_TRACE("Down");
    b->SetDown(true);
    Pump();
    sunken(0);
    b->SetDown(false);
  }
  {
    SCOPED_TRACE("pressed and hovered; the press takes the focus, which adds the outer frame");
    input::MouseDown(h, POINT{20, 10}, VK_LBUTTON);
    Pump();
    EXPECT_TRUE(b->Focused());
    EXPECT_EQ(PixelAt(h, 0, 0), Rgb(clWindowFrame));
    EXPECT_EQ(PixelAt(h, right, bottom), Rgb(clWindowFrame));
    sunken(1);
  }
  {
    SCOPED_TRACE("pressed but the pointer left: raised, inside the focus frame");
    input::MouseMove(form->Handle(), POINT{200, 150});
    Pump();
    raised(1);
    input::MouseUp(form->Handle(), POINT{200, 150}, VK_LBUTTON);
    Pump();
    EXPECT_TRUE(clicks.empty());
  }
  {
    SCOPED_TRACE("Space held");
    input::KeyDown(VK_SPACE, " ");
    Pump();
    sunken(1);
    input::KeyUp(VK_SPACE);
    Pump();
    raised(1);
  }
  {
    SCOPED_TRACE("focus gone");
    holder->SetFocus();
    Pump();
    raised(0);
  }
}

TEST_F(ButtonTest, ThemedFacesAreTheThemesPushButtonStates) {
  ThemesOn themed(true);
  TEdit* holder = AddFocusHolder();
  TGsButton* b = AddButton("");
  Pump();
  const HWND h = b->Handle();
  const int w = b->Width(), ht = b->Height();
  HTHEME theme = ::OpenThemeData(nullptr, "button");
  ASSERT_NE(theme, nullptr);
  auto expectState = [&](int state) {
    Pump();
    auto reference = MakeBitmap(w, ht, b->Color());
    const RECT r{0, 0, w, ht};
    ::DrawThemeBackground(theme, reference->Canvas()->Handle(), 1, state, &r, nullptr);
    HDC dc = GetDC(h);
    int differing = 0;
    for (int y = 0; y < ht; ++y)
      for (int x = 0; x < w; ++x) differing += GetPixel(dc, x, y) != static_cast<COLORREF>(PixelOf(*reference, x, y));
    ReleaseDC(h, dc);
    EXPECT_EQ(differing, 0) << "state " << state;
  };
  expectState(1);  // normal
  input::MouseMove(h, POINT{20, 10});
  expectState(2);  // hot
  b->SetDown(true);
  expectState(3);  // Down, hovered
  input::MouseMove(form->Handle(), POINT{200, 150});
  expectState(3);  // Down alone
  b->SetDown(false);
  b->SetFocus();
  expectState(5);  // focused: defaulted
  input::KeyDown(VK_SPACE, " ");
  expectState(3);  // Space held
  input::KeyUp(VK_SPACE);
  b->SetEnabled(false);
  expectState(4);  // disabled wins over everything
  ::CloseThemeData(theme);
  holder->SetFocus();
}

TEST_F(ButtonTest, TheCaptionIsPlainWhenEnabledAndEmbossedWhenDisabled) {
  ThemesOn classic(false);
  AddFocusHolder();
  TGsButton* b = AddButton("Check");
  Pump();
  const HWND h = b->Handle();
  // Text is smoothed: count dark ink and ink lighter than the face.
  auto dark = [](COLORREF c) { return GetRValue(c) < 0x40 && GetGValue(c) < 0x40 && GetBValue(c) < 0x40; };
  auto light = [](COLORREF c) { return GetRValue(c) > 0xE8 && GetGValue(c) > 0xE8 && GetBValue(c) > 0xE8; };
  EXPECT_GT(CountWhere(h, dark, 3, 3, 72, 20), 10);
  EXPECT_EQ(CountWhere(h, light, 3, 3, 72, 20), 0);
  b->SetEnabled(false);
  Pump();
  EXPECT_EQ(CountWhere(h, dark, 3, 3, 72, 20), 0);
  EXPECT_GT(CountWhere(h, light, 3, 3, 72, 20), 10) << "the highlight copy under the grey one";
}

TEST_F(ButtonTest, TheArrowIsABlackTriangleAtTheRight) {
  ThemesOn classic(false);
  AddFocusHolder();
  TGsButton* b = AddButton("");
  b->SetShowArrow(true);
  Pump();
  const int x = b->ClientWidth() - 20, y = b->ClientHeight() / 2 - 2;
  EXPECT_EQ(PixelAt(b->Handle(), x + 4, y + 1), Rgb(clBlack));
  EXPECT_EQ(PixelAt(b->Handle(), x + 4, y + 6), Rgb(clBtnFace));
  EXPECT_EQ(CountOf(b->Handle(), Rgb(clBlack), 0, 0, x - 1, b->ClientHeight()), 0);
}

// ---- Keys ----

TEST_F(ButtonTest, SpaceClicksOnReleaseEvenAfterAnotherKeyWasReleased) {
  TGsButton* b = AddButton("Check");
  b->SetFocus();
  Pump();
  input::KeyDown(VK_SPACE, " ");
  Pump();
  EXPECT_TRUE(clicks.empty());
  input::Key('A', "a");
  input::KeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(clicks, std::vector<String>{"Check"});
}

// Each key is held past the desktop's repeat delay: its repeats click nothing, one press is one click.
TEST_F(ButtonTest, EnterAndEscapeFollowTheDefaultAndCancelRoles) {
  TGsButton* ok = AddButton("Ok", TRect{10, 10, 85, 33});
  TGsButton* other = AddButton("Other", TRect{90, 10, 165, 33});
  TGsButton* cancel = AddButton("Cancel", TRect{170, 10, 245, 33});
  ok->SetDefault(true);
  cancel->SetCancel(true);
  TEdit* holder = AddFocusHolder();
  struct Case {
    const char* what;
    TWinControl* focus;
    int key;
    bool shift;
    const char* clicked;  // nullptr: none
  };
  const Case cases[] = {
      {"Enter with an edit focused: the default button", holder, VK_RETURN, false, "Ok"},
      {"Shift+Enter passes on", holder, VK_RETURN, true, nullptr},
      {"Enter on another button: that button", other, VK_RETURN, false, "Other"},
      {"Enter on the default button", ok, VK_RETURN, false, "Ok"},
      {"focus back in the edit: the default again", holder, VK_RETURN, false, "Ok"},
      {"Escape: the cancel button, unfocused", holder, VK_ESCAPE, false, "Cancel"},
      {"Escape with another button focused", other, VK_ESCAPE, false, "Cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    c.focus->SetFocus();
    Pump();
    if (c.shift) input::KeyDown(VK_SHIFT);
    input::KeyDown(c.key);
    for (int repeat = 0; repeat < 12; ++repeat) input::KeyRepeat(c.key);
    input::KeyUp(c.key);
    if (c.shift) input::KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(clicks, c.clicked ? std::vector<String>{c.clicked} : std::vector<String>{});
  }
  EXPECT_TRUE(other->ActiveDefault()) << "the focused button takes the flag";
  EXPECT_FALSE(ok->ActiveDefault());
  holder->SetFocus();
  Pump();
  EXPECT_FALSE(other->ActiveDefault());
  EXPECT_TRUE(ok->ActiveDefault());

  clicks.clear();
  cancel->SetEnabled(false);
  input::Key(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(clicks.empty()) << "a disabled cancel button lets Escape pass";

  // Taking the role away while the window exists re-evaluates the flags at once.
  ok->SetDefault(false);
  EXPECT_FALSE(ok->ActiveDefault());
  input::Key(VK_RETURN);
  Pump();
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, TheAcceleratorClicksOnlyAnEnabledShownButtonAndOtherwisePassesOn) {
  TGsButton* first = AddButton("&Check", TRect{10, 10, 85, 33});
  TGsButton* second = AddButton("C&heck too", TRect{90, 10, 165, 33});
  TGsButton* same = AddButton("&Copy", TRect{170, 10, 245, 33});
  second->SetFocus();
  Pump();
  input::Key('C', "c");
  Pump();
  EXPECT_EQ(clicks, std::vector<String>{"&Check"});
  clicks.clear();
  input::Key('H', "h");
  Pump();
  EXPECT_EQ(clicks, std::vector<String>{"C&heck too"});

  clicks.clear();
  first->SetEnabled(false);
  input::Key('C', "c");
  Pump();
  EXPECT_EQ(clicks, std::vector<String>{"&Copy"}) << "the disabled button passes the letter on";

  clicks.clear();
  first->SetEnabled(true);
  first->SetVisible(false);
  input::Key('C', "c");
  Pump();
  EXPECT_EQ(clicks, std::vector<String>{"&Copy"}) << "the hidden button passes the letter on";

  clicks.clear();
  input::KeyDown('C', "c");
  for (int repeat = 0; repeat < 12; ++repeat) input::KeyRepeat('C', "c");
  input::KeyUp('C');
  Pump();
  EXPECT_EQ(clicks, std::vector<String>{"&Copy"}) << "held, the letter is one click";
  (void)same;
}

// ---- Clicks ----

TEST_F(ButtonTest, TheModalResultReachesTheFormBeforeOnClick) {
  TGsButton* b = AddButton("Ok");
  b->SetModalResult(mrOk);
  TModalResult seen = -1;
  b->OnClick = [&](TObject*) { seen = form->ModalResult(); };
  input::Click(b->Handle(), POINT{20, 10});
  Pump();
  EXPECT_EQ(seen, mrOk);
  // A button without a result still hands over its 0.
  b->SetModalResult(mrNone);
  form->SetModalResult(mrCancel);
  b->Click();
  EXPECT_EQ(seen, mrNone);
  EXPECT_EQ(form->ModalResult(), mrNone);
}

TEST_F(ButtonTest, APressOnTheArrowOpensThePopupMenuUnderTheButtonAndLooksPressedUntilItCloses) {
  ThemesOn classic(false);
  AddFocusHolder();
  TGsButton* b = AddButton("Menu");
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(menu);
  item->SetCaption("&First");
  std::vector<String> chosen;
  item->OnClick = [&](TObject*) { chosen.push_back("First"); };
  menu->Items()->Add(item);
  b->SetPopupMenu(menu);

  // Without the arrow a press opens nothing.
  int shown = 0;
  TPoint at{};
  COLORREF faceWhileOpen = 0;
  DialogAnswerer answerer([&](TModalDialogRequest& r) {
    ++shown;
    at = TPoint{r.Position.x, r.Position.y};
    b->Repaint();
    faceWhileOpen = PixelAt(b->Handle(), 1, 1);
    r.Chosen = item;
  });
  input::MouseDown(b->Handle(), POINT{20, 10}, VK_LBUTTON);
  input::MouseUp(b->Handle(), POINT{20, 10}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(shown, 0);

  b->SetShowArrow(true);
  input::MouseMove(b->Handle(), POINT{20, 10});
  Pump();
  input::MouseDown(b->Handle(), POINT{20, 10}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(at, b->ClientToScreen(TPoint{0, b->ClientHeight()}));
  EXPECT_EQ(faceWhileOpen, Rgb(clBtnShadow)) << "sunken inside the focus frame while the menu is open";
  EXPECT_EQ(chosen, std::vector<String>{"First"});
  EXPECT_EQ(menu->PopupComponent(), b);
  EXPECT_EQ(PixelAt(b->Handle(), 1, 1), Rgb(clBtnHighlight)) << "raised once the menu closed";
  input::MouseUp(b->Handle(), POINT{20, 10}, VK_LBUTTON);
  Pump();
}

TEST_F(ButtonTest, WithoutDoubleClicksEachQuickClickClicks) {
  TGsButton* b = AddButton("Twice");
  int doubles = 0;
  b->OnDblClick = [&](TObject*) { ++doubles; };
  auto clickTwice = [&] {
    input::Click(b->Handle(), POINT{20, 10});
    input::MouseDown(b->Handle(), POINT{20, 10}, VK_LBUTTON, true);
    input::MouseUp(b->Handle(), POINT{20, 10}, VK_LBUTTON);
    Pump();
  };
  clickTwice();
  EXPECT_EQ(doubles, 1);
  const size_t withDoubles = clicks.size();
  b->SetEnableDblClick(false);
  clicks.clear();
  clickTwice();
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_LT(withDoubles, 2u);
}

TEST_F(ButtonTest, AGlyphBesideAnEmptyCaptionSitsCentredAndTransparencyWaitsForAGlyph) {
  ThemesOn classic(false);
  AddFocusHolder();
  TGsButton* b = AddButton("");
  b->SetTransparent(true);  // no glyph yet: only stored
  EXPECT_TRUE(b->Glyph()->Empty());
  auto glyph = MakeBitmap(16, 16, clRed);
  glyph->Canvas()->SetPixels(0, 15, clWhite);  // the transparent colour is the bottom-left pixel's
  b->SetGlyph(glyph.get());
  EXPECT_TRUE(b->Glyph()->Transparent());
  EXPECT_EQ(b->Glyph()->TransparentColor() & 0xFFFFFF, clWhite);
  Pump();
  const int x = b->ClientWidth() / 2 - 8, y = b->ClientHeight() / 2 - 8;
  EXPECT_EQ(PixelAt(b->Handle(), x + 1, y + 1), Rgb(clRed));
  EXPECT_EQ(PixelAt(b->Handle(), x + 15, y + 14), Rgb(clRed));
  EXPECT_NE(PixelAt(b->Handle(), x - 1, y + 1), Rgb(clRed));
  EXPECT_EQ(PixelAt(b->Handle(), x, y + 15), Rgb(clBtnFace)) << "the transparent corner shows the face";
  // Disabled, the grey copy is painted, transparent the same way.
  b->SetEnabled(false);
  Pump();
  const COLORREF grey = PixelAt(b->Handle(), x + 1, y + 1);
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  EXPECT_EQ(GetGValue(grey), GetBValue(grey));
  EXPECT_NE(grey, Rgb(clRed));
  EXPECT_EQ(PixelAt(b->Handle(), x, y + 15), Rgb(clBtnFace));
  // Painting the glyph is no change of it: a paint asks for no other.
  b->SetEnabled(true);
  Pump();
  b->Repaint();
  EXPECT_FALSE(GetUpdateRect(b->Handle(), nullptr, FALSE));
}

}  // namespace
