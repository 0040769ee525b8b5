// The "Editors" page's palette: a tab control with three palettes of image buttons, the second button hovered.

#include "DemoForm.h"
#include "controls/Gsstdctrls.h"
#include "platform/qt/SyntheticInput.h"
#include "platform/vcl/ImgList.h"

using namespace Gsstdctrls;

void AddEditorPaletteItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page) {
  Caption(Sheet, Area.left, Area.top, "TGsTabControl: palettes of image buttons, a button hovered");
  auto* images = new TImageList(Sheet);
  images->SetWidth(16);
  images->SetHeight(16);
  const TColor colours[] = {clRed, clGreen, clBlue, clOlive, clPurple};
  for (TColor colour : colours) {
    TBitmap image;
    image.SetPixelFormat(pf24bit);
    image.SetSize(16, 16);
    image.Canvas()->Brush()->SetColor(clBtnFace);
    image.Canvas()->FillRect(TRect{0, 0, 16, 16});
    image.Canvas()->Brush()->SetColor(colour);
    image.Canvas()->Ellipse(2, 2, 14, 14);
    images->Add(&image, nullptr);
  }
  auto* tabs = new TGsTabControl(Sheet);
  tabs->SetParent(Sheet);
  tabs->SetBounds(Area.left, Area.top + 18, Area.right - Area.left, 49);
  tabs->SetImages(images);
  for (int i = 0; i < 5; ++i) tabs->AddButton("Standard", nullptr, i);
  tabs->AddButton("Additional", nullptr, 1);
  tabs->AddButton("System", nullptr, 2);
  Page.OpenForScreenshot.push_back([tabs] {
    platform_detail::platform_qt::input::MouseMove(tabs->Handle(), POINT{2 + 23 + 11, 2 + 21 + 2 + 11});
  });
}
