// The single-instance guard between two real processes: this test program started again plays the other copy.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "components/OneInstance.h"
#include "platform/rtl/SysUtils.h"
#include "platform/testing/StopPoints.h"
#include "platform/win/Ipc.h"
#include "platform/win/Process.h"
#include "platform/win/Winuser.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCopies.h"
#include "tests/support/Waits.h"
#include "tests/support/gui/Loop.h"
#include "tests/support/gui/Pipes.h"

namespace {

const char* const ModeVariable = "TROVIX_GUARD_CHILD";
const char* const NameVariable = "TROVIX_GUARD_NAME";
// How long a later copy tries to hand over, in milliseconds, when not its 20 s.
const char* const WaitVariable = "TROVIX_GUARD_WAIT_MS";
// How long a later copy waits for a first copy that quits, in milliseconds, when not its 120 s.
const char* const QuitWaitVariable = "TROVIX_GUARD_QUIT_WAIT_MS";
// How long a later copy waits before it says what it waits for, in milliseconds, when not its 1 s.
const char* const ToldAfterVariable = "TROVIX_GUARD_TOLD_AFTER_MS";
// Where a copy stops (SIGSTOP) in a hand-over, for the test to kill it or hold it there. A later copy: "locked" (the
// record locked, nothing written), "post" (its arguments written, the message not sent), "posted" (the message queued
// for the first copy), "unlocking" (its arguments taken, the record not yet unlocked). The first copy: "taking" (the
// arguments that wait read, not yet taken).
const char* const StopVariable = "TROVIX_GUARD_STOP_AT";
const char* const ReportMark = "guard: ";

std::string Quote(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// This program started again as another copy of the guarded program; its standard output is readable. Its
// runtime folder is this program's unless `runtime` names another.
class OtherCopy {
 public:
  OtherCopy(const std::string& mode, const std::string& name, const std::vector<std::string>& args, int waitMs = 0,
            const std::string& runtime = "", const std::string& stopAt = "", int quitWaitMs = 0, int toldAfterMs = 0) {
    EnvironmentChanges changes{{ModeVariable, mode}, {NameVariable, name}};
    if (quitWaitMs > 0) changes[QuitWaitVariable] = std::to_string(quitWaitMs);
    if (toldAfterMs > 0) changes[ToldAfterVariable] = std::to_string(toldAfterMs);
    if (!runtime.empty()) changes["XDG_RUNTIME_DIR"] = runtime;
    if (waitMs > 0) changes[WaitVariable] = std::to_string(waitMs);
    if (!stopAt.empty()) changes[StopVariable] = stopAt;
    // The copy's arguments are the start's own, handed over; what it runs is told by its environment.
    const ProgramCommand copy = TestCopyCommand("GuardChild.Run", changes, args);
    if (copy.program.empty()) return;
    std::string line = Quote(copy.program);
    for (const auto& a : copy.arguments) line += " " + Quote(a);
    std::string env;
    for (const std::string& variable : copy.environment) env.append(variable).push_back('\0');
    env += '\0';
    HANDLE childOut = nullptr;
    CreatePipe(&out_, &childOut, nullptr, 0);
    STARTUPINFOA si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = childOut;
    si.hStdError = childOut;  // what a later copy that gives up says
    started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, env.data(), nullptr, &si, &info_);
    CloseHandle(childOut);
  }
  ~OtherCopy() {
    if (info_.hProcess) {
      TerminateProcess(info_.hProcess, 9);
      CloseHandle(info_.hProcess);
    }
    if (info_.hThread) CloseHandle(info_.hThread);
    CloseHandle(out_);
  }
  bool started() const { return started_; }
  bool Ended() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }
  DWORD pid() const { return info_.dwProcessId; }
  bool Stopped() const { return ProcessStopped(pid_t(info_.dwProcessId)); }
  // Whether the copy has a file open whose name ends so.
  bool HasOpen(const std::string& ending) const {
    std::error_code error;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(info_.dwProcessId) + "/fd", error)) {
      const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
      if (target.size() >= ending.size() && target.compare(target.size() - ending.size(), ending.size(), ending) == 0)
        return true;
    }
    return false;
  }
  bool Signal(int number) const { return kill(pid_t(info_.dwProcessId), number) == 0; }
  // Waits for the end, as long as a program may take to start and end; answers the exit code or -1.
  int Wait() {
    if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(kProgramBound.count())) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return int(code);
  }
  // What the copy printed that no report took; all of it once the copy has ended.
  std::string Output() { return ReadPipeNow(out_, pending_); }
  // The next report the copy prints, waiting for it as long as a program may take to start; the test framework's
  // own lines are passed over. "(none)" when the output ended or the wait reached its bound first.
  std::string Report() {
    const auto until = std::chrono::steady_clock::now() + kProgramBound;
    const auto left = [until] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    };
    while (const std::optional<std::string> line = ReadPipeLine(out_, pending_, left())) {
      if (line->rfind(ReportMark, 0) == 0) return line->substr(std::strlen(ReportMark));
    }
    return "(none)";
  }
  // Waits, as long as a program may take to start, for a line the copy prints that holds `text`; the lines before it
  // are passed over. False when the output ended or the wait reached its bound first.
  bool Says(const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + kProgramBound;
    const auto left = [until] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    };
    while (const std::optional<std::string> line = ReadPipeLine(out_, pending_, left()))
      if (line->find(text) != std::string::npos) return true;
    return false;
  }

 private:
  bool started_ = false;
  HANDLE out_ = nullptr;
  std::string pending_;  // read from the pipe, not yet taken
  PROCESS_INFORMATION info_{};
};

std::string UniqueGuardName() {
  static int counter = 0;
  return "TrovixGuardTest" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

// The guard's record as this process sees it through a handle of its own: whether a later copy has it locked, and
// whether arguments wait in it.
class RecordView {
 public:
  explicit RecordView(const std::string& name)
      : mapping_(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str())),
        view_(mapping_ ? static_cast<std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, TInstInfo::Size))
                       : nullptr) {}
  ~RecordView() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
  }
  RecordView(const RecordView&) = delete;
  RecordView& operator=(const RecordView&) = delete;
  bool open() const { return view_ != nullptr; }
  bool Locked() const { return IsFileMappingLocked(mapping_); }
  bool ArgumentsWait() const { return !TInstInfo::NothingWaits(view_); }

 private:
  HANDLE mapping_;
  std::uint8_t* view_;
};

// The guard of this process, playing the first copy.
struct FirstCopy {
  explicit FirstCopy(const std::string& name) {
    Pump();
    guard = std::make_unique<TOneInstance>(nullptr);
    guard->SetSemaphoreAppName(name);
    guard->SetShowOnNewInstance(false);
    guard->OnInstanceStarted = [this](TObject*, TStrings* params) {
      ++calls;
      received.clear();
      for (int i = 0; i < params->Count(); ++i) received.push_back(params->Strings(i));
      if (during) during();
    };
  }
  std::unique_ptr<TOneInstance> guard;
  int calls = 0;
  std::vector<std::string> received;
  std::function<void()> during;
};

