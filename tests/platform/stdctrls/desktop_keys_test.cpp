// Keys pressed on a real X server's keyboard, which repeats a key held past its repeat delay as a desktop does: in
// an edit a held key repeats what it does, on a button it is one click, in a radio group an arrow moves the choice at
// each press and repeat, keys typed as fast as a program types them arrive whole and in order, each press with its
// release, a key held as a box opens does nothing in it, and a Save dialog asks before it takes the name of a file
// that is there. The tests run in a copy of this program on a display of its own.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowObject.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/FormTest.h"
#include "tests/support/gui/Pixels.h"
#include "tests/support/gui/XDesktop.h"

namespace {

const char* const kChild = "TROVIX_DESKTOP_KEYS_CHILD";
constexpr std::uint32_t kReturn = 0xFF0D, kBackSpace = 0xFF08, kLeft = 0xFF51, kSpace = 0x20, kEscape = 0xFF1B,
                        kDown = 0xFF54, kAlt = 0xFFE9, kRight = 0xFF53, kF10 = 0xFFC7, kShift = 0xFFE1, kMenu = 0xFF67,
                        kControl = 0xFFE3, kHome = 0xFF50, kEnd = 0xFF57, kUp = 0xFF52, kPageDown = 0xFF56,
                        kTab = 0xFF09;

// What a key message was: "down A", "repeat A" (a key-down with the previous-state bit) or "up A".
std::string Described(const MSG& message) {
  const bool up = message.message == WM_KEYUP;
  const bool repeat = !up && (message.lParam & (static_cast<LPARAM>(1) << 30));
  const std::string key = message.wParam >= 'A' && message.wParam <= 'Z' ? std::string(1, char(message.wParam))
                                                                         : std::to_string(message.wParam);
  return std::string(up ? "up " : repeat ? "repeat " : "down ") + key;
}

class DesktopKeys : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    if (!std::getenv(kChild)) return;
    desktop_.emplace(std::getenv("DISPLAY"));
    ASSERT_TRUE(desktop_->connected());
    Application->OnMessage = [this](MSG& message, bool&) {
      if (message.message == WM_KEYDOWN || message.message == WM_KEYUP) keys.push_back(Described(message));
    };
  }
  // In the parent: runs `test` in a copy of this program on a display of its own.
  static void RunInACopy(const char* test) {
    std::string why;
    const std::optional<ChildResult> run = RunOnOwnDisplay(kChild, std::string("DesktopKeys.") + test, why);
    if (!run) GTEST_SKIP() << why;
    EXPECT_EQ(run->exitCode, 0) << run->out << run->err;
  }
  // The form's window has the keyboard, as a window manager gives it; `control` has the focus in it.
  ::testing::AssertionResult KeysTo(TWinControl* control) {
    QWidget* host = form->Handle()->host;
    if (!WaitUntil([&] { return host->windowHandle() && host->windowHandle()->isExposed(); }, 10000))
      return ::testing::AssertionFailure() << "the form never showed on the display";
    desktop_->Focus(static_cast<XDesktop::Window>(host->winId()));
    if (!WaitUntil([&] { return QApplication::activeWindow() == host; }, 10000))
      return ::testing::AssertionFailure() << "the form never had the keyboard";
    control->SetFocus();
    Pump();
    return control->Focused() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "no focus";
  }
  int Count(const std::string& described) const {
    return static_cast<int>(std::count(keys.begin(), keys.end(), described));
  }
  // Holds the key past the server's repeat delay, until three of its repeats have come, and waits for its release.
  ::testing::AssertionResult Hold(std::uint32_t keysym, const std::string& up) {
    keys.clear();
    const std::string repeat = "repeat " + up.substr(up.find(' ') + 1);
    if (!desktop_->HoldKey(keysym, [&] {
          Pump();
          return Count(repeat) >= 3;
        }))
      return ::testing::AssertionFailure() << "no XTEST, or the server did not repeat the held key";
    if (!WaitUntil([&] { return Count(up) == 1; }, 10000)) return ::testing::AssertionFailure() << "no release";
    Pump();
    return ::testing::AssertionSuccess();
  }

  // A menu item under `parent` whose choosing adds its caption to `ran`.
  TMenuItem* AddItem(TMenuItem* parent, const char* caption, std::vector<std::string>& ran, bool enabled = true) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    item->SetEnabled(enabled);
    item->OnClick = [&ran, caption](TObject*) { ran.emplace_back(caption); };
    parent->Add(item);
    return item;
  }

  std::optional<XDesktop> desktop_;
  std::vector<std::string> keys;
};

TEST_F(DesktopKeys, HeldKeysRepeatInAnEditAndKeysTypedFastArriveWholeAndInOrder) {
  if (!std::getenv(kChild)) return RunInACopy("HeldKeysRepeatInAnEditAndKeysTypedFastArriveWholeAndInOrder");
  auto* edit = Add<TEdit>(TRect{10, 10, 390, 34});
  ASSERT_TRUE(KeysTo(edit));

  // Keys typed at once, as a program types them: each press and each release arrives, in order, and no press is a
  // repeat. A key's release and its next press mostly share one millisecond of the server's.
  auto typeFast = [&](const std::vector<std::pair<std::uint32_t, std::string>>& typed) {
    keys.clear();
    std::vector<std::uint32_t> keysyms;
    std::vector<std::string> expected;
    for (const auto& [keysym, vk] : typed) {
      keysyms.push_back(keysym);
      expected.push_back("down " + vk);
      expected.push_back("up " + vk);
    }
    ASSERT_TRUE(desktop_->TypeKeys(keysyms));
    EXPECT_TRUE(WaitUntil([&] { return keys.size() == expected.size(); }, 10000));
    Pump();
    EXPECT_EQ(keys, expected);
  };
  typeFast({{'a', "A"}, {'a', "A"}, {'b', "B"}, {'b', "B"}, {'a', "A"}, {'c', "C"}, {'c', "C"}});
  EXPECT_EQ(edit->Text(), "aabbacc");
  // The edit hands each key it takes to the toolkit's edit within it as a copy, which is no key of the keyboard:
  // counted as one, it would put the key down again after its release, and its next press would be a repeat.
  typeFast({{kBackSpace, "8"}, {kBackSpace, "8"}, {kLeft, "37"}, {kLeft, "37"}});
  typeFast({{kBackSpace, "8"}, {kLeft, "37"}});
  EXPECT_EQ(edit->Text(), "aaba");
  EXPECT_EQ(edit->SelStart(), 1);

  // Held, each key does its part again at each repeat, which is marked as one; one release ends it.
  const std::string start(50, 'z');
  const struct {
    const char* name;
    std::uint32_t keysym;
    std::string vk;
    std::function<std::string(int)> text;  // after so many key-downs
    std::function<int(int)> caret;
  } held[] = {
      {"Backspace", kBackSpace, "8", [&](int n) { return start.substr(0, 50 - n); }, [](int n) { return 50 - n; }},
      {"a letter", 'x', "X", [&](int n) { return start + std::string(n, 'x'); }, [](int n) { return 50 + n; }},
      {"the left arrow", kLeft, "37", [&](int) { return start; }, [](int n) { return 50 - n; }},
  };
  for (const auto& h : held) {
    SCOPED_TRACE(h.name);
    edit->SetText(start);
    edit->SetSelStart(50);
    Pump();
    ASSERT_TRUE(Hold(h.keysym, "up " + h.vk));
    const int downs = Count("down " + h.vk) + Count("repeat " + h.vk);
    EXPECT_EQ(Count("down " + h.vk), 1);
    EXPECT_GT(downs, 2) << "the server did not repeat the held key: the test shows nothing";
    EXPECT_EQ(edit->Text(), h.text(downs));
    EXPECT_EQ(edit->SelStart(), h.caret(downs));
  }
}

