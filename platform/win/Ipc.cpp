#include "platform/win/Ipc.h"

#include "platform/qt/KernelHandles.h"

BOOL CloseHandle(HANDLE object) { return kernel::Remove(object) ? TRUE : kernel::Fail(ERROR_INVALID_HANDLE); }

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  auto found = kernel::Find(object);
  return found ? found->Wait(milliseconds) : WAIT_FAILED;
}
