#include "shell_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/gui/Pipes.h"

void PrivateRuntimeTest::SetUp() {
  runtime_ = std::make_unique<TempDir>();  // mkdtemp makes it 0700
  if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
    saved_ = old;
    hadSaved_ = true;
  }
  setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
}

void PrivateRuntimeTest::TearDown() {
  if (hadSaved_)
    setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
  runtime_.reset();
}

EnvScope::~EnvScope() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second)
      setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      unsetenv(it->first.c_str());
  }
}

void EnvScope::Remember(const std::string& name) {
  const char* old = std::getenv(name.c_str());
  saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
}

void EnvScope::Set(const std::string& name, const std::string& value) {
  Remember(name);
  setenv(name.c_str(), value.c_str(), 1);
}

void EnvScope::Unset(const std::string& name) {
  Remember(name);
  unsetenv(name.c_str());
}

std::string UniqueName(const std::string& stem) {
  static std::atomic<int> counter{0};
  return stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

std::string ChildProgram() { return std::string(TROVIX_BUILD_DIR) + "/tests/shell_child"; }

std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) {
    if (!line.empty()) line += ' ';
    line += '"';
    for (char c : a) {
      if (c == '"') line += '\\';
      line += c;
    }
    line += '"';
  }
  return line;
}

Child::Child(const std::vector<std::string>& args) {
  HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
  if (!CreatePipe(&childIn, &input_, nullptr, 0) || !CreatePipe(&output_, &childOut, nullptr, 0) ||
      !CreatePipe(&error_, &childErr, nullptr, 0))
    return;
  STARTUPINFOA si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = childIn;
  si.hStdOutput = childOut;
  si.hStdError = childErr;
  std::vector<std::string> all{ChildProgram()};
  all.insert(all.end(), args.begin(), args.end());
  std::string line = JoinCommandLine(all);
  started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &info_) != 0;
  // Our copies of the child's ends go, so that its exit ends the pipes.
  CloseHandle(childIn);
  CloseHandle(childOut);
  CloseHandle(childErr);
}

Child::~Child() {
  if (started_) {
    DWORD code = 0;
    if (GetExitCodeProcess(info_.hProcess, &code) && code == STILL_ACTIVE) TerminateProcess(info_.hProcess, 1);
    WaitForSingleObject(info_.hProcess, 10000);
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
  }
  CloseInput();
  if (output_) CloseHandle(output_);
  if (error_) CloseHandle(error_);
}

void Child::CloseInput() {
  if (input_) CloseHandle(input_);
  input_ = nullptr;
}

std::string Child::ReadLineFrom(HANDLE pipe, std::string& buffer) {
  return ReadPipeLine(pipe, buffer, std::chrono::seconds(10)).value_or(std::string());
}
