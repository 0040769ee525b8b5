#include "platform/win/Process.h"

#include <cstring>

#include "platform/qt/ChildProcess.h"
#include "platform/qt/CommandLine.h"
#include "platform/qt/PipeHandles.h"

namespace {

constexpr WORD kShowNormal = 1;  // SW_SHOWNORMAL

// The priority class among the creation flags, if one is there.
std::optional<int> NiceFromCreationFlags(DWORD flags) {
  for (DWORD c : {IDLE_PRIORITY_CLASS, BELOW_NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS,
                  ABOVE_NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS, REALTIME_PRIORITY_CLASS})
    if (flags & c) return kernel::NiceForPriorityClass(c);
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
  if (!processInformation || (!applicationName && !commandLine)) return kernel::Fail(ERROR_INVALID_PARAMETER);
  kernel::SpawnRequest request;
  if (commandLine) {
    if (::strnlen(commandLine, kernel::kMaxCommandLine + 1) > kernel::kMaxCommandLine)
      return kernel::Fail(ERROR_FILENAME_EXCED_RANGE);
    request.args = kernel::SplitCommandLine(commandLine);
  }
  if (applicationName && *applicationName) {
    request.program = applicationName;
    if (request.args.empty()) request.args.push_back(request.program);
  } else if (!request.args.empty()) {
    request.program = request.args.front();
  }
  if (request.program.empty()) return kernel::Fail(ERROR_FILE_NOT_FOUND);
  if (environment) {
    request.environment = kernel::SplitEnvironmentBlock(static_cast<const char*>(environment));
    if (!request.environment) return kernel::Fail(ERROR_INVALID_PARAMETER);
  }
  if (currentDirectory) request.directory = currentDirectory;
  if (startupInfo && (startupInfo->dwFlags & STARTF_USESTDHANDLES)) {
    request.redirect = true;
    const HANDLE streams[3] = {startupInfo->hStdInput, startupInfo->hStdOutput, startupInfo->hStdError};
    for (int i = 0; i < 3; ++i) {
      if (!streams[i] || streams[i] == INVALID_HANDLE_VALUE) continue;
      request.streams[i] = kernel::PipeDescriptor(streams[i]);
      if (request.streams[i] < 0) return FALSE;
    }
  }
  request.nice = NiceFromCreationFlags(creationFlags);
  *processInformation = PROCESS_INFORMATION{};
  return kernel::Spawn(request, *processInformation) ? TRUE : FALSE;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  if (!exitCode) return kernel::Fail(ERROR_INVALID_PARAMETER);
  auto p = kernel::FindAs<kernel::ChildProcess>(process);
  if (!p) return FALSE;
  *exitCode = p->ExitCode();
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  auto p = kernel::FindAs<kernel::ChildProcess>(process);
  return p ? p->Terminate(exitCode) : FALSE;
}

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass) {
  auto p = kernel::FindAs<kernel::ChildProcess>(process);
  if (!p) return FALSE;
  const auto nice = kernel::NiceForPriorityClass(priorityClass);
  if (!nice) return kernel::Fail(ERROR_INVALID_PARAMETER);
  return p->SetNice(*nice);
}

DWORD GetProcessId(HANDLE process) {
  auto p = kernel::FindAs<kernel::ChildProcess>(process);
  return p ? static_cast<DWORD>(p->pid()) : 0;
}
