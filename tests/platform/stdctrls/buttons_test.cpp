// Buttons and choices: the events their setters and clicks raise, owner drawing, groups and kinds.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowObject.h"
#include "platform/testing/ManualClock.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/gui/FormTest.h"

namespace {

class ButtonsTest : public FormTest {
 protected:
  void Count(TControl* c, int& counter) {
    c->OnClick = [&counter](TObject*) { ++counter; };
  }
  void ClickOn(TWinControl* c) {
    input::Click(c->Handle(), POINT{c->Width() / 2, c->Height() / 2});
    Pump();
  }
};

// A push button drawn by its owner: records the item states it is asked to draw.
class TOwnerDrawnButton : public TButton {
 public:
  using TButton::TButton;
  std::vector<UINT> states;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CN_DRAWITEM) {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      states.push_back(item->itemState);
      EXPECT_NE(item->hDC, nullptr);
      EXPECT_EQ(item->CtlType, ODT_BUTTON);
      EXPECT_EQ(item->rcItem.right, Width());
      HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
      FillRect(item->hDC, &item->rcItem, brush);
      DeleteObject(brush);
      Message.Result = TRUE;
      return;
    }
    TButton::Dispatch(Message);
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TButton::CreateParams(Params);
    Params.Style |= BS_OWNERDRAW;
  }
};

}  // namespace

TEST_F(ButtonsTest, SettingCheckedRaisesOnClickOnlyWhenItChanges) {
  auto* box = Add<TCheckBox>(TRect{10, 10, 150, 30});
  int clicks = 0;
  Count(box, clicks);
  box->SetChecked(true);
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box->SetChecked(false);
  EXPECT_EQ(clicks, 2);
  ClickOn(box);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 3);
  box->SetAllowGrayed(true);
  box->SetChecked(false);
  ClickOn(box);
  EXPECT_EQ(box->State(), cbGrayed);
  ClickOn(box);
  EXPECT_EQ(box->State(), cbChecked);
}

TEST_F(ButtonsTest, ASpaceBarPressTogglesACheckBoxAndAReleaseOutsideDoesNot) {
  auto* box = Add<TCheckBox>(TRect{10, 10, 150, 30});
  box->SetFocus();
  Pump();
  input::Key(VK_SPACE, " ");
  Pump();
  EXPECT_TRUE(box->Checked());
  input::MouseDown(box->Handle(), POINT{5, 5}, VK_LBUTTON);
  Pump();
  input::MouseMove(box->Handle(), POINT{300, 5});
  input::MouseUp(box->Handle(), POINT{300, 5}, VK_LBUTTON);
  Pump();
  EXPECT_TRUE(box->Checked());
}

TEST_F(ButtonsTest, RadioButtonsOfOneParentCheckOneAtATime) {
  auto* a = Add<TRadioButton>(TRect{10, 10, 150, 30});
  auto* b = Add<TRadioButton>(TRect{10, 40, 150, 60});
  int clicksA = 0, clicksB = 0;
  Count(a, clicksA);
  Count(b, clicksB);
  a->SetChecked(true);
  ClickOn(b);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  b->SetChecked(false);  // unchecking raises nothing
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);
  Pump();
  EXPECT_EQ(DrawnCheck(a), "unchecked");
  EXPECT_EQ(DrawnCheck(b), "unchecked");
  ClickOn(a);
  EXPECT_EQ(DrawnCheck(a), "checked");
  ClickOn(b);
  EXPECT_EQ(DrawnCheck(a), "unchecked") << "the look of the button left keeps no mark";
  EXPECT_EQ(DrawnCheck(b), "checked");
}