// "hold": a first copy that never reads its messages; "serve": one that reports each hand-over it takes, as
// "got" and the arguments; "quit": a first copy whose quit begins and never ends (reported as "quitting"); "second": a
// later copy.
TEST(GuardChild, Run) {
  const char* mode = std::getenv(ModeVariable);
  if (!mode) GTEST_SKIP() << "played only by a started copy";
  Pump();
  TOneInstance guard(nullptr);
  guard.SetSemaphoreAppName(std::getenv(NameVariable));
  guard.SetUseHaltToExit(true);
  guard.SetShowOnNewInstance(false);
  if (const char* wait = std::getenv(WaitVariable)) guard.SetHandOverWait(std::chrono::milliseconds(std::atoi(wait)));
  if (const char* wait = std::getenv(QuitWaitVariable)) guard.SetQuitWait(std::chrono::milliseconds(std::atoi(wait)));
  if (const char* after = std::getenv(ToldAfterVariable))
    guard.SetWaitToldAfter(std::chrono::milliseconds(std::atoi(after)));
  if (const char* stop = std::getenv(StopVariable)) {
    using platform_testing::StopPoint;
    const std::string at = stop;
    platform_testing::StopAt(at == "locked"      ? StopPoint::FileMappingLocked
                             : at == "post"      ? StopPoint::RemotePost
                             : at == "posted"    ? StopPoint::RemotePosted
                             : at == "unlocking" ? StopPoint::FileMappingUnlocking
                             : at == "taking"    ? StopPoint::InstanceArgumentsRead
                                                 : StopPoint::None);
  }
  guard.OnInstanceStarted = [](TObject*, TStrings* params) {
    std::string got = "got";
    for (int i = 0; i < params->Count(); ++i) got += " " + params->Strings(i);
    std::printf("%s%s\n", ReportMark, got.c_str());
    std::fflush(stdout);
  };
  const bool first = guard.Init();
  // A later copy that handed over its arguments never comes here: it ends inside Init.
  std::printf("%s%s\n", ReportMark, first ? "first" : "not-first");
  std::fflush(stdout);
  if (std::strcmp(mode, "quit") == 0) {
    guard.EndTakingStarts();
    std::printf("%squitting\n", ReportMark);
    std::fflush(stdout);
  }
  if (std::strcmp(mode, "hold") == 0 || std::strcmp(mode, "quit") == 0)
    for (;;) pause();
  // Ended by the test.
  if (std::strcmp(mode, "serve") == 0) WaitUntil([] { return false; }, int(kProgramBound.count()));
}

TEST(Guard, ArgumentsAreHandedOverAndTheLaterCopyEnds) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> expected;
  };
  const std::string long9000(9000, 'x');
  // Two-byte characters across the cut: byte 8191 falls inside one, so the cut steps back before it.
  std::string wide;
  for (int i = 0; i < 4200; ++i) wide += "\xC3\xA9";
  std::vector<std::string> twelve, ten;
  for (int i = 0; i < 12; ++i) twelve.push_back("-a" + std::to_string(i));
  ten.assign(twelve.begin(), twelve.begin() + 10);
  const Case cases[] = {
      {twelve, ten},
      {{"-" + long9000}, {"-" + long9000.substr(0, 8190)}},
      {{"-x" + wide}, {"-x" + wide.substr(0, 8188)}},
      {{}, {}},
      {{"/abs/file.trovu", "rel/file.trovu"}, {"/abs/file.trovu", ExpandFileName("rel/file.trovu")}},
  };
  for (const Case& c : cases) {
    const std::string name = UniqueGuardName();
    FirstCopy first(name);
    ASSERT_TRUE(first.guard->Init());
    OtherCopy later("second", name, c.args);
    ASSERT_TRUE(later.started());
    ASSERT_TRUE(WaitUntil([&] { return first.calls > 0; }, kProgramBound.count())) << "no arguments were handed over";
    EXPECT_EQ(later.Wait(), 0);
    EXPECT_EQ(later.Output().find(ReportMark), std::string::npos) << "the later copy went on past its guard";
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.received, c.expected);
  }
}

TEST(Guard, TheLaterCopyEndsWhileASlowHandlerStillRuns) {
  const std::string name = UniqueGuardName();
  FirstCopy first(name);
  ASSERT_TRUE(first.guard->Init());
  OtherCopy later("second", name, {"-check"});
  int codeDuringHandler = -1;
  // The handler waits for the later copy itself: it can only end while the handler has not returned.
  first.during = [&] { codeDuringHandler = later.Wait(); };
  ASSERT_TRUE(WaitUntil([&] { return first.calls > 0; }, kProgramBound.count())) << "no arguments were handed over";
  EXPECT_EQ(codeDuringHandler, 0);
}

TEST(Guard, AKilledFirstCopyLeavesNothingThatHoldsUpTheNext) {
  const std::string name = UniqueGuardName();
  OtherCopy holder("hold", name, {});
  ASSERT_EQ(holder.Report(), "first");
  kill(pid_t(holder.pid()), SIGKILL);
  holder.Wait();
  FirstCopy next(name);
  // A stale record taken for a running copy would cost the whole hand-over wait: made long, it stands far apart
  // from the moment a start takes on a busy machine.
  const auto wait = std::chrono::minutes(2);
  next.guard->SetHandOverWait(wait);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(next.guard->Init());
  EXPECT_TRUE(next.guard->getIsFirstInstance());
  EXPECT_LT(std::chrono::steady_clock::now() - start, wait / 2);
}

// A socket in the folder where the user's processes meet, of a process that takes connections and never answers
// (stopped, or its server waiting on a busy window thread). It is named after process 1, which is always there,
// so that nobody removes it as left behind and it comes first among the peers.
class StalledPeer {
 public:
  StalledPeer() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return;
    path_ = std::string(runtime) + "/trovix/1.sock";
    sockaddr_un addr{};
    if (path_.size() >= sizeof addr.sun_path) return;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
    ::unlink(path_.c_str());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
    }
  }
  ~StalledPeer() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  bool listening() const { return fd_ >= 0; }

 private:
  std::string path_;
  int fd_ = -1;
};

