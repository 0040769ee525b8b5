// Menus: pop-up order, check marks, shortcuts and '&' mnemonics.
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/qt/GdiBackend.h"
#include "platform/qt/QtMenus.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/gui/DialogAnswerer.h"
#include "tests/support/gui/FormTest.h"
#include "tests/support/gui/Input.h"

namespace {

TMenuItem* AddItem(TMenuItem* parent, const String& caption, std::vector<std::string>* log = nullptr) {
  auto* item = new TMenuItem(nullptr);
  item->SetCaption(caption);
  if (log) item->OnClick = [log, caption](TObject*) { log->push_back("click " + caption); };
  parent->Add(item);
  return item;
}

}  // namespace

TEST(PopupMenu, OnPopupRunsBeforeTheMenuShowsAndTheClickAfterItCloses) {
  std::vector<std::string> log;
  TPopupMenu menu(nullptr);
  TMenuItem* refresh = AddItem(menu.Items(), "&Refresh", &log);
  menu.OnPopup = [&](TObject*) {
    log.push_back("popup");
    refresh->SetEnabled(true);
    AddItem(menu.Items(), "Added in OnPopup", &log);
  };
  menu.OnClose = [&](TObject*) { log.push_back("close"); };
  refresh->SetEnabled(false);
  DialogAnswerer answerer([&](TModalDialogRequest& r) {
    log.push_back("show " + std::to_string(r.Menu->Count()) + (r.Menu->Items(0)->Enabled() ? " enabled" : ""));
    r.Chosen = r.Menu->Items(0);
  });
  menu.Popup(30, 40);
  EXPECT_EQ(log, (std::vector<std::string>{"popup", "show 2 enabled", "close", "click &Refresh"}));
  EXPECT_EQ(answerer.seen().at(0).Position.x, 30);
  EXPECT_EQ(answerer.seen().at(0).Position.y, 40);
}

TEST(PopupMenu, DisabledHiddenAndParentItemsAreNeverClicked) {
  std::vector<std::string> log;
  TPopupMenu menu(nullptr);
  TMenuItem* off = AddItem(menu.Items(), "Off", &log);
  off->SetEnabled(false);
  TMenuItem* hidden = AddItem(menu.Items(), "Hidden", &log);
  hidden->SetVisible(false);
  TMenuItem* parent = AddItem(menu.Items(), "Parent", &log);
  TMenuItem* child = AddItem(parent, "Child", &log);
  TMenuItem* outside = new TMenuItem(nullptr);
  for (TMenuItem* pick : {off, hidden, parent, outside}) {
    DialogAnswerer answerer([&](TModalDialogRequest& r) { r.Chosen = pick; });
    menu.Popup(0, 0);
  }
  EXPECT_TRUE(log.empty());
  DialogAnswerer answerer([&](TModalDialogRequest& r) { r.Chosen = child; });
  menu.Popup(0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"click Child"}));
  delete outside;
}

TEST(MenuItem, AutoCheckTogglesAndRadioItemsCheckOneOfTheirGroup) {
  TPopupMenu menu(nullptr);
  TMenuItem* hide = AddItem(menu.Items(), "&Hide Disabled Packages");
  hide->SetAutoCheck(true);
  hide->Click();
  EXPECT_TRUE(hide->Checked());
  hide->Click();
  EXPECT_FALSE(hide->Checked());

  TMenuItem* a = AddItem(menu.Items(), "A");
  TMenuItem* b = AddItem(menu.Items(), "B");
  TMenuItem* other = AddItem(menu.Items(), "Other group");
  for (TMenuItem* item : {a, b, other}) {
    item->SetRadioItem(true);
    item->SetAutoCheck(true);
  }
  other->SetGroupIndex(1);
  other->Click();
  a->Click();
  b->Click();
  b->Click();  // a radio item stays checked when chosen again
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(other->Checked());
}

TEST(MenuItem, ManualCheckedAndDefaultAreExclusiveWhereTheyShouldBe) {
  TPopupMenu menu(nullptr);
  TMenuItem* first = AddItem(menu.Items(), "First");
  TMenuItem* second = AddItem(menu.Items(), "Second");
  first->SetDefault(true);
  second->SetDefault(true);
  EXPECT_FALSE(first->Default());
  EXPECT_EQ(menu.Items()->DefaultItem(), second);
  first->Click();  // without AutoCheck a click leaves the mark alone
  EXPECT_FALSE(first->Checked());
}

