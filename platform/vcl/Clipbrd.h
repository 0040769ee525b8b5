#pragma once
// The clipboard: the Win32 clipboard functions with movable global memory blocks, and the class library's
// TClipboard over them. The desktop's clipboard is the store: text travels as plain text, bitmaps as images,
// and every format registered by name travels under a private MIME type of its own (see
// ClipboardFormatMimeType), so two programs of ours that register the same name understand each other.

#include "platform/rtl/Classes.h"
#include "platform/win/Resources.h"

// ---- Global memory blocks ---------------------------------------------------------------------------------
constexpr UINT GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040, GMEM_DDESHARE = 0x2000,
               GHND = GMEM_MOVEABLE | GMEM_ZEROINIT, GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// A block of `bytes` bytes (zeroed with GMEM_ZEROINIT); null when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's memory, or null for a handle that is not a live block. Every lock needs its unlock.
void* GlobalLock(HGLOBAL block);
// Answers whether the block is still locked.
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Null on success, the handle again when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL block);

// ---- Clipboard formats ------------------------------------------------------------------------------------
constexpr UINT CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_OEMTEXT = 7, CF_DIB = 8, CF_PALETTE = 9,
               CF_UNICODETEXT = 13, CF_ENHMETAFILE = 14, CF_HDROP = 15, CF_LOCALE = 16;
// The same name (compared without case) always gives the same number, in 0xC000..0xFFFF; 0 for an empty name.
UINT RegisterClipboardFormatA(LPCSTR name);
inline UINT RegisterClipboardFormat(LPCSTR name) { return RegisterClipboardFormatA(name); }
inline UINT RegisterClipboardFormatW(LPCSTR name) { return RegisterClipboardFormatA(name); }
// The name a registered format was given; 0 for the standard formats and unknown numbers.
int GetClipboardFormatNameA(UINT format, LPSTR name, int size);
inline int GetClipboardFormatName(UINT format, LPSTR name, int size) {
  return GetClipboardFormatNameA(format, name, size);
}
// The MIME type a format travels under on the desktop's clipboard ("" for formats that cannot travel).
String ClipboardFormatMimeType(UINT format);

// ---- The Win32 clipboard ----------------------------------------------------------------------------------
// Between OpenClipboard and CloseClipboard, SetClipboardData collects formats; CloseClipboard hands them to
// the desktop together. The clipboard takes over the memory blocks and bitmaps it is given. Handles that
// GetClipboardData answers stay the clipboard's: valid until the clipboard is emptied or opened again.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// CF_TEXT (and CF_UNICODETEXT, both UTF-8 here) and registered formats take a global memory block; CF_BITMAP
// takes an HBITMAP. Null data is refused. Fails when the clipboard is not open.
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();

// ---- TClipboard -------------------------------------------------------------------------------------------
class TClipboard : public TPersistent {
 public:
  // Opening nests: the clipboard is handed over when the outermost Close runs.
  void Open();
  void Close();
  void Clear();
  bool HasFormat(Word Format) const;
  int FormatCount() const;

  String AsText() const;
  void SetAsText(const String& Value);
  void SetTextBuf(const char* Buffer) { SetAsText(Buffer ? Buffer : ""); }

  // A global memory block (or a bitmap for CF_BITMAP), taken over by the clipboard.
  void SetAsHandle(Word Format, HANDLE Value);
  // The clipboard's own handle for Format, or null.
  HANDLE GetAsHandle(Word Format) const;

  void Assign(TPersistent* Source) override;

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  void Adding();
  int openCount_ = 0;
  bool emptied_ = false;
};

// The one clipboard object of the program.
TClipboard* Clipboard();
