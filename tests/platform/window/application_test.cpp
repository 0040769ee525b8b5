// The application object: exceptions from handlers, the message hook, the application window's hooks,
// the loop's end, timers and hints.

#include "platform/vcl/ExtCtrls.h"
#include "tests/support/Waits.h"
#include "tests/support/gui/FormTest.h"

using Strings = std::vector<std::string>;

namespace {

class Thrower : public TRecorder {
 public:
  using TRecorder::TRecorder;
  int Handled = 0;

 protected:
  void MouseDown(TMouseButton, TShiftState, int, int) override {
    throw EConvertError("'x' is not a valid integer value");
  }
  void Click() override { ++Handled; }
};

class ApplicationTest : public FormTest {};

TEST_F(ApplicationTest, AnExceptionFromAHandlerGoesToHandleExceptionAndTheLoopGoesOn) {
  auto* t = new Thrower(form, "t", log);
  t->SetBounds(10, 10, 80, 40);
  t->SetParent(form);
  Pump();
  Strings shown;
  Application->OnException = [&](TObject* sender, Exception* e) {
    shown.push_back(e->ClassName() + ": " + e->Message() + (sender == t ? " (from t)" : ""));
  };
  input::Click(t->Handle(), Point(5, 5));
  Pump();
  EXPECT_EQ(shown, (Strings{"EConvertError: 'x' is not a valid integer value (from t)"}));
  EXPECT_EQ(t->Handled, 1) << "the rest of the click still arrived";
  input::Click(t->Handle(), Point(5, 5));
  Pump();
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(ApplicationTest, ExceptionsFromTimersAndPlainWindowsAreHandledToo) {
  Strings shown;
  Application->OnException = [&](TObject*, Exception* e) { shown.push_back(e->Message()); };
  TTimer timer(nullptr);
  timer.SetInterval(10);
  int ticks = 0;
  timer.SetOnTimer([&](TObject*) {
    ++ticks;
    throw Exception("tick");
  });
  EXPECT_TRUE(WaitUntil([&] { return ticks >= 2; }));
  timer.SetEnabled(false);
  EXPECT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "tick");
  // Silent: EAbort is never shown.
  shown.clear();
  timer.SetOnTimer([&](TObject*) { Abort(); });
  timer.SetEnabled(true);
  const int before = ticks;
  TTimer other(nullptr);
  other.SetInterval(10);
  int otherTicks = 0;
  other.SetOnTimer([&](TObject*) { ++otherTicks; });
  EXPECT_TRUE(WaitUntil([&] { return otherTicks >= 3; }));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(ticks, before);
}

TEST_F(ApplicationTest, OnMessageSeesQueuedMessagesAndMayConsumeThem) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 50, 50), {WM_USER, WM_USER + 1});
  Strings seen;
  Application->OnMessage = [&](MSG& m, bool& handled) {
    if (m.message == WM_USER || m.message == WM_USER + 1) seen.push_back(MessageName(m.message));
    handled = m.message == WM_USER;
  };
  log.Clear();
  PostMessageA(a->Handle(), WM_USER, 0, 0);
  PostMessageA(a->Handle(), WM_USER + 1, 0, 0);
  Pump();
  EXPECT_EQ(seen, (Strings{"WM_USER", "WM_USER+1"}));
  EXPECT_EQ(log.entries, (Strings{"a:WM_USER+1"}));
}

class Hooker : public TObject {
 public:
  Strings seen;
  bool Hook(TMessage& m) {
    if (m.Msg == WM_USER + 5) {
      seen.push_back("hooked");
      return true;
    }
    return false;
  }
};

