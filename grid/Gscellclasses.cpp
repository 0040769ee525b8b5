// The typed cells (their conversions between kinds and their appearance) and the row records.
#include "grid/Gscellclasses.h"

#include <cmath>
#include <mutex>
#include <new>
#include <vector>

#include "grid/GscellclassesInternal.h"
#include "grid/Gscells.h"

#if defined(__SANITIZE_ADDRESS__)
#define TROVIX_POISON_FREE_CELLS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TROVIX_POISON_FREE_CELLS 1
#endif
#endif
#ifdef TROVIX_POISON_FREE_CELLS
#include <sanitizer/asan_interface.h>
#endif

using namespace cell_text;

Integer cell_text::FloatToInteger(double Value, bool Round) {
  // Checked before rounding too: the class library's Round and Trunc fail on their own beyond 64 bits.
  if (std::isfinite(Value) && std::fabs(Value) < 4294967296.0) {
    const Int64 Whole = Round ? ::Round(Value) : ::Trunc(Value);
    if (Whole >= INT32_MIN && Whole <= INT32_MAX) return static_cast<Integer>(Whole);
  }
  throw EConvertError(Format(rtlmsg::InvalidInteger, FloatText(Value)));
}

// ---- The cells' pool -----------------------------------------------------------------------------------------

namespace {

// Under the address sanitizer a free piece is poisoned until it is taken again, so a cell used after it was
// freed is reported as it would be with one heap block per cell.
#ifdef TROVIX_POISON_FREE_CELLS
void Poison(void* Block, std::size_t Size) { __asan_poison_memory_region(Block, Size); }
void Unpoison(void* Block, std::size_t Size) { __asan_unpoison_memory_region(Block, Size); }
#else
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

// Cells of one size are cut from shared slabs: a grid of 10,000 rows holds over 100,000 cells, and one heap
// block each costs a header and a rounding per cell, and a call into the allocator for every one. A freed cell
// goes back to its size's list for the next, so a grid that shrinks keeps its pieces for the rows it gains
// again; the slabs go back to the heap only when the last cell of the process is freed.
class TCellPool {
 public:
  void* Take(std::size_t Size) {
    if (Size > kLargest) return ::operator new(Size);
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t sizeClass = SizeClass(Size);
    TPiece*& head = free_[sizeClass];
    if (head == nullptr) Cut(sizeClass);
    TPiece* piece = head;
    Unpoison(piece, sizeClass * kGrain);
    head = piece->Next;
    ++live_;
    return piece;
  }

