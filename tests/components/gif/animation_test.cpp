// A multi-frame GIF in an image control on a panel, as the banner shows it: loaded through the picture
// framework, drawn straight onto the control's canvas by a threaded painter, and seen on the window.
#include <gtest/gtest.h>

#include <set>

#include "gif_support.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Ipc.h"
#include "tests/support/ScopedRestore.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/FormTest.h"

namespace {

Int64 Clock() {
  static std::atomic<Int64> now{0};
  return now += 1;
}
DWORD Instant(HANDLE, DWORD) { return WAIT_TIMEOUT; }
void NoSleep(DWORD) {}

class GifAnimation : public FormTest {
 protected:
  // Set before the form exists and given back after the fixture has taken it down.
  ScopedRestore<TGIFPainterTiming> timing_{GIFPainterTiming(), TGIFPainterTiming{Clock, Instant, NoSleep}};
};

TEST_F(GifAnimation, AnimatesInAnImageOnAPanel) {
  // Three 8 x 8 frames, red, lime and blue, looping without end.
  TGIFImage source;
  const TGIFColor colors[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  source.ColorMap()->ImportColorMap(colors, 3);
  for (int f = 0; f < 3; ++f) {
    auto* frame = new TGIFSubImage(&source);
    if (f == 0) frame->Extensions()->Add(new TGIFAppExtNSLoop(frame));  // loop count 0: endless
    frame->Extensions()->Add(new TGIFGraphicControlExtension(frame));
    frame->DoSetBounds(0, 0, 8, 8);
    std::memset(frame->Data(), f, 64);
    source.Add(frame);
  }
  TempDir dir;
  source.SaveToFile(dir / "spin.gif");

  auto* panel = Add<TPanel>(Rect(10, 10, 110, 110));
  auto* image = new TImage(form);
  image->SetParent(panel);
  image->SetBoundsRect(Rect(20, 20, 28, 28));
  image->Picture()->LoadFromFile(dir / "spin.gif");
  auto* gif = dynamic_cast<TGIFImage*>(image->Picture()->Graphic());
  ASSERT_NE(gif, nullptr);
  std::atomic<int> frames{0};
  gif->OnFramePainted = TNotifyEvent([&](TObject*) { ++frames; });
  gif->SetDrawOptions(gif->DrawOptions() << goDirectDraw);
  Pump();

  std::set<COLORREF> seen;
  const bool all = WaitUntil([&] {
    seen.insert(PixelAt(panel->Handle(), 24, 24));
    return seen.count(RGB(255, 0, 0)) && seen.count(RGB(0, 255, 0)) && seen.count(RGB(0, 0, 255));
  });
  std::string colours;
  for (COLORREF c : seen) colours += std::to_string(c) + " ";
  EXPECT_TRUE(all) << frames.load() << " frames; colours seen: " << colours;
  EXPECT_NE(gif->DrawPainter(), nullptr) << frames.load();
  EXPECT_EQ(gif->Painters()->LockList()->Count(), 1);
  gif->Painters()->UnlockList();
}

}  // namespace
