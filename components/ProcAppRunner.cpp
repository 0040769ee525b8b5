// The process runner component: its properties, the child it starts and the events it raises; the plain runner
// underneath (polling, lines, input, errors, stopping) is in ProcAppRunner_runner.cpp.
#include "components/ProcAppRunner.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"

namespace proc_app_runner {

void ProcAppRunnerWrapper::LineReady(const String& Line) { thread_->DoLineReady(Line); }
void ProcAppRunnerWrapper::ProcessBegan() {
  if (thread_->OnProcessBegins) thread_->OnProcessBegins(thread_);
}
void ProcAppRunnerWrapper::ProcessExited() {
  if (thread_->OnProcessExits) thread_->OnProcessExits(thread_);
}
void ProcAppRunnerWrapper::PassDone() { thread_->DoPassDone(); }
void ProcAppRunnerWrapper::ErrorAdded() {
  if (thread_->OnError) thread_->OnError(thread_);
}

ProcAppRunnerThreadWrapper::ProcAppRunnerThreadWrapper()
    : TThread(true), runner_(std::make_unique<ProcAppRunnerWrapper>(this)) {}

ProcAppRunnerThreadWrapper::~ProcAppRunnerThreadWrapper() {
  Terminate();
  if (!Finished()) {
    Resume();
    WaitFor();
  }
}

void ProcAppRunnerThreadWrapper::Execute() {
  while (!Terminated()) {
    if (!runner_) {
      busy_ = false;
      break;
    }
    if (runner_->Running) {
      busy_ = true;
      lastLoopResult_ = runner_->PollLoop();
      runner_->Stop(true);
      busy_ = false;
    } else {
      Sleep(100);
    }
  }
  Cleanup();
  busy_ = false;
}

void ProcAppRunnerThreadWrapper::Cleanup() {
  OnTick = nullptr;
  OnProcessLine = nullptr;
  OnProcessLineV2 = nullptr;
  OnProcessBegins = nullptr;
  OnProcessExits = nullptr;
  OnError = nullptr;
  if (!runner_) return;
  if (KillThreadOnExit)
    runner_->KillRequested = true;
  else
    runner_->DetachRequested = true;
  while (runner_->Running) Sleep(100);
  runner_.reset();
}

void ProcAppRunnerThreadWrapper::DoLineReady(const String& Line) {
  if (Terminated()) return;
  CurrentLine = Line;
  if (OnProcessLineV2) OnProcessLineV2(Line);
  Synchronize([this, Line] {
    if (OutputMemo) {
      OutputMemo->Lines()->Add(Line);
      OutputCharCount += int(Line.size());
    }
    if (OnProcessLine) OnProcessLine(this);
  });
}

void ProcAppRunnerThreadWrapper::DoPassDone() {
  if (Terminated()) runner_->Running = false;
  if (!runner_->ErrorText.empty())
    DoLineReady(runner_->TakeErrors());
  else if (runner_->Running && OnTick)
    OnTick(this);
}

// A child's window is never given to a panel here (nothing starts a child), so there is nothing to fit.
void ProcAppRunnerThreadWrapper::FitPaneledWindow() {}

}  // namespace proc_app_runner

using proc_app_runner::ProcAppRunnerThreadWrapper;

namespace {
constexpr std::size_t ComlineCapacity = 1999, EnvironmentCapacity = 4999, DirCapacity = 999, TempDirCapacity = 259;
}

TProcAppRunner::TProcAppRunner(TComponent* AOwner)
    : TComponent(AOwner), thread_(std::make_unique<ProcAppRunnerThreadWrapper>()) {}

TProcAppRunner::~TProcAppRunner() = default;

String TProcAppRunner::AppName() const { return runner().AppName; }
void TProcAppRunner::SetAppName(const String& Value) { runner().SetAppName(Value); }
String TProcAppRunner::ComlineArgs() const { return runner().ComlineArgs; }
void TProcAppRunner::SetComlineArgs(const String& Value) { runner().ComlineArgs = Value.substr(0, ComlineCapacity); }
String TProcAppRunner::EnvironmentStrings() const { return runner().EnvironmentStrings; }
void TProcAppRunner::SetEnvironmentStrings(const String& Value) {
  runner().EnvironmentStrings = Value.substr(0, EnvironmentCapacity);
}
String TProcAppRunner::CurrentDir() const { return runner().CurrentDir; }
void TProcAppRunner::SetCurrentDir(const String& Value) { runner().CurrentDir = Value.substr(0, DirCapacity); }
String TProcAppRunner::TempDir() const { return runner().TempDir; }
void TProcAppRunner::SetTempDir(const String& Value) { runner().TempDir = Value.substr(0, TempDirCapacity); }
bool TProcAppRunner::RedirectStdio() const { return runner().RedirectStdio; }
void TProcAppRunner::SetRedirectStdio(bool Value) { runner().RedirectStdio = Value; }

TVAR_WindowState TProcAppRunner::WindowShowState() const {
  return TVAR_WindowState(proc_app_runner::TableIndex(proc_app_runner::WindowStateValues, runner().ShowValue));
}
void TProcAppRunner::SetWindowShowState(TVAR_WindowState Value) {
  runner().ShowValue = proc_app_runner::WindowStateValues[Value];
}
void TProcAppRunner::SetRawWindowShowState(int Value) { runner().ShowValue = Value; }

