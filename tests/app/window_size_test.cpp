// The two windows open at the sizes their forms give: the client area the layout was made for, the menu bar above
// it, and the controls anchored to the far edges where the form put them.
#include <gtest/gtest.h>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/app/app_support.h"

namespace {

TEST_F(AppTest, BothWindowsOpenAtTheClientSizesTheirFormsGive) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  Pump();
  EXPECT_EQ(W()->ClientWidth(), 647);
  EXPECT_EQ(W()->ClientHeight(), 449);
  EXPECT_EQ(W()->Height(), 449 + W()->MainMenu->BarHeight()) << "the menu bar stands above the client area";
  EXPECT_EQ(W()->StatusBar->BoundsRect(), TRect(0, 449 - W()->StatusBar->Height(), 647, 449));

  O()->Show();
  Pump();
  EXPECT_EQ(O()->ClientWidth(), 632);
  EXPECT_EQ(O()->ClientHeight(), 355);
  // Anchored to the far edges, both follow the dialog's size: in a dialog larger than its form they leave their places.
  EXPECT_EQ(O()->PageControlOptions->BoundsRect(), TRect(4, 4, 628, 318));
  EXPECT_EQ(O()->ButtonOK->BoundsRect(), TRect(540, 324, 624, 349));
  O()->Hide();
}

// The quit saves the window's place and size, the next start restores them: a window that opened at its form's
// size, which is also its least size, opens at that size again.
TEST_F(AppTest, TheMainWindowOpensAgainAtTheSizeItWasSavedAt) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  const TRect first = W()->BoundsRect();
  QuitAndWait();
  ASSERT_TRUE(Boot({"-nocheck"}));
  Pump();
  EXPECT_EQ(W()->BoundsRect(), first);
  EXPECT_EQ(W()->ClientWidth(), 647);
  EXPECT_EQ(W()->ClientHeight(), 449);
}

}  // namespace
