// The second program of the shell tests. Its first argument says what it plays:
//   write-mapping NAME TEXT  open the mapping NAME (made by the test), write TEXT, release semaphore NAMESem
//   hold-objects NAME        make mapping NAME and semaphore NAMESem (count 0), say "ready", wait to be killed
//   lock-mapping NAME [guarded]   make mapping NAME and lock it, say "locked", wait to be killed; with "guarded",
//                            stop (SIGSTOP) inside making it, under the name's guard
//   echo                     for each input line write "out:LINE" and "err:LINE"; exit 3 at the end of input
//   env VAR                  write the variable's value and the current folder, one per line
//   sleep                    wait to be killed
//   window CLASS TITLE       show a window, say "ready NUMBER", then report the messages it gets, one a line:
//                            "got MSG WPARAM LPARAM" for WM_USER and above (WM_USER+9 answers WPARAM+LPARAM),
//                            "query LPARAM" / "end WPARAM" for the session's end (a window titled
//                            "Refuses to end" answers FALSE); WM_CLOSE ends the program, except for a window
//                            titled "Keeps running", whose program says "still here" and goes on, or "Saves
//                            after the end", which then also says "saving", sends itself SIGTERM, takes in its
//                            events while a save is marked under way, and says "saved"
//   window-without-display CLASS TITLE   the same with neither QT_QPA_PLATFORM nor DISPLAY set
//   form                     a main form of the class library that says "shown", reports the session's end as
//                            "form query LPARAM" / "form end WPARAM" and closes on the end
//   services                 watch the session's end without any window, say "ready", run the event loop
//   secret-store             ask the desktop's secret store twice whether it answers ("available 0|1"), then
//                            look up, keep, look up, forget and look up the secret "probe", one line each:
//                            "lookup 0|1 VALUE" (1: the store answered; VALUE "-" when it has none), "store 0|1",
//                            "remove 0|1", and last "library mapped 0|1": whether the store's library is in the
//                            process now
//   secret-store LIBRARY     the same with the store's library opened from the file LIBRARY
//   secret-available         only the first line of secret-store
//   first-copy NAME          the first copy of a single-instance hand-over: the record NAME (its hidden
//                            window's number at 0, the argument count at 4, 8192-byte slots from 8); on message
//                            WM_USER+300, while another handle has the record locked, say "arg TEXT" for each
//                            argument and set the count to -1 (taken)
#include <link.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/qt/CrossProcess.h"
#include "platform/qt/ProcessServices.h"
#include "platform/qt/QtApp.h"
#include "platform/testing/SecretStore.h"
#include "platform/testing/StopPoints.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Ipc.h"
#include "platform/win/SecretStore.h"
#include "platform/win/Winuser.h"
#include "util/Kxutils_fd.h"

namespace {

constexpr DWORD kMappingSize = 4096;

int WriteMapping(const std::string& name, const std::string& text) {
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMappingSize, name.c_str());
  if (!mapping || GetLastError() != ERROR_ALREADY_EXISTS) return 2;
  auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kMappingSize));
  if (!view) return 3;
  std::strncpy(view, text.c_str(), kMappingSize - 1);
  UnmapViewOfFile(view);
  HANDLE sem = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, (name + "Sem").c_str());
  if (!sem || !ReleaseSemaphore(sem, 1, nullptr)) return 4;
  CloseHandle(sem);
  CloseHandle(mapping);
  return 0;
}

int HoldObjects(const std::string& name) {
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMappingSize, name.c_str());
  HANDLE sem = CreateSemaphoreA(nullptr, 0, 1, (name + "Sem").c_str());
  if (!mapping || !sem) return 2;
  std::cout << "ready" << std::endl;
  for (;;) pause();
}

int LockMapping(const std::string& name, bool stopGuarded) {
  if (stopGuarded) platform_testing::StopAt(platform_testing::StopPoint::NamedObjectGuarded);
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMappingSize, name.c_str());
  if (!mapping || LockFileMapping(mapping, 0) != WAIT_OBJECT_0) return 2;
  std::cout << "locked" << std::endl;
  for (;;) pause();
}

