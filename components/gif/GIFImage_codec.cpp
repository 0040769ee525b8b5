// The LZW codec of a frame's image data: the decoder, the LZW and run-length encoders and the sub-block writer.
#include <algorithm>
#include <array>
#include <cstring>

#include "components/gif/GIFImage.h"
#include "components/gif/GIFImageInternal.h"

using gif_detail::RowOrder;

// ---- String table of the LZW encoder ------------------------------------------------------------------------
// Doubling the slot modulo the prime reaches only half of the slots from a given start, so an unlucky key could
// find its whole probe sequence taken; every walk is therefore bounded and an insert that finds no slot fails.
bool THashTable::Insert(Cardinal Key, Cardinal Code) {
  int slot = HashKey(Key);
  for (int probes = 0; probes < HashSize; ++probes) {
    if (slots_[static_cast<std::size_t>(slot)] >= 0xFFFFF000u) {
      slots_[static_cast<std::size_t>(slot)] = (Key << 12) | Code;
      return true;
    }
    slot = NextSlot(slot);
  }
  return false;
}

Cardinal THashTable::Lookup(Cardinal Key) const {
  int slot = HashKey(Key);
  for (int probes = 0; probes < HashSize; ++probes) {
    const Cardinal value = slots_[static_cast<std::size_t>(slot)];
    if (value >= 0xFFFFF000u) return NotFound;
    if ((value >> 12) == Key) return value & 0xFFF;
    slot = NextSlot(slot);
  }
  return NotFound;
}

// ---- Streams ------------------------------------------------------------------------------------------------
Int64 TGIFStream::Read(void*, Int64) { throw Exception(gifmsg::InvalidStreamOperation); }
Int64 TGIFStream::Write(const void*, Int64) { throw Exception(gifmsg::InvalidStreamOperation); }
Int64 TGIFStream::Seek(Int64, TSeekOrigin) { throw Exception(gifmsg::InvalidStreamOperation); }

TGIFWriter::~TGIFWriter() {
  try {
    FlushBuffer();
  } catch (...) {
    // The encoder flushes explicitly; a destructor has nobody to tell.
  }
}

Int64 TGIFWriter::Write(const void* Buffer, Int64 Count) {
  const auto* bytes = static_cast<const Byte*>(Buffer);
  for (Int64 i = 0; i < Count; ++i) WriteByte(bytes[i]);
  return Count;
}

void TGIFWriter::FlushBuffer() {
  if (count_ <= 1) return;
  buffer_[0] = static_cast<Byte>(count_ - 1);
  stream_->WriteBuffer(buffer_.data(), count_);
  count_ = 1;
}

// ---- Encoders -----------------------------------------------------------------------------------------------
void TGIFEncoder::Compress(TStream* Stream, int BitsPerPixel, int MaxColor, const Byte* Data, bool Interlace,
                           int Height, int Width) {
  stream_ = Stream;
  bitsPerPixel_ = std::max(2, BitsPerPixel);
  maxColor_ = MaxColor;
  data_ = Data;
  interlace_ = Interlace;
  height_ = Height;
  width_ = Width;
  initialBitSize_ = bitsPerPixel_ + 1;
  bitSize_ = initialBitSize_;
  clearCode_ = 1 << bitsPerPixel_;
  eoiCode_ = clearCode_ + 1;
  baseCode_ = clearCode_ + 2;
  bucket_ = 0;
  bucketBits_ = 0;
  clearFlag_ = false;
  row_ = 0;
  pass_ = 0;
  countDown_ = Width;
  pixel_ = Data;
  StreamWriteByte(Stream, static_cast<Byte>(bitsPerPixel_));
  TGIFWriter writer(Stream);
  writer_ = &writer;
  if (Data && Width > 0 && Height > 0) DoCompress();
  Output(eoiCode_);
  writer.FlushBuffer();
  writer_ = nullptr;
  StreamWriteByte(Stream, 0);
}

void TGIFEncoder::FlushBits() {
  if (bucketBits_ > 0) writer_->WriteByte(static_cast<Byte>(bucket_));
  bucket_ = 0;
  bucketBits_ = 0;
}

void TGIFEncoder::Output(int Code) {
  EmitBits(Code, bitSize_);
  if (Code == eoiCode_) FlushBits();
}

int TGIFEncoder::NextPixel() {
  if (row_ >= height_) return -1;
  const int value = *pixel_++;
  if (value >= maxColor_) GIFError(gifmsg::ColorNotInTable);
  if (--countDown_ == 0) {
    countDown_ = width_;
    if (!interlace_) {
      ++row_;
    } else {
      static constexpr int kStart[4] = {0, 4, 2, 1};
      static constexpr int kStep[4] = {8, 8, 4, 2};
      row_ += kStep[pass_];
      while (row_ >= height_ && pass_ < 3) row_ = kStart[++pass_];
    }
    if (row_ < height_) pixel_ = data_ + static_cast<std::size_t>(row_) * static_cast<std::size_t>(width_);
  }
  return value;
}

