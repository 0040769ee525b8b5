#pragma once
// The scrolling base of the suite: scroll-bar models (range, page, position, steps) that ask their owner to
// move its content by a pixel offset, the model shown through the window's standard scroll bars, the
// scrolling controls (scroll messages, wheel switch, middle-button roll mode), the owner-drawn vertical bar
// and the framed control that carries it with auto-repeat.

#include <memory>

#include "controls/Gsflyoutcontrol.h"
#include "platform/vcl/ExtCtrls.h"

namespace Gsscrollcontrol {

enum TScrollBarKind { skHorizontal, skVertical };
// What the last scroll message that reached the owner did.
enum TScrollKind { rkIdle, rkLine, rkPage, rkThumb, rkTopBottom };
enum TRollDirectionItem { rdUp, rdDown };
using TRollDirection = Set<TRollDirectionItem>;
enum TGsScrollStyleItem { rsRoll };
using TGsScrollStyle = Set<TGsScrollStyleItem>;
enum TViewStateItem { vsRolling };
using TViewState = Set<TViewStateItem>;
using TScrollEvent = TEvent<void(TObject* Sender, int Position)>;

// Screen cursors of roll mode.
constexpr TCursor crRoll = 4003, crRollUp = 4004, crRollDown = 4005;

class TGsCustomScrollControl;

// ---- Scroll-bar models -----------------------------------------------------------------------------------
// Holds range, page, position and steps, clamps positions and, when the position is set, asks the owning
// control to move its content by the owner's pixel offset (unless updating or scrolled by hand).
class TGsCustomScrollBar : public TPersistent {
 public:
  TGsCustomScrollBar(TGsCustomScrollControl* AOwnerControl, TCanvas* ADrawCanvas);
  ~TGsCustomScrollBar() override = default;

  // Copies nothing from another bar; any other source is an assignment error.
  void Assign(TPersistent* Source) override;

  bool AutoHide() const { return autoHide_; }
  void SetAutoHide(bool Value);
  bool ManualScroll() const { return manualScroll_; }
  void SetManualScroll(bool Value) { manualScroll_ = Value; }
  // The window bar this model drives: SB_HORZ or SB_VERT (-1 until the kind is set).
  int BarCode() const { return barCode_; }
  TCanvas* DrawCanvas() const { return drawCanvas_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind Value);
  int PageChange() const { return pageChange_; }
  void SetPageChange(int Value) { pageChange_ = Value; }
  int LineChange() const { return lineChange_; }
  void SetLineChange(int Value) { lineChange_ = Value; }
  int Max() const { return max_; }
  void SetMax(int Value);
  int Min() const { return min_; }
  void SetMin(int Value);
  int PreviousPosition() const { return previousPosition_; }
  TGsCustomScrollControl* OwnerControl() const { return ownerControl_; }
  int PageSize() const { return pageSize_; }
  void SetPageSize(int Value);
  int Position() const { return position_; }
  void SetPosition(int Value);
  TScrollKind LastScrollKind() const { return lastScrollKind_; }
  void SetLastScrollKind(TScrollKind Value) { lastScrollKind_ = Value; }
  int UpdateLevel() const { return updateLevel_; }
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool Value);

  void BeginUpdate() { ++updateLevel_; }
  // Neither scrolls nor repaints.
  void EndUpdate() { --updateLevel_; }
  void First() { SetPosition(0); }
  void Last() { SetPosition(max_ - pageSize_ + 1); }
  void MoveBy(int Delta) { SetPosition(position_ + Delta); }
  // Next, Prior and the base PageDown / PageUp send the owner the scroll message a click on a window bar
  // would, so they take the owner's message handling.
  void Next();
  void Prior();
  virtual void PageDown();
  virtual void PageUp();
  virtual void UpdateScrollBar() {}
  bool IsFirst() const { return position_ == 0; }
  bool IsLast() const { return position_ + pageSize_ > max_; }
  bool IsVisible() const { return max_ > pageSize_ || !autoHide_; }
  // One less (true) or one more (false) position.
  void Expand(bool Flag) { SetMax(Flag ? max_ - 1 : max_ + 1); }

 protected:
  void SendScroll(int Code);
  bool applying_ = false;  // re-entrance guard of the window bar's update
  bool visible_ = false;
  int pageSize_ = 0;

 private:
  bool autoHide_ = true;
  bool manualScroll_ = false;
  int barCode_ = -1;
  TCanvas* drawCanvas_;
  bool enabled_ = true;
  TScrollBarKind kind_ = skHorizontal;
  int pageChange_ = 1;
  int max_ = 0;
  int min_ = 0;
  int previousPosition_ = 0;
  TGsCustomScrollControl* ownerControl_;
  int position_ = 0;
  int lineChange_ = 1;
  TScrollKind lastScrollKind_ = rkIdle;
  int updateLevel_ = 0;
};

