#pragma once
// The GIF image unit: reading, writing, colour reduction, frames and the picture class that draws and animates
// GIF files. The codec and the file model need no window: they work on streams and byte buffers.

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

// ---- Errors and helpers -----------------------------------------------------------------------------------
TROVIX_EXCEPTION(GIFException, EInvalidGraphic);

namespace gifmsg {
inline constexpr const char* PrematureEnd = "Premature end of data";
inline constexpr const char* InvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* UnsupportedPixelFormat = "Unsupported PixelFormat";
inline constexpr const char* InvalidDimensions = "Invalid image dimensions";
inline constexpr const char* NoDIB = "Image has no DIB";
inline constexpr const char* DIBAlloc = "Failed to allocate memory for GIF DIB";
inline constexpr const char* OutOfResources = "Out of system resources";
inline constexpr const char* InvalidSignature = "Invalid GIF signature";
inline constexpr const char* UnknownExtension = "Unknown extension type";
inline constexpr const char* InvalidIntroducer = "Invalid extension introducer";
inline constexpr const char* ExtensionMismatch = "Internal error: Extension Instance does not match Extension Label";
inline constexpr const char* AppBlockSize = "Unsupported Application Extension block size";
inline constexpr const char* InvalidData = "Invalid GIF data";
inline constexpr const char* UnsupportedVersion = "Unsupported GIF version";
inline constexpr const char* ColorOverflow = "Color table overflow";
inline constexpr const char* InvalidColorIndex = "Invalid color index";
inline constexpr const char* EmptyColorMap = "Color table is empty";
inline constexpr const char* UnknownBlock = "Unknown GIF block type";
inline constexpr const char* InvalidTrailer = "Invalid Image trailer";
inline constexpr const char* CircularTable = "Circular decoder table entry";
inline constexpr const char* BitBufferUnderrun = "Decoder bit buffer under-run";
inline constexpr const char* ColorNotInTable = "Color not in color table";
inline constexpr const char* InvalidStreamOperation = "Invalid stream operation";
inline constexpr const char* ImageEmpty = "Image is empty";
inline constexpr const char* InvalidPixel = "Invalid pixel coordinates";
inline constexpr const char* ExceedsScreen = "Image exceeds Logical Screen size";
inline constexpr const char* WidthTooSmall = "Image width too small for contained frames";
inline constexpr const char* HeightTooSmall = "Image height too small for contained frames";
inline constexpr const char* UnsupportedClass = "Object type not supported for operation";
inline constexpr const char* InvalidBitsPerPixel = "Invalid Bits Per Pixel value";
inline constexpr const char* NoColorTable = "No global or local color table defined";
inline constexpr const char* InvalidBitmapList = "Invalid bitmap list";
inline constexpr const char* InvalidReduction = "Invalid reduction method";
inline constexpr const char* ClipboardStore = "Failed to store GIF on clipboard";
inline constexpr const char* UnsupportedClipboard = "Unsupported clipboard format";
inline constexpr const char* Loading = "Loading...";
inline constexpr const char* Saving = "Saving...";
inline constexpr const char* Rendering = "Rendering...";
inline constexpr const char* Converting = "Converting...";
inline constexpr const char* Copying = "Copying...";
inline constexpr const char* Optimizing = "Optimizing...";
}  // namespace gifmsg

// Pixel counts the unit accepts from a file: one frame and the logical screen each, and all frames of one image
// together. A file asking for more is refused rather than allowed to exhaust memory.
inline constexpr Int64 GIFMaxFramePixels = Int64{1} << 26;
inline constexpr Int64 GIFMaxImagePixels = Int64{1} << 28;

[[noreturn]] void GIFError(const String& Message);
// Value when it is not 0; raises EOutOfResources otherwise.
std::uintptr_t CheckGDIResult(std::uintptr_t Value);
template <class T>
T CheckGDIResult(T Value) {
  CheckGDIResult(reinterpret_cast<std::uintptr_t>(Value));
  return Value;
}
// Bytes of a row of Bits pixels padded to Alignment bits (a power of two).
Cardinal RowBytes(Cardinal Bits, Cardinal BitsPerPixel, Cardinal Alignment);
int BitsForColorCount(int Colors);
void StreamWriteByte(TStream* Stream, Byte Value);
Byte StreamReadByte(TStream* Stream);
void StreamReadExact(TStream* Stream, void* Buffer, Int64 Size);
void WriteTextSubBlocks(TStream* Stream, TStrings* Lines);
void ReadTextSubBlocks(TStream* Stream, TStrings* Lines);
// The 216-colour web palette; the caller owns it.
HPALETTE WebPalette();
void SetBitmapPixelFormat(TBitmap* Bitmap, TPixelFormat PixelFormat);
TPixelFormat GetBitmapPixelFormat(TBitmap* Bitmap);
void InternalGetDIBSizes(HBITMAP Bitmap, int& InfoHeaderSize, int& ImageSize, TPixelFormat PixelFormat);
bool InternalGetDIB(HBITMAP Bitmap, HPALETTE Palette, void* BitmapInfo, void* Bits, TPixelFormat PixelFormat);

class TDIB : public TObject {
 public:
  TDIB(TBitmap* Bitmap, TPixelFormat PixelFormat) : bitmap_(Bitmap), pixelFormat_(PixelFormat) {}
  virtual void* ScanLine(int Row) = 0;
  TBitmap* Bitmap() const { return bitmap_; }
  TPixelFormat PixelFormat() const { return pixelFormat_; }

 protected:
  TBitmap* bitmap_;
  TPixelFormat pixelFormat_;
};

class TDIBReader : public TDIB {
 public:
  TDIBReader(TBitmap* Bitmap, TPixelFormat PixelFormat);
  void* ScanLine(int Row) override;
};

// Builds an 8- or 24-bit bitmap row by row; the rows reach the bitmap when the writer is destroyed.
class TDIBWriter : public TDIB {
 public:
  TDIBWriter(TBitmap* Bitmap, HPALETTE Palette, int Width, int Height, TPixelFormat PixelFormat);
  ~TDIBWriter() override;
  void* ScanLine(int Row) override;