// The network log's keys on the server's keyboard: Ctrl+Home places the caret, Shift with the arrows, End and Page
// Down selects from it, the keys alone scroll and leave the caret and the selection, a held Shift+Down grows the
// selection a line at each repeat, and Ctrl+C copies the selection and no more.
TEST_F(DesktopKeys, TheLogsCaretMovesAndShiftSelectsByKeysAndCtrlCCopiesOnlyTheSelection) {
  if (!std::getenv(kChild)) return RunInACopy("TheLogsCaretMovesAndShiftSelectsByKeysAndCtrlCCopiesOnlyTheSelection");
  auto* log = Add<TRichEditLog>(TRect{10, 10, 390, 200});
  log->SetReadOnly(true);
  log->SetScrollBars(ssVertical);
  for (int i = 0; i < 200; ++i) log->AppendLine("line " + std::to_string(i), i % 10 == 9 ? clRed : clBlack);
  const auto lines = [](int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
  };
  ASSERT_TRUE(KeysTo(log));
  // Keys typed with modifiers held; the selection they should make (from the text's start) comes within a bounded
  // wait.
  const auto typed = [&](const std::vector<std::uint32_t>& held, const std::vector<std::uint32_t>& typedKeys,
                         const std::string& selected) -> ::testing::AssertionResult {
    for (const std::uint32_t modifier : held)
      if (!desktop_->PressKey(modifier)) return ::testing::AssertionFailure() << "no XTEST";
    const bool typedAll = desktop_->TypeKeys(typedKeys);
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) desktop_->ReleaseKey(*modifier);
    if (!typedAll) return ::testing::AssertionFailure() << "no key types them";
    if (!WaitUntil([&] { return log->SelStart() == 0 && log->SelText() == selected; }, 10000))
      return ::testing::AssertionFailure() << "selected \"" << log->SelText() << "\" from " << log->SelStart()
                                           << ", not \"" << selected << "\" from 0";
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(typed({kControl}, {kHome}, ""));
  EXPECT_TRUE(typed({kShift}, {kRight, kRight, kRight, kRight}, "line"));
  EXPECT_TRUE(typed({kShift}, {kEnd}, "line 0"));
  EXPECT_TRUE(typed({kShift}, {kDown, kDown}, lines(0, 2) + "line 2"));
  EXPECT_EQ(SendMessage(log->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the view still shows the first line";
  EXPECT_TRUE(typed({kShift}, {kUp, kLeft}, "line 0\nline "));
  Clipboard()->SetAsText("before");
  EXPECT_TRUE(typed({kControl}, {'c'}, "line 0\nline "));
  EXPECT_TRUE(WaitUntil([] { return Clipboard()->AsText() == "line 0\nline "; }, 10000))
      << "the clipboard holds \"" << Clipboard()->AsText() << "\"";
  // Alone, Down scrolls the view a line and End to the last page, the caret and the selection staying; Shift+Down
  // then selects on from the caret, the view coming back to it.
  const auto firstInView = [&] { return static_cast<int>(SendMessage(log->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0)); };
  ASSERT_TRUE(desktop_->TypeKeys({kDown}));
  EXPECT_TRUE(WaitUntil([&] { return firstInView() == 1; }, 10000)) << "the view shows line " << firstInView();
  ASSERT_TRUE(desktop_->TypeKeys({kEnd}));
  EXPECT_TRUE(WaitUntil([&] { return firstInView() > 150; }, 10000)) << "the view shows line " << firstInView();
  EXPECT_EQ(log->SelText(), "line 0\nline ") << "the selection stays";
  EXPECT_TRUE(typed({kShift}, {kDown}, "line 0\nline 1\nline "));
  EXPECT_LE(firstInView(), 2) << "the view follows the caret";
  // Page Down with Shift: a page of lines, and the view a page down with the caret.
  EXPECT_TRUE(typed({kControl}, {kHome}, ""));
  ASSERT_TRUE(desktop_->PressKey(kShift));
  ASSERT_TRUE(desktop_->TypeKeys({kPageDown}));
  ASSERT_TRUE(desktop_->ReleaseKey(kShift));
  ASSERT_TRUE(WaitUntil([&] { return SendMessage(log->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0) > 3; }, 10000))
      << "the view moves a page";
  Pump();
  const int first = static_cast<int>(SendMessage(log->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_EQ(log->SelText(), lines(0, first)) << "the caret a page down, at the start of its line";

  // Shift+Down held: each repeat takes one more line.
  EXPECT_TRUE(typed({kControl}, {kHome}, ""));
  ASSERT_TRUE(desktop_->PressKey(kShift));
  ASSERT_TRUE(Hold(kDown, "up 40"));
  ASSERT_TRUE(desktop_->ReleaseKey(kShift));
  const int downs = Count("down 40") + Count("repeat 40");
  EXPECT_GT(downs, 2) << "the server did not repeat the held key: the test shows nothing";
  EXPECT_EQ(log->SelText(), lines(0, downs));
  Clipboard()->SetAsText("before");
  EXPECT_TRUE(typed({kControl}, {'c'}, lines(0, downs)));
  EXPECT_TRUE(WaitUntil([&] { return Clipboard()->AsText() == lines(0, downs); }, 10000));
  // Ctrl+A, Ctrl+C: all of it.
  EXPECT_TRUE(typed({kControl}, {'a', 'c'}, lines(0, 200)));
  EXPECT_TRUE(WaitUntil([&] { return Clipboard()->AsText() == lines(0, 200); }, 10000));
}

// Enter and Space held on buttons are one click each, and a later press is a click of its own, also after the key
// was let go while another program had the keyboard.
TEST_F(DesktopKeys, AHeldKeyIsOneClickAndAKeyLetGoInAnotherProgramIsUpAtItsNextPress) {
  if (!std::getenv(kChild)) return RunInACopy("AHeldKeyIsOneClickAndAKeyLetGoInAnotherProgramIsUpAtItsNextPress");
  auto* ok = Add<TButton>(TRect{10, 10, 85, 35});
  ok->SetCaption("OK");
  ok->SetDefault(true);
  auto* other = Add<TButton>(TRect{95, 10, 170, 35});
  other->SetCaption("Other");
  auto* edit = Add<TEdit>(TRect{10, 50, 200, 74});
  int okClicks = 0, otherClicks = 0;
  ok->OnClick = [&](TObject*) { ++okClicks; };
  other->OnClick = [&](TObject*) { ++otherClicks; };

  ASSERT_TRUE(KeysTo(edit));
  for (int press = 1; press <= 2; ++press) {
    ASSERT_TRUE(Hold(kReturn, "up 13"));
    EXPECT_GT(Count("repeat 13"), 0) << "the server did not repeat the held key: the test shows nothing";
    EXPECT_EQ(okClicks, press);
  }
  ASSERT_TRUE(KeysTo(other));
  ASSERT_TRUE(Hold(kSpace, "up 32"));
  EXPECT_GT(Count("repeat 32"), 0);
  EXPECT_EQ(otherClicks, 1);

  // Enter pressed here and let go while no window of this program has the keyboard.
  ASSERT_TRUE(KeysTo(edit));
  okClicks = 0;
  ASSERT_TRUE(desktop_->PressKey(kReturn));
  ASSERT_TRUE(WaitUntil([&] { return okClicks == 1; }, 10000));
  desktop_->Unfocus();
  ASSERT_TRUE(WaitUntil([] { return QApplication::activeWindow() == nullptr; }, 10000));
  ASSERT_TRUE(desktop_->ReleaseKey(kReturn));
  ASSERT_TRUE(KeysTo(edit));
  keys.clear();
  ASSERT_TRUE(desktop_->TypeKeys({kReturn}));
  ASSERT_TRUE(WaitUntil([&] { return Count("up 13") == 1; }, 10000));
  Pump();
  EXPECT_EQ(keys, (std::vector<std::string>{"down 13", "up 13"}));
  EXPECT_EQ(okClicks, 2) << "the press after the release elsewhere passed for a repeat";
}

// The arrows move a radio group's choice with the focus, each press and each repeat of a held arrow one item, round
// from the last item to the first; Tab leaves the group and Shift+Tab comes back to the chosen item. After each, one
// item is drawn chosen, the one the group holds and handed on.
TEST_F(DesktopKeys, TheArrowsMoveARadioGroupsChoiceAndTabLeavesIt) {
  if (!std::getenv(kChild)) return RunInACopy("TheArrowsMoveARadioGroupsChoiceAndTabLeavesIt");
  auto* group = Add<TRadioGroup>(TRect{10, 10, 390, 200});
  group->SetCaption(" How to Handle Update Installations? ");
  for (const char* item :
       {"Temp and run", "Folder and run", "Folder only", "Open the file", "Open the page", "Nothing"})
    group->Items()->Add(item);
  auto* after = Add<TButton>(TRect{10, 210, 85, 235});
  group->SetItemIndex(0);
  std::vector<int> seen;
  group->OnClick = [&](TObject*) { seen.push_back(group->ItemIndex()); };
  ASSERT_TRUE(KeysTo(group->Buttons(0)));
  auto shows = [&](int chosen) {
    Pump();
    EXPECT_EQ(group->ItemIndex(), chosen);
    EXPECT_EQ(DrawnChoice(group), std::to_string(chosen));
    EXPECT_TRUE(group->Buttons(chosen)->Focused());
  };

  const struct {
    const char* keys;
    std::vector<std::uint32_t> typed;
    std::vector<int> chosen;
  } presses[] = {
      {"Down", {kDown}, {1}},
      {"Down four times, typed at once", {kDown, kDown, kDown, kDown}, {2, 3, 4, 5}},
      {"Down on the last item", {kDown}, {0}},
      {"Up on the first", {kUp}, {5}},
      {"Left and Right", {kLeft, kRight}, {4, 5}},
      {"Up and Left", {kUp, kLeft}, {4, 3}},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.keys);
    seen.clear();
    ASSERT_TRUE(desktop_->TypeKeys(p.typed));
    EXPECT_TRUE(WaitUntil([&] { return seen.size() >= p.chosen.size(); }, 10000));
    shows(p.chosen.back());
    EXPECT_EQ(seen, p.chosen) << "what OnClick saw";
  }

  // Held, the arrow moves the choice once at its press and once at each repeat.
  seen.clear();
  const int from = group->ItemIndex();
  ASSERT_TRUE(Hold(kDown, "up 40"));
  const int moves = Count("down 40") + Count("repeat 40");
  EXPECT_GE(Count("repeat 40"), 3);
  ASSERT_EQ(static_cast<int>(seen.size()), moves);
  for (int i = 0; i < moves; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], (from + 1 + i) % 6) << i;
  const int chosen = (from + moves) % 6;
  shows(chosen);

  seen.clear();
  ASSERT_TRUE(desktop_->TypeKeys({kTab}));
  EXPECT_TRUE(WaitUntil([&] { return after->Focused(); }, 10000)) << "Tab leaves the group";
  ASSERT_TRUE(desktop_->PressKey(kShift));
  ASSERT_TRUE(desktop_->TypeKeys({kTab}));
  ASSERT_TRUE(desktop_->ReleaseKey(kShift));
  EXPECT_TRUE(WaitUntil([&] { return group->Buttons(chosen)->Focused(); }, 10000)) << "Shift+Tab comes back";
  shows(chosen);
  EXPECT_TRUE(seen.empty()) << "Tab chose nothing";
}

// Steps that run one after another from a timer of the toolkit, so that they go on inside the loop of a box that one
// of them opened. Each is asked again until it answers true, for at most the kit's bound of a wait: one that never
// does fails the test by its name, as one that calls Fail does at once, and whatever is still open is closed, so that
// a failure cannot hang the test.
class Steps {
 public:
  explicit Steps(std::function<void()> closeAll) : closeAll_(std::move(closeAll)) {}
  void Then(std::string what, std::function<bool()> step) { steps_.emplace_back(std::move(what), std::move(step)); }
  bool Fail(const std::string& why) {
    if (!failed_) ADD_FAILURE() << why;
    failed_ = true;
    closeAll_();
    return false;
  }
  // Runs the steps; true when every one was done.
  bool Run() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kBound = std::chrono::milliseconds(kWaitBoundMs);
    std::size_t at = 0;
    auto deadline = Clock::now() + kBound;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (at == steps_.size() || failed_) return;
      if (steps_[at].second()) {
        ++at;
        deadline = Clock::now() + kBound;
      } else if (!failed_ && Clock::now() > deadline) {
        Fail("never happened: " + steps_[at].first);
      }
    });
    timer.start(5);
    const int limit = static_cast<int>(steps_.size() + 1) * kWaitBoundMs;
    WaitUntil([&] { return at == steps_.size() || failed_; }, limit);
    return at == steps_.size();
  }

 private:
  std::function<void()> closeAll_;
  std::vector<std::pair<std::string, std::function<bool()>>> steps_;
  bool failed_ = false;
};

