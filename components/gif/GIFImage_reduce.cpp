// Colour reduction: colour lookups, dither engines, the octree quantiser, the fixed palettes, ReduceColors, and
// the optimiser that merges and sorts an image's colour maps.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "components/gif/GIFImage.h"
#include "components/gif/GIFImageInternal.h"
#include "platform/win/Winuser.h"

using gif_detail::PaletteBuffer;

// ---- Lookups ------------------------------------------------------------------------------------------------
TSlowColorLookup::TSlowColorLookup(HPALETTE Palette) : TColorLookup(0), palette_(Palette) {
  WORD count = 0;
  if (Palette) GetObject(Palette, sizeof(count), &count);
  count = std::min<WORD>(count, 256);
  entries_.resize(count);
  if (count > 0) GetPaletteEntries(Palette, 0, count, entries_.data());
  colors_ = count;
}

int TSlowColorLookup::Lookup(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) {
  const int index = static_cast<int>(GetNearestPaletteIndex(palette_, RGB(Red, Green, Blue)));
  if (index >= 0 && index < static_cast<int>(entries_.size())) {
    R = entries_[static_cast<std::size_t>(index)].peRed;
    G = entries_[static_cast<std::size_t>(index)].peGreen;
    B = entries_[static_cast<std::size_t>(index)].peBlue;
  }
  return index;
}

int TNetscapeColorLookup::Lookup(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) {
  const int r = (Red + 3) / 51, g = (Green + 3) / 51, b = (Blue + 3) / 51;
  R = static_cast<Byte>(r * 51);
  G = static_cast<Byte>(g * 51);
  B = static_cast<Byte>(b * 51);
  return r * 36 + g * 6 + b;
}

int TGrayScaleLookup::Lookup(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) {
  const int y = (77 * Red + 150 * Green + 29 * Blue) >> 8;
  R = G = B = static_cast<Byte>(y);
  return y;
}

int TMonochromeLookup::Lookup(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) {
  if (77 * Red + 150 * Green + 29 * Blue < 32513) {
    R = G = B = 0;
    return 0;
  }
  R = G = B = 255;
  return 1;
}

// ---- Dither engines -----------------------------------------------------------------------------------------
int TDitherEngine::Dither(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) {
  const int index = lookup_->Lookup(Red, Green, Blue, R, G, B);
  Column += Direction;
  return index;
}

void TDitherEngine::NextLine() {
  Column = Direction > 0 ? width_ - 1 : 0;
  Direction = -Direction;
}

namespace {
Byte Clamp(int v) { return static_cast<Byte>(std::clamp(v, 0, 255)); }
}  // namespace

TFloydSteinbergDitherer::TFloydSteinbergDitherer(int AWidth, TColorLookup* Lookup) : TDitherEngine(AWidth, Lookup) {
  for (auto& c : channels_) c.E.assign(static_cast<std::size_t>(AWidth) + 2, 0);
}

int TFloydSteinbergDitherer::Dither(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) {
  const Byte in[3] = {Red, Green, Blue};
  Byte v[3];
  for (int k = 0; k < 3; ++k) {
    Channel& c = channels_[static_cast<std::size_t>(k)];
    v[k] = Clamp(in[k] + (c.E[static_cast<std::size_t>(p_)] + c.Cur + 8) / 16);
    c.Cur = v[k];
  }
  const int index = lookup_->Lookup(v[0], v[1], v[2], R, G, B);
  const Byte out[3] = {R, G, B};
  for (int k = 0; k < 3; ++k) {
    Channel& c = channels_[static_cast<std::size_t>(k)];
    const int e = v[k] - out[k];
    if (e != 0) {
      c.E[static_cast<std::size_t>(p_)] = c.BelowPrev + 3 * e;
      c.BelowPrev = c.Below + 5 * e;
      c.Below = e;
      c.Cur = 7 * e;
    } else {
      c.Cur = 0;
    }
  }
  p_ += Direction;
  Column += Direction;
  return index;
}

void TFloydSteinbergDitherer::NextLine() {
  for (auto& c : channels_) {
    if (p_ >= 0 && p_ < static_cast<int>(c.E.size())) c.E[static_cast<std::size_t>(p_)] = c.BelowPrev;
    c.Cur = c.Below = c.BelowPrev = 0;
  }
  TDitherEngine::NextLine();
  p_ = Direction > 0 ? 0 : width_ + 1;
}