void TLZWEncoder::Clear() {
  clearFlag_ = true;
  Emit(clearCode_);
  table_->Clear();
  freeEntry_ = clearCode_ + 2;
}

void TLZWEncoder::DoCompress() {
  maxCode_ = (1 << bitSize_) - 1;
  freeEntry_ = clearCode_ + 2;
  Clear();
  // Rows are walked directly in file order; this loop is the encoder's hot path.
  THashTable& table = *table_;
  const int maxColor = maxColor_, width = width_;
  // The child string last found or made for each code: (pixel + 1) << 12 | child code, 0 for none. A long run
  // of one colour follows the same chain of strings again and again (row after row of a page's white), and each
  // step is then one read here instead of a hash probe whose every step waits on the one before.
  std::array<Cardinal, 4096> lastChild;
  lastChild.fill(0);
  int prefix = -1;
  for (RowOrder rows(height_, interlace_); !rows.Done(); rows.Next()) {
    const Byte* row = data_ + static_cast<std::size_t>(rows.Row()) * static_cast<std::size_t>(width);
    int x = 0;
    if (prefix < 0) {
      prefix = row[0];
      if (prefix >= maxColor) GIFError(gifmsg::ColorNotInTable);
      x = 1;
    }
    for (; x < width; ++x) {
      const int p = row[x];
      if (p >= maxColor) GIFError(gifmsg::ColorNotInTable);
      const Cardinal tag = static_cast<Cardinal>(p + 1) << 12;
      Cardinal& child = lastChild[static_cast<std::size_t>(prefix)];
      if ((child & ~Cardinal{0xFFF}) == tag) {
        prefix = static_cast<int>(child & 0xFFF);
        continue;
      }
      const Cardinal key = (static_cast<Cardinal>(prefix) << 8) | static_cast<Cardinal>(p);
      int slot = -1;
      const Cardinal code = table.Find(key, slot);
      if (code != THashTable::NotFound) {
        child = tag | code;
        prefix = static_cast<int>(code);
        continue;
      }
      Emit(prefix);
      if (freeEntry_ > 4094 || slot < 0) {
        Clear();
        lastChild.fill(0);
      } else {
        table.Put(slot, key, static_cast<Cardinal>(freeEntry_));
        child = tag | static_cast<Cardinal>(freeEntry_);
        ++freeEntry_;
      }
      prefix = p;
    }
  }
  Emit(prefix);
}

// The run-length encoder sends only codes the decoder has defined as runs of one pixel value.
void TRLEEncoder::DidClear() {
  bitSize_ = initialBitSize_;
  outBump_ = outBumpInit_;
  outClear_ = outClearInit_;
  outCount_ = 0;
  tableMax_ = 0;
  justCleared_ = true;
}

void TRLEEncoder::Clear() {
  Output(clearCode_);
  DidClear();
}

void TRLEEncoder::OutputPlain(int Code) {
  justCleared_ = false;
  Output(Code);
  ++outCount_;
  if (outCount_ >= outBump_) {
    ++bitSize_;
    outBump_ += 1 << (bitSize_ - 1);
  }
  if (outCount_ >= outClear_) Clear();
}

void TRLEEncoder::ResetOutClear() {
  outClear_ = outClearInit_;
  if (outCount_ >= outClear_) Clear();
}

int TRLEEncoder::RunCost(int Count) const {
  int cost = 0;
  const int perRep = maxCodes_ * (maxCodes_ + 1) / 2;
  while (Count >= perRep) {
    cost += maxCodes_;
    Count -= perRep;
  }
  if (Count > 0) {
    // Newton steps towards the integer square root, then the exact smallest n with n(n + 1) >= 2 Count.
    unsigned x = static_cast<unsigned>(Count), r = 1, v = x;
    if (x >= 2) {
      for (; v; v >>= 2) r <<= 1;
      for (;;) {
        v = (x / r + r) / 2;
        if (v == r || v == r + 1) break;
        r = v;
      }
    } else {
      r = x;
    }
    Int64 n = r;
    while (n * (n + 1) >= 2 * Int64{Count}) --n;
    while (n * (n + 1) < 2 * Int64{Count}) ++n;
    cost += static_cast<int>(n);
  }
  return cost;
}