 private:
  void CreateDIB();
  void FreeDIB();
  void UpdateBitmap();
  HPALETTE palette_;
  int width_, height_;
  std::vector<Byte> info_;
  std::vector<Byte> bits_;
  Cardinal rowBytes_ = 0;
  bool made_ = false;
};

// ---- Enumerations -----------------------------------------------------------------------------------------
enum TGIFVersion { gvUnknown, gv87a, gv89a };
enum TGIFSeverity { gsInfo, gsWarning, gsError };
enum TGIFCompression { gcLZW, gcRLE };
enum TDisposalMethod { dmNone, dmNoDisposal, dmBackground, dmPrevious };
enum TGIFDrawOption {
  goAsync,
  goTransparent,
  goAnimate,
  goLoop,
  goLoopContinously,
  goValidateCanvas,
  goDirectDraw,
  goClearOnLoop,
  goTile,
  goDither,
  goAutoDither
};
using TGIFDrawOptions = Set<TGIFDrawOption>;
enum TColorReduction {
  rmNone,
  rmWindows20,
  rmWindows256,
  rmWindowsGray,
  rmMonochrome,
  rmGrayScale,
  rmNetscape,
  rmQuantize,
  rmQuantizeWindows,
  rmPalette
};
enum TDitherMode { dmNearest, dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes };
enum TGIFOptimizeOption { ooCrop, ooMerge, ooCleanup, ooColorMap, ooReduceColors };
using TGIFOptimizeOptions = Set<TGIFOptimizeOption>;

using TGIFWarning = TEvent<void(TObject* Sender, TGIFSeverity Severity, const String& Message)>;

inline const char* const GIFVersions[3] = {"", "87a", "89a"};

// ---- The unit's settings ----------------------------------------------------------------------------------
extern TGIFDrawOptions GIFImageDefaultDrawOptions;
extern TColorReduction GIFImageDefaultColorReduction;
extern int GIFImageDefaultColorReductionBits;
extern TDitherMode GIFImageDefaultDitherMode;
extern TGIFCompression GIFImageDefaultCompression;
extern TThreadPriority GIFImageDefaultThreadPriority;
extern int GIFImageDefaultAnimationSpeed;
extern bool GIFImageRenderOnLoad;
extern bool GIFImageOptimizeOnStream;
extern bool DoAutoDither;
extern bool PaletteDevice;
extern Word CF_GIF;

class TGIFImage;
class TGIFSubImage;
class TGIFExtension;

// ---- File structure ---------------------------------------------------------------------------------------
class TGIFItem : public TPersistent {
 public:
  explicit TGIFItem(TGIFImage* GIFImage) : image_(GIFImage) {}
  virtual TGIFVersion GetVersion() { return gv87a; }
  virtual void Warning(TGIFSeverity Severity, const String& Message);
  virtual void SaveToStream(TStream* Stream) = 0;
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToFile(const String& FileName);
  virtual void LoadFromFile(const String& FileName);
  TGIFImage* Image() const { return image_; }

 protected:
  TGIFImage* image_;
};

class TGIFList : public TPersistent {
 public:
  explicit TGIFList(TGIFImage* Image) : image_(Image) {}
  ~TGIFList() override;
  virtual void Warning(TGIFSeverity Severity, const String& Message);
  virtual void SaveToStream(TStream* Stream);
  virtual void LoadFromStream(TStream* Stream, TObject* Parent) = 0;

  int Add(TGIFItem* Item);
  void Insert(int Index, TGIFItem* Item);
  void Delete(int Index);
  int Remove(TGIFItem* Item);
  void Clear();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  int IndexOf(TGIFItem* Item) const;
  TGIFItem* First() const;
  TGIFItem* Last() const;
  TGIFItem* GetItem(int Index) const;
  void SetItem(int Index, TGIFItem* Item);
  int GetCount() const { return static_cast<int>(items_.size()); }
  int Count() const { return GetCount(); }
  TGIFImage* Image() const { return image_; }

 protected:
  TGIFImage* image_;
  std::vector<TGIFItem*> items_;
};

struct TGIFColor {
  Byte Red, Green, Blue;
};

class TGIFColorMap : public TPersistent {
 public:
  TGIFColorMap() = default;
  void Assign(TPersistent* Source) override;
  virtual void Warning(TGIFSeverity Severity, const String& Message) = 0;
  virtual void BuildHistogram(std::vector<Int64>& Histogram) = 0;
  virtual void MapImages(const std::array<Byte, 256>& Map) = 0;
  virtual bool Optimize() = 0;
  virtual void Changed() = 0;

  void Clear();
  void SetCapacity(int Size);
  int Add(TColor Color);
  int AddUnique(TColor Color);
  int IndexOf(TColor Color) const;
  void Delete(int Index);
  TColor GetColor(int Index);
  void SetColor(int Index, TColor Color);
  void ImportPalette(HPALETTE Palette);
  void ImportColorMap(const TGIFColor* Map, int Count);
  void ImportColorTable(const RGBQUAD* Table, int Count);
  void ImportDIBColors(HDC DC);
  HPALETTE ExportPalette() const;
  int GetBitsPerPixel() const { return BitsForColorCount(count_); }
  void SaveToStream(TStream* Stream) const;
  void LoadFromStream(TStream* Stream, int Count);

  int Count() const { return count_; }
  int Capacity() const { return capacity_; }
  bool Optimized() const { return optimized_; }
  void SetOptimized(bool Value) { optimized_ = Value; }
  const TGIFColor* Data() const { return colors_.data(); }
  TGIFColor* Data() { return colors_.data(); }
  TGIFColor Entry(int Index) const { return colors_[static_cast<std::size_t>(Index)]; }

 protected:
  // Sorts the entries by use and drops unused ones; true when the map had more than one entry.
  bool DoOptimize();

  std::array<TGIFColor, 256> colors_{};
  int count_ = 0;
  int capacity_ = 0;
  bool optimized_ = false;
};

class TGIFHeader;

class TGIFGlobalColorMap : public TGIFColorMap {
 public:
  explicit TGIFGlobalColorMap(TGIFHeader* Header) : header_(Header) {}
  void Warning(TGIFSeverity Severity, const String& Message) override;
  void BuildHistogram(std::vector<Int64>& Histogram) override;
  void MapImages(const std::array<Byte, 256>& Map) override;
  bool Optimize() override;
  void Changed() override;

