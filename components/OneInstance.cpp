// The single-instance guard: first or later copy, the record's lock, the hand-over of the arguments and the event in
// the first copy; the shared record's layout is in OneInstance_record.cpp.
#include "components/OneInstance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Ipc.h"
#include "platform/win/Process.h"
#include "platform/win/Winuser.h"

namespace {

// The one guard of the process.
TOneInstance* theGuard = nullptr;

// A later copy tries to hand its arguments over for HandOverWait, all steps together. The first copy may still be
// starting (its record made, its window not yet named in it), busy before its message loop runs, going away, hung
// or stopped; another later copy may have the record locked for a while. The later copy hands over or gives up
// within this time, and never runs on as a second full program. It looks again at a first copy that is not ready
// after this pause:
constexpr DWORD RetryPauseMs = 50;
// How often a later copy looks whether the first copy has taken its arguments.
constexpr DWORD AnswerPollMs = 5;

// The first copy's window: hidden, never shown, and listed to the user's other processes under the record's name, so
// that a start finds the copy that runs also when the record's files at that name were removed or replaced.
constexpr const char* WindowClass = "TOneInstance";

DWORD MsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? DWORD(left.count()) : 0;
}

// While a later copy waits, a signal ends it at once with this line instead of waiting for a window that could
// end in order: the lock it holds goes with it, and a message it posted finds the record unlocked and is not taken.
class EndOnInterrupt {
 public:
  EndOnInterrupt() {
    const String line = ExtractFileName(ParamStr(0)) +
                        ": interrupted while waiting to hand this start's arguments to the copy already running; "
                        "ending without handing them over.\n";
    EndProcessOnInterrupt(line.c_str());
  }
  ~EndOnInterrupt() { EndProcessOnInterrupt(nullptr); }
  EndOnInterrupt(const EndOnInterrupt&) = delete;
  EndOnInterrupt& operator=(const EndOnInterrupt&) = delete;
};

}  // namespace

// The ways a later copy waits for the copy already running. Each says what it waits for once it has lasted
// WaitToldAfter, and only then: a start that hands over at once says nothing, one held up says why it has not ended
// yet. A wait goes on from its first Begin to its End, across the tries of a hand-over (a first copy still starting is
// looked at again every RetryPauseMs), and is told at most once in a start.
struct TOneInstance::Waits {
  class Told {
   public:
    Told(std::chrono::milliseconds after, String line) : after_(after), line_(std::move(line)) {}
    void Begin() {
      if (!since_) since_ = std::chrono::steady_clock::now();
    }
    void End() { since_.reset(); }
    // Says the line once the wait has lasted long enough; answers how long it may still go on unsaid (INFINITE once
    // said, or while nothing is waited for), the most that a call that blocks may wait before this is asked again.
    DWORD Tell() {
      if (!since_ || told_) return INFINITE;
      const auto waited = std::chrono::steady_clock::now() - *since_;
      if (waited < after_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(after_ - waited).count();
        return DWORD(left > 0 ? left : 1);
      }
      std::fputs(line_.c_str(), stderr);
      std::fflush(stderr);
      told_ = true;
      return INFINITE;
    }

   private:
    std::chrono::milliseconds after_;
    String line_;
    std::optional<std::chrono::steady_clock::time_point> since_;
    bool told_ = false;
  };

  explicit Waits(const TOneInstance& guard)
      : lock(guard.waitToldAfter_,
             Line("waiting for another start to finish handing its arguments to the copy already running",
                  guard.handOverWait_)),
        ready(guard.waitToldAfter_,
              Line("waiting for the copy already running to be ready to take this start's arguments",
                   guard.handOverWait_)),
        take(guard.waitToldAfter_,
             Line("waiting for the copy already running to take this start's arguments", guard.handOverWait_)),
        quit(guard.waitToldAfter_, Program() +
                                       ": the copy already running is quitting; this start waits for it to end " +
                                       "(at most " + Seconds(guard.quitWait_) + " s), then starts.\n") {}