// Counts the presses of each key that reach the widgets of each top-level window, repeats included. Installed after
// the window layer's own filter, it sees them before that one may take them.
class PressCounter : public QObject {
 public:
  PressCounter() { qApp->installEventFilter(this); }
  ~PressCounter() override { qApp->removeEventFilter(this); }
  int Into(QWidget* window, int qtKey) const {
    const auto found = counts_.find({window, qtKey});
    return found == counts_.end() ? 0 : found->second;
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && e->spontaneous() && receiver->isWidgetType())
      ++counts_[{static_cast<QWidget*>(receiver)->window(), static_cast<QKeyEvent*>(e)->key()}];
    return false;
  }

 private:
  std::map<std::pair<QWidget*, int>, int> counts_;
};

// A key held as a box opens (chosen with it from a menu, or opened by a timer while it is held) does nothing in the
// box, repeats and release included: the box stays. Pressed again, it does what it does there; and keys pressed
// while the box is shown work and repeat as anywhere. So for the toolkit's message boxes and Save dialog and for a
// modal form, after a menu of the bar, a pop-up menu while no window of the program has the keyboard (as the tray's
// menu is), and with the key let go while another program had the keyboard.
TEST_F(DesktopKeys, AKeyHeldAsABoxOpensDoesNothingInItUntilPressedAgain) {
  if (!std::getenv(kChild)) return RunInACopy("AKeyHeldAsABoxOpensDoesNothingInItUntilPressedAgain");
  auto* edit = Add<TEdit>(TRect{10, 10, 390, 34});
  auto* menu = new TMainMenu(form);
  auto* help = new TMenuItem(form);
  help->SetCaption("&Help");
  menu->Items()->Add(help);
  std::optional<int> answer;  // what the message box answered, once it closed
  auto messageBox = [&](HWND owner, UINT type) { answer = MessageBoxA(owner, "Held keys", "The box", type); };
  auto* about = new TMenuItem(form);
  about->SetCaption("&About");
  about->OnClick = [&](TObject*) { messageBox(form->Handle(), MB_OK); };
  help->Add(about);
  form->SetMenu(menu);
  auto* trayMenu = new TPopupMenu(form);
  for (const char* caption : {"&Show", "&About"}) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    item->OnClick = [&](TObject*) { messageBox(nullptr, MB_OK); };
    trayMenu->Items()->Add(item);
  }
  // A modal form with an edit that has the focus and a default button.
  const auto dialogOwned = std::make_unique<TForm>(nullptr);
  TForm* dialog = dialogOwned.get();
  dialog->SetBounds(150, 150, 300, 120);
  auto* dialogEdit = new TEdit(dialog);
  dialogEdit->SetBounds(10, 10, 200, 24);
  dialogEdit->SetParent(dialog);
  auto* ok = new TButton(dialog);
  ok->SetBounds(10, 50, 75, 25);
  ok->SetParent(dialog);
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  dialog->SetActiveControl(dialogEdit);
  std::optional<TModalResult> modalResult;
  TempDir folder;
  std::optional<bool> saved;
  PressCounter presses;

  // After a failure: no key stays held for the next case, and nothing stays open.
  auto closeAll = [&] {
    for (const std::uint32_t keysym : {kAlt, kReturn, kSpace, kEscape, std::uint32_t{'x'}, std::uint32_t{'y'}})
      desktop_->ReleaseKey(keysym);
    for (int i = 0; i < 8; ++i) {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
      } else if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
      }
    }
    if (dialog->Visible()) dialog->SetModalResult(mrCancel);
  };
  // The box, once it is shown and has the keyboard (given to it as a window manager would, where the box did not
  // take it itself).
  auto hasKeyboard = [&](QWidget* box) -> QWidget* {
    if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed()) return nullptr;
    if (QApplication::activeWindow() == box) return box;
    desktop_->Focus(static_cast<XDesktop::Window>(box->winId()));
    return nullptr;
  };
  auto messageBoxShown = [&] { return hasKeyboard(qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); };
  auto saveDialogShown = [&] { return hasKeyboard(qobject_cast<QFileDialog*>(QApplication::activeModalWidget())); };
  auto dialogShown = [&]() -> QWidget* {
    return dialog->HandleAllocated() && dialog->Visible() ? hasKeyboard(dialog->Handle()->host) : nullptr;
  };
  auto menuShowing = [](const char* selected) {
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return shown && shown->isVisible() && shown->activeAction() && shown->activeAction()->text() == selected;
  };

  struct Key {
    std::uint32_t keysym;
    int qtKey;
    int vk;
  };
  const Key enter{kReturn, Qt::Key_Return, VK_RETURN}, space{kSpace, Qt::Key_Space, VK_SPACE},
      escape{kEscape, Qt::Key_Escape, VK_ESCAPE}, x{'x', Qt::Key_X, 'X'}, y{'y', Qt::Key_Y, 'Y'};
  auto isDown = [](const Key& key) { return GetAsyncKeyState(key.vk) < 0; };

  // The key is held as the box opens: it repeats into the box, and after its release the box is still there.
  QWidget* box = nullptr;
  auto heldAsItOpens = [&](Steps& steps, const Key& key, std::function<QWidget*()> shown) {
    steps.Then("the box shown with the keyboard", [&box, shown] { return (box = shown()) != nullptr; });
    steps.Then("the held key repeating into the box", [&, key, shown] {
      if (shown() != box) return steps.Fail("the box closed while the key was held");
      return presses.Into(box, key.qtKey) >= 3;
    });
    steps.Then("the release reaching the program", [&, key] {
      if (!desktop_->ReleaseKey(key.keysym)) return steps.Fail("no key types it");
      return true;
    });
    steps.Then("the key up", [&, key] { return !isDown(key); });
    steps.Then("the box still shown", [&, shown] {
      return shown() == box && !answer && !modalResult && !saved ? true : steps.Fail("the box closed");
    });
  };
  // The key pressed again in the box ends it: `ended` tells when. Its release may reach no window: it may come once
  // the box is gone and before the window behind has the keyboard back, or with none behind (a box of the tray's
  // menu). The program learns of it as a window of its own takes the keyboard again, whether the box's owner takes it
  // back or a window manager gives it to the form, as here where none has it: the key is up then, so that its next
  // press is no repeat.
  auto pressedAgainEnds = [&](Steps& steps, const Key& key, std::function<bool()> ended) {
    steps.Then("a new press", [&, key] { return desktop_->TypeKeys({key.keysym}); });
    steps.Then("the box ended by it", std::move(ended));
    steps.Then("the key up once the program has the keyboard", [&, key] {
      if (!QApplication::activeWindow()) desktop_->Focus(static_cast<XDesktop::Window>(form->Handle()->host->winId()));
      return QApplication::activeWindow() && !isDown(key);
    });
  };
  // Opened by a timer while the key is held, in the main form's edit.
  auto pressThenOpen = [&](Steps& steps, const Key& key, std::function<void()> open) {
    steps.Then("keys to the form", [&] { return static_cast<bool>(KeysTo(edit)); });
    steps.Then("the key pressed", [&, key] { return desktop_->PressKey(key.keysym); });
    steps.Then("the press reaching the program", [&, key, open] {
      if (!isDown(key)) return false;
      QTimer::singleShot(0, open);
      return true;
    });
  };
  auto reset = [&] {
    answer.reset();
    modalResult.reset();
    saved.reset();
    box = nullptr;
  };

  {
    SCOPED_TRACE("Enter on the menu item About, opened with Alt+H");
    reset();
    Steps steps(closeAll);
    steps.Then("keys to the form", [&] { return static_cast<bool>(KeysTo(edit)); });
    steps.Then("Alt+H",
               [&] { return desktop_->PressKey(kAlt) && desktop_->TypeKeys({'h'}) && desktop_->ReleaseKey(kAlt); });
    steps.Then("the Help menu with About selected", [&] { return menuShowing("&About"); });
    steps.Then("Enter pressed", [&] { return desktop_->PressKey(kReturn); });
    heldAsItOpens(steps, enter, messageBoxShown);
    pressedAgainEnds(steps, enter, [&] { return answer == IDOK; });
    EXPECT_TRUE(steps.Run());
  }
  {
    SCOPED_TRACE("Enter on an item of a pop-up menu while no window of the program has the keyboard");
    reset();
    Steps steps(closeAll);
    steps.Then("the keyboard away from the program", [&] {
      desktop_->Unfocus();
      return QApplication::activeWindow() == nullptr;
    });
    steps.Then("the menu opened", [&] {
      QTimer::singleShot(0, [&] { trayMenu->Popup(200, 200); });
      return true;
    });
    steps.Then("Down twice", [&] {
      auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return shown && shown->isVisible() && shown->windowHandle()->isExposed() && desktop_->TypeKeys({kDown, kDown});
    });
    steps.Then("About selected", [&] { return menuShowing("&About"); });
    steps.Then("Enter pressed", [&] { return desktop_->PressKey(kReturn); });
    heldAsItOpens(steps, enter, messageBoxShown);
    pressedAgainEnds(steps, enter, [&] { return answer == IDOK; });
    EXPECT_TRUE(steps.Run());
  }
  // Space presses a box's focused button as it is let go, and Escape cancels.
  for (const auto& [name, key, type, expected] :
       {std::tuple{"Space", space, MB_OK, IDOK}, std::tuple{"Escape", escape, MB_OKCANCEL, IDCANCEL}}) {
    SCOPED_TRACE(std::string(name) + " held as a timer opens a message box");
    reset();
    Steps steps(closeAll);
    pressThenOpen(steps, key, [&, type = type] { messageBox(form->Handle(), type); });
    heldAsItOpens(steps, key, messageBoxShown);
    pressedAgainEnds(steps, key, [&, expected = expected] { return answer == expected; });
    EXPECT_TRUE(steps.Run());
  }
  {
    // Alt+Y is the shortcut of the box's Yes, which takes the key before any widget.
    SCOPED_TRACE("Alt+Y held as a timer opens a Yes/No box");
    reset();
    Steps steps(closeAll);
    steps.Then("Alt held", [&] { return desktop_->PressKey(kAlt); });
    pressThenOpen(steps, y, [&] { messageBox(form->Handle(), MB_YESNO); });
    heldAsItOpens(steps, y, messageBoxShown);
    steps.Then("Alt let go", [&] { return desktop_->ReleaseKey(kAlt); });
    steps.Then("Alt up", [&] { return GetAsyncKeyState(VK_MENU) >= 0; });
    steps.Then("Alt+Y again",
               [&] { return desktop_->PressKey(kAlt) && desktop_->TypeKeys({'y'}) && desktop_->ReleaseKey(kAlt); });
    steps.Then("the box ended by it", [&] { return answer == IDYES; });
    EXPECT_TRUE(steps.Run());
  }
  {
    SCOPED_TRACE("Enter held as a timer opens a message box, let go while another program has the keyboard");
    reset();
    Steps steps(closeAll);
    pressThenOpen(steps, enter, [&] { messageBox(form->Handle(), MB_OK); });
    steps.Then("the box shown with the keyboard", [&] { return (box = messageBoxShown()) != nullptr; });
    steps.Then("the held key repeating into the box", [&] { return presses.Into(box, Qt::Key_Return) >= 3; });
    steps.Then("the keyboard away from the program", [&] {
      desktop_->Unfocus();
      return QApplication::activeWindow() == nullptr;
    });
    steps.Then("the key let go there", [&] { return desktop_->ReleaseKey(kReturn); });
    steps.Then("the keyboard back in the box", [&] {
      desktop_->Focus(static_cast<XDesktop::Window>(box->winId()));
      return QApplication::activeWindow() == box;
    });
    steps.Then("the box still shown", [&] { return !answer ? true : steps.Fail("the box closed"); });
    pressedAgainEnds(steps, enter, [&] { return answer == IDOK; });
    EXPECT_TRUE(steps.Run());
  }
  {
    SCOPED_TRACE("A letter held as a timer opens a modal form");
    reset();
    Steps steps(closeAll);
    pressThenOpen(steps, x, [&] { modalResult = dialog->ShowModal(); });
    heldAsItOpens(steps, x, dialogShown);
    // A key pressed in it types, and repeats, into its edit.
    steps.Then("another letter held", [&] { return desktop_->PressKey('y'); });
    steps.Then("the letter repeated", [&] { return dialogEdit->Text().size() >= 3; });
    steps.Then("its release", [&] { return desktop_->ReleaseKey('y'); });
    steps.Then("the letter up", [&] { return !isDown(y); });
    steps.Then("only that letter typed", [&] {
      const String text = dialogEdit->Text();
      return text == String(text.size(), 'y') ? true : steps.Fail("the edit holds \"" + text + "\"");
    });
    pressedAgainEnds(steps, enter, [&] { return modalResult == mrOk; });
    EXPECT_TRUE(steps.Run());
  }
  {
    SCOPED_TRACE("Enter held as a timer opens the Save dialog");
    reset();
    TSaveDialog save(form);
    save.SetInitialDir(folder.path());
    Steps steps(closeAll);
    pressThenOpen(steps, enter, [&] { saved = save.Execute(); });
    heldAsItOpens(steps, enter, saveDialogShown);
    // The name's edit has the focus: a letter held there repeats.
    auto name = [&]() -> QString {
      auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      return line ? line->text() : QString("(no edit has the focus)");
    };
    steps.Then("a letter held", [&] { return desktop_->PressKey('x'); });
    steps.Then("the letter repeated", [&] { return name().count('x') >= 3; });
    steps.Then("its release", [&] { return desktop_->ReleaseKey('x'); });
    steps.Then("the letter up", [&] { return !isDown(x); });
    steps.Then("only that letter typed", [&] {
      const QString typed = name();
      return typed == QString(typed.size(), 'x') ? true : steps.Fail("the name is " + typed.toStdString());
    });
    pressedAgainEnds(steps, escape, [&] { return saved == false; });
    EXPECT_TRUE(steps.Run());
  }
}

