#pragma once
// Child processes and anonymous pipes: start a program with its standard streams redirected, poll and read
// its output without blocking, write to its input, ask for its exit code, end it, set its priority, wait for
// it. Processes are started from an argument list, never through a shell.

#include "platform/win/Ipc.h"

constexpr DWORD STILL_ACTIVE = 259;

struct STARTUPINFOA {
  DWORD cb = sizeof(STARTUPINFOA);
  LPSTR lpReserved = nullptr;
  LPSTR lpDesktop = nullptr;
  LPSTR lpTitle = nullptr;
  DWORD dwX = 0, dwY = 0, dwXSize = 0, dwYSize = 0, dwXCountChars = 0, dwYCountChars = 0, dwFillAttribute = 0;
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;
  WORD cbReserved2 = 0;
  BYTE* lpReserved2 = nullptr;
  HANDLE hStdInput = nullptr;
  HANDLE hStdOutput = nullptr;
  HANDLE hStdError = nullptr;
};
using STARTUPINFO = STARTUPINFOA;
using LPSTARTUPINFOA = STARTUPINFOA*;
constexpr DWORD STARTF_USESHOWWINDOW = 0x1, STARTF_USESTDHANDLES = 0x100;

struct PROCESS_INFORMATION {
  HANDLE hProcess = nullptr;
  HANDLE hThread = nullptr;
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// Priority classes, carried out as nice values: idle 19, below normal 10, normal 0, above normal -5,
// high -10, realtime -20. Raising a priority needs the right to do so; without it the call fails with
// ERROR_ACCESS_DENIED and the priority stays as it was.
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20, IDLE_PRIORITY_CLASS = 0x40, HIGH_PRIORITY_CLASS = 0x80,
                REALTIME_PRIORITY_CLASS = 0x100, BELOW_NORMAL_PRIORITY_CLASS = 0x4000,
                ABOVE_NORMAL_PRIORITY_CLASS = 0x8000;
constexpr DWORD CREATE_NEW_CONSOLE = 0x10, CREATE_NO_WINDOW = 0x08000000;

// The start-up record this process was given (no redirection, shown normally).
void GetStartupInfoA(LPSTARTUPINFOA info);
inline void GetStartupInfoW(LPSTARTUPINFOA info) { GetStartupInfoA(info); }
inline void GetStartupInfo(LPSTARTUPINFOA info) { GetStartupInfoA(info); }

// Starts a program. The command line is split into arguments by the usual rules (blanks separate, double
// quotes group, a backslash escapes a quote) and handed over as they are: no shell sees it. The program is
// `applicationName` when given, else the first argument, looked up in PATH when it holds no '/'.
// With STARTF_USESTDHANDLES the child's standard input, output and error are the given pipe ends (a null
// one is /dev/null); otherwise it shares ours. `environment` is a block of "NAME=value" texts, each ended by
// a zero, with one more zero at the end (null: ours). `currentDirectory` must be a folder (null: ours). A
// priority class in `creationFlags` is applied; the show state does not apply to programs here. Failure to
// start is reported (false with the last error), never taken for success.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
inline BOOL CreateProcessW(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                           LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                           LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                           LPPROCESS_INFORMATION processInformation) {
  return CreateProcessA(applicationName, commandLine, processAttributes, threadAttributes, inheritHandles,
                        creationFlags, environment, currentDirectory, startupInfo, processInformation);
}
inline BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                          LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                          LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                          LPPROCESS_INFORMATION processInformation) {
  return CreateProcessA(applicationName, commandLine, processAttributes, threadAttributes, inheritHandles,
                        creationFlags, environment, currentDirectory, startupInfo, processInformation);
}

// STILL_ACTIVE while the process runs; afterwards its exit status, the code given to TerminateProcess, or
// 128 plus the number of the signal that ended it.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// Ends the process at once; its exit code becomes `exitCode`. Fails with ERROR_ACCESS_DENIED when it has
// already ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
DWORD GetProcessId(HANDLE process);

// ---- This process: ending a wait at a signal (this layer's own call) ----------------------------------------
// Until called again with null, SIGINT (Ctrl+C), SIGTERM and SIGHUP end this process at once, whatever it is
// doing, and so does one that came before and was not yet taken in by the message loop: `line` (copied, cut to
// 1 KiB) goes to the standard error as it stands, and the process then ends as the signal ends a process (a shell
// reads status 128 plus the signal's number). Meant for a process that waits before
// it has a window that could end in order, as a start does while it hands its arguments to the copy already
// running. Null gives the signals back to the end in order (the windows get WM_QUERYENDSESSION).
void EndProcessOnInterrupt(const char* line);

// ---- Pipes -----------------------------------------------------------------------------------------------
// A one-way pipe; neither end is passed on to other programs unless given as a standard stream.
BOOL CreatePipe(HANDLE* readPipe, HANDLE* writePipe, LPSECURITY_ATTRIBUTES attributes, DWORD size);
// Never blocks: `totalBytesAvail` is what ReadFile can take at once; `buffer` (may be null) receives a copy
// of the first bytes, which stay in the pipe. Fails with ERROR_BROKEN_PIPE once the writing end is closed and
// nothing is left.
BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD bufferSize, DWORD* bytesRead, DWORD* totalBytesAvail,
                   DWORD* bytesLeftThisMessage);
// Reads what is there, up to `size` bytes, waiting only while nothing is (so after a peek that saw data it
// never waits). At the end of the data it fails with ERROR_BROKEN_PIPE. `overlapped` must be null.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, DWORD* bytesRead, LPVOID overlapped);
// Writes all `size` bytes. When the reading end is gone it fails with ERROR_NO_DATA (no signal is raised).
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, DWORD* bytesWritten, LPVOID overlapped);