TVAR_Priority TProcAppRunner::Priority() const {
  return TVAR_Priority(proc_app_runner::TableIndex(proc_app_runner::PriorityValues, int(runner().PriorityClass)));
}
void TProcAppRunner::SetPriority(TVAR_Priority Value) { SetRawPriority(proc_app_runner::PriorityValues[Value]); }
void TProcAppRunner::SetRawPriority(int Value) {
  runner().PriorityClass = DWORD(Value);
  if (runner().Running) SetPriorityClass(runner().ProcessInfo.hProcess, DWORD(Value));
}

int TProcAppRunner::SleepTime() const { return runner().SleepTime; }
void TProcAppRunner::SetSleepTime(int Value) {
  runner().SleepTime = Value;
  thread_->SleepTime = Value;
}
bool TProcAppRunner::SendInputToOutput() const { return runner().SendInputToOutput; }
void TProcAppRunner::SetSendInputToOutput(bool Value) { runner().SendInputToOutput = Value; }
bool TProcAppRunner::KillThreadOnExit() const { return thread_->KillThreadOnExit; }
void TProcAppRunner::SetKillThreadOnExit(bool Value) { thread_->KillThreadOnExit = Value; }
String TProcAppRunner::CurrentLine() const { return runner().CurrentLineBuffer; }
bool TProcAppRunner::PanelCaption() const { return thread_->PanelCaption; }
void TProcAppRunner::SetPanelCaption(bool Value) { thread_->PanelCaption = Value; }
int TProcAppRunner::PanelClient_MinWidth() const { return thread_->PanelClient_MinWidth; }
void TProcAppRunner::SetPanelClient_MinWidth(int Value) { thread_->PanelClient_MinWidth = Value; }
int TProcAppRunner::PanelClient_MaxWidth() const { return thread_->PanelClient_MaxWidth; }
void TProcAppRunner::SetPanelClient_MaxWidth(int Value) { thread_->PanelClient_MaxWidth = Value; }
int TProcAppRunner::PanelClient_MinHeight() const { return thread_->PanelClient_MinHeight; }
void TProcAppRunner::SetPanelClient_MinHeight(int Value) { thread_->PanelClient_MinHeight = Value; }
int TProcAppRunner::PanelClient_MaxHeight() const { return thread_->PanelClient_MaxHeight; }
void TProcAppRunner::SetPanelClient_MaxHeight(int Value) { thread_->PanelClient_MaxHeight = Value; }
bool TProcAppRunner::PanelClient_GuessSizeLimits() const { return thread_->PanelClient_GuessSizeLimits; }
void TProcAppRunner::SetPanelClient_GuessSizeLimits(bool Value) { thread_->PanelClient_GuessSizeLimits = Value; }
bool TProcAppRunner::PanelClient_DisableSizing() const { return thread_->PanelClient_DisableSizing; }
void TProcAppRunner::SetPanelClient_DisableSizing(bool Value) {
  thread_->PanelClient_DisableSizing = Value;
  if (!Value) thread_->FitPaneledWindow();
}

namespace {
double SecondsSince(std::time_t t) { return t == 0 ? 0.0 : std::difftime(std::time(nullptr), t); }
}  // namespace

double TProcAppRunner::roRunningTime() const { return SecondsSince(runner().StartTime); }
double TProcAppRunner::roTimeSinceLastOutput() const { return SecondsSince(runner().LastOutputTime); }
bool TProcAppRunner::roIsRunning() const { return thread_->Busy() && runner().Running; }
String TProcAppRunner::roErrorStrings() { return runner().TakeErrors(); }
bool TProcAppRunner::roAnyErrors() const { return !runner().ErrorText.empty(); }
std::int32_t TProcAppRunner::roExitCode() const { return runner().ExitCode; }
DWORD TProcAppRunner::roProcessId() const { return runner().ProcessId; }
void TProcAppRunner::SetroProcessId(DWORD Value) { runner().ProcessId = Value; }

TNotifyEvent TProcAppRunner::OnTick() const { return thread_->OnTick; }
void TProcAppRunner::SetOnTick(TNotifyEvent Value) { thread_->OnTick = Value; }
TNotifyEvent TProcAppRunner::OnProcessLine() const { return thread_->OnProcessLine; }
void TProcAppRunner::SetOnProcessLine(TNotifyEvent Value) { thread_->OnProcessLine = Value; }
proc_app_runner::TProcessLineV2Event TProcAppRunner::OnProcessLineV2() const { return thread_->OnProcessLineV2; }
void TProcAppRunner::SetOnProcessLineV2(proc_app_runner::TProcessLineV2Event Value) {
  thread_->OnProcessLineV2 = Value;
}
TNotifyEvent TProcAppRunner::OnProcessBegins() const { return thread_->OnProcessBegins; }
void TProcAppRunner::SetOnProcessBegins(TNotifyEvent Value) { thread_->OnProcessBegins = Value; }
TNotifyEvent TProcAppRunner::OnProcessExits() const { return thread_->OnProcessExits; }
void TProcAppRunner::SetOnProcessExits(TNotifyEvent Value) { thread_->OnProcessExits = Value; }
TNotifyEvent TProcAppRunner::OnError() const { return thread_->OnError; }
void TProcAppRunner::SetOnError(TNotifyEvent Value) { thread_->OnError = Value; }
