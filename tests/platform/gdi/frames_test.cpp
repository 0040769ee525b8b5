// Classic edges and frame controls, and the theme API with theming switched on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/win/Metrics.h"
#include "platform/win/Themes.h"
#include "tests/support/gui/Pixels.h"

namespace {

TEST(Edges, RaisedEdgeLightsTopLeftAndShadesBottomRight) {
  Surface s(20, 20, RGB(1, 1, 1));
  RECT r{0, 0, 20, 20};
  ASSERT_TRUE(DrawEdge(s.dc(), &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE));
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right, 18) << "BF_ADJUST leaves the rectangle inside both rings";
  EXPECT_EQ(s.at(0, 5), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(s.at(1, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(s.at(19, 5), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(s.at(18, 5), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(s.at(10, 10), GetSysColor(COLOR_BTNFACE)) << "BF_MIDDLE fills the face";

  Surface sunk(10, 10, RGB(1, 1, 1));
  RECT q{0, 0, 10, 10};
  DrawEdge(sunk.dc(), &q, BDR_SUNKENOUTER, BF_RECT);
  EXPECT_EQ(sunk.at(0, 4), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(sunk.at(9, 4), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(sunk.at(4, 4), RGB(1, 1, 1));
}

TEST(FrameControls, PushButtonsAndScrollArrows) {
  Surface s(40, 20, RGB(1, 1, 1));
  RECT r{0, 0, 20, 20};
  DrawFrameControl(s.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
  EXPECT_GT(r.left, 0) << "adjusted to the face inside the edge";
  EXPECT_EQ(s.at(10, 10), GetSysColor(COLOR_BTNFACE));

  RECT arrow{20, 0, 40, 20};
  DrawFrameControl(s.dc(), &arrow, DFC_SCROLL, DFCS_SCROLLDOWN);
  EXPECT_EQ(s.at(30, 10), GetSysColor(COLOR_BTNTEXT)) << "the arrow sits in the middle";
  Surface off(20, 20, RGB(1, 1, 1));
  RECT inactive{0, 0, 20, 20};
  DrawFrameControl(off.dc(), &inactive, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE);
  EXPECT_EQ(off.at(10, 10), GetSysColor(COLOR_BTNSHADOW)) << "a disabled arrow is grey";

  Surface check(16, 16, RGB(1, 1, 1));
  RECT box{0, 0, 13, 13};
  DrawFrameControl(check.dc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  EXPECT_EQ(check.at(0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_GT(check.CountNot(GetSysColor(COLOR_WINDOW), 3, 3, 10, 10), 5) << "a check mark is drawn";
}

TEST(Themes, SwitchedOffEveryClassHasNoTheme) {
  SetThemeAppProperties(0);
  EXPECT_FALSE(IsAppThemed());
  EXPECT_EQ(OpenThemeData(nullptr, "button"), nullptr);
}

TEST(Themes, ThemedPartsPaintInsideTheirRectangleOnly) {
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS);
  EXPECT_TRUE(IsAppThemed() && IsThemeActive());
  EXPECT_EQ(OpenThemeData(nullptr, "nosuchclass"), nullptr);
  for (const char* cls : {"button", "header", "scrollbar", "combobox", "toolbar", "edit", "tab", "treeview", "listview",
                          "spin", "explorerbar"}) {
    HTHEME theme = OpenThemeData(nullptr, cls);
    ASSERT_NE(theme, nullptr) << cls;
    Surface s(60, 40, RGB(1, 2, 3));
    RECT r{10, 10, 50, 30};
    EXPECT_EQ(DrawThemeBackground(theme, s.dc(), 1, 1, &r, nullptr), S_OK) << cls;
    EXPECT_GT(s.CountNot(RGB(1, 2, 3), 10, 10, 50, 30), 0) << cls << " drew something";
    EXPECT_EQ(s.CountNot(RGB(1, 2, 3), 0, 0, 60, 10), 0) << cls << " stayed inside";
    EXPECT_EQ(s.CountNot(RGB(1, 2, 3), 50, 0, 60, 40), 0) << cls << " stayed inside";
    EXPECT_EQ(CloseThemeData(theme), S_OK);
  }
  HTHEME mixed = OpenThemeData(nullptr, "Unknown;BUTTON");
  EXPECT_NE(mixed, nullptr) << "a list picks the first known class, in any case";
  CloseThemeData(mixed);
  EXPECT_EQ(GetThemeSysSize(nullptr, SM_CXVSCROLL), GetSystemMetrics(SM_CXVSCROLL));
  SetThemeAppProperties(0);
}

// A part is drawn over what lies under it: drawing it again in the same size over other pixels, or in another
// state, must not bring back an earlier picture.
TEST(Themes, APartDrawnAgainShowsWhatLiesUnderItNow) {
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS);
  HTHEME theme = OpenThemeData(nullptr, "scrollbar");
  ASSERT_NE(theme, nullptr);
  const RECT r{2, 2, 38, 38};
  const COLORREF first = RGB(1, 2, 3), second = RGB(200, 100, 50);
  Surface a(40, 40, first), b(40, 40, second), again(40, 40, first), pressed(40, 40, first), normal(40, 40, first);
  for (Surface* s : {&a, &b, &again}) EXPECT_EQ(DrawThemeBackground(theme, s->dc(), 9, 2, &r, nullptr), S_OK);
  EXPECT_EQ(again.Snapshot(), a.Snapshot());
  int through = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (a.at(x, y) != first) continue;
      ++through;
      EXPECT_EQ(b.at(x, y), second) << x << "," << y;
    }
  }
  EXPECT_GT(through, 0);
  // A pressed track has a colour of its own.
  EXPECT_EQ(DrawThemeBackground(theme, pressed.dc(), 6, 3, &r, nullptr), S_OK);
  EXPECT_EQ(DrawThemeBackground(theme, normal.dc(), 6, 1, &r, nullptr), S_OK);
  EXPECT_NE(pressed.at(20, 20), normal.at(20, 20));
  CloseThemeData(theme);
  SetThemeAppProperties(0);
}

// A part of a window's size (a grid's frame, a tab control's page) is drawn only where the clip lets it show, and
// there it has the pixels it has when drawn whole: its edges where they belong, not its top-left corner repeated.
// The clips: a thin ring (a few pieces) and a sieve of many holes (drawn in one piece around them).
TEST(Themes, ALargePartShowsThroughAClipThePixelsItHasWhole) {
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS);
  const COLORREF under = RGB(1, 2, 3);
  const RECT r{5, 7, 395, 297};  // 390 x 290: too large to keep
  struct Clip {
    const char* name;
    std::vector<RECT> holes;
  };
  std::vector<RECT> sieve;
  for (int y = 20; y < 280; y += 40)
    for (int x = 20; x < 380; x += 40) sieve.push_back(RECT{x, y, x + 25, y + 25});
  const Clip clips[] = {{"ring", {RECT{8, 10, 392, 294}}}, {"sieve", sieve}};
  for (const char* cls : {"button", "tab", "header", "toolbar"}) {
    HTHEME theme = OpenThemeData(nullptr, cls);
    ASSERT_NE(theme, nullptr) << cls;
    Surface whole(400, 300, under);
    ASSERT_EQ(DrawThemeBackground(theme, whole.dc(), 1, 2, &r, nullptr), S_OK) << cls;
    ASSERT_GT(whole.CountNot(under, r.left, r.top, r.right, r.bottom), 0) << cls;
    for (const Clip& clip : clips) {
      Surface cut(400, 300, under);
      for (const RECT& hole : clip.holes) ExcludeClipRect(cut.dc(), hole.left, hole.top, hole.right, hole.bottom);
      ASSERT_EQ(DrawThemeBackground(theme, cut.dc(), 1, 2, &r, nullptr), S_OK) << cls << " " << clip.name;
      int wrong = 0, shown = 0;
      for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
          const auto inside = [x, y](const RECT& q) {
            return x >= q.left && x < q.right && y >= q.top && y < q.bottom;
          };
          const bool inHole = std::any_of(clip.holes.begin(), clip.holes.end(), inside);
          const COLORREF expected = inHole ? under : whole.at(x, y);
          if (!inHole && inside(r)) ++shown;
          if (cut.at(x, y) != expected && ++wrong <= 3)
            ADD_FAILURE() << cls << " " << clip.name << " at " << x << "," << y;
        }
      }
      EXPECT_EQ(wrong, 0) << cls << " " << clip.name;
      EXPECT_GT(shown, 1000) << clip.name;
    }
    CloseThemeData(theme);
  }
  SetThemeAppProperties(0);
}

TEST(Themes, TheScrollBarGripperIsGripLinesNotAFill) {
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS);
  HTHEME theme = OpenThemeData(nullptr, "scrollbar");
  ASSERT_NE(theme, nullptr);
  for (int part : {8, 9}) {  // horizontal and vertical gripper
    Surface s(40, 40, RGB(1, 2, 3));
    RECT r{0, 0, 40, 40};
    EXPECT_EQ(DrawThemeBackground(theme, s.dc(), part, 2, &r, nullptr), S_OK);
    const int inked = s.CountNot(RGB(1, 2, 3), 0, 0, 40, 40);
    EXPECT_GT(inked, 0) << part;
    EXPECT_LT(inked, 40 * 40 / 8) << part << ": a few lines in the middle, the rest shows through";
    EXPECT_EQ(s.CountNot(RGB(1, 2, 3), 0, 0, 40, 10), 0) << part << ": nothing near the edges";
    EXPECT_EQ(s.CountNot(RGB(1, 2, 3), 0, 30, 40, 40), 0) << part;
  }
  CloseThemeData(theme);
  SetThemeAppProperties(0);
}

}  // namespace
