#pragma once
// Keeps one copy of the program running for the logged-on user. The first copy owns a shared record and a
// hidden message window; a later copy writes its arguments into the record, posts the first copy a message,
// waits until they have been read and ends itself, before its main window exists. The first copy raises
// OnInstanceStarted with the arguments. A later copy that cannot hand over within a bound (the first copy hung,
// or unreachable) says so on its standard error and ends with status 1: it never waits without a bound, and never
// runs on as a second full program. Its message carries the time it waits until, and a first copy that gets to it
// later (stopped meanwhile, or busy) leaves it unread: what the later copy said, that its arguments were not
// handed over, stays true. A start whose guard cannot be set up (its record or its semaphore cannot be made) cannot
// tell whether another copy runs: it says why on its standard error and ends with status 1 as well.

#include <chrono>
#include <cstdint>
#include <utility>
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
  // Posted by a later copy with wParam the time it waits until (the system's monotonic clock in milliseconds;
  // 0 from a copy that sets none) and lParam its process id, which together tell one hand-over from another.
  static constexpr UINT Message = WM_USER + 300;  // 1324

  // Reads the arguments of a record of `Size` bytes: the count clamped to 0..10, each slot to its first zero
  // or its 8191st byte, so a garbled record never reads past its end.
  static std::vector<String> ReadArguments(const std::uint8_t* record);
  // Writes at most ten arguments, each cut to 8191 bytes on a character boundary.
  static void WriteArguments(std::uint8_t* record, const std::vector<String>& arguments);
  // Cuts UTF-8 text to at most `bytes` bytes without splitting a character.
  static String CutUtf8(const String& text, std::size_t bytes);
  static std::uint32_t ReadU32(const std::uint8_t* at);
  static void WriteU32(std::uint8_t* at, std::uint32_t value);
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
  TOnInstanceStarted OnInstanceStarted;

  // Creates or opens the shared record and acts as the first or a later copy; answers getIsFirstInstance().
  bool Init();
  bool getIsFirstInstance() const { return window_ != nullptr; }
  // Takes the record: opens the semaphore when none is held and waits for it at most waitMs (10 s unless told).
  bool Lock(DWORD waitMs = 10000);
  void Unlock();
  virtual void InstanceStarted(TStrings* Params);

  // The arguments a later copy hands over: its own, each relative path made absolute against its working
  // folder (the first copy runs elsewhere and could not resolve them).
  static std::vector<String> HandedArguments();

 protected:
  void Loaded() override;

 private:
  enum class HandOver { Done, NotReady, Unanswered };
  // Makes the hidden window and the semaphore; false (the last error set) when the semaphore cannot be made.
  bool ActAsFirst();
  HandOver ActAsSecond(std::uint8_t* view, std::chrono::steady_clock::time_point deadline);
  // Whether the first copy takes the hand-over a message announces: not one whose later copy has stopped waiting,
  // nor one taken already (a later copy that tried again may have sent it twice).
  bool TakesHandOver(const TMessage& Message);
  // Ends this later copy (status 0 when it handed over), saying why when it could not.
  void EndAsSecond(HandOver outcome);
  // A guard that could not be set up cannot tell whether a copy runs already: this start says what failed and
  // the last error's reason on its standard error, and ends with status 1. Answers false, as Init does.
  bool EndUnguarded(const String& what);
  // Ends this start before its main window shows: at once when UseHaltToExit, else as its message loop starts.
  void EndStart(int status);
  void OnHWNDEvent(TMessage& Message);

  String semaphoreAppName_;
  bool showOnNewInstance_ = true;
  bool useHaltToExit_ = false;
  bool manuallyInit_ = false;
  std::chrono::milliseconds handOverWait_{20000};
  // The last hand-over taken: its time and its later copy's process.
  std::pair<WPARAM, LPARAM> taken_{0, 0};
  HANDLE mapping_ = nullptr;
  HANDLE semaphore_ = nullptr;
  HWND window_ = nullptr;
};
