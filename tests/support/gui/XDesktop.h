// A desktop of the test's own for what only a real window system shows: an X server on a virtual screen, and on
// it a notification area (a small XEmbed tray host) that docks icons and clicks them, with a look at the
// top-level windows. Programs started with `Environment()` show their windows there; nothing reaches the
// display of whoever runs the tests.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct xcb_connection_t;

// An Xvfb of its own on a free display number, ended with the object.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // False when no X server could be started (no Xvfb on this machine); `why()` says what went wrong.
  bool started() const { return !name_.empty(); }
  const std::string& why() const { return why_; }
  // ":N".
  const std::string& name() const { return name_; }
  // What a program needs to show its windows here through Qt's X11 platform.
  std::map<std::string, std::optional<std::string>> Environment() const;

 private:
  pid_t pid_ = -1;
  std::string name_, why_;
};

struct ChildResult;

// Runs the tests that `filter` picks in a copy of this test program on a display of its own, with `childVariable`
// set in its environment (the copy, finding it set, runs those tests itself); answers the copy's result, or none when
// no X server could be started (`why` says why).
std::optional<ChildResult> RunOnOwnDisplay(const char* childVariable, const std::string& filter, std::string& why);

// A client of the display that owns its notification area (the tray selection) and looks at its windows.
class XDesktop {
 public:
  using Window = std::uint32_t;

  explicit XDesktop(const std::string& display);
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  bool connected() const { return connection_ != nullptr; }
  // Takes the tray selection of screen 0 and tells the clients a tray is there; false when another has it.
  bool OwnTray();
  // Handles what the clients asked meanwhile (icons that want docking); call it while waiting.
  void Serve();
  // The docked icons that are still there and shown, in the order they came.
  std::vector<Window> Icons();

  // The top-level window whose title starts with `title` (or is `title`, when `whole`), 0 when there is none.
  Window TopLevel(const std::string& title, bool whole = false);
  // The window's title (its _NET_WM_NAME, else its WM_NAME); none when it has neither.
  std::optional<std::string> Title(Window window);
  bool Viewable(Window window);
  // The top-level windows on the screen now (viewable), the desktop's own tray aside.
  std::vector<Window> ShownTopLevels();
  // The class part of the window's WM_CLASS (the name a task bar matches with a menu entry's StartupWMClass); ""
  // when it has none.
  std::string Class(Window window);
  // The values of a property of 32-bit numbers, such as _NET_WM_ICON; none when the window has no such property.
  std::vector<std::uint32_t> Cardinals(Window window, const char* property);
  // The least size the window asks the window manager to keep it to (the minimum of its WM_NORMAL_HINTS, which is
  // where a drag on its frame stops); none when it asks for none.
  std::optional<std::pair<int, int>> LeastSize(Window window);
  // The window manager's close: WM_DELETE_WINDOW, as a title bar's close button sends it.
  void Close(Window window);
  // Two clicks of the left button on the middle of the window (an icon of the tray), close enough for a double
  // click.
  void DoubleClick(Window window);
  // A click of the left button at a point of the screen, on the top-level `window` there: the press at `time`
  // (the server's, see ServerTime), the release 40 ms later. The receiver counts two clicks whose presses are
  // closer than its double-click time as a double click, however long the test took between them.
  void ClickAt(Window window, int screenX, int screenY, std::uint32_t time);
  // The server's time now (milliseconds, as events carry it). Needs the tray (OwnTray).
  std::uint32_t ServerTime();
  // Gives the keyboard focus to a top-level window, as a window manager does when it activates one.
  void Focus(Window window);
  // Takes the keyboard focus from every window: keys go nowhere, as when the user works in another program.
  void Unfocus();
  // Presses the key that types `keysym` (an X keysym, 0xFF0D for Return) on the server's own keyboard, holds it
  // while `held` runs over and over until it answers true (it handles the program's events and looks for the
  // repeats it waits for), at most `limitMs`, and lets it go. The key comes as a real one does (the XTEST
  // extension), so the server repeats it once held past its repeat delay (660 ms on Xvfb): a busy machine only makes
  // that take longer. False when the server has no XTEST, no key types the keysym, or `held` never answered true.
  bool HoldKey(std::uint32_t keysym, const std::function<bool()>& held, int limitMs = 10000);
  // The two halves of HoldKey, for a key let go after something else happened.
  bool PressKey(std::uint32_t keysym);
  bool ReleaseKey(std::uint32_t keysym);
  // Presses and lets go the keys one after another as fast as a program types: the server gives the events the
  // time it handles them at, so a key's release and the press that follows it mostly share one millisecond.
  bool TypeKeys(const std::vector<std::uint32_t>& keysyms);
  // The pointer goes to a point of the screen as the user would move it there: the windows it leaves and enters,
  // and the one it moves in, hear it from the server.
  void MovePointer(int screenX, int screenY);

 private:
  std::uint32_t Atom(const char* name);
  // The key code whose first keysym is `keysym`; 0 when none is, or the server has no XTEST to press it with.
  std::uint8_t KeyCodeOf(std::uint32_t keysym);
  // Presses (XCB_KEY_PRESS) or lets go the key that types `keysym`.
  bool FakeKeysym(std::uint32_t keysym, std::uint8_t type);
  // Sends `window` a client message of `type` with these five words, to the clients that listen with `mask`.
  void SendClientMessage(Window window, const char* type, std::array<std::uint32_t, 5> data, std::uint32_t mask);
  // One event of the server (an xcb_generic_event_t).
  void Handle(const void* event);
  void Dock(Window icon);

  xcb_connection_t* connection_ = nullptr;
  Window root_ = 0, tray_ = 0;
  std::vector<Window> icons_;
  std::uint32_t serverTime_ = 0;
};
