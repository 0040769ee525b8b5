// The single-instance guard: first or second copy, the lock, the hand-over of the arguments and the event in the
// first copy; the shared record's layout is in OneInstance_record.cpp.
#include "components/OneInstance.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Ipc.h"
#include "platform/win/Winuser.h"

namespace {

// The one guard of the process.
TOneInstance* theGuard = nullptr;

constexpr DWORD LockWaitMs = 10000;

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
  mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(TInstInfo::Size),
                                semaphoreAppName_.c_str());
  if (!mapping_) return false;
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  auto* view = static_cast<std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, TInstInfo::Size));
  if (!view) return false;
  if (!existed || !ActAsSecond(view)) {
    ActAsFirst();
    TInstInfo::WriteU32(view, HandleToULong(window_));
    Unlock();
  }
  UnmapViewOfFile(view);
  return getIsFirstInstance();
}

void TOneInstance::ActAsFirst() {
  if (!window_) window_ = AllocateHWnd(TWndMethod(this, &TOneInstance::OnHWNDEvent));
  if (semaphore_) {
    ReleaseSemaphore(semaphore_, 1, nullptr);
    CloseHandle(semaphore_);
    semaphore_ = nullptr;
  }
  semaphore_ = CreateSemaphoreA(nullptr, 0, 1, (semaphoreAppName_ + "Sem").c_str());
  if (!semaphore_) throw Exception("Unable to create semaphore");
}

// Hands the arguments over; false when the first copy did not answer in time and this copy has to run.
bool TOneInstance::ActAsSecond(std::uint8_t* view) {
  if (!Lock()) return false;
  TInstInfo::WriteArguments(view, HandedArguments());
  PostMessageA(ULongToHandle(TInstInfo::ReadU32(view)), TInstInfo::Message, 0, 0);
  if (!Lock()) return false;
  Unlock();
  CloseHandle(semaphore_);
  semaphore_ = nullptr;
  Application->SetShowMainForm(false);
  // At once, with the exit handlers but without unwinding: this copy is still inside its main form's construction.
  if (useHaltToExit_) Halt(0);
  Application->Terminate();
  return true;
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

bool TOneInstance::Lock() {
  if (!semaphore_) semaphore_ = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, (semaphoreAppName_ + "Sem").c_str());
  if (!semaphore_) return false;
  return WaitForSingleObject(semaphore_, LockWaitMs) == WAIT_OBJECT_0;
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

void TOneInstance::OnHWNDEvent(TMessage& Message) {
  if (Message.Msg != TInstInfo::Message) {
    Message.Result = DefWindowProcA(window_, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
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
