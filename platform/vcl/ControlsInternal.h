#pragma once
// What the controls unit's files share beyond its header. Private to platform/vcl.

#include <functional>

#include "platform/vcl/Controls.h"

namespace controls_internal {

TAutoPopupProc AutoPopup();
// The control the mouse is over changed (null: none of ours): CM_MOUSELEAVE, then CM_MOUSEENTER.
void UpdateMouseControl(TControl* target);
// A control that goes away no longer holds the mouse or counts as under it.
void ForgetControl(TControl* control);
// Runs `paint` with the canvas drawing on DC (locked), and lets it go again even when painting throws.
void PaintOnCanvas(TControlCanvas* canvas, HDC DC, const std::function<void()>& paint);

}  // namespace controls_internal
