// The columns' cell displays, one cell per setting: alignments, ellipses, word wrap, right-to-left reading, the
// GUID and virtual columns' texts, hint marks; the value and graphic kinds' cells; and a header strip with its
// indicator corner in each header style; over the classic strip a column being dragged, with the drop arrows at
// the place it would land. --screenshot PATH saves a picture of the window and ends.

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "controls/Gsthemessupport.h"
#include "grid/Gsgrid.h"
#include "grid/Gsgriddrag.h"
#include "grid/Gsvirtualcolumn.h"
#include "grid/columns/Gsstyledisplay.h"
#include "platform/qt/WindowCapture.h"
#include "platform/rtl/SysUtils.h"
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

// A cell of one of the value kinds: Load puts the value into the display.
struct TKindCell {
  const char* Label;
  TGsCustomColumn* Column;
  std::function<void(TColumnDisplay*)> Load;
};

struct TStyleRow {
  const char* Label;
  TStyleDisplay* Style;
  bool Themed;
};

constexpr int kStylesTop = 8 + 14 * 32 + 8;

class TDisplaysForm : public TForm {
 public:
  explicit TDisplaysForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Trovix grid columns");
    SetClientWidth(780);
    SetClientHeight(kStylesTop + 8 * 26 + 8);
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
    BuildKinds();
    BuildStyles();
  }

  // The "Size" header of the classic strip dragged onto the line between "Package" and "Version", where the
  // arrows mark it would land. The box holds the mouse: moved, it follows it; released, it is gone.
  void ShowDrag() {
    const int y = kStylesTop + 26;
    const int line = 120 + 12 + 220;
    const TPoint pointer = ClientToScreen(TPoint{line + 20, y + 10});
    auto* box = new TColumnDragBox(grid_);
    box->SetVisible(false);
    box->SetParent(this);
    box->SetBounds(pointer.x - 60, pointer.y - 20 + 4, 120, 20);
    box->Show(pointer.x, pointer.y, false, grid_->Columns()->GetItem(2));
    const TPoint above = ClientToScreen(TPoint{line - 4, y - 9});
    const TPoint below = ClientToScreen(TPoint{line - 4, y + 20});
    for (const auto& [kind, corner] : {std::pair{akDown, above}, std::pair{akUp, below}}) {
      auto* arrow = new TDragArrow(grid_);
      arrow->SetVisible(false);
      arrow->SetParent(this);
      arrow->SetArrowKind(kind);
      arrow->SetBounds(corner.x, corner.y, 9, 9);
      arrow->Show();
    }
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
    PaintKinds(canvas);
    PaintStyles(canvas);
  }

  void BuildKinds() {
    auto* check = new TGsCheckBoxColumn(this);
    check->SetAlignment(taCenter);
    auto* progress = new TGsProgressColumn(this);
    progress->SetProgressStyle(TProgressStyle::psBoxes);
    progress->SetHighValueColor(clGreen);
    auto* solid = new TGsProgressColumn(this);
    solid->SetShowText(true);
    auto* number = new TGsNumberColumn(this);
    number->SetFormatMask("#,##0.00");
    number->SetTextAfter(" MB");
    auto* calc = new TGsCalcColumn(this);
    calc->SetTextBefore("= ");
    auto* time = new TGsTimeColumn(this);
    auto* increment = new TGsIncrementColumn(this);
    auto* rate = new TGsRateColumn(this);
    rate_glyphs_[0].SetPixelFormat(pf24bit);
    rate_glyphs_[1].SetPixelFormat(pf24bit);
    for (int i = 0; i < 2; ++i) {
      TBitmap& glyph = rate_glyphs_[i];
      glyph.SetSize(14, 14);
      glyph.Canvas()->Brush()->SetColor(clWindow);
      glyph.Canvas()->FillRect(TRect{0, 0, 14, 14});
      glyph.Canvas()->Brush()->SetColor(i == 0 ? static_cast<TColor>(0x00A5FF) : clSilver);
      glyph.Canvas()->Pen()->SetColor(clGray);
      glyph.Canvas()->Ellipse(1, 1, 13, 13);
    }
    rate->SetGlyph(&rate_glyphs_[0]);
    rate->SetEmptyGlyph(&rate_glyphs_[1]);
    auto* tree = new TGsTreeColumn(this);
    tree->SetShowLines(true);
    auto* html = new TGsHtmlColumn(this);
    auto* colour = new TGsColorColumn(this);
    auto* list = new TGsListColumn(this);
    list->Items()->Add("stable");
    list->Items()->Add("testing");
    list->SetTextBefore("channel: ");
    auto* date = new TGsDateColumn(this);
    auto* link = new TGsHyperlinkColumn(this);
    link->AddVisitedHyperlink("https://example.org/visited");
    kinds_ = {
        {"check box", check, [](TColumnDisplay* d) { d->AsBoolean = true; }},
        {"progress, boxes", progress, [](TColumnDisplay* d) { d->AsFloat = 64; }},
        {"progress, text", solid, [](TColumnDisplay* d) { d->AsFloat = 35; }},
        {"number", number, [](TColumnDisplay* d) { d->AsFloat = 12345.678; }},
        {"calculator", calc, [](TColumnDisplay* d) { d->AsFloat = 0.125; }},
        {"time", time, [](TColumnDisplay* d) { d->AsDateTime = EncodeTime(14, 5, 30, 0); }},
        {"increment", increment, [](TColumnDisplay* d) { d->AsInteger = 6; }},
        {"rate", rate, [](TColumnDisplay* d) { d->AsInteger = 3; }},
        {"tree", tree,
         [](TColumnDisplay* d) {
           d->AsString = "child with children";
           d->Level = 1;
           d->ChildCount = 2;
           d->ParentRowProc = [](int& Row, int& Next) {
             Next = Row > 0 ? Row + 1 : -1;
             Row = Row - 1;
           };
           d->Row = 1;
         }},
        {"HTML", html, [](TColumnDisplay* d) { d->AsString = "<b>bold</b> and <a href=\"x\">a link</a>"; }},
        {"hyperlink, visited", link, [](TColumnDisplay* d) { d->AsString = "https://example.org/visited"; }},
        {"colour", colour, [](TColumnDisplay* d) { d->AsString = "clTeal"; }},
        {"list", list, [](TColumnDisplay* d) { d->AsInteger = 1; }},
        {"date", date, [](TColumnDisplay* d) { d->AsDateTime = EncodeDate(2026, 12, 12); }},
    };
  }

  void PaintKinds(TCanvas* canvas) {
    int y = 8;
    for (const TKindCell& cell : kinds_) {
      canvas->Font()->SetColor(clWindowText);
      canvas->Font()->SetStyle({});
      canvas->Brush()->SetColor(clBtnFace);
      canvas->TextOut(400, y + 8, cell.Label);
      TColumnDisplay* display = cell.Column->Display();
      display->Canvas = canvas;
      display->Handle = Handle();
      display->ClientRect = TRect{520, y, 772, y + 28};
      cell.Load(display);
      display->PaintBackground(clWindow, true);
      canvas->Font()->Assign(cell.Column->Font());
      display->Paint();
      canvas->Font()->Assign(Font());
      canvas->Brush()->SetColor(clGray);
      canvas->FrameRect(TRect{519, y - 1, 773, y + 29});
      y += 32;
    }
  }

  void BuildStyles() {
    grid_ = new TGsCustomGridControl(this);
    const char* captions[] = {"Package", "Version", "Size"};
    for (const char* caption : captions) {
      TGsCustomColumn* column = grid_->Columns()->Add(TGsColumnClass::Of<TGsTextColumn>(), caption);
      column->Header()->SetCaption(caption);
    }
    grid_->Columns()->GetItem(0)->SetSorted(true);
    grid_->Columns()->GetItem(2)->Header()->SetAlignment(taRightJustify);
    auto add = [this](const char* Label, TStyleDisplay* Style, bool Themed) {
      styles_.push_back(std::unique_ptr<TStyleDisplay>(Style));
      rows_.push_back({Label, Style, Themed});
    };
    add("default, themed", new TDefaultStyleDisplay(grid_), true);
    add("default, classic", new TDefaultStyleDisplay(grid_), false);
    add("flat", new TFlatStyleDisplay(grid_), false);
    add("old", new TOldStyleDisplay(grid_), false);
    add("outlook", new TOutlookStyleDisplay(grid_), false);
    add("vista", new TVistaStyleDisplay(grid_), false);
    add("office 2007", new TOffice2007StyleDisplay(grid_), false);
    add("office 2010", new TOffice2010StyleDisplay(grid_), false);
  }

  void PaintStyles(TCanvas* canvas) {
    const int widths[] = {220, 150, 120};
    int y = kStylesTop;
    for (const TStyleRow& row : rows_) {
      canvas->Font()->Assign(Font());
      canvas->Brush()->SetColor(clBtnFace);
      canvas->TextOut(8, y + 4, row.Label);
      TStyleDisplay* style = row.Style;
      style->Canvas = canvas;
      style->Themed = row.Themed && Gsthemessupport::IsThemed();
      // The header strip starts after a 12-pixel indicator corner, as in the grid.
      const int left = 120;
      style->DrawCornerBox(TRect{left, y, left + 12, y + 20}, bpAlone);
      int x = left + 12;
      for (int i = 0; i < 3; ++i) {
        TGsCustomColumn* column = grid_->Columns()->GetItem(i);
        canvas->Font()->Assign(Font());
        style->DrawHeader(column, TRect{x, y, x + widths[i], y + 20});
        x += widths[i];
      }
      style->DrawInactiveHeader(TRect{x, y, 772, y + 20});
      y += 26;
    }
  }

  std::vector<TDemoCell> cells_;
  std::vector<TKindCell> kinds_;
  TBitmap rate_glyphs_[2];
  TGsCustomGridControl* grid_ = nullptr;
  std::vector<std::unique_ptr<TStyleDisplay>> styles_;
  std::vector<TStyleRow> rows_;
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
  form->Show();
  form->ShowDrag();
  if (!screenshot) {
    Application->Run();
    return 0;
  }
  Settle();
  // The drag box and the arrows are windows of their own above the form.
  const bool saved = platform_detail::platform_qt::SaveScreenImage(screenshot);
  std::printf("%s %s\n", saved ? "saved" : "could not save", screenshot);
  delete form;
  return saved ? 0 : 1;
}