// The later copy asked the user's processes for the first copy's window one after the other, each with all of the
// post's time: one that took the connection and never answered used it up, the post failed unnoticed, and the
// later copy ran on as a second full program after its wait. Now the owner is reached all the same.
TEST(Guard, AProcessThatNeverAnswersDoesNotHoldUpTheHandOver) {
  const std::string name = UniqueGuardName();
  FirstCopy first(name);  // the first copy's socket, and the folder, are there from here on
  StalledPeer stalled;
  if (!stalled.listening()) GTEST_SKIP() << "no private runtime folder (XDG_RUNTIME_DIR) to put a socket in";
  ASSERT_TRUE(first.guard->Init());
  OtherCopy later("second", name, {"-handed"});
  ASSERT_TRUE(later.started());
  ASSERT_TRUE(WaitUntil([&] { return first.calls > 0 || later.Ended(); }, kProgramBound.count()));
  EXPECT_EQ(later.Wait(), 0);
  EXPECT_EQ(first.calls, 1) << later.Output();
  EXPECT_EQ(first.received, std::vector<std::string>{"-handed"});
  EXPECT_EQ(later.Output().find(ReportMark), std::string::npos) << "the later copy went on past its guard";
}

// A later copy that waited 1.5 s for the first one in vain: it ended with status 1, said that its arguments were not
// taken and will not be, and went no further than its guard.
::testing::AssertionResult GaveUpAndSaidSo(OtherCopy& later) {
  const int status = later.Wait();
  const std::string said = later.Output();
  if (status != 1) return ::testing::AssertionFailure() << "ended with " << status << ": " << said;
  if (said.find("did not take this start's arguments within 1.5 s, and will not take them later") == std::string::npos)
    return ::testing::AssertionFailure() << "did not say so: " << said;
  if (said.find(ReportMark) != std::string::npos)
    return ::testing::AssertionFailure() << "the later copy went on past its guard: " << said;
  return ::testing::AssertionSuccess();
}

// A first copy that does not read what it is sent in time (hung, or still busy starting): the later copy gives up
// within its bound, says so and ends with status 1, instead of running on beside it. The first copy that gets to
// the message later leaves it untaken, as the later copy said, and the next start hands over as ever.
TEST(Guard, ALaterCopyThatCannotHandOverGivesUpAndSaysSo) {
  const std::string name = UniqueGuardName();
  FirstCopy first(name);
  ASSERT_TRUE(first.guard->Init());
  OtherCopy later("second", name, {"-check"}, 1500);
  ASSERT_TRUE(later.started());
  // No message of this process is handled until the later copy has ended.
  EXPECT_TRUE(GaveUpAndSaidSo(later));

  // The first copy answers late, then a next start comes: the messages are handled in order, the late one first.
  OtherCopy next("second", name, {"-next"});
  ASSERT_TRUE(next.started());
  ASSERT_TRUE(WaitUntil([&] { return first.calls > 0 || next.Ended(); }, kProgramBound.count())) << next.Output();
  EXPECT_EQ(next.Wait(), 0) << next.Output();
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(first.received, std::vector<std::string>{"-next"}) << "the late copy's arguments were taken after all";
}

// The later copy gives up at its deadline by taking its arguments back, and lets go of the record's lock only after
// that. A first copy that gets to its message in between finds the hold that the message names still on: only the
// record's count tells it that the arguments no longer wait. It takes nothing, and what the later copy says on its
// way out, that they were not handed over and will not be taken later, stays true.
TEST(Guard, ArgumentsTakenBackAtTheDeadlineAreNotTakenWhileTheLockIsStillHeld) {
  const std::string name = UniqueGuardName();
  FirstCopy first(name);
  ASSERT_TRUE(first.guard->Init());
  // No message of this process is handled until the later copy has given up and stopped, its arguments taken back,
  // before it unlocks the record.
  OtherCopy later("second", name, {"-given-up"}, 1500, "", "unlocking");
  ASSERT_TRUE(later.started());
  ASSERT_TRUE(Eventually([&] { return later.Stopped() || later.Ended(); }, kProgramBound)) << later.Output();
  ASSERT_TRUE(later.Stopped()) << later.Output();
  const RecordView record(name);
  ASSERT_TRUE(record.open());
  ASSERT_TRUE(record.Locked());
  ASSERT_FALSE(record.ArgumentsWait());
  // Its message is handled now, with the hold it names still on.
  Pump();
  EXPECT_EQ(first.calls, 0) << "arguments that the later copy took back were taken";
  ASSERT_TRUE(later.Signal(SIGCONT));
  EXPECT_TRUE(GaveUpAndSaidSo(later));

  // The next start hands over as ever.
  OtherCopy next("second", name, {"-next"});
  ASSERT_TRUE(next.started());
  ASSERT_TRUE(WaitUntil([&] { return first.received == std::vector<std::string>{"-next"} || next.Ended(); },
                        kProgramBound.count()))
      << next.Output();
  EXPECT_EQ(next.Wait(), 0) << next.Output();
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(first.received, std::vector<std::string>{"-next"});
}

