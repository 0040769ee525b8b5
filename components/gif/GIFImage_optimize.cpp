// Shrinking an image without changing what it shows, and its exchange with the clipboard.
#include <algorithm>
#include <cstring>

#include "components/gif/GIFImage.h"
#include "components/gif/GIFImageInternal.h"
#include "platform/vcl/Clipbrd.h"

void TGIFImage::OptimizeColorMap() {
  TColorMapOptimizer optimizer(this);
  optimizer.Optimize();
}

namespace {
bool Overlap(const TRect& a, const TRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}
bool Contains(const TRect& outer, const TRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}
}  // namespace

void TGIFImage::Optimize(TGIFOptimizeOptions Options, TColorReduction ColorReduction, TDitherMode, int) {
  if (Empty()) return;
  PaintStop();
  painters_->LockList();
  struct Unlock {
    TThreadList* list;
    ~Unlock() { list->UnlockList(); }
  } unlock{painters_.get()};
  Progress(this, psStarting, 0, false, TRect{}, gifmsg::Optimizing);
  try {
    const int total = 6 * images_->Count();
    int handled = 0;
    auto step = [&] {
      ++handled;
      Progress(this, psRunning, static_cast<Byte>(std::min(100, handled * 100 / std::max(1, total))), false, TRect{},
               gifmsg::Optimizing);
    };
    auto skip = [&] { handled += images_->Count(); };
    auto frame = [&](int i) { return images_->GetImage(i); };

    if (Options.Contains(ooColorMap)) {
      if (ColorMap()->Count() > 0) ColorMap()->Optimize();
      for (int i = 0; i < images_->Count(); ++i) {
        if (frame(i)->ColorMap()->Count() > 0) frame(i)->ColorMap()->Optimize();
        step();
      }
    } else {
      skip();
    }

    if (Options.Contains(ooCleanup)) {
      for (int i = 0; i < images_->Count(); ++i) {
        TGIFSubImage* f = frame(i);
        TGIFGraphicControlExtension* gce = f->GraphicControlExtension();
        if (f->Transparent() && gce && !f->Empty()) {
          const Byte t = static_cast<Byte>(gce->TransparentColorIndex());
          if (std::find(f->Data(), f->Data() + f->DataSize(), t) == f->Data() + f->DataSize())
            gce->SetTransparent(false);
        }
        // A disposal is needless when the next, opaque frame covers this frame's whole rectangle.
        if (i + 1 < images_->Count() && gce && (gce->Disposal() == dmBackground || gce->Disposal() == dmPrevious) &&
            !frame(i + 1)->Transparent() && Overlap(f->BoundsRect(), frame(i + 1)->BoundsRect()) &&
            Contains(frame(i + 1)->BoundsRect(), f->BoundsRect()))
          gce->SetDisposal(dmNone);
        step();
      }
    } else {
      skip();
    }

    if (Options.Contains(ooMerge)) {
      for (int i = images_->Count() - 1; i >= 1; --i) {
        int previous = i - 1;
        while (previous > 0 && frame(previous)->GraphicControlExtension() &&
               frame(previous)->GraphicControlExtension()->Disposal() == dmPrevious)
          --previous;
        frame(i)->Merge(frame(previous));
        step();
      }
      step();
    } else {
      skip();
    }

    if (Options.Contains(ooCrop)) {
      for (int i = images_->Count() - 1; i >= 0; --i) {
        TGIFSubImage* f = frame(i);
        if (!f->Empty() && f->Transparent()) {
          const int delay = f->GraphicControlExtension() ? f->GraphicControlExtension()->Delay() : 0;
          f->Crop();
          if (f->Empty()) {
            if (i > 0 && frame(i - 1)->Transparent() && frame(i - 1)->GraphicControlExtension()) {
              auto* gce = frame(i - 1)->GraphicControlExtension();
              gce->SetDelay(gce->Delay() + delay);
            }
            images_->Delete(i);
          }
        }
        step();
      }
    } else {
      skip();
    }

    if (Options.Contains(ooCleanup)) {
      const bool single = images_->Count() == 1;
      for (int i = images_->Count() - 1; i >= 0; --i) {
        TGIFSubImage* f = frame(i);
        TGIFExtensionList* list = f->Extensions();
        for (int e = list->Count() - 1; e >= 0; --e) {
          TGIFExtension* ext = list->GetExtension(e);
          const bool loop = dynamic_cast<TGIFAppExtNSLoop*>(ext) != nullptr;
          if (dynamic_cast<TGIFCommentExtension*>(ext) || dynamic_cast<TGIFTextExtension*>(ext) ||
              dynamic_cast<TGIFUnknownAppExtension*>(ext) || (loop && (i > 0 || single)))
            list->Delete(e);
        }
        if (TGIFGraphicControlExtension* gce = f->GraphicControlExtension()) {
          if ((gce->Delay() == 0 || single) && !gce->Transparent() && !gce->UserInput() &&
              (gce->Disposal() == dmNone || gce->Disposal() == dmNoDisposal || single))
            list->Delete(list->IndexOf(gce));
        }
        if (f->Empty() && list->Count() == 0) images_->Delete(i);
        step();
      }
      step();
    } else {
      skip();
      if (Options.Contains(ooReduceColors) && ColorReduction == rmPalette) GIFError(gifmsg::InvalidReduction);
    }
  } catch (...) {
    Progress(this, psEnding, 0, false, TRect{}, gifmsg::Optimizing);
    throw;
  }
  FreeBitmap();
  Progress(this, psEnding, 100, false, TRect{}, gifmsg::Optimizing);
}

// ---- Clipboard ------------------------------------------------------------------------------------------------
void TGIFImage::LoadFromClipboardFormat(Word AFormat, HANDLE AData, HPALETTE APalette) {
  if (!AData) AData = GetClipboardData(AFormat);
  if (AFormat == CF_GIF && AData) {
    void* memory = GlobalLock(AData);
    if (!memory) throw EInvalidGraphic(gifmsg::UnsupportedClipboard);
    try {
      TMemoryStream stream;
      stream.WriteBuffer(memory, static_cast<Int64>(GlobalSize(AData)));
      stream.SetPosition(0);
      LoadFromStream(&stream);
    } catch (...) {
      GlobalUnlock(AData);
      throw;
    }
    GlobalUnlock(AData);
    return;
  }
  if (AFormat == CF_BITMAP && AData) {
    TBitmap bitmap;
    bitmap.LoadFromClipboardFormat(AFormat, AData, APalette);
    Assign(&bitmap);
    return;
  }
  throw EInvalidGraphic(gifmsg::UnsupportedClipboard);
}

void TGIFImage::SaveToClipboardFormat(Word& AFormat, HANDLE& AData, HPALETTE& APalette) {
  if (Empty()) return;
  GetBitmap()->SaveToClipboardFormat(AFormat, AData, APalette);
  TMemoryStream stream;
  SaveToStream(&stream);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<std::size_t>(stream.Size()));
  if (!block) return;
  try {
    void* memory = GlobalLock(block);
    std::memcpy(memory, stream.Memory(), static_cast<std::size_t>(stream.Size()));
    GlobalUnlock(block);
    if (!SetClipboardData(CF_GIF, block)) GIFError(gifmsg::ClipboardStore);
  } catch (...) {
    GlobalFree(block);
    throw;
  }
}
