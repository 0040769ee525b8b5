// The grid as the program's package list uses it: the eleven columns (three of them hidden), 10,000 generated
// packages sorted by their description, one row selected and some packages disabled. --style NAME paints the
// headers in another header style (auto, flat, office2007, office2010, old, outlook, vista); --page styles shows
// small grids in every header style with the indicator, input row and footer; --page slides shows the slides view.
// --screenshot PATH saves a picture of the window and ends; with --hint the window is narrower and the pointer
// rests on a cut description, whose hint the picture shows too; with --drag the "Version on the Web" header is held
// dragged over "Installed Version" (box and arrows showing).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumnkinds.h"
#include "platform/qt/SyntheticInput.h"
#include "platform/qt/WindowCapture.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

namespace {

constexpr int kRows = 10000;

enum TColumnIndex {
  ciIndex,
  ciEnabled,
  ciImage,
  ciFileName,
  ciLabel,
  ciInstalledVersion,
  ciRemoteVersion,
  ciDate,
  ciProgress,
  ciStatus,
  ciTree
};

struct TStatus {
  const char* Text;
  TColor Color;
};
// The status texts with the colours the package list gives them.
const TStatus kStatuses[] = {
    {"Up to date", static_cast<TColor>(0x000000)},   {"Update available", static_cast<TColor>(0x800080)},
    {"Downloading", static_cast<TColor>(0x008000)},  {"Version unknown", static_cast<TColor>(0x008080)},
    {"Check failed", static_cast<TColor>(0x0000FF)},
};

const char* const kWords[] = {"Archive", "Backup",  "Calendar", "Diagram",  "Editor", "Finance", "Gallery", "Hex",
                              "Image",   "Journal", "Keyboard", "Launcher", "Mail",   "Notes",   "Office",  "Player",
                              "Query",   "Radio",   "Scanner",  "Terminal", "Unit",   "Viewer",  "Weather", "Zip"};
const char* const kSuffixes[] = {"Studio", "Tools", "Manager", "Lite", "Pro", "Suite", "Helper"};

// A deterministic stream of numbers, so every run shows the same packages.
class TNumbers {
 public:
  int Next(int Bound) {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 8) % static_cast<unsigned>(Bound));
  }

 private:
  unsigned state_ = 20261212u;
};

String Version(TNumbers& Numbers) {
  return IntToStr(Numbers.Next(12)) + "." + IntToStr(Numbers.Next(20)) + "." + IntToStr(Numbers.Next(300));
}

// Small coloured package icons in place of the desktop's file icons.
void FillImages(TImageList* Images) {
  const TColor colors[] = {static_cast<TColor>(0x2D7DD2), static_cast<TColor>(0x3BB273), static_cast<TColor>(0xE1BC29),
                           static_cast<TColor>(0x7768AE), static_cast<TColor>(0x4A90E2), static_cast<TColor>(0x2E2EE0)};
  for (TColor color : colors) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(16, 16);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(TRect{0, 0, 16, 16});
    canvas->Brush()->SetColor(color);
    canvas->Pen()->SetColor(clGray);
    canvas->RoundRect(1, 2, 15, 15, 4, 4);
    canvas->Brush()->SetColor(clWhite);
    canvas->Pen()->SetColor(clWhite);
    canvas->Rectangle(4, 6, 12, 8);
    canvas->Rectangle(4, 10, 10, 12);
    Images->AddMasked(&bitmap, clFuchsia);
  }
}

THeaderStyle StyleByName(const std::string& Name) {
  if (Name == "flat") return hsFlatBorders;
  if (Name == "office2007") return hsOffice2007;
  if (Name == "office2010") return hsOffice2010;
  if (Name == "old") return hsOldStyle;
  if (Name == "outlook") return hsOutlook;
  if (Name == "vista") return hsVista;
  return hsAuto;
}