TKernelDitherer::TKernelDitherer(int AWidth, TColorLookup* Lookup, int Rows, int Margin, int Divisor,
                                 std::vector<Tap> Taps)
    : TDitherEngine(AWidth, Lookup), rows_(Rows), margin_(Margin), divisor_(Divisor), taps_(std::move(Taps)) {
  for (auto& channel : errors_)
    channel.assign(static_cast<std::size_t>(Rows),
                   std::vector<int>(static_cast<std::size_t>(AWidth) + 2 * static_cast<std::size_t>(Margin), 0));
}

int TKernelDitherer::Dither(Byte Red, Byte Green, Byte Blue, Byte& R, Byte& G, Byte& B) {
  const Byte in[3] = {Red, Green, Blue};
  const std::size_t at = static_cast<std::size_t>(Column + margin_);
  Byte v[3];
  for (int k = 0; k < 3; ++k)
    v[k] = Clamp(in[k] + (errors_[static_cast<std::size_t>(k)][0][at] + divisor_ / 2) / divisor_);
  const int index = lookup_->Lookup(v[0], v[1], v[2], R, G, B);
  const Byte out[3] = {R, G, B};
  for (int k = 0; k < 3; ++k) {
    const int e = v[k] - out[k];
    if (e == 0) continue;
    for (const Tap& t : taps_)
      errors_[static_cast<std::size_t>(k)][static_cast<std::size_t>(t.Row)]
             [static_cast<std::size_t>(Column + margin_ + t.Offset * Direction)] += e * t.Weight;
  }
  Column += Direction;
  return index;
}

void TKernelDitherer::NextLine() {
  for (auto& channel : errors_) {
    std::fill(channel[0].begin(), channel[0].end(), 0);
    std::rotate(channel.begin(), channel.begin() + 1, channel.end());
  }
  TDitherEngine::NextLine();
}

TStuckiDitherer::TStuckiDitherer(int AWidth, TColorLookup* Lookup)
    : T5by3Ditherer(AWidth, Lookup, 3, 2, 42,
                    {{0, 1, 8},
                     {0, 2, 4},
                     {1, -2, 2},
                     {1, -1, 4},
                     {1, 0, 8},
                     {1, 1, 4},
                     {1, 2, 2},
                     {2, -2, 1},
                     {2, -1, 2},
                     {2, 0, 4},
                     {2, 1, 2},
                     {2, 2, 1}}) {}

TSierraDitherer::TSierraDitherer(int AWidth, TColorLookup* Lookup)
    : T5by3Ditherer(AWidth, Lookup, 3, 2, 32,
                    {{0, 1, 5},
                     {0, 2, 3},
                     {1, -2, 2},
                     {1, -1, 4},
                     {1, 0, 5},
                     {1, 1, 4},
                     {1, 2, 2},
                     {2, -1, 2},
                     {2, 0, 3},
                     {2, 1, 2}}) {}

TJaJuNiDitherer::TJaJuNiDitherer(int AWidth, TColorLookup* Lookup)
    : T5by3Ditherer(AWidth, Lookup, 3, 2, 48,
                    {{0, 1, 7},
                     {0, 2, 5},
                     {1, -2, 3},
                     {1, -1, 5},
                     {1, 0, 7},
                     {1, 1, 5},
                     {1, 2, 3},
                     {2, -2, 1},
                     {2, -1, 3},
                     {2, 0, 5},
                     {2, 1, 3},
                     {2, 2, 1}}) {}

TSteveArcheDitherer::TSteveArcheDitherer(int AWidth, TColorLookup* Lookup)
    : TKernelDitherer(AWidth, Lookup, 4, 3, 200,
                      {{0, 2, 32},
                       {1, -3, 12},
                       {1, -1, 26},
                       {1, 1, 30},
                       {1, 3, 16},
                       {2, -2, 12},
                       {2, 0, 26},
                       {2, 2, 12},
                       {3, -3, 5},
                       {3, -1, 12},
                       {3, 1, 12},
                       {3, 3, 5}}) {}

TBurkesDitherer::TBurkesDitherer(int AWidth, TColorLookup* Lookup)
    : TKernelDitherer(AWidth, Lookup, 2, 2, 32,
                      {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}}) {}

