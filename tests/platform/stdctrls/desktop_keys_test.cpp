// Keys pressed on a real X server's keyboard, which repeats a key held past its repeat delay as a desktop does: in
// an edit a held key repeats what it does, on a button it is one click, and keys typed as fast as a program types
// them arrive whole and in order, each press with its release. The tests run in a copy of this program on a display
// of its own.
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowObject.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/gui/FormTest.h"
#include "tests/support/gui/XDesktop.h"

namespace {

const char* const kChild = "TROVIX_DESKTOP_KEYS_CHILD";
constexpr std::uint32_t kReturn = 0xFF0D, kBackSpace = 0xFF08, kLeft = 0xFF51, kSpace = 0x20;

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
  // Holds the key a second, past the server's repeat delay, and waits for its release to come.
  ::testing::AssertionResult Hold(std::uint32_t keysym, const std::string& up) {
    keys.clear();
    if (!desktop_->HoldKey(keysym, 1000, [] { Pump(); })) return ::testing::AssertionFailure() << "no XTEST";
    if (!WaitUntil([&] { return Count(up) == 1; }, 10000)) return ::testing::AssertionFailure() << "no release";
    Pump();
    return ::testing::AssertionSuccess();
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

}  // namespace
