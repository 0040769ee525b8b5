// The GIF unit's demonstration: an animated spinner in an image on a panel, as the banner shows its animation,
// beside a still, transparent, stretched picture. With --screenshot PATH it lets the animation run for a moment,
// saves a picture of the window to PATH and ends.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "components/gif/GIFImage.h"
#include "platform/qt/WindowCapture.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Eight 48 x 48 frames: a ring of dots whose bright dot moves on, over a transparent background.
void MakeSpinner(TGIFImage& image) {
  const TGIFColor colors[4] = {{255, 255, 255}, {40, 90, 200}, {190, 205, 235}, {0, 0, 0}};
  image.ColorMap()->ImportColorMap(colors, 4);
  for (int f = 0; f < 8; ++f) {
    auto* frame = new TGIFSubImage(&image);
    if (f == 0) frame->Extensions()->Add(new TGIFAppExtNSLoop(frame));
    auto* gce = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(gce);
    gce->SetDelay(8);
    gce->SetDisposal(dmBackground);
    frame->DoSetBounds(0, 0, 48, 48);
    gce->SetTransparent(true);
    gce->SetTransparentColorIndex(0);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        Byte value = 0;
        for (int d = 0; d < 8; ++d) {
          const double angle = d * 3.14159265 / 4;
          const double cx = 24 + 16 * std::cos(angle), cy = 24 + 16 * std::sin(angle);
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 20) value = d == f ? 1 : 2;
        }
        frame->Data()[y * 48 + x] = value;
      }
    image.Add(frame);
  }
}

// A 16 x 16 still: a diagonal stripe on a transparent background.
void MakeStill(TGIFImage& image) {
  const TGIFColor colors[2] = {{0, 0, 0}, {220, 60, 40}};
  image.ColorMap()->ImportColorMap(colors, 2);
  auto* frame = new TGIFSubImage(&image);
  auto* gce = new TGIFGraphicControlExtension(frame);
  frame->Extensions()->Add(gce);
  frame->DoSetBounds(0, 0, 16, 16);
  gce->SetTransparent(true);
  gce->SetTransparentColorIndex(0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) frame->Data()[y * 16 + x] = std::abs(x - y) < 3 ? 1 : 0;
  image.Add(frame);
}

void Settle(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    Application->ProcessMessages();
    CheckSynchronize();
    Sleep(10);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
  Application->Initialize();
  RegisterGIFImage();
  Application->SetTitle("Trovix GIF demo");
  auto* form = new TForm(nullptr);
  form->SetCaption("GIF images");
  form->SetBounds(100, 100, 360, 200);

  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(12, 12, 150, 120);
  panel->SetCaption("");
  auto* spinner = new TImage(form);
  spinner->SetParent(panel);
  spinner->SetBounds(51, 36, 48, 48);
  TGIFImage spin;
  MakeSpinner(spin);
  spinner->Picture()->SetGraphic(&spin);
  if (auto* gif = dynamic_cast<TGIFImage*>(spinner->Picture()->Graphic()))
    gif->SetDrawOptions(gif->DrawOptions() << goDirectDraw);

  auto* still = new TImage(form);
  still->SetParent(form);
  still->SetBounds(190, 12, 64, 64);
  still->SetStretch(true);
  TGIFImage stripe;
  MakeStill(stripe);
  still->Picture()->SetGraphic(&stripe);

  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(12, 145, 330, 20);
  label->SetCaption("Animated on a panel; a still picture, stretched");

  form->Show();
  if (!screenshot) {
    Application->Run();
    delete form;
    return 0;
  }
  Settle(50);
  const bool saved = platform_detail::platform_qt::SaveWindowImage(form->Handle(), screenshot);
  std::printf("%s %s\n", saved ? "saved" : "could not save", screenshot);
  delete form;
  return saved ? 0 : 1;
}