// ---- Octree quantiser ---------------------------------------------------------------------------------------
TColorQuantizer::TColorQuantizer(int MaxColors, int ColorBits) : maxColors_(MaxColors), colorBits_(ColorBits) {}

void TColorQuantizer::AddColor(Byte Red, Byte Green, Byte Blue) {
  std::unique_ptr<TOctreeNode>* slot = &tree_;
  for (int level = 0;; ++level) {
    if (!*slot) {
      *slot = std::make_unique<TOctreeNode>();
      TOctreeNode* made = slot->get();
      if (level == colorBits_) {
        made->IsLeaf = true;
        ++leafCount_;
      } else {
        made->Next = reducibleNodes_[static_cast<std::size_t>(level)];
        reducibleNodes_[static_cast<std::size_t>(level)] = made;
      }
    }
    TOctreeNode* node = slot->get();
    if (node->IsLeaf) {
      ++node->PixelCount;
      node->RedSum += Red;
      node->GreenSum += Green;
      node->BlueSum += Blue;
      break;
    }
    const int shift = 7 - level;
    const int index = (((Red >> shift) & 1) << 2) | (((Green >> shift) & 1) << 1) | ((Blue >> shift) & 1);
    slot = &node->Child[static_cast<std::size_t>(index)];
  }
  while (leafCount_ > maxColors_) ReduceTree();
}

void TColorQuantizer::ReduceTree() {
  int level = colorBits_ - 1;
  while (level > 0 && !reducibleNodes_[static_cast<std::size_t>(level)]) --level;
  TOctreeNode* node = reducibleNodes_[static_cast<std::size_t>(level)];
  if (!node) return;
  reducibleNodes_[static_cast<std::size_t>(level)] = node->Next;
  int children = 0;
  for (auto& child : node->Child) {
    if (!child) continue;
    node->RedSum += child->RedSum;
    node->GreenSum += child->GreenSum;
    node->BlueSum += child->BlueSum;
    node->PixelCount += child->PixelCount;
    child.reset();
    ++children;
  }
  node->IsLeaf = true;
  leafCount_ -= children - 1;
}

void TColorQuantizer::ProcessImage(TDIBReader* Image, int Width, int Height) {
  for (int y = 0; y < Height; ++y) {
    const auto* row = static_cast<const Byte*>(Image->ScanLine(y));
    for (int x = 0; x < Width; ++x) AddColor(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
}

std::vector<TGIFColor> TColorQuantizer::ColorTable() const {
  std::vector<TGIFColor> table;
  auto walk = [&](auto&& self, const TOctreeNode* node) -> void {
    if (!node) return;
    if (node->IsLeaf) {
      if (node->PixelCount == 0)
        table.push_back(TGIFColor{0, 0, 0});
      else
        table.push_back(TGIFColor{static_cast<Byte>(node->RedSum / node->PixelCount),
                                  static_cast<Byte>(node->GreenSum / node->PixelCount),
                                  static_cast<Byte>(node->BlueSum / node->PixelCount)});
      return;
    }
    for (const auto& child : node->Child) self(self, child.get());
  };
  walk(walk, tree_.get());
  return table;
}

// ---- Palettes -----------------------------------------------------------------------------------------------
HPALETTE GrayScalePalette() {
  PaletteBuffer buffer(256);
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<BYTE>(i);
    buffer.Entry(i) = PALETTEENTRY{v, v, v, PC_NOCOLLAPSE};
  }
  return buffer.Create();
}

HPALETTE MonochromePalette() {
  PaletteBuffer buffer(2);
  buffer.Entry(0) = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
  buffer.Entry(1) = PALETTEENTRY{255, 255, 255, PC_NOCOLLAPSE};
  return buffer.Create();
}

HPALETTE WindowsGrayScalePalette() {
  PaletteBuffer buffer(4);
  const BYTE levels[4] = {0, 128, 192, 255};
  for (int i = 0; i < 4; ++i) buffer.Entry(i) = PALETTEENTRY{levels[i], levels[i], levels[i], PC_NOCOLLAPSE};
  return buffer.Create();
}

HPALETTE WindowsHalftonePalette() {
  HDC dc = GetDC(nullptr);
  HPALETTE palette = CreateHalftonePalette(dc);
  ReleaseDC(nullptr, dc);
  return CheckGDIResult(palette);
}

namespace {
HPALETTE OptimizedPalette(const std::vector<TBitmap*>& bitmaps, int Colors, int ColorBits, bool Windows) {
  PaletteBuffer buffer(std::clamp(Colors, 0, 256));
  for (int i = 0; i < 256; ++i) buffer.Entry(i) = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
  int first = 0, wanted = Colors;
  if (Windows) {
    PALETTEENTRY system[20];
    GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, system);
    for (int i = 0; i < 10; ++i) {
      buffer.Entry(i) = system[i];
      buffer.Entry(246 + i) = system[10 + i];
    }
    buffer.SetCount(256);
    first = 10;
    wanted = 236;
  }
  TColorQuantizer quantizer(std::clamp(wanted, 1, 256), ColorBits);
  for (TBitmap* bitmap : bitmaps) {
    TDIBReader reader(bitmap, pf24bit);
    quantizer.ProcessImage(&reader, bitmap->Width(), bitmap->Height());
  }
  const std::vector<TGIFColor> table = quantizer.ColorTable();
  for (std::size_t i = 0; i < table.size() && first + static_cast<int>(i) < 256; ++i)
    buffer.Entry(first + static_cast<int>(i)) = PALETTEENTRY{table[i].Red, table[i].Green, table[i].Blue, 0};
  return buffer.Create();
}
}  // namespace

