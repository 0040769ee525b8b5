#pragma once
// Adapts bitmaps the forms carry at their designed size (16-pixel images at 96 dots per inch) to the screen's
// resolution. Both do nothing at exactly 96 dots per inch.

class TCustomImageList;
class TWinControl;

// Gives the list cells of 16 × dpi / 96 pixels: the pictures stay 16 pixels, centred, up to 144 dpi, and are
// stretched above.
void ResizeImageListImagesforHighDPI(TCustomImageList* ImageList);
// Above 150 %: stretches the glyphs of bitmap and speed buttons and enlarges colour boxes on a control tree.
void ResizeControlsforHighDPI(TWinControl* WinControl);
