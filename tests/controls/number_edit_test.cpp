// The number and spin edits: typing and paste filters, formatting and parsing, the range, integer rounding,
// spinning by mouse, wheel and keys, margins, and the fall-back to the last good value.

#include <string>
#include <vector>

#include "controls/Gsedit.h"
#include "controls_support.h"
#include "platform/testing/ManualClock.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/win/Metrics.h"

using namespace controls_test;
using Gsedit::TGsNumberEdit;
using Gsedit::TGsNumberEditOptions;
using Gsedit::TGsSpinEdit;

namespace {

class NumberTest : public FormTest {
 protected:
  template <class T = TGsNumberEdit>
  T* AddNumber(TRect bounds = TRect{10, 10, 160, 31}) {
    auto* e = Add<T>(bounds);
    Pump();
    return e;
  }
  TGsNumberEdit* Other() { return other ? other : other = AddNumber(TRect{10, 200, 160, 221}); }
  static void Type(const std::string& keys) {
    for (char c : keys) {
      const char text[2] = {c, 0};
      input::Key(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c == '.' ? VK_DECIMAL : c, text);
    }
    Pump();
  }
  TGsNumberEdit* other = nullptr;
};

TEST_F(NumberTest, TypingKeepsOnlyWhatMakesANumber) {
  struct Case {
    TGsNumberEditOptions options;
    const char* typed;
    const char* shown;
  } cases[] = {
      {{Gsedit::eoAllowFloat, Gsedit::eoAllowSigns}, "12.5", "12.5"},
      {{Gsedit::eoAllowFloat, Gsedit::eoAllowSigns}, "1.2.3", "1.23"},
      {{Gsedit::eoAllowFloat, Gsedit::eoAllowSigns}, "-5-+", "-5"},
      {{Gsedit::eoAllowFloat, Gsedit::eoAllowSigns}, "a1b2", "12"},
      {{Gsedit::eoAllowFloat}, "-5", "5"},
      {{Gsedit::eoAllowSigns}, "1.5", "15"},
      {{Gsedit::eoAllowAll}, "x1", "x1"},
      {{Gsedit::eoDisableTyping}, "42", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TGsNumberEdit* e = AddNumber();
    e->SetOptions(c.options);
    e->SetText("");
    e->SetFocus();
    Pump();
    Type(c.typed);
    EXPECT_EQ(e->Text(), c.shown);
    delete e;
  }
}

TEST_F(NumberTest, LeavingFormatsAndASecondSeparatorNeedsTheFirstSelected) {
  TGsNumberEdit* e = AddNumber();
  e->SetText("");
  e->SetFocus();
  Pump();
  Type("12.5");
  Other()->SetFocus();
  Pump();
  EXPECT_EQ(e->Text(), "12.50");
  EXPECT_EQ(e->GetAsInteger(), 12);
  e->SetFocus();
  e->SetSelStart(2);
  e->SetSelLength(1);  // the separator
  Type(".");
  EXPECT_EQ(e->Text(), "12.50");
  e->SetSelStart(0);
  e->SetSelLength(0);
  Type("-");
  EXPECT_EQ(e->Text(), "-12.50");
  e->SetSelStart(3);
  Type("-");
  EXPECT_EQ(e->Text(), "-12.50") << "one sign, at the start only";
}

TEST_F(NumberTest, PasteFiltersTheClipboardAndKeepsTheRange) {
  TGsNumberEdit* e = AddNumber();
  e->SetMin(0);
  e->SetMax(10);
  e->SetValue(3);
  e->SetFocus();
  Pump();
  Clipboard()->SetAsText("25");
  e->SelectAll();
  SendMessage(e->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(e->Text(), "10");
  Clipboard()->SetAsText("x4.5y");
  e->SelectAll();
  SendMessage(e->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(e->Text(), "4.5");
  e->SetOptions({Gsedit::eoAllowFloat, Gsedit::eoDisablePaste});
  Clipboard()->SetAsText("7");
  e->SelectAll();
  SendMessage(e->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(e->Text(), "4.5");
}

TEST_F(NumberTest, FormattedTextReadsBackAndZeroShowsTheNullText) {
  TGsNumberEdit* e = AddNumber();
  e->SetTextBefore("$");
  e->SetTextAfter(" kg");
  e->SetValue(5);
  EXPECT_EQ(e->Text(), "$5.00 kg");
  EXPECT_DOUBLE_EQ(e->GetValue(), 5);
  e->SetTextBefore("");
  e->SetTextAfter("m2");
  e->SetValue(5);
  EXPECT_EQ(e->Text(), "5.00m2");
  EXPECT_DOUBLE_EQ(e->GetValue(), 5.002) << "digits of the suffix join the number";
  e->SetTextAfter("");
  e->SetNullText("none");
  EXPECT_EQ(e->Text(), "none");
  EXPECT_EQ(e->GetValue(), 0);
  e->SetValue(0);
  EXPECT_EQ(e->Text(), "none");
  e->SetNullText("");
  e->SetPrecision(0);
  e->SetValue(2.25);
  EXPECT_EQ(e->Text(), "2.25");
  e->SetOptions({Gsedit::eoAllowSigns});
  e->SetValue(7);
  EXPECT_EQ(e->Text(), "7");
}

TEST_F(NumberTest, IntegersTruncateInTheNumberEditAndRoundTiesToEvenInTheSpinEdit) {
  TGsNumberEdit* number = AddNumber();
  auto* spin = AddNumber<TGsSpinEdit>(TRect{10, 40, 160, 61});
  spin->SetPrecision(1);
  const struct {
    double value;
    int truncated, rounded;
  } cases[] = {{12.5, 12, 12}, {13.5, 13, 14}, {-12.5, -12, -12}, {12.7, 12, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    number->SetValue(c.value);
    spin->SetValue(c.value);
    EXPECT_EQ(number->GetAsInteger(), c.truncated);
    EXPECT_EQ(spin->GetAsInteger(), c.rounded);
  }
}

TEST_F(NumberTest, SpinsStayInTheRangeAndNeverGoBelowZeroWithoutSigns) {
  auto* e = AddNumber<TGsSpinEdit>();
  e->SetPrecision(1);
  std::vector<double> spun;
  e->OnSpin = [&](TObject*, Gsedit::TSpinButtonSet) { spun.push_back(e->GetValue()); };
  e->SetMax(10);
  e->SetValue(9.5);
  e->SpinPair()->SetPressedButtons({Gsedit::sbUp});
  e->SpinPair()->SetPressedButtons({});
  EXPECT_EQ(e->Text(), "9.5") << "refused, not clamped";
  e->SetMax(0);
  e->SetOptions({Gsedit::eoAllowFloat});
  e->SetValue(0.5);
  e->SpinPair()->SetPressedButtons({Gsedit::sbDown});
  e->SpinPair()->SetPressedButtons({});
  EXPECT_EQ(e->Text(), "0.5") << "no step to a negative number without signs";
  e->SetValue(1.5);
  e->SpinPair()->SetPressedButtons({Gsedit::sbDown});
  e->SpinPair()->SetPressedButtons({});
  EXPECT_EQ(e->Text(), "0.5");
  EXPECT_EQ(spun, std::vector<double>{0.5});
  EXPECT_TRUE(e->Modified());
  EXPECT_TRUE(e->Focused()) << "a spin takes the focus";
}

// Each spin moves by the increment, up and down alike, fractions included: up then down comes back to the start.
TEST_F(NumberTest, SpinsStepByTheIncrementBothWays) {
  const struct {
    double increment;
    int precision;
    double start;
    const char *up, *back, *below;  // after one step up, one down again, and one more down
  } cases[] = {
      {2.5, 1, 1, "3.5", "1.0", "-1.5"},
      {0.25, 2, 0.5, "0.75", "0.50", "0.25"},
      {7, 0, 10, "17", "10", "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.increment);
    auto* e = AddNumber<TGsSpinEdit>();
    e->SetPrecision(c.precision);
    e->SetIncrement(c.increment);
    e->SetValue(c.start);
    const auto spin = [e](Gsedit::TSpinButton button) {
      e->SpinPair()->SetPressedButtons({button});
      e->SpinPair()->SetPressedButtons({});
      return e->Text();
    };
    EXPECT_EQ(spin(Gsedit::sbUp), c.up);
    EXPECT_EQ(spin(Gsedit::sbDown), c.back);
    EXPECT_DOUBLE_EQ(e->GetValue(), c.start);
    EXPECT_EQ(spin(Gsedit::sbDown), c.below);
  }
}

TEST_F(NumberTest, TheWheelAndTheArrowsSpinUnlessTheEditServesACell) {
  platform_testing::ManualClock clock;
  auto* e = AddNumber<TGsSpinEdit>();
  e->SetValue(5);
  e->SetFocus();
  Pump();
  input::Wheel(e->Handle(), POINT{20, 8}, 120);
  Pump();
  EXPECT_EQ(e->Text(), "6");
  input::Wheel(e->Handle(), POINT{20, 8}, -120);
  Pump();
  EXPECT_EQ(e->Text(), "5");
  input::KeyDown(VK_UP);
  Pump();
  EXPECT_EQ(e->Text(), "6");
  clock.AdvanceTime(440);
  EXPECT_EQ(e->Text(), "8") << "held: the pair repeats";
  input::KeyUp(VK_UP);
  Pump();
  clock.AdvanceTime(200);
  EXPECT_EQ(e->Text(), "8");

  e->SetInplaceEditor(true);
  input::Wheel(e->Handle(), POINT{20, 8}, 120);
  input::Key(VK_DOWN);
  Pump();
  EXPECT_EQ(e->Text(), "8");
}

TEST_F(NumberTest, ThePairAndTheButtonTakeTheirWidthsFromTheTextMargins) {
  auto* e = AddNumber<TGsSpinEdit>();
  auto margins = [e] { return SendMessage(e->Handle(), EM_GETMARGINS, 0, 0); };
  EXPECT_EQ(HIWORD(margins()), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(LOWORD(margins()), 0);
  EXPECT_EQ(e->SpinPair()->Left() + e->SpinPair()->Width(), e->ClientWidth());
  e->SetShowButton(true);
  e->SetButtonCaption("...");
  Pump();
  EXPECT_EQ(LOWORD(margins()), 21);
  EXPECT_EQ(e->Button()->Width(), 21);
  EXPECT_EQ(e->Button()->Caption(), "...");
  e->SetSpinButtons(false);
  Pump();
  EXPECT_EQ(HIWORD(margins()), 0);
  int clicks = 0;
  e->OnButtonClick = [&](TObject* sender) { clicks += sender == e; };
  input::Click(e->Button()->Handle(), POINT{5, 5});
  Pump();
  EXPECT_EQ(clicks, 1);
}

// A text that filters to no number: focus loss, the host's apply and paste fall back to the last good value;
// reading the value still raises.
TEST_F(NumberTest, ATextThatMakesNoNumberFallsBackToTheLastGoodValue) {
  TGsNumberEdit* e = AddNumber();
  e->SetValue(4);
  EXPECT_DOUBLE_EQ(e->GetValue(), 4);
  e->SetFocus();
  Pump();
  e->SetText(".");
  EXPECT_THROW(e->GetAsFloat(), EConvertError);
  Other()->SetFocus();
  Pump();
  EXPECT_EQ(e->Text(), "4.00");
  e->SetText("-.");
  EXPECT_NO_THROW(e->ApplyEditing());
  EXPECT_EQ(e->Text(), "4.00");
  e->SetFocus();
  Pump();
  Clipboard()->SetAsText(".");
  e->SelectAll();
  SendMessage(e->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(e->Text(), "4.00");
}

TEST_F(NumberTest, WithoutTypingDeleteAndBackspaceDoNothingButSpinsStillChangeTheValue) {
  auto* e = AddNumber<TGsSpinEdit>();
  e->SetValue(3);
  e->SetOptions({Gsedit::eoAllowFloat, Gsedit::eoAllowSigns, Gsedit::eoDisableTyping});
  e->SetFocus();
  e->SetSelStart(0);
  Pump();
  input::Key(VK_DELETE);
  e->SetSelStart(1);
  input::Key(VK_BACK, "\b");
  Type("7");
  EXPECT_EQ(e->Text(), "3");
  e->SpinPair()->SetPressedButtons({Gsedit::sbUp});
  e->SpinPair()->SetPressedButtons({});
  EXPECT_EQ(e->Text(), "4");
}

}  // namespace
