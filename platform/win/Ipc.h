#pragma once
// Kernel objects shared between processes of the same user, and the calls that work on any kernel handle:
// named file mappings, named semaphores, events, waiting, closing, and the thread's last error with its text.
//
// Names are per user: a named object is a file of the user's private folder (the one the window sockets are in,
// mode 0700), so "Trovexa" of user 1000 and "Trovexa" of user 1001 are different objects, and another user can
// neither open nor make, take or remove ours first. Without such a folder every named call fails with
// ERROR_ACCESS_DENIED. An object lives while some live process holds a handle to it, as on the system this
// program was first written for: the handles of a process that crashed or was killed are released with it, so
// what it left behind is recognised as stale and replaced on the next create, and an open of a stale object
// fails as if it did not exist. What a killed process did to an object's contents stays, though: a record it was
// writing keeps what it wrote, and a semaphore it had taken keeps the count it left (nothing gives it back), so
// only the locks below end with their holder.

#include <cstdarg>
#include <cstddef>

#include "platform/win/Windows.h"

using SIZE_T = std::size_t;
using PLONG = LONG*;

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

struct SECURITY_ATTRIBUTES {
  DWORD nLength = sizeof(SECURITY_ATTRIBUTES);
  LPVOID lpSecurityDescriptor = nullptr;
  BOOL bInheritHandle = FALSE;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// ---- Errors (their codes are in Windows.h) ---------------------------------------------------------------
// The calling thread's last error, as set by the failing call.
DWORD GetLastError();
void SetLastError(DWORD code);

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x100, FORMAT_MESSAGE_IGNORE_INSERTS = 0x200,
                FORMAT_MESSAGE_FROM_STRING = 0x400, FORMAT_MESSAGE_FROM_HMODULE = 0x800,
                FORMAT_MESSAGE_FROM_SYSTEM = 0x1000, FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x2000,
                FORMAT_MESSAGE_MAX_WIDTH_MASK = 0xFF;
constexpr WORD LANG_NEUTRAL = 0, SUBLANG_DEFAULT = 1, SUBLANG_NEUTRAL = 0;
constexpr DWORD MAKELANGID(WORD primary, WORD sub) { return static_cast<DWORD>((sub << 10) | primary); }

// Only FORMAT_MESSAGE_FROM_SYSTEM is served: the text of one of the error codes above, ending in CR LF as
// the system's texts do. With FORMAT_MESSAGE_ALLOCATE_BUFFER, `buffer` is really a char** that receives a
// text to be freed with LocalFree. Answers the text's length without the terminating zero; 0 with the last
// error set when there is no text for the code (ERROR_MR_MID_NOT_FOUND) or the buffer is too small
// (ERROR_INSUFFICIENT_BUFFER).
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     va_list* arguments);
inline DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                            va_list* arguments) {
  return FormatMessageA(flags, source, messageId, languageId, buffer, size, arguments);
}
inline DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                           va_list* arguments) {
  return FormatMessageA(flags, source, messageId, languageId, buffer, size, arguments);
}
using HLOCAL = void*;
HLOCAL LocalFree(HLOCAL memory);

// ---- Handles and waiting ---------------------------------------------------------------------------------
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0, WAIT_ABANDONED = 0x80, WAIT_TIMEOUT = 0x102, WAIT_FAILED = 0xFFFFFFFF;

// Closes any kernel handle of this layer (mapping, semaphore, event, pipe, process, thread). A value that is
// not an open handle fails with ERROR_INVALID_HANDLE.
BOOL CloseHandle(HANDLE object);
// Waits until a semaphore has a count (and takes one), an event is set (an auto-reset event is reset again)
// or a process has ended; at most `milliseconds` (INFINITE waits for ever, 0 only tests).
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

// ---- Access rights ---------------------------------------------------------------------------------------
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD SEMAPHORE_MODIFY_STATE = 0x0002, SEMAPHORE_ALL_ACCESS = 0x1F0003;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002, EVENT_ALL_ACCESS = 0x1F0003;

// ---- File mappings ---------------------------------------------------------------------------------------
constexpr DWORD PAGE_NOACCESS = 0x01, PAGE_READONLY = 0x02, PAGE_READWRITE = 0x04, PAGE_WRITECOPY = 0x08,
                SEC_COMMIT = 0x8000000;
constexpr DWORD FILE_MAP_COPY = 0x0001, FILE_MAP_WRITE = 0x0002, FILE_MAP_READ = 0x0004,
                FILE_MAP_ALL_ACCESS = 0x000F001F;

// A mapping backed by memory (`file` must be INVALID_HANDLE_VALUE; files are not mapped here) of the given
// size, which must not be 0. With a name that another live handle already holds, that mapping is opened and
// the last error is ERROR_ALREADY_EXISTS; otherwise the last error is 0. Without a name the mapping is
// private to this process.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name);
inline HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                                 DWORD maximumSizeLow, LPCSTR name) {
  return CreateFileMappingA(file, attributes, protect, maximumSizeHigh, maximumSizeLow, name);
}
inline HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                                DWORD maximumSizeLow, LPCSTR name) {
  return CreateFileMappingA(file, attributes, protect, maximumSizeHigh, maximumSizeLow, name);
}
// Opens a mapping that a live handle holds; ERROR_FILE_NOT_FOUND otherwise.
HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
inline HANDLE OpenFileMappingW(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  return OpenFileMappingA(desiredAccess, inheritHandle, name);
}
inline HANDLE OpenFileMapping(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  return OpenFileMappingA(desiredAccess, inheritHandle, name);
}
// Maps `bytes` (0: the rest of the mapping) from the offset, which must be a multiple of 64 KiB. A view that
// would reach past the mapping's end fails with ERROR_ACCESS_DENIED, so reading a view never faults.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID base);

