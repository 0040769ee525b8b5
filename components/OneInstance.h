#pragma once
// Keeps one copy of the program running for the logged-on user. The first copy owns a shared record and a
// hidden window; a later copy locks the record, writes its arguments into it, posts the first copy a
// message, waits until they have been taken and ends itself, before its main window exists. The first copy raises
// OnInstanceStarted with the arguments. The record's lock is one the system gives back when its holder ends,
// however it ends (LockFileMapping): a later copy that crashed or was killed in the middle of its hand-over leaves
// nothing that holds up the next. Each hold of that lock has a number of its own (FileMappingLockNumber), which the
// later copy's message carries: the first copy takes what waits in the record only while the hold the message names
// goes on, so what a copy that has ended wrote there is never taken, not even once the next start holds the lock.
// A later copy that cannot hand over within a bound (the first copy hung or unreachable, or another later copy
// kept the record locked) says what it waited for on its standard error and ends with status 1: it never waits
// without a bound, and never runs on as a second full program. Once it has stopped waiting it takes its arguments
// back, so a first copy that gets to its message later (stopped meanwhile, or busy) finds nothing to take: what the
// later copy said, that its arguments were not handed over, stays true. Ctrl+C (SIGINT), SIGTERM and SIGHUP end a
// later copy at once, with a line that says so. A start whose guard cannot be set up (its record cannot be made)
// cannot tell whether another copy runs: it says why on its standard error and ends with status 1 as well.
// The first copy does not depend on the record's files staying where they are: a start that finds none at the name
// (a clean-up removed them, or put others there) asks the user's processes for the first copy's window, which is
// listed under the record's name; the first copy found takes the record the start made, and the start hands over to
// it. Only a start that finds no such window runs as the first copy.
// A first copy whose quit has begun (EndTakingStarts) takes no start any more: its settings are not yet on the disk,
// and what it was handed would go with it. It says so in the record and holds a second lock of the kernel's while it
// lives (its guard goes once the quit's saves are done). A start that comes meanwhile, or that was handing over when
// the quit began (it takes its arguments back), waits for that copy to end, at most QuitWait, saying so on its standard
// error, and then looks afresh: the first of such starts to lock the record runs as the first copy with its own
// arguments, and any other hands over to it. A quit that does not end within the bound ends the start with status 1,
// as a hand-over that cannot be made does.
// Each wait of a later copy (for the record's lock, which another start holds; for a first copy still starting to
// name its window; for the first copy to take the arguments; for the quit to end) says what it waits for on the
// standard error once it has lasted WaitToldAfter, one line per wait and start: a quick hand-over says nothing.

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"

using TOnInstanceStarted = TEvent<void(TObject* Sender, TStrings* Params)>;

// The shared record: offset 0 the first copy's window, 4 the argument count, then ten slots of 8192 bytes.
struct TInstInfo {
  static constexpr int MaxArguments = 10;
  static constexpr int SlotSize = 8192;
  static constexpr std::size_t Size = 8 + MaxArguments * SlotSize;  // 81,928 bytes
  // Posted by a later copy once its arguments wait in the record, with wParam the number of its hold of the
  // record's lock and lParam 0.
  static constexpr UINT Message = WM_USER + 300;  // 1324
  // The lParam of the message a start posts to the first copy's window when the record it made afresh names no
  // window: the record's files at the name were removed or replaced while the first copy ran, and the first copy
  // takes the record now at the name (wParam 0).
  static constexpr LPARAM RecordReplaced = 1;
  // The count while no arguments wait in the record: the first copy has set it up, or took what a later copy
  // wrote, or the later copy took its arguments back. A reader of the count alone sees no arguments.
  static constexpr std::int32_t NothingWaiting = -1;

  // Reads the arguments of a record of `Size` bytes: the count clamped to 0..10, each slot to its first zero
  // or its 8191st byte, so a garbled record never reads past its end.
  static std::vector<String> ReadArguments(const std::uint8_t* record);
  // Writes at most ten arguments, each cut to 8191 bytes on a character boundary, the count last (so a reader
  // that sees the count sees the slots whole); answers the count.
  static std::int32_t WriteArguments(std::uint8_t* record, const std::vector<String>& arguments);
  // The first copy's window, named once it takes messages (0 until then).
  static std::uint32_t Window(std::uint8_t* record);
  static void SetWindow(std::uint8_t* record, std::uint32_t window);
  // Set beside the window by a first copy whose quit has begun: it takes no start any more. Window numbers stay below
  // it; a first copy that names its window in the record clears it.
  static constexpr std::uint32_t Ending = 0x80000000u;
  static void MarkEnding(std::uint8_t* record);
  static bool FirstEnding(std::uint8_t* record);
  // From here on nothing waits in the record.
  static void ClearArguments(std::uint8_t* record);
  static bool NothingWaits(std::uint8_t* record);
  // The first copy takes the arguments that wait: true, and nothing waits from then on; false when nothing waited
  // or the later copy took them back while they were read.
  static bool TakeArguments(std::uint8_t* record, std::vector<String>& arguments);
  // The later copy takes back the `count` arguments it wrote: false when the first copy has taken them.
  static bool TakeBackArguments(std::uint8_t* record, std::int32_t count);
  // Cuts UTF-8 text to at most `bytes` bytes without splitting a character.
  static String CutUtf8(const String& text, std::size_t bytes);
  static std::uint32_t ReadU32(const std::uint8_t* at);
  static void WriteU32(std::uint8_t* at, std::uint32_t value);

