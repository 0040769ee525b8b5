// The colour picker and its grid: text and colour both ways in both notations, the typing filter, paste,
// the grid's cells, a release above the grid, and the colour dialog cancelled and confirmed.

#include <string>
#include <vector>

#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "platform/vcl/Clipbrd.h"
#include "popup_support.h"
#include "tests/support/gui/DialogAnswerer.h"

using namespace controls_test;
using Gsedit::TGsColorPicker;
using Gspopupcontrol::TGsColorPopup;

namespace {

class ColorTest : public PopupEditFixture<TGsColorPicker> {
 protected:
  TGsColorPopup* popup() { return picker->ColorPopup(); }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
      const char s[2] = {*c, 0};
      input::Key(std::toupper(static_cast<unsigned char>(*c)), s);
    }
    Pump();
  }
};

TEST_F(ColorTest, TextAndColourBothWaysInBothNotations) {
  EXPECT_EQ(picker->Text(), "$00FFFFFF");
  EXPECT_EQ(picker->SelectedColor(), clWhite);
  struct Row {
    bool web, names;
    TColor color;
    const char* text;
  };
  const Row rows[] = {
      {false, false, clRed, "$000000FF"}, {true, false, clRed, "#FF0000"},      {false, true, clRed, "clRed"},
      {true, true, clRed, "red"},         {true, true, clWhite, "transparent"}, {false, false, clNone, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    picker->SetWebColorFormat(r.web);
    picker->SetOptions(r.names ? Gsedit::TGsColorPickerOptions{Gsedit::coAllowColorNames}
                               : Gsedit::TGsColorPickerOptions{});
    picker->SetSelectedColor(clBlack);
    picker->SetSelectedColor(r.color);
    EXPECT_EQ(picker->Text(), r.text);
    picker->SetSelectedColor(clBlack);
    picker->SetTextToColor(r.text);
    EXPECT_EQ(picker->SelectedColor(), r.color);
  }
  picker->SetOptions({});
  picker->SetWebColorFormat(false);
  picker->SetSelectedColor(clRed);
  picker->SetWebColorFormat(true);
  EXPECT_EQ(picker->Text(), "#FF0000") << "switching the notation rewrites the text";
}

TEST_F(ColorTest, TypingIsFilteredAndAShortTextIsPaddedAtItsEnd) {
  picker->SetText("");
  Type("g0$0000FF#");
  EXPECT_EQ(picker->Text(), "$0000FF");
  other->SetFocus();
  Pump();
  EXPECT_EQ(picker->SelectedColor(), TColor(0x0000FF00));
  EXPECT_EQ(picker->Text(), "$0000FF") << "the text stays as typed";
}

TEST_F(ColorTest, APasteIsFilteredAndAStrayLetterKeepsTheLastColour) {
  picker->SetSelectedColor(clRed);
  picker->SelectAll();
  Clipboard()->SetAsText("zz00ff00");
  EXPECT_NO_THROW(picker->PasteFromClipboard());
  Pump();
  EXPECT_EQ(picker->Text(), "$00ff0000");
  EXPECT_EQ(picker->SelectedColor(), TColor(0x00FF0000));
  picker->SelectAll();
  Clipboard()->SetAsText("x");
  EXPECT_NO_THROW(picker->PasteFromClipboard());
  Pump();
  EXPECT_EQ(picker->Text(), "$x0000000");
  EXPECT_EQ(picker->SelectedColor(), TColor(0x00FF0000)) << "the text makes no colour: the last one stays";
  EXPECT_NO_THROW({
    other->SetFocus();
    Pump();
  });
  EXPECT_THROW(picker->SetTextToColor(picker->Text()), EConvertError);
}

// The popup keeps the control's black frame around its top strip too, themed or not: the strip is the colour of
// the page it opens over.
TEST_F(ColorTest, TheOpenPopupIsFramedAllRound) {
  for (bool themed : {false, true}) {
    SCOPED_TRACE(themed ? "themed" : "classic");
    ThemesOn look(themed);
    Open();
    const HWND h = popup()->Handle();
    const int w = popup()->ClientWidth(), height = popup()->ClientHeight();
    for (POINT p : {POINT{120, 0}, POINT{w - 1, 12}, POINT{0, 12}, POINT{120, height - 1}}) {
      EXPECT_EQ(PixelAt(h, p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
    }
    EXPECT_EQ(PixelAt(h, 120, 1), GetSysColor(COLOR_BTNFACE)) << "the strip inside";
    input::Key(VK_ESCAPE, "\x1b");
    Pump();
  }
}

TEST_F(ColorTest, TheGridsCellsAndAReleaseAboveThem) {
  struct Row {
    int c, r;
    TColor want;
  };
  const Row rows[] = {{0, 0, clBlack}, {1, 6, TColor(RGB(255, 0, 0))},     {20, 11, clWhite},
                      {3, 0, clBlack}, {1, 3, TColor(RGB(153, 153, 153))}, {9, 7, TColor(RGB(204, 0, 51))}};
  for (const Row& r : rows) EXPECT_EQ(popup()->Cell(r.c, r.r), r.want) << r.c << "," << r.r;
  std::vector<TColor> over;
  picker->OnColorOver = [&](TObject* Sender, TColor c) {
    EXPECT_EQ(Sender, picker);
    over.push_back(c);
  };
  Open();
  input::MouseMove(popup()->Handle(), POINT{15, 28 + 65});  // column 1, row 6
  Pump();
  ASSERT_FALSE(over.empty());
  EXPECT_EQ(over.back(), TColor(RGB(255, 0, 0)));
  input::Click(popup()->Handle(), POINT{15, 28 + 65});  // completes the opening
  Pump();
  input::Click(popup()->Handle(), POINT{15, 28 + 65});
  Pump();
  EXPECT_EQ(picker->SelectedColor(), TColor(RGB(255, 0, 0)));
  EXPECT_EQ(picker->Text(), "$000000FF");
  Open();
  input::Click(popup()->Handle(), POINT{120, 10});
  Pump();
  input::Click(popup()->Handle(), POINT{120, 10});
  Pump();
  EXPECT_EQ(picker->Text(), "") << "a release in the top strip chooses no colour";
  EXPECT_EQ(picker->SelectedColor(), clNone);
}

TEST_F(ColorTest, TheColourDialogCancelledAndConfirmed) {
  std::vector<bool> closes;
  picker->OnDialogClose = [&](TObject*, bool execute) { closes.push_back(execute); };
  std::vector<int> answers = {IDCANCEL, IDOK};
  size_t next = 0;
  DialogAnswerer answerer([&](TModalDialogRequest& r) {
    r.Result = answers[next++];
    r.Color = TColor(0x00563412);
  });
  auto clickColours = [&] {
    Open();
    auto* b = popup()->ColorsButton();
    input::MouseMove(popup()->Handle(), POINT{100, 60});
    Pump();
    input::MouseMove(popup()->Handle(), POINT{b->Left() + 5, b->Top() + 5});
    Pump();
    input::Click(popup()->Handle(), POINT{b->Left() + 5, b->Top() + 5});
    Pump();
  };
  clickColours();
  EXPECT_EQ(picker->Text(), "$00FFFFFF");
  EXPECT_FALSE(picker->DroppedDown());
  clickColours();
  EXPECT_EQ(picker->Text(), "$00563412");
  EXPECT_EQ(picker->SelectedColor(), TColor(0x00563412));
  EXPECT_EQ(closes, (std::vector<bool>{false, true}));
}

}  // namespace
