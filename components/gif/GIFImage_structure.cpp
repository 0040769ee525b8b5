// The GIF file model: items and lists, colour maps, the header, the extensions, their registries and the
// trailer.
#include <algorithm>
#include <cstring>
#include <span>

#include "components/gif/GIFImage.h"
#include "components/gif/GIFImageInternal.h"

using gif_detail::ColorOf;
using gif_detail::GIFColorOf;
using gif_detail::PaletteBuffer;

// ---- Items and lists ----------------------------------------------------------------------------------------
void TGIFItem::Warning(TGIFSeverity Severity, const String& Message) {
  if (image_) image_->Warning(this, Severity, Message);
}

void TGIFItem::SaveToFile(const String& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}

void TGIFItem::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

TGIFList::~TGIFList() { Clear(); }

void TGIFList::Warning(TGIFSeverity Severity, const String& Message) {
  if (image_) image_->Warning(this, Severity, Message);
}

void TGIFList::SaveToStream(TStream* Stream) {
  for (TGIFItem* item : items_) item->SaveToStream(Stream);
}

int TGIFList::Add(TGIFItem* Item) {
  items_.push_back(Item);
  return static_cast<int>(items_.size()) - 1;
}

void TGIFList::Insert(int Index, TGIFItem* Item) {
  if (Index < 0 || Index > Count()) throw EListError(Format(rtlmsg::ListIndexError, Index));
  items_.insert(items_.begin() + Index, Item);
}

void TGIFList::Delete(int Index) {
  TGIFItem* item = GetItem(Index);
  items_.erase(items_.begin() + Index);
  delete item;
}

int TGIFList::Remove(TGIFItem* Item) {
  const int index = IndexOf(Item);
  if (index >= 0) items_.erase(items_.begin() + index);
  return index;
}

void TGIFList::Clear() {
  while (!items_.empty()) Delete(0);
}

void TGIFList::Exchange(int Index1, int Index2) {
  GetItem(Index1);
  GetItem(Index2);
  std::swap(items_[static_cast<std::size_t>(Index1)], items_[static_cast<std::size_t>(Index2)]);
}

void TGIFList::Move(int CurIndex, int NewIndex) {
  TGIFItem* item = GetItem(CurIndex);
  GetItem(NewIndex);
  items_.erase(items_.begin() + CurIndex);
  items_.insert(items_.begin() + NewIndex, item);
}

int TGIFList::IndexOf(TGIFItem* Item) const {
  auto at = std::find(items_.begin(), items_.end(), Item);
  return at == items_.end() ? -1 : static_cast<int>(at - items_.begin());
}

TGIFItem* TGIFList::First() const { return GetItem(0); }
TGIFItem* TGIFList::Last() const { return GetItem(Count() - 1); }

TGIFItem* TGIFList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format(rtlmsg::ListIndexError, Index));
  return items_[static_cast<std::size_t>(Index)];
}

void TGIFList::SetItem(int Index, TGIFItem* Item) {
  GetItem(Index);
  items_[static_cast<std::size_t>(Index)] = Item;
}

