// The "Base" page's scrolling items: a scrolling control of numbered cells under a fixed header (both bars,
// the wheel, middle-button roll mode with its mark) and a framed control with its owner-drawn bar.

#include <algorithm>

#include "DemoForm.h"
#include "controls/Gsscrollcontrol.h"
#include "platform/qt/SyntheticInput.h"
#include "platform/vcl/StdCtrls.h"

using namespace Gsscrollcontrol;

namespace {

constexpr int kCellWidth = 56, kCellHeight = 20, kHeader = 22, kColumns = 26, kRows = 300;

// Numbered cells; the header row stays while the body scrolls up and down, and moves with it sideways.
class TDemoCells : public TGsScrollControl {
 public:
  explicit TDemoCells(TComponent* AOwner) : TGsScrollControl(AOwner) {
    SetTabStop(true);
    SetColor(clWindow);
    SetParentColor(false);
  }

 protected:
  int GetHorzOffset(int OldPos, int NewPos) override { return (OldPos - NewPos) * kCellWidth; }
  int GetVertOffset(int OldPos, int NewPos) override { return (OldPos - NewPos) * kCellHeight; }

  void CreateWnd() override {
    TGsScrollControl::CreateWnd();
    UpdateRanges();
  }
  void Resize() override {
    TGsScrollControl::Resize();
    if (HandleAllocated()) UpdateRanges();
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TryFocus();
    TGsScrollControl::MouseDown(Button, Shift, X, Y);
  }
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override {
    if (!TGsScrollControl::DoMouseWheelDown(Shift, MousePos)) return false;
    for (int i = 0; i < 3; ++i) VertScrollBar()->Next();
    return true;
  }
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override {
    if (!TGsScrollControl::DoMouseWheelUp(Shift, MousePos)) return false;
    for (int i = 0; i < 3; ++i) VertScrollBar()->Prior();
    return true;
  }

  void Paint() override {
    TCanvas* c = Canvas();
    const TRect client = ClientRect();
    SetHorzClipRect(client);
    SetVertClipRect(Rect(0, kHeader, client.right, client.bottom));
    const int firstColumn = HorzScrollBar()->Position(), firstRow = VertScrollBar()->Position();
    c->Pen()->SetColor(clBtnShadow);
    for (int col = firstColumn, x = 0; x < client.right; ++col, x += kCellWidth) {
      const TRect head = Rect(x, 0, x + kCellWidth, kHeader);
      c->Brush()->SetColor(col < kColumns ? clBtnFace : clAppWorkSpace);
      c->FillRect(head);
      if (col >= kColumns) continue;
      c->MoveTo(head.right - 1, 0);
      c->LineTo(head.right - 1, kHeader);
      const String title(1, static_cast<char>('A' + col));
      c->Brush()->SetStyle(bsClear);
      c->TextOut(x + (kCellWidth - c->TextWidth(title)) / 2, 4, title);
      c->Brush()->SetStyle(bsSolid);
    }
    c->MoveTo(0, kHeader - 1);
    c->LineTo(client.right, kHeader - 1);
    for (int row = firstRow, y = kHeader; y < client.bottom; ++row, y += kCellHeight) {
      for (int col = firstColumn, x = 0; x < client.right; ++col, x += kCellWidth) {
        const TRect cell = Rect(x, y, x + kCellWidth, y + kCellHeight);
        if (row >= kRows || col >= kColumns) {
          c->Brush()->SetColor(clAppWorkSpace);
          c->FillRect(cell);
          continue;
        }
        c->Brush()->SetColor(row % 2 ? TColor(0xF6F0EA) : clWindow);
        c->FillRect(cell);
        c->MoveTo(cell.right - 1, cell.top);
        c->LineTo(cell.right - 1, cell.bottom - 1);
        c->LineTo(cell.left - 1, cell.bottom - 1);
        const String number = IntToStr(row * kColumns + col + 1);
        c->Brush()->SetStyle(bsClear);
        c->TextOut(cell.right - 6 - c->TextWidth(number), y + 3, number);
        c->Brush()->SetStyle(bsSolid);
      }
    }
  }

 private:
  void UpdateRanges() {
    const int rows = std::max(1, (ClientHeight() - kHeader) / kCellHeight);
    const int columns = std::max(1, ClientWidth() / kCellWidth);
    VertScrollBar()->SetPageSize(rows);
    VertScrollBar()->SetPageChange(rows);
    VertScrollBar()->SetMax(kRows - 1);
    HorzScrollBar()->SetPageSize(columns);
    HorzScrollBar()->SetPageChange(columns);
    HorzScrollBar()->SetMax(kColumns - 1);
  }
};

constexpr int kItemHeight = 16, kItems = 40;

// A framed list with the owner-drawn bar, laid out the way a drop-down lays out its own.
class TDemoFramed : public TGsControl {
 public:
  explicit TDemoFramed(TComponent* AOwner) : TGsControl(AOwner) {
    SetColor(clWindow);
    SetParentColor(false);
  }
  void Arrange() {
    TGsVertScrollBar* bar = VertScrollBar();
    bar->SetVisible(true);
    const TRect r = GetVertScrollBarRect();
    bar->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    const int visible = GetControlHeight() / kItemHeight;
    bar->SetMax(kItems - visible);
    bar->SetPageChange(visible);
    bar->SetPageSize(bar->GetInnerHeight() * visible / kItems);
    bar->SetVisible(true);
  }

 protected:
  int GetVertOffset(int OldPos, int NewPos) override { return (OldPos - NewPos) * kItemHeight; }
  void Paint() override {
    TGsControl::Paint();
    TCanvas* c = Canvas();
    const TRect area = GetControlRect();
    SetVertClipRect(area);
    for (int item = VertScrollBar()->Position(), y = area.top; y < area.bottom; ++item, y += kItemHeight) {
      const TRect row = Rect(area.left, y, area.right, std::min<int>(y + kItemHeight, area.bottom));
      c->Brush()->SetColor(item == 3 ? clHighlight : clWindow);
      c->FillRect(row);
      c->Font()->SetColor(item == 3 ? clHighlightText : clWindowText);
      c->Brush()->SetStyle(bsClear);
      c->TextRect(row, row.left + 4, y + 1, "Item " + IntToStr(item + 1));
      c->Brush()->SetStyle(bsSolid);
    }
  }
};

}  // namespace

void AddScrollingItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page) {
  const int width = Area.right - Area.left;
  Caption(Sheet, Area.left, Area.top, "Scrolling control: bars, wheel, middle button rolls");
  auto* cells = new TDemoCells(Sheet);
  cells->SetParent(Sheet);
  cells->SetBounds(Area.left, Area.top + 18, width, 280);

  Caption(Sheet, Area.left, Area.top + 310, "Framed control with its own bar");
  auto* framed = new TDemoFramed(Sheet);
  framed->SetParent(Sheet);
  framed->SetBounds(Area.left, Area.top + 328, 180, 150);
  framed->Arrange();
  framed->VertScrollBar()->SetPosition(2);

  // For a picture: roll mode started in the middle of the cells, the pointer a little below its mark.
  Page.OpenForScreenshot.push_back([cells] {
    namespace input = platform_detail::platform_qt::input;
    const POINT origin{cells->ClientWidth() / 2, 140};
    input::MouseMove(cells->Handle(), origin);
    input::MouseDown(cells->Handle(), origin, VK_MBUTTON);
    input::MouseMove(cells->Handle(), POINT{origin.x, origin.y + 40});
  });
}
