// The column sort. Each row's key is read once, the row order is sorted stably on the keys, and the new order
// is applied to the row list and every column list in one pass. Nothing moves until every key has been read,
// so a text that does not convert leaves the rows as they were.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "grid/Gscells.h"

namespace {

template <class Key>
struct TSortItem {
  Key key{};
  int row = 0;
};

// A bottom-up merge sort: stable, no pivot, and it stays within the items whatever `less` answers (a custom
// comparison may contradict itself; the standard library's sorts assume it does not). Short runs are sorted
// by insertion first, as merging tiny runs costs more than it saves.
template <class T, class Less>
void StableMergeSort(std::vector<T>& items, Less less) {
  constexpr std::size_t kRun = 16;
  const std::size_t n = items.size();
  for (std::size_t lo = 0; lo < n; lo += kRun) {
    const std::size_t hi = std::min(lo + kRun, n);
    for (std::size_t i = lo + 1; i < hi; ++i) {
      T item = std::move(items[i]);
      std::size_t j = i;
      for (; j > lo && less(item, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
      items[j] = std::move(item);
    }
  }
  if (n <= kRun) return;
  std::vector<T> buffer(n);
  std::vector<T>* from = &items;
  std::vector<T>* to = &buffer;
  for (std::size_t width = kRun; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n);
      const std::size_t hi = std::min(lo + 2 * width, n);
      std::size_t i = lo, j = mid, k = lo;
      // An element of the right run goes first only when strictly less: equal keys keep their order.
      while (i < mid && j < hi)
        (*to)[k++] = less((*from)[j], (*from)[i]) ? std::move((*from)[j++]) : std::move((*from)[i++]);
      while (i < mid) (*to)[k++] = std::move((*from)[i++]);
      while (j < hi) (*to)[k++] = std::move((*from)[j++]);
    }
    std::swap(from, to);
  }
  if (from != &items) items.swap(buffer);
}

template <class Key>
std::vector<int> RowsOf(const std::vector<TSortItem<Key>>& items) {
  std::vector<int> order(items.size());
  for (std::size_t k = 0; k < items.size(); ++k) order[k] = items[k].row;
  return order;
}

// Booleans and addresses: their comparison is a strict order, which the standard stable sort needs.
template <class Key>
std::vector<int> StableOrder(std::vector<TSortItem<Key>> items, bool descending) {
  if (descending)
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return b.key < a.key; });
  else
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return RowsOf(items);
}

// Texts compare byte by byte. Their first eight bytes, read as one big-endian number, decide most comparisons
// without touching the texts themselves; only texts that share those bytes are compared in full. A shorter text
// is padded with zero bytes, which keeps a proper prefix first.
std::vector<int> TextOrder(const std::vector<TSortItem<String>>& texts, bool descending) {
  using Item = TSortItem<std::uint64_t>;
  std::vector<Item> items(texts.size());
  for (std::size_t r = 0; r < texts.size(); ++r) {
    const String& text = texts[r].key;
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
      prefix = prefix << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    items[r] = {prefix, static_cast<int>(r)};
  }
  auto less = [&texts](const Item& a, const Item& b) {
    return a.key != b.key ? a.key < b.key : texts[a.row].key < texts[b.row].key;
  };
  if (descending)
    std::stable_sort(items.begin(), items.end(), [&less](const Item& a, const Item& b) { return less(b, a); });
  else
    std::stable_sort(items.begin(), items.end(), less);
  return RowsOf(items);
}

// A custom comparison may answer anything; the merge sort stays in bounds regardless.
template <class Compare>
std::vector<int> CustomOrder(std::vector<TSortItem<TCell*>> items, bool descending, Compare compare) {
  if (descending)
    StableMergeSort(items, [&compare](const auto& a, const auto& b) { return compare(b.key, a.key) < 0; });
  else
    StableMergeSort(items, [&compare](const auto& a, const auto& b) { return compare(a.key, b.key) < 0; });
  return RowsOf(items);
}