// The model shown through the owner window's standard scroll bar of its kind.
class TGsScrollBar : public TGsCustomScrollBar {
 public:
  using TGsCustomScrollBar::TGsCustomScrollBar;
  void SetVisible(bool Value) override;
  void UpdateScrollBar() override;
};

// ---- Scrolling controls ----------------------------------------------------------------------------------
// Moves its content with a window scroll; a descendant says how many pixels a position change means.
class TGsCustomScrollControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

  // The client rectangles a horizontal and a vertical scroll move; a descendant fills them before scrolling.
  const TRect& HorzClipRect() const { return horzClipRect_; }
  void SetHorzClipRect(const TRect& Value) { horzClipRect_ = Value; }
  const TRect& VertClipRect() const { return vertClipRect_; }
  void SetVertClipRect(const TRect& Value) { vertClipRect_ = Value; }

  // Gives the window the focus directly when the control sits on a form.
  void TryFocus();
  // Move the focus to the next / previous control of the parent form, as Tab and Shift+Tab would.
  void SelectNextControl();
  void SelectPrevControl();

 protected:
  friend class TGsCustomScrollBar;
  virtual int GetHorzOffset(int OldPos, int NewPos);
  virtual int GetVertOffset(int OldPos, int NewPos);
  virtual void AfterScroll(TScrollBarKind Kind);
  virtual void BeforeScroll(TScrollBarKind Kind);
  virtual void ScrollContent(TGsCustomScrollBar* ScrollBar, int DX, int DY);

 private:
  void SelectFrom(bool GoForward);
  TRect horzClipRect_;
  TRect vertClipRect_;
};

// A scrolling control with a horizontal and a vertical window-bar model, the wheel switch and roll mode.
class TGsScrollControl : public TGsCustomScrollControl {
 public:
  explicit TGsScrollControl(TComponent* AOwner);
  ~TGsScrollControl() override;
  void Dispatch(TMessage& Message) override;

  TGsScrollBar* HorzScrollBar() const { return horzScrollBar_.get(); }
  void SetHorzScrollBar(TGsScrollBar* Value) { horzScrollBar_->Assign(Value); }
  TGsScrollBar* VertScrollBar() const { return vertScrollBar_.get(); }
  void SetVertScrollBar(TGsScrollBar* Value) { vertScrollBar_->Assign(Value); }
  bool MouseWheelEnabled() const { return mouseWheelEnabled_; }
  void SetMouseWheelEnabled(bool Value) { mouseWheelEnabled_ = Value; }
  TRollDirection RollDirection() const { return rollDirection_; }
  void SetRollDirection(TRollDirection Value) { rollDirection_ = Value; }
  TPoint RollOrigin() const { return rollOrigin_; }
  Gsflyoutcontrol::TRollShadow* RollIndicator() const { return rollIndicator_; }
  TTimer* RollTicker() const { return rollTicker_; }
  TGsScrollStyle ScrollStyle() const { return scrollStyle_; }
  void SetScrollStyle(TGsScrollStyle Value) { scrollStyle_ = Value; }
  TViewState ViewState() const { return viewState_; }
  void SetViewState(TViewState Value) { viewState_ = Value; }
  // The live thumb position of the model's window bar (the track position during a drag).
  int GetRealScrollPosition(TGsCustomScrollBar* ScrollBar);

  TScrollEvent OnHorizontalScroll;
  TScrollEvent OnVerticalScroll;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  virtual void DoHorizontalScroll(int Position);
  virtual void DoVerticalScroll(int Position);
  void DoRollTimer(TObject* Sender);

  // Message handlers; descendants extend them by calling them first.
  void CMEnabledChanged(TMessage& Message);
  void WMEraseBkGnd(TWMEraseBkgnd& Message);
  void WMGetDlgCode(TMessage& Message);
  void WMHScroll(TWMHScroll& Message);
  void WMVScroll(TWMVScroll& Message);

 private:
  void HandleScroll(TGsCustomScrollBar* Bar, int Code);

  std::unique_ptr<TGsScrollBar> horzScrollBar_;
  bool mouseWheelEnabled_ = true;
  TRollDirection rollDirection_;
  TPoint rollOrigin_;
  Gsflyoutcontrol::TRollShadow* rollIndicator_;  // components owned by the control
  TTimer* rollTicker_;
  TGsScrollStyle scrollStyle_{rsRoll};
  std::unique_ptr<TGsScrollBar> vertScrollBar_;
  TViewState viewState_;
};