void TRLEEncoder::FlushFromClear(int Count) {
  MaxOutClear();
  tablePixel_ = pixel_;
  int n = 1;
  while (Count > 0) {
    if (n == 1) {
      tableMax_ = 1;
      OutputPlain(pixel_);
      --Count;
    } else if (Count >= n) {
      tableMax_ = n;
      OutputPlain(baseCode_ + n - 2);
      Count -= n;
    } else if (Count == 1) {
      ++tableMax_;
      OutputPlain(pixel_);
      Count = 0;
    } else {
      ++tableMax_;
      OutputPlain(baseCode_ + Count - 2);
      Count = 0;
    }
    n = outCount_ == 0 ? 1 : n + 1;
  }
  ResetOutClear();
}

void TRLEEncoder::FlushClearOrRepeat(int Count) {
  if (1 + RunCost(Count) < Count) {
    Clear();
    FlushFromClear(Count);
  } else {
    for (; Count > 0; --Count) OutputPlain(pixel_);
  }
}

void TRLEEncoder::FlushWithTable(int Count) {
  int repMax = Count / tableMax_;
  int leftover = Count % tableMax_;
  int repLeft = leftover ? 1 : 0;
  if (outCount_ + repMax + repLeft > maxCodes_) {
    repMax = maxCodes_ - outCount_;
    leftover = Count - repMax * tableMax_;
    repLeft = 1 + RunCost(leftover);
  }
  if (1 + RunCost(Count) < repMax + repLeft) {
    Clear();
    FlushFromClear(Count);
    return;
  }
  MaxOutClear();
  for (; repMax > 0; --repMax) OutputPlain(baseCode_ + tableMax_ - 2);
  if (leftover) {
    if (justCleared_)
      FlushFromClear(leftover);
    else if (leftover == 1)
      OutputPlain(pixel_);
    else
      OutputPlain(baseCode_ + leftover - 2);
  }
  ResetOutClear();
}

void TRLEEncoder::FlushRun() {
  if (runCount_ == 1)
    OutputPlain(pixel_);
  else if (justCleared_)
    FlushFromClear(runCount_);
  else if (tableMax_ < 2 || tablePixel_ != pixel_)
    FlushClearOrRepeat(runCount_);
  else
    FlushWithTable(runCount_);
  runCount_ = 0;
}

void TRLEEncoder::DoCompress() {
  outBumpInit_ = clearCode_ - 1;
  outClearInit_ = bitsPerPixel_ <= 3 ? 9 : outBumpInit_ - 1;
  maxCodes_ = 4095 - baseCode_;
  Clear();
  runCount_ = 0;
  pixel_ = -1;
  for (;;) {
    const int c = NextPixel();
    if (runCount_ > 0 && c != pixel_) FlushRun();
    if (c < 0) break;
    if (c == pixel_) {
      ++runCount_;
    } else {
      pixel_ = c;
      runCount_ = 1;
    }
  }
}

// ---- Decoder ------------------------------------------------------------------------------------------------
namespace {
constexpr int kTableSize = 4096;
constexpr int kNoMoreData = -1;

// Codes of a frame's image data, least significant bit first, fetched one data sub-block at a time.
class CodeReader {
 public:
  CodeReader(TStream* stream, TGIFSubImage* frame) : stream_(stream), frame_(frame) {}

  int Read(int width) {
    while (bits_ < width) {
      if (pos_ < len_) {
        acc_ |= static_cast<Cardinal>(block_[pos_++]) << bits_;
        bits_ += 8;
        continue;
      }
      if (!NextBlock()) {
        if (bits_ == 0) frame_->Warning(gsWarning, gifmsg::BitBufferUnderrun);
        return kNoMoreData;
      }
    }
    const int code = static_cast<int>(acc_ & ((1u << width) - 1));
    acc_ >>= width;
    bits_ -= width;
    return code;
  }

  // Skips the remaining sub-blocks up to and including the terminating one.
  void SkipRest() {
    while (NextBlock()) pos_ = len_;
  }

 private:
  bool NextBlock() {
    if (ended_) return false;
    Byte size = 0;
    if (stream_->Read(&size, 1) != 1 || size == 0) {
      ended_ = true;
      return false;
    }
    len_ = static_cast<int>(stream_->Read(block_, size));
    pos_ = 0;
    if (len_ < size) {
      frame_->Warning(gsWarning, gifmsg::PrematureEnd);
      ended_ = len_ == 0;
      if (len_ <= 0) {
        len_ = 0;
        return false;
      }
    }
    return true;
  }

  TStream* stream_;
  TGIFSubImage* frame_;
  Byte block_[256];
  int len_ = 0, pos_ = 0;
  Cardinal acc_ = 0;
  int bits_ = 0;
  bool ended_ = false;
};
}  // namespace