// ---- Colour maps --------------------------------------------------------------------------------------------
void TGIFColorMap::Assign(TPersistent* Source) {
  if (auto* map = dynamic_cast<TGIFColorMap*>(Source)) {
    colors_ = map->colors_;
    count_ = map->count_;
    capacity_ = map->capacity_;
    optimized_ = map->optimized_;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TGIFColorMap::Clear() {
  count_ = 0;
  capacity_ = 0;
  optimized_ = false;
}

void TGIFColorMap::SetCapacity(int Size) {
  if (Size < capacity_) return;
  capacity_ = Size <= 16 ? 16 : std::min(256, (Size + 31) / 32 * 32);
}

int TGIFColorMap::Add(TColor Color) {
  if (count_ >= 256) GIFError(gifmsg::ColorOverflow);
  if (count_ >= capacity_) SetCapacity(count_ + 1);
  colors_[static_cast<std::size_t>(count_)] = GIFColorOf(Color);
  optimized_ = false;
  ++count_;
  Changed();
  return count_ - 1;
}

int TGIFColorMap::AddUnique(TColor Color) {
  const int index = IndexOf(Color);
  return index >= 0 ? index : Add(Color);
}

int TGIFColorMap::IndexOf(TColor Color) const {
  const TGIFColor c = GIFColorOf(Color);
  auto same = [&](int i) {
    const TGIFColor& e = colors_[static_cast<std::size_t>(i)];
    return e.Red == c.Red && e.Green == c.Green && e.Blue == c.Blue;
  };
  if (optimized_) {
    for (int i = 0; i < count_; ++i)
      if (same(i)) return i;
  } else {
    for (int i = count_ - 1; i >= 0; --i)
      if (same(i)) return i;
  }
  return -1;
}

void TGIFColorMap::Delete(int Index) {
  if (Index < 0 || Index >= count_) GIFError(gifmsg::InvalidColorIndex);
  std::copy(colors_.begin() + Index + 1, colors_.begin() + count_, colors_.begin() + Index);
  --count_;
  optimized_ = false;
  Changed();
}

TColor TGIFColorMap::GetColor(int Index) {
  if (Index < 0 || Index >= count_) {
    if (count_ == 0) GIFError(gifmsg::EmptyColorMap);
    Warning(gsWarning, gifmsg::InvalidColorIndex);
    Index = 0;
  }
  return ColorOf(colors_[static_cast<std::size_t>(Index)]);
}

void TGIFColorMap::SetColor(int Index, TColor Color) {
  if (Index < 0 || Index >= count_) GIFError(gifmsg::InvalidColorIndex);
  colors_[static_cast<std::size_t>(Index)] = GIFColorOf(Color);
  Changed();
}

void TGIFColorMap::ImportPalette(HPALETTE Palette) {
  Clear();
  WORD count = 0;
  if (Palette) GetObject(Palette, sizeof(count), &count);
  count = std::min<WORD>(count, 256);
  std::vector<PALETTEENTRY> entries(count);
  if (count > 0) GetPaletteEntries(Palette, 0, count, entries.data());
  for (int i = 0; i < count; ++i) {
    const PALETTEENTRY& e = entries[static_cast<std::size_t>(i)];
    colors_[static_cast<std::size_t>(i)] = TGIFColor{e.peRed, e.peGreen, e.peBlue};
  }
  count_ = count;
  SetCapacity(count_);
  Changed();
}

void TGIFColorMap::ImportColorMap(const TGIFColor* Map, int Count) {
  Clear();
  Count = std::clamp(Count, 0, 256);
  std::copy(Map, Map + Count, colors_.begin());
  count_ = Count;
  SetCapacity(count_);
  Changed();
}

void TGIFColorMap::ImportColorTable(const RGBQUAD* Table, int Count) {
  Clear();
  Count = std::clamp(Count, 0, 256);
  for (int i = 0; i < Count; ++i)
    colors_[static_cast<std::size_t>(i)] = TGIFColor{Table[i].rgbRed, Table[i].rgbGreen, Table[i].rgbBlue};
  count_ = Count;
  SetCapacity(count_);
  Changed();
}

void TGIFColorMap::ImportDIBColors(HDC DC) {
  // The colour table of the bitmap selected into the context, read as an 8-bit image's table.
  std::vector<Byte> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
  bmi->bmiHeader = BITMAPINFOHEADER{};
  HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(DC, OBJ_BITMAP));
  BITMAP bm{};
  if (!bitmap || GetObject(bitmap, sizeof(bm), &bm) == 0) return ImportColorTable(nullptr, 0);
  bmi->bmiHeader.biWidth = bm.bmWidth;
  bmi->bmiHeader.biHeight = bm.bmHeight;
  bmi->bmiHeader.biBitCount = 8;
  GetDIBits(DC, bitmap, 0, 0, nullptr, bmi, DIB_RGB_COLORS);
  const int count = bm.bmBitsPixel <= 8 ? 1 << bm.bmBitsPixel : 0;
  ImportColorTable(bmi->bmiColors, count);
}

HPALETTE TGIFColorMap::ExportPalette() const {
  if (count_ == 0) return nullptr;
  PaletteBuffer buffer(count_);
  for (int i = 0; i < count_; ++i) {
    const TGIFColor& c = colors_[static_cast<std::size_t>(i)];
    buffer.Entry(i) = PALETTEENTRY{c.Red, c.Green, c.Blue, PC_NOCOLLAPSE};
  }
  return buffer.Create();
}

void TGIFColorMap::SaveToStream(TStream* Stream) const {
  if (count_ == 0) return;
  Stream->WriteBuffer(colors_.data(), 3 * count_);
  const int padded = 1 << GetBitsPerPixel();
  static const Byte zeros[3 * 256] = {};
  if (padded > count_) Stream->WriteBuffer(zeros, 3 * (padded - count_));
}

void TGIFColorMap::LoadFromStream(TStream* Stream, int Count) {
  Clear();
  Count = std::clamp(Count, 0, 256);
  StreamReadExact(Stream, colors_.data(), 3 * Count);
  count_ = Count;
  SetCapacity(count_);
}

bool TGIFColorMap::DoOptimize() {
  if (count_ <= 1) return false;
  optimized_ = true;
  std::vector<Int64> histogram(static_cast<std::size_t>(count_), 0);
  BuildHistogram(histogram);
  std::vector<int> order(static_cast<std::size_t>(count_));
  for (int i = 0; i < count_; ++i) order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return histogram[static_cast<std::size_t>(a)] > histogram[static_cast<std::size_t>(b)];
  });
  bool same = true;
  for (int i = 0; i < count_; ++i) same = same && order[static_cast<std::size_t>(i)] == i;
  if (same) return true;
  std::array<Byte, 256> map{};
  for (int i = 0; i < 256; ++i) map[static_cast<std::size_t>(i)] = static_cast<Byte>(i);
  for (int i = 0; i < count_; ++i)
    map[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = static_cast<Byte>(i);
  MapImages(map);
  std::array<TGIFColor, 256> sorted{};
  int used = 0;
  for (int i = 0; i < count_; ++i) {
    sorted[static_cast<std::size_t>(i)] = colors_[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
    if (histogram[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] > 0) used = i + 1;
  }
  colors_ = sorted;
  count_ = used;
  Changed();
  return true;
}

void TGIFGlobalColorMap::Warning(TGIFSeverity Severity, const String& Message) { header_->Warning(Severity, Message); }

void TGIFGlobalColorMap::BuildHistogram(std::vector<Int64>& Histogram) {
  TGIFImage* image = header_->Image();
  if (!image) return;
  for (int f = 0; f < image->Images()->Count(); ++f) {
    TGIFSubImage* frame = image->Images()->GetImage(f);
    if (frame->GetActiveColorMap() != this || frame->Empty()) continue;
    for (Byte p : std::span<const Byte>(frame->Data(), static_cast<std::size_t>(frame->DataSize())))
      if (p < Histogram.size()) ++Histogram[p];
  }
}

void TGIFGlobalColorMap::MapImages(const std::array<Byte, 256>& Map) {
  TGIFImage* image = header_->Image();
  if (!image) return;
  for (int f = 0; f < image->Images()->Count(); ++f) {
    TGIFSubImage* frame = image->Images()->GetImage(f);
    if (frame->GetActiveColorMap() != this) continue;
    if (Byte* p = frame->Data())
      for (Int64 i = 0; i < frame->DataSize(); ++i) p[i] = Map[p[i]];
    if (frame->Transparent() && frame->GraphicControlExtension()) {
      auto* gce = frame->GraphicControlExtension();
      gce->SetTransparentColorIndex(Map[static_cast<std::size_t>(gce->TransparentColorIndex())]);
    }
  }
}

bool TGIFGlobalColorMap::Optimize() {
  TGIFImage* image = header_->Image();
  return image && !image->Empty() && DoOptimize();
}

void TGIFGlobalColorMap::Changed() {
  if (TGIFImage* image = header_->Image()) image->SetPalette(nullptr);
}

// ---- Header -------------------------------------------------------------------------------------------------
TGIFHeader::TGIFHeader(TGIFImage* GIFImage)
    : TGIFItem(GIFImage), colorMap_(std::make_unique<TGIFGlobalColorMap>(this)) {
  Clear();
}

TGIFHeader::~TGIFHeader() = default;

void TGIFHeader::Assign(TPersistent* Source) {
  if (auto* header = dynamic_cast<TGIFHeader*>(Source)) {
    colorMap_->Assign(header->colorMap_.get());
    descriptor_ = header->descriptor_;
  } else if (auto* map = dynamic_cast<TGIFColorMap*>(Source)) {
    Clear();
    colorMap_->Assign(map);
  } else {
    TGIFItem::Assign(Source);
  }
}

void TGIFHeader::Clear() {
  colorMap_->Clear();
  descriptor_ = TLogicalScreenDescriptor{};
}

TGIFVersion TGIFHeader::GetVersion() { return colorMap_->Optimized() || descriptor_.AspectRatio != 0 ? gv89a : gv87a; }

void TGIFHeader::Prepare() {
  Byte packed = 0;
  if (colorMap_->Count() > 0) {
    packed |= 0x80;
    if (colorMap_->Optimized()) packed |= 0x08;
  }
  const int resolution = image_ ? image_->ColorResolution() : GetColorResolution();
  packed |= static_cast<Byte>((resolution & 7) << 4);
  const int bits =
      colorMap_->Count() > 0 ? colorMap_->GetBitsPerPixel() - 1 : (image_ ? image_->BitsPerPixel() - 1 : 0);
  packed |= static_cast<Byte>(bits & 7);
  descriptor_.PackedFields = packed;
}

void TGIFHeader::SaveToStream(TStream* Stream) {
  const TGIFVersion version = image_ ? image_->Version() : GetVersion();
  if (version == gvUnknown) GIFError(gifmsg::UnsupportedVersion);
  Stream->WriteBuffer("GIF", 3);
  Stream->WriteBuffer(GIFVersions[version], 3);
  Prepare();
  Stream->WriteBuffer(&descriptor_, sizeof(descriptor_));
  if (descriptor_.PackedFields & 0x80) colorMap_->SaveToStream(Stream);
}

void TGIFHeader::LoadFromStream(TStream* Stream) {
  char signature[6];
  const Int64 start = Stream->Position();
  auto isGif = [&] {
    return (signature[0] | 0x20) == 'g' && (signature[1] | 0x20) == 'i' && (signature[2] | 0x20) == 'f';
  };
  StreamReadExact(Stream, signature, 6);
  if (!isGif()) {
    Stream->SetPosition(start + 4);
    StreamReadExact(Stream, signature, 6);
    if (!isGif()) GIFError(gifmsg::InvalidSignature);
  }
  StreamReadExact(Stream, &descriptor_, sizeof(descriptor_));
  if (Int64{descriptor_.ScreenWidth} * descriptor_.ScreenHeight > GIFMaxFramePixels)
    GIFError(gifmsg::InvalidDimensions);
  if (descriptor_.PackedFields & 0x80)
    colorMap_->LoadFromStream(Stream, 1 << ((descriptor_.PackedFields & 7) + 1));
  else
    colorMap_->Clear();
}

TColor TGIFHeader::GetBackgroundColor() { return colorMap_->GetColor(descriptor_.BackgroundColorIndex); }

void TGIFHeader::SetBackgroundColor(TColor Color) { SetBackgroundColorIndex(colorMap_->AddUnique(Color)); }

void TGIFHeader::SetBackgroundColorIndex(int Index) {
  if (Index >= colorMap_->Count() && colorMap_->Count() > 0) {
    Warning(gsWarning, gifmsg::InvalidColorIndex);
    Index = 0;
  }
  descriptor_.BackgroundColorIndex = static_cast<Byte>(Index);
}

// ---- Trailer ------------------------------------------------------------------------------------------------
void TGIFTrailer::SaveToStream(TStream* Stream) { StreamWriteByte(Stream, 0x3B); }

void TGIFTrailer::LoadFromStream(TStream* Stream) {
  Byte b = 0;
  if (Stream->Read(&b, 1) == 1 && b != 0x3B) Warning(gsWarning, gifmsg::InvalidTrailer);
}

// ---- Extension registries ---------------------------------------------------------------------------------
namespace {
TExtensionList& ExtensionRegistry() {
  static TExtensionList list{{{0x01, TGIFExtensionClass::Of<TGIFTextExtension>()},
                              {0xF9, TGIFExtensionClass::Of<TGIFGraphicControlExtension>()},
                              {0xFE, TGIFExtensionClass::Of<TGIFCommentExtension>()},
                              {0xFF, TGIFExtensionClass::Of<TGIFApplicationExtension>()}}};
  return list;
}

TAppExtensionList& AppExtensionRegistry() {
  static TAppExtensionList list{{{"NETSCAPE2.0", TGIFExtensionClass::Of<TGIFAppExtNSLoop>()},
                                 {"ANIMEXTS1.0", TGIFExtensionClass::Of<TGIFAppExtNSLoop>()}}};
  return list;
}
}  // namespace

void TGIFExtension::RegisterExtension(Byte Label, TGIFExtensionClass Class) {
  ExtensionRegistry().Items.push_back({Label, Class});
}

void TGIFApplicationExtension::RegisterExtension(const String& Identifier, TGIFExtensionClass Class) {
  AppExtensionRegistry().Items.push_back({Identifier, Class});
}

TGIFExtensionClass TGIFExtension::FindExtension(TStream* Stream) {
  const Int64 start = Stream->Position();
  Byte label = 0;
  if (Stream->Read(&label, 1) != 1) return nullptr;
  TGIFExtensionClass found;
  const auto& items = ExtensionRegistry().Items;
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->Label == label) {
      found = it->Class;
      break;
    }
  try {
    // Ask the class for a more specific one until it answers with itself.
    while (found) {
      std::unique_ptr<TGIFExtension> probe(found.Create(nullptr));
      Stream->SetPosition(start + 1);
      const TGIFExtensionClass sub = probe->FindSubExtension(Stream);
      if (!sub || sub == found) break;
      found = sub;
    }
  } catch (...) {
    Stream->SetPosition(start);
    throw;
  }
  Stream->SetPosition(start);
  return found;
}