// The bar's menus are walked with the keys: after F10 or Alt and a letter, Left and Right close the menu and open the
// neighbouring one of the bar, round both ends, with its entry drawn pressed and its first item selected, so that
// Return picks that item. Right on an item with a sub-menu opens the sub-menu, and Left there closes it back to its
// menu; only at a menu's top level do they move along the bar. Shift+F10 and the menu key open the pop-up menu of
// the control with the focus with its first item selected too.
TEST_F(DesktopKeys, TheBarsMenusAreWalkedSidewaysAndKeyOpenedMenusSelectTheirFirstItem) {
  if (!std::getenv(kChild)) return RunInACopy("TheBarsMenusAreWalkedSidewaysAndKeyOpenedMenusSelectTheirFirstItem");
  auto* edit = Add<TEdit>(TRect{10, 10, 390, 34});
  std::vector<std::string> ran;
  auto add = [&](TMenuItem* parent, const char* caption) { return AddItem(parent, caption, ran); };
  auto* bar = new TMainMenu(form);
  TMenuItem* file = add(bar->Items(), "&File");
  add(file, "&Open");
  TMenuItem* recent = add(file, "&Recent");
  add(recent, "&First recent");
  add(recent, "&Second recent");
  add(file, "E&xit");
  TMenuItem* view = add(bar->Items(), "&View");
  add(view, "&Toolbar");
  add(view, "&Status bar");
  TMenuItem* help = add(bar->Items(), "&Help");
  add(help, "&Contents");
  add(help, "&About");
  form->SetMenu(bar);
  auto* popup = new TPopupMenu(form);
  add(popup->Items(), "&Select this");
  add(popup->Items(), "&Drop that");
  edit->SetPopupMenu(popup);
  ASSERT_TRUE(KeysTo(edit));

  // The pixel on the left edge of an entry of the bar: the face colour, or the shadow of the pressed look.
  auto entryEdge = [&](TMenuItem* entry) {
    const TRect r = bar->EntryRect(entry->MenuIndex());
    return WindowPixelAt(form->Handle(), r.left, (r.top + r.bottom) / 2);
  };
  const COLORREF plain = entryEdge(help);
  std::string seen;  // what the latest look found, for a step that never comes
  // The menu shown on the display with the keyboard and `lit` selected; with an entry, the menu of that entry: under
  // it, and the entry the only one drawn pressed.
  auto showing = [&](const char* lit, TMenuItem* entry) {
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!shown || !shown->isVisible() || !shown->windowHandle() || !shown->windowHandle()->isExposed()) {
      seen = "no menu shown";
      return false;
    }
    seen = shown->activeAction() ? shown->activeAction()->text().toStdString() : "nothing";
    seen += " selected at x " + std::to_string(shown->x());
    if (!shown->activeAction() || shown->activeAction()->text() != lit) return false;
    if (!entry) return true;
    RECT window;
    GetWindowRect(form->Handle(), &window);
    if (shown->x() != window.left + bar->EntryRect(entry->MenuIndex()).left) return false;
    for (TMenuItem* other : {file, view, help}) {
      if ((entryEdge(other) != plain) != (other == entry)) {
        seen += ", " + other->Caption() + (other == entry ? " drawn plain" : " drawn pressed");
        return false;
      }
    }
    return true;
  };
  auto closeAll = [&] {
    for (const std::uint32_t keysym : {kAlt, kShift, kReturn, kRight, kLeft}) desktop_->ReleaseKey(keysym);
    for (int i = 0; i < 8; ++i) {
      if (QWidget* shown = QApplication::activePopupWidget()) shown->close();
    }
  };
  const std::vector<std::uint32_t> f10{kF10}, right{kRight}, left{kLeft}, down{kDown};
  struct Step {
    std::vector<std::uint32_t> keys;  // typed with Alt held when `alt`, with Shift held when `shift`
    bool alt, shift;
    const char* lit;   // the item selected after them
    TMenuItem* entry;  // the entry of the bar whose menu shows it (null: a pop-up menu, or a sub-menu)
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    const char* picked;  // by Return at the end
  } rows[] = {
      {"F10, then Right and Left round both ends",
       {{f10, false, false, "&Open", file},
        {right, false, false, "&Toolbar", view},
        {right, false, false, "&Contents", help},
        {right, false, false, "&Open", file},
        {left, false, false, "&Contents", help},
        {left, false, false, "&Toolbar", view}},
       "&Toolbar"},
      {"Alt+F, then Right", {{{'f'}, true, false, "&Open", file}, {right, false, false, "&Toolbar", view}}, "&Toolbar"},
      {"Left from File into Help",
       {{{'f'}, true, false, "&Open", file}, {left, false, false, "&Contents", help}},
       "&Contents"},
      {"Right from Help to File",
       {{{'h'}, true, false, "&Contents", help}, {right, false, false, "&Open", file}},
       "&Open"},
      {"Right into a sub-menu, Left back out of it, Left along the bar",
       {{{'f'}, true, false, "&Open", file},
        {down, false, false, "&Recent", file},
        {right, false, false, "&First recent", nullptr},
        {left, false, false, "&Recent", file},
        {left, false, false, "&Contents", help}},
       "&Contents"},
      {"Shift+F10 in the edit", {{f10, false, true, "&Select this", nullptr}}, "&Select this"},
      {"The menu key in the edit", {{{kMenu}, false, false, "&Select this", nullptr}}, "&Select this"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ran.clear();
    Steps steps(closeAll);
    steps.Then("keys to the form", [&] { return static_cast<bool>(KeysTo(edit)); });
    for (const Step& step : row.steps) {
      steps.Then("keys typed", [&, step] {
        const bool typed = (!step.alt || desktop_->PressKey(kAlt)) && (!step.shift || desktop_->PressKey(kShift)) &&
                           desktop_->TypeKeys(step.keys);
        const bool released =
            (!step.alt || desktop_->ReleaseKey(kAlt)) && (!step.shift || desktop_->ReleaseKey(kShift));
        return typed && released ? true : steps.Fail("no key types them");
      });
      steps.Then(std::string(step.lit) + " selected", [&, step] { return showing(step.lit, step.entry); });
    }
    steps.Then("Return", [&] { return desktop_->TypeKeys({kReturn}); });
    steps.Then(std::string(row.picked) + " run", [&] { return !QApplication::activePopupWidget() && !ran.empty(); });
    const bool done = steps.Run();
    EXPECT_TRUE(done) << "the latest look: " << seen;
    EXPECT_EQ(ran, std::vector<std::string>{row.picked});
  }

  // Held, Right goes one menu along: it is held as that menu opens, and does nothing there until pressed again.
  SCOPED_TRACE("Right held");
  ran.clear();
  PressCounter presses;
  QWidget* viewMenu = nullptr;
  Steps steps(closeAll);
  steps.Then("keys to the form", [&] { return static_cast<bool>(KeysTo(edit)); });
  steps.Then("F10", [&] { return desktop_->TypeKeys(f10); });
  steps.Then("&Open selected", [&] { return showing("&Open", file); });
  steps.Then("Right pressed", [&] { return desktop_->PressKey(kRight); });
  steps.Then("&Toolbar selected", [&] {
    viewMenu = QApplication::activePopupWidget();
    return showing("&Toolbar", view);
  });
  steps.Then("Right repeating into View's menu", [&] {
    if (QApplication::activePopupWidget() != viewMenu) return steps.Fail("the menu changed while Right was held");
    return presses.Into(viewMenu, Qt::Key_Right) >= 3;
  });
  steps.Then("its release", [&] { return desktop_->ReleaseKey(kRight); });
  steps.Then("Right up", [] { return GetAsyncKeyState(VK_RIGHT) >= 0; });
  steps.Then("View's menu still shown", [&] {
    return QApplication::activePopupWidget() == viewMenu && showing("&Toolbar", view)
               ? true
               : steps.Fail("View's menu went: " + seen);
  });
  steps.Then("Right again", [&] { return desktop_->TypeKeys(right); });
  steps.Then("&Contents selected", [&] { return showing("&Contents", help); });
  steps.Then("Return", [&] { return desktop_->TypeKeys({kReturn}); });
  steps.Then("&Contents run", [&] { return !QApplication::activePopupWidget() && !ran.empty(); });
  EXPECT_TRUE(steps.Run()) << "the latest look: " << seen;
  EXPECT_EQ(ran, std::vector<std::string>{"&Contents"});
}

