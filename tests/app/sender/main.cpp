// Another program of the user's, speaking to a running Trovix through the window layer as any program may:
//   app_sender [--send] TITLE MESSAGE WPARAM LPARAM
// finds the top-level window with that title and posts it the message, or with --send sends it and waits for the
// answer. Exit status 0 when the message was queued for the window (or answered), 2 when no such window was found
// for a minute, 3 when the post (or the send) failed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/Ipc.h"
#include "platform/win/Winuser.h"
#include "tests/support/Waits.h"

int main(int argc, char** argv) {
  const bool send = argc > 1 && std::strcmp(argv[1], "--send") == 0;
  if (send) --argc, ++argv;
  if (argc != 5) {
    std::fprintf(stderr, "usage: app_sender [--send] TITLE MESSAGE WPARAM LPARAM\n");
    return 64;
  }
  // A program answers the question for its windows from its window thread, which may be busy for longer than
  // one question waits (starting, rescanning, checking, all slower on a loaded machine): like a careful script,
  // the sender asks again, for half as long as the test waits for the sender.
  HWND window = nullptr;
  if (!Eventually([&] { return (window = FindWindowA(nullptr, argv[1])) != nullptr; }, kProgramBound / 2)) return 2;
  const auto message = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
  const auto wParam = static_cast<WPARAM>(std::strtoul(argv[3], nullptr, 10));
  const auto lParam = static_cast<LPARAM>(std::strtol(argv[4], nullptr, 10));
  if (!send) return PostMessageA(window, message, wParam, lParam) ? 0 : 3;
  SetLastError(ERROR_SUCCESS);
  SendMessageA(window, message, wParam, lParam);
  return GetLastError() == ERROR_SUCCESS ? 0 : 3;
}
