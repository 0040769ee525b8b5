// Drawing the image, and the painters that animate it: on the caller's thread, or on a thread of their own that
// does every drawing step on the main thread.
#include <algorithm>
#include <chrono>
#include <thread>

#include "components/gif/GIFImage.h"
#include "components/gif/GIFImageInternal.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Ipc.h"
#include "platform/win/Winuser.h"

HPALETTE CopyPalette(HPALETTE Palette) {
  if (!Palette) return nullptr;
  WORD count = 0;
  GetObject(Palette, sizeof(count), &count);
  gif_detail::PaletteBuffer buffer(count);
  if (count > 0) GetPaletteEntries(Palette, 0, count, &buffer.Entry(0));
  return buffer.Create();
}

namespace {
Int64 SteadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
DWORD WaitOnEvent(HANDLE event, DWORD ms) { return WaitForSingleObject(event, ms); }
void SleepFor(DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Holds the image's painter list for a scope.
class PainterLock {
 public:
  explicit PainterLock(TThreadList* list) : list_(list), items_(list->LockList()) {}
  ~PainterLock() { list_->UnlockList(); }
  TList* Items() const { return items_; }

 private:
  TThreadList* list_;
  TList* items_;
};

TGIFPainter* PainterAt(TList* list, int index) { return static_cast<TGIFPainter*>(list->Items(index)); }

// Lets queued cross-thread calls run while the main thread waits for a painter.
void ServeWhileWaiting() {
  if (!CheckSynchronize()) std::this_thread::yield();
}
}  // namespace

TGIFPainterTiming& GIFPainterTiming() {
  static TGIFPainterTiming timing{SteadyNow, WaitOnEvent, SleepFor};
  return timing;
}

// ---- Painter --------------------------------------------------------------------------------------------------
TGIFPainter::TGIFPainter(TGIFImage* Image, TCanvas* Canvas, const TRect& Rect, TGIFDrawOptions Options)
    : TThread(true),
      image_(Image),
      canvas_(Canvas),
      rect_(Rect),
      drawOptions_(Options),
      animationSpeed_(Image->AnimationSpeed()) {
  Setup();
}

TGIFPainter::TGIFPainter(TGIFPainter** Painter, TGIFImage* Image, TCanvas* Canvas, const TRect& Rect,
                         TGIFDrawOptions Options)
    : TGIFPainter(Image, Canvas, Rect, Options) {
  owner_ = Painter;
  if (owner_) *owner_ = this;
}

TGIFPainter::~TGIFPainter() {
  if (!drawOptions_.Contains(goAsync)) DoOnTerminate(this);
  FreeResources();
}

void TGIFPainter::Setup() {
  SetFreeOnTerminate(drawOptions_.Contains(goAsync));
  OnTerminate = TNotifyEvent(this, &TGIFPainter::DoOnTerminate);
  TGIFImage* image = image_.load();
  if (drawOptions_.Contains(goAsync) && drawOptions_.Contains(goAnimate) && image->Images()->Count() > 1 &&
      animationSpeed_.load() >= 0)
    event_ = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (image->PaintBackground() != clNone)
    backgroundColor_ = ColorToRGB(image->PaintBackground());
  else if (image->ColorMap()->Count() == 0)
    backgroundColor_ = ColorToRGB(clWindow);
  else
    backgroundColor_ = image->BackgroundColor();
  Set<TDisposalMethod> disposals;
  if (drawOptions_.Contains(goClearOnLoop)) disposals << dmBackground;
  for (int i = 0; i < image->Images()->Count(); ++i)
    if (auto* gce = image->Images()->GetImage(i)->GraphicControlExtension()) disposals << gce->Disposal();
  const int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  auto copyOfTarget = [&] {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(w, h);
    bitmap->Canvas()->SetCopyMode(cmSrcCopy);
    bitmap->Canvas()->CopyRect(::Rect(0, 0, w, h), canvas_, rect_);
    return bitmap;
  };
  if (disposals.Contains(dmBackground) && drawOptions_.Contains(goTransparent)) background_ = copyOfTarget();
  if (disposals.Contains(dmBackground) || disposals.Contains(dmPrevious)) {
    backBitmap_ = copyOfTarget();
    backBitmap_->Canvas()->Brush()->SetColor(backgroundColor_);
    backBitmap_->Canvas()->Brush()->SetStyle(bsSolid);
    frameBuffer_ = std::make_unique<TBitmap>();
    frameBuffer_->SetPixelFormat(pf24bit);
    frameBuffer_->SetSize(w, h);
    frameBuffer_->Canvas()->SetCopyMode(cmSrcCopy);
    frameBuffer_->Canvas()->Brush()->SetColor(backgroundColor_);
  }
}

void TGIFPainter::FreeResources() {
  backBitmap_.reset();
  frameBuffer_.reset();
  background_.reset();
  if (event_) CloseHandle(event_);
  event_ = nullptr;
}

void TGIFPainter::Start() {
  if (drawOptions_.Contains(goAsync)) Resume();
}

void TGIFPainter::Stop() {
  Terminate();
  if (drawOptions_.Contains(goAsync)) {
    if (event_) SetEvent(event_);
    SetPriority(tpNormal);
    if (Suspended()) Resume();
  }
}

void TGIFPainter::Restart() {
  restart_.store(true);
  if (drawOptions_.Contains(goAsync) && Suspended()) Resume();
}

void TGIFPainter::SetAnimationSpeed(int Value) {
  Value = std::clamp(Value, 0, 1000);
  if (animationSpeed_.exchange(Value) == Value) return;
  if (event_)
    SetEvent(event_);
  else
    restart_.store(true);
}

void TGIFPainter::SetActiveImage(int Value) {
  TGIFImage* image = image_.load();
  if (image && Value >= 0 && Value < image->Images()->Count()) activeImage_.store(Value);
}

void TGIFPainter::DoSynchronize(const std::function<void()>& Method) {
  if (Terminated()) return;
  if (drawOptions_.Contains(goAsync))
    Synchronize(Method);
  else
    Method();
}

void TGIFPainter::DoEvent() {
  if (event_raised_) event_raised_(this);
}

void TGIFPainter::RaiseEvent(const TNotifyEvent& Event) {
  if (!Event) return;
  event_raised_ = Event;
  try {
    DoSynchronize([this] { DoEvent(); });
  } catch (...) {
    event_raised_ = nullptr;
    throw;
  }
  event_raised_ = nullptr;
}

void TGIFPainter::DoOnTerminate(TObject*) {
  if (terminatedOnce_) return;
  terminatedOnce_ = true;
  if (TGIFImage* image = image_.load()) {
    PainterLock lock(image->Painters());
    if (owner_ && *owner_ == this) *owner_ = nullptr;
    image->Painters()->Remove(this);
    image_.store(nullptr);
  }
  // A threaded painter's failure has nobody waiting for it: it is reported as a warning, then dropped.
  if (failure_ && drawOptions_.Contains(goAsync)) {
    try {
      std::rethrow_exception(failure_);
    } catch (const Exception& e) {
      if (image_warning_) image_warning_(this, gsError, e.Message());
    } catch (...) {
    }
    failure_ = nullptr;
  }
  FreeResources();
}

void TGIFPainter::Wait(Int64& Delay, Int64& LastTime, Int64& TimeUsed) {
  TGIFPainterTiming& timing = GIFPainterTiming();
  const bool async = drawOptions_.Contains(goAsync);
  if (Delay <= 0) {
    std::this_thread::yield();
    return;
  }
  TGIFImage* image = image_.load();
  if (image) {
    // The frame is rendered before the timing point, so that rendering time counts as drawing time.
    const int index = activeImage_.load();
    DoSynchronize([image, index] {
      if (index >= 0 && index < image->Images()->Count()) image->Images()->GetImage(index)->GetBitmap();
    });
  }
  const Int64 now = timing.Now();
  const int speed = animationSpeed_.load();
  bool infinite = false;
  if (speed > 0) {
    const Int64 overrun = (now - LastTime - TimeUsed) / 2;
    Delay = ((Delay * GIFDelayExp - overrun) * 100 + speed / 2) / speed;
    TimeUsed = Delay;
  } else if (async) {
    infinite = true;
  } else {
    Delay = Int64{GIFMaximumDelay} * GIFDelayExp;
  }
  LastTime = now;
  if (async) {
    if ((Delay > 0 || speed == 0) && event_) {
      const DWORD ms = infinite ? INFINITE : static_cast<DWORD>(std::max<Int64>(0, Delay));
      if (timing.Wait(event_, ms) == WAIT_OBJECT_0) {
        TimeUsed = 0;
        LastTime = timing.Now();
      }
    }
    return;
  }
  Delay = std::max<Int64>(Delay, 1);
  while (Delay > 0 && !ShouldStop()) {
    const Int64 before = timing.Now();
    timing.Sleep(static_cast<DWORD>(std::min<Int64>(Delay, 100)));
    Delay -= timing.Now() - before;
    // The queue is served between the slices; a quit request stays set for the application's loop and ends the
    // painter.
    Application->ProcessMessages();
    if (Application->Terminated()) Terminate();
  }
}

void TGIFPainter::Execute() {
  const bool async = drawOptions_.Contains(goAsync);
  try {
    if (drawOptions_.Contains(goValidateCanvas)) validateDC_ = canvas_->Handle();
    restart_.store(true);
    while (restart_.load() && !Terminated()) {
      TGIFImage* image = image_.load();
      if (!image) break;
      activeImage_.store(0);
      RaiseEvent(OnPaintBegin);
      started_.store(false);
      restart_.store(false);
      int loopCounter = 1;
      int loopStart = activeImage_.load();
      bool loopTaken = false;
      Int64 delay = async ? 0 : 1;
      oldDisposal_ = dmNoDisposal;
      Int64 lastTime = GIFPainterTiming().Now(), timeUsed = 0;
      while ((loopCounter != 0 || drawOptions_.Contains(goLoopContinously)) && !ShouldStop()) {
        activeImage_.store(loopStart);
        if (started_.load()) RaiseEvent(OnAnimationLoop);
        do {
          const int index = activeImage_.load();
          image = image_.load();
          if (!image || index >= image->Images()->Count() || ShouldStop()) break;
          TGIFSubImage* frame = image->Images()->GetImage(index);
          if (frame->Empty()) break;
          Wait(delay, lastTime, timeUsed);
          if (Terminated()) break;
          RaiseEvent(OnFramePaint);
          if (Terminated()) break;
          disposal_ = dmNoDisposal;
          for (int e = 0; e < frame->Extensions()->Count(); ++e) {
            TGIFExtension* ext = frame->Extensions()->GetExtension(e);
            if (auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(ext)) {
              if (!loopTaken) {
                loopTaken = true;
                loopCounter = loop->Loops();
                if (async && (loop->Loops() == 0 || drawOptions_.Contains(goLoopContinously))) loopCounter = -1;
                loopStart = index;
              }
            } else if (auto* gce = dynamic_cast<TGIFGraphicControlExtension*>(ext)) {
              disposal_ = gce->Disposal();
            }
          }
          if (backBitmap_)
            DoSynchronize([this] { DoPaintFrame(); });
          else
            DoSynchronize([this] { DoPaint(); });
          oldDisposal_ = disposal_;
          if (Terminated()) break;
          delay = GIFDefaultDelay;
          if (auto* gce = frame->GraphicControlExtension(); gce && gce->Delay() > 0) {
            delay = std::max(gce->Delay(), GIFMinimumDelay);
            if (!async) delay = std::min<Int64>(delay, GIFMaximumDelay);
          }
          RaiseEvent(OnFramePainted);
          if (Terminated()) break;
          if (activeImage_.load() == index) activeImage_.store(index + 1);
        } while (drawOptions_.Contains(goAnimate) && image_.load() &&
                 activeImage_.load() < image_.load()->Images()->Count() && !ShouldStop());
        if (loopCounter > 0) --loopCounter;
        if (!(drawOptions_.Contains(goAnimate) && drawOptions_.Contains(goLoop))) break;
      }
      if (Terminated()) break;
    }
    activeImage_.store(-1);
    RaiseEvent(OnPaintEnd);
  } catch (...) {
    failure_ = std::current_exception();
    Terminate();
    if (!async) throw;
  }
}

void TGIFPainter::DoPaint() {
  TGIFImage* image = image_.load();
  if (!image) return;
  image->Images()
      ->GetImage(activeImage_.load())
      ->Draw(canvas_, rect_, drawOptions_.Contains(goTransparent), drawOptions_.Contains(goTile));
  started_.store(true);
}

void TGIFPainter::RestoreArea(TGIFSubImage* Frame) {
  TGIFImage* image = image_.load();
  const int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  const TRect whole = ::Rect(0, 0, w, h);
  TCanvas* buffer = backBitmap_->Canvas();
  const bool tile = drawOptions_.Contains(goTile);
  auto eachTile = [&](auto&& action) {
    const int iw = std::max(1, image->Width()), ih = std::max(1, image->Height());
    for (int y = 0; y < h; y += ih)
      for (int x = 0; x < w; x += iw)
        action(Bounds(x + Frame->Left(), y + Frame->Top(), Frame->Width(), Frame->Height()));
  };
  if (drawOptions_.Contains(goTransparent) && background_) {
    auto copy = [&](const TRect& r) { buffer->CopyRect(r, background_->Canvas(), r); };
    if (tile)
      eachTile(copy);
    else
      copy(Frame->ScaleRect(whole));
    return;
  }
  buffer->Brush()->SetColor(backgroundColor_);
  if (tile && Frame->Width() != image->Width() && Frame->Height() != image->Height())
    eachTile([&](const TRect& r) { buffer->FillRect(r); });
  else
    buffer->FillRect(Frame->ScaleRect(whole));
}

void TGIFPainter::DoPaintFrame() {
  TGIFImage* image = image_.load();
  if (!image) return;
  const DWORD dcType = GetObjectType(reinterpret_cast<HGDIOBJ>(validateDC_));
  if (drawOptions_.Contains(goValidateCanvas) && dcType != OBJ_DC && dcType != OBJ_MEMDC) {
    Terminate();
    return;
  }
  const int index = activeImage_.load();
  TGIFSubImage* frame = image->Images()->GetImage(index);
  const bool clearFirst = drawOptions_.Contains(goClearOnLoop) && index == 0;
  const int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  const TRect whole = ::Rect(0, 0, w, h);
  TCanvas* target = backBitmap_->Canvas();
  TRect area = whole;
  TBitmap* shown = backBitmap_.get();
  if (disposal_ == dmPrevious) {
    if (oldDisposal_ == dmNone || oldDisposal_ == dmNoDisposal) {
      target = canvas_;
      area = rect_;
      shown = nullptr;
    } else {
      frameBuffer_->Canvas()->CopyRect(whole, backBitmap_->Canvas(), whole);
      target = frameBuffer_->Canvas();
      shown = frameBuffer_.get();
    }
  }
  if (clearFirst) RestoreArea(frame);
  frame->Draw(target, area, drawOptions_.Contains(goTransparent), drawOptions_.Contains(goTile));
  if (shown) {
    canvas_->SetCopyMode(cmSrcCopy);
    canvas_->CopyRect(rect_, shown->Canvas(), whole);
  }
  if (disposal_ == dmBackground) RestoreArea(frame);
  started_.store(true);
}

// ---- The image's drawing ------------------------------------------------------------------------------------
void TGIFImage::SetAnimationSpeed(int Value) {
  Value = std::clamp(Value, 0, 1000);
  if (Value == animationSpeed_) return;
  animationSpeed_ = Value;
  PainterLock lock(painters_.get());
  if (drawPainter_) drawPainter_->SetAnimationSpeed(Value);
}

namespace {
void PutBitmap(TCanvas* canvas, const TRect& rect, TBitmap* bitmap, bool tile) {
  if (!tile) {
    canvas->StretchDraw(rect, bitmap);
    return;
  }
  const int w = std::max(1, bitmap->Width()), h = std::max(1, bitmap->Height());
  for (int y = rect.top; y < rect.bottom; y += h)
    for (int x = rect.left; x < rect.right; x += w) canvas->Draw(x, y, bitmap);
}
}  // namespace

void TGIFImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (drawing_ || Empty()) return;
  drawing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{drawing_};
  if (images_->Count() == 1 || !drawOptions_.Contains(goAnimate)) {
    const int frame = forceFrame_ >= 0 && forceFrame_ < images_->Count() ? forceFrame_ : 0;
    images_->GetImage(frame)->Draw(ACanvas, Rect, drawOptions_.Contains(goTransparent), drawOptions_.Contains(goTile));
    return;
  }
  if (bitmap_ && !drawOptions_.Contains(goDirectDraw)) {
    PutBitmap(ACanvas, Rect, bitmap_.get(), drawOptions_.Contains(goTile));
    return;
  }
  PainterLock lock(painters_.get());
  if (drawPainter_ && drawPainter_->Canvas() == ACanvas && drawPainter_->Rect() == Rect) return;
  StopDraw();
  TCanvas* target = ACanvas;
  TRect area = Rect;
  if (!drawOptions_.Contains(goDirectDraw)) {
    NewBitmap();
    target = bitmap_->Canvas();
    area = ::Rect(0, 0, Width(), Height());
    target->CopyRect(area, ACanvas, Rect);
  }
  TGIFPainter* painter = InternalPaint(&drawPainter_, target, area, drawOptions_);
  if (painter) painter->Start();
  if (drawOptions_.Contains(goDirectDraw)) return;
  while (drawPainter_ && !drawPainter_->Started()) ServeWhileWaiting();
  if (bitmap_) PutBitmap(ACanvas, Rect, bitmap_.get(), drawOptions_.Contains(goTile));
}

