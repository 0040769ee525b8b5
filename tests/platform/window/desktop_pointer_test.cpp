// The pointer on a real X server, where the desktop decides which window it is in: a hint window shown under the
// pointer lets it through, so the control beneath keeps the pointer and hears its moves, and never hears that the
// pointer left (a grid that heard it would take away the hint that shows its cut text whole). The test runs in a
// copy of this program on a display of its own.
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowObject.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/gui/FormTest.h"
#include "tests/support/gui/XDesktop.h"

namespace {

const char* const kChild = "TROVIX_DESKTOP_POINTER_CHILD";

// A top-level window is mapped and exposed on the display.
bool OnScreen(TWinControl* control) {
  if (!control->HandleAllocated()) return false;
  QWidget* host = platform_detail::wnd::Live(control->Handle())->host;
  return host && host->isVisible() && host->windowHandle() && host->windowHandle()->isExposed();
}

class DesktopPointer : public FormTest {};

TEST_F(DesktopPointer, AHintShownUnderThePointerLeavesItToTheControlBeneath) {
  if (!std::getenv(kChild)) {
    std::string why;
    const std::optional<ChildResult> run = RunOnOwnDisplay(kChild, "DesktopPointer.*", why);
    if (!run) GTEST_SKIP() << why;
    EXPECT_EQ(run->exitCode, 0) << run->out << run->err;
    return;
  }
  XDesktop desktop(std::getenv("DISPLAY"));
  ASSERT_TRUE(desktop.connected());
  TRecorder* area = AddRecorder("area", Rect(0, 0, 400, 300), {WM_MOUSELEAVE, CM_MOUSELEAVE});
  TPoint last{-1, -1};
  area->OnMouseMove = [&](TObject*, TShiftState, int X, int Y) { last = TPoint{X, Y}; };
  ASSERT_TRUE(WaitUntil([&] { return OnScreen(form); }, 10000)) << "the form never showed on the display";
  // The form's client area starts at (100, 100) of the screen.
  desktop.MovePointer(200, 200);
  ASSERT_TRUE(WaitUntil([&] { return last == TPoint{100, 100}; }, 10000)) << "the pointer never reached the area";

  auto* hint = new THintWindow(form);
  TRect place = hint->CalcHintRect(300, "A name too long for its column", nullptr);
  OffsetRect(&place, 190, 195);
  hint->ActivateHint(place, "A name too long for its column");
  ASSERT_TRUE(WaitUntil([&] { return OnScreen(hint); }, 10000)) << "the hint never showed on the display";
  desktop.MovePointer(206, 203);
  EXPECT_TRUE(WaitUntil(
      [&] {
        return last == TPoint{106, 103};
      },
      10000))
      << "the moves over the hint did not reach the area beneath it";
  EXPECT_EQ(log.Only({"area:WM_MOUSELEAVE", "area:CM_MOUSELEAVE"}), std::vector<std::string>{})
      << "the area heard that the pointer left it";
  EXPECT_TRUE(OnScreen(hint));
}

}  // namespace
