// In-place editing as a user meets it: a small list of packages with an indicator, an input row and grid lines.
// --page cell (the default) shows a description being typed over in its cell; --page input shows a new row being
// typed into the input row, one input already given. --screenshot PATH saves a picture of the window and ends.

#include <cstdio>
#include <cstring>
#include <string>

#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumnkinds.h"
#include "platform/qt/WindowCapture.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

struct TPackage {
  const char* Name;
  const char* Installed;
  const char* Web;
};
const TPackage kPackages[] = {
    {"Archive Studio", "2.4.1", "2.5.0"}, {"Backup Tools", "11.0", "11.0"},    {"Calendar Lite", "3.2", "3.3"},
    {"Diagram Pro", "7.0.2", "7.0.2"},    {"Editor Suite", "1.9", "2.0 beta"}, {"Finance Helper", "5.5", "5.5"},
};

class TEditDemoForm : public TForm {
 public:
  explicit TEditDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Grid editing");
    SetBounds(100, 100, 480, 220);
    grid_ = new TGsGrid(this);
    grid_->SetParent(this);
    grid_->SetAlign(alClient);
    grid_->SetOptions({goHeader, goGrid, goIndicator, goInput, goSelectFullRow});
    grid_->SetSelectionColor(clSkyBlue);
    const struct {
      const char* Caption;
      int Width;
    } columns[] = {{"Description", 200}, {"Installed Version", 120}, {"Version on the Web", 120}};
    for (const auto& c : columns) {
      TGsCustomColumn* column = grid_->Columns()->Add(TGsColumnClass::Of<TGsTextColumn>(), c.Caption);
      column->Header()->SetCaption(c.Caption);
      column->SetWidth(c.Width);
      column->SetEditing(true);
    }
    grid_->Columns()->GetItem(2)->SetDefaultValue("unknown");
    for (const TPackage& p : kPackages) {
      const int row = grid_->AddRow(1);
      grid_->SetCells(0, row, p.Name);
      grid_->SetCells(1, row, p.Installed);
      grid_->SetCells(2, row, p.Web);
    }
  }

  // Typing as the user does: the first character opens the editor, the others go into it.
  void TypeIntoCell(int ACol, int ARow, const char* Text) {
    grid_->SelectCell(ACol, ARow, {}, true, false);
    grid_->StartEdit(ACol, ARow, Text[0]);
    for (const char* p = Text + 1; *p; ++p) grid_->InplaceEdit()->PressKey(*p);
  }
  void TypeIntoInput(int ACol, const char* Text) {
    grid_->StartInput(ACol, Text[0]);
    for (const char* p = Text + 1; *p; ++p) grid_->InplaceEdit()->PressKey(*p);
  }

  TGsGrid* Grid() const { return grid_; }

 private:
  TGsGrid* grid_ = nullptr;
};

void Settle() {
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    Sleep(10);
  }
}

int Usage() {
  std::fprintf(stderr, "usage: edit_demo [--page cell|input] [--screenshot PATH]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  std::string page = "cell";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      page = argv[++i];
    } else {
      return Usage();
    }
  }
  if (page != "cell" && page != "input") return Usage();
  Application->Initialize();
  TEditDemoForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  form->Grid()->SetFocus();
  Settle();
  if (page == "cell") {
    form->TypeIntoCell(0, 2, "Calendar Lite Plus");
  } else {
    form->Grid()->Columns()->GetItem(1)->SetInputValue("1.0");
    form->TypeIntoInput(0, "Gallery Viewer");
  }
  if (!screenshot) {
    Application->Run();
    return 0;
  }
  Settle();
  const bool saved = platform_detail::platform_qt::SaveWindowImage(form->Handle(), screenshot);
  std::printf("%s %s\n", saved ? "saved" : "could not save", screenshot);
  delete form;
  return saved ? 0 : 1;
}
