// Closing and waiting on any kernel handle; the mappings, semaphores, events and error texts are in
// platform/qt (SharedMemory.cpp, Semaphores.cpp, Events.cpp, SystemErrors.cpp).
#include "platform/win/Ipc.h"

#include "platform/qt/KernelHandles.h"

BOOL CloseHandle(HANDLE object) {
  return platform_detail::kernel::Remove(object) ? TRUE : platform_detail::kernel::Fail(ERROR_INVALID_HANDLE);
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  auto found = platform_detail::kernel::Find(object);
  return found ? found->Wait(milliseconds) : WAIT_FAILED;
}
