// The single-instance guard: first or second copy, the lock, the hand-over of the arguments and the event in the
// first copy; the shared record's layout is in OneInstance_record.cpp.
#include "components/OneInstance.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Ipc.h"
#include "platform/win/Winuser.h"

namespace {

// The one guard of the process.
TOneInstance* theGuard = nullptr;

// A later copy tries to hand its arguments over for HandOverWait, all steps together. The first copy may still be
// starting (its record made, its semaphore not yet), busy before its message loop runs, going away, hung or
// stopped; the later copy hands over or gives up within this time, and never runs on as a second full program. It
// tells the first copy the time it waits until, and the first copy takes the arguments only before then; the
// later copy waits for the answer this much longer, for a first copy that took them at the last moment.
constexpr auto AnswerMargin = std::chrono::milliseconds(500);
// The pause before a later copy looks again at a first copy that is not ready.
constexpr DWORD RetryPauseMs = 50;

DWORD MsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? DWORD(left.count()) : 0;
}

// A time as both copies read it: the system's monotonic clock (which the steady clock is) in milliseconds.
WPARAM Milliseconds(std::chrono::steady_clock::time_point at) {
  return WPARAM(std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

}  // namespace

TOneInstance::TOneInstance(TComponent* AOwner) : TComponent(AOwner) {
  if (theGuard) throw Exception("Drop only one of these components on your form !");
  showOnNewInstance_ = true;
  if (semaphoreAppName_.empty() && !ComponentState().Contains(csDesigning))
    semaphoreAppName_ = ExtractFileName(ParamStr(0));
  theGuard = this;
}

TOneInstance::~TOneInstance() {
  if (mapping_) CloseHandle(mapping_);
  if (window_) DeallocateHWnd(window_);
  if (semaphore_) CloseHandle(semaphore_);
  if (theGuard == this) theGuard = nullptr;
}

void TOneInstance::Loaded() {
  TComponent::Loaded();
  if (!manuallyInit_) Init();
}

bool TOneInstance::Init() {
  if (ComponentState().Contains(csDesigning)) return getIsFirstInstance();
  const auto deadline = std::chrono::steady_clock::now() + handOverWait_;
  for (;;) {
    mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(TInstInfo::Size),
                                  semaphoreAppName_.c_str());
    if (!mapping_) return EndUnguarded("the instance record \"" + semaphoreAppName_ + "\" could not be made");
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    auto* view = static_cast<std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, TInstInfo::Size));
    if (!view) return EndUnguarded("the instance record \"" + semaphoreAppName_ + "\" could not be mapped");
    if (!existed) {
      if (!ActAsFirst()) {
        const DWORD error = GetLastError();
        UnmapViewOfFile(view);
        SetLastError(error);
        return EndUnguarded("the semaphore \"" + semaphoreAppName_ + "Sem\" could not be made");
      }
      TInstInfo::WriteU32(view, HandleToULong(window_));
      Unlock();
      UnmapViewOfFile(view);
      return true;
    }
    const HandOver outcome = ActAsSecond(view, deadline);
    UnmapViewOfFile(view);
    if (outcome == HandOver::NotReady && MsLeft(deadline) > 0) {
      // Looked at again from the start: a first copy that has gone by then leaves the record to this one.
      CloseHandle(mapping_);
      mapping_ = nullptr;
      Sleep(RetryPauseMs);
      continue;
    }
    EndAsSecond(outcome);
    return false;
  }
}

bool TOneInstance::ActAsFirst() {
  if (!window_) window_ = AllocateHWnd(TWndMethod(this, &TOneInstance::OnHWNDEvent));
  if (semaphore_) {
    ReleaseSemaphore(semaphore_, 1, nullptr);
    CloseHandle(semaphore_);
    semaphore_ = nullptr;
  }
  semaphore_ = CreateSemaphoreA(nullptr, 0, 1, (semaphoreAppName_ + "Sem").c_str());
  return semaphore_ != nullptr;
}