TGIFPainter* TGIFImage::InternalPaint(TGIFPainter** Painter, TCanvas* ACanvas, const TRect& Rect,
                                      TGIFDrawOptions Options) {
  if (Empty() || Rect.left >= Rect.right || Rect.top >= Rect.bottom) {
    if (Painter) *Painter = nullptr;
    return nullptr;
  }
  if (images_->Count() == 1) Options >> goAsync >> goAnimate;
  auto* painter = new TGIFPainter(Painter, this, ACanvas, Rect, Options);
  painters_->Add(painter);
  painter->OnPaintBegin = OnPaintBegin;
  painter->OnFramePaint = OnFramePaint;
  painter->OnFramePainted = OnFramePainted;
  painter->OnAnimationLoop = OnAnimationLoop;
  painter->OnPaintEnd = OnPaintEnd;
  painter->SetWarningHandler(OnGIFWarning);
  if (Options.Contains(goAsync)) {
    painter->SetPriority(painterPriority_);
    return painter;
  }
  std::unique_ptr<TGIFPainter> owned(painter);
  owned->Run();  // a failure reaches the caller after the painter is cleaned up
  owned.reset();
  if (Painter) *Painter = nullptr;
  return nullptr;
}

void TGIFImage::Paint(TCanvas* ACanvas, const TRect& Rect, TGIFDrawOptions Options) {
  if (TGIFPainter* painter = InternalPaint(nullptr, ACanvas, Rect, Options)) painter->Start();
}

