// The column drag box (following the mouse it holds, dropping on the left release, the plain header it shows)
// and the drop arrows' shapes, read back from the screen.
#include <string>
#include <vector>

#include "grid/Gsgriddrag.h"
#include "platform/qt/WindowCapture.h"
#include "platform/win/CommCtrl.h"
#include "tests/grid/columns_support.h"
#include "tests/support/gui/FormTest.h"

namespace grid_test {
namespace {

using platform_detail::platform_qt::ShownPixel;

constexpr COLORREF kRed = RGB(255, 0, 0);

class DragTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    grid_ = new TTestGrid(form);
    grid_->Font.SetColor(static_cast<TColor>(0x008000));
    column_ = grid_->AddPlain("Name");
    column_->Header()->SetCaption("Package");
    column_->SetWidth(81);
  }

  TColumnDragBox* MakeBox() {
    auto* box = new TColumnDragBox(grid_);
    box->SetVisible(false);
    box->SetParent(form);
    box->SetBounds(form->Left() + 10, form->Top(), 81, 20);
    box->OnMove = [this, box](TObject* Sender, int X, int Y) {
      EXPECT_EQ(Sender, box);
      events_.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
    };
    box->OnDrop = [this, box](TObject* Sender, int X, int Y) {
      EXPECT_EQ(Sender, box);
      events_.push_back("drop " + std::to_string(X) + "," + std::to_string(Y));
    };
    return box;
  }

  // The user presses on the form's header band, and the drag starts as the grid starts it.
  TColumnDragBox* StartDrag(TGsCustomColumn* Column) {
    TColumnDragBox* box = MakeBox();
    input::MouseDown(form->Handle(), POINT{30, 10}, VK_LBUTTON);
    Pump();
    box->Show(30, 10, false, Column);
    Pump();
    return box;
  }

  std::string Screen(int X, int Y) {
    const TPoint p = form->ClientToScreen(TPoint{X, Y});
    return std::to_string(p.x) + "," + std::to_string(p.y);
  }

  // Every pixel of the box as shown, row by row.
  static std::vector<COLORREF> Picture(TColumnDragBox* Box) {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < Box->ClientHeight(); ++y) {
      for (int x = 0; x < Box->ClientWidth(); ++x) pixels.push_back(ShownPixel(Box->Handle(), POINT{x, y}));
    }
    return pixels;
  }

  TTestGrid* grid_ = nullptr;
  TPlainColumn* column_ = nullptr;
  std::vector<std::string> events_;
};

TEST_F(DragTest, TheBoxHoldsTheMouseAndHangsCentredAboveIt) {
  TColumnDragBox* box = StartDrag(column_);
  EXPECT_EQ(GetCapture(), box->Handle()) << "the box's own press takes the mouse from the form";
  EXPECT_TRUE(IsWindowVisible(box->Handle()));
  EXPECT_EQ(box->Column(), column_);

  const POINT moves[] = {{120, 60}, {47, 133}};
  for (const POINT& to : moves) {
    events_.clear();
    RECT before;
    GetWindowRect(box->Handle(), &before);
    box->OnMove = [&](TObject*, int X, int Y) {
      // Reported before the box moves.
      RECT now;
      GetWindowRect(box->Handle(), &now);
      EXPECT_EQ(now, before);
      events_.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
    };
    input::MouseMove(form->Handle(), to);
    Pump();
    EXPECT_EQ(events_, std::vector<std::string>{"move " + Screen(to.x, to.y)});
    const TPoint p = form->ClientToScreen(TPoint{to.x, to.y});
    RECT shown;
    GetWindowRect(box->Handle(), &shown);
    EXPECT_EQ(shown, Rect(p.x - 40, p.y - 16, p.x - 40 + 81, p.y + 4)) << "x - w div 2, y - h + 4, same size";
  }
}

