// The painter with its clock and waits replaced: frame delays, speeds, loop counts, disposal, stopping, and the
// image's drawing painter.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "gif_support.h"
#include "platform/win/Ipc.h"
#include "tests/support/ScopedRestore.h"
#include "tests/support/gui/Loop.h"

namespace {

// A clock that moves only when the painter waits.
std::atomic<Int64> fakeNow{1000};
std::mutex waitsLock;
std::vector<Int64> waits;
std::atomic<bool> blockOnEvent{false};

Int64 FakeNow() { return fakeNow.load(); }
DWORD FakeWait(HANDLE event, DWORD ms) {
  {
    std::lock_guard<std::mutex> lock(waitsLock);
    waits.push_back(ms == INFINITE ? -1 : static_cast<Int64>(ms));
  }
  if (blockOnEvent.load() || ms == INFINITE) return WaitForSingleObject(event, INFINITE);
  fakeNow += ms;
  return WAIT_TIMEOUT;
}
void FakeSleep(DWORD ms) { fakeNow += ms; }

class GifPainter : public ::testing::Test {
 protected:
  void SetUp() override {
    waits.clear();
    blockOnEvent = false;
    target_.SetPixelFormat(pf24bit);
    target_.SetSize(4, 4);
  }
  std::vector<Int64> Waits() {
    std::lock_guard<std::mutex> lock(waitsLock);
    return waits;
  }

  // Three 2 x 2 frames (red, lime, blue) with delays 0, 2 and 50, and a loop extension of `loops`.
  std::unique_ptr<TGIFImage> ThreeFrames(int loops) {
    auto image = std::make_unique<TGIFImage>();
    const TGIFColor colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    image->ColorMap()->ImportColorMap(colors, 4);
    const int delays[3] = {0, 2, 50};
    for (int f = 0; f < 3; ++f) {
      auto* frame = new TGIFSubImage(image.get());
      if (f == 0) {
        auto* loop = new TGIFAppExtNSLoop(frame);
        loop->SetLoops(loops);
        frame->Extensions()->Add(loop);
      }
      auto* gce = new TGIFGraphicControlExtension(frame);
      gce->SetDelay(delays[f]);
      frame->Extensions()->Add(gce);
      frame->DoSetBounds(0, 0, 2, 2);
      std::memset(frame->Data(), f, 4);
      image->Add(frame);
    }
    return image;
  }

