#include "tests/support/gui/XDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/uio.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tests/support/ChildProgram.h"
#include "tests/support/TestCopies.h"
#include "tests/support/Waits.h"

namespace {

constexpr int kStartLimitMs = 10000;
constexpr int kIconSize = 22;
// What the tray's clients send to dock an icon (SYSTEM_TRAY_REQUEST_DOCK), and what the embedder tells the icon.
constexpr std::uint32_t kRequestDock = 0, kEmbeddedNotify = 0;

template <class T>
std::unique_ptr<T, decltype(&std::free)> Reply(T* reply) {
  return {reply, &std::free};
}

// Asks the child to end and waits for it, at most `limit`; then it is killed.
void EndChild(pid_t pid, std::chrono::milliseconds limit) {
  ::kill(pid, SIGTERM);
  WaitForChildExit(pid, limit);
}

// The XTEST extension's FakeInput request, sent as its generated wrapper would: the build has libxcb's own headers
// but not those of its XTEST part.
xcb_extension_t xtestExtension = {"XTEST", 0};
constexpr std::uint8_t kFakeInput = 2;
struct FakeInputRequest {
  std::uint8_t majorOpcode;
  std::uint8_t minorOpcode;
  std::uint16_t length;
  std::uint8_t type;    // XCB_KEY_PRESS or XCB_KEY_RELEASE
  std::uint8_t detail;  // the key code
  std::uint8_t pad0[2];
  std::uint32_t time;
  xcb_window_t root;
  std::uint8_t pad1[8];
  std::int16_t rootX;
  std::int16_t rootY;
  std::uint8_t pad2[7];
  std::uint8_t deviceId;
};
static_assert(sizeof(FakeInputRequest) == 36, "the request is nine words");

void FakeKey(xcb_connection_t* c, std::uint8_t type, xcb_keycode_t key) {
  static const xcb_protocol_request_t request = {2, &xtestExtension, kFakeInput, 1};
  FakeInputRequest out{};
  out.type = type;
  out.detail = key;
  struct iovec parts[4];
  parts[2].iov_base = &out;
  parts[2].iov_len = sizeof out;
  parts[3].iov_base = nullptr;
  parts[3].iov_len = 0;
  xcb_send_request(c, 0, parts + 2, &request);
}

}  // namespace

// ---- VirtualDisplay ----------------------------------------------------------------------------------------------

VirtualDisplay::VirtualDisplay() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    why_ = "no pipe";
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    // The server writes the display number it found free to this descriptor once it takes connections.
    ::dup2(fds[1], 3);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    why_ = "no process for the X server";
    return;
  }
  std::string number;
  const auto start = std::chrono::steady_clock::now();
  while (number.empty() || number.back() != '\n') {
    const auto left = std::chrono::milliseconds(kStartLimitMs) - (std::chrono::steady_clock::now() - start);
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (::read(fds[0], &c, 1) != 1) break;
    number += c;
  }
  ::close(fds[0]);
  if (number.empty() || number.back() != '\n') {
    EndChild(pid_, std::chrono::seconds(2));
    pid_ = -1;
    why_ = "Xvfb is not installed or did not start (it is in scripts/deps.txt)";
    return;
  }
  number.pop_back();
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) EndChild(pid_, std::chrono::seconds(5));
}

std::map<std::string, std::optional<std::string>> VirtualDisplay::Environment() const {
  return {
      {"DISPLAY", name_},
      {"WAYLAND_DISPLAY", std::nullopt},
      {"QT_QPA_PLATFORM", "xcb"},
      // No session bus: the program's tray icon must go to this display's tray, never to the tray of a desktop
      // that the bus leads to.
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"},
  };
}

std::optional<ChildResult> RunOnOwnDisplay(const char* childVariable, const std::string& filter, std::string& why) {
  VirtualDisplay display;
  if (!display.started()) {
    why = display.why();
    return std::nullopt;
  }
  EnvironmentChanges environment = display.Environment();
  environment[childVariable] = "1";
  environment["GTEST_BRIEF"] = "1";
  return RunTestCopy(filter, environment, 120);
}

// ---- XDesktop ----------------------------------------------------------------------------------------------------

XDesktop::XDesktop(const std::string& display) {
  int screen = 0;
  xcb_connection_t* c = xcb_connect(display.c_str(), &screen);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return;
  }
  connection_ = c;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

XDesktop::~XDesktop() {
  if (connection_) xcb_disconnect(connection_);
}

std::uint32_t XDesktop::Atom(const char* name) {
  auto reply = Reply(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}

bool XDesktop::OwnTray() {
  if (!connection_) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  tray_ = xcb_generate_id(connection_);
  const std::uint32_t values[] = {screen->white_pixel,
                                  XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, tray_, root_, 0, screen->height_in_pixels - 24, 240, 24, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  xcb_map_window(connection_, tray_);
  const std::uint32_t selection = Atom("_NET_SYSTEM_TRAY_S0");
  xcb_set_selection_owner(connection_, tray_, selection, XCB_CURRENT_TIME);
  auto owner =
      Reply(xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr));
  if (!owner || owner->owner != tray_) return false;
  const std::uint32_t horizontal = 0;
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, tray_, Atom("_NET_SYSTEM_TRAY_ORIENTATION"),
                      XCB_ATOM_CARDINAL, 32, 1, &horizontal);
  // Clients that started before the tray learn of it from this.
  SendClientMessage(root_, "MANAGER", {XCB_CURRENT_TIME, selection, tray_, 0, 0}, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  xcb_flush(connection_);
  return true;
}

void XDesktop::Serve() {
  if (!connection_) return;
  while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
    Handle(e);
    std::free(e);
  }
  xcb_flush(connection_);
}