// The letter of a greyed item counts for nothing in a menu opened with a key (F10, Alt and a letter, Shift+F10): the
// lit item stays lit and nothing runs, also once the menu closes with Escape; a letter that a greyed item shares with
// one that can be chosen chooses that one at once.
TEST_F(DesktopKeys, TheLetterOfAGreyedItemInAKeyOpenedMenuLeavesTheLitItemAndRunsNothing) {
  if (!std::getenv(kChild)) return RunInACopy("TheLetterOfAGreyedItemInAKeyOpenedMenuLeavesTheLitItemAndRunsNothing");
  auto* edit = Add<TEdit>(TRect{10, 10, 390, 34});
  std::vector<std::string> ran;
  auto add = [&](TMenuItem* parent, const char* caption, bool enabled = true) {
    return AddItem(parent, caption, ran, enabled);
  };
  auto* bar = new TMainMenu(form);
  TMenuItem* file = add(bar->Items(), "&File");
  add(file, "&Open");
  add(file, "&Save");
  add(file, "&Print", false);
  add(file, "E&xport", false);
  add(file, "&Close", false);
  add(file, "&Copy path");
  form->SetMenu(bar);
  auto* popup = new TPopupMenu(form);
  add(popup->Items(), "&Select this");
  add(popup->Items(), "&Drop that", false);
  edit->SetPopupMenu(popup);
  PressCounter presses;
  ASSERT_TRUE(KeysTo(edit));

  std::string seen;  // what the latest look found, for a step that never comes
  auto showing = [&](const char* lit) {
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!shown || !shown->isVisible() || !shown->windowHandle() || !shown->windowHandle()->isExposed()) {
      seen = "no menu shown";
      return false;
    }
    seen = shown->activeAction() ? shown->activeAction()->text().toStdString() + " selected" : "nothing selected";
    return shown->activeAction() && shown->activeAction()->text() == lit;
  };
  auto closeAll = [&] {
    for (const std::uint32_t keysym : {kAlt, kShift}) desktop_->ReleaseKey(keysym);
    for (int i = 0; i < 8; ++i) {
      if (QWidget* shown = QApplication::activePopupWidget()) shown->close();
    }
  };
  const std::function<bool()> f10 = [&] { return desktop_->TypeKeys({kF10}); };
  const std::function<bool()> altF = [&] {
    return desktop_->PressKey(kAlt) && desktop_->TypeKeys({'f'}) && desktop_->ReleaseKey(kAlt);
  };
  const std::function<bool()> shiftF10 = [&] {
    return desktop_->PressKey(kShift) && desktop_->TypeKeys({kF10}) && desktop_->ReleaseKey(kShift);
  };
  const struct {
    const char* name;
    std::function<bool()> open;
    const char* lit;       // selected as the menu opens
    std::uint32_t letter;  // typed then
    int qtKey;             // the letter, as the menu hears it
    std::uint32_t end;     // typed after it: Return or Escape
    std::vector<std::string> run;
  } rows[] = {
      {"F10, P, Return", f10, "&Open", 'p', Qt::Key_P, kReturn, {"&Open"}},
      {"F10, P, Escape", f10, "&Open", 'p', Qt::Key_P, kEscape, {}},
      {"Alt+F, X, Return", altF, "&Open", 'x', Qt::Key_X, kReturn, {"&Open"}},
      {"Shift+F10, D, Return", shiftF10, "&Select this", 'd', Qt::Key_D, kReturn, {"&Select this"}},
      {"Shift+F10, D, Escape", shiftF10, "&Select this", 'd', Qt::Key_D, kEscape, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ran.clear();
    QWidget* menu = nullptr;
    int pressesBefore = 0;  // of the letter into that menu (a new menu may have the address of one before)
    Steps steps(closeAll);
    steps.Then("keys to the form", [&] { return static_cast<bool>(KeysTo(edit)); });
    steps.Then("the menu opened", [&] { return row.open() ? true : steps.Fail("no key types them"); });
    steps.Then(std::string(row.lit) + " selected", [&] {
      menu = QApplication::activePopupWidget();
      pressesBefore = presses.Into(menu, row.qtKey);
      return showing(row.lit);
    });
    steps.Then("the letter typed", [&] { return desktop_->TypeKeys({row.letter}); });
    // Its press handled: the look comes after it.
    steps.Then("the letter reaching the menu", [&] { return presses.Into(menu, row.qtKey) == pressesBefore + 1; });
    steps.Then(std::string(row.lit) + " still selected", [&] {
      return QApplication::activePopupWidget() == menu && showing(row.lit) ? true
                                                                           : steps.Fail("after the letter: " + seen);
    });
    steps.Then("the menu ended", [&] { return desktop_->TypeKeys({row.end}); });
    steps.Then("the menu closed", [&] { return !QApplication::activePopupWidget(); });
    EXPECT_TRUE(steps.Run()) << "the latest look: " << seen;
    EXPECT_EQ(ran, row.run);
  }

  // C, which the greyed "&Close" shares with "&Copy path": that one runs at once.
  SCOPED_TRACE("F10, C");
  ran.clear();
  Steps steps(closeAll);
  steps.Then("keys to the form", [&] { return static_cast<bool>(KeysTo(edit)); });
  steps.Then("F10", [&] { return f10(); });
  steps.Then("&Open selected", [&] { return showing("&Open"); });
  steps.Then("C typed", [&] { return desktop_->TypeKeys({'c'}); });
  steps.Then("the menu closed", [&] { return !QApplication::activePopupWidget(); });
  EXPECT_TRUE(steps.Run()) << "the latest look: " << seen;
  EXPECT_EQ(ran, std::vector<std::string>{"&Copy path"});
}