class TGridDemoForm : public TForm {
 public:
  explicit TGridDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Trovix grid");
    SetClientWidth(1000);
    SetClientHeight(640);
    images_ = new TImageList(this);
    FillImages(images_);
  }

  // The package list: every column of the program's grid and the generated packages.
  void BuildPackages(THeaderStyle Style) {
    TGsGrid* grid = new TGsGrid(this);
    grid->SetParent(this);
    grid->SetAlign(alClient);
    grid->SetHeaderStyle(Style);
    grid->SetOptions({goHeader, goSelectFullRow});
    grid->SetSelectionColor(clSkyBlue);
    grid->SetSortedStyle(soDarker);
    grid->OnCellFormating = TCellFormatingEvent(this, &TGridDemoForm::CellFormating);
    AddPackageColumns(grid);
    grid->BeginUpdate();
    TNumbers numbers;
    grid->AddRow(kRows);
    for (int row = 0; row < kRows; ++row) FillRow(grid, row, numbers);
    grid->EndUpdate();
    SortByLabel(grid);
    grid->SelectCell(ciLabel, 3, {}, true, false);
    grid_ = grid;
  }

  // Small grids in every header style, with the indicator, the input row and the footer.
  void BuildStyles() {
    const THeaderStyle styles[] = {hsAuto, hsFlatBorders, hsOffice2007, hsOffice2010, hsOldStyle, hsOutlook, hsVista};
    int y = 4;
    for (int i = 0; i < 7; ++i) {
      TGsGrid* grid = new TGsGrid(this);
      grid->SetParent(this);
      grid->SetBounds(4 + (i % 2) * 498, y, 494, 150);
      grid->SetHeaderStyle(styles[i]);
      grid->SetOptions({goHeader, goIndicator, goInput, goFooter, goGrid, goSelectFullRow});
      grid->SetSelectionColor(clSkyBlue);
      grid->SetSortedStyle(soDarker);
      // The grids without the focus show their selection in the inactive colour.
      grid->SetAppearanceOptions({aoHighlightSlideCells});
      grid->OnCellFormating = TCellFormatingEvent(this, &TGridDemoForm::CellFormating);
      AddPackageColumns(grid);
      // Room for the description: the columns a small grid has no space for are hidden.
      for (int hidden : {ciRemoteVersion, ciDate}) grid->Columns()->GetItem(hidden)->SetVisible(false);
      TGsCustomColumn* label = grid->Columns()->GetItem(ciLabel);
      label->SetOptions(label->Options() - TColumnOptions{coAutoSize});
      label->SetWidth(96);
      TNumbers numbers;
      grid->AddRow(4);
      for (int row = 0; row < 4; ++row) FillRow(grid, row, numbers);
      for (TGsCustomColumn* column : grid->Columns()->Items()) column->Footer()->SetCaption("");
      grid->Columns()->GetItem(ciLabel)->Footer()->SetCaption("4 packages");
      SortByLabel(grid);
      grid->SelectCell(ciLabel, 1, {}, true, false);
      if (i % 2 == 1) y += 156;
    }
  }

  // The packages as slides: each package a box with captioned fields.
  void BuildSlides() {
    TGsGrid* grid = new TGsGrid(this);
    grid->SetParent(this);
    grid->SetAlign(alClient);
    grid->SetOptions({goHeader, goGrid});
    grid->SetSelectionColor(clSkyBlue);
    grid->SetSlideSize(64);
    grid->OnCellFormating = TCellFormatingEvent(this, &TGridDemoForm::CellFormating);
    AddPackageColumns(grid);
    struct TPlace {
      int Column, Left, Top, Width;
      const char* Caption;
    };
    const TPlace places[] = {{ciEnabled, 8, 8, 20, ""},
                             {ciImage, 32, 8, 20, ""},
                             {ciLabel, 60, 24, 260, "Description"},
                             {ciInstalledVersion, 330, 24, 110, "Installed"},
                             {ciRemoteVersion, 450, 24, 110, "On the web"},
                             {ciDate, 570, 24, 110, "Date"},
                             {ciProgress, 690, 24, 110, "Progress"},
                             {ciStatus, 810, 24, 160, "Status"}};
    for (const TPlace& place : places) {
      TGsCustomColumn* column = grid->Columns()->GetItem(place.Column);
      column->SlideBounds()->SetLeft(place.Left);
      column->SlideBounds()->SetTop(place.Top);
      column->SlideBounds()->SetWidth(place.Width);
      column->SlideBounds()->SetHeight(18);
      column->SetSlideCaption(place.Caption);
    }
    TNumbers numbers;
    grid->AddRow(40);
    for (int row = 0; row < 40; ++row) FillRow(grid, row, numbers);
    grid->SetGridStyle(gsSlides);
    grid->SelectCell(ciLabel, 1, {}, true, false);
  }

  TGsGrid* Grid() const { return grid_; }

 private:
  // As the package list re-sorts after a refill: the column marked sorted, then its rows sorted.
  static void SortByLabel(TGsGrid* Grid) {
    TGsCustomColumn* column = Grid->Columns()->GetItem(ciLabel);
    column->SetSortKind(skAscending);
    column->SetSorted(true);
    Grid->SortColumn(column, true);
  }

  void AddPackageColumns(TGsGrid* Grid) {
    TGsColumns* columns = Grid->Columns();
    const TColumnOptions clickSort{coCanClick, coCanSort, coFixedSize, coPublicUsing, coShowTextFitHint};
    auto text = [&](const char* Caption, int Width, TColumnOptions Options) {
      TGsCustomColumn* column = columns->Add(TGsColumnClass::Of<TGsTextColumn>(), Caption);
      column->Header()->SetCaption(Caption);
      column->SetWidth(Width);
      column->SetOptions(Options);
      return column;
    };
    text("Index", 40, {coCanClick, coCanSort, coPublicUsing, coShowTextFitHint})->SetVisible(false);
    auto* enabled = static_cast<TGsCheckBoxColumn*>(columns->Add(TGsColumnClass::Of<TGsCheckBoxColumn>(), ""));
    enabled->SetAlignment(taCenter);
    enabled->SetWidth(20);
    enabled->SetOptions({coCanClick, coCanInput, coCanSort, coEditing, coEditorAutoSelect, coFixedSize, coPublicUsing});
    enabled->SetDefaultValue("0");
    auto* image = static_cast<TGsImageColumn*>(columns->Add(TGsColumnClass::Of<TGsImageColumn>(), ""));
    image->SetImages(images_);
    image->SetWidth(20);
    image->SetOptions({coCanClick, coCanSort, coFixedSize, coPublicUsing});
    image->SetDefaultValue("0");
    text("Local Update File", 120, {})->SetVisible(false);
    text("Description", 57, {coAutoSize, coCanClick, coCanSort, coPublicUsing, coShowTextFitHint});
    for (const char* caption : {"Installed Version", "Version on the Web"}) {
      TGsCustomColumn* column = text(caption, 120, clickSort);
      column->SetAlignment(taCenter);
      column->Header()->SetAlignment(taCenter);
    }
    auto* date = static_cast<TGsDateColumn*>(columns->Add(TGsColumnClass::Of<TGsDateColumn>(), "Version Date"));
    date->Header()->SetCaption("Version Date");
    date->SetAlignment(taCenter);
    date->Header()->SetAlignment(taCenter);
    date->SetWidth(120);
    date->SetOptions(clickSort);
    date->SetHideWhenEmpty(true);
    date->SetNoneCaption("None");
    date->SetTodayCaption("Today");
    auto* progress = static_cast<TGsProgressColumn*>(columns->Add(TGsColumnClass::Of<TGsProgressColumn>(), ""));
    progress->Header()->SetCaption("Progress");
    progress->SetAlignment(taCenter);
    progress->Header()->SetAlignment(taCenter);
    progress->SetWidth(98);
    progress->SetOptions({coCanClick, coCanSort, coFixedSize, coPublicUsing});
    progress->SetProgressStyle(TProgressStyle::psBoxes);
    progress->SetHighValueColor(clGreen);
    progress->SetLowValueColor(clBlack);
    progress->SetHideWhenEmpty(false);
    TGsCustomColumn* status = text("Status", 120, clickSort);
    status->SetAlignment(taCenter);
    status->Header()->SetAlignment(taCenter);
    auto* tree = static_cast<TGsTreeColumn*>(columns->Add(TGsColumnClass::Of<TGsTreeColumn>(), ""));
    tree->SetShowLines(true);
    tree->SetVisible(false);
  }

  void FillRow(TGsGrid* Grid, int Row, TNumbers& Numbers) {
    const String name =
        String(kWords[Numbers.Next(24)]) + " " + kSuffixes[Numbers.Next(7)] + " " + IntToStr(Row % 97 + 1);
    const int kind = Numbers.Next(10);
    const TStatus& status = kStatuses[kind < 5 ? 0 : kind < 7 ? 1 : kind < 8 ? 2 : kind < 9 ? 3 : 4];
    Grid->Cell(ciIndex, Row)->SetAsInteger(Row);
    Grid->Cell(ciEnabled, Row)->SetAsBoolean(Row % 7 != 3);
    Grid->Cell(ciImage, Row)->SetAsInteger(Numbers.Next(6));
    Grid->Cell(ciFileName, Row)->SetAsString(name.substr(0, name.find(' ')) + IntToStr(Row));
    Grid->Cell(ciLabel, Row)->SetAsString(name);
    const String installed = Version(Numbers);
    Grid->Cell(ciInstalledVersion, Row)->SetAsString(installed);
    Grid->Cell(ciRemoteVersion, Row)->SetAsString(kind == 8 ? String("n/a") : kind < 5 ? installed : Version(Numbers));
    if (kind == 8) {
      Grid->Cell(ciDate, Row)->SetAsString("");
    } else {
      Grid->Cell(ciDate, Row)
          ->SetAsDateTime(EncodeDate(2019 + Numbers.Next(8), 1 + Numbers.Next(12), 1 + Numbers.Next(28)));
    }
    Grid->Cell(ciProgress, Row)->SetAsInteger(kind == 7 ? 10 + Numbers.Next(85) : kind < 5 ? 100 : 0);
    Grid->Cell(ciStatus, Row)->SetAsString(status.Text);
  }

  // The status text in its status colour, as the package list shows it.
  void CellFormating(TObject* Sender, int ACol, int ARow, TColor& TextColor, TFontStyles& FontStyle,
                     TCellState CellState) {
    (void)FontStyle;
    (void)CellState;
    if (ACol != ciStatus) return;
    const String text = static_cast<TGsGrid*>(Sender)->Cell(ciStatus, ARow)->GetAsString();
    for (const TStatus& status : kStatuses) {
      if (text == status.Text) TextColor = status.Color;
    }
  }

  TImageList* images_ = nullptr;
  TGsGrid* grid_ = nullptr;
};