// The first copy takes what waits in the record only if the count it read is still there when it takes it: a later
// copy that reached its deadline meanwhile has taken its arguments back and said that they will not be taken. Held
// between its read and its take past that deadline, the first copy must not act on what it read, whether the record
// then holds nothing or the arguments of the next start, written while the first copy was held: these wait for that
// start's own message and are taken then.
TEST(Guard, ArgumentsTakenBackWhileTheFirstCopyIsTakingThemAreNotActedOn) {
  const struct {
    const char* what;
    // The next start's arguments; held, it has written them and not yet sent its message when the first copy goes
    // on. Two of them, where the start that gave up wrote one: a take that only looked whether anything waits would
    // take them as the given-up arguments it read.
    std::vector<std::string> next;
    bool nextHeld;
  } cases[] = {
      {"nothing waits when the first copy goes on", {"-next"}, false},
      {"the next start's arguments wait when the first copy goes on", {"-next", "-two"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = UniqueGuardName();
    OtherCopy first("serve", name, {}, 0, "", "taking");
    ASSERT_EQ(first.Report(), "first");
    // Held once its message is queued, the later copy waits for the first copy to read its arguments however long
    // that takes on a busy machine, and cannot take them back before.
    OtherCopy later("second", name, {"-given-up"}, 1500, "", "posted");
    ASSERT_TRUE(later.started());
    ASSERT_TRUE(Eventually([&] { return later.Stopped() || later.Ended(); }, kProgramBound)) << later.Output();
    ASSERT_TRUE(later.Stopped()) << later.Output();
    ASSERT_TRUE(Eventually([&] { return first.Stopped() || first.Ended(); }, kProgramBound)) << first.Output();
    ASSERT_TRUE(first.Stopped()) << "the first copy did not read the arguments: " << first.Output();
    // The later copy waits out its bound, takes its arguments back and says so.
    ASSERT_TRUE(later.Signal(SIGCONT));
    EXPECT_TRUE(GaveUpAndSaidSo(later));
    const RecordView record(name);
    ASSERT_TRUE(record.open());
    EXPECT_FALSE(record.ArgumentsWait());
    std::unique_ptr<OtherCopy> next;
    if (c.nextHeld) {
      next = std::make_unique<OtherCopy>("second", name, c.next, 0, "", "post");
      ASSERT_TRUE(Eventually([&] { return next->Stopped() || next->Ended(); }, kProgramBound)) << next->Output();
      ASSERT_TRUE(next->Stopped()) << next->Output();
      ASSERT_TRUE(record.ArgumentsWait());
    }
    // The first copy goes on with its take; the next start hands over behind it.
    ASSERT_TRUE(first.Signal(SIGCONT));
    ASSERT_TRUE(Eventually([&] { return !first.Stopped(); }));
    if (next) {
      ASSERT_TRUE(next->Signal(SIGCONT));
    } else {
      next = std::make_unique<OtherCopy>("second", name, c.next);
    }
    // The first copy stops at each take: again at the next start's arguments, unless nothing waited for it to read.
    ASSERT_TRUE(Eventually([&] { return first.Stopped() || next->Ended(); }, kProgramBound)) << next->Output();
    if (first.Stopped()) {
      ASSERT_TRUE(first.Signal(SIGCONT));
    }
    EXPECT_EQ(next->Wait(), 0) << next->Output();
    std::string got = "got";
    for (const std::string& argument : c.next) got += " " + argument;
    EXPECT_EQ(first.Report(), got) << "the given-up start's arguments were acted on";
  }
}

// A first copy stopped (SIGSTOP) takes no connection: the later copy's posts wait in its socket. Stopped past the
// later copy's bound, it wakes to a hand-over that was given up and leaves it; woken while the later copy still
// waits, after at least one post ran out, it takes the arguments once, however many times they were posted.
TEST(Guard, AStoppedFirstCopyTakesOnlyWhatIsStillWaitedFor) {
  const struct {
    const char* name;
    int waitMs;              // the later copy's bound
    int laterExit;           // the later copy's status
    const char* said;        // on its standard error; "" for nothing about the copy already running
    const char* takenFirst;  // the first hand-over the first copy takes
    int toldAfterMs;         // how long the later copy waits before it says so (0: its 1 s)
  } cases[] = {
      // The later copy gives up before the first copy wakes (each post waits 2 s for the stopped copy); a next
      // start's arguments are the first taken.
      {"woken after the bound", 1500, 1,
       "could not be reached within 1.5 s; ending without handing it this start's arguments", "got -next", 0},
      // Woken once a post ran out and the later copy took its arguments back to try again, far within its bound.
      // The wait is longer than a second; what the later copy says of it is another test's.
      {"woken within the bound", 100000, 0, "", "got -stopped", int(10 * kProgramBound.count())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = UniqueGuardName();
    OtherCopy first("serve", name, {});
    ASSERT_EQ(first.Report(), "first");
    ASSERT_TRUE(first.Signal(SIGSTOP));
    OtherCopy later("second", name, {"-stopped"}, c.waitMs, "", "", 0, c.toldAfterMs);
    ASSERT_TRUE(later.started());
    if (c.laterExit != 0) {
      EXPECT_EQ(later.Wait(), c.laterExit);
    } else {
      const RecordView record(name);
      ASSERT_TRUE(record.open());
      // The arguments written and posted, then, once the post ran out, taken back.
      ASSERT_TRUE(Eventually([&] { return record.Locked() && record.ArgumentsWait(); }, kProgramBound));
      ASSERT_TRUE(Eventually([&] { return !record.ArgumentsWait(); }, kProgramBound));
    }
    ASSERT_TRUE(first.Signal(SIGCONT));
    EXPECT_EQ(later.Wait(), c.laterExit);
    const std::string said = later.Output();
    if (*c.said)
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    else
      EXPECT_EQ(said.find("the copy already running"), std::string::npos) << said;
    // The first copy has woken; a next start hands over behind whatever waited in its socket.
    OtherCopy next("second", name, {"-next"});
    EXPECT_EQ(next.Wait(), 0) << next.Output();
    EXPECT_EQ(first.Report(), c.takenFirst);
    if (std::string(c.takenFirst) != "got -next") {
      EXPECT_EQ(first.Report(), "got -next") << "taken once";
    }
  }
}

// A later copy that dies in the middle of its hand-over (a crash, an out-of-memory kill, a logout) leaves nothing
// that holds up the next start: its lock of the record goes with it, and what it wrote or posted is not taken, not
// even when its message comes while the next start holds the lock and has not yet written its own arguments. Until
// it dies, the lock keeps other starts out, and they say what they waited for.
TEST(Guard, ALaterCopyKilledInItsHandOverHoldsUpNoNextStart) {
  const struct {
    const char* step;  // where the later copy is stopped and killed (StopVariable)
    bool taken;        // whether the first copy has taken its arguments by then
    bool nextHeld;     // whether the next start holds the lock, stopped there, when the killed one's message comes
  } cases[] = {
      {"locked", false, false}, {"post", false, false},     {"posted", false, false},
      {"posted", false, true},  {"unlocking", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + (c.nextHeld ? ", the next start held at its lock" : ""));
    const std::string name = UniqueGuardName();
    FirstCopy first(name);
    ASSERT_TRUE(first.guard->Init());
    OtherCopy killed("second", name, {"-killed"}, 0, "", c.step);
    ASSERT_TRUE(killed.started());
    // This process's messages are handled while it waits only where the step comes after the first copy's part.
    const auto stopped = [&] { return killed.Stopped() || killed.Ended(); };
    ASSERT_TRUE(c.taken ? WaitUntil(stopped, kProgramBound.count()) : Eventually(stopped, kProgramBound))
        << killed.Output();
    ASSERT_TRUE(killed.Stopped()) << killed.Output();
    if (std::string(c.step) == "locked") {
      OtherCopy shut("second", name, {"-shut"}, 1500);
      EXPECT_EQ(shut.Wait(), 1);
      const std::string said = shut.Output();
      EXPECT_NE(said.find("another start was handing its arguments to the copy already running for all of 1.5 s"),
                std::string::npos)
          << said;
    }
    ASSERT_TRUE(killed.Signal(SIGKILL));
    EXPECT_EQ(killed.Wait(), 128 + SIGKILL);
    int calls = c.taken ? 1 : 0;
    if (c.nextHeld) {
      OtherCopy held("second", name, {"-held"}, 0, "", "locked");
      ASSERT_TRUE(Eventually([&] { return held.Stopped() || held.Ended(); }, kProgramBound)) << held.Output();
      ASSERT_TRUE(held.Stopped()) << held.Output();
      // The killed start's message is handled now, with the record locked by the next start.
      Pump();
      EXPECT_EQ(first.calls, 0) << "the killed start's arguments were taken as the next start's";
      ASSERT_TRUE(held.Signal(SIGCONT));
      ASSERT_TRUE(WaitUntil([&] { return first.calls > 0 || held.Ended(); }, kProgramBound.count()));
      EXPECT_EQ(held.Wait(), 0) << held.Output();
      EXPECT_EQ(first.calls, 1);
      EXPECT_EQ(first.received, std::vector<std::string>{"-held"});
      calls = 1;
    } else {
      // A message the killed copy posted is handled now: nobody waits for it any more.
      Pump();
      EXPECT_EQ(first.calls, calls);
    }
    OtherCopy next("second", name, {"-next"});
    ASSERT_TRUE(next.started());
    ASSERT_TRUE(WaitUntil([&] { return first.calls == calls + 1 || next.Ended(); }, kProgramBound.count()));
    EXPECT_EQ(next.Wait(), 0) << next.Output();
    EXPECT_EQ(first.calls, calls + 1);
    EXPECT_EQ(first.received, std::vector<std::string>{"-next"});
  }
}

// Ctrl+C, SIGTERM or SIGHUP ends a start that waits for the copy already running at once, whatever it waits for,
// with a line that says so; the copy already running takes nothing of it afterwards. The start's own bound is far
// longer than the test waits for it to end.
TEST(Guard, ASignalEndsAWaitingStartAtOnce) {
  const struct {
    const char* waitsFor;
    int signal;
  } cases[] = {
      {"its arguments to be taken by a busy first copy", SIGINT},
      {"the record, which another start has locked", SIGTERM},
      {"a post to a stopped first copy", SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.waitsFor);
    const std::string name = UniqueGuardName();
    const bool stoppedFirst = c.signal == SIGHUP;
    std::unique_ptr<FirstCopy> busy;
    std::unique_ptr<OtherCopy> served, holder;
    if (stoppedFirst) {
      served = std::make_unique<OtherCopy>("serve", name, std::vector<std::string>{});
      ASSERT_EQ(served->Report(), "first");
      ASSERT_TRUE(served->Signal(SIGSTOP));
    } else {
      busy = std::make_unique<FirstCopy>(name);  // its messages are not handled until the start has ended
      ASSERT_TRUE(busy->guard->Init());
    }
    const RecordView record(name);
    ASSERT_TRUE(record.open());
    if (c.signal == SIGTERM) {
      holder = std::make_unique<OtherCopy>("second", name, std::vector<std::string>{"-holder"}, 0, "", "locked");
      ASSERT_TRUE(Eventually([&] { return holder->Stopped() || holder->Ended(); }, kProgramBound));
      ASSERT_TRUE(holder->Stopped()) << holder->Output();
    }
    OtherCopy waiting("second", name, {"-waiting"}, int(10 * kProgramBound.count()));
    ASSERT_TRUE(waiting.started());
    if (c.signal == SIGTERM) {
      // The start has the record open, its signals set up: it waits for the lock, or is about to.
      ASSERT_TRUE(
          Eventually([&] { return waiting.HasOpen("map." + name + ".lock") || waiting.Ended(); }, kProgramBound));
    } else {
      ASSERT_TRUE(Eventually([&] { return record.Locked() && record.ArgumentsWait(); }, kProgramBound));
    }
    ASSERT_TRUE(waiting.Signal(c.signal));
    EXPECT_EQ(waiting.Wait(), 128 + c.signal);
    const std::string said = waiting.Output();
    EXPECT_NE(said.find(": interrupted while waiting to hand this start's arguments to the copy already running; "
                        "ending without handing them over.\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find(ReportMark), std::string::npos) << "the start went on past its guard";
    if (busy) {
      Pump();
      EXPECT_EQ(busy->calls, 0) << "the interrupted start's arguments were taken";
    }
    if (served) {
      ASSERT_TRUE(served->Signal(SIGCONT));
      OtherCopy next("second", name, {"-next"});
      EXPECT_EQ(next.Wait(), 0) << next.Output();
      EXPECT_EQ(served->Report(), "got -next") << "the interrupted start's arguments were taken";
    }
  }
}

// A first copy still starting: its record is there, its window not yet named in it. The later copy ran on at once
// as a second full program; now it looks again until the first copy is ready.
TEST(Guard, ALaterCopyWaitsForAFirstCopyThatIsStillStarting) {
  const std::string name = UniqueGuardName();
  Pump();
  // The first copy's start, played by hand and held between its steps: the record first...
  HANDLE mapping =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(TInstInfo::Size), name.c_str());
  ASSERT_NE(mapping, nullptr);
  auto* view = static_cast<std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, TInstInfo::Size));
  ASSERT_NE(view, nullptr);
  OtherCopy later("second", name, {"-late"});
  ASSERT_TRUE(later.started());
  // ...held while the later copy starts and meets the record alone: a copy that did not wait would end meanwhile.
  EXPECT_FALSE(WaitUntil([&] { return later.Ended(); }, 2000)) << later.Output();
  // ...then the window, named in the record once it takes messages.
  HWND window = nullptr;
  std::vector<std::string> received;
  window = AllocateHWnd(TWndMethod([&](TMessage& m) {
    if (m.Msg != TInstInfo::Message) {
      m.Result = DefWindowProcA(window, m.Msg, m.WParam, m.LParam);
      return;
    }
    if (IsFileMappingLockedAs(mapping, DWORD(m.WParam))) TInstInfo::TakeArguments(view, received);
  }));
  TInstInfo::ClearArguments(view);
  TInstInfo::SetWindow(view, HandleToULong(window));
  EXPECT_TRUE(WaitUntil([&] { return !received.empty() || later.Ended(); }, kProgramBound.count()));
  EXPECT_EQ(later.Wait(), 0);
  EXPECT_EQ(received, std::vector<std::string>{"-late"});
  EXPECT_EQ(later.Output().find(ReportMark), std::string::npos) << "the later copy went on past its guard";
  DeallocateHWnd(window);
  UnmapViewOfFile(view);
  CloseHandle(mapping);
}

// The record's files in the runtime folder removed or replaced while the first copy runs, as a clean-up might: a
// later start made a record of its own at the name, ran beside the first copy as a second full program, and both
// kept running over one settings file. Now the later start finds the first copy by its window, the first copy takes
// the new record, and that start and the ones after it hand over to it.
TEST(Guard, AStartAfterTheRecordsFilesWereRemovedOrReplacedStillHandsOver) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') GTEST_SKIP() << "no private runtime folder (XDG_RUNTIME_DIR) to clean up";
  const std::string folder = std::string(runtime) + "/trovix/";
  const auto replace = [](const std::string& path) {
    return ::rename(path.c_str(), (path + ".old").c_str()) == 0 && ::close(::creat(path.c_str(), 0600)) == 0;
  };
  const auto remove = [](const std::string& path) { return ::unlink(path.c_str()) == 0; };
  const struct {
    const char* what;
    const char* file;  // of the record's name ("%" for it)
    std::function<bool(const std::string&)> cleanUp;
  } cases[] = {
      {"the lock file renamed away and a new empty one made", "map.%.lock", replace},
      {"the lock file removed", "map.%.lock", remove},
      {"the record's file renamed away and a new empty one made", "map.%.obj", replace},
      {"the record's file removed", "map.%.obj", remove},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = UniqueGuardName();
    FirstCopy first(name);
    ASSERT_TRUE(first.guard->Init());
    std::string file = c.file;
    file.replace(file.find('%'), 1, name);
    ASSERT_TRUE(c.cleanUp(folder + file)) << folder + file;
    for (const char* argument : {"-after", "-again"}) {
      OtherCopy later("second", name, {argument});
      ASSERT_TRUE(later.started());
      ASSERT_TRUE(WaitUntil([&] { return first.received == std::vector<std::string>{argument} || later.Ended(); },
                            kProgramBound.count()));
      EXPECT_EQ(later.Wait(), 0) << later.Output();
      EXPECT_EQ(later.Output().find(ReportMark), std::string::npos) << "the later copy went on past its guard";
      EXPECT_EQ(first.received, std::vector<std::string>{argument});
    }
    EXPECT_EQ(first.calls, 2);
    ::unlink((folder + file + ".old").c_str());
  }
}

// A start that finds no record at its name looks for the first copy's window by that name. The guard of another name
// that runs beside it is no first copy of this start's: taken for one, it was asked to take a record that is not of
// its name, which it rightly leaves alone, and the start waited all its bound for nothing and ended with status 1,
// its arguments handed to nobody; with no copy of its own name running, it never ran at all.
TEST(Guard, AStartWithoutARecordLooksOnlyForTheWindowOfItsOwnName) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') GTEST_SKIP() << "no private runtime folder (XDG_RUNTIME_DIR) to clean up";
  const std::string folder = std::string(runtime) + "/trovix/";
  const std::string otherName = UniqueGuardName(), ownName = UniqueGuardName();
  OtherCopy other("serve", otherName, {});
  ASSERT_EQ(other.Report(), "first");
  // No copy of its name runs: the first start of it runs as the first copy, beside the other name's.
  OtherCopy own("serve", ownName, {});
  ASSERT_TRUE(own.started());
  ASSERT_EQ(own.Report(), "first") << "the start was taken for a later copy of the other name's";
  // Its record's files removed, as a clean-up might: the next start of its name finds it by its window alone, among
  // two guard windows, and hands over to it.
  for (const char* ending : {".lock", ".obj"}) {
    const std::string file = folder + "map." + ownName + ending;
    ASSERT_EQ(::unlink(file.c_str()), 0) << file;
  }
  OtherCopy start("second", ownName, {"-mine"});
  ASSERT_TRUE(start.started());
  // This process answers the start's search meanwhile, as a peer that lists no guard window.
  ASSERT_TRUE(WaitUntil([&] { return start.Ended(); }, kProgramBound.count())) << start.Output();
  EXPECT_EQ(start.Wait(), 0) << start.Output();
  EXPECT_EQ(start.Output().find(ReportMark), std::string::npos) << "the start went on past its guard";
  EXPECT_EQ(own.Report(), "got -mine");
  // The other name's copy took nothing of either: the first hand-over it takes is that of a start of its own name.
  OtherCopy theirs("second", otherName, {"-theirs"});
  ASSERT_TRUE(theirs.started());
  EXPECT_EQ(theirs.Wait(), 0) << theirs.Output();
  EXPECT_EQ(other.Report(), "got -theirs");
}