// A number as an unsigned key in the same order, so that numbers sort by their bits: the sign bit flips
// positive values above negative ones, and negative values are inverted so that larger magnitudes come first.
// Both zeros are one key, as they compare equal.
std::uint64_t NumberKey(double value) {
  if (value == 0) value = 0;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// A stable radix sort of the number keys, eleven bits at a time from the lowest (six passes at most); digits
// that every key shares are skipped. Numbers are the common sort of a package list (sizes, dates), and this is
// several times faster than comparing them.
std::vector<int> NumberOrder(std::vector<TSortItem<std::uint64_t>> items, bool descending) {
  constexpr int kBits = 11;
  constexpr int kDigits = (64 + kBits - 1) / kBits;
  constexpr std::uint64_t kMask = (1u << kBits) - 1;
  const std::size_t n = items.size();
  if (descending)
    for (auto& item : items) item.key = ~item.key;
  std::vector<std::array<std::size_t, kMask + 1>> counts(kDigits);
  for (const auto& item : items)
    for (int d = 0; d < kDigits; ++d) ++counts[d][(item.key >> (kBits * d)) & kMask];
  std::vector<TSortItem<std::uint64_t>> buffer(n);
  for (int d = 0; d < kDigits && n > 1; ++d) {
    if (counts[d][(items[0].key >> (kBits * d)) & kMask] == n) continue;
    std::array<std::size_t, kMask + 1>& next = counts[d];
    std::size_t sum = 0;
    for (std::size_t& count : next) sum += std::exchange(count, sum);
    for (const auto& item : items) buffer[next[(item.key >> (kBits * d)) & kMask]++] = item;
    items.swap(buffer);
  }
  return RowsOf(items);
}

String LowerAsciiLetters(String text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// An address as four numbers: digits are collected, and a "." or the last character ends a number, which must
// then have digits. Other characters are skipped; numbers after the fourth are ignored.
std::array<Integer, 4> IpNumbers(const String& text) {
  std::array<Integer, 4> numbers{};
  std::size_t slot = 0;
  String digits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') digits += c;
    if (c == '.' || i + 1 == text.size()) {
      if (slot < numbers.size()) numbers[slot++] = StrToInt(digits);
      digits.clear();
    }
  }
  return numbers;
}

}  // namespace

void TCells::ReverseRows() {
  const int n = RowCount();
  for (int i = 0; i < n / 2; ++i) {
    std::swap(rows_[i], rows_[n - 1 - i]);
    for (TCellList& list : columnLists_) std::swap(list[i], list[n - 1 - i]);
  }
  RowsChangedFrom(0);
}

void TCells::ApplyOrder(const std::vector<int>& Order) {
  // One gather per list into a spare list that is swapped in; the spare is reused, so the twelve or so lists of
  // a large store cost one allocation per kind of list, not one each.
  auto apply = [&Order](auto& list, auto& spare) {
    spare.resize(list.size());
    constexpr std::size_t kAhead = 16;
    for (std::size_t k = 0; k < Order.size(); ++k) {
      if (k + kAhead < Order.size()) __builtin_prefetch(&list[Order[k + kAhead]], 1);
      spare[k] = std::move(list[Order[k]]);
    }
    list.swap(spare);
  };
  std::vector<std::unique_ptr<TRow>> spareRows;
  apply(rows_, spareRows);
  TCellList spareCells;
  for (TCellList& list : columnLists_) apply(list, spareCells);
  RowsChangedFrom(0);
}

template <class Read>
auto TCells::ReadKeys(int ACol, Read read) {
  using Key = decltype(read(nullptr));
  std::vector<TSortItem<Key>> items;
  items.reserve(rows_.size());
  // The cells of a large store lie all over the heap; fetching a few rows ahead hides most of the misses.
  constexpr int kAhead = 32;
  const TCellList* list = ACol >= 0 && ACol < ColumnCount() ? &columnLists_[ACol] : nullptr;
  for (int r = 0; r < RowCount(); ++r) {
    if (list && r + kAhead < RowCount()) {
      const char* ahead = reinterpret_cast<const char*>((*list)[r + kAhead].get());
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    items.push_back({read(GetCell(ACol, r)), r});
  }
  return items;
}

void TCells::SortColumn(int ACol, TSortType SortType, bool Force, TSortKind Kind) {
  // Sorted by this column and nothing changed since: the other direction is the same order backwards.
  if (ACol == lastSortColumn_ && sortValid_ && Kind != lastSortKind_ && !Force) {
    lastSortKind_ = Kind;
    ReverseRows();
  } else {
    lastSortKind_ = Kind;
    // A key that does not convert stops the sort before anything moved. The rows then still stand in the old
    // order while the kind already names the new direction, so the next request must not take the shortcut.
    sortValid_ = false;
    const bool descending = Kind == skDescending;
    std::vector<int> order;
    switch (SortType) {
      case stAlphabetic:
        order = TextOrder(ReadKeys(ACol, [](TCell* c) { return c->GetAsString(); }), descending);
        break;
      case stBoolean:
        order = StableOrder(ReadKeys(ACol, [](TCell* c) { return c->GetAsBoolean(); }), descending);
        break;
      case stCaseInsensitive:
        order = TextOrder(ReadKeys(ACol, [](TCell* c) { return LowerAsciiLetters(c->GetAsString()); }), descending);
        break;
      case stCustom:
        order = CustomOrder(ReadKeys(ACol, [](TCell* c) { return c; }), descending, [this](TCell* a, TCell* b) {
          int compare = 0;
          DoCellCompare(a, b, compare);
          return compare;
        });
        break;
      case stNumeric:
        order = NumberOrder(ReadKeys(ACol, [](TCell* c) { return NumberKey(c->GetAsFloat()); }), descending);
        break;
      case stDate:
        order = NumberOrder(ReadKeys(ACol, [](TCell* c) { return NumberKey(c->GetAsDateTime()); }), descending);
        break;
      case stIP:
        order = StableOrder(ReadKeys(ACol, [](TCell* c) { return IpNumbers(c->GetAsString()); }), descending);
        break;
    }
    ApplyOrder(order);
  }
  lastSortColumn_ = ACol;
  sortValid_ = true;
}
