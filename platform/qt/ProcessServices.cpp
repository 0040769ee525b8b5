// Starting the window socket and turning the end of the session into the end-session messages.
#include "platform/qt/ProcessServices.h"

#include <QCoreApplication>

#include <vector>

#include "platform/qt/CrossProcess.h"
#include "platform/qt/SessionSignals.h"
#include "platform/qt/WindowObject.h"

namespace platform_detail::platform_qt {

namespace {

// As the system does when the session ends: ask every top-level window, stop at the first refusal, then tell
// those asked how it ended.
bool EndSession(bool logoff) {
  static bool ending = false, ended = false;
  if (ending) return true;  // a second signal while the windows are still being asked adds nothing
  if (ended) return false;  // the windows agreed and the program is still here: the next signal ends it
  std::vector<HWND> asked;
  for (HWND h : platform_detail::wnd::TopLevels()) {
    const HWND__* w = platform_detail::wnd::Live(h);
    if (w && !w->messageOnly) asked.push_back(h);
  }
  if (asked.empty()) return false;
  ending = true;
  const LPARAM how = logoff ? ENDSESSION_LOGOFF : 0;
  bool agreed = true;
  std::size_t count = 0;
  for (HWND h : asked) {
    ++count;
    if (platform_detail::wnd::IsLive(h) && SendMessageA(h, WM_QUERYENDSESSION, 0, how) == 0) {
      agreed = false;
      break;
    }
  }
  for (std::size_t i = 0; i < count; ++i)
    if (platform_detail::wnd::IsLive(asked[i])) SendMessageA(asked[i], WM_ENDSESSION, agreed ? TRUE : FALSE, how);
  if (agreed) PostQuitMessage(0);
  ended = agreed;
  ending = false;
  return true;
}

}  // namespace

void StartProcessServices() {
  if (!QCoreApplication::instance()) return;
  static bool started = false;
  if (started) return;
  started = true;
  platform_detail::ipc::EnsureWindowServer();
  WatchSessionEnd(EndSession);
}

}  // namespace platform_detail::platform_qt