 private:
  TGIFHeader* header_;
};

class TGIFLocalColorMap : public TGIFColorMap {
 public:
  explicit TGIFLocalColorMap(TGIFSubImage* SubImage) : subImage_(SubImage) {}
  void Warning(TGIFSeverity Severity, const String& Message) override;
  void BuildHistogram(std::vector<Int64>& Histogram) override;
  void MapImages(const std::array<Byte, 256>& Map) override;
  bool Optimize() override;
  void Changed() override;

 private:
  TGIFSubImage* subImage_;
};

#pragma pack(push, 1)
struct TLogicalScreenDescriptor {
  Word ScreenWidth, ScreenHeight;
  Byte PackedFields, BackgroundColorIndex, AspectRatio;
};
struct TImageDescriptor {
  Byte Separator;
  Word Left, Top, Width, Height;
  Byte PackedFields;
};
struct TGraphicControlRec {
  Byte BlockSize, PackedFields;
  Word DelayTime;
  Byte TransparentColorIndex, Terminator;
};
struct TTextHeaderRec {
  Byte BlockSize;
  Word Left, Top, Width, Height;
  Byte CharWidth, CharHeight, ForegroundColorIndex, BackgroundColorIndex;
};
#pragma pack(pop)
static_assert(sizeof(TLogicalScreenDescriptor) == 7 && sizeof(TImageDescriptor) == 10 &&
              sizeof(TGraphicControlRec) == 6 && sizeof(TTextHeaderRec) == 13);

class TGIFHeader : public TGIFItem {
 public:
  explicit TGIFHeader(TGIFImage* GIFImage);
  ~TGIFHeader() override;
  void Assign(TPersistent* Source) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromStream(TStream* Stream) override;
  TGIFVersion GetVersion() override;
  void Clear();
  void Prepare();

  TColor GetBackgroundColor();
  void SetBackgroundColor(TColor Color);
  int BackgroundColorIndex() const { return descriptor_.BackgroundColorIndex; }
  void SetBackgroundColorIndex(int Index);
  int GetBitsPerPixel() const { return colorMap_->GetBitsPerPixel(); }
  int GetColorResolution() const { return GetBitsPerPixel() - 1; }
  Byte AspectRatio() const { return descriptor_.AspectRatio; }
  void SetAspectRatio(Byte Value) { descriptor_.AspectRatio = Value; }
  int Width() const { return descriptor_.ScreenWidth; }
  int Height() const { return descriptor_.ScreenHeight; }
  void SetWidth(int Value) { descriptor_.ScreenWidth = static_cast<Word>(Value); }
  void SetHeight(int Value) { descriptor_.ScreenHeight = static_cast<Word>(Value); }
  TGIFGlobalColorMap* ColorMap() const { return colorMap_.get(); }
  const TLogicalScreenDescriptor& Descriptor() const { return descriptor_; }

 private:
  TLogicalScreenDescriptor descriptor_{};
  std::unique_ptr<TGIFGlobalColorMap> colorMap_;
};

class TGIFTrailer : public TGIFItem {
 public:
  using TGIFItem::TGIFItem;
  void SaveToStream(TStream* Stream) override;
  void LoadFromStream(TStream* Stream) override;
};

class TGIFExtension;
using TGIFExtensionClass = TClassOf<TGIFExtension, TGIFSubImage*>;

class TGIFExtension : public TGIFItem {
 public:
  explicit TGIFExtension(TGIFSubImage* SubImage);
  ~TGIFExtension() override;
  TGIFVersion GetVersion() override { return gv89a; }
  virtual Byte GetExtensionType() = 0;
  // A more specific class for the extension at the stream's position (the stream is left where it was).
  virtual TGIFExtensionClass FindSubExtension(TStream* Stream);
  void SaveToStream(TStream* Stream) override;
  void LoadFromStream(TStream* Stream) override;
  TGIFSubImage* SubImage() const { return subImage_; }
  // Forgets the frame without touching it (the frame is going away).
  void Detach() { subImage_ = nullptr; }

  static void RegisterExtension(Byte Label, TGIFExtensionClass Class);
  static TGIFExtensionClass FindExtension(TStream* Stream);

 protected:
  TGIFSubImage* subImage_;
};

class TGIFGraphicControlExtension : public TGIFExtension {
 public:
  explicit TGIFGraphicControlExtension(TGIFSubImage* SubImage);
  ~TGIFGraphicControlExtension() override;
  Byte GetExtensionType() override { return 0xF9; }
  void SaveToStream(TStream* Stream) override;
  void LoadFromStream(TStream* Stream) override;

  bool Transparent() const { return (rec_.PackedFields & 0x01) != 0; }
  void SetTransparent(bool Value);
  int TransparentColorIndex() const { return rec_.TransparentColorIndex; }
  void SetTransparentColorIndex(int Index);
  TColor TransparentColor();
  void SetTransparentColor(TColor Color);
  int Delay() const { return rec_.DelayTime; }
  void SetDelay(int Value) { rec_.DelayTime = static_cast<Word>(Value); }
  bool UserInput() const { return (rec_.PackedFields & 0x02) != 0; }
  void SetUserInput(bool Value);
  TDisposalMethod Disposal() const;
  void SetDisposal(TDisposalMethod Value);

 private:
  TGraphicControlRec rec_{};
};

class TGIFTextExtension : public TGIFExtension {
 public:
  explicit TGIFTextExtension(TGIFSubImage* SubImage);
  Byte GetExtensionType() override { return 0x01; }
  void SaveToStream(TStream* Stream) override;
  void LoadFromStream(TStream* Stream) override;

  int GetBounds(int Index) const;
  void SetBounds(int Index, int Value);
  int GetCharWidthHeight(int Index) const;
  void SetCharWidthHeight(int Index, int Value);
  int GetColorIndex(int Index) const;
  void SetColorIndex(int Index, int Value);
  int Left() const { return GetBounds(1); }
  int Top() const { return GetBounds(2); }
  int Width() const { return GetBounds(3); }
  int Height() const { return GetBounds(4); }
  TColor ForegroundColor();
  TColor BackgroundColor();
  TStringList* Text() const { return text_.get(); }