HPALETTE CreateOptimizedPaletteFromManyBitmaps(TList* Bitmaps, int Colors, int ColorBits, bool Windows) {
  if (!Bitmaps || Bitmaps->Count() == 0) GIFError(gifmsg::InvalidBitmapList);
  std::vector<TBitmap*> list;
  for (int i = 0; i < Bitmaps->Count(); ++i) list.push_back(static_cast<TBitmap*>(Bitmaps->Items(i)));
  return OptimizedPalette(list, Colors, ColorBits, Windows);
}

HPALETTE CreateOptimizedPaletteFromSingleBitmap(TBitmap* Bitmap, int Colors, int ColorBits, bool Windows) {
  return OptimizedPalette({Bitmap}, Colors, ColorBits, Windows);
}

// ---- ReduceColors -------------------------------------------------------------------------------------------
TBitmap* ReduceColors(TBitmap* Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode, int ReductionBits,
                      HPALETTE CustomPalette) {
  auto result = std::make_unique<TBitmap>();
  if (ColorReduction == rmNone) {
    result->Assign(Bitmap);
    SetBitmapPixelFormat(result.get(), pf24bit);
    return result.release();
  }
  const int width = Bitmap->Width(), height = Bitmap->Height();
  if (Int64{width} * height > 500000) SetBitmapPixelFormat(result.get(), pf1bit);
  TDIBReader reader(Bitmap, pf24bit);
  HPALETTE palette = nullptr;
  bool stock = false;
  switch (ColorReduction) {
    case rmWindows20:
      palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
      stock = true;
      break;
    case rmWindows256: palette = WindowsHalftonePalette(); break;
    case rmWindowsGray: palette = WindowsGrayScalePalette(); break;
    case rmMonochrome: palette = MonochromePalette(); break;
    case rmGrayScale: palette = GrayScalePalette(); break;
    case rmNetscape: palette = WebPalette(); break;
    case rmQuantize:
      palette = CreateOptimizedPaletteFromSingleBitmap(Bitmap, 1 << std::clamp(ReductionBits, 1, 8), 8, false);
      break;
    case rmQuantizeWindows: palette = CreateOptimizedPaletteFromSingleBitmap(Bitmap, 256, 8, true); break;
    case rmPalette: palette = CopyPalette(CustomPalette); break;
    default: return result.release();
  }
  struct PaletteGuard {
    HPALETTE palette;
    bool stock;
    ~PaletteGuard() {
      if (palette && !stock) DeleteObject(palette);
    }
  } guard{palette, stock};
  std::unique_ptr<TColorLookup> lookup;
  switch (ColorReduction) {
    case rmMonochrome: lookup = std::make_unique<TMonochromeLookup>(); break;
    case rmGrayScale: lookup = std::make_unique<TGrayScaleLookup>(); break;
    case rmNetscape: lookup = std::make_unique<TNetscapeColorLookup>(); break;
    default: lookup = std::make_unique<TSlowColorLookup>(palette); break;
  }
  if (lookup->Colors() == 0) return result.release();
  std::unique_ptr<TDitherEngine> engine;
  switch (DitherMode) {
    case dmNearest: engine = std::make_unique<TDitherEngine>(width, lookup.get()); break;
    case dmFloydSteinberg: engine = std::make_unique<TFloydSteinbergDitherer>(width, lookup.get()); break;
    case dmStucki: engine = std::make_unique<TStuckiDitherer>(width, lookup.get()); break;
    case dmSierra: engine = std::make_unique<TSierraDitherer>(width, lookup.get()); break;
    case dmJaJuNI: engine = std::make_unique<TJaJuNiDitherer>(width, lookup.get()); break;
    case dmSteveArche: engine = std::make_unique<TSteveArcheDitherer>(width, lookup.get()); break;
    case dmBurkes: engine = std::make_unique<TBurkesDitherer>(width, lookup.get()); break;
    default: return result.release();
  }
  {
    TDIBWriter writer(result.get(), palette, width, height, pf8bit);
    for (int y = 0; y < height; ++y) {
      const auto* src = static_cast<const Byte*>(reader.ScanLine(y));
      auto* dst = static_cast<Byte*>(writer.ScanLine(y));
      Byte r, g, b;
      while (engine->Column >= 0 && engine->Column < width) {
        const int x = engine->Column;
        dst[x] = static_cast<Byte>(engine->Dither(src[3 * x + 2], src[3 * x + 1], src[3 * x], r, g, b));
      }
      engine->NextLine();
    }
  }
  return result.release();
}

