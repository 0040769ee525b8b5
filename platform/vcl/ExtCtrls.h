#pragma once
// The class library's extra controls unit: the timer component, panels, images, splitters, radio groups, colour
// boxes, bevels and the control bar, with the Frame3D helper they paint with.

#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

// Raises OnTimer every Interval milliseconds while Enabled, on the GUI thread, through a hidden window's
// WM_TIMER. Interval 0 or no OnTimer: it never fires.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return interval_; }
  void SetInterval(Cardinal Value);
  TNotifyEvent OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent Value);

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();
  void WndProc(TMessage& Message);

  bool enabled_ = true;
  Cardinal interval_ = 1000;
  TNotifyEvent onTimer_;
  HWND window_ = nullptr;
};

// Draws Width rings of a rectangle, top-left in TopColor and bottom-right in BottomColor, and shrinks Rect by
// them.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);

using TPanelBevel = TBevelCut;

// ---- Panels ------------------------------------------------------------------------------------------------------
class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* AOwner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TPanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(TPanelBevel Value);
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel Value);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int Value);
  // bsSingle adds a one-pixel black frame (a window border).
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);
  bool FullRepaint() const { return fullRepaint_; }
  void SetFullRepaint(bool Value) { fullRepaint_ = Value; }
  bool ParentBackground() const { return parentBackground_; }
  void SetParentBackground(bool Value) { parentBackground_ = Value; }
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  // Inside the bevels (the border width is already outside the client area).
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;

 private:
  int BevelSize() const;
  TAlignment alignment_ = taCenter;
  TPanelBevel bevelInner_ = bvNone;
  TPanelBevel bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  TBorderStyle borderStyle_ = bsNone;
  bool fullRepaint_ = true;
  bool parentBackground_ = false;
};

class TPanel : public TCustomPanel {
 public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle Value);

 protected:
  void Paint() override;

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

// ---- Images ------------------------------------------------------------------------------------------------------
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  TPicture* Picture() const { return picture_.get(); }
  void SetPicture(TPicture* Value) { picture_->Assign(Value); }
  // The picture as a bitmap to draw on (an empty picture becomes a bitmap of the control's size).
  TCanvas* Canvas();
  bool Center() const { return center_; }
  void SetCenter(bool Value);
  // Scaled down (never up) to fit, keeping the proportions.
  bool Proportional() const { return proportional_; }
  void SetProportional(bool Value);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  // Pictures that load in steps show each step (kept for the forms that set it; loading is in one step here).
  bool IncrementalDisplay() const { return incrementalDisplay_; }
  void SetIncrementalDisplay(bool Value) { incrementalDisplay_ = Value; }
  // Where the picture is drawn, client coordinates.
  TRect DestRect();

  TProgressEvent OnProgress;

 protected:
  void Paint() override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;

 private:
  void PictureChanged(TObject* Sender);
  std::unique_ptr<TPicture> picture_;
  bool center_ = false;
  bool proportional_ = false;
  bool stretch_ = false;
  bool transparent_ = false;
  bool incrementalDisplay_ = false;
  bool drawing_ = false;
};

// ---- Splitter ----------------------------------------------------------------------------------------------------
enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
using TCanResizeSplitEvent = TEvent<void(TObject* Sender, int& NewSize, bool& Accept)>;

// A bar that, dragged with the left button, resizes the visible, enabled sibling aligned next to it on its
// own side, between MinSize and what leaves MinSize to the control that fills the rest.
class TSplitter : public TGraphicControl {
 public:
  explicit TSplitter(TComponent* AOwner);
  ~TSplitter() override;

  // A size at or below MinSize snaps the control closed (0).
  bool AutoSnap() const { return autoSnap_; }
  void SetAutoSnap(bool Value) { autoSnap_ = Value; }
  bool Beveled() const { return beveled_; }
  void SetBeveled(bool Value);
  int MinSize() const { return minSize_; }
  void SetMinSize(int Value) { minSize_ = std::max(Value, 1); }
  // rsUpdate resizes while dragging; rsLine and rsPattern show an inverted line and resize on release.
  TResizeStyle ResizeStyle() const { return resizeStyle_; }
  void SetResizeStyle(TResizeStyle Value) { resizeStyle_ = Value; }
  void Dispatch(TMessage& Message) override;

