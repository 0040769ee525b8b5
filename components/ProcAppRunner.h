#pragma once
// A non-visual component meant to run a child program, read its standard output through a pipe, split it into
// lines and report lines, start, end, errors and poll ticks. Three layers: the plain runner that holds the
// settings and buffers and does the polling, splitting and stopping; its subclass that forwards the runner's
// hooks to the worker thread; and the worker thread that drives the polling and raises the events.
//
// The program has no operation that starts a child, so nothing ever makes the runner Running: the worker
// thread is created suspended and only let run when the component is destroyed, already told to stop. The
// machinery is complete and idle.

#include <atomic>
#include <ctime>
#include <memory>

#include "platform/rtl/Classes.h"
#include "platform/win/Process.h"
#include "platform/win/Winuser.h"

class TCustomMemo;
class TWinControl;

enum TVAR_WindowState {
  ShowWindow_Normal,
  ShowWindow_Minimized,
  ShowWindow_Maximized,
  ShowWindow_Hidden,
  ShowWindow_Paneled
};
enum TVAR_Priority { ProcessPriority_Normal, ProcessPriority_Idle, ProcessPriority_High, ProcessPriority_Realtime };

namespace proc_app_runner {

// The values the enumerations store, each table ending with the sentinel 31416.
inline constexpr int WindowStateValues[] = {1, 7, 3, 0, 9872, 31416};
inline constexpr int PriorityValues[] = {0x20, 0x40, 0x80, 0x100, 31416};
// The index of `value` in a table, or 0 (the first member) when it is not there.
int TableIndex(const int* table, int value);

// Holds every setting and buffer of one child and polls, splits and stops it. The flags are shared between the
// GUI thread (settings, reads) and the worker thread, so they are atomic.
class ProcAppRunner {
 public:
  static constexpr std::size_t ErrorCapacity = 1000, LineCapacity = 2000, ChunkSize = 999;

  ProcAppRunner();
  virtual ~ProcAppRunner();
  ProcAppRunner(const ProcAppRunner&) = delete;
  ProcAppRunner& operator=(const ProcAppRunner&) = delete;

  // Hooks, in this order; nothing here.
  virtual void LineReady(const String& /*Line*/) {}
  virtual void ProcessBegan() {}
  virtual void ProcessExited() {}
  virtual void PassDone() {}
  virtual void ErrorAdded() {}

  // Copies the program path; the short form of a path is the path itself here.
  void SetAppName(const String& Value);
  // Repeats poll passes while Running and nothing asked it to stop; always answers true.
  bool PollLoop();
  // One pass: false when the child is gone.
  bool PollPass();
  // Feeds `count` bytes of output to the line splitter (a NUL byte is an ordinary character).
  void SplitOutput(const char* data, std::size_t count);
  void FlushLine();
  void WritePendingInput();
  // Appends a message (with CR LF before it when text is already there) only when both fit; reports ErrorAdded.
  void AddError(const String& Message);
  void AddLastError(const String& Prefix);
  // Hands out the accumulated error text and empties it.
  String TakeErrors();
  // Stops the child: `Terminate` asks it to end, `TimeoutMs` -1 means KillTimeout.
  void Stop(bool Terminate, int TimeoutMs = -1);
  // The child's first visible top-level window in z-order, or forgets window and process.
  void FindMainWindow();

  std::atomic<bool> InputBlocked{false}, PipesOpen{false}, Running{false}, HandlesOpen{false}, BeginReported{false},
      KillRequested{false}, DetachRequested{false};
  String ErrorText, ErrorCopy, PendingInput;
  bool LastWasLineEnd = false;
  String TempDir, AppName, ComlineArgs, EnvironmentStrings, CurrentDir;
  bool RedirectStdio = true;
  std::atomic<int> ShowValue{1};
  bool SendInputToOutput = false;
  bool KillOnDestroy = true;
  std::atomic<DWORD> PriorityClass{NORMAL_PRIORITY_CLASS};
  int KillTimeout = 5000;
  String ReadBuffer, CurrentLineBuffer;
  std::atomic<int> SleepTime{50};
  std::atomic<std::int32_t> ExitCode{0};
  std::atomic<std::time_t> StartTime{0}, LastOutputTime{0};
  STARTUPINFO StartupInfo;
  PROCESS_INFORMATION ProcessInfo;
  HANDLE StdOutRead = nullptr, StdInWrite = nullptr, StdOutWrite = nullptr, StdInRead = nullptr;
  DWORD ProcessId = 0;
  HWND MainWindow = nullptr, PanelParentWindow = nullptr;
};

class ProcAppRunnerThreadWrapper;

// Forwards the runner's hooks to the worker thread.
class ProcAppRunnerWrapper : public ProcAppRunner {
 public:
  explicit ProcAppRunnerWrapper(ProcAppRunnerThreadWrapper* Thread) : thread_(Thread) {}
  void LineReady(const String& Line) override;
  void ProcessBegan() override;
  void ProcessExited() override;
  void PassDone() override;
  void ErrorAdded() override;