TEST_F(ApplicationTest, HooksOfTheApplicationWindowSeeItsMessagesFirst) {
  Hooker h;
  const TWindowHook hook(&h, &Hooker::Hook);
  Application->HookMainWindow(hook);
  Application->HookMainWindow(hook);  // once only
  SendMessageA(Application->Handle(), WM_USER + 5, 0, 0);
  EXPECT_EQ(h.seen, (Strings{"hooked"}));
  Application->UnhookMainWindow(TWindowHook(&h, &Hooker::Hook));
  SendMessageA(Application->Handle(), WM_USER + 5, 0, 0);
  EXPECT_EQ(h.seen.size(), 1u);
}

TEST_F(ApplicationTest, ATimerFiresWhileEnabledAndNeverWithIntervalZero) {
  TTimer every(nullptr);
  TTimer never(nullptr);
  int a = 0, b = 0;
  every.SetInterval(10);
  every.SetOnTimer([&](TObject*) { ++a; });
  never.SetInterval(0);
  never.SetOnTimer([&](TObject*) { ++b; });
  EXPECT_TRUE(WaitUntil([&] { return a >= 3; }));
  EXPECT_EQ(b, 0);
  every.SetEnabled(false);
  const int stopped = a;
  TTimer witness(nullptr);
  witness.SetInterval(10);
  int w = 0;
  witness.SetOnTimer([&](TObject*) { ++w; });
  EXPECT_TRUE(WaitUntil([&] { return w >= 3; }));
  EXPECT_EQ(a, stopped);
}

// The window system tells top-level windows only; a control that must end a press when the program loses the
// user hears it from its form, however deep it sits, and once.
TEST_F(ApplicationTest, ControlsOnAFormHearTheProgramsActivation) {
  auto* panel = new TPanel(form);
  panel->SetBounds(10, 10, 200, 100);
  panel->SetParent(form);
  auto* deep = new TRecorder(form, "deep", log, {WM_ACTIVATEAPP});
  deep->SetBounds(5, 5, 50, 30);
  deep->SetParent(panel);
  AddRecorder("near", Rect(220, 10, 280, 40), {WM_ACTIVATEAPP});
  Pump();
  log.Clear();
  SetActiveWindow(nullptr);
  SetActiveWindow(form->Handle());
  EXPECT_EQ(log.Only({"deep:WM_", "near:WM_"}),
            (Strings{"deep:WM_ACTIVATEAPP", "near:WM_ACTIVATEAPP", "deep:WM_ACTIVATEAPP", "near:WM_ACTIVATEAPP"}));
}

TEST_F(ApplicationTest, ActivationOfTheApplicationIsAnnounced) {
  int activated = 0, deactivated = 0;
  Application->OnActivate = [&](TObject*) { ++activated; };
  Application->OnDeactivate = [&](TObject*) { ++deactivated; };
  ASSERT_EQ(GetActiveWindow(), form->Handle());
  SetActiveWindow(nullptr);
  EXPECT_EQ(deactivated, 1);
  EXPECT_FALSE(Application->Active());
  SetActiveWindow(form->Handle());
  EXPECT_EQ(activated, 1);
  EXPECT_TRUE(Application->Active());
  Application->OnActivate = nullptr;
  Application->OnDeactivate = nullptr;
}

TEST_F(ApplicationTest, TheHintShowsAfterThePauseAndGoesOnAClick) {
  Application->SetShowHint(true);
  Application->SetHintPause(20);
  Application->SetHint("");
  TRecorder* a = AddRecorder("a", Rect(10, 10, 150, 60));
  a->SetHint("Short|A longer explanation");
  a->SetShowHint(true);
  Strings hints;
  Application->OnHint = [&](TObject*) { hints.push_back(Application->Hint()); };
  input::MouseMove(a->Handle(), Point(20, 20));
  Pump();
  EXPECT_EQ(hints, (Strings{"A longer explanation"}));
  HWND hint = nullptr;
  EXPECT_TRUE(WaitUntil([&] {
    hint = FindLocalWindow("THintWindow");
    return hint && IsWindowVisible(hint);
  }));
  char text[64] = {};
  GetWindowTextA(hint, text, sizeof text);
  EXPECT_STREQ(text, "Short");
  EXPECT_EQ(GetActiveWindow(), form->Handle()) << "the hint takes no activation";
  RECT r;
  GetWindowRect(hint, &r);
  const TPoint pointer = a->ClientToScreen(Point(20, 20));
  EXPECT_GT(r.top, pointer.y) << "below the pointer";
  input::Click(a->Handle(), Point(20, 20));
  Pump();
  EXPECT_FALSE(IsWindow(hint) && IsWindowVisible(hint));
  Application->OnHint = nullptr;
  Application->SetHintPause(500);
}