  void Give(void* Block, std::size_t Size) {
    if (Size > kLargest) {
      ::operator delete(Block);
      return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t sizeClass = SizeClass(Size);
    TPiece*& head = free_[sizeClass];
    head = new (Block) TPiece{head};
    Poison(Block, sizeClass * kGrain);
    if (--live_ == 0) Release();
  }

 private:
  struct TPiece {
    TPiece* Next;
  };
  // Every cell's alignment divides it, and so does the sanitizer's: a piece is poisoned exactly.
  static constexpr std::size_t kGrain = 8;
  static constexpr std::size_t kLargest = 256;
  static constexpr std::size_t kSlabBytes = 16384;

  static std::size_t SizeClass(std::size_t Size) { return (Size + kGrain - 1) / kGrain; }

  // Cuts a new slab into pieces of the class's size, all put on its list.
  void Cut(std::size_t Class) {
    const std::size_t piece = Class * kGrain;
    char* slab = static_cast<char*>(::operator new(kSlabBytes));
    slabs_.push_back(slab);
    TPiece* head = nullptr;
    for (std::size_t at = kSlabBytes / piece; at-- > 0;) head = new (slab + at * piece) TPiece{head};
    free_[Class] = head;
    Poison(slab, kSlabBytes);
  }

  void Release() {
    for (char* slab : slabs_) {
      Unpoison(slab, kSlabBytes);
      ::operator delete(slab);
    }
    slabs_.clear();
    slabs_.shrink_to_fit();
    for (TPiece*& head : free_) head = nullptr;
  }

  std::mutex mutex_;
  TPiece* free_[kLargest / kGrain + 1] = {};
  std::vector<char*> slabs_;
  std::size_t live_ = 0;
};

// Never destroyed: a cell owned by a static object may be freed after every other static is gone.
TCellPool& CellPool() {
  static TCellPool* pool = new TCellPool;
  return *pool;
}

const String kNoHint;

}  // namespace

// ---- TCell ---------------------------------------------------------------------------------------------------

void* TCell::operator new(std::size_t Size) { return CellPool().Take(Size); }
void TCell::operator delete(void* Block, std::size_t Size) { CellPool().Give(Block, Size); }

TCell::TCell(TCells* ACells) : cells_(ACells) {}

const String& TCell::Hint() const { return extras_ ? extras_->Hint : kNoHint; }

void TCell::TrimExtras() {
  if (extras_ && extras_->Hint.empty() && extras_->Object == nullptr) extras_.reset();
}

void TCell::SetCellObject(void* Value) {
  if (Value != nullptr && !extras_) extras_ = std::make_unique<TExtras>();
  if (extras_) extras_->Object = Value;
  TrimExtras();
}

TCellGridLink* TCell::Grid() const { return cells_ ? cells_->GetOwner() : nullptr; }

TColor TCell::GetActualColor() {
  TCellGridLink* grid = Grid();
  return grid ? grid->GetActualCellColor(GetColumnIndex(), GetRowIndex()) : color_;
}

TColor TCell::GetActualFontColor() {
  TCellGridLink* grid = Grid();
  return grid ? grid->GetActualCellFontColor(GetColumnIndex(), GetRowIndex()) : textColor_;
}

bool TCell::GetHighlighted() const {
  TCellGridLink* grid = Grid();
  return grid && grid->IsCellHighlighted(GetColumnIndex(), GetRowIndex());
}

int TCell::GetColumnIndex() const { return cells_ ? cells_->CurrentColumn() : -1; }
int TCell::GetRowIndex() const { return cells_ ? cells_->CurrentRow() : -1; }

void TCell::Changed() {
  if (cells_) cells_->Changed();
}

void TCell::SetAsBoolean(bool) { Changed(); }
void TCell::SetAsDateTime(TDateTime) { Changed(); }
void TCell::SetAsFloat(double) { Changed(); }
void TCell::SetAsInteger(Integer) { Changed(); }
void TCell::SetAsString(const String&) { Changed(); }
void TCell::Clear() { Changed(); }

void TCell::AppearanceChanged() {
  // The store sets a new cell's appearance while it is still locked: that is no change anyone must hear of.
  if (!GetLocked()) Changed();
}

void TCell::SetColor(TColor Value) {
  color_ = Value;
  AppearanceChanged();
}

void TCell::SetFontStyle(TFontStyles Value) {
  fontStyle_ = static_cast<std::uint8_t>(Value.Bits());
  AppearanceChanged();
}

void TCell::SetTextColor(TColor Value) {
  textColor_ = Value;
  AppearanceChanged();
}

void TCell::SetHint(const String& Value) {
  if (!Value.empty() && !extras_) extras_ = std::make_unique<TExtras>();
  if (extras_) extras_->Hint = Value;
  TrimExtras();
  AppearanceChanged();
}

void TCell::SetEmpty(bool Value) {
  flags_ = Value ? (flags_ | kEmpty) : (flags_ & ~kEmpty);
  Changed();
}

void TCell::SetLocked(bool Value) { flags_ = Value ? (flags_ | kLocked) : (flags_ & ~kLocked); }

// ---- TBooleanCell --------------------------------------------------------------------------------------------

String TBooleanCell::GetAsString() { return BooleanText(value_); }

void TBooleanCell::SetAsBoolean(bool Value) {
  value_ = Value;
  TCell::SetAsBoolean(Value);
}

void TBooleanCell::SetAsDateTime(TDateTime Value) {
  value_ = false;
  TCell::SetAsDateTime(Value);
}

void TBooleanCell::SetAsFloat(double Value) {
  value_ = Value != 0;
  TCell::SetAsFloat(Value);
}

void TBooleanCell::SetAsInteger(Integer Value) {
  value_ = Value != 0;
  TCell::SetAsInteger(Value);
}

void TBooleanCell::SetAsString(const String& Value) {
  // Lenient on purpose: a check box takes any text, and only "1" or "true" in any letter case ticks it.
  String lowered = Value;
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  value_ = Value == "1" || lowered == "true";
  TCell::SetAsString(Value);
}

void TBooleanCell::Clear() {
  value_ = false;
  TCell::Clear();
}

// ---- TDateTimeCell -------------------------------------------------------------------------------------------

Integer TDateTimeCell::GetAsInteger() { return FloatToInteger(value_, false); }
String TDateTimeCell::GetAsString() { return DateTimeText(value_); }

void TDateTimeCell::SetAsBoolean(bool Value) {
  value_ = Date();
  TCell::SetAsBoolean(Value);
}

void TDateTimeCell::SetAsDateTime(TDateTime Value) {
  value_ = Value;
  TCell::SetAsDateTime(Value);
}

void TDateTimeCell::SetAsFloat(double Value) {
  value_ = Value;
  TCell::SetAsFloat(Value);
}

void TDateTimeCell::SetAsInteger(Integer Value) {
  value_ = Value;
  TCell::SetAsInteger(Value);
}

void TDateTimeCell::SetAsString(const String& Value) {
  // A text that is no date clears the cell rather than failing: date columns are filled from loose text.
  TDateTime parsed = 0;
  if (Value.empty() || !TryStrToDateTime(Value, parsed, FormatSettings)) parsed = 0;
  value_ = parsed;
  TCell::SetAsString(Value);
}

void TDateTimeCell::Clear() {
  value_ = 0;
  TCell::Clear();
}

// ---- TFloatCell ----------------------------------------------------------------------------------------------

Integer TFloatCell::GetAsInteger() { return FloatToInteger(value_, true); }
String TFloatCell::GetAsString() { return FloatText(value_); }

void TFloatCell::SetAsBoolean(bool Value) {
  value_ = 0;
  TCell::SetAsBoolean(Value);
}

void TFloatCell::SetAsDateTime(TDateTime Value) {
  value_ = Value;
  TCell::SetAsDateTime(Value);
}

void TFloatCell::SetAsFloat(double Value) {
  value_ = Value;
  TCell::SetAsFloat(Value);
}

void TFloatCell::SetAsInteger(Integer Value) {
  value_ = Value;
  TCell::SetAsInteger(Value);
}

void TFloatCell::SetAsString(const String& Value) {
  value_ = ParseFloat(Value);
  TCell::SetAsString(Value);
}

void TFloatCell::Clear() {
  value_ = 0;
  TCell::Clear();
}

// ---- TIntegerCell --------------------------------------------------------------------------------------------

String TIntegerCell::GetAsString() { return IntegerText(value_); }

void TIntegerCell::SetAsBoolean(bool Value) {
  value_ = Value ? 1 : 0;
  TCell::SetAsBoolean(Value);
}

void TIntegerCell::SetAsDateTime(TDateTime Value) {
  value_ = 0;
  TCell::SetAsDateTime(Value);
}

void TIntegerCell::SetAsFloat(double Value) {
  value_ = FloatToInteger(Value, true);
  TCell::SetAsFloat(Value);
}

void TIntegerCell::SetAsInteger(Integer Value) {
  value_ = Value;
  TCell::SetAsInteger(Value);
}

void TIntegerCell::SetAsString(const String& Value) {
  value_ = Value.empty() ? 0 : ParseInteger(Value);
  TCell::SetAsString(Value);
}

void TIntegerCell::Clear() {
  value_ = 0;
  TCell::Clear();
}

// ---- TStringCell ---------------------------------------------------------------------------------------------

bool TStringCell::GetAsBoolean() { return ParseBoolean(value_); }
TDateTime TStringCell::GetAsDateTime() { return ParseDateTime(value_); }
double TStringCell::GetAsFloat() { return ParseFloat(value_); }
Integer TStringCell::GetAsInteger() { return ParseInteger(value_); }

void TStringCell::SetAsBoolean(bool Value) {
  value_ = BooleanText(Value);
  TCell::SetAsBoolean(Value);
}

void TStringCell::SetAsDateTime(TDateTime Value) {
  value_ = DateTimeText(Value);
  TCell::SetAsDateTime(Value);
}

void TStringCell::SetAsFloat(double Value) {
  value_ = FloatText(Value);
  TCell::SetAsFloat(Value);
}

void TStringCell::SetAsInteger(Integer Value) {
  value_ = IntegerText(Value);
  TCell::SetAsInteger(Value);
}

void TStringCell::SetAsString(const String& Value) {
  value_ = Value;
  TCell::SetAsString(Value);
}

void TStringCell::Clear() {
  value_.clear();
  TCell::Clear();
}

// ---- TIncrementCell ------------------------------------------------------------------------------------------

String TIncrementCell::GetAsString() { return IntegerText(Number()); }
