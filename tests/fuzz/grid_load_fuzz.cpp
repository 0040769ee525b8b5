// Any bytes through the grid's loaders: a separated-values text file (as it is, or after either byte-order
// mark), a delimited-text stream, and an ini file with a column layout. Each ends loaded or with the class
// library's error; the rows never outnumber the line ends, and the display order keeps every column once.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumnkinds.h"
#include "platform/qt/QtApp.h"

namespace {

TGsGrid* Grid() {
  static TGsGrid* grid = [] {
    platform_detail::platform_qt::EnsureApplication();
    auto* g = new TGsGrid(nullptr);
    for (const char* caption : {"A", "B", "C"}) g->Columns()->Add(TGsColumnClass::Of<TGsTextColumn>(), caption);
    return g;
  }();
  return grid;
}

const std::string& Folder() {
  static const std::string folder = fuzzsupport::PrivateFolder();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  TGsGrid* grid = Grid();
  const int mode = data[0] % 5;
  const char16_t separator = data[1];
  const char16_t lineBreak = data[2];
  std::string body(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::string file = Folder() + "/input";
  if (mode == 1) body.insert(0, "\xFF\xFE");
  if (mode == 2) body.insert(0, "\xFE\xFF");
  fuzzsupport::WriteFile(file, reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  try {
    switch (mode) {
      case 0:
      case 1:
      case 2: grid->LoadFromTextFile(file, separator, lineBreak); break;
      case 3: {
        TStringStream stream(body);
        grid->LoadFromStream(&stream);
        break;
      }
      case 4: grid->LoadFromIni(file, ""); break;
    }
  } catch (const Exception&) {
    return 0;
  }
  if (mode <= 2 && grid->GetRowCount() > static_cast<int>(std::count(body.begin(), body.end(), '\n')) + 1) std::abort();
  std::vector<TGsCustomColumn*> order = grid->Columns()->PositionItems();
  std::sort(order.begin(), order.end());
  if (order.size() != 3 || std::unique(order.begin(), order.end()) != order.end()) std::abort();
  for (int i = 0; i < 3; ++i) {
    const int width = grid->Columns()->GetItem(i)->Width();
    if (width < 1 || width > 100000) std::abort();
  }
  return 0;
}
