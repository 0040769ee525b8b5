// Screen scaling helpers for the windows: sizes designed at 96 pixels per inch scaled to the screen, a status
// bar scaled the same way, a picture resampled in place, and the common-controls start-up call.
#pragma once

class TGraphic;
class TStatusBar;

// value × (the screen's PixelsPerInch / 96), the factor held in single precision and the product truncated
// toward zero: at 120 pixels per inch 20 gives 25, 5 gives 6 and -5 gives -6.
int KX_ScaleByDpi(int value);
// Scales the height (only when scaleHeight is set), then the width of every panel, first to last. Scaling is
// not remembered: a second call scales again.
void KX_ScaleStatusBarByDpi(TStatusBar* statusBar, bool scaleHeight);
// Resamples the graphic in place to width × height (stretched onto a new bitmap, which the graphic then takes).
void KX_ResizeGraphic(TGraphic* graphic, int width, int height);
// Registers the progress-bar class of the common controls; answers the call's result.
bool KX_InitCommonControls();