// What a start says while it waits for a first copy that quits.
const char* const WaitsForTheQuit =
    ": the copy already running is quitting; this start waits for it to end (at most 120 s), then starts.";

// Two starts at once: one runs as the first copy, the other hands over to it and ends. On a name nobody holds, and
// during the quit of a first copy, once that has ended.
TEST(Guard, TwoStartsAtOnceEndWithOneCopy) {
  for (const bool duringAQuit : {false, true}) {
    SCOPED_TRACE(duringAQuit ? "during the quit of the first copy" : "on a name nobody holds");
    const std::string name = UniqueGuardName();
    std::unique_ptr<FirstCopy> quitting;
    if (duringAQuit) {
      quitting = std::make_unique<FirstCopy>(name);
      ASSERT_TRUE(quitting->guard->Init());
      quitting->guard->EndTakingStarts();
    }
    OtherCopy one("serve", name, {"-one"});
    OtherCopy two("serve", name, {"-two"});
    ASSERT_TRUE(one.started() && two.started());
    if (quitting) {
      ASSERT_TRUE(one.Says(WaitsForTheQuit)) << one.Output();
      ASSERT_TRUE(two.Says(WaitsForTheQuit)) << two.Output();
      quitting.reset();
    }
    ASSERT_TRUE(Eventually([&] { return one.Ended() || two.Ended(); }, kProgramBound)) << "both run on";
    OtherCopy& ended = one.Ended() ? one : two;
    OtherCopy& running = one.Ended() ? two : one;
    EXPECT_EQ(ended.Wait(), 0) << ended.Output();
    EXPECT_EQ(ended.Output().find(ReportMark), std::string::npos) << "the later copy went on past its guard";
    EXPECT_EQ(running.Report(), "first");
    EXPECT_EQ(running.Report(), &ended == &one ? "got -one" : "got -two");
  }
}