// Hands the arguments over within the deadline. The first copy makes its window before its semaphore, and counts
// the semaphore up only once the record names the window, so a later copy that holds the semaphore can post.
TOneInstance::HandOver TOneInstance::ActAsSecond(std::uint8_t* view, std::chrono::steady_clock::time_point deadline) {
  // No semaphore: not made yet, or gone with its first copy. One not free: another later copy may hold it for a
  // while; so may a first copy that never reads what it was sent.
  if (!Lock(MsLeft(deadline))) return semaphore_ ? HandOver::Unanswered : HandOver::NotReady;
  TInstInfo::WriteArguments(view, HandedArguments());
  const HWND first = ULongToHandle(TInstInfo::ReadU32(view));
  if (!first ||
      !PostMessageA(first, TInstInfo::Message, Milliseconds(deadline), static_cast<LPARAM>(GetCurrentProcessId()))) {
    // Not delivered: the first copy is going away, or did not take the message in the post's time. Nobody will
    // read the record now (a post that reaches a stopped first copy once it wakes comes too late to be taken);
    // the next try (this copy's, or another's) takes the lock again.
    Unlock();
    CloseHandle(semaphore_);
    semaphore_ = nullptr;
    return HandOver::NotReady;
  }
  // The first copy counts the semaphore up once it has copied the record.
  if (!Lock(MsLeft(deadline + AnswerMargin))) {
    // Past the deadline the first copy leaves the record unread: it is this copy's to give back.
    Unlock();
    CloseHandle(semaphore_);
    semaphore_ = nullptr;
    return HandOver::Unanswered;
  }
  Unlock();
  CloseHandle(semaphore_);
  semaphore_ = nullptr;
  return HandOver::Done;
}

void TOneInstance::EndAsSecond(HandOver outcome) {
  const double seconds = std::chrono::duration<double>(handOverWait_).count();
  const String program = ExtractFileName(ParamStr(0));
  if (outcome == HandOver::Unanswered) {
    std::fprintf(stderr,
                 "%s: the copy already running did not take this start's arguments within %g s, and will not take "
                 "them later; ending.\n",
                 program.c_str(), seconds);
  } else if (outcome == HandOver::NotReady) {
    std::fprintf(stderr,
                 "%s: the copy already running could not be reached within %g s; ending without handing it this "
                 "start's arguments.\n",
                 program.c_str(), seconds);
  }
  EndStart(outcome == HandOver::Done ? 0 : 1);
}

bool TOneInstance::EndUnguarded(const String& what) {
  char reason[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, reason,
                 sizeof reason, nullptr);
  std::size_t length = std::strlen(reason);
  while (length > 0 && (reason[length - 1] == '\r' || reason[length - 1] == '\n' || reason[length - 1] == '.'))
    reason[--length] = 0;
  std::fprintf(stderr, "%s: the guard that keeps one copy running could not be set up: %s (%s); ending this start.\n",
               ExtractFileName(ParamStr(0)).c_str(), what.c_str(), reason);
  if (window_) DeallocateHWnd(window_);
  window_ = nullptr;
  if (mapping_) CloseHandle(mapping_);
  mapping_ = nullptr;
  EndStart(1);
  return false;
}

void TOneInstance::EndStart(int status) {
  Application->SetShowMainForm(false);
  // At once, with the exit handlers but without unwinding: this copy is still inside its main form's construction.
  if (useHaltToExit_) Halt(status);
  Application->Terminate();
}

std::vector<String> TOneInstance::HandedArguments() {
  std::vector<String> arguments;
  for (int i = 1; i <= ParamCount(); ++i) {
    String argument = ParamStr(i);
    if (!argument.empty() && argument[0] != '-' && argument[0] != '/') argument = ExpandFileName(argument);
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

bool TOneInstance::Lock(DWORD waitMs) {
  if (!semaphore_) semaphore_ = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, (semaphoreAppName_ + "Sem").c_str());
  if (!semaphore_) return false;
  return WaitForSingleObject(semaphore_, waitMs) == WAIT_OBJECT_0;
}

void TOneInstance::Unlock() {
  if (semaphore_) ReleaseSemaphore(semaphore_, 1, nullptr);
}

void TOneInstance::InstanceStarted(TStrings* Params) {
  if (showOnNewInstance_) {
    Application->Restore();
    Application->BringToFront();
  }
  if (OnInstanceStarted) OnInstanceStarted(this, Params);
}

bool TOneInstance::TakesHandOver(const TMessage& Message) {
  const std::pair<WPARAM, LPARAM> handOver{Message.WParam, Message.LParam};
  if (handOver.first == 0) return true;  // from a copy that sets no time
  // The later copy has stopped waiting, said that it did not hand its arguments over, and given the record back.
  if (Milliseconds(std::chrono::steady_clock::now()) >= handOver.first) return false;
  if (handOver == taken_) return false;
  taken_ = handOver;
  return true;
}

void TOneInstance::OnHWNDEvent(TMessage& Message) {
  if (Message.Msg != TInstInfo::Message) {
    Message.Result = DefWindowProcA(window_, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  if (!TakesHandOver(Message)) return;
  auto* view = static_cast<std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, TInstInfo::Size));
  if (!view) return;
  // The record is copied and freed before the handler runs: the handler may rescan for longer than the later
  // copy waits, and that copy must not then run on as a second full program.
  TStringList params;
  for (const String& argument : TInstInfo::ReadArguments(view)) params.Add(argument);
  UnmapViewOfFile(view);
  Unlock();
  InstanceStarted(&params);
}