  ScopedRestore<TGIFPainterTiming> timing_{GIFPainterTiming(), TGIFPainterTiming{FakeNow, FakeWait, FakeSleep}};
  TBitmap target_;
};

TEST_F(GifPainter, ThreadLessDelaysAndSpeeds) {
  struct Case {
    int speed;
    TGIFDrawOptions options;
    int stopAfter;
    std::vector<Int64> gaps;  // clock time between frames
  };
  const Case cases[] = {
      // Loop count 0 without a thread: shown once. The first frame waits one unit.
      {100, {goAnimate, goLoop}, 0, {12, 120, 36}},
      {100, {goAnimate, goLoop, goLoopContinously}, 6, {12, 120, 36, 600, 120, 36}},
      {200, {goAnimate, goLoop, goLoopContinously}, 4, {6, 60, 18, 300}},
      {0, {goAnimate, goLoop}, 0, {12000, 12000, 12000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    auto image = ThreeFrames(0);
    image->SetAnimationSpeed(c.speed);
    std::vector<Int64> paintTimes;
    int painted = 0;
    image->OnFramePaint = TNotifyEvent([&](TObject*) { paintTimes.push_back(fakeNow.load()); });
    image->OnFramePainted = TNotifyEvent([&](TObject* sender) {
      if (++painted == c.stopAfter) static_cast<TGIFPainter*>(sender)->Stop();
    });
    const Int64 start = fakeNow.load();
    image->Paint(target_.Canvas(), Rect(0, 0, 4, 4), c.options);
    std::vector<Int64> gaps;
    Int64 last = start;
    for (Int64 t : paintTimes) {
      gaps.push_back(t - last);
      last = t;
    }
    EXPECT_EQ(gaps, c.gaps);
    EXPECT_EQ(image->Painters()->LockList()->Count(), 0);
    image->Painters()->UnlockList();
  }
}

TEST_F(GifPainter, LoopCountTwoThenEnd) {
  auto image = ThreeFrames(2);
  int painted = 0, loops = 0, ends = 0, lastActive = 0;
  image->OnFramePainted = TNotifyEvent([&](TObject*) { ++painted; });
  image->OnAnimationLoop = TNotifyEvent([&](TObject*) { ++loops; });
  image->OnPaintEnd = TNotifyEvent([&](TObject* sender) {
    ++ends;
    lastActive = static_cast<TGIFPainter*>(sender)->ActiveImage();
  });
  image->Paint(target_.Canvas(), Rect(0, 0, 4, 4), {goAnimate, goLoop});
  EXPECT_EQ(painted, 6);
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(lastActive, -1);
  EXPECT_EQ(target_.Canvas()->Pixels(0, 0), clBlue);

  // Without goAnimate one frame is painted; SetActiveImage ignores indexes outside the frames.
  painted = 0;
  image->OnFramePainted = TNotifyEvent([&](TObject* sender) {
    auto* painter = static_cast<TGIFPainter*>(sender);
    painter->SetActiveImage(5);
    EXPECT_EQ(painter->ActiveImage(), 0);
    ++painted;
  });
  image->Paint(target_.Canvas(), Rect(0, 0, 4, 4), {goLoop});
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(target_.Canvas()->Pixels(0, 0), clRed);
}

TEST_F(GifPainter, ThreadedWaitsAtSpeeds) {
  for (int speed : {100, 200}) {
    SCOPED_TRACE(speed);
    waits.clear();
    auto image = ThreeFrames(0);
    image->SetAnimationSpeed(speed);
    image->Paint(target_.Canvas(), Rect(0, 0, 4, 4), {goAsync, goAnimate, goLoop});
    ASSERT_TRUE(WaitUntil([&] { return Waits().size() >= 5; }));
    image->PaintStop();
    const std::vector<Int64> seen = Waits();
    const std::vector<Int64> expected =
        speed == 100 ? std::vector<Int64>{120, 36, 600, 120, 36} : std::vector<Int64>{60, 18, 300, 60, 18};
    EXPECT_EQ(std::vector<Int64>(seen.begin(), seen.begin() + 5), expected);
  }
}

TEST_F(GifPainter, StopCutsAWaitShortAndSpeedZeroHolds) {
  blockOnEvent = true;
  auto image = ThreeFrames(0);
  image->Images()->GetImage(0)->GraphicControlExtension()->SetDelay(84);  // 84 units of 12 ms: about 1000 ms
  image->Paint(target_.Canvas(), Rect(0, 0, 4, 4), {goAsync, goAnimate, goLoop});
  ASSERT_TRUE(WaitUntil([&] { return !Waits().empty(); }));
  EXPECT_EQ(Waits().front(), 1008);
  image->PaintStop();  // returns once the painter has left the list
  EXPECT_EQ(image->Painters()->LockList()->Count(), 0);
  image->Painters()->UnlockList();

  waits.clear();
  image->SetAnimationSpeed(0);
  image->Paint(target_.Canvas(), Rect(0, 0, 4, 4), {goAsync, goAnimate, goLoop});
  ASSERT_TRUE(WaitUntil([&] { return !Waits().empty(); }));
  EXPECT_EQ(Waits().front(), -1);  // held until stopped
  image.reset();                   // destroying the image stops and waits for its painter
}

TEST_F(GifPainter, ThreadedFailureBecomesAWarning) {
  auto image = ThreeFrames(0);
  std::vector<std::pair<TGIFSeverity, std::string>> warnings;
  image->OnGIFWarning = TGIFWarning([&](TObject*, TGIFSeverity severity, const String& message) {
    warnings.push_back({severity, message});
  });
  image->OnFramePaint = TNotifyEvent([](TObject*) { throw Exception("handler failed"); });
  image->Paint(target_.Canvas(), Rect(0, 0, 4, 4), {goAsync, goAnimate, goLoop});
  ASSERT_TRUE(WaitUntil([&] { return !warnings.empty(); }));
  EXPECT_EQ(warnings.front().first, gsError);
  EXPECT_EQ(warnings.front().second, "handler failed");
  ASSERT_TRUE(WaitUntil([&] {
    const bool empty = image->Painters()->LockList()->Count() == 0;
    image->Painters()->UnlockList();
    return empty;
  }));

  // Without a thread the failure reaches the caller, after the painter was cleaned up.
  EXPECT_THROW(image->Paint(target_.Canvas(), Rect(0, 0, 4, 4), {goAnimate}), Exception);
  EXPECT_EQ(image->Painters()->LockList()->Count(), 0);
  image->Painters()->UnlockList();
}

TEST_F(GifPainter, DisposalPairs) {
  // Frame 1 fills the 2 x 2 screen red; frame 2 is one blue pixel at (1, 1); frame 3 one lime pixel at (0, 1).
  struct Case {
    TDisposalMethod first, second;
    TColor at00, at11;
  };
  const Case cases[] = {
      {dmNone, dmNone, clRed, clBlue},
      {dmBackground, dmNone, clYellow, clBlue},
      {dmNone, dmPrevious, clRed, clRed},  // frame 2 shown on the target, frame 3 composed without it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.first) * 10 + static_cast<int>(c.second));
    TGIFImage image;
    const TGIFColor colors[3] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    image.ColorMap()->ImportColorMap(colors, 3);
    image.SetPaintBackground(clYellow);
    const TRect bounds[3] = {Rect(0, 0, 2, 2), Rect(1, 1, 2, 2), Rect(0, 1, 1, 2)};
    const TDisposalMethod disposals[3] = {c.first, c.second, dmNone};
    for (int f = 0; f < 3; ++f) {
      auto* frame = new TGIFSubImage(&image);
      auto* gce = new TGIFGraphicControlExtension(frame);
      gce->SetDisposal(disposals[f]);
      frame->Extensions()->Add(gce);
      frame->DoSetBounds(bounds[f].left, bounds[f].top, bounds[f].right - bounds[f].left,
                         bounds[f].bottom - bounds[f].top);
      std::memset(frame->Data(), f, static_cast<std::size_t>(frame->DataSize()));
      image.Add(frame);
    }
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(2, 2);
    image.Paint(target.Canvas(), Rect(0, 0, 2, 2), {goAnimate});
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), c.at00);
    EXPECT_EQ(target.Canvas()->Pixels(1, 1), c.at11);
    EXPECT_EQ(target.Canvas()->Pixels(0, 1), clLime);
  }
}

TEST_F(GifPainter, DrawKeepsOnePainterPerCanvasAndRectangle) {
  blockOnEvent = true;
  auto image = ThreeFrames(0);
  image->SetDrawOptions(image->DrawOptions() << goDirectDraw);
  image->Draw(target_.Canvas(), Rect(0, 0, 4, 4));
  TGIFPainter* first = image->DrawPainter();
  ASSERT_NE(first, nullptr);
  image->Draw(target_.Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(image->DrawPainter(), first);
  EXPECT_EQ(image->Painters()->LockList()->Count(), 1);
  image->Painters()->UnlockList();
  image->Draw(target_.Canvas(), Rect(0, 0, 2, 2));
  EXPECT_NE(image->DrawPainter(), nullptr);
  EXPECT_EQ(image->DrawPainter()->Rect(), Rect(0, 0, 2, 2));
  EXPECT_EQ(image->Painters()->LockList()->Count(), 1);
  image->Painters()->UnlockList();
  image->PaintStop();
  EXPECT_EQ(image->DrawPainter(), nullptr);

  // Without goDirectDraw the painter paints into the cached bitmap; Draw waits for its first frame and shows it.
  image->SetDrawOptions(image->DrawOptions() >> goDirectDraw);
  TBitmap fresh;
  fresh.SetPixelFormat(pf24bit);
  fresh.SetSize(4, 4);
  image->Draw(fresh.Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(fresh.Canvas()->Pixels(0, 0), clRed);
  EXPECT_NE(image->DrawPainter(), nullptr);
  image->PaintStop();

  // One frame: drawn at once, no painter.
  TGIFImage single;
  const TGIFColor red[2] = {{255, 0, 0}, {0, 0, 0}};
  single.ColorMap()->ImportColorMap(red, 2);
  auto* frame = new TGIFSubImage(&single);
  frame->DoSetBounds(0, 0, 4, 4);
  single.Add(frame);
  single.Draw(target_.Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(single.DrawPainter(), nullptr);
  EXPECT_EQ(target_.Canvas()->Pixels(3, 3), clRed);

  // ForceFrame picks the frame of a still image; out of range gives the first.
  image->SetAnimate(false);
  image->SetForceFrame(2);
  image->Draw(target_.Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(target_.Canvas()->Pixels(0, 0), clBlue);
  image->SetForceFrame(3);
  image->Draw(target_.Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(target_.Canvas()->Pixels(0, 0), clRed);
}

}  // namespace