 private:
  TTextHeaderRec header_{};
  std::unique_ptr<TStringList> text_;
};

class TGIFCommentExtension : public TGIFExtension {
 public:
  explicit TGIFCommentExtension(TGIFSubImage* SubImage);
  Byte GetExtensionType() override { return 0xFE; }
  void SaveToStream(TStream* Stream) override;
  void LoadFromStream(TStream* Stream) override;
  TStringList* Text() const { return text_.get(); }

 private:
  std::unique_ptr<TStringList> text_;
};

class TGIFBlock : public TObject {
 public:
  explicit TGIFBlock(int Size) : data_(static_cast<std::size_t>(Size)) {}
  void SaveToStream(TStream* Stream);
  void LoadFromStream(TStream* Stream);
  int Size() const { return static_cast<int>(data_.size()); }
  const Byte* Data() const { return data_.data(); }

 private:
  std::vector<Byte> data_;
};

class TGIFApplicationExtension : public TGIFExtension {
 public:
  explicit TGIFApplicationExtension(TGIFSubImage* SubImage);
  Byte GetExtensionType() override { return 0xFF; }
  TGIFExtensionClass FindSubExtension(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromStream(TStream* Stream) override;
  String Identifier() const { return String(ident_, ident_ + 8); }
  void SetIdentifier(const String& Value);
  String Authentication() const { return String(ident_ + 8, ident_ + 11); }
  void SetAuthentication(const String& Value);

  static void RegisterExtension(const String& Identifier, TGIFExtensionClass Class);

 protected:
  virtual void SaveData(TStream* Stream);
  virtual void LoadData(TStream* Stream);
  char ident_[11];
};

class TGIFUnknownAppExtension : public TGIFApplicationExtension {
 public:
  using TGIFApplicationExtension::TGIFApplicationExtension;
  ~TGIFUnknownAppExtension() override;
  int BlockCount() const { return static_cast<int>(blocks_.size()); }
  TGIFBlock* Block(int Index) const { return blocks_[static_cast<std::size_t>(Index)].get(); }

 protected:
  void SaveData(TStream* Stream) override;
  void LoadData(TStream* Stream) override;

 private:
  std::vector<std::unique_ptr<TGIFBlock>> blocks_;
};

class TGIFAppExtNSLoop : public TGIFApplicationExtension {
 public:
  explicit TGIFAppExtNSLoop(TGIFSubImage* SubImage);
  int Loops() const { return loops_; }
  void SetLoops(int Value) { loops_ = static_cast<Word>(Value); }
  Cardinal BufferSize() const { return bufferSize_; }
  void SetBufferSize(Cardinal Value) { bufferSize_ = Value; }

 protected:
  void SaveData(TStream* Stream) override;
  void LoadData(TStream* Stream) override;

 private:
  Word loops_ = 0;
  Cardinal bufferSize_ = 0;
};

class TGIFExtensionList : public TGIFList {
 public:
  explicit TGIFExtensionList(TGIFSubImage* SubImage);
  void LoadFromStream(TStream* Stream, TObject* Parent) override;
  TGIFExtension* GetExtension(int Index) const { return static_cast<TGIFExtension*>(GetItem(Index)); }
  void SetExtension(int Index, TGIFExtension* Extension) { SetItem(Index, Extension); }
  TGIFSubImage* SubImage() const { return subImage_; }

 private:
  TGIFSubImage* subImage_;
};

class TGIFImageList : public TGIFList {
 public:
  using TGIFList::TGIFList;
  void LoadFromStream(TStream* Stream, TObject* Parent) override;
  void SaveToStream(TStream* Stream) override;
  TGIFSubImage* GetImage(int Index) const;
  void SetImage(int Index, TGIFSubImage* SubImage) { SetItem(Index, reinterpret_cast<TGIFItem*>(SubImage)); }
};

// The two registries: which class reads an extension label and which reads an application identifier.
struct TExtensionList {
  struct Entry {
    Byte Label;
    TGIFExtensionClass Class;
  };
  std::vector<Entry> Items;
};
struct TAppExtensionList {
  struct Entry {
    String Identifier;
    TGIFExtensionClass Class;
  };
  std::vector<Entry> Items;
};

// ---- The LZW codec ----------------------------------------------------------------------------------------
// The LZW encoder's string table: open addressing over a prime number of slots.
class THashTable : public TObject {
 public:
  static constexpr int HashSize = 8009;
  static constexpr Cardinal Empty = 0xFFFFFFFFu;
  static constexpr Cardinal NotFound = 0xFFFF;
  THashTable() { Clear(); }
  void Clear() { slots_.fill(Empty); }
  // False when the key's probe sequence holds no free slot.
  bool Insert(Cardinal Key, Cardinal Code);
  Cardinal Lookup(Cardinal Key) const;
  // One walk for both: the key's code, or NotFound with the free slot where it would go (-1 when none).
  Cardinal Find(Cardinal Key, int& FreeSlot) const {
    int slot = HashKey(Key);
    for (int probes = 0; probes < HashSize; ++probes) {
      const Cardinal value = slots_[static_cast<std::size_t>(slot)];
      if (value >= 0xFFFFF000u) {
        FreeSlot = slot;
        return NotFound;
      }
      if ((value >> 12) == Key) return value & 0xFFF;
      slot = NextSlot(slot);
    }
    FreeSlot = -1;
    return NotFound;
  }
  void Put(int Slot, Cardinal Key, Cardinal Code) { slots_[static_cast<std::size_t>(Slot)] = (Key << 12) | Code; }

 private:
  static int HashKey(Cardinal Key) { return static_cast<int>((Key ^ (Key >> 4)) % HashSize); }
  // (2 * Slot) mod HashSize, slot 0 continuing at the last slot; Slot is below HashSize, so one subtraction does.
  static int NextSlot(int Slot) {
    Slot *= 2;
    if (Slot >= HashSize) Slot -= HashSize;
    return Slot == 0 ? HashSize - 1 : Slot;
  }
  std::array<Cardinal, HashSize> slots_;
};

using TGIFProgress = TEvent<void(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow,
                                 const TRect& R, const String& Msg)>;

// A stream adapter that accepts no operation of its own.
class TGIFStream : public TStream {
 public:
  explicit TGIFStream(TStream* Stream) : stream_(Stream) {}
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  TGIFWarning OnWarning;
  TGIFProgress OnProgress;

