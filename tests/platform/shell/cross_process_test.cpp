// Windows of another process of the same user: finding them, posting and sending to them, in order; what is
// refused; and the socket protocol as another program speaks it.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "platform/qt/CrossProcess.h"
#include "platform/win/Ipc.h"
#include "platform/win/Winuser.h"
#include "shell_support.h"
#include "tests/support/Waits.h"

namespace {

// A raw connection to a process's window socket, as any other program would open it.
class RawClient {
 public:
  explicit RawClient(DWORD pid) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = platform_detail::ipc::SocketPath(pid);
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    // A server that stops reading without dropping this client fails the test instead of hanging it.
    const timeval limit{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  }
  ~RawClient() { close(fd_); }
  bool connected() const { return connected_; }
  void Write(const std::string& text) {
    ASSERT_EQ(send(fd_, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size()));
  }
  // Writes until the other end stops taking; answers how much it took.
  std::size_t WriteWhileTaken(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t put = send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
    return done;
  }
  // The bytes that came and were not read yet, in the socket and here.
  std::size_t Unread() const {
    int queued = 0;
    if (ioctl(fd_, FIONREAD, &queued) != 0) queued = 0;
    return buffer_.size() + static_cast<std::size_t>(queued);
  }
  // The next line, or "(closed)" when the other end hung up, "(timeout)" after `ms`.
  std::string Line(int ms = 10000) {
    while (true) {
      const auto end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, ms) != 1) return "(timeout)";
      char chunk[4096];
      const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
      if (got <= 0) return "(closed)";
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string buffer_;
};

class CrossProcess : public PrivateRuntimeTest {
 protected:
  void SetUp() override {
    PrivateRuntimeTest::SetUp();
    className_ = UniqueName("TrovixProbe");
    child_ = std::make_unique<Child>(std::vector<std::string>{"window", className_, "Probe window"});
    ASSERT_TRUE(child_->started());
    const std::string ready = child_->ReadLine();
    ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    number_ = static_cast<ULONG>(std::stoul(ready.substr(6)));
  }
  void TearDown() override {
    child_.reset();
    PrivateRuntimeTest::TearDown();
  }