// A first copy whose quit has begun takes no start: its settings are not on the disk yet, and what it was handed would
// go with it. A start that comes then, or one that was handing over when the quit began (its message handled only
// after), waits for that copy to end, as it says, and then runs as the first copy with its own arguments; the starts
// after it hand over to it.
TEST(Guard, AStartDuringTheQuitOfTheFirstCopyWaitsForItsEndAndRunsAsTheFirstCopy) {
  const struct {
    const char* when;
    const char* stopAt;  // where the start is held while the quit begins; "" for a quit begun before the start
  } cases[] = {
      {"the quit begun before the start", ""},
      {"the start's arguments posted when the quit begins", "posted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    const std::string name = UniqueGuardName();
    auto first = std::make_unique<FirstCopy>(name);
    ASSERT_TRUE(first->guard->Init());
    const bool handingOver = *c.stopAt != 0;
    if (!handingOver) first->guard->EndTakingStarts();
    OtherCopy start("serve", name, {"-mine"}, 0, "", c.stopAt);
    ASSERT_TRUE(start.started());
    if (handingOver) {
      ASSERT_TRUE(Eventually([&] { return start.Stopped() || start.Ended(); }, kProgramBound)) << start.Output();
      ASSERT_TRUE(start.Stopped()) << start.Output();
      first->guard->EndTakingStarts();
      // The start's message is handled now, the quit begun.
      Pump();
      ASSERT_TRUE(start.Signal(SIGCONT));
    }
    ASSERT_TRUE(start.Says(WaitsForTheQuit)) << start.Output();
    Pump();
    EXPECT_EQ(first->calls, 0) << "the quitting copy took the start's arguments";
    EXPECT_FALSE(start.Ended());
    // The quit ends with the first copy's guard.
    first.reset();
    EXPECT_EQ(start.Report(), "first");
    OtherCopy next("second", name, {"-next"});
    EXPECT_EQ(next.Wait(), 0) << next.Output();
    EXPECT_EQ(start.Report(), "got -next");
  }
}

// A first copy killed in the middle of its quit (a logout's kill, its saves cut short) holds up no start that waits for
// it: its lock ends with it, and the start runs as the first copy.
TEST(Guard, AStartRunsOnceTheQuittingFirstCopyIsKilled) {
  const std::string name = UniqueGuardName();
  OtherCopy quitting("quit", name, {});
  ASSERT_EQ(quitting.Report(), "first");
  ASSERT_EQ(quitting.Report(), "quitting");
  OtherCopy start("serve", name, {"-mine"});
  ASSERT_TRUE(start.Says(WaitsForTheQuit)) << start.Output();
  EXPECT_FALSE(start.Ended());
  ASSERT_TRUE(quitting.Signal(SIGKILL));
  EXPECT_EQ(quitting.Wait(), 128 + SIGKILL);
  EXPECT_EQ(start.Report(), "first");
}

// A quit that does not end within the start's bound (a disk that never answers): the start says so and ends with
// status 1, rather than wait for ever or run beside the quitting copy; the quitting copy takes nothing of it.
TEST(Guard, AStartGivesUpOnAQuitThatDoesNotEnd) {
  const std::string name = UniqueGuardName();
  FirstCopy first(name);
  ASSERT_TRUE(first.guard->Init());
  first.guard->EndTakingStarts();
  OtherCopy start("second", name, {"-late"}, 0, "", "", 1500);
  ASSERT_TRUE(start.started());
  EXPECT_EQ(start.Wait(), 1);
  const std::string said = start.Output();
  EXPECT_NE(said.find(": the copy already running was still quitting after 1.5 s; ending without starting. Start "
                      "again once it has ended.\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find(ReportMark), std::string::npos) << "the start went on past its guard";
  Pump();
  EXPECT_EQ(first.calls, 0);
}

// Each way a start waits for the copy already running says what it waits for on the standard error once it has
// waited a second, and only then, once: for the record's lock (held here by this test, as another start handing over
// would), for a first copy still starting (its record made, its window not yet named in it), for a first copy that
// does not take the arguments yet (this process, busy reading the start's output), and for the quit of a first copy.
// Told only after longer than the start waits, the same waits say nothing: a quick hand-over prints no line. Each
// start then ends as ever, handed over or, after the quit, run as the first copy.
TEST(Guard, AStartThatWaitsSaysWhatItWaitsForOnceASecondHasPassed) {
  struct Scene {
    std::unique_ptr<FirstCopy> first;
    HANDLE holder = nullptr;  // this test's handle of the record, which holds its lock
    // The first copy still starting, played by hand: its record, and the window it names there once it takes messages.
    HANDLE mapping = nullptr;
    std::uint8_t* view = nullptr;
    HWND window = nullptr;
    std::vector<std::string> received;
    ~Scene() {
      if (window) DeallocateHWnd(window);
      if (view) UnmapViewOfFile(view);
      if (mapping) CloseHandle(mapping);
      if (holder) CloseHandle(holder);
    }
  };
  const auto firstCopy = [](Scene& scene, const std::string& name) {
    scene.first = std::make_unique<FirstCopy>(name);
    return scene.first->guard->Init();
  };
  const struct {
    const char* what;
    const char* line;  // after the program's name
    std::function<bool(Scene&, const std::string& name)> prepare;
    // Whether the start is in its wait now; nullptr where that cannot be seen from outside (then only the told line
    // shows it).
    std::function<bool(Scene&, OtherCopy&, const std::string& name)> waiting;
    std::function<void(Scene&)> release;
  } cases[] = {
      {"another start's hand-over",
       ": waiting for another start to finish handing its arguments to the copy already running (at most 20 s).",
       [&](Scene& scene, const std::string& name) {
         if (!firstCopy(scene, name)) return false;
         scene.holder = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
         return scene.holder && LockFileMapping(scene.holder, 0) == WAIT_OBJECT_0;
       },
       [](Scene&, OtherCopy& start, const std::string& name) { return start.HasOpen("map." + name + ".lock"); },
       [](Scene& scene) { UnlockFileMapping(scene.holder); }},
      {"a first copy still starting",
       ": waiting for the copy already running to be ready to take this start's arguments (at most 20 s).",
       [](Scene& scene, const std::string& name) {
         Pump();
         scene.mapping =
             CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(TInstInfo::Size), name.c_str());
         scene.view =
             scene.mapping
                 ? static_cast<std::uint8_t*>(MapViewOfFile(scene.mapping, FILE_MAP_ALL_ACCESS, 0, 0, TInstInfo::Size))
                 : nullptr;
         return scene.view != nullptr;
       },
       nullptr,
       [](Scene& scene) {
         scene.window = AllocateHWnd(TWndMethod([&scene](TMessage& m) {
           if (m.Msg != TInstInfo::Message) {
             m.Result = DefWindowProcA(scene.window, m.Msg, m.WParam, m.LParam);
             return;
           }
           if (IsFileMappingLockedAs(scene.mapping, DWORD(m.WParam)))
             TInstInfo::TakeArguments(scene.view, scene.received);
         }));
         TInstInfo::ClearArguments(scene.view);
         TInstInfo::SetWindow(scene.view, HandleToULong(scene.window));
       }},
      {"a first copy that does not take the arguments yet",
       ": waiting for the copy already running to take this start's arguments (at most 20 s).", firstCopy,
       [](Scene&, OtherCopy&, const std::string& name) {
         const RecordView record(name);
         return record.open() && record.Locked() && record.ArgumentsWait();
       },
       [](Scene&) {}},
      {"the quit of the first copy", WaitsForTheQuit,
       [&](Scene& scene, const std::string& name) {
         if (!firstCopy(scene, name)) return false;
         scene.first->guard->EndTakingStarts();
         return true;
       },
       [](Scene&, OtherCopy& start, const std::string& name) { return start.HasOpen("map." + name + "Quitting.lock"); },
       // The quit ends with the first copy's guard.
       [](Scene& scene) { scene.first.reset(); }},
  };
  for (const auto& c : cases) {
    for (const bool told : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (told ? "" : ", told only after longer than the start waits"));
      if (!told && !c.waiting) continue;
      const std::string name = UniqueGuardName();
      Scene scene;
      ASSERT_TRUE(c.prepare(scene, name));
      OtherCopy start("second", name, {"-waiting"}, 0, "", "", 0, told ? 0 : int(10 * kProgramBound.count()));
      ASSERT_TRUE(start.started());
      if (told) {
        ASSERT_TRUE(start.Says(c.line)) << start.Output();
      } else {
        ASSERT_TRUE(Eventually([&] { return c.waiting(scene, start, name) || start.Ended(); }, kProgramBound))
            << start.Output();
      }
      EXPECT_FALSE(start.Ended()) << "the start did not wait: " << start.Output();
      c.release(scene);
      // This process takes the start's arguments meanwhile, as the first copy; after the quit the start runs as one.
      ASSERT_TRUE(WaitUntil([&] { return start.Ended(); }, kProgramBound.count())) << start.Output();
      EXPECT_EQ(start.Wait(), 0);
      // What the start said after the line that Says took (all it said, when told later than it waited): the line is
      // said once, and a wait shorter than the start's bound to tell it says nothing.
      const std::string said = start.Output();
      EXPECT_EQ(said.find(c.line), std::string::npos) << said;
      if (!told) {
        for (const char* line : {": waiting for", ": the copy already running"})
          EXPECT_EQ(said.find(line), std::string::npos) << said;
      }
      // Handed over to the first copy, or run as the first copy once the quit has ended.
      if (scene.first) {
        EXPECT_EQ(scene.first->received, std::vector<std::string>{"-waiting"}) << said;
      }
      if (scene.window) {
        EXPECT_EQ(scene.received, std::vector<std::string>{"-waiting"}) << said;
      }
      EXPECT_EQ(said.find(std::string(ReportMark) + "first") != std::string::npos, !scene.first && !scene.window)
          << said;
    }
  }
}

// A start whose guard cannot be set up cannot tell whether a copy runs already: it neither runs on unguarded beside
// one (a second full program) nor stops at a bare box, but says what failed and why on its standard error and ends
// with status 1, inside Init. Here the guard's files are made unusable by hand, as only the user could.
TEST(Guard, AStartWhoseGuardCannotBeSetUpSaysWhyAndEnds) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') GTEST_SKIP() << "no private runtime folder (XDG_RUNTIME_DIR) to spoil";
  const std::string folder = std::string(runtime) + "/trovix/";
  // A runtime folder whose "trovix" is a plain file: there is no private folder for named objects at all.
  TempDir spoiled;
  std::fclose(std::fopen(spoiled.file("trovix").c_str(), "w"));
  const struct {
    const char* what;
    std::string blocked;  // made a folder (or, "PATH -> TARGET", a link), where the guard needs a file of its own
    std::string runtime;  // the copy's runtime folder ("" for this program's)
    std::string said;     // after the program's name
  } cases[] = {
      {"no private folder", "", spoiled.path(),
       "the instance record \"%\" could not be made (Access was refused); ending this start."},
      {"the record's lock file a folder", "map.%.lock", "",
       "the instance record \"%\" could not be made (A folder was found where a file belongs); ending this start."},
      {"the record's lock file a link", "map.%.lock -> elsewhere", "",
       "the instance record \"%\" could not be made (A symbolic link was found where a file belongs, and was not "
       "followed); ending this start."},
  };
  const auto named = [](std::string text, const std::string& name) {
    for (std::size_t at; (at = text.find('%')) != std::string::npos;) text.replace(at, 1, name);
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = UniqueGuardName();
    Pump();  // the runtime folder is there from here on
    const std::size_t arrow = c.blocked.find(" -> ");
    const std::string blocked = c.blocked.empty() ? "" : folder + named(c.blocked.substr(0, arrow), name);
    if (arrow != std::string::npos) {
      ASSERT_EQ(::symlink(c.blocked.substr(arrow + 4).c_str(), blocked.c_str()), 0) << blocked;
    } else if (!blocked.empty()) {
      ASSERT_EQ(::mkdir(blocked.c_str(), 0700), 0) << blocked;
    }
    OtherCopy start("second", name, {"-check"}, 0, c.runtime);
    ASSERT_TRUE(start.started());
    EXPECT_EQ(start.Wait(), 1);
    const std::string said = start.Output();
    EXPECT_NE(said.find(": the guard that keeps one copy running could not be set up: " + named(c.said, name)),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find(ReportMark), std::string::npos) << "the start went on past its guard";
    if (!blocked.empty()) ::remove(blocked.c_str());
  }
}

