// The desktop's own dialogs on a real X server, where the offscreen platform shows none: each belongs to the
// window that opened it, and after Escape that window has the keyboard again, also while a modal window keeps
// the main window disabled. The test runs in a copy of this program on a display of its own.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowObject.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Shell.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/gui/FormTest.h"
#include "tests/support/gui/XDesktop.h"

namespace {

const char* const kChild = "TROVIX_DESKTOP_DIALOGS_CHILD";

QWidget* HostOf(TWinControl* control) { return platform_detail::wnd::Live(control->Handle())->host; }

// Presses Escape in the toolkit's modal dialog once it is on the screen, noting the window it belongs to. When none
// has come within the kit's bound for a wait it closes whatever modal widget there is, so that the test cannot hang.
class EscapeWhenShown {
 public:
  EscapeWhenShown() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      const bool shown = modal && modal->isVisible() && modal->windowHandle() && modal->windowHandle()->isExposed();
      if (!shown) {
        if (std::chrono::steady_clock::now() > deadline_) {
          timer_.stop();
          if (modal) modal->close();
        }
        return;
      }
      timer_.stop();
      owner_ = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
      QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
      escaped_ = true;
    });
    timer_.start(20);
  }
  bool escaped() const { return escaped_; }
  QWidget* owner() const { return owner_; }

 private:
  QTimer timer_;
  const std::chrono::steady_clock::time_point deadline_ =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitBoundMs);
  bool escaped_ = false;
  QWidget* owner_ = nullptr;
};

TEST(DesktopDialogs, EachBelongsToTheWindowThatOpenedItWhichHasTheKeyboardAgainAfterEscape) {
  if (!std::getenv(kChild)) {
    std::string why;
    const std::optional<ChildResult> run = RunOnOwnDisplay(kChild, "DesktopDialogs.*", why);
    if (!run) GTEST_SKIP() << why;
    EXPECT_EQ(run->exitCode, 0) << run->out << run->err;
    return;
  }
  Pump();
  // The main window, disabled as a modal window disables it, and in front of it the window that opens the dialogs.
  auto* main = new TForm(nullptr);
  main->SetBounds(40, 40, 500, 400);
  main->Show();
  auto* opener = new TForm(nullptr);
  opener->SetBounds(120, 120, 320, 200);
  auto* edit = new TEdit(opener);
  edit->SetBounds(10, 10, 200, 24);
  edit->SetParent(opener);
  opener->Show();
  EnableWindow(main->Handle(), FALSE);

  const std::pair<const char*, std::function<void()>> dialogs[] = {
      {"file", [&] { TOpenDialog(opener).Execute(); }},
      {"folder",
       [&] {
         // As the program's folder picker asks: owned by the application, whose window is never shown.
         BROWSEINFOA info{};
         info.hwndOwner = Application->Handle();
         SHBrowseForFolderA(&info);
       }},
      {"colour", [&] { TColorDialog(opener).Execute(); }},
  };
  for (const auto& [name, open] : dialogs) {
    SCOPED_TRACE(name);
    edit->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == HostOf(opener); }));
    EscapeWhenShown escape;
    open();
    ASSERT_TRUE(escape.escaped());
    EXPECT_EQ(escape.owner(), HostOf(opener)) << "the dialog belongs to the window that opened it";
    EXPECT_TRUE(WaitUntil(
        [&] { return QApplication::activeWindow() == HostOf(opener) && GetActiveWindow() == opener->Handle(); }));
    EXPECT_TRUE(edit->Focused());
    const String before = edit->Text();
    input::Key('Q', "q");
    Pump();
    EXPECT_EQ(edit->Text(), before + "q") << "typing reaches it";
  }
  // A click on the disabled main window: the desktop activates it, and the window in front takes it back. The main
  // window has the keyboard only for a moment, so its turn is recorded as it happens rather than looked for.
  std::vector<QWindow*> focused;
  const QMetaObject::Connection recorder =
      QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* window) { focused.push_back(window); });
  HostOf(main)->activateWindow();
  EXPECT_TRUE(WaitUntil([&] {
    return std::find(focused.begin(), focused.end(), HostOf(main)->windowHandle()) != focused.end() &&
           QApplication::activeWindow() == HostOf(opener);
  }));
  QObject::disconnect(recorder);
  EXPECT_NE(std::find(focused.begin(), focused.end(), HostOf(main)->windowHandle()), focused.end())
      << "the desktop's part";
  EXPECT_EQ(QApplication::activeWindow(), HostOf(opener));
  EXPECT_EQ(GetActiveWindow(), opener->Handle());
  delete opener;
  delete main;
  Pump();
}

}  // namespace
