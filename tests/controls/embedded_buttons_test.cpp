// The buttons an edit embeds (the execute button and the drop-down arrow) and the popups' mini button: their
// sizes, faces classic and themed, and that a press leaves the focus in the edit.

#include <functional>

#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "controls/Gsthemessupport.h"
#include "controls_support.h"

using namespace controls_test;
using Gsedit::TDropDownButton;
using Gsedit::TGsEdit;
using Gsedit::TGsExecuteButton;
using Gspopupcontrol::TGsMiniButton;

namespace {

// Pixels of the window's client area that differ from `expected` (a bitmap of the same size).
int Differing(HWND window, TBitmap& expected) {
  int n = 0;
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      n += PixelAt(window, x, y) != static_cast<COLORREF>(PixelOf(expected, x, y));
  return n;
}

std::unique_ptr<TBitmap> Drawn(int w, int h, TColor fill, const std::function<void(HDC, RECT&)>& draw) {
  auto b = MakeBitmap(w, h, fill);
  RECT r{0, 0, w, h};
  draw(b->Canvas()->Handle(), r);
  return b;
}

class EmbeddedTest : public FormTest {
 protected:
  template <class T>
  T* AddButton() {
    edit = Add<TGsEdit>(TRect{10, 10, 150, 31});
    auto* b = new T(edit);
    b->SetEdit(edit);
    b->SetBounds(160, 10, b->Width(), 21);
    b->SetParent(form);
    Pump();
    return b;
  }
  TGsEdit* edit = nullptr;
};

TEST_F(EmbeddedTest, TheButtonsHaveTheirWidthsAndAPressLeavesTheFocusInTheEdit) {
  EXPECT_EQ(TGsExecuteButton(nullptr).Width(), 21);
  EXPECT_EQ(TDropDownButton(nullptr).Width(), 16);
  auto* b = AddButton<TGsExecuteButton>();
  input::MouseDown(b->Handle(), POINT{5, 5}, VK_LBUTTON);
  Pump();
  EXPECT_TRUE(edit->Focused());
  EXPECT_TRUE(b->Down());
  input::MouseUp(b->Handle(), POINT{5, 5}, VK_LBUTTON);
  Pump();
  EXPECT_TRUE(edit->Focused());
  EXPECT_FALSE(b->Down());
}

TEST_F(EmbeddedTest, TheExecuteButtonsClassicFaces) {
  ThemesOn classic(false);
  auto* b = AddButton<TGsExecuteButton>();
  const int w = b->Width(), h = b->Height();
  auto frame = [&](UINT extra) {
    return Drawn(w, h, clWhite, [extra](HDC dc, RECT& r) {
      DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | extra);
    });
  };
  EXPECT_EQ(Differing(b->Handle(), *frame(0)), 0);
  b->SetDown(true);
  Pump();
  EXPECT_EQ(PixelAt(b->Handle(), 0, 0), static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(PixelAt(b->Handle(), w / 2, h / 2), static_cast<COLORREF>(ColorToRGB(clBtnFace)));
  b->SetDown(false);
  edit->SetEnabled(false);
  Pump();
  EXPECT_EQ(Differing(b->Handle(), *frame(DFCS_INACTIVE)), 0);
}

TEST_F(EmbeddedTest, ThemedFacesFollowDownHoverAndTheEdit) {
  ThemesOn themed(true);
  for (bool dropDown : {false, true}) {
    SCOPED_TRACE(dropDown ? "drop-down" : "execute");
    Gsedit::TGsSmallButton* b =
        dropDown ? static_cast<Gsedit::TGsSmallButton*>(AddButton<TDropDownButton>()) : AddButton<TGsExecuteButton>();
    const int w = b->Width(), h = b->Height();
    auto face = [&](int state) {
      HTHEME theme = ::OpenThemeData(nullptr, dropDown ? "combobox" : "button");
      auto bitmap = Drawn(w, h, dropDown ? clWindow : b->Color(), [&](HDC dc, RECT& r) {
        if (!dropDown) InflateRect(&r, 1, 1);
        ::DrawThemeBackground(theme, dc, 1, state, &r, nullptr);
      });
      ::CloseThemeData(theme);
      return bitmap;
    };
    EXPECT_EQ(Differing(b->Handle(), *face(1)), 0);
    input::MouseMove(b->Handle(), POINT{5, 5});
    Pump();
    EXPECT_EQ(Differing(b->Handle(), *face(2)), 0);
    b->SetDown(true);
    Pump();
    EXPECT_EQ(Differing(b->Handle(), *face(3)), 0);
    edit->SetEnabled(false);
    Pump();
    EXPECT_EQ(Differing(b->Handle(), *face(4)), 0);
    input::MouseMove(form->Handle(), POINT{300, 200});
    delete b;
    delete edit;
  }
}

TEST_F(EmbeddedTest, TheDropDownArrowsClassicFace) {
  ThemesOn classic(false);
  auto* b = AddButton<TDropDownButton>();
  auto arrow = [&](UINT extra) {
    return Drawn(b->Width(), b->Height(), clWindow, [extra](HDC dc, RECT& r) {
      DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_ADJUSTRECT | extra);
    });
  };
  EXPECT_EQ(Differing(b->Handle(), *arrow(0)), 0);
  b->SetDown(true);
  Pump();
  EXPECT_EQ(Differing(b->Handle(), *arrow(DFCS_PUSHED)), 0);
}

TEST_F(FormTest, AMiniButtonIsPressedWhileHeldAndClicksOnRelease) {
  ThemesOn classic(false);
  auto* b = Add<TGsMiniButton>(TRect{10, 10, 40, 30});
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  Pump();
  const COLORREF highlight = static_cast<COLORREF>(ColorToRGB(clBtnHighlight));
  EXPECT_EQ(PixelAt(form->Handle(), 11, 11), highlight) << "raised";
  input::MouseDown(form->Handle(), POINT{20, 20}, VK_LBUTTON);
  Pump();
  EXPECT_TRUE(b->Down());
  EXPECT_NE(PixelAt(form->Handle(), 11, 11), highlight) << "sunken";
  EXPECT_EQ(clicks, 0);
  input::MouseUp(form->Handle(), POINT{20, 20}, VK_LBUTTON);
  Pump();
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(PixelAt(form->Handle(), 11, 11), highlight);
}

TEST_F(FormTest, AThemedToolMiniButtonShowsDownOverHover) {
  ThemesOn themed(true);
  auto* b = Add<TGsMiniButton>(TRect{10, 10, 40, 30});
  b->SetKind(Gspopupcontrol::sbkTool);
  b->SetHover(true);
  b->SetDown(true);
  b->Invalidate();
  Pump();
  auto reference = MakeBitmap(30, 20, form->Color());  // the tool face lets the form show at its corners
  Gsthemessupport::ThemeRect(nullptr, reference->Canvas()->Handle(), TRect{0, 0, 30, 20}, "toolbar", 1, 3);
  int differing = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      differing += PixelAt(form->Handle(), 10 + x, 10 + y) != static_cast<COLORREF>(PixelOf(*reference, x, y));
  EXPECT_EQ(differing, 0);
}

}  // namespace