  // Ends the child through its window and checks that it went in order.
  void CloseChild(HWND window) {
    ASSERT_TRUE(platform_detail::ipc::PostToRemoteWindow(window, WM_CLOSE, 0, 0)) << "error " << GetLastError();
    EXPECT_EQ(child_->ReadLine(), "close");
    EXPECT_EQ(child_->ReadLine(), "done");
    ASSERT_EQ(WaitForSingleObject(child_->process(), 10000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(child_->process(), &code);
    EXPECT_EQ(code, 0u);
  }

  std::string className_;
  std::unique_ptr<Child> child_;
  ULONG number_ = 0;
};

TEST_F(CrossProcess, TheSecondProcessFindsTheWindowAndItsMessagesArriveInOrder) {
  HWND window = platform_detail::ipc::FindRemoteWindow(className_.c_str(), "Probe window");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(HandleToULong(window), number_) << "the number the window's own process gave it";
  EXPECT_EQ(ULongToHandle(number_), window);
  EXPECT_EQ(platform_detail::ipc::FindRemoteWindow(className_.c_str(), "Other title"), nullptr);
  DWORD pid = 0;
  EXPECT_EQ(platform_detail::ipc::RemoteWindowThreadProcessId(window, &pid), child_->pid());
  EXPECT_EQ(pid, child_->pid());

  for (UINT i = 1; i <= 5; ++i)
    ASSERT_TRUE(platform_detail::ipc::PostToRemoteWindow(window, WM_USER + i, i, -static_cast<LPARAM>(i)));
  for (UINT i = 1; i <= 5; ++i)
    EXPECT_EQ(child_->ReadLine(),
              "got " + std::to_string(WM_USER + i) + " " + std::to_string(i) + " -" + std::to_string(i));

  ULONG_PTR result = 0;
  ASSERT_NE(SendMessageTimeoutA(window, WM_USER + 9, 40, 2, SMTO_NORMAL, 5000, &result), 0);
  EXPECT_EQ(result, 42u);
  EXPECT_EQ(child_->ReadLine(), "got 1033 40 2");
  CloseChild(window);
}

// Processes that take the connection and never answer (stopped, or their window thread busy), first among the peers
// (named after processes 1 and 2, which nobody takes for gone): asked one after the other, each used up a second of
// the search's two, and the window of the process behind them was never found.
TEST_F(CrossProcess, AWindowIsFoundBehindProcessesThatNeverAnswer) {
  std::vector<int> silent;
  for (const char* pid : {"1", "2"}) {
    const std::string path = runtime().path() + "/trovix/" + pid + ".sock";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << path;
    ASSERT_EQ(listen(fd, 16), 0);
    silent.push_back(fd);
  }
  HWND window = platform_detail::ipc::FindRemoteWindow(className_.c_str(), "Probe window");
  EXPECT_EQ(HandleToULong(window), number_);
  for (int fd : silent) close(fd);
  CloseChild(window);
}

TEST_F(CrossProcess, MessagesThatCarryAddressesAreRefused) {
  HWND window = ULongToHandle(number_);
  EXPECT_FALSE(platform_detail::ipc::PostToRemoteWindow(window, WM_SETTEXT, 0, 0x1234));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ULONG_PTR result = 0;
  EXPECT_EQ(SendMessageTimeoutA(window, 0xB000 + 14, 0, 0x1234, SMTO_NORMAL, 5000, &result), 0);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Asked directly, past our own client's check, the window's process refuses as well.
  RawClient raw(child_->pid());
  ASSERT_TRUE(raw.connected());
  raw.Write("POST\t" + std::to_string(number_) + "\t12\t0\t4660\n");
  EXPECT_EQ(raw.Line(), "ERR\t5");
  ASSERT_TRUE(platform_detail::ipc::PostToRemoteWindow(window, WM_USER + 7, 0, 0));
  EXPECT_EQ(child_->ReadLine(), "got 1031 0 0") << "nothing refused came through before";
  CloseChild(window);
}

TEST_F(CrossProcess, AnotherProgramCanSpeakTheProtocol) {
  RawClient raw(child_->pid());
  ASSERT_TRUE(raw.connected());
  raw.Write("WINDOWS\n");
  bool found = false;
  for (std::string line = raw.Line(); line != "END"; line = raw.Line()) {
    ASSERT_EQ(line.rfind("WINDOW\t", 0), 0u) << line;
    if (line == "WINDOW\t" + std::to_string(number_) + "\t1\t" + className_ + "\tProbe window") found = true;
  }
  EXPECT_TRUE(found);
  raw.Write("POST\t" + std::to_string(number_) + "\t1030\t98\t99\nSEND\t" + std::to_string(number_) +
            "\t1033\t1\t-3\nPOST\t99\t1030\t0\t0\nnonsense\n");
  EXPECT_EQ(raw.Line(), "OK");
  EXPECT_EQ(raw.Line(), "RESULT\t-2");
  EXPECT_EQ(raw.Line(), "ERR\t1400");
  EXPECT_EQ(raw.Line(), "ERR\t87");
  // A sent message may overtake a posted one, as it does on the system this was written for.
  std::vector<std::string> got{child_->ReadLine(), child_->ReadLine()};
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"got 1030 98 99", "got 1033 1 -3"}));
  raw.Write(std::string(5000, 'x') + "\n");
  EXPECT_EQ(raw.Line(), "(closed)") << "a line beyond the limit ends the connection";
  CloseChild(ULongToHandle(number_));
}

