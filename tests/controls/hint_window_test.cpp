// The HTML hint window: its size is the rendered text's plus 8, and it is kept on the desktop with that size.

#include "controls/Gscollection.h"
#include "controls/Gssharedcommon.h"
#include "controls_support.h"

using namespace controls_test;
using namespace Gscollection;

namespace {

class HintWindowTest : public FormTest {
 protected:
  void TearDown() override {
    delete window;
    FormTest::TearDown();
  }
  // The rendered size of Text in a room of Width x Height, as the window measures it.
  TSize Measured(const String& Text, int Width, int Height) {
    TBitmap bitmap;
    bitmap.Canvas()->SetFont(Screen->HintFont());
    const auto info =
        Gssharedcommon::ProcessHTML(bitmap.Canvas(), TRect{0, 0, Width, Height}, Text, TPoint{0, 0},
                                    Gsclasses::TIndent{}, Gssharedcommon::rtMeasure, Gsclasses::wkWordWrap);
    return TSize{info.ExtentRight, info.ExtentBottom};
  }
  TGsHintWindow* window = new TGsHintWindow(nullptr);
};

TEST_F(HintWindowTest, TakesTheRenderedSizePlusEight) {
  const String text = "A <b>bold</b> word";
  const TSize size = Measured(text, 300, 40);
  ASSERT_GT(size.cx, 0);
  window->ActivateHint(TRect{100, 100, 400, 140}, text);
  Pump();
  EXPECT_EQ(window->Width(), size.cx + 8);
  EXPECT_EQ(window->Height(), size.cy + 8);
  EXPECT_EQ(window->Left(), 100);
  EXPECT_EQ(window->Top(), 100);
  EXPECT_LT(size.cx, TBitmap().Canvas()->TextWidth(text)) << "the tags are not shown";
}

TEST_F(HintWindowTest, IsKeptOnTheDesktopWithItsFinalSize) {
  const TRect desk = Screen->DesktopRect();
  const String text = "A hint text much longer than the rectangle offered for it";
  const TSize size = Measured(text, 400, 20);
  const int w = size.cx + 8, h = size.cy + 8;
  struct Case {
    const char* name;
    TRect rect;
    TPoint expected;
  };
  for (const Case& c : {
           Case{"bottom", TRect{100, desk.bottom - 5, 500, desk.bottom + 15}, TPoint{100, desk.bottom - h}},
           Case{"right", TRect{desk.right - 30, 100, desk.right + 370, 120}, TPoint{desk.right - w, 100}},
           Case{"left", TRect{desk.left - 50, 100, desk.left + 350, 120}, TPoint{desk.left, 100}},
           Case{"top", TRect{100, desk.top - 50, 500, desk.top - 30}, TPoint{100, desk.top}},
       }) {
    SCOPED_TRACE(c.name);
    window->ActivateHint(c.rect, text);
    Pump();
    EXPECT_EQ((TPoint{window->Left(), window->Top()}), c.expected);
    EXPECT_LE(window->Left() + window->Width(), desk.right);
    EXPECT_LE(window->Top() + window->Height(), desk.bottom);
  }
}

}  // namespace