 private:
  static std::vector<String> ReadSlots(const std::uint8_t* record, std::int32_t count);
};

class TOneInstance : public TComponent {
 public:
  explicit TOneInstance(TComponent* AOwner);
  ~TOneInstance() override;

  const String& SemaphoreAppName() const { return semaphoreAppName_; }
  void SetSemaphoreAppName(const String& Value) { semaphoreAppName_ = Value; }
  bool ShowOnNewInstance() const { return showOnNewInstance_; }
  void SetShowOnNewInstance(bool Value) { showOnNewInstance_ = Value; }
  bool UseHaltToExit() const { return useHaltToExit_; }
  void SetUseHaltToExit(bool Value) { useHaltToExit_ = Value; }
  bool ManuallyInit() const { return manuallyInit_; }
  void SetManuallyInit(bool Value) { manuallyInit_ = Value; }
  // How long a later copy tries to hand its arguments over, all steps together (20 s).
  std::chrono::milliseconds HandOverWait() const { return handOverWait_; }
  void SetHandOverWait(std::chrono::milliseconds Value) { handOverWait_ = Value; }
  // How long a later copy waits for a first copy whose quit has begun to end (120 s): the quit's saves, each flushed,
  // on a slow disk, and the end of its transfers and of its keeps under way, with room to spare.
  std::chrono::milliseconds QuitWait() const { return quitWait_; }
  void SetQuitWait(std::chrono::milliseconds Value) { quitWait_ = Value; }
  // How long a later copy waits for the copy already running before it says what it waits for (1 s).
  std::chrono::milliseconds WaitToldAfter() const { return waitToldAfter_; }
  void SetWaitToldAfter(std::chrono::milliseconds Value) { waitToldAfter_ = Value; }
  TOnInstanceStarted OnInstanceStarted;

  // Creates or opens the shared record and acts as the first or a later copy; answers getIsFirstInstance().
  bool Init();
  bool getIsFirstInstance() const { return window_ != nullptr; }
  // Locks the record for a hand-over, waiting at most waitMs (10 s unless told) while another later copy has it;
  // the lock ends with Unlock, or with this process.
  bool Lock(DWORD waitMs = 10000);
  void Unlock();
  virtual void InstanceStarted(TStrings* Params);
  // The first copy's quit has begun: from now on it takes no start, and a later copy waits for its end (above).
  void EndTakingStarts();

  // The arguments a later copy hands over: its own, each relative path made absolute against its working
  // folder (the first copy runs elsewhere and could not resolve them).
  static std::vector<String> HandedArguments();

 protected:
  void Loaded() override;

 private:
  // Done: handed over. Busy: another later copy kept the record locked all the time. NotReady: the first copy
  // could not be reached (still starting, going away, or its message not taken in time). Unanswered: the message
  // was delivered, and the arguments not taken in time.
  // Failed: the record could not be locked at all (the last error says why). Ending: the first copy's quit has
  // begun, and it lives on. TookOver: the first copy whose quit had begun has gone, and this start took its record
  // as the first copy. QuitGoesOn: the first copy was still quitting at the end of QuitWait.
  enum class HandOver { Done, Busy, NotReady, Unanswered, Failed, Ending, TookOver, QuitGoesOn };
  // The waits of this start, each told once it has lasted WaitToldAfter (OneInstance.cpp).
  struct Waits;
  // Makes the hidden window and names it in the record, with nothing waiting there.
  void ActAsFirst(std::uint8_t* view);
  // The first copy's hidden window, titled with the record's name (listed to the user's processes, never shown).
  HWND MakeWindow();
  // The first copy takes the record now at the name, made afresh by a start in the place of files a clean-up
  // removed or replaced, and lets go of the one it held.
  void TakeRecordAgain();
  HandOver ActAsSecond(std::uint8_t* view, std::chrono::steady_clock::time_point deadline, Waits& waits);
  // Ends this later copy (status 0 when it handed over), saying why when it could not.
  void EndAsSecond(HandOver outcome);
  // A guard that could not be set up cannot tell whether a copy runs already: this start says what failed and
  // the last error's reason on its standard error, and ends with status 1. Answers false, as Init does.
  bool EndUnguarded(const String& what);
  // Ends this start before its main window shows: at once when UseHaltToExit, else as its message loop starts.
  void EndStart(int status);
  void OnHWNDEvent(TMessage& Message);
  // The lock a first copy whose quit has begun holds while it lives, under the record's name and "Quitting".
  String EndingName() const;
  bool EndingCopyLives() const;
  // Waits, at most QuitWait, for the first copy whose quit has begun to end; true once it has (or when none was).
  bool WaitForEndingCopy(Waits& waits);

  String semaphoreAppName_;
  bool showOnNewInstance_ = true;
  bool useHaltToExit_ = false;
  bool manuallyInit_ = false;
  std::chrono::milliseconds handOverWait_{20000};
  std::chrono::milliseconds quitWait_{120000};
  std::chrono::milliseconds waitToldAfter_{1000};
  HANDLE mapping_ = nullptr;
  HWND window_ = nullptr;
  // Set once this first copy's quit has begun; the lock it holds from then on, while it lives.
  bool ending_ = false;
  HANDLE endingLock_ = nullptr;
};