// A radio group shows one choice, the one it holds and hands on, whatever chose it: the mouse, an arrow (which moves
// the focus and the choice together, round from the last item to the first as the system's dialogs go), Space on
// an item the focus reached unchosen, or the program. Each step is checked on the pixels, so a look that keeps an
// earlier mark shows.
TEST_F(ButtonsTest, ARadioGroupShowsOneChoiceAfterClicksKeysAndItsIndex) {
  auto* before = Add<TEdit>(TRect{10, 10, 150, 34});
  auto* group = Add<TRadioGroup>(TRect{10, 40, 310, 230});
  auto* after = Add<TButton>(TRect{10, 240, 85, 265});
  group->SetCaption(" How to Handle Update Installations? ");
  for (const char* item :
       {"Temp and run", "Folder and run", "Folder only", "Open the file", "Open the page", "Nothing"})
    group->Items()->Add(item);
  std::vector<int> seen;
  group->OnClick = [&](TObject*) { seen.push_back(group->ItemIndex()); };
  group->SetItemIndex(0);
  Pump();
  auto click = [&](int i) { return [this, group, i] { ClickOn(group->Buttons(i)); }; };
  auto key = [](int vk, const char* text = nullptr) {
    return [vk, text] {
      input::Key(vk, text);
      Pump();
    };
  };
  auto index = [group](int i) { return [group, i] { group->SetItemIndex(i); }; };
  const struct {
    const char* step;
    std::function<void()> act;
    int chosen;
    bool raises;
  } steps[] = {
      {"a click on the third item", click(2), 2, true},
      {"then on the second", click(1), 1, true},
      {"then on the fifth", click(4), 4, true},
      {"a click on the chosen item", click(4), 4, false},
      {"Down", key(VK_DOWN), 5, true},
      {"Down on the last item goes round to the first", key(VK_DOWN), 0, true},
      {"Up on the first goes round to the last", key(VK_UP), 5, true},
      {"Left", key(VK_LEFT), 4, true},
      {"Right", key(VK_RIGHT), 5, true},
      {"Up", key(VK_UP), 4, true},
      {"the program's index, the focus staying on the fifth item", index(1), 1, true},
      {"an arrow goes on from the item with the focus", key(VK_UP), 3, true},
      {"no choice", index(-1), -1, false},
      {"an arrow with no choice", key(VK_DOWN), 4, true},
      {"no choice again", index(-1), -1, false},
      {"Space on the item with the focus", key(VK_SPACE, " "), 4, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    seen.clear();
    s.act();
    Pump();
    EXPECT_EQ(group->ItemIndex(), s.chosen);
    EXPECT_EQ(DrawnChoice(group), s.chosen < 0 ? "" : std::to_string(s.chosen));
    EXPECT_EQ(seen, s.raises ? std::vector<int>{s.chosen} : std::vector<int>{}) << "what OnClick saw";
    for (int i = 0; i < group->Items()->Count(); ++i) EXPECT_EQ(group->Buttons(i)->Checked(), i == s.chosen) << i;
  }

  // Tab comes into the group at the chosen item and leaves it at once; Shift+Tab comes back to the chosen item.
  auto focused = [&]() -> std::string {
    TWinControl* active = form->ActiveControl();
    for (int i = 0; i < group->Items()->Count(); ++i) {
      if (active == group->Buttons(i)) return "item " + std::to_string(i);
    }
    return active == before ? "the edit" : active == after ? "the button" : "another control";
  };
  const struct {
    int chosen;
    int entered;
  } tabs[] = {{3, 3}, {0, 0}, {5, 5}, {-1, 0}};
  for (const auto& t : tabs) {
    SCOPED_TRACE("chosen " + std::to_string(t.chosen));
    group->SetItemIndex(t.chosen);
    before->SetFocus();
    Pump();
    input::Key(VK_TAB, "\t");
    Pump();
    EXPECT_EQ(focused(), "item " + std::to_string(t.entered));
    EXPECT_EQ(group->ItemIndex(), t.chosen) << "coming in by Tab chooses nothing";
    input::Key(VK_TAB, "\t");
    Pump();
    EXPECT_EQ(focused(), "the button");
    input::KeyDown(VK_SHIFT);
    input::Key(VK_TAB, "\t");
    input::KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(focused(), "item " + std::to_string(t.entered));
    EXPECT_EQ(DrawnChoice(group), t.chosen < 0 ? "" : std::to_string(t.chosen));
  }

  // The last item chosen and taken out of the list: the new last one is chosen, and drawn so.
  group->SetItemIndex(5);
  group->Items()->Delete(5);
  Pump();
  EXPECT_EQ(group->ItemIndex(), 4);
  EXPECT_EQ(DrawnChoice(group), "4");
}

TEST_F(ButtonsTest, RadioGroupItemIndexRaisesOnClickAndFollowsClicks) {
  auto* group = Add<TRadioGroup>(TRect{10, 10, 310, 200});
  group->SetCaption(" How to Handle Update Installations? ");
  for (const char* item : {"Download and run", "Download only", "Do NOTHING"}) group->Items()->Add(item);
  int clicks = 0;
  Count(group, clicks);
  EXPECT_EQ(group->ItemIndex(), -1);
  group->SetItemIndex(0);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(group->Buttons(0)->Checked());
  group->SetItemIndex(0);
  EXPECT_EQ(clicks, 1);
  Pump();
  ClickOn(group->Buttons(2));
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(group->Buttons(0)->Checked());
  // The buttons sit one under the other inside the frame, below the caption.
  EXPECT_GT(group->Buttons(0)->Top(), 5);
  EXPECT_LT(group->Buttons(0)->Top(), group->Buttons(1)->Top());
  EXPECT_LE(group->Buttons(2)->Top() + group->Buttons(2)->Height(), group->Height());
  group->Items()->Delete(2);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(group->ControlCount(), 2) << "the freed button left the group";
}

TEST_F(ButtonsTest, AClickHandsTheModalResultToTheFormAndEnterPressesTheDefaultButton) {
  auto* ok = Add<TButton>(TRect{10, 10, 85, 35});
  ok->SetCaption("&OK");
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  auto* edit = Add<TEdit>(TRect{10, 50, 200, 75});
  int clicks = 0;
  Count(ok, clicks);
  ClickOn(ok);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form->ModalResult(), mrOk);
  form->SetModalResult(mrNone);
  edit->SetFocus();
  Pump();
  input::Key(VK_RETURN, "\r");
  Pump();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(form->ModalResult(), mrOk);
}

