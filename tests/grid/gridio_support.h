#pragma once
// What the tests of the grid's save, load and export formats share: a shown grid of text columns, a private
// folder for the files, the grid's cells as a table, and a count of the process's open files.

#include <dirent.h>

#include <string>
#include <vector>

#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumnkinds.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/FormTest.h"

namespace grid_test {

using TTable = std::vector<std::vector<String>>;

class GridFiles : public FormTest {
 protected:
  // A shown grid with one text column per caption.
  TGsGrid* MakeGrid(const std::vector<String>& Captions) {
    grid_ = Add<TGsGrid>(Rect(0, 0, 300, 200));
    for (const String& caption : Captions) grid_->Columns()->Add(TGsColumnClass::Of<TGsTextColumn>(), caption);
    Pump();
    return grid_;
  }
  // Adds one row per line of the table.
  void Fill(const TTable& Rows) {
    for (const auto& row : Rows) {
      const int r = grid_->AddRow(1);
      for (std::size_t c = 0; c < row.size(); ++c) grid_->SetCells(static_cast<int>(c), r, row[c]);
    }
  }
  // Every cell of every row.
  TTable Cells() {
    TTable out;
    for (int r = 0; r < grid_->GetRowCount(); ++r) {
      out.emplace_back();
      for (int c = 0; c < grid_->Columns()->GetCount(); ++c) out.back().push_back(grid_->GetCells(c, r));
    }
    return out;
  }

  TempDir dir_;
  TGsGrid* grid_ = nullptr;
};

// The bytes of 16-bit text, low byte first or high byte first.
inline std::string Utf16Bytes(const std::u16string& Text, bool BigEndian) {
  std::string out;
  for (const char16_t u : Text) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += BigEndian ? high : low;
    out += BigEndian ? low : high;
  }
  return out;
}

// Open file descriptors of this process: a failed save must not leave one behind.
inline int OpenFileCount() {
  int count = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d) != nullptr) ++count;
    ::closedir(d);
  }
  return count;
}

}  // namespace grid_test