int Echo() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::cout << "out:" << line << std::endl;
    std::cerr << "err:" << line << std::endl;
  }
  return 3;
}

int Env(const char* var) {
  const char* value = std::getenv(var);
  char cwd[4096] = {0};
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  std::cout << (value ? value : "(unset)") << "\n" << cwd << std::endl;
  return 0;
}

bool refuseEnd = false;

void Say(const std::string& line) {
  std::cout << line << std::endl;  // endl flushes: the test reads line by line
}

LRESULT ReportingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER && message < 0xC000) {
    Say("got " + std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
    return message == WM_USER + 9 ? static_cast<LRESULT>(wParam) + lParam : 0;
  }
  switch (message) {
    case WM_QUERYENDSESSION: Say("query " + std::to_string(lParam)); return refuseEnd ? FALSE : TRUE;
    case WM_ENDSESSION: Say("end " + std::to_string(wParam)); return 0;
    case WM_CLOSE:
      Say("close");
      DestroyWindow(window);
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

int ShowWindowAndReport(const char* className, const char* title) {
  platform_detail::platform_qt::EnsureApplication();
  platform_detail::platform_qt::StartProcessServices();
  refuseEnd = std::string(title) == "Refuses to end";
  WNDCLASSA wc;
  wc.lpfnWndProc = ReportingProc;
  wc.lpszClassName = className;
  if (!RegisterClassA(&wc)) return 2;
  HWND window = CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
  if (!window) return 3;
  Say("ready " + std::to_string(HandleToULong(window)));
  const bool savesAfterTheEnd = std::string(title) == "Saves after the end";
  const bool keepRunning = std::string(title) == "Keeps running" || savesAfterTheEnd;
  do {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (keepRunning) Say("still here");
    if (savesAfterTheEnd) {
      // A second signal arrives while the program saves, and the save's loop takes it in.
      const KxSavesUnderway saving;
      Say("saving");
      ::kill(::getpid(), SIGTERM);
      for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents();
        ::usleep(5000);
      }
      Say("saved");
    }
  } while (keepRunning);
  Say("done");
  return 0;
}

constexpr DWORD kRecordSize = 8 + 10 * 8192;
constexpr std::int32_t kTaken = -1;
HANDLE guardMapping = nullptr;

LRESULT FirstCopyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_USER + 300) return DefWindowProcA(window, message, wParam, lParam);
  if (!IsFileMappingLocked(guardMapping)) return 0;
  auto* view = static_cast<char*>(MapViewOfFile(guardMapping, FILE_MAP_ALL_ACCESS, 0, 0, kRecordSize));
  if (!view) return 0;
  std::int32_t count = 0;
  std::memcpy(&count, view + 4, sizeof count);
  for (std::int32_t i = 0; i < count && i < 10; ++i)
    Say("arg " + std::string(view + 8 + 8192 * i, ::strnlen(view + 8 + 8192 * i, 8191)));
  std::memcpy(view + 4, &kTaken, sizeof kTaken);
  UnmapViewOfFile(view);
  return 0;
}

int FirstCopy(const std::string& name) {
  platform_detail::platform_qt::EnsureApplication();
  platform_detail::platform_qt::StartProcessServices();
  guardMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kRecordSize, name.c_str());
  if (!guardMapping || GetLastError() == ERROR_ALREADY_EXISTS) return 2;
  WNDCLASSA wc;
  wc.lpfnWndProc = FirstCopyProc;
  wc.lpszClassName = "TrovixFirstCopy";
  RegisterClassA(&wc);
  HWND hidden =
      CreateWindowExA(0, "TrovixFirstCopy", "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  auto* view = static_cast<char*>(MapViewOfFile(guardMapping, FILE_MAP_ALL_ACCESS, 0, 0, kRecordSize));
  if (!hidden || !view) return 3;
  std::memcpy(view + 4, &kTaken, sizeof kTaken);
  const std::uint32_t number = HandleToULong(hidden);
  std::memcpy(view, &number, sizeof number);
  UnmapViewOfFile(view);
  Say("ready");
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  return 0;
}