// A client that asks and asks without reading its replies holds up nobody, itself included: its replies wait for it
// (all of them, in order, once it reads) while the others are answered. One that lets more than 64 KiB of replies
// pile up is dropped.
TEST_F(CrossProcess, RepliesWaitForAClientThatDoesNotReadThem) {
  const std::string ask = "POST\t99\t1030\t0\t0\n";  // answered "ERR\t1400" by the server alone
  RawClient patient(child_->pid()), other(child_->pid()), greedy(child_->pid());
  ASSERT_TRUE(patient.connected() && other.connected() && greedy.connected());
  constexpr std::size_t kPatient = 5000, kGreedy = 200000;  // 45 KB of replies; 1.8 MB
  std::string asks;
  for (std::size_t i = 0; i < kPatient; ++i) asks += ask;
  patient.Write(asks);
  asks.clear();
  for (std::size_t i = 0; i < kGreedy; ++i) asks += ask;
  EXPECT_LT(greedy.WriteWhileTaken(asks), asks.size()) << "dropped before it has asked everything";
  std::size_t greedyGot = 0;
  std::string line;
  while ((line = greedy.Line()) == "ERR\t1400") ++greedyGot;
  EXPECT_EQ(line, "(closed)");
  EXPECT_LT(greedyGot, kGreedy);

  other.Write("WINDOWS\n");
  for (line = other.Line(); line.rfind("WINDOW\t", 0) == 0; line = other.Line()) {
  }
  EXPECT_EQ(line, "END");
  for (std::size_t i = 0; i < kPatient; ++i) ASSERT_EQ(patient.Line(), "ERR\t1400") << "reply " << i;
  patient.Write("SEND\t" + std::to_string(number_) + "\t1033\t1\t-3\n");
  EXPECT_EQ(patient.Line(), "RESULT\t-2") << "still connected";
  EXPECT_EQ(child_->ReadLine(), "got 1033 1 -3");
  CloseChild(ULongToHandle(number_));
}

// Sixteen clients that each keep saying something (a malformed line, answered ERR 87) hold every slot; a new
// client is still served, and the one whose last request is the oldest makes room for it.
TEST_F(CrossProcess, ANewClientIsServedWhenChattyClientsHoldEverySlot) {
  constexpr int kSlots = 16;
  std::vector<std::unique_ptr<RawClient>> chatty;
  for (int i = 0; i < kSlots; ++i) {
    chatty.push_back(std::make_unique<RawClient>(child_->pid()));
    ASSERT_TRUE(chatty.back()->connected());
    chatty.back()->Write("garbage\n");
    ASSERT_EQ(chatty.back()->Line(), "ERR\t87") << "client " << i;
  }
  // The first speaks again: the second is now the one that has been quiet longest.
  chatty[0]->Write("garbage\n");
  ASSERT_EQ(chatty[0]->Line(), "ERR\t87");

  RawClient newcomer(child_->pid());
  ASSERT_TRUE(newcomer.connected());
  newcomer.Write("WINDOWS\n");
  std::string line = newcomer.Line();
  while (line.rfind("WINDOW\t", 0) == 0) line = newcomer.Line();
  EXPECT_EQ(line, "END");
  EXPECT_EQ(chatty[1]->Line(), "(closed)");
  for (int i : {0, 2, kSlots - 1}) {
    chatty[i]->Write("garbage\n");
    EXPECT_EQ(chatty[i]->Line(), "ERR\t87") << "client " << i << " kept its slot";
  }
  CloseChild(ULongToHandle(number_));
}

// A patient client asks everything first and reads afterwards, its replies staying within the 64 KiB that may wait
// for it: 20,000 posts answered "OK" are 60,000 bytes. Each 4 KiB of requests the server reads gives one small write
// of replies, which the system's socket buffer takes only in part: the rest waits in the server's own queue. Every
// reply comes, in order. The posts are WM_NULL, which the window passes over, but for the last one: when that
// arrives, every request has been answered. (The client reads at once: ten seconds without a request end it.)
TEST_F(CrossProcess, APatientClientGetsEveryReplyOfWhatItAskedBeforeReading) {
  constexpr std::size_t kAsks = 20000;
  // Parameters of full width: few requests fill the 4 KiB the server reads at a time.
  const std::string parameters = std::to_string(std::numeric_limits<std::uint64_t>::max()) + "\t" +
                                 std::to_string(std::numeric_limits<std::int64_t>::min()) + "\n";
  RawClient patient(child_->pid());
  ASSERT_TRUE(patient.connected());
  std::string asks;
  for (std::size_t i = 0; i + 1 < kAsks; ++i) asks += "POST\t" + std::to_string(number_) + "\t0\t" + parameters;
  asks += "POST\t" + std::to_string(number_) + "\t1030\t" + parameters;
  ASSERT_EQ(patient.WriteWhileTaken(asks), asks.size()) << "the server stopped reading";
  ASSERT_EQ(child_->ReadLine(), "got 1030 18446744073709551615 -9223372036854775808");
  // What the system holds now is all the client can read yet.
  EXPECT_LT(patient.Unread(), 3 * kAsks) << "every reply fit into the socket's buffer: the server's queue was idle";
  for (std::size_t i = 0; i < kAsks; ++i) ASSERT_EQ(patient.Line(), "OK") << "reply " << i;
  patient.Write("SEND\t" + std::to_string(number_) + "\t1033\t1\t-3\n");
  EXPECT_EQ(patient.Line(), "RESULT\t-2") << "still connected";
  EXPECT_EQ(child_->ReadLine(), "got 1033 1 -3");
  CloseChild(ULongToHandle(number_));
}