// The desktop repeats the key-down of a key held past its repeat delay; each repeat clicked the button again, so
// Enter held on a button whose click changes what it does next carried that out too. Held however long, a key
// press is one click, as the space bar's (which clicks on release) always was.
TEST_F(ButtonsTest, AKeyHeldDownIsOneClickHoweverLongItIsHeld) {
  auto* ok = Add<TButton>(TRect{10, 10, 85, 35});
  ok->SetCaption("&OK");
  ok->SetDefault(true);
  auto* cancel = Add<TButton>(TRect{95, 10, 170, 35});
  cancel->SetCaption("&Cancel");
  cancel->SetCancel(true);
  auto* check = Add<TCheckBox>(TRect{10, 50, 150, 70});
  check->SetCaption("&Use");
  auto* speed = Add<TSpeedButton>(TRect{160, 50, 183, 72});
  speed->SetCaption("&S");
  auto* edit = Add<TEdit>(TRect{10, 90, 200, 114});
  int okClicks = 0, cancelClicks = 0, checkClicks = 0, speedClicks = 0;
  Count(ok, okClicks);
  Count(cancel, cancelClicks);
  Count(check, checkClicks);
  Count(speed, speedClicks);
  const struct {
    const char* name;
    TWinControl* focus;
    int key;
    const char* text;
    bool alt;
    int& clicks;
  } cases[] = {
      {"Enter on the default button from an edit", edit, VK_RETURN, "\r", false, okClicks},
      {"Enter on a focused button", cancel, VK_RETURN, "\r", false, cancelClicks},
      {"Escape on the cancel button", edit, VK_ESCAPE, "\x1b", false, cancelClicks},
      {"Space on a focused button", ok, VK_SPACE, " ", false, okClicks},
      {"a button's mnemonic", edit, 'O', "o", true, okClicks},
      {"a check box's mnemonic", edit, 'U', "u", true, checkClicks},
      {"a speed button's mnemonic", edit, 'S', "s", true, speedClicks},
  };
  // The repeats as the toolkit marks them (Wayland), and as the X server sends them: plain presses, which carry
  // its times as the presses and releases of the keys do. Held for two presses, the next one `gap` milliseconds
  // after the first one's release: a program types a key twice within one millisecond of the server's time.
  const struct {
    const char* name;
    bool marked;
    DWORD gap;
  } repeats[] = {
      {"repeats marked", true, 0},
      {"repeats as plain presses", false, 200},
      {"repeats as plain presses, the next press at its release's time", false, 0},
  };
  DWORD time = 5000;
  for (const auto& r : repeats) {
    SCOPED_TRACE(r.name);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      c.focus->SetFocus();
      Pump();
      const int before = c.clicks;
      // The first press's repeats click nothing, and the next press is a click of its own.
      for (int press = 1; press <= 2; ++press) {
        if (c.alt) input::KeyDown(VK_MENU);
        input::KeyDown(c.key, c.text, r.marked ? 0 : time);
        for (int repeat = 0; repeat < 12; ++repeat) {
          input::KeyRepeat(c.key, c.text, r.marked);
          Pump();
        }
        time += 700;
        input::KeyUp(c.key, r.marked ? 0 : time);
        time += r.gap;
        if (c.alt) input::KeyUp(VK_MENU);
        Pump();
        EXPECT_EQ(c.clicks - before, press);
      }
    }
  }
  EXPECT_FALSE(check->Checked()) << "toggled six times, once per press";
  EXPECT_EQ(edit->Text(), "") << "no repeat reached the edit";
}