void Settle() {
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    Sleep(10);
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: grid_demo [--style NAME] [--page packages|styles|slides] [--hint] [--drag]"
               " [--screenshot PATH]\n");
  return 2;
}

// The user presses a header and drags it to the left half of the column before it, and holds it there.
void DragHeader(TGsGrid* Grid) {
  namespace input = platform_detail::platform_qt::input;
  TGsCustomColumn* dragged = Grid->Columns()->GetItem(ciRemoteVersion);
  TGsCustomColumn* over = Grid->Columns()->GetItem(ciInstalledVersion);
  const int y = Grid->HeaderSize() / 2;
  const int x = dragged->GetAbsoluteLeft() + dragged->Width() / 2;
  input::MouseMove(Grid->Handle(), POINT{x, y});
  input::MouseDown(Grid->Handle(), POINT{x, y}, VK_LBUTTON);
  Settle();
  input::MouseMove(Grid->Handle(), POINT{x - 8, y});
  Settle();
  input::MouseMove(Grid->Handle(), POINT{over->GetAbsoluteLeft() + over->Width() / 3, y + 6});
  Settle();
}

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  std::string page = "packages", style = "auto";
  bool hint = false;
  bool drag = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--style") == 0 && i + 1 < argc) {
      style = argv[++i];
    } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      page = argv[++i];
    } else if (std::strcmp(argv[i], "--hint") == 0) {
      hint = true;
    } else if (std::strcmp(argv[i], "--drag") == 0) {
      drag = true;
    } else {
      return Usage();
    }
  }
  Application->Initialize();
  TGridDemoForm* form = nullptr;
  Application->CreateForm(form);
  if (page == "packages") {
    form->BuildPackages(StyleByName(style));
  } else if (page == "styles") {
    form->BuildStyles();
  } else if (page == "slides") {
    form->BuildSlides();
  } else {
    return Usage();
  }
  if (!screenshot) {
    Application->Run();
    return 0;
  }
  form->Show();
  if (form->Grid() != nullptr) form->Grid()->SetFocus();
  Settle();
  TGsGrid* grid = form->Grid();
  if (hint && grid != nullptr) {
    // The description column takes what the fixed columns leave, too little for the descriptions.
    form->SetClientWidth(690);
    Settle();
    const TRect cell = grid->CellRect(ciLabel, 6);
    const POINT middle{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    platform_detail::platform_qt::input::MouseMove(grid->Handle(), POINT{middle.x, middle.y - 16});
    platform_detail::platform_qt::input::MouseMove(grid->Handle(), middle);
    Settle();
  }
  // The drag box and the arrows are windows of their own, like the hint: the picture is taken of the screen.
  if (drag && grid != nullptr) DragHeader(grid);
  const bool saved = hint || drag ? platform_detail::platform_qt::SaveScreenImage(screenshot)
                                  : platform_detail::platform_qt::SaveWindowImage(form->Handle(), screenshot);
  std::printf("%s %s\n", saved ? "saved" : "could not save", screenshot);
  delete form;
  return saved ? 0 : 1;
}
