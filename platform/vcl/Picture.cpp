// TGraphic's shared behaviour, TPicture and the registry of picture file formats.

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/PngImage.h"
#include "util/Kxutils_fd.h"

// ---- TGraphic -----------------------------------------------------------------------------------------------

namespace {

// Far above any picture the program shows; a file named by a package that is larger is refused unread.
constexpr Int64 kMaxPictureFile = Int64(64) << 20;

}  // namespace

// A picture's file may be named by a package: a pipe of that name is refused rather than waited on.
void TGraphic::LoadFromFile(const String& FileName) {
  String bytes;
  if (!KxReadRegularFile(FileName, kMaxPictureFile, bytes))
    throw EFOpenError(Format(rtlmsg::FOpenError, FileName, SysErrorMessage(errno)));
  TStringStream stream(bytes);
  LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const String& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}

void TGraphic::SetTransparent(bool Value) {
  if (Value == transparent_) return;
  transparent_ = Value;
  Changed(this);
}

void TGraphic::SetModified(bool Value) {
  if (Value)
    Changed(this);
  else
    modified_ = false;
}

void TGraphic::Changed(TObject*) {
  modified_ = true;
  if (OnChange) OnChange(this);
}

void TGraphic::Progress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                        const String& Msg) {
  if (OnProgress) OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

bool TGraphic::Equals(TGraphic* Graphic) {
  if (!Graphic || typeid(*Graphic) != typeid(*this)) return false;
  if (Empty() || Graphic->Empty()) return Empty() && Graphic->Empty();
  TMemoryStream a, b;
  WriteData(&a);
  Graphic->WriteData(&b);
  return a.Size() == b.Size() && std::memcmp(a.Memory(), b.Memory(), static_cast<size_t>(a.Size())) == 0;
}

// ---- the format registry ------------------------------------------------------------------------------------

namespace {

struct FormatEntry {
  String extension;  // lower case, no dot
  String description;
  TGraphicClass graphicClass;
};

String Lower(String s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::vector<FormatEntry>& Formats() {
  static std::vector<FormatEntry> formats{
      {"bmp", "Bitmaps", TGraphicClass::Of<TBitmap>()},
      {"ico", "Icons", TGraphicClass::Of<TIcon>()},
      {"png", "Portable Network Graphics", TGraphicClass::Of<TPngImage>()},
  };
  return formats;
}

std::mutex& FormatsLock() {
  static std::mutex m;
  return m;
}

TGraphicClass ClassOf(const TGraphic* g) {
  std::lock_guard<std::mutex> lock(FormatsLock());
  for (const FormatEntry& f : Formats()) {
    if (f.graphicClass.IsClassOf(g)) return f.graphicClass;
  }
  return {};
}

}  // namespace

void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass GraphicClass) {
  String ext = Lower(Extension);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  std::lock_guard<std::mutex> lock(FormatsLock());
  auto& formats = Formats();
  formats.erase(
      std::remove_if(formats.begin(), formats.end(), [&](const FormatEntry& f) { return f.extension == ext; }),
      formats.end());
  formats.push_back({ext, Description, GraphicClass});
}

namespace {
struct ClipboardEntry {
  Word format;
  TGraphicClass graphicClass;
};

std::vector<ClipboardEntry>& ClipboardFormats() {
  static std::vector<ClipboardEntry> formats;
  return formats;
}
}  // namespace

void TPicture::RegisterClipboardFormat(Word AFormat, TGraphicClass GraphicClass) {
  std::lock_guard<std::mutex> lock(FormatsLock());
  auto& formats = ClipboardFormats();
  formats.erase(
      std::remove_if(formats.begin(), formats.end(), [&](const ClipboardEntry& f) { return f.format == AFormat; }),
      formats.end());
  formats.push_back({AFormat, GraphicClass});
}

bool TPicture::SupportsClipboardFormat(Word AFormat) {
  std::lock_guard<std::mutex> lock(FormatsLock());
  for (const auto& f : ClipboardFormats())
    if (f.format == AFormat) return true;
  return false;
}

void TPicture::LoadFromClipboardFormat(Word AFormat, HANDLE AData, HPALETTE APalette) {
  TGraphicClass cls;
  {
    std::lock_guard<std::mutex> lock(FormatsLock());
    for (const auto& f : ClipboardFormats())
      if (f.format == AFormat) cls = f.graphicClass;
  }
  if (!cls) throw EInvalidGraphic(graphicsmsg::UnsupportedClipboardFormat);
  std::unique_ptr<TGraphic> g(cls.Create());
  g->LoadFromClipboardFormat(AFormat, AData, APalette);
  Adopt(g.release());
}

void TPicture::SaveToClipboardFormat(Word& AFormat, HANDLE& AData, HPALETTE& APalette) {
  if (graphic_) graphic_->SaveToClipboardFormat(AFormat, AData, APalette);
}

void TGraphic::LoadFromClipboardFormat(Word, HANDLE, HPALETTE) {
  throw EInvalidGraphic(graphicsmsg::UnsupportedClipboardFormat);
}

void TGraphic::SaveToClipboardFormat(Word&, HANDLE&, HPALETTE&) {
  throw EInvalidGraphic(graphicsmsg::UnsupportedClipboardFormat);
}

void TPicture::UnregisterGraphicClass(TGraphicClass GraphicClass) {
  std::lock_guard<std::mutex> lock(FormatsLock());
  auto& clipboard = ClipboardFormats();
  clipboard.erase(std::remove_if(clipboard.begin(), clipboard.end(),
                                 [&](const ClipboardEntry& f) { return f.graphicClass == GraphicClass; }),
                  clipboard.end());
  auto& formats = Formats();
  formats.erase(std::remove_if(formats.begin(), formats.end(),
                               [&](const FormatEntry& f) { return f.graphicClass == GraphicClass; }),
                formats.end());
}

TGraphicClass TPicture::FileFormat(const String& Extension) {
  String ext = Lower(Extension);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  std::lock_guard<std::mutex> lock(FormatsLock());
  for (const auto& f : Formats()) {
    if (f.extension == ext) return f.graphicClass;
  }
  return {};
}

String GraphicExtension(TGraphicClass GraphicClass) {
  std::lock_guard<std::mutex> lock(FormatsLock());
  for (const auto& f : Formats()) {
    if (f.graphicClass == GraphicClass) return f.extension;
  }
  return "";
}

String GraphicFilter(TGraphicClass GraphicClass) {
  std::lock_guard<std::mutex> lock(FormatsLock());
  String all, parts, masks;
  for (const auto& f : Formats()) {
    if (GraphicClass && !(f.graphicClass == GraphicClass)) continue;
    const String mask = "*." + f.extension;
    masks += (masks.empty() ? "" : ";") + mask;
    parts += "|" + f.description + " (" + mask + ")|" + mask;
  }
  return "All (" + masks + ")|" + masks + parts;
}

// ---- TPicture -----------------------------------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

void TPicture::Adopt(TGraphic* graphic) {
  graphic_.reset(graphic);
  if (graphic_) {
    graphic_->OnChange = TNotifyEvent([this](TObject* s) { Changed(s); });
    graphic_->OnProgress =
        TProgressEvent([this](TObject* s, TProgressStage st, Byte pct, bool redraw, const TRect& r, const String& msg) {
          if (OnProgress) OnProgress(s, st, pct, redraw, r, msg);
        });
  }
  Changed(this);
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    Adopt(nullptr);
    return;
  }
  TGraphicClass cls = ClassOf(Value);
  if (!cls) throw EInvalidGraphic(graphicsmsg::InvalidBitmap);
  std::unique_ptr<TGraphic> copy(cls.Create());
  copy->Assign(Value);
  Adopt(copy.release());
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(p->Graphic());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

TBitmap* TPicture::Bitmap() {
  if (!dynamic_cast<TBitmap*>(graphic_.get())) Adopt(new TBitmap);
  return static_cast<TBitmap*>(graphic_.get());
}

TIcon* TPicture::Icon() {
  if (!dynamic_cast<TIcon*>(graphic_.get())) Adopt(new TIcon);
  return static_cast<TIcon*>(graphic_.get());
}

void TPicture::LoadFromFile(const String& FileName) {
  const std::size_t dot = FileName.find_last_of('.');
  const std::size_t slash = FileName.find_last_of('/');
  const String ext =
      dot == String::npos || (slash != String::npos && dot < slash) ? "" : Lower(FileName.substr(dot + 1));
  TGraphicClass cls = FileFormat(ext);
  if (!cls) throw EInvalidGraphic(Format(graphicsmsg::UnknownExtension, ext));
  std::unique_ptr<TGraphic> g(cls.Create());
  g->LoadFromFile(FileName);
  Adopt(g.release());
}

void TPicture::SaveToFile(const String& FileName) {
  if (graphic_) graphic_->SaveToFile(FileName);
}