TEST_F(CrossProcess, AProcessOfAnotherUserIsHungUpOn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user; AcceptPeer's table covers the rule";
  // Let the other user reach the socket file, so that only the credentials check stands in the way. (The
  // paths are taken first: a folder open to others is no longer taken for ours.)
  const std::string path = platform_detail::ipc::SocketPath(child_->pid());
  const std::string dir = std::filesystem::path(path).parent_path();
  ASSERT_EQ(chmod(runtime().path().c_str(), 0711), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0711), 0);
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  const std::string request = "POST\t" + std::to_string(number_) + "\t1030\t0\t0\n";
  const pid_t stranger = fork();
  if (stranger == 0) {
    // Only async-signal-safe calls from here on.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(11);
    (void)!send(fd, request.data(), request.size(), MSG_NOSIGNAL);  // it may have hung up already
    char reply[64];
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) != 1) _exit(12);
    _exit(read(fd, reply, sizeof reply) <= 0 ? 0 : 13);  // hung up (or reset) without a word
  }
  int status = 0;
  ASSERT_EQ(waitpid(stranger, &status, 0), stranger);
  chmod(dir.c_str(), 0700);
  chmod(runtime().path().c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  HWND window = ULongToHandle(number_);
  ASSERT_TRUE(platform_detail::ipc::PostToRemoteWindow(window, WM_USER + 8, 0, 0));
  EXPECT_EQ(child_->ReadLine(), "got 1032 0 0") << "the stranger's message never arrived";
  CloseChild(window);
}

TEST_F(CrossProcess, SocketsLeftByDeadProcessesAreCleanedUp) {
  // A socket file as a crashed process leaves it: bound, then abandoned.
  const DWORD deadPid = 4194303;  // above any pid the system hands out by default
  ASSERT_NE(kill(static_cast<pid_t>(deadPid), 0), 0);
  const std::string path = platform_detail::ipc::SocketPath(deadPid);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  ASSERT_TRUE(std::filesystem::exists(path));

  HWND window = platform_detail::ipc::FindRemoteWindow(className_.c_str(), nullptr);
  EXPECT_NE(window, nullptr) << "the live process still answers";
  EXPECT_FALSE(std::filesystem::exists(path));
  CloseChild(window);
}

// A process killed outright leaves its socket file; the next process that starts removes it, without waiting for
// anyone to try it.
TEST_F(CrossProcess, AStartingProcessRemovesTheSocketsOfKilledOnes) {
  const std::string killed = platform_detail::ipc::SocketPath(child_->pid());
  ASSERT_TRUE(std::filesystem::exists(killed));
  ASSERT_EQ(kill(static_cast<pid_t>(child_->pid()), SIGKILL), 0);
  ASSERT_EQ(WaitForSingleObject(child_->process(), 10000), WAIT_OBJECT_0);
  ASSERT_TRUE(std::filesystem::exists(killed)) << "nobody removed it yet";

  child_ = std::make_unique<Child>(std::vector<std::string>{"window", className_, "Next probe"});
  ASSERT_TRUE(child_->started());
  const std::string ready = child_->ReadLine();
  ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
  EXPECT_FALSE(std::filesystem::exists(killed));
  EXPECT_TRUE(std::filesystem::exists(platform_detail::ipc::SocketPath(child_->pid()))) << "its own stays";
  CloseChild(platform_detail::ipc::FindRemoteWindow(className_.c_str(), nullptr));
}