void XDesktop::Handle(const void* event) {
  const auto* e = static_cast<const xcb_generic_event_t*>(event);
  switch (e->response_type & 0x7F) {
    case XCB_CLIENT_MESSAGE: {
      const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
      if (m->type == Atom("_NET_SYSTEM_TRAY_OPCODE") && m->data.data32[1] == kRequestDock) Dock(m->data.data32[2]);
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const Window gone = reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window;
      icons_.erase(std::remove(icons_.begin(), icons_.end(), gone), icons_.end());
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* r = reinterpret_cast<const xcb_reparent_notify_event_t*>(e);
      if (r->parent != tray_) icons_.erase(std::remove(icons_.begin(), icons_.end(), r->window), icons_.end());
      break;
    }
    case XCB_PROPERTY_NOTIFY: serverTime_ = reinterpret_cast<const xcb_property_notify_event_t*>(e)->time; break;
    default: break;
  }
}

std::uint32_t XDesktop::ServerTime() {
  // A change of a property of the tray's own window comes back with the server's time.
  serverTime_ = XCB_CURRENT_TIME;
  xcb_change_property(connection_, XCB_PROP_MODE_APPEND, tray_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(connection_);
  Eventually([this] {
    Serve();
    return serverTime_ != XCB_CURRENT_TIME;
  });
  return serverTime_;
}

void XDesktop::Dock(Window icon) {
  if (std::find(icons_.begin(), icons_.end(), icon) != icons_.end()) return;
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, icon, XCB_CW_EVENT_MASK, &mask);
  const auto x = static_cast<std::int16_t>(1 + (kIconSize + 2) * static_cast<int>(icons_.size()));
  xcb_reparent_window(connection_, icon, tray_, x, 1);
  const std::uint32_t size[] = {kIconSize, kIconSize};
  xcb_configure_window(connection_, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_map_window(connection_, icon);
  SendClientMessage(icon, "_XEMBED", {XCB_CURRENT_TIME, kEmbeddedNotify, 0, tray_, 0}, XCB_EVENT_MASK_NO_EVENT);
  icons_.push_back(icon);
}

std::vector<XDesktop::Window> XDesktop::Icons() {
  Serve();
  std::vector<Window> shown;
  for (Window icon : icons_)
    if (Viewable(icon)) shown.push_back(icon);
  return shown;
}

XDesktop::Window XDesktop::TopLevel(const std::string& wanted, bool whole) {
  if (!connection_) return 0;
  auto tree = Reply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  if (!tree) return 0;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    const std::optional<std::string> text = Title(children[i]);
    if (text && (whole ? *text == wanted : text->rfind(wanted, 0) == 0)) return children[i];
  }
  return 0;
}

std::optional<std::string> XDesktop::Title(Window window) {
  if (!connection_ || !window) return std::nullopt;
  const std::uint32_t utf8Name = Atom("_NET_WM_NAME"), utf8 = Atom("UTF8_STRING");
  const std::pair<std::uint32_t, std::uint32_t> names[] = {{utf8Name, utf8}, {XCB_ATOM_WM_NAME, XCB_ATOM_STRING}};
  std::optional<std::string> found;
  for (const auto& [name, type] : names) {
    auto title = Reply(
        xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, name, type, 0, 256), nullptr));
    if (!title || title->type == XCB_ATOM_NONE) continue;
    std::string text(static_cast<const char*>(xcb_get_property_value(title.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(title.get())));
    if (!text.empty()) return text;
    found = std::move(text);
  }
  return found;
}