 protected:
  TStream* stream_;
};

// Packs bytes into data sub-blocks of at most 255 bytes.
class TGIFWriter : public TGIFStream {
 public:
  explicit TGIFWriter(TStream* Stream) : TGIFStream(Stream) {}
  ~TGIFWriter() override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  void WriteByte(Byte Value) {
    buffer_[count_++] = Value;
    if (count_ == 256) FlushBuffer();
  }
  void FlushBuffer();

 private:
  std::array<Byte, 256> buffer_{};
  int count_ = 1;
};

class TGIFEncoder : public TObject {
 public:
  void Compress(TStream* Stream, int BitsPerPixel, int MaxColor, const Byte* Data, bool Interlace, int Height,
                int Width);

 protected:
  virtual void Output(int Code);
  virtual void Clear() = 0;
  virtual void DoCompress() = 0;
  // The next pixel in file order, checked against the colour count; -1 after the last.
  int NextPixel();
  void EmitBits(int Code, int Width) {
    bucket_ |= static_cast<Cardinal>(Code) << bucketBits_;
    bucketBits_ += Width;
    while (bucketBits_ >= 8) {
      writer_->WriteByte(static_cast<Byte>(bucket_));
      bucket_ >>= 8;
      bucketBits_ -= 8;
    }
  }
  void FlushBits();

  TStream* stream_ = nullptr;
  TGIFWriter* writer_ = nullptr;
  int bitsPerPixel_ = 0, maxColor_ = 0, width_ = 0, height_ = 0;
  bool interlace_ = false;
  const Byte* data_ = nullptr;
  const Byte* pixel_ = nullptr;
  int countDown_ = 0, row_ = 0, pass_ = 0;
  int initialBitSize_ = 0, bitSize_ = 0, clearCode_ = 0, eoiCode_ = 0, baseCode_ = 0;
  Cardinal bucket_ = 0;
  int bucketBits_ = 0;
  bool clearFlag_ = false;
};

class TLZWEncoder : public TGIFEncoder {
 protected:
  void Output(int Code) override { Emit(Code); }
  void Clear() override;
  void DoCompress() override;

 private:
  void Emit(int Code) {
    EmitBits(Code, bitSize_);
    if (Code == eoiCode_) FlushBits();
    if (clearFlag_) {
      bitSize_ = initialBitSize_;
      maxCode_ = (1 << bitSize_) - 1;
      clearFlag_ = false;
    } else if (freeEntry_ > maxCode_) {
      ++bitSize_;
      maxCode_ = bitSize_ >= 12 ? 4096 : (1 << bitSize_) - 1;
    }
  }
  std::unique_ptr<THashTable> table_ = std::make_unique<THashTable>();
  int freeEntry_ = 0, maxCode_ = 0;
};

class TRLEEncoder : public TGIFEncoder {
 protected:
  void Clear() override;
  void DoCompress() override;

 private:
  void OutputPlain(int Code);
  void DidClear();
  void MaxOutClear() { outClear_ = maxCodes_; }
  void ResetOutClear();
  int RunCost(int Count) const;
  void FlushRun();
  void FlushFromClear(int Count);
  void FlushClearOrRepeat(int Count);
  void FlushWithTable(int Count);

  int outBumpInit_ = 0, outClearInit_ = 0, maxCodes_ = 0;
  int outCount_ = 0, outBump_ = 0, outClear_ = 0;
  int tableMax_ = 0, tablePixel_ = 0, pixel_ = 0, runCount_ = 0;
  bool justCleared_ = false;
};

// ---- Frames -----------------------------------------------------------------------------------------------
class TGIFSubImage : public TGIFItem {
 public:
  explicit TGIFSubImage(TGIFImage* GIFImage);
  ~TGIFSubImage() override;
  void Assign(TPersistent* Source) override;
  TGIFVersion GetVersion() override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromStream(TStream* Stream) override;

  void Clear();
  void NewImage();
  void FreeImage();
  void NeedImage();
  bool GetEmpty() const;
  bool Empty() const { return GetEmpty(); }
  int GetBounds(int Index) const;
  void SetBounds(int Index, int Value);
  void DoSetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  int Left() const { return descriptor_.Left; }
  int Top() const { return descriptor_.Top; }
  int Width() const { return descriptor_.Width; }
  int Height() const { return descriptor_.Height; }
  TRect BoundsRect() const { return Rect(Left(), Top(), Left() + Width(), Top() + Height()); }
  void SetBoundsRect(const TRect& R);
  TRect ClientRect() const { return Rect(0, 0, Width(), Height()); }
  TGIFColorMap* GetActiveColorMap() const;
  TGIFColorMap* ActiveColorMap() const { return GetActiveColorMap(); }
  bool GetInterlaced() const { return (descriptor_.PackedFields & 0x40) != 0; }
  void SetInterlaced(bool Value);
  bool Interlaced() const { return GetInterlaced(); }
  int BitsPerPixel() const { return colorMap_->GetBitsPerPixel(); }
  int ColorResolution() const { return BitsPerPixel() - 1; }

  Byte GetPixel(int X, int Y) const;
  void SetPixel(int X, int Y, Byte Value);
  Byte* GetScanline(int Y);
  Byte* Data() { return data_.empty() ? nullptr : data_.data(); }
  const Byte* Data() const { return data_.empty() ? nullptr : data_.data(); }
  Int64 DataSize() const { return static_cast<Int64>(data_.size()); }

  HPALETTE GetPalette();
  void SetPalette(HPALETTE Value);
  TBitmap* GetBitmap();
  void SetBitmap(TBitmap* Value);
  void NewBitmap();
  void FreeBitmap();
  void FreeMask();
  bool HasMask();
  bool GetHasBitmap() const { return bitmap_ != nullptr; }
  bool HasBitmap() const { return GetHasBitmap(); }
  void SetHasBitmap(bool Value);
  HBITMAP Mask() const { return mask_; }