class Ending : public PrivateRuntimeTest {};

// A program whose loop has ended is quitting and will never take another message: whatever another program asks
// then is refused at once (held for the GUI thread, it would wait 10 s and go unanswered when the process ends).
TEST_F(Ending, RequestsAfterTheLoopHasEndedAreRefusedAtOnce) {
  Child child({"form-lingers"});
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.ReadLine(), "shown");
  RawClient raw(child.pid());
  ASSERT_TRUE(raw.connected());
  raw.Write("WINDOWS\n");
  std::string form;
  for (std::string line = raw.Line(); line != "END"; line = raw.Line()) {
    ASSERT_EQ(line.rfind("WINDOW\t", 0), 0u) << line;
    if (line.ends_with("\tProbe form")) form = line.substr(7, line.find('\t', 7) - 7);
  }
  ASSERT_FALSE(form.empty());
  raw.Write("SEND\t" + form + "\t0\t0\t0\nPOST\t" + form + "\t16\t0\t0\n");
  EXPECT_EQ(raw.Line(), "RESULT\t0");
  EXPECT_EQ(raw.Line(), "OK");
  ASSERT_EQ(child.ReadLine(), "done");

  // The same connection and a new one: nothing is listed, nothing reaches the window.
  raw.Write("SEND\t" + form + "\t0\t0\t0\nPOST\t" + form + "\t1024\t98\t96\nWINDOWS\n");
  EXPECT_EQ(raw.Line(), "ERR\t1400");
  EXPECT_EQ(raw.Line(), "ERR\t1400");
  EXPECT_EQ(raw.Line(), "END");
  RawClient late(child.pid());
  ASSERT_TRUE(late.connected());
  late.Write("SEND\t" + form + "\t0\t0\t0\n");
  EXPECT_EQ(late.Line(), "ERR\t1400");

  child.CloseInput();
  ASSERT_EQ(WaitForSingleObject(child.process(), 10000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(child.process(), &code);
  EXPECT_EQ(code, 0u);
}

// While one client's request waits for a GUI thread that is busy, what needs nothing from the window is answered
// to everybody else at once; when the loop ends, the waiting request is refused at once, not at its time-out.
TEST_F(Ending, ARequestWaitingForTheWindowHoldsUpNobodyAndIsRefusedWhenTheLoopEnds) {
  Child child({"stalls-then-ends"});
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.ReadLine(), "stalled");
  RawClient waiting(child.pid()), other(child.pid());
  ASSERT_TRUE(waiting.connected() && other.connected());
  waiting.Write("SEND\t4242\t0\t0\t0\nPOST\t4242\t12\t0\t0\n");
  EXPECT_EQ(waiting.Line(300), "(timeout)") << "the GUI thread takes nothing, so nothing can answer the send";

  // Answers of the server alone; the time-out of a request for the window is ten seconds.
  const struct {
    const char* request;
    const char* reply;
  } alone[] = {{"POST\t4242\t12\t0\t4660\n", "ERR\t5"}, {"nonsense\n", "ERR\t87"}};
  for (const auto& ask : alone) {
    other.Write(ask.request);
    EXPECT_EQ(other.Line(1000), ask.reply) << ask.request;
  }
  other.Write("SEND\t4242\t0\t0\t0\n");
  EXPECT_EQ(other.Line(300), "(timeout)");

  const std::string go = "go\n";
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(child.input(), go.data(), static_cast<DWORD>(go.size()), &written, nullptr));
  ASSERT_EQ(child.ReadLine(), "ended");
  EXPECT_EQ(waiting.Line(1000), "ERR\t1400") << "the send that waited when the loop ended";
  EXPECT_EQ(waiting.Line(1000), "ERR\t5") << "what the same client asked after it, in order";
  EXPECT_EQ(other.Line(1000), "ERR\t1400");

  child.CloseInput();
  ASSERT_EQ(WaitForSingleObject(child.process(), 10000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(child.process(), &code);
  EXPECT_EQ(code, 0u);
}

class HandOver : public PrivateRuntimeTest {};

// The single-instance hand-over, as the guard component does it: the first copy keeps a record with its hidden
// window's number; a second copy locks the record, writes its arguments, posts to that window and waits until the
// first copy has marked them taken.
TEST_F(HandOver, ASecondCopyHandsItsArgumentsToTheFirstOnesHiddenWindow) {
  constexpr DWORD kRecordSize = 8 + 10 * 8192;
  const std::string name = UniqueName("Trovexa");
  Child first({"first-copy", name});
  ASSERT_TRUE(first.started());
  ASSERT_EQ(first.ReadLine(), "ready");

  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kRecordSize, name.c_str());
  ASSERT_NE(mapping, nullptr);
  ASSERT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << "this is the second copy";
  ASSERT_EQ(LockFileMapping(mapping, 10000), WAIT_OBJECT_0);
  auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kRecordSize));
  ASSERT_NE(view, nullptr);
  std::strcpy(view + 8, "-scandir=/opt/tools");
  std::strcpy(view + 8 + 8192, "second argument");
  std::atomic_ref<std::int32_t> count(*reinterpret_cast<std::int32_t*>(view + 4));
  count.store(2);
  std::uint32_t number = 0;
  std::memcpy(&number, view, sizeof number);

  // The hidden window is message-only: nobody lists it, but its number reaches it.
  ASSERT_TRUE(platform_detail::ipc::PostToRemoteWindow(ULongToHandle(number), WM_USER + 300, 0, 0));
  EXPECT_TRUE(Eventually([&] { return count.load() == -1; })) << "the first copy took the record";
  EXPECT_TRUE(UnlockFileMapping(mapping));
  EXPECT_EQ(first.ReadLine(), "arg -scandir=/opt/tools");
  EXPECT_EQ(first.ReadLine(), "arg second argument");
  UnmapViewOfFile(view);
  CloseHandle(mapping);

  // The first copy dies without closing anything: what it held is stale, not found, and removed.
  ASSERT_TRUE(TerminateProcess(first.process(), 9));
  ASSERT_EQ(WaitForSingleObject(first.process(), 10000), WAIT_OBJECT_0);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  EXPECT_FALSE(std::filesystem::exists(runtime().path() + "/trovix/map." + name + ".obj"));
}