// A copy asked to run more than the test it was started for (a selection of the caller's that reached it, as gtest
// reads GTEST_FILTER and GTEST_REPEAT from the environment) ends before it runs any test: a copy that ran the test
// that started it would start copies of its own, without end.
TEST(Guard, ACopyAskedToRunMoreThanItsOneTestEndsAtOnce) {
  const struct {
    const char* what;
    std::string variable;  // put ahead of the copy's own environment, so that it is the one read
  } cases[] = {
      {"the caller's filter", "GTEST_FILTER=Guard.*"},
      {"the caller's repeat", "GTEST_REPEAT=3"},
      {"another test", "GTEST_FILTER=Guard.OneGuardPerProcess"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramCommand copy =
        TestCopyCommand("GuardChild.Run", {{ModeVariable, "second"}, {NameVariable, UniqueGuardName()}});
    ASSERT_FALSE(copy.program.empty());
    copy.environment.insert(copy.environment.begin(), c.variable);
    const ChildResult run = RunChildProgram(copy);
    EXPECT_EQ(run.exitCode, kRefusedTestCopyStatus) << run.out << run.err;
    EXPECT_NE(run.err.find("ending without running any"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("[ RUN"), std::string::npos) << run.out;
  }
}

TEST(Guard, OneGuardPerProcess) {
  TOneInstance guard(nullptr);
  try {
    TOneInstance second(nullptr);
    FAIL() << "a second guard was made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Drop only one of these components on your form !");
  }
  // The first guard's slot is freed with it.
  EXPECT_FALSE(guard.getIsFirstInstance());
}

TEST(Guard, RecordReaderStaysInsideAGarbledRecord) {
  std::vector<std::uint8_t> record(TInstInfo::Size, 'z');  // no slot has a terminator
  auto setCount = [&](std::int32_t n) { std::memcpy(&record[4], &n, 4); };
  const struct {
    std::int32_t count;
    std::size_t expected;
  } cases[] = {{-1, 0}, {0, 0}, {10, 10}, {11, 10}, {0x7FFFFFFF, 10}};
  for (const auto& c : cases) {
    setCount(c.count);
    const auto args = TInstInfo::ReadArguments(record.data());
    ASSERT_EQ(args.size(), c.expected) << c.count;
    for (const auto& a : args) EXPECT_EQ(a.size(), 8191u);
  }
  record[8 + 3] = 0;
  setCount(1);
  EXPECT_EQ(TInstInfo::ReadArguments(record.data()), std::vector<std::string>{"zzz"});
}

}  // namespace