  // "trovix: waiting for ... (at most 20 s).": the bound is that of the whole hand-over.
  static String Line(const char* what, std::chrono::milliseconds bound) {
    return Program() + ": " + what + " (at most " + Seconds(bound) + " s).\n";
  }
  static String Program() { return ExtractFileName(ParamStr(0)); }
  // As "%g" writes it: "20", "1.5".
  static String Seconds(std::chrono::milliseconds bound) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::chrono::duration<double>(bound).count());
    return text;
  }

  // For the record's lock, which another start holds while it hands over.
  Told lock;
  // For a first copy that has made the record and not yet named its window in it (still starting).
  Told ready;
  // For the first copy to take the arguments posted to it, or to take the post at all (busy, stopped).
  Told take;
  // For a first copy whose quit has begun to end.
  Told quit;
};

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
  // Last: a start that waits for this copy's end finds the record let go of once the lock has gone.
  if (endingLock_) CloseHandle(endingLock_);
  if (theGuard == this) theGuard = nullptr;
}

void TOneInstance::Loaded() {
  TComponent::Loaded();
  if (!manuallyInit_) Init();
}

bool TOneInstance::Init() {
  if (ComponentState().Contains(csDesigning)) return getIsFirstInstance();
  auto deadline = std::chrono::steady_clock::now() + handOverWait_;
  std::unique_ptr<EndOnInterrupt> interruptible;
  Waits waits(*this);
  for (;;) {
    // A first copy whose quit has begun takes no start: this one waits for it to end, then looks afresh, with the
    // whole of its bound for a hand-over still to come.
    if (EndingCopyLives()) {
      if (!interruptible) interruptible = std::make_unique<EndOnInterrupt>();
      waits.take.End();
      if (!WaitForEndingCopy(waits)) {
        EndAsSecond(HandOver::QuitGoesOn);
        return false;
      }
      deadline = std::chrono::steady_clock::now() + handOverWait_;
    }
    mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(TInstInfo::Size),
                                  semaphoreAppName_.c_str());
    if (!mapping_) return EndUnguarded("the instance record \"" + semaphoreAppName_ + "\" could not be made");
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    auto* view = static_cast<std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, TInstInfo::Size));
    if (!view) return EndUnguarded("the instance record \"" + semaphoreAppName_ + "\" could not be mapped");
    HWND running = nullptr;
    if (!existed) {
      // Made afresh: no copy holds the record at the name. One may run all the same, whose files there a clean-up
      // removed or replaced: found by its window, it takes this record (this start holds it meanwhile, so nobody
      // else takes it for a first copy's), and this start hands over to it as to any first copy.
      running = FindWindowA(WindowClass, semaphoreAppName_.c_str());
      if (!running) {
        ActAsFirst(view);
        UnmapViewOfFile(view);
        return true;
      }
    }
    if (!interruptible) interruptible = std::make_unique<EndOnInterrupt>();
    // A copy whose quit began meanwhile takes no record: it is waited for from the start.
    if (running && PostMessageA(running, TInstInfo::Message, 0, TInstInfo::RecordReplaced)) {
      waits.ready.Begin();
      while (!TInstInfo::Window(view) && MsLeft(deadline) > 0 && !EndingCopyLives()) {
        waits.ready.Tell();
        Sleep(RetryPauseMs);
      }
    }
    const HandOver outcome = ActAsSecond(view, deadline, waits);
    const DWORD error = GetLastError();
    UnmapViewOfFile(view);
    if (outcome == HandOver::Failed) {
      SetLastError(error);
      return EndUnguarded("the instance record \"" + semaphoreAppName_ + "\" could not be locked");
    }
    if (outcome == HandOver::TookOver) return true;
    if (outcome == HandOver::Ending || (outcome == HandOver::NotReady && MsLeft(deadline) > 0)) {
      // Looked at again from the start: a first copy that has gone by then leaves the record to this one.
      CloseHandle(mapping_);
      mapping_ = nullptr;
      if (outcome == HandOver::NotReady) Sleep(RetryPauseMs);
      continue;
    }
    EndAsSecond(outcome);
    return false;
  }
}

void TOneInstance::ActAsFirst(std::uint8_t* view) {
  if (!window_) window_ = MakeWindow();
  TInstInfo::ClearArguments(view);
  TInstInfo::SetWindow(view, HandleToULong(window_));
}