  TCanResizeSplitEvent OnCanResize;
  TNotifyEvent OnMoved;
  TNotifyEvent OnPaint;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;
  void RequestAlign() override;
  // The bar asks about one size, its control's width or height; the control's own question about both stays.
  using TGraphicControl::CanResize;
  virtual bool CanResize(int& NewSize);
  bool DoCanResize(int& NewSize);
  // The control the bar resizes: the sibling touching it on its aligned side.
  TControl* FindControl();
  void StopSizing();

 private:
  void CalcSplitSize(int X, int Y, int& NewSize, int& Split);
  void UpdateControlSize();
  void DrawLine();
  void AllocateLineDC();
  void ReleaseLineDC();
  void FocusKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  TControl* control_ = nullptr;
  TWinControl* activeControl_ = nullptr;
  TKeyEvent oldKeyDown_;
  TPoint downPos_;
  bool autoSnap_ = true;
  bool beveled_ = false;
  int minSize_ = 30;
  int maxSize_ = 0;
  int newSize_ = 0;
  int oldSize_ = -1;
  int split_ = 0;
  TResizeStyle resizeStyle_ = rsPattern;
  HDC lineDC_ = nullptr;
  bool lineVisible_ = false;
  std::unique_ptr<TBitmap> pattern_;
  HBRUSH lineBrush_ = nullptr;
  HGDIOBJ previousBrush_ = nullptr;
};

// ---- Radio groups ------------------------------------------------------------------------------------------------
class TCustomRadioGroup : public TCustomGroupBox {
 public:
  explicit TCustomRadioGroup(TComponent* AOwner);
  ~TCustomRadioGroup() override;

  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* Value) { items_->Assign(Value); }
  // -1 for none. Setting it checks that button, which raises OnClick (as a click on it would).
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int Value);
  int Columns() const { return columns_; }
  void SetColumns(int Value);
  // The radio button of item Index.
  TRadioButton* Buttons(int Index) const;
  void Dispatch(TMessage& Message) override;

 protected:
  virtual bool CanModify() { return true; }
  void ArrangeButtons();

 private:
  void ItemsChanged(TObject* Sender);
  void ButtonClick(TObject* Sender);
  void UpdateButtons();
  void UpdateTabStops();
  std::unique_ptr<TStringList> items_;
  std::vector<TRadioButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
};

class TRadioGroup : public TCustomRadioGroup {
 public:
  explicit TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}
};

// ---- Colour box --------------------------------------------------------------------------------------------------
enum TColorBoxStyles {
  cbStandardColors,
  cbExtendedColors,
  cbSystemColors,
  cbIncludeNone,
  cbIncludeDefault,
  cbCustomColor,
  cbPrettyNames
};
using TColorBoxStyle = Set<TColorBoxStyles>;

// A drop-down list of colours, each shown as a swatch and its name.
class TColorBox : public TCustomControl {
 public:
  explicit TColorBox(TComponent* AOwner);

  TColor Selected() const { return selected_; }
  void SetSelected(TColor Value);
  TColorBoxStyle Style() const { return style_; }
  void SetStyle(TColorBoxStyle Value);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int Value);
  TColor DefaultColorColor() const { return defaultColorColor_; }
  void SetDefaultColorColor(TColor Value) { defaultColorColor_ = Value; }
  TColor NoneColorColor() const { return noneColorColor_; }
  void SetNoneColorColor(TColor Value) { noneColorColor_ = Value; }
  int Count() const { return static_cast<int>(colors_.size()); }
  TColor Colors(int Index) const;
  String ColorNames(int Index) const;
  // Opens the list (as a click does); the chosen colour becomes Selected and raises OnChange and OnSelect.
  void DropDown();
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  void PopulateList();
  String NameOf(TColor Color) const;
  TColor selected_ = clBlack;
  TColorBoxStyle style_{cbStandardColors, cbExtendedColors, cbSystemColors};
  int itemHeight_ = 16;
  TColor defaultColorColor_ = clBlack;
  TColor noneColorColor_ = clBlack;
  std::vector<std::pair<TColor, String>> colors_;
};

// ---- Control bar -------------------------------------------------------------------------------------------------
// A container for bands; here it paints its background and holds child controls.
class TCustomControlBar : public TCustomControl {
 public:
  explicit TCustomControlBar(TComponent* AOwner);
  TPicture* Picture() const { return picture_.get(); }
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TPicture> picture_;
};

class TControlBar : public TCustomControlBar {
 public:
  explicit TControlBar(TComponent* AOwner) : TCustomControlBar(AOwner) {}
};