TEST_F(DragTest, OnlyTheLeftReleaseHidesTheBoxAndDrops) {
  TColumnDragBox* box = StartDrag(column_);
  input::MouseDown(form->Handle(), POINT{200, 40}, VK_RBUTTON);
  Pump();
  input::MouseUp(form->Handle(), POINT{200, 40}, VK_RBUTTON);
  Pump();
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(box->Visible());
  EXPECT_EQ(GetCapture(), box->Handle()) << "still dragging";

  input::MouseUp(form->Handle(), POINT{200, 40}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(events_, std::vector<std::string>{"drop " + Screen(200, 40)});
  EXPECT_FALSE(box->Visible());
  EXPECT_FALSE(IsWindowVisible(box->Handle()));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragTest, AHiddenBoxStillFollowsAndDrops) {
  TColumnDragBox* box = MakeBox();
  input::MouseDown(form->Handle(), POINT{30, 10}, VK_LBUTTON);
  Pump();
  box->Show(30, 10, true, column_);
  Pump();
  EXPECT_FALSE(IsWindowVisible(box->Handle()));
  EXPECT_EQ(GetCapture(), box->Handle());
  // Both queued before the box moves: the release is still taken where the pointer was on the screen.
  input::MouseMove(form->Handle(), POINT{90, 12});
  input::MouseUp(form->Handle(), POINT{90, 12}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(events_, (std::vector<std::string>{"move " + Screen(90, 12), "drop " + Screen(90, 12)}));
}

TEST_F(DragTest, TheDraggedHeaderIsPlainAndEdgedInBlack) {
  // The header once sorted and pressed, once neither: the grid's own header shows the two apart, the box alike.
  auto setStates = [this](bool On) {
    column_->SetSorted(On);
    column_->SetSortKind(skAscending);
    grid_->Pressed = On ? column_ : nullptr;
  };
  Surface withStates(81, 20), without(81, 20);
  TCanvas canvas;
  TDefaultStyleDisplay display(grid_);
  display.Canvas = &canvas;
  for (bool on : {true, false}) {
    setStates(on);
    canvas.SetHandle((on ? withStates : without).dc());
    display.DrawHeader(column_, TRect{0, 0, 81, 20});
  }
  canvas.SetHandle(nullptr);
  ASSERT_NE(withStates.Snapshot(), without.Snapshot());

  setStates(true);
  TColumnDragBox* box = StartDrag(column_);
  EXPECT_FALSE(box->Display()->DrawStates);
  const std::vector<COLORREF> sorted = Picture(box);
  setStates(false);
  box->Invalidate();
  Pump();
  EXPECT_EQ(Picture(box), sorted);

  // The black edge along the bottom and down the right, and the caption in the grid's font.
  EXPECT_EQ(ShownPixel(box->Handle(), POINT{40, 19}), RGB(0, 0, 0));
  EXPECT_EQ(ShownPixel(box->Handle(), POINT{80, 0}), RGB(0, 0, 0));
  EXPECT_EQ(ShownPixel(box->Handle(), POINT{80, 10}), RGB(0, 0, 0));
  int green = 0;
  for (COLORREF c : sorted) green += GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40;
  EXPECT_GT(green, 10) << "the caption in the grid's green font";
}

TEST_F(DragTest, ArrowsAreRedAndCutToTheirShape) {
  // '#' shows red, '.' shows nothing (outside the window's region); rows from the top.
  struct Case {
    TArrowKind Kind;
    std::string Mask;
  };
  const Case cases[] = {
      {akUp,
       "....#....\n"
       "...###...\n"
       "..#####..\n"
       ".#######.\n"
       "#########\n"
       "...###...\n"
       "...###...\n"
       "...###...\n"
       "...###...\n"},
      {akDown,
       "...###...\n"
       "...###...\n"
       "...###...\n"
       "...###...\n"
       "#########\n"
       ".#######.\n"
       "..#####..\n"
       "...###...\n"
       "....#....\n"},
      // Never shown by the grid; nothing to see.
      {akNone,
       [] {
         std::string blank;
         for (int y = 0; y < 9; ++y) blank += ".........\n";
         return blank;
       }()},
  };
  for (const Case& c : cases) {
    auto* arrow = new TDragArrow(grid_);
    arrow->SetVisible(false);
    arrow->SetParent(form);
    EXPECT_EQ(arrow->ArrowKind(), akNone);
    EXPECT_EQ(arrow->Width(), 9);
    EXPECT_EQ(arrow->Height(), 9);
    arrow->SetArrowKind(c.Kind);
    EXPECT_EQ(arrow->ArrowKind(), c.Kind);
    arrow->SetBounds(form->Left() + 50, form->Top() + 50, 9, 9);
    arrow->Show();
    Pump();
    std::string mask;
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 9; ++x) {
        const COLORREF shown = ShownPixel(arrow->Handle(), POINT{x, y});
        mask += shown == kRed ? '#' : shown == CLR_INVALID ? '.' : '?';
      }
      mask += '\n';
    }
    EXPECT_EQ(mask, c.Mask) << c.Kind;
    delete arrow;
  }
}

}  // namespace
}  // namespace grid_test