// A control that says no to its hint.
class TNoHint : public TRecorder {
 public:
  using TRecorder::TRecorder;
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_HINTSHOW) {
      m.Result = 1;
      return;
    }
    TRecorder::Dispatch(m);
  }
};

TEST_F(ApplicationTest, AControlCanRefuseItsHint) {
  Application->SetShowHint(true);
  auto* a = new TNoHint(form, "a", log);
  a->SetBounds(10, 10, 100, 40);
  a->SetHint("never");
  a->SetShowHint(true);
  a->SetParent(form);
  Pump();
  Application->ActivateHint(a->ClientToScreen(Point(5, 5)));
  HWND hint = FindLocalWindow("THintWindow");
  EXPECT_FALSE(hint && IsWindowVisible(hint));
}

Strings g_events;

// The program's main form: closed as soon as it shows.
struct TMainWindow : TForm {
  explicit TMainWindow(TComponent* owner) : TForm(owner) {
    OnCreate = [](TObject*) { g_events.push_back("create"); };
    OnShow = [this](TObject*) {
      g_events.push_back("show");
      PostMessageA(Handle(), WM_CLOSE, 0, 0);
    };
  }
};

void RunMainWindow() {
  const Watchdog watchdog("the loop of a main window that closes as it shows");
  TMainWindow* main = nullptr;
  Application->CreateForm(main);
  Application->Run();
  const bool ok = Application->Terminated() && Application->MainForm() == main && g_events == Strings{"create", "show"};
  std::exit(ok ? 0 : 1);
}

void MinimizeAndRestore() {
  const Watchdog watchdog("minimizing and restoring the main form");
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->Show();
  int minimized = 0, restored = 0;
  Application->OnMinimize = [&](TObject*) { ++minimized; };
  Application->OnRestore = [&](TObject*) { ++restored; };
  Application->Minimize();
  const bool iconic = IsIconic(main->Handle()) && main->WindowState() == wsMinimized;
  Application->Restore();
  const bool back = !IsIconic(main->Handle()) && main->WindowState() == wsNormal;
  Application->BringToFront();
  const bool front = GetActiveWindow() == main->Handle();
  std::exit(iconic && back && front && minimized == 1 && restored == 1 ? 0 : 1);
}

TEST(ApplicationLoop, MinimizeAndRestoreWorkOnTheMainForm) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(MinimizeAndRestore(), ::testing::ExitedWithCode(0), "");
}

// In a process of its own: the loop's end is for good.
TEST(ApplicationLoop, RunShowsTheMainFormAndClosingItEndsTheLoop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunMainWindow(), ::testing::ExitedWithCode(0), "");
}

}  // namespace

TEST_F(ApplicationTest, HelpContextAsksOnHelpFirstAndWithoutAHelpFileShowsNothing) {
  std::vector<std::pair<Word, std::intptr_t>> asked;
  Application->OnHelp = [&](Word Command, std::intptr_t Data, bool& CallHelp) {
    asked.emplace_back(Command, Data);
    CallHelp = false;
    return true;
  };
  EXPECT_TRUE(Application->HelpContext(42));
  EXPECT_EQ(asked, (std::vector<std::pair<Word, std::intptr_t>>{{HELP_CONTEXT, 42}}));
  Application->OnHelp = nullptr;
  ASSERT_TRUE(Application->HelpFile().empty());
  EXPECT_FALSE(Application->HelpContext(42));
}
