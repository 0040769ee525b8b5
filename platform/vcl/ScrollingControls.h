#pragma once
// Scrolling containers: TScrollingWinControl (the base of scrolling boxes and containers) with its two
// TControlScrollBar objects, and TScrollBox. The window's standard scroll bars show the range of the children;
// scrolling moves them.

#include <memory>

#include "platform/vcl/Controls.h"

class TScrollingWinControl;
enum TScrollBarKind { sbHorizontal, sbVertical };

class TControlScrollBar : public TPersistent {
 public:
  TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind) : control_(Control), kind_(Kind) {}

  TScrollBarKind Kind() const { return kind_; }
  // The first visible pixel of the scrolled area, 0 .. Range - the client extent.
  int Position() const { return position_; }
  void SetPosition(int Value);
  int ScrollPos() const { return IsScrollBarVisible() ? position_ : 0; }
  // The extent of the scrolled area (set by AutoScroll from the children).
  int Range() const { return range_; }
  void SetRange(int Value);
  // Pixels per line step.
  int Increment() const { return increment_; }
  void SetIncrement(int Value) { increment_ = std::max(Value, 1); }
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  // The thumb scrolls the area while it is dragged, not only when it is let go.
  bool Tracking() const { return tracking_; }
  void SetTracking(bool Value) { tracking_ = Value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  bool IsScrollBarVisible() const;
  void Assign(TPersistent* Source) override;

 private:
  friend class TScrollingWinControl;
  int ClientExtent() const;
  void Update();
  void ScrollMessage(int Code, int Pos);
  void CalcAutoRange();

  TScrollingWinControl* control_;
  TScrollBarKind kind_;
  int position_ = 0;
  int range_ = 0;
  int increment_ = 8;
  int margin_ = 0;
  bool tracking_ = false;
  bool visible_ = true;
};

class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;

  TControlScrollBar* HorzScrollBar() const { return horz_.get(); }
  TControlScrollBar* VertScrollBar() const { return vert_.get(); }
  // The ranges follow the children's extent.
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool Value);
  // Scrolls so that the control (a child at any depth) is fully visible.
  void ScrollInView(TControl* AControl);
  void DisableAutoRange() { ++autoRangeLock_; }
  void EnableAutoRange();
  void Dispatch(TMessage& Message) override;

 protected:
  friend class TControlScrollBar;
  void CreateWnd() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  // Aligned children lay themselves out over the whole scrolled area.
  void AdjustClientRect(TRect& Rect) override;
  // Moves the children that are not aligned by (dx, dy).
  void ScrollChildren(int DeltaX, int DeltaY);
  void UpdateScrollBars();

 private:
  std::unique_ptr<TControlScrollBar> horz_;
  std::unique_ptr<TControlScrollBar> vert_;
  bool autoScroll_ = true;
  int autoRangeLock_ = 0;
  bool updating_ = false;
};

class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* AOwner);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  TBorderStyle borderStyle_ = bsSingle;
};
