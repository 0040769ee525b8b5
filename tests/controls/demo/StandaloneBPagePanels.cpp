// The "Standalone B" page's boxes: framed images, panels with each background, info panels, option buttons,
// expand panels open and closed, and a toolbar with left and right groups and a menu button; with --hint an
// HTML hint window over the page.

#include "DemoForm.h"
#include "controls/Gscollection.h"
#include "platform/qt/SyntheticInput.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

using namespace Gscollection;
namespace input = platform_detail::platform_qt::input;

namespace {

std::unique_ptr<TBitmap> Picture(int Width, int Height, TColor Back, TColor Fore) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(Width, Height);
  bitmap->Canvas()->Brush()->SetColor(Back);
  bitmap->Canvas()->FillRect(TRect{0, 0, Width, Height});
  bitmap->Canvas()->Brush()->SetColor(Fore);
  bitmap->Canvas()->Ellipse(Width / 6, Height / 6, Width - Width / 6, Height - Height / 6);
  return bitmap;
}

void AddImages(TTabSheet* Sheet, int X, int Y, TDemoPage& Page) {
  Caption(Sheet, X, Y, "TGsImage: fit, centred, focused; no picture");
  auto picture = Picture(40, 30, clSkyBlue, clNavy);
  TGsImage* images[4];
  for (int i = 0; i < 4; ++i) {
    auto* image = new TGsImage(Sheet);
    image->SetParent(Sheet);
    image->SetBounds(X + i * 128, Y + 18, 120, 80);
    if (i < 3) image->Picture()->SetGraphic(picture.get());
    image->SetCenter(i == 1);
    image->SetShowFocus(i == 2);
    image->SetCaption("No & picture");
    images[i] = image;
  }
  TGsImage* focused = images[2];
  Page.OpenForScreenshot.push_back([focused] { input::Click(focused->Handle(), POINT{60, 40}); });
}

void AddPanels(TTabSheet* Sheet, int X, int Y) {
  Caption(Sheet, X, Y, "TGsPanel: control, gradients, solid, see-through; chosen borders");
  const TGsPanelBackgroundStyle styles[] = {pbControl, pbHorzGradient, pbVertGradient, pbSolid, pbTransparent};
  const char* names[] = {"Control", "Horizontal", "Vertical", "Solid", "See-through"};
  for (int i = 0; i < 5; ++i) {
    auto* panel = new TGsPanel(Sheet);
    panel->SetParent(Sheet);
    panel->SetBounds(X + i * 103, Y + 18, 97, 48);
    panel->SetBackgroundStyle(styles[i]);
    panel->SetCaption(names[i]);
    if (i == 1) panel->SetPanelBorders(TPanelBorders{boTop, boBottom});
    if (i == 3) {
      panel->BorderPen()->SetWidth(3);
      panel->BorderPen()->SetColor(clNavy);
    }
    if (i == 4) panel->BorderPen()->SetStyle(psDot);
  }
}

void AddInfoPanels(TTabSheet* Sheet, int X, int Y, TDemoPage& Page) {
  Caption(Sheet, X, Y, "TGsInfoPanel: plain, HTML, hovered");
  auto glyph = Picture(16, 16, clFuchsia, clGreen);
  TGsInfoPanel* last = nullptr;
  for (int i = 0; i < 3; ++i) {
    auto* info = new TGsInfoPanel(Sheet);
    info->SetParent(Sheet);
    info->SetBounds(X + i * 172, Y + 18, 166, 62);
    info->InnerMargins()->SetRect(6, 6, 6, 6);
    info->SetOptions(i == 1 ? TInfoPanelOptions{ipBorder, ipHtmlText} : TInfoPanelOptions{ipBorder});
    info->SetTransparentColor(clFuchsia);
    info->SetGlyph(glyph.get());
    info->SetCaption(i == 2 ? "Hovered" : "Updates");
    info->SetWrapKind(Gsclasses::wkWordWrap);
    info->SetText(i == 1 ? "Three <b>new</b> versions, <font color=\"#C00000\">one urgent</font>"
                         : "Three new versions are ready to install");
    last = info;
  }
  // The pointer can be over one control only: the looks that stay are asked for by message.
  Page.OpenForScreenshot.push_back([last] { last->Perform(CM_MOUSEENTER, 0, 0); });
}