  void Draw(TCanvas* ACanvas, const TRect& Rect, bool DoTransparent, bool DoTile);
  void StretchDraw(TCanvas* ACanvas, const TRect& Rect, bool DoTransparent, bool DoTile);
  TRect ScaleRect(const TRect& DestRect) const;
  void Crop();
  void Merge(TGIFSubImage* Previous);
  void Prepare();
  void Decompress(TStream* Stream);
  void Compress(TStream* Stream);

  TGIFExtensionList* Extensions() const { return extensions_.get(); }
  TGIFLocalColorMap* ColorMap() const { return colorMap_.get(); }
  TGIFGraphicControlExtension* GraphicControlExtension() const { return gce_; }
  bool Transparent() const { return transparent_; }
  const TImageDescriptor& Descriptor() const { return descriptor_; }

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  friend class TGIFGraphicControlExtension;
  friend class TGIFImage;
  void AllocatePixels(Int64 Size, Byte Fill);
  void AssignFromBitmap(TBitmap* Bitmap);
  void AssignFromGraphic(TGraphic* Graphic);
  void MaskToTransparency(TBitmap* Mask);
  std::unique_ptr<TBitmap> Render();
  void DrawMasked(TCanvas* ACanvas, const TRect& Dest, int SrcW, int SrcH);

  std::unique_ptr<TBitmap> bitmap_;
  HBITMAP mask_ = nullptr;
  bool needMask_ = true;
  HPALETTE palette_ = nullptr;
  std::vector<Byte> data_;
  std::unique_ptr<TGIFLocalColorMap> colorMap_;
  TImageDescriptor descriptor_{};
  std::unique_ptr<TGIFExtensionList> extensions_;
  bool transparent_ = false;
  TGIFGraphicControlExtension* gce_ = nullptr;
};

// ---- Colour reduction -------------------------------------------------------------------------------------
class TColorLookup : public TObject {
 public:
  explicit TColorLookup(int Colors) : colors_(Colors) {}
  // The palette index for a colour; R, G and B become that entry's colour.
  virtual int Lookup(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) = 0;
  int Colors() const { return colors_; }

 protected:
  int colors_;
};

class TSlowColorLookup : public TColorLookup {
 public:
  explicit TSlowColorLookup(HPALETTE Palette);
  int Lookup(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) override;

 private:
  HPALETTE palette_;
  std::vector<PALETTEENTRY> entries_;
};

class TNetscapeColorLookup : public TColorLookup {
 public:
  TNetscapeColorLookup() : TColorLookup(216) {}
  int Lookup(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) override;
};

class TGrayScaleLookup : public TColorLookup {
 public:
  TGrayScaleLookup() : TColorLookup(256) {}
  int Lookup(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) override;
};

class TMonochromeLookup : public TColorLookup {
 public:
  TMonochromeLookup() : TColorLookup(2) {}
  int Lookup(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) override;
};

// Feeds pixels through a lookup; the base engine adds no error (nearest colour).
class TDitherEngine : public TObject {
 public:
  TDitherEngine(int AWidth, TColorLookup* Lookup) : lookup_(Lookup), width_(AWidth) {}
  virtual int Dither(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B);
  virtual void NextLine();
  void NextColumn() { Column += Direction; }
  int Width() const { return width_; }

  int Direction = 1;
  int Column = 0;

 protected:
  TColorLookup* lookup_;
  int width_;
};

class TFloydSteinbergDitherer : public TDitherEngine {
 public:
  TFloydSteinbergDitherer(int AWidth, TColorLookup* Lookup);
  int Dither(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) override;
  void NextLine() override;

 private:
  struct Channel {
    std::vector<int> E;
    int Cur = 0, Below = 0, BelowPrev = 0;
  };
  std::array<Channel, 3> channels_;
  int p_ = 0;
};

// Error diffusion over several rows by a kernel of (row, offset ahead, weight).
class TKernelDitherer : public TDitherEngine {
 public:
  struct Tap {
    int Row, Offset, Weight;
  };
  TKernelDitherer(int AWidth, TColorLookup* Lookup, int Rows, int Margin, int Divisor, std::vector<Tap> Taps);
  int Dither(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) override;
  void NextLine() override;

 private:
  int rows_, margin_, divisor_;
  std::vector<Tap> taps_;
  // errors_[channel][row] holds Width + 2 * margin entries; row 0 is the current row.
  std::array<std::vector<std::vector<int>>, 3> errors_;
};

class T5by3Ditherer : public TKernelDitherer {
 public:
  using TKernelDitherer::TKernelDitherer;
};
class TStuckiDitherer : public T5by3Ditherer {
 public:
  TStuckiDitherer(int AWidth, TColorLookup* Lookup);
};
class TSierraDitherer : public T5by3Ditherer {
 public:
  TSierraDitherer(int AWidth, TColorLookup* Lookup);
};
class TJaJuNiDitherer : public T5by3Ditherer {
 public:
  TJaJuNiDitherer(int AWidth, TColorLookup* Lookup);
};
class TSteveArcheDitherer : public TKernelDitherer {
 public:
  TSteveArcheDitherer(int AWidth, TColorLookup* Lookup);
};
class TBurkesDitherer : public TKernelDitherer {
 public:
  TBurkesDitherer(int AWidth, TColorLookup* Lookup);
};

struct TOctreeNode {
  bool IsLeaf = false;
  int PixelCount = 0;
  Int64 RedSum = 0, GreenSum = 0, BlueSum = 0;
  TOctreeNode* Next = nullptr;
  std::array<std::unique_ptr<TOctreeNode>, 8> Child;
};

class TColorQuantizer : public TObject {
 public:
  TColorQuantizer(int MaxColors, int ColorBits);
  void AddColor(Byte Red, Byte Green, Byte Blue);
  void ProcessImage(TDIBReader* Image, int Width, int Height);
  // The leaves' colours, depth first.
  std::vector<TGIFColor> ColorTable() const;
  int LeafCount() const { return leafCount_; }