 private:
  ProcAppRunnerThreadWrapper* thread_;
};

using TProcessLineV2Event = TEvent<void(const String& OutputString)>;

// Drives the polling and raises the component's events, with itself as Sender.
class ProcAppRunnerThreadWrapper : public TThread {
 public:
  ProcAppRunnerThreadWrapper();
  ~ProcAppRunnerThreadWrapper() override;

  ProcAppRunnerWrapper* Runner() const { return runner_.get(); }
  bool Busy() const { return busy_; }
  bool LastLoopResult() const { return lastLoopResult_; }
  // The worker's side of the hooks.
  void DoLineReady(const String& Line);
  void DoPassDone();

  std::atomic<bool> KillThreadOnExit{true};
  std::atomic<int> SleepTime{1};
  String CurrentLine;
  bool PanelCaption = false;
  int PanelClient_MinWidth = 0, PanelClient_MaxWidth = 0, PanelClient_MinHeight = 0, PanelClient_MaxHeight = 0;
  bool PanelClient_GuessSizeLimits = false, PanelClient_DisableSizing = false;
  TCustomMemo* OutputMemo = nullptr;
  TWinControl* Panel = nullptr;
  int OutputCharCount = 0;

  TNotifyEvent OnTick, OnProcessLine, OnProcessBegins, OnProcessExits, OnError;
  TProcessLineV2Event OnProcessLineV2;

  // Sizes and centres a paneled child window in the panel (only with a panel control).
  void FitPaneledWindow();

 protected:
  void Execute() override;

 private:
  void Cleanup();
  std::unique_ptr<ProcAppRunnerWrapper> runner_;
  std::atomic<bool> busy_{false}, lastLoopResult_{true};
};

}  // namespace proc_app_runner

class TProcAppRunner : public TComponent {
 public:
  explicit TProcAppRunner(TComponent* AOwner);
  ~TProcAppRunner() override;

  String AppName() const;
  void SetAppName(const String& Value);
  String ComlineArgs() const;
  void SetComlineArgs(const String& Value);
  String EnvironmentStrings() const;
  void SetEnvironmentStrings(const String& Value);
  String CurrentDir() const;
  void SetCurrentDir(const String& Value);
  String TempDir() const;
  void SetTempDir(const String& Value);
  bool RedirectStdio() const;
  void SetRedirectStdio(bool Value);
  TVAR_WindowState WindowShowState() const;
  void SetWindowShowState(TVAR_WindowState Value);
  void SetRawWindowShowState(int Value);
  TVAR_Priority Priority() const;
  void SetPriority(TVAR_Priority Value);
  void SetRawPriority(int Value);
  int SleepTime() const;
  void SetSleepTime(int Value);
  bool SendInputToOutput() const;
  void SetSendInputToOutput(bool Value);
  bool KillThreadOnExit() const;
  void SetKillThreadOnExit(bool Value);
  // The line being assembled, not the last complete one; setting it does nothing.
  String CurrentLine() const;
  void SetCurrentLine(const String&) {}
  bool PanelCaption() const;
  void SetPanelCaption(bool Value);
  int PanelClient_MinWidth() const;
  void SetPanelClient_MinWidth(int Value);
  int PanelClient_MaxWidth() const;
  void SetPanelClient_MaxWidth(int Value);
  int PanelClient_MinHeight() const;
  void SetPanelClient_MinHeight(int Value);
  int PanelClient_MaxHeight() const;
  void SetPanelClient_MaxHeight(int Value);
  bool PanelClient_GuessSizeLimits() const;
  void SetPanelClient_GuessSizeLimits(bool Value);
  bool PanelClient_DisableSizing() const;
  void SetPanelClient_DisableSizing(bool Value);

  double roRunningTime() const;
  double roTimeSinceLastOutput() const;
  bool roIsRunning() const;
  // Hands out the accumulated error text and empties it: read twice, the text comes once.
  String roErrorStrings();
  bool roAnyErrors() const;
  std::int32_t roExitCode() const;
  DWORD roProcessId() const;
  void SetroProcessId(DWORD Value);

  // The events are the worker thread's links: their Sender is the thread object.
  TNotifyEvent OnTick() const;
  void SetOnTick(TNotifyEvent Value);
  TNotifyEvent OnProcessLine() const;
  void SetOnProcessLine(TNotifyEvent Value);
  proc_app_runner::TProcessLineV2Event OnProcessLineV2() const;
  void SetOnProcessLineV2(proc_app_runner::TProcessLineV2Event Value);
  TNotifyEvent OnProcessBegins() const;
  void SetOnProcessBegins(TNotifyEvent Value);
  TNotifyEvent OnProcessExits() const;
  void SetOnProcessExits(TNotifyEvent Value);
  TNotifyEvent OnError() const;
  void SetOnError(TNotifyEvent Value);

  proc_app_runner::ProcAppRunnerThreadWrapper* Thread() const { return thread_.get(); }

 private:
  proc_app_runner::ProcAppRunner& runner() const { return *thread_->Runner(); }
  std::unique_ptr<proc_app_runner::ProcAppRunnerThreadWrapper> thread_;
};