bool XDesktop::Viewable(Window window) {
  if (!connection_ || !window) return false;
  auto attributes =
      Reply(xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<XDesktop::Window> XDesktop::ShownTopLevels() {
  std::vector<Window> shown;
  if (!connection_) return shown;
  auto tree = Reply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  if (!tree) return shown;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
    if (children[i] != tray_ && Viewable(children[i])) shown.push_back(children[i]);
  return shown;
}

std::string XDesktop::Class(Window window) {
  if (!connection_ || !window) return "";
  auto reply = Reply(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
  if (!reply) return "";
  // Two strings, each ended by a NUL: the instance name, then the class.
  const std::string both(static_cast<const char*>(xcb_get_property_value(reply.get())),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  const std::size_t end = both.find('\0');
  if (end == std::string::npos) return "";
  return both.substr(end + 1, both.find('\0', end + 1) - end - 1);
}

std::vector<std::uint32_t> XDesktop::Cardinals(Window window, const char* property) {
  if (!connection_ || !window) return {};
  // Far more than any icon a window carries.
  constexpr std::uint32_t kMost = 1u << 22;
  auto reply = Reply(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, Atom(property), XCB_ATOM_CARDINAL, 0, kMost), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

std::optional<std::pair<int, int>> XDesktop::LeastSize(Window window) {
  if (!connection_ || !window) return std::nullopt;
  // WM_SIZE_HINTS: flags, four unused words, then the least width and height (flag PMinSize).
  constexpr std::uint32_t kWords = 18, kMinSizeFlag = 1u << 4;
  auto reply = Reply(xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kWords), nullptr));
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 7 * 4) return std::nullopt;
  const auto* hints = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  if (!(hints[0] & kMinSizeFlag)) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(hints[5]), static_cast<int>(hints[6]));
}

void XDesktop::SendClientMessage(Window window, const char* type, std::array<std::uint32_t, 5> data,
                                 std::uint32_t mask) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom(type);
  std::copy(data.begin(), data.end(), message.data.data32);
  xcb_send_event(connection_, 0, window, mask, reinterpret_cast<const char*>(&message));
}

void XDesktop::Close(Window window) {
  SendClientMessage(window, "WM_PROTOCOLS", {Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0, 0, 0},
                    XCB_EVENT_MASK_NO_EVENT);
  xcb_flush(connection_);
}

void XDesktop::DoubleClick(Window window) {
  if (!tray_) return;
  auto geometry = Reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  if (!geometry) return;
  auto onRoot = Reply(xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, window, root_, geometry->width / 2, geometry->height / 2),
      nullptr));
  if (!onRoot) return;
  // The clicks carry the server's own time, so that what the client later asks quoting it stays valid.
  const std::uint32_t now = ServerTime();
  ClickAt(window, onRoot->dst_x, onRoot->dst_y, now);
  ClickAt(window, onRoot->dst_x, onRoot->dst_y, now + 80);
}

void XDesktop::MovePointer(int screenX, int screenY) {
  if (!connection_) return;
  xcb_warp_pointer(connection_, XCB_NONE, root_, 0, 0, 0, 0, static_cast<std::int16_t>(screenX),
                   static_cast<std::int16_t>(screenY));
  xcb_flush(connection_);
}

void XDesktop::ClickAt(Window window, int screenX, int screenY, std::uint32_t time) {
  const auto x = static_cast<std::int16_t>(screenX), y = static_cast<std::int16_t>(screenY);
  auto inWindow = Reply(xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, root_, window, x, y), nullptr));
  if (!inWindow) return;
  for (const bool press : {true, false}) {
    xcb_button_press_event_t b{};
    b.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
    b.detail = 1;
    b.time = press ? time : time + 40;
    b.root = root_;
    b.event = window;
    b.root_x = x;
    b.root_y = y;
    b.event_x = inWindow->dst_x;
    b.event_y = inWindow->dst_y;
    b.state = press ? 0 : XCB_BUTTON_MASK_1;
    b.same_screen = 1;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&b));
  }
  xcb_flush(connection_);
}

void XDesktop::Focus(Window window) {
  if (!connection_ || !window) return;
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

void XDesktop::Unfocus() {
  if (!connection_) return;
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

std::uint8_t XDesktop::KeyCodeOf(std::uint32_t keysym) {
  if (!connection_) return 0;
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection_, &xtestExtension);
  if (!xtest || !xtest->present) return 0;
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  auto mapping = Reply(xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<std::uint8_t>(count)),
      nullptr));
  if (!mapping || mapping->keysyms_per_keycode == 0) return 0;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  for (int i = 0; i < count; ++i)
    if (keysyms[i * mapping->keysyms_per_keycode] == keysym) return static_cast<xcb_keycode_t>(setup->min_keycode + i);
  return 0;
}

bool XDesktop::HoldKey(std::uint32_t keysym, const std::function<bool()>& held, int limitMs) {
  if (!PressKey(keysym)) return false;
  const bool enough = Eventually(held, std::chrono::milliseconds(limitMs));
  return ReleaseKey(keysym) && enough;
}

bool XDesktop::PressKey(std::uint32_t keysym) { return FakeKeysym(keysym, XCB_KEY_PRESS); }

bool XDesktop::ReleaseKey(std::uint32_t keysym) { return FakeKeysym(keysym, XCB_KEY_RELEASE); }

bool XDesktop::FakeKeysym(std::uint32_t keysym, std::uint8_t type) {
  const xcb_keycode_t key = KeyCodeOf(keysym);
  if (!key) return false;
  FakeKey(connection_, type, key);
  xcb_flush(connection_);
  return true;
}

bool XDesktop::TypeKeys(const std::vector<std::uint32_t>& keysyms) {
  std::vector<xcb_keycode_t> keys;
  for (const std::uint32_t keysym : keysyms) {
    keys.push_back(KeyCodeOf(keysym));
    if (!keys.back()) return false;
  }
  for (const xcb_keycode_t key : keys) {
    FakeKey(connection_, XCB_KEY_PRESS, key);
    FakeKey(connection_, XCB_KEY_RELEASE, key);
  }
  xcb_flush(connection_);
  return true;
}
