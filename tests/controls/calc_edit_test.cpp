// The calculator edit and its keypad: key sequences, the raising operations with the display kept, memory and
// its "M" mark, typing, paste, the range on focus loss, and AutoClose.

#include <sstream>
#include <string>

#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "platform/vcl/Clipbrd.h"
#include "popup_support.h"
#include "tests/support/gui/Pixels.h"

using namespace controls_test;
using Gsedit::TGsCalcEdit;
using Gspopupcontrol::TCalcButtonKind;
using Gspopupcontrol::TGsCalcPopup;

namespace {

class CalcTest : public PopupEditFixture<TGsCalcEdit> {
 protected:
  TGsCalcPopup* popup() { return picker->CalcPopup(); }
  // Opens the keypad by the keyboard and moves the pointer onto it, beside the keys: the pointer entering it
  // lets the keys have the mouse.
  void OpenKeypad() {
    Open();
    input::MouseMove(popup()->Handle(), POINT{196, 2});
    Pump();
  }
  // Clicks the keys whose captions Keys lists, separated by spaces, on the open keypad.
  void Press(const std::string& Keys) {
    std::istringstream in(Keys);
    std::string caption;
    while (in >> caption) {
      int kind = Gspopupcontrol::ckBackspace;
      while (kind <= Gspopupcontrol::ckEqual && TGsCalcPopup::GetButtonCaption(TCalcButtonKind(kind)) != caption)
        ++kind;
      ASSERT_LE(kind, Gspopupcontrol::ckEqual) << caption;
      auto* b = popup()->Button(TCalcButtonKind(kind));
      const POINT p{b->Left() + 5, b->Top() + 5};
      input::MouseMove(popup()->Handle(), p);
      Pump();
      input::Click(popup()->Handle(), p);
      Pump();
    }
  }
  void Type(const char* Text) {
    for (const char* c = Text; *c; ++c) {
      const char s[2] = {*c, 0};
      const int vk = *c == '.'   ? VK_OEM_PERIOD
                     : *c == '-' ? VK_OEM_MINUS
                                 : std::toupper(static_cast<unsigned char>(*c));
      input::Key(vk, s);
    }
    Pump();
  }
  static String Num(double Value) { return FloatToStr(Value); }
};

// Themed, the popup's face is one even frame line round the window colour, the same on all four sides.
TEST_F(CalcTest, TheThemedPopupHasAnEvenFrame) {
  ThemesOn themed(true);
  Open();
  const HWND h = popup()->Handle();
  const int w = popup()->ClientWidth(), height = popup()->ClientHeight();
  const COLORREF top = PixelAt(h, w / 2, 0);
  EXPECT_EQ(PixelAt(h, 0, height / 2), top);
  EXPECT_EQ(PixelAt(h, w - 1, height / 2), top);
  EXPECT_EQ(PixelAt(h, w / 2, height - 1), top);
  EXPECT_NE(PixelAt(h, w / 2, 1), top) << "a line, not a fill";
  input::Key(VK_ESCAPE, "\x1b");
  Pump();
}

TEST_F(CalcTest, TheKeypadComputesAndASecondEqualsAppliesTheOperationAgain) {
  EXPECT_EQ(picker->Text(), "0");
  OpenKeypad();
  ASSERT_TRUE(picker->DroppedDown());
  EXPECT_EQ(popup()->Width(), 199);
  EXPECT_EQ(popup()->Height(), 139);
  struct Row {
    const char* keys;
    double shown;
  };
  const Row rows[] = {
      {"2 + 3 =", 5},
      {"2 + 3 = =", 7},
      {"1 0 - 3 =", 7},
      {"1 0 - 3 = =", 3},
      {"9 sqrt", 3},
      {"4 1/x", 0.25},
      {"6 * 7 =", 42},
      {"8 / 2 =", 4},
      {"1 . 5 + 1 =", 2.5},
      {"2 + 3 + 4 =", 9},
      {"1 2 Back", 1},
      {"7 Back", 0},
      {"4 2 CE", 0},
      {"3 %", 3},
      // "+/-" changes the display alone: the pending operand stays 5.
      {"5 + 3 +/- =", 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keys);
    Press("C");
    Press(r.keys);
    EXPECT_EQ(picker->Text(), Num(r.shown));
    EXPECT_TRUE(picker->DroppedDown()) << "without AutoClose the keypad stays open";
  }
  Press("C 0 - 3 -");
  EXPECT_EQ(picker->Operand(), 3) << "nothing is evaluated while the operand is 0";
  Press("C 7 +/- +/-");
  EXPECT_EQ(picker->Text(), "7");
  picker->SetText("");
  picker->Sign();
  EXPECT_EQ(picker->Text(), "") << "an empty text has no sign to change";
}

TEST_F(CalcTest, DivisionByZeroAndTheRootOfANegativeRaiseWithTheTextKept) {
  picker->ClearValue();
  picker->AddNumber(6);
  picker->Divide();
  picker->AddNumber(0);
  EXPECT_THROW(picker->Equal(), EZeroDivide);
  EXPECT_EQ(picker->Text(), "0");
  picker->ClearValue();
  EXPECT_THROW(picker->Ratio(), EZeroDivide);
  EXPECT_EQ(picker->Text(), "0");
  picker->SetText("-4");
  EXPECT_THROW(picker->Sqrt(), EInvalidOp);
  EXPECT_EQ(picker->Text(), "-4");
}

TEST_F(CalcTest, MemoryAndItsMark) {
  ThemesOn classic(false);
  OpenKeypad();
  const COLORREF face = ColorToRGB(clBtnFace);
  auto ink = [&] {
    const TRect m = TGsCalcPopup::GetMemoryRect();
    int count = 0;
    for (int y = m.top + 2; y < m.bottom - 2; ++y)
      for (int x = m.left + 2; x < m.right - 2; ++x) count += PixelAt(popup()->Handle(), x, y) != face;
    return count;
  };
  EXPECT_EQ(ink(), 0);
  Press("C 5 MS");
  EXPECT_EQ(picker->MemoryValue(), 5);
  EXPECT_GT(ink(), 0) << "the M mark";
  Press("C MR");
  EXPECT_EQ(picker->Text(), "5");
  Press("C 2 +/- M+ C MR");
  EXPECT_EQ(picker->Text(), "-2") << "a negative memory is recalled too";
  Press("MC");
  EXPECT_TRUE(picker->IsMemoryEmpty());
  EXPECT_EQ(ink(), 0);
  Press("C MR");
  EXPECT_EQ(picker->Text(), "0") << "an empty memory recalls nothing";
}

TEST_F(CalcTest, TypingIsFilteredAndEscapeDoesNotCloseButEnterDoes) {
  picker->SetText("");
  Type("x-1.2.3-");
  EXPECT_EQ(picker->Text(), Num(-1.23));
  EXPECT_TRUE(picker->NewNumber()) << "a typed character makes the next digit key start anew";
  picker->SelectAll();
  Type(".");
  EXPECT_EQ(picker->Text(), ".") << "a separator replacing the selected one";
  picker->SetText("12");
  picker->SetOptions({Gsedit::eoDisableTyping});
  Type("3");
  EXPECT_EQ(picker->Text(), "12");
  picker->SetOptions({Gsedit::eoAllowFloat, Gsedit::eoAllowSigns});
  Open();
  input::Key(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(picker->DroppedDown());
  input::Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(picker->DroppedDown());
}

TEST_F(CalcTest, APasteIsFilteredAndOneWithoutADigitInsertsNothing) {
  struct Row {
    const char* clip;  // nullptr: no text on the clipboard
    const char* want;
  };
  const Row rows[] = {{"3x4", "1234"}, {"abc", "12"}, {".", "12"}, {nullptr, "12"}, {"-5", "125"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.clip ? r.clip : "(none)");
    picker->SetText("12");
    picker->SetSelStart(2);
    if (r.clip)
      Clipboard()->SetAsText(r.clip);
    else
      Clipboard()->Clear();
    EXPECT_NO_THROW(picker->PasteFromClipboard());
    Pump();
    EXPECT_EQ(picker->Text(), r.want);
  }
}

TEST_F(CalcTest, TheRangeAppliesOnReadingAndOnFocusLoss) {
  picker->SetMin(0);
  picker->SetMax(100);
  picker->SetText("250");
  EXPECT_EQ(picker->GetValue(), 100);
  EXPECT_EQ(TextAfterFocusLoss("250"), "100");
  EXPECT_EQ(TextAfterFocusLoss("-7"), "0");
  EXPECT_EQ(TextAfterFocusLoss("42"), "42");
  EXPECT_EQ(TextAfterFocusLoss("."), "42") << "a text that makes no number gives way to the last value read";
  picker->SetText(".");
  EXPECT_THROW(picker->GetValue(), EConvertError);
  picker->SetMax(0);
  EXPECT_EQ(TextAfterFocusLoss("250"), "250") << "no limit with both bounds 0";
}

TEST_F(CalcTest, AutoCloseClosesOnEqualsAndEachOpeningDropsTheOperand) {
  picker->SetAutoClose(true);
  OpenKeypad();
  Press("C 2 +");
  EXPECT_EQ(picker->Operand(), 2);
  Press("3 =");
  EXPECT_EQ(picker->Text(), "5");
  EXPECT_FALSE(picker->DroppedDown());
  picker->Plus();
  Open();
  EXPECT_EQ(picker->Operand(), 0);
  EXPECT_EQ(picker->Operation(), Gsedit::cpPlus) << "the pending operation stays";
}

}  // namespace
