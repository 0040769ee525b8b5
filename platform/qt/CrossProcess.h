#pragma once
// Messages between the windows of the user's processes. Each process with windows listens on one Unix
// socket, <runtime folder>/<pid>.sock (see RuntimeDir.h), and answers the requests of docs-wire.md on its
// GUI thread; only peers of the same user are served. Private to platform/: the window functions
// (FindWindow, EnumWindows, PostMessage, SendMessage, ...) reach other processes through it.

#include <cstdint>
#include <vector>

#include "platform/qt/WireProtocol.h"
#include "platform/win/Ipc.h"

namespace platform_detail::ipc {

constexpr DWORD kGuiWait = 10000;

// The windows of this process as other processes may see and reach them; the window layer supplies it.
class WindowDirectory {
 public:
  virtual ~WindowDirectory() = default;
  // The top-level windows, as FindWindow and EnumWindows of another process see them. On the GUI thread.
  virtual std::vector<platform_detail::wire::WindowLine> TopLevelWindows() = 0;
  // Queues a message; called on the socket's own thread, so it must be safe from any thread. ERROR_SUCCESS,
  // or ERROR_INVALID_WINDOW_HANDLE for a window this process does not have.
  virtual DWORD Post(std::uint32_t window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Delivers a message and answers the window procedure's result. On the GUI thread.
  virtual DWORD Send(std::uint32_t window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
};

// Opens this process's socket and serves it on a thread of its own: posted messages are queued from there at
// once (as posting never waits for the receiver), listing windows and sending are carried out on the GUI
// thread through the Qt event loop and answered when it is done (or refused after kGuiWait), while the server goes
// on answering everyone else. Answers whether it is listening; calling it again changes nothing. Needs the Qt
// application object.
bool StartWindowServer(WindowDirectory& directory);
// Closes the socket and removes its file.
void StopWindowServer();
// The GUI thread has left its loop for good (the program is ending): from now on every request is refused at
// once (a SEND or POST with ERROR_INVALID_WINDOW_HANDLE, WINDOWS with an empty list), and so is a request
// waiting for the GUI thread, instead of being held until kGuiWait and dropped when the process ends.
void RefuseGuiRequests();

// Only messages whose parameters are plain numbers may come from another process: WM_NULL, WM_CLOSE,
// WM_QUERYENDSESSION, WM_ENDSESSION and the application's own range WM_USER to 0xAFFF. Everything else
// (pointers in disguise, the class library's notifications, numbers registered per process) is refused.
bool AcceptedFromOtherProcesses(UINT message);

struct RemoteWindow {
  DWORD processId = 0;
  platform_detail::wire::WindowLine window;
};

// The top-level windows of the user's other processes that answer in time.
std::vector<RemoteWindow> ListRemoteWindows(DWORD timeoutMs);
// Queue (Post) or deliver and wait for (Send) a message to a window of another process. The owner is found
// by asking the processes in turn and then remembered. ERROR_SUCCESS, ERROR_INVALID_WINDOW_HANDLE when no process
// has the window, ERROR_ACCESS_DENIED for a refused message, ERROR_TIMEOUT.
DWORD PostRemote(std::uint32_t window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs);
DWORD SendRemote(std::uint32_t window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT& result);
// The process that has a window (also one not listed, such as a message-only window), or 0.
DWORD RemoteWindowOwner(std::uint32_t window, DWORD timeoutMs);

// ---- For the window functions ----
// Windows of other processes are handles whose value is their 32-bit number; a window of this process is
// never such a value.
bool IsRemoteWindow(HWND window);
// The number of a window of this process, given to it on first use. 0 for no window.
std::uint32_t LocalWindowNumber(HWND window);
// What PostMessage, SendMessage, FindWindow, EnumWindows and GetWindowThreadProcessId do once the window is
// not one of this process: ask the others. FindRemoteWindow also answers the desktop's panel
// ("Shell_TrayWnd") when there is one; EnumRemoteWindows answers false when `proc` stopped it.
BOOL PostToRemoteWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendToRemoteWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND FindRemoteWindow(const char* className, const char* windowName);
bool EnumRemoteWindows(BOOL (*proc)(HWND, LPARAM), LPARAM param);
DWORD RemoteWindowThreadProcessId(HWND window, DWORD* processId);
// Makes this process reachable (also done on first use of the functions above).
void EnsureWindowServer();

// The socket file of a process, and the processes that have one (this one excepted). Stale files of
// processes that are gone are removed on the way.
std::string SocketPath(DWORD processId);
std::vector<DWORD> PeerProcesses();
// Removes the socket files of processes that are gone (a crash or a kill leaves them behind); the number removed.
int RemoveSocketsOfGoneProcesses();

}  // namespace platform_detail::ipc
