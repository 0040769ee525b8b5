// The popup list and the combo boxes: rows, scrolling and hover of the open list, display modes, colour text,
// completion, incremental search on the clock, the list's size, keys and wheel, and what a release chooses.

#include <string>
#include <vector>

#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "platform/testing/ManualClock.h"
#include "popup_support.h"

using namespace controls_test;
using Gsedit::TGsComboBox;
using Gspopupcontrol::TGsPopupList;

namespace {

class ComboTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    combo = Add<TGsComboBox>(TRect{10, 10, 131, 31});
    for (const char* s : {"Apple", "Apricot", "Banana"}) combo->Items()->Add(s);
    other = Add<Gsedit::TGsEdit>(TRect{10, 200, 100, 221});
    Pump();
    combo->SetFocus();
    Pump();
  }
  TGsPopupList* list() { return combo->PopupList(); }
  void Fill(int n) {
    combo->Items()->Clear();
    for (int i = 0; i < n; ++i) combo->Items()->Add("Item " + std::to_string(i));
  }
  void Open() { AltKey(VK_DOWN); }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
      const char s[2] = {*c, 0};
      input::Key(std::toupper(static_cast<unsigned char>(*c)), s);
    }
    Pump();
  }
  TGsComboBox* combo = nullptr;
  Gsedit::TGsEdit* other = nullptr;
};

TEST_F(ComboTest, TheListShowsAScrollBarOnlyBeyondItsRowCount) {
  Fill(8);
  Open();
  EXPECT_FALSE(list()->VertScrollBar()->Visible());
  input::Key(VK_ESCAPE, "\x1b");
  Pump();
  Fill(9);
  Open();
  EXPECT_TRUE(list()->VertScrollBar()->Visible());
}

TEST_F(ComboTest, TheOpenListScrollsTheCurrentItemIntoView) {
  Fill(20);
  combo->SetItemIndex(15);
  Open();
  EXPECT_EQ(list()->GetVisibleCount(), 8);
  EXPECT_EQ(list()->VertScrollBar()->Position(), 8);
  EXPECT_EQ(list()->HoverIndex(), 15);
}

TEST_F(ComboTest, HoverFollowsThePointerAndAReleaseChoosesTheRow) {
  Open();
  input::Click(list()->Handle(), POINT{10, 10});  // completes the opening
  Pump();
  input::MouseMove(list()->Handle(), POINT{10, 2 + 16 * 2 + 3});
  Pump();
  EXPECT_EQ(list()->HoverIndex(), 2);
  EXPECT_EQ(list()->OldHoverIndex(), -1);
  input::Click(list()->Handle(), POINT{10, 2 + 16 * 2 + 3});
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "Banana");
}

TEST_F(ComboTest, AReleaseOnTheScrollBarChoosesNothing) {
  Fill(20);
  combo->SetItemIndex(1);
  Open();
  input::Click(list()->Handle(), POINT{10, 10});
  Pump();
  const int barX = list()->ClientWidth() - 4;
  input::Click(list()->Handle(), POINT{barX, list()->ClientHeight() / 2});
  Pump();
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 1);
}

// The list's text of an item in each display mode; a name that is no number indents nothing.
class TListProbe : public TGsPopupList {
 public:
  using TGsPopupList::DisplayText;
  using TGsPopupList::TGsPopupList;
};

TEST(PopupList, DisplayModesShowNamesValuesAndIndents) {
  TStringList items;
  for (const char* s : {"2=Two", "plain", "x=Ex"}) items.Add(s);
  TListProbe probe(nullptr);
  probe.SetItems(&items);
  struct Row {
    Gsedit::TItemsDisplayMode mode;
    int index;
    const char* text;
    int indent;
  };
  const Row rows[] = {
      {Gsedit::dmDefault, 0, "2=Two", 0}, {Gsedit::dmNameList, 0, "2", 0},     {Gsedit::dmNameList, 1, "", 0},
      {Gsedit::dmValueList, 0, "Two", 0}, {Gsedit::dmValueList, 1, "lain", 0}, {Gsedit::dmIndentList, 0, "Two", 20},
      {Gsedit::dmIndentList, 2, "Ex", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.mode) + "/" + std::to_string(r.index));
    probe.SetDisplayMode(r.mode);
    int indent = -1;
    EXPECT_EQ(probe.DisplayText(r.index, indent), r.text);
    EXPECT_EQ(indent, r.indent);
  }
  EXPECT_EQ(probe.GetValueFromIndex(-1), "");
  probe.SetItemHeight(0);
  EXPECT_EQ(probe.ItemHeight(), 1);
}

TEST(ColorText, BothNotationsWithAndWithoutNames) {
  struct Row {
    TColor color;
    bool names;
    const char* library;
    const char* web;
  };
  const Row rows[] = {
      {clWhite, false, "$00FFFFFF", "#FFFFFF"},
      {clWhite, true, "clWhite", "transparent"},
      {clRed, true, "clRed", "red"},
      {TColor(0x00FFFF00), true, "clAqua", "aqua"},
      {TColor(0x00123456), true, "$00123456", "#563412"},
      {TColor(0x00123456), false, "$00123456", "#563412"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.library);
    EXPECT_EQ(Gspopupcontrol::LibraryColorToString(r.color, r.names), r.library);
    EXPECT_EQ(Gspopupcontrol::WebColorToString(r.color, r.names), r.web);
  }
  const int face = ColorToRGB(clBtnFace);
  char want[8];
  snprintf(want, sizeof want, "#%02X%02X%02X", face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF);
  EXPECT_EQ(Gspopupcontrol::WebColorToString(clBtnFace, false), want);
}