class ProbeForm : public TForm {
 public:
  using TForm::TForm;
  void Dispatch(TMessage& message) override {
    switch (message.Msg) {
      case WM_QUERYENDSESSION:
        Say("form query " + std::to_string(message.LParam));
        message.Result = TRUE;
        return;
      case WM_ENDSESSION:
        Say("form end " + std::to_string(message.WParam));
        if (message.WParam) Close();
        return;
      default: TForm::Dispatch(message);
    }
  }
};

// With `linger`, the program stays after its loop has ended until its standard input ends, as a program that
// quits still has its teardown to do.
int MainForm(bool linger) {
  Application->Initialize();
  platform_detail::platform_qt::StartProcessServices();
  ProbeForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("Probe form");
  QTimer::singleShot(0, [] { Say("shown"); });
  Application->Run();
  Say("done");
  if (linger)
    for (std::string line; std::getline(std::cin, line);) {
    }
  return 0;
}

// The GUI thread takes no work until a line comes on standard input (a handler that is busy), then leaves its loop
// for good without taking any (as the program's loop ends) and stays until its input ends.
int StallsThenEnds() {
  platform_detail::platform_qt::EnsureApplication();
  platform_detail::platform_qt::StartProcessServices();
  Say("stalled");
  std::string line;
  std::getline(std::cin, line);
  platform_detail::ipc::RefuseGuiRequests();
  Say("ended");
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

int ServicesOnly() {
  platform_detail::platform_qt::EnsureApplication();
  platform_detail::platform_qt::StartProcessServices();
  Say("ready");
  return QCoreApplication::exec();
}

bool SecretLibraryMapped() {
  bool mapped = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "libsecret-1")) *static_cast<bool*>(data) = true;
        return 0;
      },
      &mapped);
  return mapped;
}

int SecretStore(const char* library) {
  if (library) platform_testing::SetSecretStoreLibrary(library);
  TSecretStore& store = DesktopSecretStore();
  Say(std::string("available ") + (store.Available() ? "1" : "0"));
  Say(std::string("available ") + (store.Available() ? "1" : "0"));
  auto lookup = [&store] {
    std::string secret;
    bool found = false;
    const bool answered = store.Lookup("probe", secret, found);
    Say(std::string("lookup ") + (answered ? "1 " : "0 ") + (found ? secret : "-"));
  };
  lookup();
  Say(std::string("store ") + (store.Store("probe", "Probe", "not really secret") ? "1" : "0"));
  lookup();
  Say(std::string("remove ") + (store.Remove("probe") ? "1" : "0"));
  lookup();
  Say(std::string("library mapped ") + (SecretLibraryMapped() ? "1" : "0"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write-mapping" && argc > 3) return WriteMapping(argv[2], argv[3]);
  if (mode == "hold-objects" && argc > 2) return HoldObjects(argv[2]);
  if (mode == "lock-mapping" && argc > 2) return LockMapping(argv[2], argc > 3 && std::string(argv[3]) == "guarded");
  if (mode == "echo") return Echo();
  if (mode == "env" && argc > 2) return Env(argv[2]);
  if (mode == "window" && argc > 3) return ShowWindowAndReport(argv[2], argv[3]);
  if (mode == "window-without-display" && argc > 3) {
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return ShowWindowAndReport(argv[2], argv[3]);
  }
  if (mode == "services") return ServicesOnly();
  if (mode == "stalls-then-ends") return StallsThenEnds();
  if (mode == "form") return MainForm(false);
  if (mode == "form-lingers") return MainForm(true);
  if (mode == "secret-store") return SecretStore(argc > 2 ? argv[2] : nullptr);
  if (mode == "secret-available") {
    Say(std::string("available ") + (DesktopSecretStore().Available() ? "1" : "0"));
    return 0;
  }
  if (mode == "first-copy" && argc > 2) return FirstCopy(argv[2]);
  if (mode == "sleep") {
    for (;;) pause();
  }
  std::cerr << "unknown mode" << std::endl;
  return 64;
}