// ---- Colour-map optimiser -----------------------------------------------------------------------------------
THistogram::THistogram(TGIFColorMap* ColorMap)
    : colorMap_(ColorMap), count_(ColorMap->Count()), entries_(static_cast<std::size_t>(ColorMap->Count())) {
  for (int i = 0; i < count_; ++i) {
    Entry& e = entries_[static_cast<std::size_t>(i)];
    e.Index = i;
    e.Color = ColorMap->Entry(i);
    list_.push_back(&e);
  }
}

bool THistogram::ProcessSubImage(TGIFSubImage* Image) {
  if (Image->Empty()) return false;
  images_.push_back(Image);
  TGIFGraphicControlExtension* gce = Image->GraphicControlExtension();
  const bool transparent = Image->Transparent() && gce;
  const int t = transparent ? gce->TransparentColorIndex() : -1;
  bool used = false, warned = false;
  Byte* p = Image->Data();
  for (Int64 i = 0; i < Image->DataSize(); ++i) {
    if (p[i] == t) {
      used = true;
      continue;
    }
    if (p[i] >= count_) {
      p[i] = 0;
      if (!warned) Image->Warning(gsWarning, gifmsg::ColorNotInTable);
      warned = true;
      if (count_ == 0) continue;
    }
    Entry& e = entries_[p[i]];
    if (e.UseCount == 0x7FFFFFFF) break;
    ++e.UseCount;
  }
  if (transparent && !used) {
    gce->SetTransparentColorIndex(0);
    gce->SetTransparent(false);
  }
  return used;
}

void THistogram::Prune() {
  std::stable_sort(list_.begin(), list_.end(),
                   [](const Entry* a, const Entry* b) { return a->UseCount > b->UseCount; });
  auto end = std::find_if(list_.begin(), list_.end(), [](const Entry* e) { return e->UseCount == 0; });
  list_.erase(end, list_.end());
  count_ = static_cast<int>(list_.size());
}

void THistogram::MapImages(bool UseTransparency, int NewTransparentIndex) {
  std::array<Byte, 256> map{};
  for (const Entry& e : entries_) {
    const Entry* source = e.Survivor ? e.Survivor : &e;
    map[static_cast<std::size_t>(e.Index)] = static_cast<Byte>(std::min(source->NewIndex, 255));
  }
  for (TGIFSubImage* image : images_) {
    TGIFGraphicControlExtension* gce = image->GraphicControlExtension();
    const bool transparent = image->Transparent() && gce && UseTransparency;
    const int oldT = transparent ? gce->TransparentColorIndex() : -1;
    Byte* p = image->Data();
    for (Int64 i = 0; i < image->DataSize(); ++i)
      p[i] = p[i] == oldT ? static_cast<Byte>(NewTransparentIndex) : map[p[i]];
    if (transparent) gce->SetTransparentColorIndex(NewTransparentIndex);
  }
}

