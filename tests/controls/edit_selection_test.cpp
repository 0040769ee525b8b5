// Every kind of edit shows its selection while it has the focus, and hides it without the focus only when
// HideSelection asks for it: the platform's edit and memo, the suite's edit and number edit, and the combo box
// whose completed tail is the selection.

#include <functional>
#include <string>

#include "controls/Gsedit.h"
#include "controls_support.h"
#include "platform/vcl/StdCtrls.h"

using namespace controls_test;

namespace {

struct EditKind {
  const char* name;
  std::function<TCustomEdit*(FormTest&, TForm*)> make;
};

class EditSelectionTest : public FormTest, public ::testing::WithParamInterface<EditKind> {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    edit = GetParam().make(*this, form);
    edit->SetBounds(10, 10, 160, 24);
    other = new TEdit(form);
    other->SetBounds(10, 200, 100, 24);
    other->SetParent(form);
    Pump();
  }
  // Pixels of the edit's client area in the highlight colour (the system colour: every look selects in it).
  int HighlightPixels() {
    Pump();
    const TRect r = edit->ClientRect();
    int n = 0;
    for (int y = 0; y < r.bottom; ++y) {
      for (int x = 0; x < r.right; ++x) n += PixelAt(edit->Handle(), x, y) == GetSysColor(COLOR_HIGHLIGHT);
    }
    return n;
  }
  TCustomEdit* edit = nullptr;
  TEdit* other = nullptr;
};

template <class T>
TCustomEdit* Make(FormTest&, TForm* form) {
  auto* e = new T(form);
  e->SetParent(form);
  e->SetText("1234567");
  return e;
}

TCustomEdit* MakeCombo(FormTest&, TForm* form) {
  auto* c = new Gsedit::TGsComboBox(form);
  c->SetParent(form);
  c->AutoComplete = true;
  for (const char* s : {"1234567", "Apricot"}) c->Items()->Add(s);
  return c;
}

// Selects the first five characters: with EM_SETSEL, or by typing into the combo box, which completes "12" to
// "1234567" and selects the completed tail.
void SelectFive(TCustomEdit* edit) {
  if (dynamic_cast<Gsedit::TGsComboBox*>(edit)) {
    for (const char* c : {"1", "2"}) input::Key(c[0], c);
    Pump();
    return;
  }
  SendMessage(edit->Handle(), EM_SETSEL, 0, 5);
}

TEST_P(EditSelectionTest, TheSelectionShowsWithTheFocusAndHidesWithoutItOnlyWhenAskedTo) {
  edit->SetFocus();
  Pump();
  SelectFive(edit);
  ASSERT_EQ(edit->SelLength(), 5);
  const int shown = HighlightPixels();
  EXPECT_GT(shown, 30) << "a focused edit shows its selection";

  other->SetFocus();
  SendMessage(edit->Handle(), EM_SETSEL, 0, 5);  // a number edit rewrites its text on leaving
  ASSERT_EQ(edit->SelLength(), 5);
  EXPECT_EQ(HighlightPixels(), 0) << "HideSelection hides it without the focus";

  edit->SetHideSelection(false);
  EXPECT_GT(HighlightPixels(), 30) << "without HideSelection it stays";

  edit->SetFocus();
  EXPECT_GT(HighlightPixels(), 30);
}

TEST_P(EditSelectionTest, ShiftAndAnArrowSelectVisibly) {
  if (dynamic_cast<Gsedit::TGsComboBox*>(edit)) GTEST_SKIP() << "its arrows choose items";
  edit->SetFocus();
  Pump();
  SendMessage(edit->Handle(), EM_SETSEL, 0, 0);
  input::KeyDown(VK_SHIFT);
  input::Key(VK_RIGHT);
  input::Key(VK_RIGHT);
  input::KeyUp(VK_SHIFT);
  Pump();
  ASSERT_EQ(edit->SelLength(), 2);
  EXPECT_GT(HighlightPixels(), 10);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EditSelectionTest,
                         ::testing::Values(EditKind{"Edit", Make<TEdit>}, EditKind{"Memo", Make<TMemo>},
                                           EditKind{"SuiteEdit", Make<Gsedit::TGsEdit>},
                                           EditKind{"NumberEdit", Make<Gsedit::TGsNumberEdit>},
                                           EditKind{"ComboBox", MakeCombo}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