 private:
  void ReduceTree();
  std::unique_ptr<TOctreeNode> tree_;
  int leafCount_ = 0;
  std::array<TOctreeNode*, 9> reducibleNodes_{};
  int maxColors_, colorBits_;
};

TBitmap* ReduceColors(TBitmap* Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode, int ReductionBits,
                      HPALETTE CustomPalette);
HPALETTE CreateOptimizedPaletteFromManyBitmaps(TList* Bitmaps, int Colors, int ColorBits, bool Windows);
HPALETTE CreateOptimizedPaletteFromSingleBitmap(TBitmap* Bitmap, int Colors, int ColorBits, bool Windows);
HPALETTE GrayScalePalette();
HPALETTE MonochromePalette();
HPALETTE WindowsGrayScalePalette();
HPALETTE WindowsHalftonePalette();

class THistogram : public TObject {
 public:
  struct Entry {
    Int64 UseCount = 0;
    int Index = 0;
    int NewIndex = 256;
    TGIFColor Color{};
    Entry* Survivor = nullptr;
  };
  explicit THistogram(TGIFColorMap* ColorMap);
  // Counts a frame's pixels; true when the frame's transparent index is in use.
  bool ProcessSubImage(TGIFSubImage* Image);
  void Prune();
  void MapImages(bool UseTransparency, int NewTransparentIndex);
  int Count() const { return count_; }
  std::vector<Entry*>& List() { return list_; }
  int FrameCount() const { return static_cast<int>(images_.size()); }

 private:
  TGIFColorMap* colorMap_;
  int count_;
  std::vector<Entry> entries_;
  std::vector<Entry*> list_;
  std::vector<TGIFSubImage*> images_;
};

class TColorMapOptimizer : public TObject {
 public:
  explicit TColorMapOptimizer(TGIFImage* Image) : image_(Image) {}
  void Optimize();

 private:
  void Analyze();
  TGIFImage* image_;
  std::vector<std::unique_ptr<THistogram>> histograms_;
  std::vector<THistogram::Entry*> list_;
  std::array<TGIFColor, 256> colorMap_{};
  int finalCount_ = 0;
  bool useTransparency_ = false;
  int newTransparentIndex_ = 0;
};

// ---- The animation painter --------------------------------------------------------------------------------
inline constexpr int GIFDelayExp = 12;
inline constexpr int GIFDefaultDelay = 10;
inline constexpr int GIFMinimumDelay = 3;
inline constexpr int GIFMaximumDelay = 1000;

// Where the painters take their time from: a monotonic millisecond clock, the threaded wait on the wake-up event,
// and the thread-less sleep. Tests replace them to run animations without real time passing.
struct TGIFPainterTiming {
  Int64 (*Now)();
  DWORD (*Wait)(HANDLE Event, DWORD Milliseconds);
  void (*Sleep)(DWORD Milliseconds);
};
TGIFPainterTiming& GIFPainterTiming();

class TGIFPainter : public TThread {
 public:
  TGIFPainter(TGIFImage* Image, TCanvas* Canvas, const TRect& Rect, TGIFDrawOptions Options);
  TGIFPainter(TGIFPainter** Painter, TGIFImage* Image, TCanvas* Canvas, const TRect& Rect, TGIFDrawOptions Options);
  ~TGIFPainter() override;

  void Start();
  void Stop();
  void Restart();
  void SetAnimationSpeed(int Value);
  int AnimationSpeed() const { return animationSpeed_.load(); }
  void SetActiveImage(int Value);
  int ActiveImage() const { return activeImage_.load(); }
  TGIFImage* Image() const { return image_.load(); }
  TCanvas* Canvas() const { return canvas_; }
  TRect Rect() const { return rect_; }
  TGIFDrawOptions DrawOptions() const { return drawOptions_; }
  bool Started() const { return started_.load(); }
  // The failure that ended the run, if any.
  std::exception_ptr Failure() const { return failure_; }
  // Forgets the image (it is going away); the painter then never touches it again.
  void ForgetImage() { image_.store(nullptr); }

  TNotifyEvent OnPaintBegin;
  TNotifyEvent OnFramePaint;
  TNotifyEvent OnFramePainted;
  TNotifyEvent OnAnimationLoop;
  TNotifyEvent OnPaintEnd;

  // Runs the painting on the caller's thread (the image does this for a painter without goAsync).
  void Run() { Execute(); }
  // Where a threaded painter's failure is reported (on the main thread) before it is dropped.
  void SetWarningHandler(TGIFWarning Handler) { image_warning_ = std::move(Handler); }

 protected:
  void Execute() override;
  void DoPaint();
  void DoPaintFrame();
  void DoSynchronize(const std::function<void()>& Method);
  void DoEvent();
  void DoOnTerminate(TObject* Sender);

 private:
  void Setup();
  void RaiseEvent(const TNotifyEvent& Event);
  bool ShouldStop() const { return Terminated() || restart_.load(); }
  void Wait(Int64& Delay, Int64& LastTime, Int64& TimeUsed);
  void RestoreArea(TGIFSubImage* Frame);
  void FreeResources();

  std::atomic<TGIFImage*> image_;
  TCanvas* canvas_;
  TRect rect_;
  TGIFDrawOptions drawOptions_;
  std::atomic<int> animationSpeed_;
  std::atomic<int> activeImage_{-1};
  TDisposalMethod disposal_ = dmNone, oldDisposal_ = dmNone;
  std::unique_ptr<TBitmap> backBitmap_, frameBuffer_, background_;
  HDC validateDC_ = nullptr;
  std::atomic<bool> restart_{false};
  std::atomic<bool> started_{false};
  TGIFPainter** owner_ = nullptr;
  HANDLE event_ = nullptr;
  std::exception_ptr failure_;
  TNotifyEvent event_raised_;
  TColor backgroundColor_ = clBlack;
  bool terminatedOnce_ = false;
  TGIFWarning image_warning_;
};

// ---- The picture class ------------------------------------------------------------------------------------
class TGIFPainter;

class TGIFImage : public TGraphic {
 public:
  TGIFImage();
  ~TGIFImage() override;
  void Assign(TPersistent* Source) override;
  virtual void Warning(TObject* Sender, TGIFSeverity Severity, const String& Message);

