// Starting, querying, ending and prioritising child processes through their handles; the child itself is a
// ChildProcess (platform/qt) and the pipes are in platform/qt/Pipes.cpp.
#include "platform/win/Process.h"

#include <cstring>

#include "platform/qt/ChildProcess.h"
#include "platform/qt/CommandLine.h"
#include "platform/qt/PipeHandles.h"

namespace {

constexpr WORD kShowNormal = 1;  // SW_SHOWNORMAL

// The priority class among the creation flags, if one is there.
std::optional<int> NiceFromCreationFlags(DWORD flags) {
  for (DWORD c : {IDLE_PRIORITY_CLASS, BELOW_NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS, ABOVE_NORMAL_PRIORITY_CLASS,
                  HIGH_PRIORITY_CLASS, REALTIME_PRIORITY_CLASS})
    if (flags & c) return platform_detail::kernel::NiceForPriorityClass(c);
  return std::nullopt;
}

}  // namespace

void GetStartupInfoA(LPSTARTUPINFOA info) {
  if (!info) return;
  *info = STARTUPINFOA{};
  info->wShowWindow = kShowNormal;
}

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation) {
  if (!processInformation || (!applicationName && !commandLine))
    return platform_detail::kernel::Fail(ERROR_INVALID_PARAMETER);
  platform_detail::kernel::SpawnRequest request;
  if (commandLine) {
    if (::strnlen(commandLine, platform_detail::kernel::kMaxCommandLine + 1) > platform_detail::kernel::kMaxCommandLine)
      return platform_detail::kernel::Fail(ERROR_FILENAME_EXCED_RANGE);
    request.args = platform_detail::kernel::SplitCommandLine(commandLine);
  }
  if (applicationName && *applicationName) {
    request.program = applicationName;
    if (request.args.empty()) request.args.push_back(request.program);
  } else if (!request.args.empty()) {
    request.program = request.args.front();
  }
  if (request.program.empty()) return platform_detail::kernel::Fail(ERROR_FILE_NOT_FOUND);
  if (environment) {
    request.environment = platform_detail::kernel::SplitEnvironmentBlock(static_cast<const char*>(environment));
    if (!request.environment) return platform_detail::kernel::Fail(ERROR_INVALID_PARAMETER);
  }
  if (currentDirectory) request.directory = currentDirectory;
  if (startupInfo && (startupInfo->dwFlags & STARTF_USESTDHANDLES)) {
    request.redirect = true;
    const HANDLE streams[3] = {startupInfo->hStdInput, startupInfo->hStdOutput, startupInfo->hStdError};
    for (int i = 0; i < 3; ++i) {
      if (!streams[i] || streams[i] == INVALID_HANDLE_VALUE) continue;
      request.streams[i] = platform_detail::kernel::PipeDescriptor(streams[i]);
      if (request.streams[i] < 0) return FALSE;
    }
  }
  request.nice = NiceFromCreationFlags(creationFlags);
  *processInformation = PROCESS_INFORMATION{};
  return platform_detail::kernel::Spawn(request, *processInformation) ? TRUE : FALSE;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  if (!exitCode) return platform_detail::kernel::Fail(ERROR_INVALID_PARAMETER);
  auto p = platform_detail::kernel::FindAs<platform_detail::kernel::ChildProcess>(process);
  if (!p) return FALSE;
  *exitCode = p->ExitCode();
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  auto p = platform_detail::kernel::FindAs<platform_detail::kernel::ChildProcess>(process);
  return p ? p->Terminate(exitCode) : FALSE;
}

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass) {
  auto p = platform_detail::kernel::FindAs<platform_detail::kernel::ChildProcess>(process);
  if (!p) return FALSE;
  const auto nice = platform_detail::kernel::NiceForPriorityClass(priorityClass);
  if (!nice) return platform_detail::kernel::Fail(ERROR_INVALID_PARAMETER);
  return p->SetNice(*nice);
}

DWORD GetProcessId(HANDLE process) {
  auto p = platform_detail::kernel::FindAs<platform_detail::kernel::ChildProcess>(process);
  return p ? static_cast<DWORD>(p->pid()) : 0;
}
