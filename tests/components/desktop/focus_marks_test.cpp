// The focused control shows the dotted focus rectangle, themed and classic: Tab onto a control of each kind
// changes its picture, Tab away gives back the picture it had.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "components/ButtonsNew.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Themes.h"
#include "tests/support/gui/FormTest.h"

namespace {

// Every pixel of the window's client area, row by row.
std::string Picture(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  Surface s(r.right, r.bottom);
  HDC dc = GetDC(window);
  BitBlt(s.dc(), 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
  ReleaseDC(window, dc);
  return s.Snapshot();
}

struct Kind {
  const char* name;
  std::function<TWinControl*(TForm*)> make;
};

template <class T>
T* Placed(TForm* form, const char* caption = nullptr) {
  auto* c = new T(form);
  c->SetBounds(10, 50, 160, 60);
  c->SetParent(form);
  if (caption) c->SetCaption(caption);
  return c;
}

const Kind kinds[] = {
    {"CheckBox", [](TForm* f) { return Placed<TCheckBox>(f, "&Check"); }},
    {"RadioButton", [](TForm* f) { return Placed<TRadioButton>(f, "&Radio"); }},
    {"PushButton", [](TForm* f) { return Placed<TButton>(f, "&Push"); }},
    {"BitmapButton", [](TForm* f) { return Placed<TBitBtnNew>(f, "&Banner"); }},
    {"BitmapButtonWithAGlyph",
     [](TForm* f) {
       // A glyph's drawing leaves the context's colours as it needed them; the frame must show anyway.
       auto* button = Placed<TBitBtnNew>(f, "CHECK NOW");
       button->SetColor(clWhite);
       button->SetLayout(blGlyphTop);
       button->GetGlyph()->SetSize(24, 24);
       button->GetGlyph()->Canvas()->Brush()->SetColor(TColor(0x00C000));
       button->GetGlyph()->Canvas()->FillRect(TRect(0, 0, 24, 24));
       return button;
     }},
    {"PageTabs",
     [](TForm* f) {
       auto* pages = Placed<TPageControl>(f);
       for (const char* caption : {"One", "Two"}) {
         auto* sheet = new TTabSheet(f);
         sheet->SetPageControl(pages);
         sheet->SetCaption(caption);
       }
       return pages;
     }},
    {"ReadOnlyMemo",
     [](TForm* f) {
       auto* memo = Placed<TMemo>(f);
       memo->Lines()->Add("read only");
       memo->SetReadOnly(true);
       return memo;
     }},
};

class FocusMarks : public FormTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    saved_ = GetThemeAppProperties();
    SetThemeAppProperties(GetParam() ? STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS : 0);
    FormTest::SetUp();
  }
  void TearDown() override {
    FormTest::TearDown();
    SetThemeAppProperties(saved_);
  }
  DWORD saved_ = 0;
};

TEST_P(FocusMarks, TabOntoAControlShowsItsFocusRectangleAndTabAwayTakesItOff) {
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    auto* before = new TEdit(form);
    before->SetBounds(10, 10, 100, 24);
    before->SetParent(form);
    TWinControl* control = kind.make(form);
    auto* after = new TEdit(form);
    after->SetBounds(10, 150, 100, 24);
    after->SetParent(form);
    before->SetFocus();
    Pump();
    const std::string unfocused = Picture(control->Handle());

    input::Key(VK_TAB, "\t");
    Pump();
    ASSERT_TRUE(control->Focused());
    EXPECT_NE(Picture(control->Handle()), unfocused) << "the focus shows";

    input::Key(VK_TAB, "\t");
    Pump();
    ASSERT_TRUE(after->Focused());
    EXPECT_EQ(Picture(control->Handle()), unfocused) << "and goes with the focus";
    delete before;
    delete control;
    delete after;
    Pump();
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, FocusMarks, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Themed" : "Classic"; });

}  // namespace
