// The Win32 clipboard over the desktop's clipboard. Formats collected between OpenClipboard and
// CloseClipboard are handed over as one set, so a reader never sees half of them.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/qt/GdiBackend.h"
#include "platform/qt/QtApp.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Clipbrd.h"

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;
constexpr std::size_t kMaxFormatName = 255;

struct ClipboardState {
  bool open = false;
  std::unique_ptr<QMimeData> pending;  // what the open clipboard will hand over
  std::vector<HANDLE> handedOut;       // answers of GetClipboardData, freed at the next open or empty
  std::vector<UINT> handedOutFormats;

  // The last answers are still held when the process ends: their memory blocks go with the state. The list of
  // live blocks is made first, so it is still there when they leave it.
  ClipboardState() { GlobalSize(nullptr); }
  ~ClipboardState() {
    for (std::size_t i = 0; i < handedOut.size(); ++i) {
      if (handedOutFormats[i] != CF_BITMAP) GlobalFree(handedOut[i]);
    }
  }
};

ClipboardState& State() {
  static ClipboardState s;
  return s;
}

std::vector<String>& RegisteredNames() {
  static std::vector<String> names;
  return names;
}

bool IsText(UINT format) { return format == CF_TEXT || format == CF_UNICODETEXT || format == CF_OEMTEXT; }
bool IsImage(UINT format) { return format == CF_BITMAP || format == CF_DIB; }

const QMimeData* Current() {
  ClipboardState& s = State();
  if (s.pending) return s.pending.get();
  platform_detail::platform_qt::EnsureApplication();
  return QGuiApplication::clipboard()->mimeData();
}

void FreeHandedOut() {
  ClipboardState& s = State();
  for (std::size_t i = 0; i < s.handedOut.size(); ++i) {
    if (s.handedOutFormats[i] == CF_BITMAP) {
      DeleteObject(static_cast<HGDIOBJ>(static_cast<HBITMAP>(s.handedOut[i])));
    } else {
      GlobalFree(s.handedOut[i]);
    }
  }
  s.handedOut.clear();
  s.handedOutFormats.clear();
}

void StartPending(bool empty) {
  ClipboardState& s = State();
  if (s.pending && !empty) return;
  s.pending = std::make_unique<QMimeData>();
  if (empty) return;
  if (const QMimeData* now = Current(); now && now != s.pending.get()) {
    for (const QString& f : now->formats()) s.pending->setData(f, now->data(f));
    if (now->hasImage()) s.pending->setImageData(now->imageData());
  }
}

QByteArray BlockBytes(HGLOBAL block) {
  const std::size_t size = GlobalSize(block);
  void* p = GlobalLock(block);
  if (!p) return {};
  QByteArray bytes(static_cast<const char*>(p), static_cast<qsizetype>(size));
  GlobalUnlock(block);
  return bytes;
}

HGLOBAL NewBlock(const QByteArray& bytes, bool terminate) {
  const std::size_t size = static_cast<std::size_t>(bytes.size()) + (terminate ? 1 : 0);
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return nullptr;
  if (void* p = GlobalLock(block)) {
    if (!bytes.isEmpty()) std::memcpy(p, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    GlobalUnlock(block);
  }
  return block;
}

QImage BitmapImage(HBITMAP bitmap) {
  platform_detail::gdi::BitmapObj* b = platform_detail::gdi::AsBitmap(bitmap);
  return b ? b->pixels().copy() : QImage();
}

HBITMAP ImageBitmap(const QImage& image) {
  if (image.isNull()) return nullptr;
  platform_detail::gdi::BitmapObj* b = platform_detail::gdi::NewBitmap(image.width(), image.height(), 32);
  QImage& surface = b->pixels();
  surface = image.convertToFormat(surface.format());
  b->touched(surface.rect());
  return b;
}

}  // namespace

UINT RegisterClipboardFormatA(LPCSTR name) {
  if (!name || !*name) return 0;
  String n(name);
  if (n.size() > kMaxFormatName) n.resize(kMaxFormatName);
  std::vector<String>& names = RegisteredNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (SameText(names[i], n)) return kFirstRegistered + static_cast<UINT>(i);
  }
  if (names.size() > kLastRegistered - kFirstRegistered) return 0;
  names.push_back(n);
  return kFirstRegistered + static_cast<UINT>(names.size() - 1);
}

