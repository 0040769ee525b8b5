// The column sort. Each row's key is read once, the row order is sorted stably on the keys, and the new order
// is applied to the row list and every column list in one pass. Nothing moves until every key has been read,
// so a text that does not convert leaves the rows as they were.
#include <array>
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
      while (i < mid && j < hi) (*to)[k++] = less((*from)[j], (*from)[i]) ? std::move((*from)[j++]) : std::move((*from)[i++]);
      while (i < mid) (*to)[k++] = std::move((*from)[i++]);
      while (j < hi) (*to)[k++] = std::move((*from)[j++]);
    }
    std::swap(from, to);
  }
  if (from != &items) items.swap(buffer);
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
  const int n = GetRowCount();
  for (int i = 0; i < n / 2; ++i) {
    std::swap(rows_[i], rows_[n - 1 - i]);
    for (TCellList& list : columnLists_) std::swap(list[i], list[n - 1 - i]);
  }
}

void TCells::ApplyOrder(const std::vector<int>& Order) {
  auto apply = [&Order](auto& list) {
    std::remove_reference_t<decltype(list)> sorted(list.size());
    for (std::size_t k = 0; k < Order.size(); ++k) sorted[k] = std::move(list[Order[k]]);
    list.swap(sorted);
  };
  apply(rows_);
  for (TCellList& list : columnLists_) apply(list);
}

template <class Key, class Less>
void TCells::SortByKeys(std::vector<Key> Keys, Less less) {
  std::vector<TSortItem<Key>> items(Keys.size());
  for (std::size_t r = 0; r < Keys.size(); ++r) items[r] = {std::move(Keys[r]), static_cast<int>(r)};
  Keys.clear();
  if (lastSortKind_ == skAscending)
    StableMergeSort(items, [&less](const auto& a, const auto& b) { return less(a.key, b.key); });
  else
    StableMergeSort(items, [&less](const auto& a, const auto& b) { return less(b.key, a.key); });
  std::vector<int> order(items.size());
  for (std::size_t k = 0; k < items.size(); ++k) order[k] = items[k].row;
  ApplyOrder(order);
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
    auto keys = [this, ACol](auto read) {
      std::vector<decltype(read(nullptr))> result;
      result.reserve(rows_.size());
      for (int r = 0; r < GetRowCount(); ++r) result.push_back(read(GetCell(ACol, r)));
      return result;
    };
    auto less = [](const auto& a, const auto& b) { return a < b; };
    switch (SortType) {
      case stAlphabetic: SortByKeys(keys([](TCell* c) { return c->GetAsString(); }), less); break;
      case stBoolean: SortByKeys(keys([](TCell* c) { return c->GetAsBoolean(); }), less); break;
      case stCaseInsensitive:
        SortByKeys(keys([](TCell* c) { return LowerAsciiLetters(c->GetAsString()); }), less);
        break;
      case stCustom:
        SortByKeys(keys([](TCell* c) { return c; }), [this](TCell* a, TCell* b) {
          int compare = 0;
          DoCellCompare(a, b, compare);
          return compare < 0;
        });
        break;
      case stNumeric: SortByKeys(keys([](TCell* c) { return c->GetAsFloat(); }), less); break;
      case stDate: SortByKeys(keys([](TCell* c) { return c->GetAsDateTime(); }), less); break;
      case stIP: SortByKeys(keys([](TCell* c) { return IpNumbers(c->GetAsString()); }), less); break;
    }
  }
  lastSortColumn_ = ACol;
  sortValid_ = true;
}