// ---- Locking a named mapping (this layer's own; the system the program was first written for has no such call) --
// One handle at a time may lock a named mapping, to have it to itself for a while: a later copy of the program
// locks the single-instance record while it hands its arguments over. The lock ends when its handle unlocks or
// is closed, and with its process, however that ends (a crash, a kill, a logout): a holder that dies never leaves
// the mapping locked.
// Waits at most `milliseconds` (0 only tries, INFINITE waits for ever) for the lock: WAIT_OBJECT_0 once this handle has
// it (also when it had it already), WAIT_TIMEOUT while another handle keeps it, WAIT_FAILED with the last error set
// (ERROR_INVALID_HANDLE for a handle that is no mapping, ERROR_NOT_SUPPORTED for one without a name).
DWORD LockFileMapping(HANDLE mapping, DWORD milliseconds);
// Lets go of this handle's lock; true also when it had none.
BOOL UnlockFileMapping(HANDLE mapping);
// Whether another handle, of this process or of any live one, has the mapping locked now.
BOOL IsFileMappingLocked(HANDLE mapping);
// Each time a handle takes the lock, its hold gets a number of its own (never 0, never the number of the hold
// before it), given and written under the lock before LockFileMapping returns. The holder hands it on with what it
// asks of another process, and that process knows whether the hold it was asked under still goes on, whoever has
// taken the lock since: a message of a holder that has let go, or died, is not taken for one of the next.
// The number of this handle's hold; 0 while it holds no lock (or is no named mapping).
DWORD FileMappingLockNumber(HANDLE mapping);
// Whether another handle, of this process or of any live one, holds the lock now under that number.
BOOL IsFileMappingLockedAs(HANDLE mapping, DWORD number);

// ---- Semaphores ------------------------------------------------------------------------------------------
// Nothing in the program takes a semaphore any more: the single-instance guard holds its record by the mapping's
// lock above, which a holder that dies gives back, where a named semaphore taken by a process that was killed stays
// taken until every handle of it is closed. They are kept for the platform's own tests; a new caller that needs
// to hold something across processes uses LockFileMapping instead.
// Named like file mappings (ERROR_ALREADY_EXISTS when a live handle holds the name; the counts of an
// existing semaphore are kept). 0 <= initial <= maximum and maximum > 0.
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
inline HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name) {
  return CreateSemaphoreA(attributes, initialCount, maximumCount, name);
}
inline HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name) {
  return CreateSemaphoreA(attributes, initialCount, maximumCount, name);
}
HANDLE OpenSemaphoreA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
inline HANDLE OpenSemaphoreW(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  return OpenSemaphoreA(desiredAccess, inheritHandle, name);
}
inline HANDLE OpenSemaphore(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  return OpenSemaphoreA(desiredAccess, inheritHandle, name);
}
// Adds `releaseCount` (> 0); fails with ERROR_TOO_MANY_POSTS, changing nothing, when the count would pass
// the maximum. `previousCount` (may be null) receives the count before.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, PLONG previousCount);

// ---- Events ----------------------------------------------------------------------------------------------
// Events serve the threads of this process; a name is refused with ERROR_NOT_SUPPORTED.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
inline HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return CreateEventA(attributes, manualReset, initialState, name);
}
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return CreateEventA(attributes, manualReset, initialState, name);
}
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// ---- Windows of other processes --------------------------------------------------------------------------
// A window handle as the user's other processes know it: the 32 bits a record shared between processes keeps
// (a window of this process is given its number here). ULongToHandle turns such a number back into a handle
// that PostMessage, SendMessage and the window functions accept, for a window of this process or another.
ULONG HandleToULong(HWND window);
HWND ULongToHandle(ULONG value);

constexpr UINT SMTO_NORMAL = 0x0, SMTO_BLOCK = 0x1, SMTO_ABORTIFHUNG = 0x2, SMTO_NOTIMEOUTIFNOTHUNG = 0x8;
// Delivers a message and waits for the result at most `timeoutMs` (a window of this process is called
// directly). Answers non-zero on success with the window procedure's answer in `result`; 0 on failure
// (ERROR_TIMEOUT, ERROR_INVALID_WINDOW_HANDLE, or ERROR_ACCESS_DENIED for a message that may not cross
// processes).
LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            ULONG_PTR* result);
inline LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                                  ULONG_PTR* result) {
  return SendMessageTimeoutA(window, message, wParam, lParam, flags, timeoutMs, result);
}
inline LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                                   ULONG_PTR* result) {
  return SendMessageTimeoutA(window, message, wParam, lParam, flags, timeoutMs, result);
}