class StartUp : public PrivateRuntimeTest {};

// A program whose first Win32 call makes the Qt application (no platform chosen, no display): the offscreen
// platform is chosen before Qt starts, and the window is reachable from other processes.
TEST_F(StartUp, TheApplicationMadeFirstStillGetsAUsablePlatformAndTheWindowServer) {
  const std::string className = UniqueName("TrovixStart");
  Child child({"window-without-display", className, "Early window"});
  ASSERT_TRUE(child.started());
  const std::string ready = child.ReadLine();
  ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready << " / " << child.ReadErrorLine();
  EXPECT_NE(platform_detail::ipc::FindRemoteWindow(className.c_str(), "Early window"), nullptr);
}

TEST(CrossProcessRules, OnlyMessagesWithPlainNumbersMayCross) {
  struct Case {
    UINT message;
    bool accepted;
  };
  const Case cases[] = {
      {WM_NULL, true},        {WM_CLOSE, true},        {WM_QUERYENDSESSION, true},
      {WM_ENDSESSION, true},  {WM_USER, true},         {WM_USER + 300, true},
      {WM_USER + 1024, true}, {0xAFFF, true},          {WM_SETTEXT, false},
      {WM_GETTEXT, false},    {WM_DROPFILES, false},   {0x004A, false},
      {0xB000 + 14, false},   {0xBC00 + 0x111, false}, {0xC123, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform_detail::ipc::AcceptedFromOtherProcesses(c.message), c.accepted) << c.message;
}

}  // namespace