HWND TOneInstance::MakeWindow() {
  return AllocateHWndOfClass(TWndMethod(this, &TOneInstance::OnHWNDEvent), WindowClass, semaphoreAppName_.c_str(),
                             WS_POPUP, WS_EX_TOOLWINDOW, nullptr);
}

void TOneInstance::TakeRecordAgain() {
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(TInstInfo::Size),
                                      semaphoreAppName_.c_str());
  if (!mapping) return;  // the one it holds stays
  auto* view = static_cast<std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, TInstInfo::Size));
  // Only a record that names no window yet: the one the start that asked made afresh (or one this copy makes now,
  // that start being gone). One that names a window is this copy's own already, or another first copy's.
  if (view && TInstInfo::Window(view) == 0) {
    ActAsFirst(view);
    std::swap(mapping, mapping_);
  }
  if (view) UnmapViewOfFile(view);
  CloseHandle(mapping);
}

// Hands the arguments over within the deadline, with the record locked throughout. The first copy names its window
// in the record once it can take messages; until then a later copy waits for it.
TOneInstance::HandOver TOneInstance::ActAsSecond(std::uint8_t* view, std::chrono::steady_clock::time_point deadline,
                                                 Waits& waits) {
  // Waited for in pieces, so that a wait for another start's hand-over is told while it goes on.
  waits.lock.Begin();
  DWORD locked = WAIT_TIMEOUT;
  do {
    locked = LockFileMapping(mapping_, std::min(MsLeft(deadline), waits.lock.Tell()));
  } while (locked == WAIT_TIMEOUT && MsLeft(deadline) > 0);
  waits.lock.End();
  switch (locked) {
    case WAIT_OBJECT_0: break;
    case WAIT_TIMEOUT: return HandOver::Busy;
    default: return HandOver::Failed;
  }
  if (TInstInfo::FirstEnding(view)) {
    if (EndingCopyLives()) {
      Unlock();
      return HandOver::Ending;
    }
    // The copy that was quitting has gone, and this start, holding the lock, is the first to find its record: it
    // runs as the first copy, and any start behind it hands over to it.
    ActAsFirst(view);
    Unlock();
    return HandOver::TookOver;
  }
  const HWND first = ULongToHandle(TInstInfo::Window(view));
  if (!first) {
    waits.ready.Begin();
    waits.ready.Tell();
    Unlock();
    return HandOver::NotReady;
  }
  waits.ready.End();
  // A post that is not delivered is tried again: the wait for the first copy to take the start goes on meanwhile.
  waits.take.Begin();
  // Whatever a later copy that ended in the middle of its hand-over left in the record is not handed over.
  TInstInfo::ClearArguments(view);
  const std::int32_t count = TInstInfo::WriteArguments(view, HandedArguments());
  HandOver outcome = HandOver::Done;
  // The message names this hold of the lock: the first copy takes the arguments only while this hold goes on.
  if (!PostMessageA(first, TInstInfo::Message, FileMappingLockNumber(mapping_), 0)) {
    // Not delivered: the first copy is going away, or did not take the message in the post's time; the next try
    // (this copy's, or another's) writes the record anew. A message that reaches a stopped first copy once it wakes
    // finds nothing to take.
    if (TInstInfo::TakeBackArguments(view, count)) outcome = HandOver::NotReady;
    waits.take.Tell();
  } else {
    // A first copy whose quit begins meanwhile no longer takes them: they are taken back at once, and this start
    // waits for its end.
    while (!TInstInfo::NothingWaits(view) && !TInstInfo::FirstEnding(view) && MsLeft(deadline) > 0) {
      waits.take.Tell();
      Sleep(AnswerPollMs);
    }
    // Taken back at the deadline, unless the first copy took them first: one of the two, never both.
    if (TInstInfo::TakeBackArguments(view, count))
      outcome = TInstInfo::FirstEnding(view) ? HandOver::Ending : HandOver::Unanswered;
  }
  Unlock();
  return outcome;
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
  } else if (outcome == HandOver::QuitGoesOn) {
    std::fprintf(stderr,
                 "%s: the copy already running was still quitting after %g s; ending without starting. Start again "
                 "once it has ended.\n",
                 program.c_str(), std::chrono::duration<double>(quitWait_).count());
  } else if (outcome == HandOver::Busy) {
    std::fprintf(stderr,
                 "%s: another start was handing its arguments to the copy already running for all of %g s; ending "
                 "without handing it this start's arguments.\n",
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

bool TOneInstance::Lock(DWORD waitMs) { return mapping_ && LockFileMapping(mapping_, waitMs) == WAIT_OBJECT_0; }

void TOneInstance::Unlock() {
  if (mapping_) UnlockFileMapping(mapping_);
}

String TOneInstance::EndingName() const { return semaphoreAppName_ + "Quitting"; }

void TOneInstance::EndTakingStarts() {
  if (ending_ || !window_ || !mapping_) return;
  ending_ = true;
  // The lock first, then the mark: a start that sees the mark finds the lock held as long as this copy lives.
  endingLock_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1, EndingName().c_str());
  if (endingLock_ && LockFileMapping(endingLock_, 0) == WAIT_OBJECT_0) {
    if (auto* view = static_cast<std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, TInstInfo::Size))) {
      TInstInfo::MarkEnding(view);
      UnmapViewOfFile(view);
    }
    return;
  }
  // Without the lock a start could not tell when this copy has gone: it is not asked to wait, and gives up at its
  // bound instead, saying that its arguments were not taken (they are not).
  if (endingLock_) CloseHandle(endingLock_);
  endingLock_ = nullptr;
}

