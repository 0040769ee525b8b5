#pragma once
// The suite's popup unit: the drop-down window base of the popup edits and the small windowless push button of
// the popups and the month calendar.

#include <memory>

#include "controls/Gsedit.h"
#include "controls/Gsscrollcontrol.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace Gspopupcontrol {

enum TSmallButtonKind { sbkNormal, sbkTool };

enum TDropMode { dmOpen, dmClosed };
using TGsInputEvent = TEvent<void(TObject* Sender, const String& Text)>;

// A borderless top-level window that never takes the activation (the focus stays in the edit that opened it).
// It opens at a screen point inside the monitor's work area, holds the mouse while open, closes on a release
// outside it or when the application is deactivated, and hands a chosen value to its edit as text.
class TGsPopupControl : public Gsscrollcontrol::TGsControl {
 public:
  // The owner is the popup edit that creates it; any other owner fails at the first close.
  explicit TGsPopupControl(TComponent* AOwner);

  // ---- New virtual operations (in this order) ----
  // What a release at (X, Y) chooses; the base chooses nothing it could know and raises EAbstractError.
  virtual void AcquireValue(int X, int Y);
  virtual void BeforePopup() {}
  virtual void Popup(int X, int Y);
  virtual void ClosePopup();

  Gsedit::TGsPopupEdit* Owner() const { return owner_; }
  TDropMode DropMode() const { return dropMode_; }
  void SetDropMode(TDropMode Value) { dropMode_ = Value; }
  bool FullyOpened() const { return fullyOpened_; }
  void SetFullyOpened(bool Value) { fullyOpened_ = Value; }
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnDeactivate;
  TGsInputEvent OnInput;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  virtual void DoDeactivate();
  virtual void DoInput(const String& Text);
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  Gsedit::TGsPopupEdit* owner_;
  TDropMode dropMode_ = dmClosed;
  bool fullyOpened_ = false;
};

// The plain popup of TGsPopupEdit.
inline TGsPopupControl* NewPopupControl(TComponent* AOwner) { return new TGsPopupControl(AOwner); }

// Pressed while the mouse button is held on it; clicks on release. Themed as a push button (sbkNormal) or a
// tool button (sbkTool), classic with raised or sunken edges.
class TGsMiniButton : public TGraphicControl {
 public:
  explicit TGsMiniButton(TComponent* AOwner);
  ~TGsMiniButton() override;

  bool Down() const { return down_; }
  void SetDown(bool Value) { down_ = Value; }
  // Nothing in the suite sets it: the hot look is never shown by the suite itself.
  bool Hover() const { return hover_; }
  void SetHover(bool Value) { hover_ = Value; }
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  TSmallButtonKind Kind() const { return kind_; }
  void SetKind(TSmallButtonKind Value);
  void Dispatch(TMessage& Message) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;

 private:
  bool down_ = false;
  bool hover_ = false;
  std::unique_ptr<TBitmap> glyph_;
  TSmallButtonKind kind_ = sbkNormal;
};

}  // namespace Gspopupcontrol