void TGIFImage::PaintStart() {
  PainterLock lock(painters_.get());
  for (int i = 0; i < lock.Items()->Count(); ++i) PainterAt(lock.Items(), i)->Start();
}

void TGIFImage::PaintResume() { PaintStart(); }

void TGIFImage::PaintPause() {
  PainterLock lock(painters_.get());
  for (int i = 0; i < lock.Items()->Count(); ++i) PainterAt(lock.Items(), i)->Suspend();
}

void TGIFImage::PaintRestart() {
  PainterLock lock(painters_.get());
  for (int i = 0; i < lock.Items()->Count(); ++i) PainterAt(lock.Items(), i)->Restart();
}

void TGIFImage::PaintStop() {
  for (;;) {
    int threaded = 0;
    {
      PainterLock lock(painters_.get());
      if (lock.Items()->Count() == 0) break;
      for (int i = lock.Items()->Count() - 1; i >= 0; --i) {
        TGIFPainter* painter = PainterAt(lock.Items(), i);
        painter->Stop();
        if (painter->DrawOptions().Contains(goAsync)) ++threaded;
      }
    }
    if (threaded == 0) break;
    ServeWhileWaiting();
  }
}

void TGIFImage::StopDraw() {
  for (;;) {
    TGIFPainter* painter = nullptr;
    {
      PainterLock lock(painters_.get());
      painter = drawPainter_;
      if (!painter) break;
      painter->Stop();
      if (!painter->DrawOptions().Contains(goAsync)) break;
    }
    ServeWhileWaiting();
  }
}