int GetClipboardFormatNameA(UINT format, LPSTR name, int size) {
  const std::vector<String>& names = RegisteredNames();
  if (format < kFirstRegistered || format - kFirstRegistered >= names.size() || !name || size <= 0) return 0;
  const String& n = names[format - kFirstRegistered];
  const int count = std::min<int>(static_cast<int>(n.size()), size - 1);
  std::memcpy(name, n.data(), static_cast<std::size_t>(count));
  name[count] = '\0';
  return count;
}

String ClipboardFormatMimeType(UINT format) {
  if (IsText(format)) return "text/plain";
  if (IsImage(format)) return "application/x-qt-image";
  const std::vector<String>& names = RegisteredNames();
  if (format < kFirstRegistered || format - kFirstRegistered >= names.size()) return "";
  // A format whose data is a file type the desktop knows travels under that type, so other programs can paste
  // it; any other name travels privately ("Rich Text Format" as application/x-trovix-rich-text-format).
  const String& name = names[format - kFirstRegistered];
  if (SameText(name, "GIF Image")) return "image/gif";
  String mime = "application/x-trovix-";
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    mime += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '-';
  }
  return mime;
}

BOOL OpenClipboard(HWND) {
  ClipboardState& s = State();
  if (s.open) return FALSE;
  FreeHandedOut();
  s.open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  s.open = false;
  if (s.pending) {
    platform_detail::platform_qt::EnsureApplication();
    QGuiApplication::clipboard()->setMimeData(s.pending.release());
  }
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  FreeHandedOut();
  StartPending(true);
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& s = State();
  const String mime = ClipboardFormatMimeType(format);
  if (!s.open || !data || mime.empty()) return nullptr;
  StartPending(false);
  if (IsImage(format)) {
    if (format != CF_BITMAP) return nullptr;
    auto bitmap = static_cast<HBITMAP>(data);
    const QImage image = BitmapImage(bitmap);
    if (image.isNull()) return nullptr;
    s.pending->setImageData(image);
    DeleteObject(bitmap);
    return data;
  }
  if (!GlobalLock(data)) return nullptr;  // not a block of ours
  GlobalUnlock(data);
  QByteArray bytes = BlockBytes(data);
  if (IsText(format)) {
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0) bytes.truncate(end);
    s.pending->setText(QString::fromUtf8(bytes));
  } else {
    s.pending->setData(QString::fromStdString(mime), bytes);
  }
  GlobalFree(data);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  const QMimeData* m = Current();
  if (!m || !IsClipboardFormatAvailable(format)) return nullptr;
  HANDLE h = nullptr;
  if (format == CF_BITMAP) {
    h = ImageBitmap(qvariant_cast<QImage>(m->imageData()));
  } else if (IsText(format)) {
    h = NewBlock(m->text().toUtf8(), true);
  } else if (!IsImage(format)) {
    h = NewBlock(m->data(QString::fromStdString(ClipboardFormatMimeType(format))), false);
  }
  if (h) {
    State().handedOut.push_back(h);
    State().handedOutFormats.push_back(format);
  }
  return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  const QMimeData* m = Current();
  if (!m) return FALSE;
  if (IsText(format)) return m->hasText() ? TRUE : FALSE;
  if (format == CF_BITMAP) return m->hasImage() ? TRUE : FALSE;
  const String mime = ClipboardFormatMimeType(format);
  return !mime.empty() && !IsImage(format) && m->hasFormat(QString::fromStdString(mime)) ? TRUE : FALSE;
}

int CountClipboardFormats() {
  const QMimeData* m = Current();
  if (!m) return 0;
  int count = (m->hasText() ? 1 : 0) + (m->hasImage() ? 1 : 0);
  for (UINT f = kFirstRegistered; f - kFirstRegistered < RegisteredNames().size(); ++f) {
    if (IsClipboardFormatAvailable(f)) ++count;
  }
  return count;
}
