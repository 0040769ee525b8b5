// TClipboard: the class library's clipboard object over the Win32 clipboard functions.
#include "platform/vcl/Clipbrd.h"

#include <cstring>

#include "platform/vcl/Graphics.h"

TROVIX_EXCEPTION(EClipboardException, Exception);

namespace {
constexpr const char* kCannotOpen = "Cannot open clipboard";
}

void TClipboard::Open() {
  if (openCount_ == 0) {
    if (!OpenClipboard(nullptr)) throw EClipboardException(kCannotOpen);
    emptied_ = false;
  }
  ++openCount_;
}

void TClipboard::Close() {
  if (openCount_ == 0) return;
  if (--openCount_ == 0) CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  EmptyClipboard();
  emptied_ = true;
  Close();
}

// A writer replaces what was there before, as the class library's clipboard does: the first format added
// while open empties the clipboard.
void TClipboard::Adding() {
  if (!emptied_) {
    EmptyClipboard();
    emptied_ = true;
  }
}

bool TClipboard::HasFormat(Word Format) const { return IsClipboardFormatAvailable(Format) != FALSE; }

int TClipboard::FormatCount() const { return CountClipboardFormats(); }

String TClipboard::AsText() const {
  auto* self = const_cast<TClipboard*>(this);
  self->Open();
  String text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (auto* p = static_cast<const char*>(GlobalLock(data))) {
      text.assign(p, strnlen(p, GlobalSize(data)));
      GlobalUnlock(data);
    }
  }
  self->Close();
  return text;
}

void TClipboard::SetAsText(const String& Value) {
  HGLOBAL block = GlobalAlloc(GHND, Value.size() + 1);
  if (!block) throw EOutOfMemory("Out of memory");
  std::memcpy(GlobalLock(block), Value.c_str(), Value.size() + 1);
  GlobalUnlock(block);
  SetAsHandle(CF_TEXT, block);
}

void TClipboard::SetAsHandle(Word Format, HANDLE Value) {
  Open();
  try {
    Adding();
    if (!SetClipboardData(Format, Value)) throw EClipboardException("Cannot set clipboard data");
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

HANDLE TClipboard::GetAsHandle(Word Format) const {
  auto* self = const_cast<TClipboard*>(this);
  self->Open();
  HANDLE h = GetClipboardData(Format);
  self->Close();
  return h;
}

void TClipboard::Assign(TPersistent* Source) {
  TGraphic* graphic = nullptr;
  if (auto* picture = dynamic_cast<TPicture*>(Source)) graphic = picture->Graphic();
  if (!graphic) graphic = dynamic_cast<TGraphic*>(Source);
  if (graphic) {
    // A picture class that knows clipboard formats places its own data (and may add formats of its own);
    // any other picture travels as a bitmap of what it shows.
    Open();
    try {
      Word format = 0;
      HANDLE data = nullptr;
      HPALETTE palette = nullptr;
      Clear();
      graphic->SaveToClipboardFormat(format, data, palette);
      if (data) SetClipboardData(format, data);
      if (palette) DeleteObject(palette);
      Close();
      return;
    } catch (const EInvalidGraphic&) {
      Close();
    } catch (...) {
      Close();
      throw;
    }
    TBitmap copy;
    copy.SetSize(graphic->Width(), graphic->Height());
    copy.Canvas()->Draw(0, 0, graphic);
    SetAsHandle(CF_BITMAP, copy.ReleaseHandle());
    return;
  }
  TPersistent::Assign(Source);
}

void TClipboard::AssignTo(TPersistent* Dest) {
  TBitmap* bitmap = dynamic_cast<TBitmap*>(Dest);
  if (auto* picture = dynamic_cast<TPicture*>(Dest)) {
    // A format some picture class registered comes first: the picture gets a graphic of that class.
    Open();
    for (UINT format = 0xC000; format <= 0xFFFF; ++format) {
      if (!TPicture::SupportsClipboardFormat(static_cast<Word>(format)) || !HasFormat(static_cast<Word>(format)))
        continue;
      try {
        picture->LoadFromClipboardFormat(static_cast<Word>(format), GetClipboardData(format), nullptr);
      } catch (...) {
        Close();
        throw;
      }
      Close();
      return;
    }
    Close();
    bitmap = picture->Bitmap();
  }
  if (bitmap) {
    Open();
    HANDLE h = GetClipboardData(CF_BITMAP);
    if (h) {
      // The handle stays the clipboard's: draw a copy of it.
      HDC source = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(source, static_cast<HBITMAP>(h));
      BITMAP info{};
      GetObjectA(static_cast<HBITMAP>(h), sizeof(info), &info);
      bitmap->SetSize(info.bmWidth, info.bmHeight);
      BitBlt(bitmap->Canvas()->Handle(), 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
    }
    Close();
    return;
  }
  TPersistent::AssignTo(Dest);
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}
