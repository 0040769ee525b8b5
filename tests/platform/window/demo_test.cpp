// The demonstration form, driven the way a user would: it paints, scrolls, takes the focus and keys, opens
// its pop-up and shows hints, offscreen.

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "demo/DemoForm.h"
#include "platform/qt/WindowCapture.h"
#include "tests/support/gui/FormTest.h"

namespace {

class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->SetShowHint(false);
    form = new TDemoForm(nullptr);
    form->Show();
    Pump();
  }
  void TearDown() override {
    delete form;
    Application->SetShowHint(true);
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    Pump();
  }
  TDemoForm* form = nullptr;
  std::filesystem::path folder;
};

TEST_F(Demo, TheListSelectsByMouseAndKeysAndScrolls) {
  TDemoList* list = form->List;
  using namespace input;
  Click(list->Handle(), Point(30, 2 * list->RowHeight() + 3));
  Pump();
  EXPECT_TRUE(list->Focused());
  EXPECT_EQ(list->Selected(), 2);
  EXPECT_EQ(form->Status->Caption(), "Selected row 3");
  EXPECT_EQ(PixelAt(list->Handle(), 60, 2 * list->RowHeight() + 8), GetSysColor(COLOR_HIGHLIGHT));
  Key(VK_DOWN);
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(list->Selected(), 4);
  Key(VK_END);
  Pump();
  EXPECT_EQ(list->Selected(), list->RowCount() - 1);
  EXPECT_GT(list->TopRow(), 0);
  SCROLLINFO si;
  si.fMask = SIF_POS;
  GetScrollInfo(list->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nPos, list->TopRow());
  Key(VK_HOME);
  Pump();
  EXPECT_EQ(list->TopRow(), 0);
  Wheel(list->Handle(), Point(20, 20), -WHEEL_DELTA);
  Pump();
  EXPECT_EQ(list->TopRow(), 3);
  // The scroll bar's down arrow, right of the client area at its bottom.
  const POINT arrow{list->ClientWidth() + 4, list->ClientHeight() - 4};
  MouseDown(list->Handle(), arrow, VK_LBUTTON);
  Pump();
  MouseUp(list->Handle(), arrow, VK_LBUTTON);
  Pump();
  EXPECT_EQ(list->TopRow(), 4);
  // Every row shows its own stripe after scrolling: the moved ones and the one scrolled into view.
  const int rows = list->ClientHeight() / list->RowHeight();
  for (int i = 0; i < rows; ++i) {
    const int row = list->TopRow() + i;
    const COLORREF stripe = row % 2 ? RGB(0xF4, 0xF4, 0xF4) : RGB(0xFF, 0xFF, 0xFF);
    EXPECT_EQ(PixelAt(list->Handle(), list->ClientWidth() - 3, i * list->RowHeight() + 3), stripe) << "row " << row;
  }
}

TEST_F(Demo, TheButtonOpensThePopupWhichClosesOnAClick) {
  using namespace input;
  form->List->SetFocus();
  Pump();
  Click(form->Toolbar->Handle(), Point(20, 10));  // the button is drawn by the toolbar
  Pump();
  ASSERT_TRUE(form->Popup->IsUp());
  EXPECT_TRUE(IsWindowVisible(form->Popup->Handle()));
  EXPECT_EQ(GetCapture(), form->Popup->Handle());
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  EXPECT_TRUE(form->List->Focused());
  const TPoint under = form->PopupButton->ClientToScreen(Point(0, form->PopupButton->Height() + 2));
  RECT r;
  GetWindowRect(form->Popup->Handle(), &r);
  EXPECT_EQ(r.left, under.x);
  EXPECT_EQ(r.top, under.y);
  EXPECT_EQ(form->Status->Caption(), "Pop-up open");
  // Anywhere: the pop-up holds the mouse.
  Click(form->List->Handle(), Point(50, 100));
  Pump();
  EXPECT_FALSE(form->Popup->IsUp());
  EXPECT_FALSE(IsWindowVisible(form->Popup->Handle()));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(form->Status->Caption(), "Pop-up closed");
}

TEST_F(Demo, HintsShowAndAScreenshotCanBeTaken) {
  Application->SetShowHint(true);
  Application->ActivateHint(form->List->ClientToScreen(Point(100, 40)));
  HWND hint = FindLocalWindow("THintWindow");
  ASSERT_TRUE(hint);
  EXPECT_TRUE(IsWindowVisible(hint));
  char text[32] = {};
  GetWindowTextA(hint, text, sizeof text);
  EXPECT_STREQ(text, "Rows");
  folder = std::filesystem::temp_directory_path() / ("trovix-demo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "demo.png").string();
  ASSERT_TRUE(platform_detail::platform_qt::SaveScreenImage(path.c_str()));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  Application->CancelHint();
  EXPECT_FALSE(IsWindow(hint) && IsWindowVisible(hint));
}

}  // namespace
