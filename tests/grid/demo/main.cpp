// The columns' cell displays, one cell per setting: alignments, ellipses, word wrap, right-to-left reading, the
// GUID and virtual columns' texts, hint marks. --screenshot PATH saves a picture of the window and ends.

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "grid/Gsvirtualcolumn.h"
#include "platform/qt/WindowCapture.h"
#include "platform/vcl/Forms.h"

namespace {

class TDemoColumn : public TGsCustomColumn {
 public:
  explicit TDemoColumn(TComponent* AOwner)
      : TGsCustomColumn(AOwner, TColumnClasses{{}, TColumnDisplayClass::Of<TTextColumnDisplay>(), {}}) {}
};

struct TDemoCell {
  const char* Label;
  TGsCustomColumn* Column;
  String Text;
  bool HintMark;
};

class TDisplaysForm : public TForm {
 public:
  explicit TDisplaysForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Trovix grid columns");
    SetClientWidth(380);
    SetClientHeight(8 + 9 * 32);
    OnPaint = TNotifyEvent(this, &TDisplaysForm::PaintCells);

    auto text = [this](std::function<void(TGsCustomColumn*)> Setup) {
      auto* column = new TDemoColumn(this);
      Setup(column);
      return column;
    };
    auto* guid = new TGsGuidColumn(this);
    guid->SetTextBefore("id ");
    auto* virt = new TGsVirtualColumn(this);
    virt->SetTextBefore("[");
    virt->SetTextAfter("]");
    cells_ = {
        {"left, ellipsis", text([](auto*) {}), "a long package description that does not fit into its cell", false},
        {"right", text([](auto* c) { c->SetAlignment(taRightJustify); }), "1.2.345", false},
        {"centre, hint", text([](auto* c) { c->SetAlignment(taCenter); }), "centred", true},
        {"path ellipsis", text([](auto* c) { c->SetWrapKind(wkPathEllipsis); }),
         "/usr/share/trovix/packages/text-editor/current/release/editor.trovu", false},
        {"word wrap", text([](auto* c) { c->SetWrapKind(wkWordWrap); }),
         "several words of a description that wrap onto a second line", false},
        {"bottom", text([](auto* c) { c->SetVerticalAlignment(taAlignBottom); }), "at the bottom", false},
        {"right-to-left", text([](auto* c) {
           c->SetBiDiMode(bdRightToLeft);
           c->SetAlignment(taRightJustify);
         }),
         "reading right to left", false},
        {"GUID column", guid, "{6B29FC40-CA47-1067-B31D-00DD010662DA}", false},
        {"virtual column", virt, "asked of its owner", true},
    };
  }

 private:
  void PaintCells(TObject* /*Sender*/) {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(TRect{0, 0, ClientWidth(), ClientHeight()});
    int y = 8;
    for (const TDemoCell& cell : cells_) {
      canvas->Font()->SetColor(clWindowText);
      canvas->Brush()->SetColor(clBtnFace);
      canvas->TextOut(8, y + 8, cell.Label);
      TColumnDisplay* display = cell.Column->Display();
      display->Canvas = canvas;
      display->ClientRect = TRect{120, y, 372, y + 28};
      display->AsString = cell.Text;
      display->PaintBackground(clWindow, true);
      display->Paint();
      if (cell.HintMark) display->DrawHintMark();
      canvas->Brush()->SetColor(clGray);
      canvas->FrameRect(TRect{119, y - 1, 373, y + 29});
      y += 32;
    }
  }

  std::vector<TDemoCell> cells_;
};

void Settle() {
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    Sleep(10);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: grid_columns_demo [--screenshot PATH]\n");
      return 2;
    }
  }
  Application->Initialize();
  TDisplaysForm* form = nullptr;
  Application->CreateForm(form);
  if (!screenshot) {
    Application->Run();
    return 0;
  }
  form->Show();
  Settle();
  const bool saved = platform_detail::platform_qt::SaveWindowImage(form->Handle(), screenshot);
  std::printf("%s %s\n", saved ? "saved" : "could not save", screenshot);
  delete form;
  return saved ? 0 : 1;
}