void TGIFSubImage::Decompress(TStream* Stream) {
  const Byte fill = transparent_ && gce_ ? static_cast<Byte>(gce_->TransparentColorIndex()) : 0;
  AllocatePixels(Int64{Width()} * Height(), fill);
  Byte sizeByte = 0;
  if (Stream->Read(&sizeByte, 1) != 1) return;
  const int size = std::min<int>(sizeByte, 8);
  const int clear = 1 << size;
  const int eoi = clear + 1;

  Word prefix[kTableSize];
  Byte suffix[kTableSize];
  Byte stack[kTableSize + 1];
  for (int i = 0; i < kTableSize; ++i) {
    prefix[i] = 0;
    suffix[i] = static_cast<Byte>(i < clear ? i : 0);
  }
  int width = size + 1, threshold = 2 * clear, nextFree = clear + 2;
  int previous = 0, first = 0;
  int sp = 0;
  CodeReader reader(Stream, this);
  bool ended = false;    // the end code or the end of the data was met
  bool endCode = false;  // ... and it was the end code

  // Only the entries defined since the last clear are emptied: the ones above were never written, so the
  // table is back to its first state at the cost of the codes read (data that clears after every few codes
  // would otherwise pay for the whole table each time). An invalid code still finds empty entries above.
  auto resetTable = [&] {
    std::fill(prefix + clear, prefix + nextFree, Word{0});
    std::fill(suffix + clear, suffix + nextFree, Byte{0});
    width = size + 1;
    threshold = 2 * clear;
    nextFree = clear + 2;
  };
  // After a clear: the first code is a single pixel. The end code ends the data; a code the table does not
  // define yet cannot be a pixel and ends the filling like missing data.
  auto afterClear = [&]() -> bool {
    int code;
    do code = reader.Read(width);
    while (code == clear);
    if (code == kNoMoreData || code == eoi || code >= clear) {
      ended = true;
      endCode = code == eoi;
      return false;
    }
    previous = first = code;
    stack[sp++] = static_cast<Byte>(code);
    return true;
  };
  // One more pixel string onto the stack; false once the data ended.
  auto decodeNext = [&]() -> bool {
    int code = reader.Read(width);
    if (code == kNoMoreData) {
      ended = true;
      return false;
    }
    if (code == clear) {
      resetTable();
      return afterClear();
    }
    if (code == eoi) {
      ended = endCode = true;
      return false;
    }
    const int read = code;
    if (code >= nextFree) {
      stack[sp++] = static_cast<Byte>(first);
      code = previous;
    }
    while (code >= clear) {
      if (prefix[code] == code || sp >= kTableSize) GIFError(gifmsg::CircularTable);
      stack[sp++] = suffix[code];
      code = prefix[code];
    }
    first = suffix[code];
    stack[sp++] = static_cast<Byte>(first);
    if (nextFree < kTableSize) {
      prefix[nextFree] = static_cast<Word>(previous);
      suffix[nextFree] = static_cast<Byte>(first);
      ++nextFree;
      if (nextFree >= threshold && threshold < kTableSize) {
        threshold *= 2;
        ++width;
      }
    }
    previous = read;
    return true;
  };

  // The data behaves as if it began with a clear code.
  resetTable();
  bool haveData = afterClear();
  const int w = Width();
  if (haveData && w > 0) {
    for (RowOrder rows(Height(), Interlaced()); !rows.Done() && !ended; rows.Next()) {
      Byte* out = data_.data() + static_cast<std::size_t>(rows.Row()) * static_cast<std::size_t>(w);
      for (int x = 0; x < w; ++x) {
        if (sp == 0 && !decodeNext()) break;
        out[x] = stack[--sp];
      }
    }
  }
  // One more code: for well-formed data the end code, after which the rest of the data is skipped.
  if (!ended) {
    const int code = reader.Read(width);
    endCode = code == eoi;
  }
  if (endCode) reader.SkipRest();
}

void TGIFSubImage::Compress(TStream* Stream) {
  int colors, bits;
  if (colorMap_->Count() > 0) {
    colors = colorMap_->Count();
    bits = colorMap_->GetBitsPerPixel();
  } else {
    bits = image_ ? image_->BitsPerPixel() : 8;
    colors = 1 << bits;
  }
  std::unique_ptr<TGIFEncoder> encoder;
  if (image_ && image_->CompressionMethod() == gcRLE)
    encoder = std::make_unique<TRLEEncoder>();
  else
    encoder = std::make_unique<TLZWEncoder>();
  encoder->Compress(Stream, bits, colors, Data(), Interlaced(), Height(), Width());
}
