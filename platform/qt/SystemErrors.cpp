// The thread's last error, errno translation and the texts FormatMessage gives for the codes this layer
// sets.

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/qt/KernelHandles.h"

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

struct ErrorText {
  DWORD code;
  const char* text;
};

// Our own wording; each ends with CR LF when handed out, as system texts do.
constexpr ErrorText kTexts[] = {
    {ERROR_SUCCESS, "Done without error."},
    {ERROR_INVALID_FUNCTION, "This function does not apply here."},
    {ERROR_FILE_NOT_FOUND, "The file or object was not found."},
    {ERROR_PATH_NOT_FOUND, "The folder was not found."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open in this process."},
    {ERROR_ACCESS_DENIED, "Access was refused."},
    {ERROR_INVALID_HANDLE, "The handle is not open."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory for this operation."},
    {ERROR_BAD_FORMAT, "The file is not a program that can be started."},
    {ERROR_OUTOFMEMORY, "Memory ran out."},
    {ERROR_GEN_FAILURE, "The operation failed."},
    {ERROR_NOT_SUPPORTED, "This operation is not supported."},
    {ERROR_FILE_EXISTS, "The file already exists."},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid."},
    {ERROR_BROKEN_PIPE, "The other end of the pipe has been closed."},
    {ERROR_DISK_FULL, "The disk is full."},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer is too small."},
    {ERROR_INVALID_NAME, "The name is not valid."},
    {ERROR_ALREADY_EXISTS, "An object of this name already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The name is too long."},
    {ERROR_BAD_PIPE, "The pipe is not usable."},
    {ERROR_NO_DATA, "The reading end of the pipe has been closed."},
    {ERROR_DIRECTORY, "The folder name is not valid."},
    {ERROR_TOO_MANY_POSTS, "The semaphore's count would pass its maximum."},
    {ERROR_MR_MID_NOT_FOUND, "There is no text for this error number."},
    {ERROR_DIRECTORY_NOT_SUPPORTED, "A folder was found where a file belongs."},
    {ERROR_STOPPED_ON_SYMLINK, "A symbolic link was found where a file belongs, and was not followed."},
    {ERROR_INVALID_ADDRESS, "The address is not valid."},
    {ERROR_MAPPED_ALIGNMENT, "The offset is not a multiple of the allocation granularity."},
    {ERROR_INVALID_WINDOW_HANDLE, "There is no such window."},
    {ERROR_TIMEOUT, "The time allowed for the operation ran out."},
};

const char* TextOf(DWORD code) {
  for (const ErrorText& e : kTexts)
    if (e.code == code) return e.text;
  return nullptr;
}

}  // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

namespace platform_detail::kernel {

DWORD FromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EPIPE: return ERROR_NO_DATA;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case EISDIR: return ERROR_DIRECTORY_NOT_SUPPORTED;
    // What an open that does not follow links (O_NOFOLLOW) meets at a link.
    case ELOOP: return ERROR_STOPPED_ON_SYMLINK;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace platform_detail::kernel

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, va_list*) {
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* text = TextOf(messageId);
  if (!text) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  const std::size_t length = std::strlen(text) + 2;  // with CR LF
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    std::memcpy(copy, text, length - 2);
    std::memcpy(copy + length - 2, "\r\n", 3);
    *reinterpret_cast<char**>(buffer) = copy;
    return static_cast<DWORD>(length);
  }
  if (size < length + 1) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text, length - 2);
  std::memcpy(buffer + length - 2, "\r\n", 3);
  return static_cast<DWORD>(length);
}

HLOCAL LocalFree(HLOCAL memory) {
  std::free(memory);
  return nullptr;
}
