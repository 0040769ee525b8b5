#pragma once
// What the user sees while dragging a column header: a box showing the header that hangs above the mouse, and
// the red arrows above and below the header line that mark where the column would land.
#include <memory>

#include "controls/Gsflyoutcontrol.h"
#include "grid/columns/Gsstyledisplay.h"

// X and Y are screen coordinates of the mouse.
using TDragBoxEvent = TEvent<void(TObject* Sender, int X, int Y)>;

// Owned by the grid (whose font the caption takes). Once shown it holds the mouse: every move and the release
// of the drag come to it, not to the grid, and it reports them through OnMove and OnDrop.
class TColumnDragBox : public Gsflyoutcontrol::TGsFlyoutControl {
 public:
  explicit TColumnDragBox(TComponent* AOwner);
  ~TColumnDragBox() override;

  // Starts following the mouse with Column's header; the box stays invisible when Hidden. X and Y are not used:
  // the box is placed by its bounds until the first move.
  void Show(int X, int Y, bool Hidden, TGsCustomColumn* Column);
  using Gsflyoutcontrol::TGsFlyoutControl::Show;

  TGsCustomColumn* Column() const { return column_; }
  TStyleDisplay* Display() const { return display_.get(); }

  TDragBoxEvent OnDrop;
  TDragBoxEvent OnMove;

 protected:
  virtual void DoDragBoxMove(int X, int Y);
  virtual void DoDragBoxDrop(int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;

 private:
  TGsCustomColumn* column_ = nullptr;
  std::unique_ptr<TStyleDisplay> display_;
};

enum TArrowKind { akNone, akUp, akDown };

// A 9 x 9 red arrow cut out by the window's region: akUp points up (shown below the header line), akDown
// points down (shown above it). An arrow of no kind has an empty region and shows nothing.
class TDragArrow : public Gsflyoutcontrol::TGsFlyoutControl {
 public:
  explicit TDragArrow(TComponent* AOwner);

  TArrowKind ArrowKind() const { return arrowKind_; }
  void SetArrowKind(TArrowKind Kind);

 protected:
  void Paint() override;
  virtual void SetWindowShape();

 private:
  TArrowKind arrowKind_ = akNone;
};
