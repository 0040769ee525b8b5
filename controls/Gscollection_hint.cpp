// The HTML hint window: measured and placed by its rendered text, kept on the desktop with its final size.

#include "controls/Gscollection.h"
#include "controls/Gssharedcommon.h"

namespace Gscollection {

TGsHint* TGsHintWindow::GetHintComponent() {
  TCustomForm* mainForm = Application->MainForm();
  if (!mainForm) return nullptr;
  for (int i = 0; i < mainForm->ComponentCount(); ++i) {
    if (auto* hint = dynamic_cast<TGsHint*>(mainForm->Components(i))) return hint;
  }
  return nullptr;
}

Gsclasses::TIndent TGsHintWindow::HintIndent() {
  TGsHint* hint = GetHintComponent();
  if (!hint) return Gsclasses::TIndent{};
  return Gsclasses::TIndent{hint->Indent()->Left(), hint->Indent()->Top()};
}

void TGsHintWindow::ActivateHint(const TRect& Rect, const String& Hint) {
  hintText_ = Hint;
  SetCaption(Hint);
  // Measured in the width the application offers for the hint (the window's own size is the last hint's).
  const TRect room{0, 0, Rect.right - Rect.left, Rect.bottom - Rect.top};
  const Gssharedcommon::THtmlInfo measured = Gssharedcommon::ProcessHTML(
      Canvas(), room, hintText_, TPoint{0, 0}, HintIndent(), Gssharedcommon::rtMeasure, Gsclasses::wkWordWrap);
  const int width = measured.ExtentRight + 8, height = measured.ExtentBottom + 8;
  // The desktop check takes the size the window will have.
  TRect r = Rect;
  const TRect desk = Screen->DesktopRect();
  if (r.top + height > desk.bottom) r.top = desk.bottom - height;
  if (r.left + width > desk.right) r.left = desk.right - width;
  if (r.left < desk.left) r.left = desk.left;
  if (r.top < desk.top) r.top = desk.top;
  UpdateBoundsRect(Bounds(r.left, r.top, width, height));
  SetParentWindow(Application->Handle());
  SetWindowPos(Handle(), HWND_TOPMOST, r.left, r.top, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void TGsHintWindow::Paint() {
  Gssharedcommon::ProcessHTML(Canvas(), ClientRect(), hintText_, TPoint{0, 0}, HintIndent(), Gssharedcommon::rtDraw,
                              Gsclasses::wkWordWrap);
}

}  // namespace Gscollection