bool TOneInstance::EndingCopyLives() const {
  HANDLE lock = OpenFileMappingA(FILE_MAP_READ, FALSE, EndingName().c_str());
  if (!lock) return false;
  const bool held = IsFileMappingLocked(lock) != FALSE;
  CloseHandle(lock);
  return held;
}

bool TOneInstance::WaitForEndingCopy(Waits& waits) {
  HANDLE lock = OpenFileMappingA(FILE_MAP_READ, FALSE, EndingName().c_str());
  if (!lock) return true;
  if (IsFileMappingLocked(lock)) {
    waits.quit.Begin();
    const auto deadline = std::chrono::steady_clock::now() + quitWait_;
    while (IsFileMappingLocked(lock) && MsLeft(deadline) > 0) {
      waits.quit.Tell();
      Sleep(RetryPauseMs);
    }
    waits.quit.End();
  }
  const bool gone = !IsFileMappingLocked(lock);
  CloseHandle(lock);
  return gone;
}

void TOneInstance::InstanceStarted(TStrings* Params) {
  if (showOnNewInstance_) {
    Application->Restore();
    Application->BringToFront();
  }
  if (OnInstanceStarted) OnInstanceStarted(this, Params);
}

void TOneInstance::OnHWNDEvent(TMessage& Message) {
  // The window lives as long as the guard: a close asked of every window of the process leaves it.
  if (Message.Msg == WM_CLOSE) return;
  if (Message.Msg != TInstInfo::Message) {
    Message.Result = DefWindowProcA(window_, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // From the moment the quit begins nothing is taken: a start waits for this copy's end instead.
  if (ending_) return;
  if (Message.LParam == TInstInfo::RecordReplaced) {
    TakeRecordAgain();
    return;
  }
  // A later copy waits only while it has the record locked, and the message names its hold of the lock. When that
  // hold has ended, the message is one of a copy that handed over, gave up or died, and what waits in the record
  // is not its own (another start may hold the lock now, not yet past writing its arguments): nothing is taken.
  if (!IsFileMappingLockedAs(mapping_, static_cast<DWORD>(Message.WParam))) return;
  auto* view = static_cast<std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, TInstInfo::Size));
  if (!view) return;
  // The arguments are taken before the handler runs: the handler may rescan for longer than the later copy waits,
  // and that copy must not then run on as a second full program. A message posted twice finds nothing the second
  // time.
  std::vector<String> arguments;
  const bool taken = TInstInfo::TakeArguments(view, arguments);
  UnmapViewOfFile(view);
  if (!taken) return;
  TStringList params;
  for (const String& argument : arguments) params.Add(argument);
  InstanceStarted(&params);
}
