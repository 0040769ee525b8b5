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
  ShowOnDesktop(Rect, width, height);
}

void TGsHintWindow::Paint() {
  Gssharedcommon::ProcessHTML(Canvas(), ClientRect(), hintText_, TPoint{0, 0}, HintIndent(), Gssharedcommon::rtDraw,
                              Gsclasses::wkWordWrap);
}

}  // namespace Gscollection