// A key down is a press of its own only when it was up, wherever in the program it went down or up: Enter pressed on
// the form and let go in a window or menu of the toolkit's own is up at its next press, which clicks; pressed there
// and held into the form (a message box that closes at the first press), or held from the form into a dialog of
// ours, it is the same key held, and its repeats click nothing.
TEST_F(ButtonsTest, AKeyIsDownOrUpWhereverInTheProgramItWentDownOrUp) {
  auto* ok = Add<TButton>(TRect{10, 10, 85, 35});
  ok->SetCaption("OK");
  ok->SetDefault(true);
  auto* edit = Add<TEdit>(TRect{10, 50, 200, 74});
  int clicks = 0;
  Count(ok, clicks);
  QWidget* const host = form->Handle()->host;
  auto keysHere = [&] {
    form->SetFocus();
    edit->SetFocus();
    host->activateWindow();
    return WaitUntil([&] { return QApplication::activeWindow() == host && edit->Focused(); });
  };
  auto pressOnce = [&](DWORD time) {
    input::KeyDown(VK_RETURN, "\r", time);
    input::KeyUp(VK_RETURN, time + 50);
    Pump();
  };
  auto heldHere = [&] {
    for (int repeat = 0; repeat < 6; ++repeat) {
      input::KeyRepeat(VK_RETURN, "\r", false);
      Pump();
    }
  };

  // Opens the toolkit's window, which takes the keys. A menu only lets the key go: the test's window system
  // activates a menu as it shows it, and leaves no window active as it closes it, which lets every key go.
  const struct {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> open;
    bool holdFromIt;
  } toolkit[] = {
      {"a window of the toolkit's own",
       [] {
         auto window = std::make_unique<QWidget>();
         window->show();
         window->activateWindow();
         EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window.get(); }));
         return window;
       },
       true},
      {"a menu of the toolkit's own",
       [] {
         auto menu = std::make_unique<QMenu>();
         menu->addAction("Item");
         menu->popup(QPoint(150, 150));
         EXPECT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() == menu.get(); }));
         return std::unique_ptr<QWidget>(std::move(menu));
       },
       false},
  };
  for (const auto& t : toolkit) {
    SCOPED_TRACE(t.name);
    ASSERT_TRUE(keysHere());
    clicks = 0;
    input::KeyDown(VK_RETURN, "\r", 9000);
    Pump();
    ASSERT_EQ(clicks, 1);
    QTest::keyRelease(t.open().get(), Qt::Key_Return);
    ASSERT_TRUE(keysHere());
    pressOnce(9900);
    EXPECT_EQ(clicks, 2) << "the press after the release in the toolkit's window passed for a repeat";
    if (!t.holdFromIt) continue;

    QTest::keyPress(t.open().get(), Qt::Key_Return);
    ASSERT_TRUE(keysHere());
    heldHere();
    EXPECT_EQ(clicks, 2) << "a repeat of the key held from the toolkit's window clicked";
    input::KeyUp(VK_RETURN, 10800);
    pressOnce(11000);
    EXPECT_EQ(clicks, 3) << "a press of its own";
  }

  auto* dialog = new TForm(nullptr);
  dialog->SetBounds(150, 150, 200, 100);
  auto* yes = new TButton(dialog);
  yes->SetBounds(10, 10, 75, 25);
  yes->SetParent(dialog);
  yes->SetDefault(true);
  int dialogClicks = 0;
  Count(yes, dialogClicks);
  ASSERT_TRUE(keysHere());
  clicks = 0;
  input::KeyDown(VK_RETURN, "\r", 12000);
  Pump();
  EXPECT_EQ(clicks, 1);
  dialog->Show();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == dialog->Handle()->host; }));
  heldHere();
  EXPECT_EQ(dialogClicks, 0) << "a repeat of the key held from the form clicked the dialog's button";
  input::KeyUp(VK_RETURN, 12800);
  pressOnce(13000);
  EXPECT_EQ(dialogClicks, 1) << "a press of its own in the dialog";
  EXPECT_EQ(clicks, 1);
  delete dialog;
}

