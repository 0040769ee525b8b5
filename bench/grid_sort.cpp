// Grid sort: how long the cell store takes to sort 100,000 rows of 11 columns by a text, a number and a date
// column, next to std::stable_sort of the same values in a plain vector with the same comparison.
//
// Every run starts from the same shuffled order (the store is first sorted by a column of random keys). The
// store's figure covers all it does: reading each row's key through its cell, the stable sort, and moving the
// row list and all eleven column lists into the new order. Each figure is the median of a few runs.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Measure.h"
#include "bench/support/Table.h"
#include "grid/Gscells.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 9;

// Column 0 is the shuffle key; the sorted columns are 1 (text), 2 (float) and 3 (date); the rest are filler
// that moves with every row.
const TColumnType kTypes[] = {ctInteger, ctString, ctFloat, ctDate,    ctInteger, ctString,
                              ctBoolean, ctString, ctFloat, ctInteger, ctString};

class TBenchColumns : public TCellColumnsLink {
public:
    int GetCount() const override { return static_cast<int>(std::size(kTypes)); }
    TColumnType GetColumnType(int Index) const override { return kTypes[Index]; }
    TFontStyles GetColumnFontStyle(int) const override { return {}; }
    TColor GetColumnColor(int) const override { return 0; }
    TColor GetColumnFontColor(int) const override { return 0; }
    TVirtualCellColumn* GetVirtualColumn(int) const override { return nullptr; }
};

String RandomWord(std::mt19937& random) {
    String word;
    const int length = 4 + static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) word += static_cast<char>('a' + random() % 26);
    return word;
}

void Fill(TCells& cells, std::mt19937& random) {
    cells.AddRow(kRows);
    std::vector<int> keys(kRows);
    for (int r = 0; r < kRows; ++r) keys[r] = r;
    std::shuffle(keys.begin(), keys.end(), random);
    for (int r = 0; r < kRows; ++r) {
        cells.GetCell(0, r)->SetAsInteger(keys[r]);
        // A few repeated words and values, so that the sorts meet ties as a package list does.
        cells.GetCell(1, r)->SetAsString(r % 10 == 0 ? String("common") : RandomWord(random));
        cells.GetCell(2, r)->SetAsFloat(static_cast<double>(random() % 50000) / 8.0);
        cells.GetCell(3, r)->SetAsDateTime(40000 + static_cast<double>(random() % 5000) + (random() % 24) / 24.0);
        for (int c = 4; c < static_cast<int>(std::size(kTypes)); ++c)
            cells.GetCell(c, r)->SetAsInteger(static_cast<Integer>(random() % 1000));
    }
}

template <class T, class Read>
std::vector<T> Values(TCells& cells, int column, Read read) {
    std::vector<T> values;
    values.reserve(kRows);
    for (int r = 0; r < kRows; ++r) values.push_back(read(cells.GetCell(column, r)));
    return values;
}

struct Figures {
    std::vector<double> store, plain;
};

template <class T, class Read>
Figures Measure(TCells& cells, int column, TSortType sort, Read read) {
    Figures f;
    for (int run = 0; run < kRuns; ++run) {
        cells.SortColumn(0, stNumeric, true, skAscending);
        std::vector<T> values = Values<T>(cells, column, read);
        {
            Stopwatch watch;
            std::stable_sort(values.begin(), values.end(), [](const T& a, const T& b) { return a < b; });
            f.plain.push_back(watch.Seconds());
        }
        Stopwatch watch;
        cells.SortColumn(column, sort, true, skAscending);
        f.store.push_back(watch.Seconds());
        if (Values<T>(cells, column, read) != values) {
            std::fprintf(stderr, "bench_grid_sort: the store's order differs from std::stable_sort's\n");
            std::exit(1);
        }
    }
    return f;
}

}  // namespace

int main() {
    std::mt19937 random(2026);
    TBenchColumns columns;
    TCells cells(nullptr, &columns);
    for (std::size_t c = 0; c < std::size(kTypes); ++c) cells.AddColumn();
    Fill(cells, random);

    const Figures text = Measure<String>(cells, 1, stAlphabetic, [](TCell* c) { return c->GetAsString(); });
    const Figures number = Measure<double>(cells, 2, stNumeric, [](TCell* c) { return c->GetAsFloat(); });
    const Figures date = Measure<double>(cells, 3, stDate, [](TCell* c) { return c->GetAsDateTime(); });

    ReportTable table("Grid sort: " + std::to_string(kRows) + " rows x " + std::to_string(std::size(kTypes)) +
                      " columns, median of " + std::to_string(kRuns) + " runs");
    const struct {
        const char* what;
        const Figures& f;
    } rows[] = {{"text (stAlphabetic)", text}, {"number (ctFloat, stNumeric)", number}, {"date (stDate)", date}};
    for (const auto& row : rows) {
        table.Row(std::string(row.what) + ", SortColumn", FormatSeconds(Median(row.f.store)));
        table.Row(std::string(row.what) + ", std::stable_sort", FormatSeconds(Median(row.f.plain)));
    }
    for (const auto& row : rows)
        table.Ratio(std::string(row.what) + ": SortColumn / std::stable_sort (goal <= 1.5)", Median(row.f.store),
                    Median(row.f.plain));
    table.Print();
    return 0;
}