void AddOptionButtons(TTabSheet* Sheet, int X, int Y, TDemoPage& Page) {
  Caption(Sheet, X, Y, "TGsOptionButton: flat, hovered, pressed, disabled");
  auto glyph = Picture(32, 32, clFuchsia, clTeal);
  TGsOptionButton* buttons[4];
  for (int i = 0; i < 4; ++i) {
    auto* b = new TGsOptionButton(Sheet);
    b->SetParent(Sheet);
    b->SetBounds(X + (i % 2) * 262, Y + 18 + (i / 2) * 50, 256, 46);
    b->InnerMargins()->SetRect(6, 6, 6, 4);
    b->SetTransparent(true);
    b->SetGlyph(glyph.get());
    b->SetCaption(i == 3 ? "Not available" : "Install now");
    b->SetText("Installs the selected updates");
    b->SetEnabled(i != 3);
    buttons[i] = b;
  }
  TGsOptionButton* hovered = buttons[1];
  TGsOptionButton* pressed = buttons[2];
  // The pressed face is asked for by message; the pointer itself then rests on the hovered button.
  Page.OpenForScreenshot.push_back([hovered, pressed] {
    pressed->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(100, 20));
    pressed->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 20));
    pressed->SetMouseCapture(false);
    input::MouseMove(hovered->Handle(), POINT{100, 20});
  });
}

void AddExpandPanels(TTabSheet* Sheet, int X, int Y) {
  Caption(Sheet, X, Y, "TGsExpandPanel: open and closed");
  for (int i = 0; i < 2; ++i) {
    auto* panel = new TGsExpandPanel(Sheet);
    panel->SetParent(Sheet);
    panel->SetBounds(X + i * 262, Y + 18, 256, 90);
    panel->SetExpandedText("Hide details");
    panel->SetCollapsedText("Show details");
    auto* inside = new TCheckBox(panel);
    inside->SetParent(panel);
    inside->SetBounds(12, 48, 200, 20);
    inside->SetCaption("Check for updates at start");
    if (i == 1) panel->SetExpanded(false);
  }
}

void AddToolbar(TTabSheet* Sheet, int X, int Y, TDemoPage& Page) {
  Caption(Sheet, X, Y, "TGsToolbar: left and right groups, a menu button, one pressed");
  auto* images = new TImageList(Sheet, 16, 16);
  for (TColor colour : {clGreen, clBlue, clMaroon}) {
    auto picture = Picture(16, 16, clFuchsia, colour);
    images->AddMasked(picture.get(), clFuchsia);
  }
  auto* bar = new TGsToolbar(Sheet);
  bar->SetParent(Sheet);
  bar->SetBounds(X, Y + 18, 520, 31);
  bar->SetImages(images);
  auto add = [bar](const char* caption, int image) {
    auto* b = static_cast<TGsToolButton*>(bar->Items()->Add(TGsToolItemClass::Of<TGsToolButton>()));
    b->SetCaption(caption);
    b->SetImageIndex(image);
    return b;
  };
  add("Check", 0);
  add("Install", 1);
  bar->Items()->Add(TGsToolItemClass::Of<TGsToolSeparator>());
  TGsToolButton* more = add("More", -1);
  auto* menu = new TPopupMenu(Sheet);
  more->SetPopupMenu(menu);
  TGsToolButton* options = add("Options", 2);
  options->SetPosition(tipRight);
  Page.OpenForScreenshot.push_back([bar] {
    const TRect r = bar->GetItemRect(bar->Items()->GetItem(1));
    bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 10, 12));
    bar->SetMouseCapture(false);
  });
}

void AddHint(TDemoPage& Page, TTabSheet* Sheet) {
  if (!ShowHintWindow) return;
  Page.OpenForScreenshot.push_back([Sheet] {
    auto* hint = new TGsHintWindow(Sheet);
    const TPoint at = Sheet->ClientToScreen(TPoint{600, 250});
    hint->ActivateHint(TRect{at.x, at.y, at.x + 260, at.y + 40},
                       "An <b>HTML</b> hint: <font color=\"#C00000\">red</font>, <i>italic</i> and <u>underlined</u>");
  });
}

}  // namespace

void AddStandalonePanelItems(TTabSheet* Sheet, const TRect& Area, TDemoPage& Page) {
  AddImages(Sheet, Area.left, Area.top, Page);
  AddPanels(Sheet, Area.left, Area.top + 104);
  AddInfoPanels(Sheet, Area.left, Area.top + 176, Page);
  AddExpandPanels(Sheet, Area.left, Area.top + 380);
  AddToolbar(Sheet, Area.left, Area.top + 494, Page);
  AddOptionButtons(Sheet, Area.left, Area.top + 262, Page);
  AddHint(Page, Sheet);
}
