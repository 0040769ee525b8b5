// Helpers of the shell, tray and process tests: private folders, the second program, reading its output.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/Process.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

// Gives each test its own XDG_RUNTIME_DIR, so that the sockets and object locks of other test programs (and
// of a Trovix the developer runs) stay out of sight; child programs inherit it.
class PrivateRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const TempDir& runtime() const { return *runtime_; }

 private:
  std::unique_ptr<TempDir> runtime_;
  std::string saved_;
  bool hadSaved_ = false;
};

// Sets environment variables for a scope and puts the old values back afterwards.
class EnvScope {
 public:
  EnvScope() = default;
  ~EnvScope();
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;
  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);

 private:
  void Remember(const std::string& name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A name no other test program uses: the stem, this process's id and a counter.
std::string UniqueName(const std::string& stem);

// The helper program the tests start (tests/platform/shell/shell_child.cpp).
std::string ChildProgram();

// A command line that splits back into exactly these arguments.
std::string JoinCommandLine(const std::vector<std::string>& args);

// The helper program started with pipes on its standard streams; ended and closed with the object.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return started_; }
  HANDLE process() const { return info_.hProcess; }
  DWORD pid() const { return info_.dwProcessId; }
  HANDLE input() const { return input_; }
  HANDLE output() const { return output_; }
  HANDLE error() const { return error_; }
  void CloseInput();

  // The next line (without its end) of standard output, waiting up to 10 s; empty on time-out or end.
  std::string ReadLine() { return ReadLineFrom(output_, outBuffer_); }
  std::string ReadErrorLine() { return ReadLineFrom(error_, errBuffer_); }

 private:
  std::string ReadLineFrom(HANDLE pipe, std::string& buffer);

  bool started_ = false;
  PROCESS_INFORMATION info_{};
  HANDLE input_ = nullptr, output_ = nullptr, error_ = nullptr;
  std::string outBuffer_, errBuffer_;
};
