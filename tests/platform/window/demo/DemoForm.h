#pragma once
// A small form that exercises the window layer: a list that paints, scrolls (its standard scroll bar, the
// wheel, the keys), takes the focus and answers the mouse; a button that opens a shaped pop-up window; hints
// that show in a hint window and in the status line.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// A list of numbered rows drawn on its canvas, scrolled through its vertical scroll bar.
class TDemoList : public TCustomControl {
 public:
  explicit TDemoList(TComponent* AOwner);
  int RowCount() const { return rowCount_; }
  int RowHeight() const { return rowHeight_; }
  int TopRow() const { return topRow_; }
  int Selected() const { return selected_; }
  void SetSelected(int Row);
  void Dispatch(TMessage& Message) override;
  TNotifyEvent OnSelect;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

 private:
  int VisibleRows();
  void ScrollTo(int Row);
  void UpdateScrollBar();
  void InvalidateRow(int Row);

  int rowCount_ = 200;
  int rowHeight_ = 18;
  int topRow_ = 0;
  int selected_ = 0;
};

// A line of text at the bottom.
class TDemoStatus : public TCustomControl {
 public:
  explicit TDemoStatus(TComponent* AOwner);

 protected:
  void Paint() override;
};

// A push button without a window of its own: its parent paints it.
class TDemoButton : public TGraphicControl {
 public:
  explicit TDemoButton(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  bool down_ = false;
  bool hot_ = false;
};

// A rounded pop-up placed at screen coordinates: stays on top, takes no focus, holds the mouse while it is
// up and closes on the next click.
class TDemoPopup : public TCustomControl {
 public:
  explicit TDemoPopup(TComponent* AOwner);
  void PopupAt(TPoint Screen, HWND Owner);
  void ClosePopup();
  bool IsUp() const { return up_; }
  TNotifyEvent OnClosed;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  bool up_ = false;
};

class TDemoForm : public TForm {
 public:
  explicit TDemoForm(TComponent* AOwner);
  ~TDemoForm() override;

  TCustomControl* Toolbar = nullptr;
  TDemoButton* PopupButton = nullptr;
  TCheckBox* ShowDisabled = nullptr;
  TButton* OkButton = nullptr;
  TDemoList* List = nullptr;
  TDemoStatus* Status = nullptr;
  TDemoPopup* Popup = nullptr;

  void PopupButtonClick(TObject* Sender);

 private:
  void ListSelect(TObject* Sender);
  void ApplicationHint(TObject* Sender);
  void PopupClosed(TObject* Sender);
};
