// The desktop components' gallery: the flat bitmap button and the tool button in their states, and a pop-up
// notice. With --screenshot PATH it shows them, saves a picture of the screen's windows to PATH and ends.

#include <cstdio>
#include <cstring>

#include "components/ButtonsNew.h"
#include "components/NoticePopUp.h"
#include "platform/qt/SyntheticInput.h"
#include "platform/qt/WindowCapture.h"
#include "platform/rtl/SysUtils.h"

namespace {

void Settle() {
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    Sleep(10);
  }
}

// A round green mark with a dark outline on an olive background (olive is the transparent colour).
void DrawMark(TCanvas* c, int left, int size, TColor fill) {
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(fill);
  c->Ellipse(left + 2, 2, left + size - 2, size - 2);
}

std::unique_ptr<TBitmap> Glyph(int size, int images) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(size * images, size);
  b->Canvas()->Brush()->SetColor(clOlive);
  b->Canvas()->FillRect(TRect{0, 0, size * images, size});
  DrawMark(b->Canvas(), 0, size, TColor(0x00A000));
  if (images > 1) DrawMark(b->Canvas(), size, size, clGray);
  return b;
}

class TDemoForm : public TForm {
 public:
  explicit TDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Desktop components");
    SetBounds(40, 40, 560, 200);
    auto label = [this](const char* text, int x, int y) {
      auto* l = new TLabel(this);
      l->SetParent(this);
      l->SetCaption(text);
      l->SetBounds(x, y, 540, 16);
    };
    label("TBitBtnNew: normal, mouse over, held down, disabled, OK kind, banner", 10, 8);
    const char* captions[] = {"Normal", "Over", "Down", "Disabled", "", "CHECK NOW"};
    for (int i = 0; i < 6; ++i) {
      auto* b = new TBitBtnNew(this);
      b->SetParent(this);
      if (i == 5) {
        b->SetBounds(10 + i * 88, 30, 91, 69);
        b->SetLayout(blGlyphTop);
        b->SetSpacing(1);
      } else {
        b->SetBounds(10 + i * 88, 30, 80, 30);
      }
      if (i == 4) {
        b->SetKind(bkOK);
      } else {
        b->SetCaption(captions[i]);
        b->SetGlyph(Glyph(i == 5 ? 32 : 16, 1).get());
      }
      bits[i] = b;
    }
    bits[1]->Perform(CM_MOUSEENTER, 0, 0);
    bits[2]->Down = true;
    bits[3]->SetEnabled(false);

    label("TSpeedButtonNew: up, grouped down, flat, flat under the mouse, disabled, glyph right", 10, 110);
    for (int i = 0; i < 6; ++i) {
      auto* s = new TSpeedButtonNew(this);
      s->SetParent(this);
      s->SetBounds(10 + i * 88, 132, 80, 26);
      s->SetGlyph(Glyph(16, 2).get());
      s->SetCaption(i == 1 ? "Down" : "Tool");
      speeds[i] = s;
    }
    speeds[1]->SetGroupIndex(1);
    speeds[1]->SetDown(true);
    speeds[2]->SetFlat(true);
    speeds[3]->SetFlat(true);
    speeds[3]->Perform(CM_MOUSEENTER, 0, 0);
    speeds[4]->SetEnabled(false);
    speeds[5]->SetLayout(blGlyphRight);

    notice = new TNoticePopUp(this);
    notice->Width = 300;
    notice->Height = 200;
    notice->TimeOut = 6;
    notice->ScrollSpeed = 100;
    notice->Options = TNoticePopupOptions{msnSystemFont, msnCascadePopups};
    notice->Title = "New Updates Available:";
    notice->Text = "Click here or double-click the Updater icon in your system tray for more details..";
    auto icon = Glyph(48, 1);
    notice->SetIcon(icon.get());
  }
  TBitBtnNew* bits[6];
  TSpeedButtonNew* speeds[6];
  TNoticePopUp* notice;
};

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
  Application->Initialize();
  TDemoForm* form = nullptr;
  Application->CreateForm(form);
  if (!screenshot) {
    form->Show();
    form->notice->ShowPopUp();
    Application->Run();
    return 0;
  }
  form->Show();
  Settle();
  form->notice->ShowPopUp();
  Settle();
  const bool saved = platform_detail::platform_qt::SaveScreenImage(screenshot);
  std::printf("%s %s\n", saved ? "saved" : "could not save", screenshot);
  return saved ? 0 : 1;
}