TEST(Mnemonics, AmpersandMarksTheMnemonicAndDoubledItStandsForItself) {
  struct Case {
    const char* caption;
    const char* stripped;
    const char* hotkey;
  };
  const Case cases[] = {{"E&xit", "Exit", "X"},          {"&Check for Updates Now", "Check for Updates Now", "C"},
                        {"Drag&&Drop", "Drag&Drop", ""}, {"Save && &Quit", "Save & Quit", "Q"},
                        {"Trailing&", "Trailing", ""},   {"-", "-", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(StripHotkey(c.caption), c.stripped);
    EXPECT_EQ(GetHotkey(c.caption), c.hotkey);
  }
  EXPECT_TRUE(IsAccel('x', "E&xit"));
  EXPECT_TRUE(IsAccel('X', "E&xit"));
  EXPECT_FALSE(IsAccel('E', "E&xit"));
}

TEST(Mnemonics, AltLetterFindsTheEntryOfTheBar) {
  TMainMenu menu(nullptr);
  TMenuItem* file = AddItem(menu.Items(), "&File");
  TMenuItem* view = AddItem(menu.Items(), "&View");
  EXPECT_EQ(menu.FindMnemonic('V'), view);
  EXPECT_EQ(menu.FindMnemonic('f'), file);
  view->SetEnabled(false);
  EXPECT_EQ(menu.FindMnemonic('V'), nullptr);
  EXPECT_EQ(menu.FindMnemonic('H'), nullptr);
}

TEST(Mnemonics, TypingTheLetterInTheDesktopMenuChoosesTheItem) {
  std::vector<std::string> log;
  TPopupMenu menu(nullptr);
  AddItem(menu.Items(), "&Show Updater", &log);
  AddItem(menu.Items(), "-");
  AddItem(menu.Items(), "E&xit", &log);
  Pump();
  DialogAnswerer answerer([](TModalDialogRequest& r) {
    // Type the letter into the menu once it is up (and close it in any case, so a failure cannot hang).
    QTimer::singleShot(0, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(popup, &press);
      }
    });
    QTimer::singleShot(2000, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    r.Chosen = platform_detail::platform_qt::ExecMenu(r.Menu, r.Position);
  });
  menu.Popup(10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"click E&xit"}));
}

TEST(ShortCuts, TextAndKeysConvertBothWays) {
  struct Case {
    TShortCut shortCut;
    const char* text;
  };
  const Case cases[] = {{ShortCut('S', false, true, false), "Ctrl+S"},
                        {ShortCut(VK_F10, true, false, false), "Shift+F10"},
                        {ShortCut(VK_RETURN, false, false, true), "Alt+Enter"},
                        {ShortCut(VK_DELETE, true, true, false), "Shift+Ctrl+Del"},
                        {0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.shortCut);
  }
  EXPECT_EQ(TextToShortCut("ctrl+s"), ShortCut('S', false, true, false));
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), 0);
}

TEST(ShortCuts, TheMenuRunsTheItemWithTheShortcut) {
  std::vector<std::string> log;
  TMainMenu menu(nullptr);
  TMenuItem* file = AddItem(menu.Items(), "&File");
  TMenuItem* check = AddItem(file, "&Check for Updates Now", &log);
  check->SetShortCut(ShortCut(VK_F5, false, false, false));
  EXPECT_TRUE(menu.IsShortCut(ShortCut(VK_F5, false, false, false)));
  EXPECT_FALSE(menu.IsShortCut(ShortCut(VK_F6, false, false, false)));
  check->SetEnabled(false);
  EXPECT_FALSE(menu.IsShortCut(ShortCut(VK_F5, false, false, false)));
  EXPECT_EQ(log, (std::vector<std::string>{"click &Check for Updates Now"}));
}