// A Save dialog told to (ofOverwritePrompt) asks before it takes the name of a file that is there, as the desktop's
// own dialogs do, in a box of its own: No, also Return (the box's default), goes back to the dialog, where the name is
// still to be chosen and Escape then cancels it; Yes takes the name. For a name that is free, and without the option,
// it asks nothing. The file is never touched: the dialog only names it.
TEST_F(DesktopKeys, ASaveDialogAsksBeforeItTakesTheNameOfAFileThatIsThere) {
  if (!std::getenv(kChild)) return RunInACopy("ASaveDialogAsksBeforeItTakesTheNameOfAFileThatIsThere");
  auto* edit = Add<TEdit>(TRect{10, 10, 390, 34});
  TempDir folder;
  const std::string kept = folder / "kept.bin", stored = "the update stored before";
  std::ofstream(kept) << stored;
  auto contents = [&] {
    std::ifstream in(kept);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Every box the toolkit shows: the window it belongs to and its text.
  std::vector<std::pair<QWidget*, std::string>> boxes;
  struct BoxWatch : QObject {
    std::function<void(QMessageBox*)> shown;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (auto* box = qobject_cast<QMessageBox*>(o); box && e->type() == QEvent::Show) shown(box);
      return false;
    }
  } watch;
  watch.shown = [&](QMessageBox* box) { boxes.emplace_back(box->parentWidget(), box->text().toStdString()); };
  qApp->installEventFilter(&watch);

  QFileDialog* dialog = nullptr;
  // The modal window of this kind, once it is shown and has the keyboard (given to it as a window manager would).
  auto withKeyboard = [&](QWidget* shown) -> bool {
    if (!shown || !shown->isVisible() || !shown->windowHandle() || !shown->windowHandle()->isExposed()) return false;
    if (QApplication::activeWindow() == shown) return true;
    desktop_->Focus(static_cast<XDesktop::Window>(shown->winId()));
    return false;
  };
  auto closeAll = [&] {
    for (int i = 0; i < 8; ++i) {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }
  };
  struct Case {
    const char* what;
    bool prompt;                         // the dialog's ofOverwritePrompt
    const char* name;                    // the name proposed, and taken with Return
    std::optional<std::uint32_t> reply;  // the key that answers the question; none: no question is asked
    bool saved;                          // the dialog answers the name
  } cases[] = {
      {"No", true, "kept.bin", 'n', false},
      {"Return, which answers No", true, "kept.bin", kReturn, false},
      {"Yes", true, "kept.bin", 'y', true},
      {"a name that is free", true, "fresh.bin", std::nullopt, true},
      {"without the option", false, "kept.bin", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSaveDialog save(form);
    save.SetInitialDir(folder.path());
    save.SetFileName(c.name);
    if (c.prompt) save.SetOptions(save.Options() + TOpenOptions{ofOverwritePrompt});
    std::optional<bool> saved;
    boxes.clear();
    Steps steps(closeAll);
    steps.Then("keys to the form", [&] { return static_cast<bool>(KeysTo(edit)); });
    steps.Then("the dialog opened", [&] {
      QTimer::singleShot(0, [&] { saved = save.Execute(); });
      return true;
    });
    steps.Then("the dialog shown with the keyboard and the name in its edit", [&] {
      dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      return withKeyboard(dialog) && line && line->text() == c.name;
    });
    steps.Then("Return typed", [&] { return desktop_->TypeKeys({kReturn}); });
    if (c.reply) {
      steps.Then("the question shown with the keyboard", [&] {
        if (saved) return steps.Fail("the dialog took the name without asking");
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return withKeyboard(box);
      });
      steps.Then("the reply typed", [&] { return desktop_->TypeKeys({*c.reply}); });
    }
    if (c.saved) {
      steps.Then("the dialog ended with the name", [&] {
        if (!c.reply && !boxes.empty()) return steps.Fail("asked: " + boxes[0].second);
        return saved == true;
      });
    } else {
      steps.Then("back in the dialog, the question gone", [&] {
        if (saved) return steps.Fail("the dialog ended after No");
        return QApplication::activeModalWidget() == dialog && withKeyboard(dialog);
      });
      steps.Then("Escape typed", [&] { return desktop_->TypeKeys({kEscape}); });
      steps.Then("the dialog ended without a name", [&] { return saved == false; });
    }
    ASSERT_TRUE(steps.Run());
    if (c.reply) {
      ASSERT_EQ(boxes.size(), 1u) << "one question";
      EXPECT_EQ(boxes[0].first, dialog) << "the question belongs to the dialog";
      EXPECT_NE(boxes[0].second.find(c.name), std::string::npos) << "it names the file: " << boxes[0].second;
    } else {
      EXPECT_TRUE(boxes.empty()) << "asked: " << boxes[0].second;
    }
    if (c.saved) {
      EXPECT_EQ(save.FileName(), folder / c.name);
    }
    EXPECT_EQ(contents(), stored);
  }
  qApp->removeEventFilter(&watch);
}

}  // namespace