void TColorMapOptimizer::Analyze() {
  useTransparency_ = false;
  TGIFColorMap* global = image_->ColorMap();
  if (global->Count() > 0) {
    auto histogram = std::make_unique<THistogram>(global);
    for (int i = 0; i < image_->Images()->Count(); ++i) {
      TGIFSubImage* frame = image_->Images()->GetImage(i);
      if (frame->ColorMap()->Count() == 0 && !frame->Empty())
        useTransparency_ = histogram->ProcessSubImage(frame) || useTransparency_;
    }
    if (histogram->FrameCount() > 0) histograms_.push_back(std::move(histogram));
  }
  for (int i = 0; i < image_->Images()->Count(); ++i) {
    TGIFSubImage* frame = image_->Images()->GetImage(i);
    if (frame->ColorMap()->Count() == 0 || frame->Empty()) continue;
    auto histogram = std::make_unique<THistogram>(frame->ColorMap());
    useTransparency_ = histogram->ProcessSubImage(frame) || useTransparency_;
    histograms_.push_back(std::move(histogram));
  }
}

void TColorMapOptimizer::Optimize() {
  image_->PaintStop();
  image_->Painters()->LockList();
  struct Unlock {
    TThreadList* list;
    ~Unlock() { list->UnlockList(); }
  } unlock{image_->Painters()};
  Analyze();
  for (auto& h : histograms_) {
    h->Prune();
    for (THistogram::Entry* e : h->List()) list_.push_back(e);
  }
  // Equal colours merge into one survivor that carries their use.
  auto key = [](const THistogram::Entry* e) { return e->Color.Red + e->Color.Green * 256 + e->Color.Blue * 65536; };
  std::stable_sort(list_.begin(), list_.end(), [&](auto* a, auto* b) { return key(a) > key(b); });
  THistogram::Entry* survivor = nullptr;
  for (THistogram::Entry* e : list_) {
    if (survivor && key(survivor) == key(e)) {
      survivor->UseCount += e->UseCount;
      e->UseCount = 0;
      e->Survivor = survivor;
    } else {
      survivor = e;
    }
  }
  std::stable_sort(list_.begin(), list_.end(), [](auto* a, auto* b) { return a->UseCount > b->UseCount; });
  const int limit = useTransparency_ ? 255 : 256;
  finalCount_ = 0;
  while (finalCount_ < static_cast<int>(list_.size()) && finalCount_ < limit &&
         list_[static_cast<std::size_t>(finalCount_)]->UseCount > 0) {
    THistogram::Entry* e = list_[static_cast<std::size_t>(finalCount_)];
    e->NewIndex = finalCount_;
    colorMap_[static_cast<std::size_t>(finalCount_)] = e->Color;
    ++finalCount_;
  }
  for (std::size_t i = static_cast<std::size_t>(finalCount_); i < list_.size(); ++i) {
    THistogram::Entry* e = list_[i];
    if (e->Survivor) continue;
    int best = 0, distance = 765;
    const int sum = e->Color.Red + e->Color.Green + e->Color.Blue;
    for (int k = 0; k < finalCount_; ++k) {
      const TGIFColor& c = colorMap_[static_cast<std::size_t>(k)];
      const int d = std::abs(c.Red + c.Green + c.Blue - sum);
      if (d < distance) {
        distance = d;
        best = k;
      }
    }
    e->NewIndex = best;
  }
  // Merged entries take their survivor's index when the maps are remapped (THistogram::MapImages).
  if (useTransparency_) {
    newTransparentIndex_ = finalCount_;
    colorMap_[static_cast<std::size_t>(finalCount_)] = TGIFColor{0, 0, 0};
    ++finalCount_;
  }
  for (int i = 0; i < image_->Images()->Count(); ++i) image_->Images()->GetImage(i)->ColorMap()->Clear();
  image_->ColorMap()->ImportColorMap(colorMap_.data(), finalCount_);
  image_->ColorMap()->SetOptimized(true);
  for (auto& h : histograms_) h->MapImages(useTransparency_, newTransparentIndex_);
  for (int i = 0; i < image_->Images()->Count(); ++i) {
    image_->Images()->GetImage(i)->FreeBitmap();
    image_->Images()->GetImage(i)->SetPalette(nullptr);
  }
}