// The desktop gives menus no font of its own here: the menus and their sub-menus speak in the screen's menu font,
// the forms' face and size, as the menu bar does, and not in the larger default face.
TEST(PopupMenu, MenusUseTheScreensMenuFont) {
  Pump();
  TMenuItem root(nullptr);
  TMenuItem* file = AddItem(&root, "&File");
  AddItem(file, "&Open");
  AddItem(&root, "E&xit")->SetDefault(true);
  QMenu menu;
  platform_detail::platform_qt::FillQtMenu(&menu, &root);
  const QFont forms = platform_detail::gdi::QtFont(Screen->MenuFont()->Handle());
  const int size = QFontInfo(forms).pixelSize();
  ASSERT_NE(size, QFontInfo(QApplication::font()).pixelSize()) << "the menu font must differ from the default";
  EXPECT_EQ(menu.font().family(), forms.family());
  EXPECT_EQ(QFontInfo(menu.font()).pixelSize(), size);
  QMenu* sub = menu.actions().at(0)->menu();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(QFontInfo(sub->font()).pixelSize(), size);
}

TEST(MenuItem, TheTreeKeepsOrderAndFreesSubItems) {
  TMainMenu menu(nullptr);
  TMenuItem* file = AddItem(menu.Items(), "&File");
  AddItem(file, "One");
  TMenuItem* two = AddItem(file, "Two");
  two->SetMenuIndex(0);
  EXPECT_EQ(file->Items(0), two);
  EXPECT_EQ(file->Find("one"), file->Items(1));
  EXPECT_EQ(two->GetParentMenu(), &menu);
  EXPECT_THROW(file->Items(5), EMenuError);
  file->Delete(0);
  EXPECT_EQ(file->Count(), 1);
  int changes = 0;
  menu.OnChange = [&](TObject*) { ++changes; };
  file->Items(0)->SetCaption("Renamed");
  EXPECT_EQ(changes, 1);
}

namespace {

class MenuKeys : public FormTest {};

// What a test's answerer saw of each menu shown: its items, whether it was opened as with a key, and whether it is a
// menu of a bar.
struct Shown {
  TMenuItem* menu;
  bool fromKeyboard;
  bool inBar;
  bool operator==(const Shown& o) const { return menu == o.menu && fromKeyboard == o.fromKeyboard && inBar == o.inBar; }
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
  // A pop-up menu's root has no caption: its first item tells it.
  const String name = !s.menu                                        ? String("(none)")
                      : s.menu->Caption().empty() && s.menu->Count() ? "the menu of " + s.menu->Items(0)->Caption()
                                                                     : s.menu->Caption();
  return out << "{" << name << (s.fromKeyboard ? ", with a key" : ", not with a key")
             << (s.inBar ? ", of a bar}" : ", a pop-up}");
}

}  // namespace

