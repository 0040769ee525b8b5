// Screen scaling helpers.
#include "app/Kxutils_dpi.h"

#include <memory>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

int KX_ScaleByDpi(int value) {
  // The factor is rounded to single precision before it is used, so the results match the designed sizes of
  // the forms exactly at 120 and 144 pixels per inch.
  const float factor = static_cast<float>(static_cast<long double>(Screen->PixelsPerInch()) * (1.0L / 96.0L));
  return static_cast<int>(static_cast<long double>(value) * static_cast<long double>(factor));
}

void KX_ScaleStatusBarByDpi(TStatusBar* statusBar, bool scaleHeight) {
  if (!statusBar) return;
  if (scaleHeight) statusBar->SetHeight(KX_ScaleByDpi(statusBar->Height()));
  TStatusPanels* panels = statusBar->Panels();
  for (int i = 0; i < panels->Count(); ++i) {
    TStatusPanel* panel = panels->Items(i);
    panel->SetWidth(KX_ScaleByDpi(panel->Width()));
  }
}

void KX_ResizeGraphic(TGraphic* graphic, int width, int height) {
  if (!graphic) return;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  bitmap->Canvas()->StretchDraw(Rect(0, 0, width, height), graphic);
  graphic->Assign(bitmap.get());
}

bool KX_InitCommonControls() {
  INITCOMMONCONTROLSEX icc;
  icc.dwSize = 8;
  icc.dwICC = ICC_PROGRESS_CLASS;
  return InitCommonControlsEx(&icc) != FALSE;
}
