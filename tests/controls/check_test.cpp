// Check box and radio button: Space and clicks, the active area, radio groups per parent, values, layout,
// auto size and the themed glyph states.

#include <string>
#include <vector>

#include "controls/Gsclasses.h"
#include "controls/Gsedit.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "controls_support.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"

using namespace controls_test;
using Gsedit::TGsCheckBox;
using Gsedit::TGsRadioButton;

namespace {

class CheckTest : public FormTest {
 protected:
  template <class T>
  T* AddCheck(const String& caption, TRect bounds, TWinControl* parent = nullptr) {
    auto* c = Add<T>(bounds, parent);
    c->SetCaption(caption);
    c->OnChange = [this, c](TObject*) { changes.push_back(c->Caption() + (c->Checked() ? "+" : "-")); };
    return c;
  }
  std::vector<String> changes;
};

TEST_F(CheckTest, SpaceTogglesACheckBoxAndOnlyChecksARadioButton) {
  auto* box = AddCheck<TGsCheckBox>("Box", TRect{10, 10, 110, 31});
  auto* radio = AddCheck<TGsRadioButton>("Radio", TRect{10, 40, 110, 61});
  box->SetChecked(true);
  radio->SetChecked(true);
  changes.clear();
  box->SetFocus();
  Pump();
  input::Key(VK_SPACE, " ");
  Pump();
  EXPECT_FALSE(box->Checked());
  input::Key(VK_SPACE, " ");
  Pump();
  EXPECT_TRUE(box->Checked());
  radio->SetFocus();
  Pump();
  input::Key(VK_SPACE, " ");
  Pump();
  EXPECT_TRUE(radio->Checked());
  EXPECT_EQ(changes, (std::vector<String>{"Box-", "Box+"}));
}

TEST_F(CheckTest, CheckingARadioButtonUnchecksItsSiblingsOnlyAndTheirAutoCheckActions) {
  auto* other = Add<TPanel>(TRect{200, 0, 400, 200});
  auto* a = AddCheck<TGsRadioButton>("A", TRect{10, 10, 110, 31});
  auto* b = AddCheck<TGsRadioButton>("B", TRect{10, 40, 110, 61});
  auto* c = AddCheck<TGsRadioButton>("C", TRect{10, 70, 110, 91});
  auto* elsewhere = AddCheck<TGsRadioButton>("X", TRect{10, 10, 110, 31}, other);
  auto* list = new TActionList(form);
  auto* action = new TAction(form);
  action->SetActionList(list);
  action->SetAutoCheck(true);
  b->SetAction(action);
  elsewhere->SetChecked(true);
  b->SetChecked(true);
  action->SetChecked(true);
  changes.clear();
  a->SetChecked(true);
  EXPECT_TRUE(a->Checked());
  EXPECT_FALSE(b->Checked());
  EXPECT_FALSE(c->Checked());
  EXPECT_FALSE(action->Checked());
  EXPECT_TRUE(elsewhere->Checked()) << "another parent is another group";
  EXPECT_EQ(changes, (std::vector<String>{"B-", "A+"}));
}

TEST_F(CheckTest, OnlyTheGlyphAnswersTheMouseUnlessTheActiveAreaIsExpanded) {
  ThemesOn classic(false);
  auto* box = AddCheck<TGsCheckBox>("Box", TRect{10, 10, 110, 31});
  Pump();
  const TRect glyph = box->GetCheckBoxRect();
  const POINT inGlyph{(glyph.left + glyph.right) / 2, (glyph.top + glyph.bottom) / 2};
  input::Click(box->Handle(), POINT{80, 10});
  Pump();
  EXPECT_FALSE(box->Checked());
  input::Click(box->Handle(), inGlyph);
  Pump();
  EXPECT_TRUE(box->Checked());
  box->SetOptions(Gsedit::TCheckBoxOptions{Gsedit::coExpandActiveRect});
  input::Click(box->Handle(), POINT{80, 10});
  Pump();
  EXPECT_FALSE(box->Checked());
  // A right click takes the focus and changes nothing.
  input::Click(box->Handle(), inGlyph, VK_RBUTTON);
  Pump();
  EXPECT_FALSE(box->Checked());
  EXPECT_TRUE(box->Focused());
}

TEST_F(CheckTest, ValuesAsTextAndBoolean) {
  auto* box = AddCheck<TGsCheckBox>("Box", TRect{10, 10, 110, 31});
  const struct {
    const char* text;
    bool checked;
  } cases[] = {{"true", true}, {"TRUE", true}, {"tRuE", true}, {"false", false},
               {"1", false},   {"", false},    {"True", true}, {"yes", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    box->SetAsString(c.text);
    EXPECT_EQ(box->Checked(), c.checked);
    EXPECT_EQ(box->GetAsString(), c.checked ? "True" : "False");
    EXPECT_EQ(box->GetAsBoolean(), c.checked);
  }
  box->SetAsBoolean(true);
  box->Clear();
  EXPECT_FALSE(box->Checked());
  EXPECT_FALSE(box->GetDefaultDrawing());
}

TEST_F(CheckTest, RightJustifiedPutsTheGlyphRightAndTheCaptionBeforeItAndGrayedChangesNothing) {
  ThemesOn classic(false);
  auto* box = AddCheck<TGsCheckBox>("Caption", TRect{10, 10, 160, 31});
  box->SetBorderStyle(bsNone);
  box->SetAlignment(taRightJustify);
  box->SetChecked(true);
  Pump();
  const int w = box->ClientWidth(), h = box->ClientHeight();
  // The box: 11 pixels, margin 2 from the right, centred vertically, outlined in the shadow colour.
  const int left = w - 2 - 11, top = (h - 11) / 2;
  EXPECT_EQ(PixelAt(box->Handle(), left, top + 5), static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(PixelAt(box->Handle(), left + 10, top + 5), static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
  const int ink = FirstInkColumn(box->Handle(), ColorToRGB(clWindow), 0, h);
  EXPECT_GE(ink, 0);
  EXPECT_LT(ink, left - box->Indent()) << "the caption ends before the glyph";

  Surface before(w, h), after(w, h);
  box->PaintTo(before.dc(), 0, 0);
  box->SetGrayed(true);
  Pump();
  box->PaintTo(after.dc(), 0, 0);
  EXPECT_EQ(before.Snapshot(), after.Snapshot());
}

TEST_F(CheckTest, AutoSizeFitsTheCaptionIndentAndGlyph) {
  auto* box = AddCheck<TGsCheckBox>("Auto sized caption", TRect{10, 10, 60, 61});
  box->SetIndent(6);
  box->SetAutoSize(true);
  Pump();
  EXPECT_EQ(box->Height(), 19);
  EXPECT_EQ(box->Width(), Gsclasses::GetTextWidth(box->Canvas(), "Auto sized caption") + 6 + 19);
}

TEST_F(CheckTest, ThemedGlyphStatesFollowCheckHoverPressAndADisabledBoxHasItsOwnLook) {
  ThemesOn themed(true);
  auto* box = AddCheck<TGsCheckBox>("", TRect{10, 10, 110, 31});
  box->SetBorderStyle(bsNone);
  Pump();
  const TRect glyph = box->GetCheckBoxRect();
  auto shows = [&](int state) {
    Pump();
    const int w = box->ClientWidth(), h = box->ClientHeight();
    auto reference = MakeBitmap(w, h, clWindow);
    const TPoint p =
        Gssharedcommon::TCalcProvider::PosInRect(13, 13, 2, box->ClientRect(), taLeftJustify, taVerticalCenter);
    Gsthemessupport::ThemeRect(nullptr, reference->Canvas()->Handle(), TRect{p.x, p.y, p.x + 13, p.y + 13}, "button", 3,
                               state);
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        differing += PixelAt(box->Handle(), x, y) != static_cast<COLORREF>(PixelOf(*reference, x, y));
    return differing == 0;
  };
  EXPECT_TRUE(shows(1));
  box->SetChecked(true);
  EXPECT_TRUE(shows(5));
  input::MouseMove(box->Handle(), POINT{(glyph.left + glyph.right) / 2, (glyph.top + glyph.bottom) / 2});
  EXPECT_TRUE(shows(6));
  input::MouseDown(box->Handle(), POINT{(glyph.left + glyph.right) / 2, (glyph.top + glyph.bottom) / 2}, VK_LBUTTON);
  EXPECT_TRUE(shows(7));
  input::MouseUp(box->Handle(), POINT{(glyph.left + glyph.right) / 2, (glyph.top + glyph.bottom) / 2}, VK_LBUTTON);
  Pump();
  EXPECT_FALSE(box->Checked());
  EXPECT_TRUE(shows(2));
  // Disabled while hovered: the unchecked disabled look, and the checked one.
  box->SetEnabled(false);
  EXPECT_TRUE(shows(4));
  box->SetChecked(true);
  EXPECT_TRUE(shows(8));
}

}  // namespace