// With IgnoreDoubleClicks a double click, or a quicker run of clicks, is one click; the presses are judged by
// their own times (the manual clock's here), also when the window handles them late.
TEST_F(ButtonsTest, ADoubleClickIsOneClickOfAButtonThatIgnoresDoubleClicks) {
  platform_testing::ManualClock clock;
  const DWORD d = GetDoubleClickTime();
  ASSERT_GT(d, 2u);
  // A press so many milliseconds after the one before (the first after a pause of its own), the desktop's second
  // press of a double click or not, and whether it clicks.
  struct Press {
    DWORD after;
    bool second;
    bool clicks;
  };
  const struct {
    const char* name;
    bool ignore;
    std::vector<Press> presses;
  } cases[] = {
      {"a double click is two clicks of a plain button", false, {{0, false, true}, {d / 4, true, true}}},
      {"a double click is one click", true, {{0, false, true}, {d / 4, true, false}}},
      {"a triple click is one click", true, {{0, false, true}, {d / 4, true, false}, {d / 4, false, false}}},
      {"a run of quick clicks is one click until a pause of the double-click time",
       true,
       {{0, false, true}, {d - 1, false, false}, {d - 1, false, false}, {d, false, true}}},
      {"a click one double-click time after the last is a click", true, {{0, false, true}, {d, false, true}}},
      // The desktop counted a double click by the presses' times; the window got to the second one later.
      {"a double click handled late is one click", true, {{0, false, true}, {2 * d, true, false}}},
  };
  auto* button = Add<TButton>(TRect{10, 10, 110, 40});
  int clicks = 0;
  Count(button, clicks);
  Pump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    button->SetIgnoreDoubleClicks(c.ignore);
    for (std::size_t i = 0; i < c.presses.size(); ++i) {
      const Press& p = c.presses[i];
      SCOPED_TRACE("press " + std::to_string(i));
      clock.AdvanceTime(i == 0 ? 10 * d : p.after);
      const int before = clicks;
      input::MouseDown(button->Handle(), POINT{50, 15}, VK_LBUTTON, p.second);
      Pump();
      EXPECT_EQ(button->Perform(BM_GETSTATE, 0, 0) == BST_PUSHED, p.clicks) << "pressed only when it will click";
      input::MouseUp(button->Handle(), POINT{50, 15}, VK_LBUTTON);
      Pump();
      EXPECT_EQ(clicks - before, p.clicks ? 1 : 0);
    }
  }
}

