#pragma once
// The descriptor behind a pipe handle, for giving a pipe end to a child process. Private to platform/.

#include "platform/win/Ipc.h"

namespace platform_detail::kernel {

// The pipe end's file descriptor, or -1 (last error ERROR_INVALID_HANDLE) when the handle is no pipe.
int PipeDescriptor(HANDLE pipe);

}  // namespace platform_detail::kernel
