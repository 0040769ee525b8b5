#pragma once
// The suite's popup unit, as far as it stands: the small windowless push button of the popups and the month
// calendar.

#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace Gspopupcontrol {

enum TSmallButtonKind { sbkNormal, sbkTool };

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
