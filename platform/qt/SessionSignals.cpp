// The signal handlers and their self-pipe, and the session manager's request, delivered on the GUI thread; or, while
// a process waits before it has windows, the signal's end at once with a line.
#include "platform/qt/SessionSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/qt/ExceptionBarrier.h"
#include "platform/testing/SessionManager.h"
#include "platform/win/Process.h"
#include "util/Kxutils_fd.h"

namespace platform_detail::platform_qt {

namespace {

int selfPipe[2] = {-1, -1};
std::function<bool(bool)>* endHandler = nullptr;

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The line of a process that ends at once at a signal (EndProcessOnInterrupt); its length is 0 while none is set.
char endLine[1024];
std::atomic<std::size_t> endLineLength{0};
// Whether OnSignal is the handler of the signals: set by the first of Install and EndProcessOnInterrupt.
bool handling = false;

void Handle(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
}

// The line, then the end the signal gives by default. Safe inside a handler, where the signal raised again is
// blocked until the handler returns.
void EndWithLine(int number, std::size_t length) {
  (void)!::write(STDERR_FILENO, endLine, length);
  ::signal(number, SIG_DFL);
  ::raise(number);
}

// Only async-signal-safe work here: the line and the default end, or the number into the pipe, where the GUI
// thread does the rest.
void OnSignal(int number) {
  if (const std::size_t length = endLineLength.load()) return EndWithLine(number, length);
  const int saved = errno;
  const char byte = static_cast<char>(number);
  (void)!::write(selfPipe[1], &byte, 1);
  errno = saved;
}

// Inside the exception barrier: what the windows do with the request is program code.
bool DeliverEnd(bool logoff) {
  bool taken = false;
  Guarded([&] { taken = endHandler && *endHandler && (*endHandler)(logoff); });
  return taken;
}

// The session manager asks to save because the user is logging off; whether the windows agreed is theirs
// to answer it (the session manager learns it from the program ending or not).
void OnSessionManagerRequest() { DeliverEnd(true); }

// Nobody to end in order: the signal does what it would have done without us, once no save is under way (a second
// signal while the quit saves must not cut it short; every save is bounded, so this waits a bounded time).
void EndTheDefaultWay(int number) {
  if (KxSavesUnderway::Any()) {
    QTimer::singleShot(20, QCoreApplication::instance(), [number] { EndTheDefaultWay(number); });
    return;
  }
  ::signal(number, SIG_DFL);
  ::raise(number);
}

void ReadSignals() {
  char numbers[16];
  ssize_t got;
  while ((got = ::read(selfPipe[0], numbers, sizeof numbers)) > 0) {
    for (ssize_t i = 0; i < got; ++i)
      if (!DeliverEnd(numbers[i] == SIGHUP)) EndTheDefaultWay(numbers[i]);
  }
}

void Install() {
  if (::pipe2(selfPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(selfPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { ReadSignals(); });
  Handle(OnSignal);
  handling = true;
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QObject::connect(gui, &QGuiApplication::commitDataRequest, gui,
                     [](QSessionManager&) { OnSessionManagerRequest(); });
  }
}

}  // namespace

void WatchSessionEnd(std::function<bool(bool logoff)> onEnd) {
  if (!QCoreApplication::instance()) return;
  if (!endHandler) {
    endHandler = new std::function<bool(bool)>;
    Install();
  }
  *endHandler = std::move(onEnd);
}

}  // namespace platform_detail::platform_qt

void EndProcessOnInterrupt(const char* line) {
  using namespace platform_detail::platform_qt;
  if (!line) {
    // Without the pipe nothing would take a signal in: it ends the process the default way again.
    if (handling && selfPipe[1] < 0) {
      Handle(SIG_DFL);
      handling = false;
    }
    endLineLength.store(0);
    return;
  }
  endLineLength.store(0);  // a handler running now sees no line half written
  const std::size_t length = std::min(std::strlen(line), sizeof endLine);
  std::memcpy(endLine, line, length);
  endLineLength.store(length);
  if (!handling) {
    Handle(OnSignal);
    handling = true;
  }
  // A signal that came before, still in the pipe since no loop has run to read it, ends the process now.
  char number = 0;
  if (selfPipe[0] >= 0 && ::read(selfPipe[0], &number, 1) == 1) EndWithLine(number, length);
}

namespace platform_testing {

void RequestSessionEndAsSessionManager() { platform_detail::platform_qt::OnSessionManagerRequest(); }

}  // namespace platform_testing
