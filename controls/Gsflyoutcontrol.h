#pragma once
// Flyouts: small borderless windows that float above the application without taking part in a form's
// layout (the roll mark of the scrolling controls, the grid's drag box and drop arrow), and the roll mark.

#include "platform/vcl/Controls.h"

namespace Gsflyoutcontrol {

// A top-level pop-up tool window, even when a parent control is set: it is placed in screen coordinates,
// has no taskbar entry and never takes the focus.
class TGsFlyoutControl : public TCustomControl {
 public:
  explicit TGsFlyoutControl(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WMEraseBkGnd(TWMEraseBkgnd& Message);
  void CMShowingChanged(TMessage& Message);
};

enum TRollShadowKind { rkBoth, rkVertical, rkHorizontal };

// The mark where middle-button rolling started: a grey up-arrow over a dot over a down-arrow, cut out of a
// 32 x 32 window by its region. The point given to SetPosition falls on the middle of the dot.
class TRollShadow : public TGsFlyoutControl {
 public:
  explicit TRollShadow(TComponent* AOwner);

  TPoint Position() const { return position_; }
  void SetPosition(const TPoint& P);
  // Stored only: the shape is the same for every kind.
  TRollShadowKind Kind() const { return kind_; }
  void SetKind(TRollShadowKind Value) { kind_ = Value; }

 protected:
  virtual void SetWindowShape();
  void Paint() override;

 private:
  TPoint position_;
  TRollShadowKind kind_ = rkVertical;
};

}  // namespace Gsflyoutcontrol