// A plain windowed control with no behaviour of its own.
class TContainerControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
};

// ---- The owner-drawn vertical bar and the framed control --------------------------------------------------
enum TScrollButtonKind { bkBack, bkForward };
enum TScrollBarArea { saBackBtn, saThumb, saForwardBtn };
enum TScrollDirection { sdIdle, sdLineUp, sdLineDown, sdPageUp, sdPageDown };
enum TButtonStateItem { tsHover, tsPushed };
using TButtonState = Set<TButtonStateItem>;

// A bar that knows its bounds in the owner's client area and paints itself. Its PageSize is the thumb's
// height in pixels.
class TGsVertScrollBar : public TGsCustomScrollBar {
 public:
  TGsVertScrollBar(TGsCustomScrollControl* AOwnerControl, TCanvas* ADrawCanvas);

  TButtonState BackButtonState() const { return backButtonState_; }
  void SetBackButtonState(TButtonState Value) { backButtonState_ = Value; }
  TButtonState ForwardButtonState() const { return forwardButtonState_; }
  void SetForwardButtonState(TButtonState Value) { forwardButtonState_ = Value; }
  TButtonState ThumbButtonState() const { return thumbButtonState_; }
  void SetThumbButtonState(TButtonState Value) { thumbButtonState_ = Value; }
  int BarHeight() const { return barHeight_; }
  int BarLeft() const { return barLeft_; }
  int BarTop() const { return barTop_; }
  int BarWidth() const { return barWidth_; }

  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void Paint();
  virtual void PaintBackground(const TRect& Rect, bool Dark);
  virtual void PaintButton(const TRect& Rect, TScrollButtonKind Kind);
  virtual void PaintThumb();
  virtual int GetButtonSize();
  virtual TRect GetBoundsRect();
  virtual TRect GetClientRect();
  // Stores the bounds only; no repaint.
  virtual void SetBounds(int Left, int Top, int Width, int Height);
  void UpdateScrollBar() override;
  void PageDown() override;
  void PageUp() override;

  int GetInnerHeight();
  TRect GetButtonRect(TScrollButtonKind Kind);
  TRect GetThumbRect();
  TRect GetPageUpRect();
  TRect GetPageDownRect();
  bool GetThumbMoving() const { return thumbButtonState_.Contains(tsPushed); }
  // Sets the position a thumb top at Y (from the top of the track) stands for.
  void GetPosition(int X, int Y);
  void Refresh(TScrollBarArea Area);
  void MouseLeave();

 private:
  void Hover(TButtonState& State, const TRect& Area, const TPoint& P, TScrollBarArea Which);
  void Unhover(TButtonState& State, TScrollBarArea Which);

  TButtonState backButtonState_;
  TButtonState forwardButtonState_;
  int barHeight_ = 0;
  int barLeft_ = 0;
  TButtonState thumbButtonState_;
  int barTop_ = 0;
  int barWidth_ = 0;
};

// A scrolling control with a two-pixel frame, an owner-drawn vertical bar on its right and auto-repeat of
// button and page presses: a step at the press, the next after 300 ms, then one every 50 ms until release.
class TGsControl : public TGsCustomScrollControl {
 public:
  explicit TGsControl(TComponent* AOwner);
  ~TGsControl() override;
  void Dispatch(TMessage& Message) override;

  TGsVertScrollBar* VertScrollBar() const { return vertScrollBar_.get(); }
  // Copies nothing (see TGsCustomScrollBar::Assign).
  void SetVertScrollBar(TGsVertScrollBar* Value) { vertScrollBar_->Assign(Value); }
  TScrollDirection RepeatDirection() const { return repeatDirection_; }
  TTimer* RepeatDelayTimer() const { return repeatDelayTimer_; }
  TTimer* RepeatStepTimer() const { return repeatStepTimer_.get(); }

  int GetControlHeight();
  int GetControlWidth();
  TRect GetControlRect();
  TRect GetVertScrollBarRect();

 protected:
  virtual void DrawBorder();
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseLeave(TMessage& Message);
  virtual void DoDelayTimer(TObject* Sender);
  virtual void DoIncrementTimer(TObject* Sender);

 private:
  void Step(TScrollDirection Direction);

  TTimer* repeatDelayTimer_;  // owned by the control as a component
  std::unique_ptr<TGsVertScrollBar> horzScrollBar_;
  std::unique_ptr<TTimer> repeatStepTimer_;
  std::unique_ptr<TGsVertScrollBar> vertScrollBar_;
  TScrollDirection repeatDirection_ = sdIdle;
};

}  // namespace Gsscrollcontrol
