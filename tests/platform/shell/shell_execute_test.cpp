// Opening documents, folders and addresses through the desktop's handler, and starting programs; never a
// shell. A stand-in xdg-open first on PATH writes down what it was given.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/win/Shell.h"
#include "shell_support.h"

namespace {

UINT_PTR Code(HINSTANCE h) { return reinterpret_cast<UINT_PTR>(h); }

void WriteProgram(const std::string& path, const std::string& body) {
  WriteAll(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0700);
}

class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("PATH", bin_.path() + ":/usr/bin:/bin");
    // Each argument on a line of its own, then a line "end" once everything is written.
    WriteProgram(bin_.file("xdg-open"), "for a in \"$@\"; do echo \"$a\"; done > '" + log() + ".tmp'; echo end >> '" +
                                            log() + ".tmp'; mv '" + log() + ".tmp' '" + log() + "'\n");
  }
  std::string log() const { return work_.file("log"); }

  // The lines the started program wrote, waiting for it up to 10 s; empty when it never ran.
  std::vector<std::string> Logged() const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(log()) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(log());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (!lines.empty() && lines.back() == "end") lines.pop_back();
    return lines;
  }

  TempDir bin_, work_;
  EnvScope env_;
};

TEST_F(ShellExecuteTest, AddressesDocumentsAndFoldersGoToTheDesktopHandler) {
  WriteAll(work_.file("-notes.txt"), "text");
  struct Case {
    std::string file;
    const char* verb;
    std::string expected;
  };
  const Case cases[] = {
      {"https://example.org/a?b=1&c=$(id)", "open", "https://example.org/a?b=1&c=$(id)"},
      {work_.file("-notes.txt"), nullptr, work_.file("-notes.txt")},
      {work_.path(), "explore", work_.path()},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(log());
    EXPECT_GT(Code(ShellExecuteA(nullptr, c.verb, c.file.c_str(), "ignored for documents", nullptr, SW_SHOWNORMAL)),
              32u)
        << c.file;
    EXPECT_EQ(Logged(), std::vector<std::string>{c.expected}) << c.file;
  }
}

TEST_F(ShellExecuteTest, ARelativeDocumentIsHandedOverWithItsFullPathSoItIsNeverAnOption) {
  WriteAll(work_.file("-n"), "x");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(work_.path());
  const auto code = Code(ShellExecuteA(nullptr, "open", "-n", nullptr, nullptr, SW_SHOWNORMAL));
  std::filesystem::current_path(cwd);
  EXPECT_GT(code, 32u);
  EXPECT_EQ(Logged(), std::vector<std::string>{work_.file("-n")});
}

TEST_F(ShellExecuteTest, ProgramsStartWithTheirArgumentsAndNoShell) {
  const std::string program = work_.file("tool");
  WriteProgram(program, "pwd > '" + log() + ".tmp'; for a in \"$@\"; do echo \"$a\"; done >> '" + log() +
                            ".tmp'; echo end >> '" + log() + ".tmp'; mv '" + log() + ".tmp' '" + log() + "'\n");
  TempDir folder;
  const std::string marker = work_.file("injected");
  const std::string parameters = "\"two words\" plain ; touch " + marker + " $(touch " + marker + ")";
  EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, program.c_str(), parameters.c_str(), folder.path().c_str(), SW_HIDE)),
            32u);
  EXPECT_EQ(Logged(), (std::vector<std::string>{folder.path(), "two words", "plain", ";", "touch", marker, "$(touch",
                                                marker + ")"}));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(ShellExecuteTest, FailuresAreReported) {
  struct Case {
    const char* verb;
    std::string file;
    UINT_PTR code;
  };
  const Case cases[] = {
      {"open", work_.file("missing.txt"), SE_ERR_FNF},
      {"open", "", SE_ERR_FNF},
      {"print", work_.path(), SE_ERR_NOASSOC},
      {"open", "no-such-program-anywhere", SE_ERR_FNF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Code(ShellExecuteA(nullptr, c.verb, c.file.c_str(), nullptr, nullptr, SW_SHOWNORMAL)), c.code) << c.file;

  // No handler installed at all: the start fails and says so.
  env_.Set("PATH", work_.path());
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "https://example.org", nullptr, nullptr, SW_SHOWNORMAL)),
            static_cast<UINT_PTR>(SE_ERR_FNF));
}

}  // namespace
