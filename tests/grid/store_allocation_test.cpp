// What a row costs the cell store in heap blocks, and that the cells it packs together keep their own values.
// This program counts every operator new made on the thread that asks for it.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "tests/grid/grid_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define WITH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WITH_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

thread_local bool counting = false;
thread_local long newCalls = 0;
thread_local std::size_t largestNew = 0;

}  // namespace

void* operator new(std::size_t Size) {
  if (counting) {
    ++newCalls;
    if (Size > largestNew) largestNew = Size;
  }
  if (void* block = std::malloc(Size == 0 ? 1 : Size)) return block;
  throw std::bad_alloc();
}
// The library's temporary buffers come from the nothrow form and go back through the plain delete: both forms
// must come from the same allocator, or the address sanitizer reports a mismatch.
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(Size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* Block) noexcept { std::free(Block); }
void operator delete(void* Block, std::size_t) noexcept { std::free(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { std::free(Block); }

namespace grid_test {
namespace {

// Counts the heap blocks asked for while it lives.
class TNewCounter {
 public:
  TNewCounter() {
    newCalls = 0;
    largestNew = 0;
    counting = true;
  }
  ~TNewCounter() { counting = false; }
  long Calls() const { return newCalls; }
  std::size_t Largest() const { return largestNew; }
};

// The package list's columns: four kinds of value, text and the running number.
const TColumnType kRowKinds[] = {ctString, ctBoolean, ctInteger, ctString, ctString, ctString,
                                 ctString, ctDate,    ctInteger, ctString, ctAutoInc};
constexpr int kColumns = static_cast<int>(std::size(kRowKinds));

TEST_F(StoreTest, AddedRowsTakeAboutOneHeapBlockEach) {
  for (TColumnType kind : kRowKinds) AddColumn(kind);
  constexpr int kRows = 3000;
  long calls = 0;
  {
    const TNewCounter counter;
    for (int r = 0; r < kRows; ++r) cells_.AddRow(1);
    calls = counter.Calls();
  }
  EXPECT_EQ(cells_.RowCount(), kRows);
  // The row record is one block; the cells of eleven columns share slabs, and the lists grow by doubling.
  EXPECT_LT(calls, 2L * kRows) << "one heap block per cell would be " << kColumns * kRows;
}

TEST_F(StoreTest, RowsAddedIntoRoomMadeAheadGrowNoList) {
  for (TColumnType kind : kRowKinds) AddColumn(kind);
  constexpr int kRows = 6000;
  cells_.ReserveRowRoom(kRows);
  std::size_t largest = 0;
  {
    const TNewCounter counter;
    for (int r = 0; r < kRows; ++r) cells_.AddRow(1);
    largest = counter.Largest();
  }
  // A list that had to grow would ask for room for thousands of pointers at once.
  EXPECT_LT(largest, kRows * sizeof(void*) / 2);
  EXPECT_EQ(cells_.RowCount(), kRows);
  EXPECT_EQ(cells_.GetCell(kColumns - 1, kRows - 1)->GetAsInteger(), kRows);
}

TEST_F(StoreTest, PackedCellsKeepTheirValuesAcrossDeletesAndRefills) {
  for (TColumnType kind : kRowKinds) AddColumn(kind);
  constexpr int kRows = 600;
  const auto text = [](int r, int c) { return "r" + std::to_string(r) + "c" + std::to_string(c); };
  // Only its identity matters: a graphic column's cell keeps the object's address.
  const auto object = [](int r) { return r % 3 == 0 ? reinterpret_cast<void*>(std::uintptr_t(r) * 16 + 16) : nullptr; };
  const auto fill = [&](int first) {
    for (int r = first; r < cells_.RowCount(); ++r) {
      cells_.GetCell(0, r)->SetAsString(text(r, 0));
      cells_.GetCell(1, r)->SetAsBoolean(r % 3 == 0);
      cells_.GetCell(2, r)->SetAsInteger(r * 7);
      cells_.GetCell(3, r)->SetHint(r % 4 == 0 ? text(r, 3) + " hint" : "");
      // A hint given and taken back again leaves the object alone.
      cells_.GetCell(4, r)->SetHint("passing");
      cells_.GetCell(4, r)->SetCellObject(object(r));
      cells_.GetCell(4, r)->SetHint("");
      cells_.GetCell(7, r)->SetAsDateTime(40000 + r);
      cells_.GetCell(9, r)->SetAsString(text(r, 9) + " and enough text to leave the string's own buffer");
    }
  };
  cells_.AddRow(kRows);
  fill(0);
  // Every other row goes, and as many come back into the freed pieces.
  for (int r = kRows - 1; r >= 0; r -= 2) cells_.DeleteRow(r);
  const int kept = cells_.RowCount();
  cells_.AddRow(kRows - kept);
  for (int r = 0; r < kept; ++r) {
    // Row r now is the old row 2r.
    const int old = 2 * r;
    cells_.GetCell(0, r)->SetAsString(text(old, 0));
    EXPECT_EQ(cells_.GetCell(2, r)->GetAsInteger(), old * 7) << r;
  }
  fill(kept);
  for (int r = 0; r < cells_.RowCount(); ++r) {
    const int old = r < kept ? 2 * r : r;
    SCOPED_TRACE(r);
    EXPECT_EQ(cells_.GetCell(0, r)->GetAsString(), text(old, 0));
    EXPECT_EQ(cells_.GetCell(1, r)->GetAsBoolean(), old % 3 == 0);
    EXPECT_EQ(cells_.GetCell(2, r)->GetAsInteger(), old * 7);
    EXPECT_EQ(cells_.GetCell(3, r)->Hint(), old % 4 == 0 ? text(old, 3) + " hint" : "");
    EXPECT_EQ(cells_.GetCell(4, r)->CellObject(), object(old));
    EXPECT_EQ(cells_.GetCell(4, r)->Hint(), "");
    EXPECT_EQ(cells_.GetCell(7, r)->GetAsDateTime(), 40000 + old);
    EXPECT_EQ(cells_.GetCell(9, r)->GetAsString(), text(old, 9) + " and enough text to leave the string's own buffer");
    EXPECT_EQ(cells_.GetCell(10, r)->GetAsInteger(), r + 1);
  }
}

// Freed cells wait in the pool for the next ones; under the address sanitizer they are poisoned meanwhile, so a
// freed cell that is still used is caught there as a heap block of its own would be.
TEST_F(StoreTest, FreedCellsWaitPoisonedAndLiveOnesStayUsable) {
  AddColumn(ctInteger);
  constexpr int kRows = 200, kSurvivor = 117;
  cells_.AddRow(kRows);
  for (int r = 0; r < kRows; ++r) cells_.GetCell(0, r)->SetAsInteger(r * 3 + 1);
  TCell* freed = cells_.GetCell(0, kSurvivor - 1);
  // Every cell but one goes: the pool keeps its slabs for the one still alive.
  for (int r = kRows - 1; r > kSurvivor; --r) cells_.DeleteRow(r);
  for (int r = kSurvivor - 1; r >= 0; --r) cells_.DeleteRow(r);
  ASSERT_EQ(cells_.RowCount(), 1);
  EXPECT_EQ(cells_.GetCell(0, 0)->GetAsInteger(), kSurvivor * 3 + 1) << "its neighbours' freeing left it alone";
#ifdef WITH_ADDRESS_SANITIZER
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(static_cast<void>(freed->GetAsInteger()), "use-after-poison");
#else
  static_cast<void>(freed);
#endif
  // The new cells come from the freed pieces and are whole cells again.
  cells_.AddRow(kRows - 1);
  for (int r = 1; r < kRows; ++r) cells_.GetCell(0, r)->SetAsInteger(-r);
  EXPECT_EQ(cells_.GetCell(0, 0)->GetAsInteger(), kSurvivor * 3 + 1);
  for (int r = 1; r < kRows; ++r) ASSERT_EQ(cells_.GetCell(0, r)->GetAsInteger(), -r) << r;
}

}  // namespace
}  // namespace grid_test