  bool Empty() const override { return images_->Count() == 0; }
  bool GetEmpty() const { return Empty(); }
  int Width() const override { return header_->Width(); }
  int Height() const override { return header_->Height(); }
  int GetWidth() const { return Width(); }
  int GetHeight() const { return Height(); }
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  HPALETTE Palette() override { return GetPalette(); }
  void SetPalette(HPALETTE Value) override;
  bool Equals(TGraphic* Graphic) override { return Graphic == this; }

  void Clear();
  void NewImage() { Clear(); }
  int Add(TPersistent* Source);
  void Pack();
  void FixHeaderWidthHeight();
  TGIFVersion GetVersion() const;
  TGIFVersion Version() const { return GetVersion(); }
  int GetColorResolution() const;
  int GetBitsPerPixel() const;
  int ColorResolution() const { return GetColorResolution(); }
  int BitsPerPixel() const { return GetBitsPerPixel(); }
  int BackgroundColorIndex() const { return header_->BackgroundColorIndex(); }
  void SetBackgroundColorIndex(int Value) { header_->SetBackgroundColorIndex(Value); }
  TColor BackgroundColor() { return header_->GetBackgroundColor(); }
  void SetBackgroundColor(TColor Value) { header_->SetBackgroundColor(Value); }
  Byte AspectRatio() const { return header_->AspectRatio(); }
  void SetAspectRatio(Byte Value) { header_->SetAspectRatio(Value); }
  TGIFColorMap* GetColorMap() const { return header_->ColorMap(); }
  TGIFColorMap* ColorMap() const { return GetColorMap(); }
  bool GetIsTransparent() const;
  bool IsTransparent() const { return GetIsTransparent(); }
  bool GetDoDither() const;
  bool DoDither() const { return GetDoDither(); }
  HPALETTE GetPalette();
  TBitmap* GetBitmap();
  TBitmap* Bitmap() { return GetBitmap(); }
  void NewBitmap();
  void FreeBitmap();

  TGIFDrawOptions DrawOptions() const { return drawOptions_; }
  void SetDrawOptions(TGIFDrawOptions Value);
  bool GetAnimate() const { return drawOptions_.Contains(goAnimate); }
  bool Animate() const { return GetAnimate(); }
  void SetAnimate(bool Value);
  int ForceFrame() const { return forceFrame_; }
  void SetForceFrame(int Value);
  int AnimationSpeed() const { return animationSpeed_; }
  void SetAnimationSpeed(int Value);
  TColorReduction ReductionMethod() const { return reductionMethod_; }
  void SetReductionMethod(TColorReduction Value) { reductionMethod_ = Value; }
  int ReductionBits() const { return reductionBits_; }
  void SetReductionBits(int Value);
  TDitherMode DitherStyle() const { return ditherStyle_; }
  void SetDitherStyle(TDitherMode Value) { ditherStyle_ = Value; }
  TGIFCompression CompressionMethod() const { return compressionMethod_; }
  void SetCompressionMethod(TGIFCompression Value) { compressionMethod_ = Value; }
  TThreadPriority PainterPriority() const { return painterPriority_; }
  void SetPainterPriority(TThreadPriority Value) { painterPriority_ = Value; }
  TColor PaintBackground() const { return paintBackground_; }
  void SetPaintBackground(TColor Value) { paintBackground_ = Value; }

  TGIFHeader* Header() const { return header_.get(); }
  TGIFImageList* Images() const { return images_.get(); }

  void Paint(TCanvas* ACanvas, const TRect& Rect, TGIFDrawOptions Options);
  TGIFPainter* InternalPaint(TGIFPainter** Painter, TCanvas* ACanvas, const TRect& Rect, TGIFDrawOptions Options);
  void PaintStart();
  void PaintPause();
  void PaintResume();
  void PaintRestart();
  void PaintStop();
  void StopDraw();
  TThreadList* Painters() const { return painters_.get(); }
  TGIFPainter* DrawPainter() const { return drawPainter_; }

  // Colour maps and optimisation.
  void OptimizeColorMap();
  void Optimize(TGIFOptimizeOptions Options, TColorReduction ColorReduction, TDitherMode DitherMode, int ReductionBits);
  void LoadFromClipboardFormat(Word AFormat, HANDLE AData, HPALETTE APalette) override;
  void SaveToClipboardFormat(Word& AFormat, HANDLE& AData, HPALETTE& APalette) override;

  TGIFWarning OnGIFWarning;
  TNotifyEvent OnPaintBegin;
  TNotifyEvent OnFramePaint;
  TNotifyEvent OnFramePainted;
  TNotifyEvent OnAnimationLoop;
  TNotifyEvent OnPaintEnd;

  // The unit's accounting of frame pixels, bounded by GIFMaxImagePixels.
  void ReservePixels(Int64 Count);
  void ReleasePixels(Int64 Count) { pixelTotal_ -= Count; }
  // Rendering and conversion progress, reported for the image's frames.
  void ReportProgress(TObject* Sender, TProgressStage Stage, Byte Percent, bool Redraw, const String& Msg) {
    Progress(Sender, Stage, Percent, Redraw, TRect{}, Msg);
  }
  void NotifyChanged() { Changed(this); }

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  std::unique_ptr<TGIFImageList> images_;
  std::unique_ptr<TGIFHeader> header_;
  HPALETTE palette_ = nullptr;
  bool drawing_ = false;
  bool paletteBusy_ = false;
  TGIFDrawOptions drawOptions_;
  TColorReduction reductionMethod_;
  int reductionBits_;
  TDitherMode ditherStyle_;
  TGIFCompression compressionMethod_;
  std::unique_ptr<TBitmap> bitmap_;
  TThreadPriority painterPriority_;
  int animationSpeed_;
  int forceFrame_ = -1;
  TColor paintBackground_ = clNone;
  Int64 pixelTotal_ = 0;
  std::unique_ptr<TThreadList> painters_ = std::make_unique<TThreadList>();
  TGIFPainter* drawPainter_ = nullptr;
};

// A copy of a palette handle (null for null); the caller owns it.
HPALETTE CopyPalette(HPALETTE Palette);

// Registers the GIF picture class and clipboard format with the picture framework; called once at program start.
void RegisterGIFImage();
void UnregisterGIFImage();
