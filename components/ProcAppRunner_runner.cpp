// The plain runner: polling, line splitting, input, errors and stopping.
#include <algorithm>

#include "components/ProcAppRunner.h"
#include "platform/rtl/SysUtils.h"

namespace proc_app_runner {

namespace {

// Fixed capacities of the texts the runner keeps (characters, without the terminator).
constexpr std::size_t AppNameCapacity = 999, PendingInputCapacity = 19999;

struct WindowSearch {
  DWORD process;
};

BOOL PostCloseToProcessWindow(HWND window, LPARAM param) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == reinterpret_cast<WindowSearch*>(param)->process) PostMessageA(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

int TableIndex(const int* table, int value) {
  for (int i = 0; table[i] != 31416; ++i)
    if (table[i] == value) return i;
  return 0;
}

ProcAppRunner::ProcAppRunner() { GetStartupInfoA(&StartupInfo); }

ProcAppRunner::~ProcAppRunner() {
  if (KillOnDestroy)
    KillRequested = true;
  else
    DetachRequested = true;
  while (Running || HandlesOpen) Sleep(100);
  if (PipesOpen) {
    for (HANDLE* pipe : {&StdOutRead, &StdInWrite, &StdOutWrite, &StdInRead}) {
      if (*pipe) CloseHandle(*pipe);
      *pipe = nullptr;
    }
    PipesOpen = false;
  }
}

void ProcAppRunner::SetAppName(const String& Value) { AppName = Value.substr(0, AppNameCapacity); }

bool ProcAppRunner::PollLoop() {
  ReadBuffer.clear();
  while (Running && !KillRequested && !DetachRequested)
    if (!PollPass()) Running = false;
  return true;
}

bool ProcAppRunner::PollPass() {
  ExitCode = -9;
  DWORD code = 0;
  if (!GetExitCodeProcess(ProcessInfo.hProcess, &code)) {
    AddLastError("GetExitCodeProcess error:");
    return false;
  }
  ExitCode = static_cast<std::int32_t>(code);
  DWORD available = 0;
  char peek[3];
  for (int attempt = 0; attempt < 2; ++attempt) {
    available = 0;
    PeekNamedPipe(StdOutRead, peek, sizeof peek, nullptr, &available, nullptr);
    if (available == 0 && DWORD(ExitCode) != STILL_ACTIVE) return false;
    if (available != 0) break;
  }
  if (available == 0) {
    ExitCode = STILL_ACTIVE;
    WritePendingInput();
    Sleep(Cardinal(SleepTime.load()));
  }
  char chunk[ChunkSize + 1];
  while (available > 0) {
    LastOutputTime = std::time(nullptr);
    DWORD got = 0;
    if (!ReadFile(StdOutRead, chunk, std::min<DWORD>(available, ChunkSize), &got, nullptr) || got == 0) break;
    chunk[got] = 0;
    ReadBuffer.assign(chunk, got);
    available -= std::min(available, got);
    // Split by the count read: a zero byte in the output does not cut the rest of the chunk away.
    SplitOutput(chunk, got);
  }
  PassDone();
  return true;
}

void ProcAppRunner::SplitOutput(const char* data, std::size_t count) {
  if (!PipesOpen) return;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = data[i];
    if (c != '\r' && c != '\n' && CurrentLineBuffer.size() < LineCapacity) {
      CurrentLineBuffer += c;
      LastWasLineEnd = false;
      continue;
    }
    if (c == '\n' && LastWasLineEnd) continue;
    const bool ordinary = c != '\r' && c != '\n';
    LastWasLineEnd = !ordinary;
    const String line = std::move(CurrentLineBuffer);
    CurrentLineBuffer.clear();
    // An ordinary character that found the line full starts the next one rather than being lost.
    if (ordinary) CurrentLineBuffer += c;
    LineReady(line);
  }
}

void ProcAppRunner::FlushLine() {
  if (CurrentLineBuffer.empty()) return;
  const String line = std::move(CurrentLineBuffer);
  CurrentLineBuffer.clear();
  LineReady(line);
}

void ProcAppRunner::WritePendingInput() {
  ExitCode = -9;
  if (!PendingInput.empty() && !InputBlocked) {
    const String input = PendingInput.substr(0, PendingInputCapacity);
    DWORD written = 0;
    WriteFile(StdInWrite, input.data(), DWORD(input.size()), &written, nullptr);
    if (SendInputToOutput) {
      SplitOutput(input.data(), input.size());
      FlushLine();
    }
  }
  PendingInput.clear();
}

void ProcAppRunner::AddError(const String& Message) {
  // The separator goes in only together with the message, so the text never passes its capacity.
  const String add = ErrorText.empty() ? Message : "\r\n" + Message;
  if (ErrorText.size() + add.size() < ErrorCapacity) ErrorText += add;
  ErrorAdded();
}

void ProcAppRunner::AddLastError(const String& Prefix) {
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(),
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  AddError(Prefix + text);
}

String ProcAppRunner::TakeErrors() {
  ErrorCopy = ErrorText;
  ErrorText.clear();
  return ErrorCopy;
}

void ProcAppRunner::FindMainWindow() {
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (!GetParent(w) && owner == ProcessId && (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE)) {
      MainWindow = w;
      return;
    }
  }
  MainWindow = nullptr;
  ProcessId = 0;
}

void ProcAppRunner::Stop(bool Terminate, int TimeoutMs) {
  if (TimeoutMs == -1) TimeoutMs = KillTimeout;
  if (!DetachRequested && MainWindow && ProcessId) {
    SendMessageA(MainWindow, WM_CLOSE, 0, 0);
    Sleep(100);
    FindMainWindow();
  }
  if (Running && Terminate && !DetachRequested) {
    if (TimeoutMs == 0) {
      TerminateProcess(ProcessInfo.hProcess, 0);
    } else {
      WindowSearch search{ProcessInfo.dwProcessId};
      EnumWindows(PostCloseToProcessWindow, reinterpret_cast<LPARAM>(&search));
      if (TimeoutMs > 0 && WaitForSingleObject(ProcessInfo.hProcess, DWORD(TimeoutMs)) != WAIT_OBJECT_0)
        TerminateProcess(ProcessInfo.hProcess, 1);
    }
    Running = false;
  } else if (Running && DetachRequested && MainWindow && PanelParentWindow) {
    SetParent(MainWindow, PanelParentWindow);
    MainWindow = nullptr;
  }
  if (HandlesOpen) {
    FlushLine();
    DWORD code = 0;
    if (GetExitCodeProcess(ProcessInfo.hProcess, &code)) ExitCode = static_cast<std::int32_t>(code);
    CloseHandle(ProcessInfo.hThread);
    CloseHandle(ProcessInfo.hProcess);
    ProcessInfo = PROCESS_INFORMATION{};
    HandlesOpen = false;
  }
  Running = false;
  if (BeginReported) {
    ProcessExited();
    BeginReported = false;
  }
}

}  // namespace proc_app_runner