// Alt and a letter is the form's mnemonic whatever control has the focus, an edit included; a letter that no
// control takes is neither typed nor taken.
TEST_F(ButtonsTest, AltAndAMnemonicPressesTheButtonFromEveryKindOfFocusedControl) {
  auto* ok = Add<TButton>(TRect{300, 250, 380, 275});
  ok->SetCaption("&OK");
  int clicks = 0;
  Count(ok, clicks);
  auto* edit = Add<TEdit>(TRect{10, 10, 200, 34});
  auto* memo = Add<TMemo>(TRect{10, 40, 200, 100});
  auto* check = Add<TCheckBox>(TRect{10, 110, 200, 130});
  check->SetCaption("&Use");
  auto alt = [](char letter) {
    const char typed[2] = {letter, 0};
    input::KeyDown(VK_MENU);
    input::Key(std::toupper(static_cast<unsigned char>(letter)), typed);
    input::KeyUp(VK_MENU);
    Pump();
  };
  const struct {
    const char* name;
    TWinControl* control;
  } focused[] = {{"edit", edit}, {"memo", memo}, {"check box", check}, {"button", ok}};
  for (const auto& f : focused) {
    SCOPED_TRACE(f.name);
    f.control->SetFocus();
    input::Key('X', "x");
    Pump();
    clicks = 0;
    alt('o');
    EXPECT_EQ(clicks, 1);
    alt('q');
    EXPECT_EQ(clicks, 1);
  }
  EXPECT_EQ(edit->Text(), "x") << "Alt+letters type nothing";
  EXPECT_EQ(memo->Text(), "x");
  alt('u');
  EXPECT_TRUE(check->Checked()) << "a check box's mnemonic from the button";
}

TEST_F(ButtonsTest, AnOwnerDrawnButtonIsAskedForItsFaceWithThePressedState) {
  auto* button = Add<TOwnerDrawnButton>(TRect{10, 10, 110, 40});
  Pump();
  ASSERT_FALSE(button->states.empty());
  EXPECT_FALSE(button->states.back() & ODS_SELECTED);
  EXPECT_EQ(PixelAt(button->Handle(), 5, 5), RGB(0, 128, 0));
  input::MouseDown(button->Handle(), POINT{20, 10}, VK_LBUTTON);
  Pump();
  EXPECT_TRUE(button->states.back() & ODS_SELECTED);
  input::MouseUp(button->Handle(), POINT{20, 10}, VK_LBUTTON);
  Pump();
  EXPECT_FALSE(button->states.back() & ODS_SELECTED);
}

TEST_F(ButtonsTest, SpeedButtonsOfAGroupAreDownOneAtATime) {
  auto* a = Add<TSpeedButton>(TRect{10, 10, 33, 32});
  auto* b = Add<TSpeedButton>(TRect{40, 10, 63, 32});
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  int clicks = 0;
  Count(b, clicks);
  a->SetDown(true);
  input::Click(form->Handle(), POINT{50, 20});
  Pump();
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  EXPECT_EQ(clicks, 1);
  // Without AllowAllUp the button that is down stays down.
  input::Click(form->Handle(), POINT{50, 20});
  Pump();
  EXPECT_TRUE(b->Down());
  b->SetAllowAllUp(true);
  input::Click(form->Handle(), POINT{50, 20});
  Pump();
  EXPECT_FALSE(b->Down());
  // An ungrouped button is never down.
  auto* c = Add<TSpeedButton>(TRect{70, 10, 93, 32});
  c->SetDown(true);
  EXPECT_FALSE(c->Down());
}

TEST_F(ButtonsTest, ABitBtnKindSetsCaptionResultAndGlyphUntilChanged) {
  auto* button = Add<TBitBtn>(TRect{10, 10, 110, 40});
  button->SetKind(bkOK);
  EXPECT_EQ(button->Caption(), "OK");
  EXPECT_EQ(button->ModalResult(), mrOk);
  EXPECT_TRUE(button->Default());
  EXPECT_EQ(button->NumGlyphs(), 2);
  EXPECT_FALSE(button->Glyph()->Empty());
  EXPECT_EQ(button->Kind(), bkOK);
  button->SetModalResult(mrCancel);
  EXPECT_EQ(button->Kind(), bkCustom);
  Pump();
  int clicks = 0;
  Count(button, clicks);
  ClickOn(button);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form->ModalResult(), mrCancel);
}

TEST_F(ButtonsTest, OnCloseQueryCanVetoAClose) {
  bool allow = false;
  form->OnCloseQuery = [&allow](TObject*, bool& CanClose) { CanClose = allow; };
  form->Close();
  Pump();
  EXPECT_TRUE(form->Visible());
  allow = true;
  form->Close();
  Pump();
  EXPECT_FALSE(form->Visible());
}