// ---- Extensions ---------------------------------------------------------------------------------------------
TGIFExtension::TGIFExtension(TGIFSubImage* SubImage)
    : TGIFItem(SubImage ? SubImage->Image() : nullptr), subImage_(SubImage) {}

TGIFExtension::~TGIFExtension() {
  if (subImage_) subImage_->Extensions()->Remove(this);
}

// No class reference names "this class" from inside it; an empty answer means the class itself.
TGIFExtensionClass TGIFExtension::FindSubExtension(TStream*) { return nullptr; }

void TGIFExtension::SaveToStream(TStream* Stream) {
  StreamWriteByte(Stream, 0x21);
  StreamWriteByte(Stream, GetExtensionType());
}

void TGIFExtension::LoadFromStream(TStream* Stream) {
  Byte head[2];
  StreamReadExact(Stream, head, 2);
  if (head[0] != 0x21) GIFError(gifmsg::InvalidIntroducer);
  if (head[1] != GetExtensionType()) GIFError(gifmsg::ExtensionMismatch);
}

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* SubImage) : TGIFExtension(SubImage) {
  rec_.BlockSize = 4;
  if (subImage_ && !subImage_->gce_) subImage_->gce_ = this;
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension() {
  if (subImage_ && subImage_->gce_ == this) {
    if (Transparent()) subImage_->transparent_ = false;
    subImage_->gce_ = nullptr;
  }
}

void TGIFGraphicControlExtension::SaveToStream(TStream* Stream) {
  TGIFExtension::SaveToStream(Stream);
  Stream->WriteBuffer(&rec_, sizeof(rec_));
}

void TGIFGraphicControlExtension::LoadFromStream(TStream* Stream) {
  TGIFExtension::LoadFromStream(Stream);
  TGraphicControlRec rec{};
  if (Stream->Read(&rec, sizeof(rec)) != sizeof(rec)) {
    Warning(gsWarning, gifmsg::PrematureEnd);
    return;
  }
  rec_ = rec;
  if ((rec_.PackedFields & 0x01) && subImage_) subImage_->transparent_ = true;
}

void TGIFGraphicControlExtension::SetTransparent(bool Value) {
  rec_.PackedFields = static_cast<Byte>(Value ? rec_.PackedFields | 0x01 : rec_.PackedFields & ~0x01);
  if (subImage_) subImage_->transparent_ = Value;
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(int Index) {
  TGIFColorMap* map = subImage_ ? subImage_->GetActiveColorMap() : nullptr;
  if (map && Index >= map->Count() && map->Count() > 0) {
    Warning(gsWarning, gifmsg::InvalidColorIndex);
    Index = 0;
  }
  rec_.TransparentColorIndex = static_cast<Byte>(Index);
}

TColor TGIFGraphicControlExtension::TransparentColor() {
  return subImage_->GetActiveColorMap()->GetColor(rec_.TransparentColorIndex);
}

void TGIFGraphicControlExtension::SetTransparentColor(TColor Color) {
  rec_.TransparentColorIndex = static_cast<Byte>(subImage_->GetActiveColorMap()->AddUnique(Color));
}

void TGIFGraphicControlExtension::SetUserInput(bool Value) {
  rec_.PackedFields = static_cast<Byte>(Value ? rec_.PackedFields | 0x02 : rec_.PackedFields & ~0x02);
}

TDisposalMethod TGIFGraphicControlExtension::Disposal() const {
  const int value = (rec_.PackedFields >> 2) & 7;
  return value <= dmPrevious ? static_cast<TDisposalMethod>(value) : dmNone;
}

void TGIFGraphicControlExtension::SetDisposal(TDisposalMethod Value) {
  rec_.PackedFields = static_cast<Byte>((rec_.PackedFields & ~0x1C) | ((static_cast<int>(Value) & 7) << 2));
}

TGIFTextExtension::TGIFTextExtension(TGIFSubImage* SubImage)
    : TGIFExtension(SubImage), text_(std::make_unique<TStringList>()) {
  header_.BlockSize = 12;
}

void TGIFTextExtension::SaveToStream(TStream* Stream) {
  TGIFExtension::SaveToStream(Stream);
  Stream->WriteBuffer(&header_, sizeof(header_));
  WriteTextSubBlocks(Stream, text_.get());
}

void TGIFTextExtension::LoadFromStream(TStream* Stream) {
  TGIFExtension::LoadFromStream(Stream);
  StreamReadExact(Stream, &header_, sizeof(header_));
  ReadTextSubBlocks(Stream, text_.get());
}

int TGIFTextExtension::GetBounds(int Index) const {
  switch (Index) {
    case 1: return header_.Left;
    case 2: return header_.Top;
    case 3: return header_.Width;
    case 4: return header_.Height;
    default: return 0;
  }
}

void TGIFTextExtension::SetBounds(int Index, int Value) {
  const Word v = static_cast<Word>(Value);
  switch (Index) {
    case 1: header_.Left = v; break;
    case 2: header_.Top = v; break;
    case 3: header_.Width = v; break;
    case 4: header_.Height = v; break;
    default: break;
  }
}

int TGIFTextExtension::GetCharWidthHeight(int Index) const {
  return Index == 1 ? header_.CharWidth : Index == 2 ? header_.CharHeight : 0;
}

void TGIFTextExtension::SetCharWidthHeight(int Index, int Value) {
  if (Index == 1) header_.CharWidth = static_cast<Byte>(Value);
  if (Index == 2) header_.CharHeight = static_cast<Byte>(Value);
}

int TGIFTextExtension::GetColorIndex(int Index) const {
  return Index == 1 ? header_.ForegroundColorIndex : Index == 2 ? header_.BackgroundColorIndex : 0;
}

void TGIFTextExtension::SetColorIndex(int Index, int Value) {
  if (Index == 1) header_.ForegroundColorIndex = static_cast<Byte>(Value);
  if (Index == 2) header_.BackgroundColorIndex = static_cast<Byte>(Value);
}

// The frame's active colour map translates the indexes: it is the map the frame's pixels use.
TColor TGIFTextExtension::ForegroundColor() {
  return subImage_->GetActiveColorMap()->GetColor(header_.ForegroundColorIndex);
}
TColor TGIFTextExtension::BackgroundColor() {
  return subImage_->GetActiveColorMap()->GetColor(header_.BackgroundColorIndex);
}

TGIFCommentExtension::TGIFCommentExtension(TGIFSubImage* SubImage)
    : TGIFExtension(SubImage), text_(std::make_unique<TStringList>()) {}

void TGIFCommentExtension::SaveToStream(TStream* Stream) {
  TGIFExtension::SaveToStream(Stream);
  WriteTextSubBlocks(Stream, text_.get());
}

void TGIFCommentExtension::LoadFromStream(TStream* Stream) {
  TGIFExtension::LoadFromStream(Stream);
  ReadTextSubBlocks(Stream, text_.get());
}

void TGIFBlock::SaveToStream(TStream* Stream) {
  StreamWriteByte(Stream, static_cast<Byte>(data_.size()));
  Stream->WriteBuffer(data_.data(), static_cast<Int64>(data_.size()));
}

void TGIFBlock::LoadFromStream(TStream* Stream) {
  StreamReadExact(Stream, data_.data(), static_cast<Int64>(data_.size()));
}

TGIFApplicationExtension::TGIFApplicationExtension(TGIFSubImage* SubImage) : TGIFExtension(SubImage) {
  std::memset(ident_, ' ', sizeof(ident_));
}

void TGIFApplicationExtension::SetIdentifier(const String& Value) {
  std::memset(ident_, ' ', 8);
  std::memcpy(ident_, Value.data(), std::min<std::size_t>(8, Value.size()));
}

void TGIFApplicationExtension::SetAuthentication(const String& Value) {
  std::memset(ident_ + 8, ' ', 3);
  std::memcpy(ident_ + 8, Value.data(), std::min<std::size_t>(3, Value.size()));
}

TGIFExtensionClass TGIFApplicationExtension::FindSubExtension(TStream* Stream) {
  const Int64 start = Stream->Position();
  Byte size = 0;
  char ident[11];
  if (Stream->Read(&size, 1) == 1) {
    if (size == 11 && Stream->Read(ident, 11) == 11) {
      const String key(ident, 11);
      const auto& items = AppExtensionRegistry().Items;
      for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->Identifier == key) return it->Class;
      return TGIFExtensionClass::Of<TGIFUnknownAppExtension>();
    }
    if (size == 10 && Stream->Read(ident, 10) == 10) return TGIFExtensionClass::Of<TGIFUnknownAppExtension>();
  }
  Stream->SetPosition(start);
  return TGIFExtensionClass::Of<TGIFApplicationExtension>();
}

void TGIFApplicationExtension::SaveToStream(TStream* Stream) {
  TGIFExtension::SaveToStream(Stream);
  StreamWriteByte(Stream, 11);
  Stream->WriteBuffer(ident_, 11);
  SaveData(Stream);
}

void TGIFApplicationExtension::LoadFromStream(TStream* Stream) {
  TGIFExtension::LoadFromStream(Stream);
  Byte size = 0;
  StreamReadExact(Stream, &size, 1);
  if (size == 10) {
    // The short form: the byte after the ten identifier bytes completes the identifier and is read again as
    // the first length of the data.
    StreamReadExact(Stream, ident_, 11);
    Stream->Seek(-1, soCurrent);
  } else if (size < 10) {
    GIFError(gifmsg::AppBlockSize);
  } else {
    StreamReadExact(Stream, ident_, 11);
    if (size > 11) Stream->Seek(size - 11, soCurrent);
  }
  LoadData(Stream);
}

// A block size above 11 leaves the extension with this class; its data cannot be read and the load fails with
// the block-size error.
void TGIFApplicationExtension::SaveData(TStream*) { GIFError(gifmsg::AppBlockSize); }
void TGIFApplicationExtension::LoadData(TStream*) { GIFError(gifmsg::AppBlockSize); }

TGIFUnknownAppExtension::~TGIFUnknownAppExtension() = default;

void TGIFUnknownAppExtension::SaveData(TStream* Stream) {
  for (auto& block : blocks_) block->SaveToStream(Stream);
  StreamWriteByte(Stream, 0);
}

void TGIFUnknownAppExtension::LoadData(TStream* Stream) {
  blocks_.clear();
  for (;;) {
    Byte size = 0;
    if (Stream->Read(&size, 1) != 1 || size == 0) break;
    auto block = std::make_unique<TGIFBlock>(size);
    block->LoadFromStream(Stream);
    blocks_.push_back(std::move(block));
  }
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* SubImage) : TGIFApplicationExtension(SubImage) {
  std::memcpy(ident_, "NETSCAPE2.0", 11);
}

void TGIFAppExtNSLoop::SaveData(TStream* Stream) {
  const Byte loop[4] = {3, 1, static_cast<Byte>(loops_), static_cast<Byte>(loops_ >> 8)};
  Stream->WriteBuffer(loop, 4);
  if (bufferSize_ != 0) {
    const Byte buffer[6] = {5,
                            2,
                            static_cast<Byte>(bufferSize_),
                            static_cast<Byte>(bufferSize_ >> 8),
                            static_cast<Byte>(bufferSize_ >> 16),
                            static_cast<Byte>(bufferSize_ >> 24)};
    Stream->WriteBuffer(buffer, 6);
  }
  StreamWriteByte(Stream, 0);
}

void TGIFAppExtNSLoop::LoadData(TStream* Stream) {
  for (;;) {
    Byte size = 0;
    StreamReadExact(Stream, &size, 1);
    if (size == 0) break;
    Byte data[255];
    StreamReadExact(Stream, data, size);
    switch (data[0] & 7) {
      case 1:
        if (size < 3) GIFError(gifmsg::InvalidData);
        loops_ = static_cast<Word>(data[1] | (data[2] << 8));
        break;
      case 2:
        if (size < 5) GIFError(gifmsg::InvalidData);
        bufferSize_ = data[1] | (data[2] << 8) | (data[3] << 16) | (static_cast<Cardinal>(data[4]) << 24);
        break;
      default: break;
    }
  }
}

// ---- Frame and extension lists ----------------------------------------------------------------------------
TGIFExtensionList::TGIFExtensionList(TGIFSubImage* SubImage)
    : TGIFList(SubImage ? SubImage->Image() : nullptr), subImage_(SubImage) {}

void TGIFExtensionList::LoadFromStream(TStream* Stream, TObject* Parent) {
  auto* frame = static_cast<TGIFSubImage*>(Parent);
  for (;;) {
    Byte b = 0;
    if (Stream->Read(&b, 1) != 1) return;
    Stream->Seek(-1, soCurrent);
    if (b == 0x2C || b == 0x3B) return;
    if (b != 0x21) {
      Warning(gsWarning, gifmsg::InvalidIntroducer);
      return;
    }
    Stream->Seek(1, soCurrent);
    const TGIFExtensionClass cls = TGIFExtension::FindExtension(Stream);
    Stream->Seek(-1, soCurrent);
    if (!cls) GIFError(gifmsg::UnknownExtension);
    std::unique_ptr<TGIFExtension> extension(cls.Create(frame));
    extension->LoadFromStream(Stream);
    Add(extension.release());
  }
}

TGIFSubImage* TGIFImageList::GetImage(int Index) const { return static_cast<TGIFSubImage*>(GetItem(Index)); }

void TGIFImageList::SaveToStream(TStream* Stream) {
  for (int i = 0; i < Count(); ++i) {
    GetImage(i)->SaveToStream(Stream);
    if (image_)
      image_->ReportProgress(image_, psRunning, static_cast<Byte>((i + 1) * 100 / Count()), false, gifmsg::Saving);
  }
}

void TGIFImageList::LoadFromStream(TStream* Stream, TObject* Parent) {
  auto* image = static_cast<TGIFImage*>(Parent);
  const Int64 size = std::max<Int64>(1, Stream->Size());
  for (;;) {
    Byte b = 0;
    do {
      if (Stream->Read(&b, 1) != 1) return;
    } while (b == 0);
    if (b == 0x3B) {
      Stream->Seek(-1, soCurrent);
      return;
    }
    if (b != 0x21 && b != 0x2C) {
      Warning(gsWarning, gifmsg::UnknownBlock);
      return;
    }
    Stream->Seek(-1, soCurrent);
    auto frame = std::make_unique<TGIFSubImage>(image);
    frame->LoadFromStream(Stream);
    Add(frame.release());
    const auto percent = static_cast<Byte>(std::clamp<Int64>(Stream->Position() * 100 / size, 0, 100));
    image->ReportProgress(image, psRunning, percent, GIFImageRenderOnLoad, gifmsg::Loading);
  }
}