TEST_F(ComboTest, TypingCompletesAnItemAndBackspaceTakesTheTailAndTheLastLetter) {
  combo->AutoComplete = true;
  Type("a");
  EXPECT_EQ(combo->Text(), "Apple");
  EXPECT_EQ(combo->SelStart(), 1);
  EXPECT_EQ(combo->SelLength(), 4);
  EXPECT_EQ(combo->ItemIndex(), 0);
  Type("pr");
  EXPECT_EQ(combo->Text(), "Apricot");
  EXPECT_EQ(combo->SelStart(), 3);
  EXPECT_EQ(combo->SelLength(), 4);
  EXPECT_EQ(combo->ItemIndex(), 1);
  input::Key(VK_BACK, "\b");
  Pump();
  EXPECT_EQ(combo->Text(), "Ap");
  EXPECT_EQ(combo->SelStart(), 2);
}

TEST_F(ComboTest, ATextThatMatchesNoItemStaysAsTypedWithNoItem) {
  combo->AutoComplete = true;
  combo->SetItemIndex(2);
  combo->SetText("");
  Type("z");
  EXPECT_EQ(combo->Text(), "z");
  EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(ComboTest, IncrementalSearchStartsOverAfterThePause) {
  platform_testing::ManualClock clock;
  combo->AutoComplete = true;
  combo->SetStyle(Gsedit::dsDropDownList);
  std::vector<int> seen;
  for (const char* c : {"a", "p", "r"}) {
    Type(c);
    seen.push_back(combo->ItemIndex());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(combo->Text(), "Apricot");
  clock.AdvanceTime(749);
  Type("b");
  EXPECT_EQ(combo->ItemIndex(), 1) << "still searching for Aprb";
  clock.AdvanceTime(750);
  Type("b");
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "Banana");
}

TEST_F(ComboTest, TheListIsSizedByItsItemsRowCountAndWidth) {
  struct Row {
    int items, listWidth;
    int width, clientHeight;
  };
  const Row rows[] = {{3, 0, 121, 3 * 16 + 4}, {20, 0, 121, 8 * 16 + 4}, {3, 50, 121, 52}, {3, 300, 300, 52}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.items) + "/" + std::to_string(r.listWidth));
    Fill(r.items);
    combo->SetListWidth(r.listWidth);
    TPoint p(0, 0);
    combo->BeforeDrop(p);
    EXPECT_EQ(list()->Width(), r.width);
    EXPECT_EQ(list()->ClientHeight(), r.clientHeight);
  }
}

TEST_F(ComboTest, KeysAndWheelStepThroughTheItemsWithinTheEnds) {
  HWND h = combo->Handle();
  auto key = [](int vk) {
    input::Key(vk);
    Pump();
  };
  key(VK_DOWN);
  EXPECT_EQ(combo->ItemIndex(), 0);
  key(VK_UP);
  EXPECT_EQ(combo->ItemIndex(), 0);
  input::Wheel(h, POINT{5, 5}, -120);
  input::Wheel(h, POINT{5, 5}, -120);
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 2);
  key(VK_DOWN);
  input::Wheel(h, POINT{5, 5}, -120);
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 2) << "nothing below the last item";
  EXPECT_EQ(combo->Text(), "Banana");
  // As an in-place editor the keys are the host's and the wheel does nothing.
  combo->SetInplaceEditor(true);
  key(VK_UP);
  input::Wheel(h, POINT{5, 5}, 120);
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 2);
  combo->SetInplaceEditor(false);
  // Open, the keys move the highlighted row and the item with it.
  Open();
  key(VK_UP);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(list()->HoverIndex(), 1);
  EXPECT_TRUE(combo->DroppedDown());
}

TEST_F(ComboTest, ClickThenSelectOnlyWhenTheItemChanges) {
  combo->AutoComplete = true;
  std::vector<std::string> events;
  combo->OnClick = [&](TObject*) { events.push_back("click"); };
  combo->OnSelect = [&](TObject*) { events.push_back("select"); };
  Type("a");
  EXPECT_EQ(events, (std::vector<std::string>{"click", "select"}));
  Type("p");
  EXPECT_EQ(events.size(), 2u);
  Type("r");
  EXPECT_EQ(events, (std::vector<std::string>{"click", "select", "click", "select"}));
}

TEST_F(ComboTest, NameAndValueDisplayModes) {
  combo->Items()->Clear();
  combo->Items()->Add("1=One");
  combo->Items()->Add("2=Two");
  combo->DisplayMode = Gsedit::dmNameList;
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "2");
  combo->DisplayMode = Gsedit::dmValueList;
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "Two");
  EXPECT_EQ(combo->GetItemName(), "2");
  EXPECT_EQ(combo->GetItemValue(), "Two");
  EXPECT_EQ(combo->SearchFor("2=Tx"), 1);
  EXPECT_EQ(combo->SearchFor("3"), -1);
  EXPECT_EQ(combo->LocateKey('1'), 0);
}

}  // namespace

namespace {

TEST_F(ComboTest, TheHighlightedRowIsPaintedInTheSelectionColours) {
  ThemesOn classic(false);
  combo->SetItemIndex(1);
  Open();
  const int mid = 2 + 16 + 8;  // row 1
  EXPECT_EQ(PixelAt(list()->Handle(), 60, mid), static_cast<COLORREF>(ColorToRGB(clHighlight)));
  EXPECT_EQ(PixelAt(list()->Handle(), 60, 2 + 8), static_cast<COLORREF>(ColorToRGB(clWindow)));
  // Below the last row the list's colour fills the rest.
  combo->SetDropDownColor(clYellow);
  input::Key(VK_ESCAPE, "\x1b");
  Pump();
  combo->SetListWidth(200);
  Open();
  EXPECT_EQ(PixelAt(list()->Handle(), 150, 2 + 8), static_cast<COLORREF>(ColorToRGB(clYellow)));
}

}  // namespace
