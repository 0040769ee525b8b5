// The drag and dock properties are kept as set: forms carry them though nothing here drags or docks.
#include <gtest/gtest.h>

#include "platform/vcl/ExtCtrls.h"

TEST(DragDock, PropertiesKeepWhatIsSetAndStartAtTheLibraryDefaults) {
  TPanel panel(nullptr);
  EXPECT_EQ(panel.DragKind(), dkDrag);
  EXPECT_EQ(panel.DragCursor(), crDrag);
  EXPECT_FALSE(panel.DockSite());
  EXPECT_FALSE(panel.UseDockManager());
  panel.SetDragKind(dkDock);
  panel.SetDragCursor(crNoDrop);
  panel.SetDockSite(true);
  panel.SetUseDockManager(true);
  EXPECT_EQ(panel.DragKind(), dkDock);
  EXPECT_EQ(panel.DragCursor(), crNoDrop);
  EXPECT_TRUE(panel.DockSite());
  EXPECT_TRUE(panel.UseDockManager());
}