// Left and Right in a menu of the bar (the answerer plays them) go on to the neighbouring entry that drops a menu
// down, round the bar's ends and over entries that are hidden, disabled or a command of their own; the menus they open
// are opened as with a key, whatever opened the first. A bar of one menu opens it again.
TEST_F(MenuKeys, LeftAndRightWalkAlongTheBarRoundItsEnds) {
  std::vector<std::string> log;
  auto* bar = new TMainMenu(form);
  TMenuItem* file = AddItem(bar->Items(), "&File");
  AddItem(file, "&Open", &log);
  TMenuItem* hidden = AddItem(bar->Items(), "&Hidden");
  AddItem(hidden, "In the hidden one", &log);
  hidden->SetVisible(false);
  TMenuItem* view = AddItem(bar->Items(), "&View");
  AddItem(view, "&Toolbar", &log);
  TMenuItem* off = AddItem(bar->Items(), "&Off");
  AddItem(off, "In the disabled one", &log);
  off->SetEnabled(false);
  AddItem(bar->Items(), "&Go", &log);  // no menu of its own: a command on the bar
  TMenuItem* help = AddItem(bar->Items(), "&Help");
  AddItem(help, "&Contents", &log);
  form->SetMenu(bar);
  Pump();

  std::vector<int> ways;  // Left (-1) or Right (1) in each menu in turn; then its first item is chosen
  std::vector<Shown> shown;
  DialogAnswerer answerer([&](TModalDialogRequest& r) {
    shown.push_back(Shown{r.Menu, r.FromKeyboard, r.InBar});
    if (shown.size() > 20) return;  // a walk that never ends ends here, and shows in the list
    if (shown.size() <= ways.size()) {
      r.Sideways = ways[shown.size() - 1];
    } else {
      r.Chosen = r.Menu->Items(0);
    }
  });
  RECT window;
  GetWindowRect(form->Handle(), &window);
  const TRect fileRect = bar->EntryRect(file->MenuIndex());
  const struct {
    const char* name;
    std::function<void()> open;
    std::vector<int> ways;
    std::vector<Shown> shown;
    const char* picked;
  } rows[] = {
      {"a click on File, then Right three times and Left twice",
       [&] {
         SendMessage(form->Handle(), WM_NCLBUTTONDOWN, HTMENU,
                     MAKELPARAM(window.left + (fileRect.left + fileRect.right) / 2, window.top + fileRect.top + 2));
       },
       {1, 1, 1, -1, -1},
       {{file, false, true},
        {view, true, true},
        {help, true, true},
        {file, true, true},
        {help, true, true},
        {view, true, true}},
       "&Toolbar"},
      {"F10, then Left", [] { input::Key(VK_F10); }, {-1}, {{file, true, true}, {help, true, true}}, "&Contents"},
      {"Alt+H, then Right",
       [&] { SendMessage(form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 'h'); },
       {1},
       {{help, true, true}, {file, true, true}},
       "&Open"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ways = row.ways;
    shown.clear();
    log.clear();
    row.open();
    Pump();
    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(log, std::vector<std::string>{std::string("click ") + row.picked});
  }

  SCOPED_TRACE("a bar of one menu");
  view->SetVisible(false);
  help->SetEnabled(false);
  ways = {1, -1};
  shown.clear();
  log.clear();
  SendMessage(form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 'f');
  EXPECT_EQ(shown, (std::vector<Shown>{{file, true, true}, {file, true, true}, {file, true, true}}));
  EXPECT_EQ(log, std::vector<std::string>{"click &Open"});
}

// Shift+F10 and the menu key open the pop-up menu of the control with the focus, or an edit's own, as a menu opened
// with a key; a right click does not, nor does a menu that an item of such a menu opens in turn. No pop-up menu walks
// along a bar.
TEST_F(MenuKeys, TheContextMenuKeysOpenAPopUpMenuAsOneOpenedWithAKey) {
  auto* withMenu = Add<TEdit>(TRect{10, 10, 200, 34});
  auto* own = Add<TEdit>(TRect{10, 50, 200, 74});
  own->SetText("its own menu");
  auto* menu = new TPopupMenu(form);
  auto* next = new TPopupMenu(form);
  AddItem(next->Items(), "&Then");
  TMenuItem* opensNext = AddItem(menu->Items(), "&Opens another");
  opensNext->OnClick = [&](TObject*) { next->Popup(50, 50); };
  withMenu->SetPopupMenu(menu);
  Pump();
  std::vector<Shown> shown;
  DialogAnswerer answerer([&](TModalDialogRequest& r) {
    shown.push_back(Shown{r.Menu, r.FromKeyboard, r.InBar});
    if (r.Menu == menu->Items()) r.Chosen = opensNext;
  });
  const auto shiftF10 = [] {
    input::KeyDown(VK_SHIFT);
    input::Key(VK_F10);
    input::KeyUp(VK_SHIFT);
  };
  const struct {
    const char* name;
    std::function<void()> open;
    bool fromKeyboard;
  } cases[] = {
      {"Shift+F10", shiftF10, true},
      {"the menu key", [] { input::Key(VK_APPS); }, true},
      {"a right click",
       [&] {
         input::Click(withMenu->Handle(), POINT{20, 10}, VK_RBUTTON);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    withMenu->SetFocus();
    Pump();
    shown.clear();
    c.open();
    Pump();
    EXPECT_EQ(shown, (std::vector<Shown>{{menu->Items(), c.fromKeyboard, false}, {next->Items(), false, false}}));
  }

  SCOPED_TRACE("an edit's own menu");
  own->SetFocus();
  Pump();
  shown.clear();
  shiftF10();
  Pump();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].fromKeyboard);
  EXPECT_FALSE(shown[0].inBar);
}
