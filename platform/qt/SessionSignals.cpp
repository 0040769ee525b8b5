// The signal handlers and their self-pipe, and the session manager's request, delivered on the GUI thread.
#include "platform/qt/SessionSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>

#include "platform/qt/ExceptionBarrier.h"
#include "platform/testing/SessionManager.h"
#include "util/Kxutils_fd.h"

namespace platform_detail::platform_qt {

namespace {

int selfPipe[2] = {-1, -1};
std::function<bool(bool)>* endHandler = nullptr;

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Only async-signal-safe work here: the number goes into the pipe and the GUI thread does the rest.
void OnSignal(int number) {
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
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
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

namespace platform_testing {

void RequestSessionEndAsSessionManager() { platform_detail::platform_qt::OnSessionManagerRequest(); }

}  // namespace platform_testing
