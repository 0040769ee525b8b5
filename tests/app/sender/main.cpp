// Another program of the user's, speaking to a running Trovix through the window layer as any program may:
//   app_sender TITLE MESSAGE WPARAM LPARAM
// finds the top-level window with that title and posts it the message. Exit status 0 when the message was
// queued for the window, 2 when no such window was found, 3 when the post failed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/Winuser.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: app_sender TITLE MESSAGE WPARAM LPARAM\n");
    return 64;
  }
  const HWND window = FindWindowA(nullptr, argv[1]);
  if (!window) return 2;
  const auto message = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
  const auto wParam = static_cast<WPARAM>(std::strtoul(argv[3], nullptr, 10));
  const auto lParam = static_cast<LPARAM>(std::strtol(argv[4], nullptr, 10));
  return PostMessageA(window, message, wParam, lParam) ? 0 : 3;
}
