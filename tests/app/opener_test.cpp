// The commands that hand something to the desktop to open: the help file, a package's folder and the forum. An
// opener that cannot be started, or a target that is not there, is told as an error, in red in the log and in
// the status bar; "Opening" is said only once the opener started.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/app/app_support.h"
#include "tests/support/Waits.h"

namespace fs = std::filesystem;

namespace {

class Openers : public AppTest {
 protected:
  Openers() : savedPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {}
  ~Openers() override { ::setenv("PATH", savedPath_.c_str(), 1); }

  // The programs are looked up in this folder alone: the desktop's opener is there once made.
  void OnlyThisPath() {
    fs::create_directories(bin_);
    ::setenv("PATH", bin_.c_str(), 1);
  }
  // An opener that writes what it was given to opened.txt beside it, whole once it is there (the programs it
  // runs are named by their paths: PATH holds only this folder).
  void MakeOpener() {
    WriteFile(bin_ + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Opened() + ".part'\n/bin/mv '" + Opened() +
                                      ".part' '" + Opened() + "'\n");
    fs::permissions(bin_ + "/xdg-open", fs::perms::owner_all);
  }
  std::string Opened() const { return bin_ + "/opened.txt"; }

  // The error lines of the log, in order.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    TRichEdit* log = O()->RichEditHistoryLog;
    for (int i = 0; i < log->Lines()->Count(); ++i)
      if (log->Lines()->Strings(i).rfind("ERROR: ", 0) == 0) errors.push_back(log->Lines()->Strings(i));
    return errors;
  }

  const std::string savedPath_;
  const std::string bin_ = dir_.path() + "/bin";
};

TEST_F(Openers, AnOpenerThatCannotStartOrATargetThatIsNotThereIsToldAndOpeningIsSaidOnlyOnceStarted) {
  const std::string package = programFolder_ + "tool/tool.trovu";
  Package(package, "Tool");
  ASSERT_TRUE(Boot({"-nocheck"}));
  OnlyThisPath();
  const std::string help = W()->DataFolder + "Trovix.html";
  WriteFile(help, "<html>help</html>");
  const std::string folder = W()->Manager->GetEntry(0)->GetFileDirectory();
  ASSERT_EQ(fs::path(folder).lexically_normal(), fs::path(programFolder_ + "tool").lexically_normal());
  const std::string forum = TrovixForumAddress;
  struct Command {
    const char* name;
    std::function<void()> run;
    std::string target;
    std::string failure;  // the error up to the reason
    std::string opening;  // the status once the opener started; empty: the status is left alone
  };
  const Command commands[] = {
      {"Help > Contents", [this] { W()->ItemContentsClick(nullptr); }, help, "Could not open the help file " + help,
       ""},
      {"Explore directory where update file was found",
       [this] {
         W()->GsGridUpdates->SetSelectedRow(0);
         W()->ExplorehereItemClick(nullptr);
       },
       folder, "Could not open the folder " + folder, "Opening exploring at " + folder + "."},
      {"Visit the Trovix Forum", [this] { W()->VisitForumItemClick(nullptr); }, forum,
       "Could not start the browser for " + forum, ""},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    O()->RichEditHistoryLog->Lines()->Clear();
    W()->SetStatusText("before");

    // No opener: it cannot be started.
    fs::remove(bin_ + "/xdg-open");
    c.run();
    const std::string noOpener = "ERROR: " + c.failure + ": xdg-open: No such file or directory.";
    EXPECT_EQ(Errors(), std::vector<std::string>{noOpener});
    EXPECT_EQ(W()->StatusBar->SimpleText(), noOpener);

    // With the opener: it is given the target, and nothing is wrong.
    MakeOpener();
    O()->RichEditHistoryLog->Lines()->Clear();
    W()->SetStatusText("before");
    c.run();
    EXPECT_TRUE(Eventually([&] { return Exists(Opened()); })) << "the opener was not started";
    EXPECT_EQ(ReadFile(Opened()), c.target + "\n");
    fs::remove(Opened());
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_EQ(W()->StatusBar->SimpleText(), c.opening.empty() ? "before" : c.opening);
  }

  // A help file or a folder that is not there is told as well: the opener would fail unseen.
  fs::remove(help);
  fs::remove_all(programFolder_ + "tool");
  O()->RichEditHistoryLog->Lines()->Clear();
  for (const Command& c : {commands[0], commands[1]}) {
    SCOPED_TRACE(c.name);
    c.run();
    const std::string missing = "ERROR: " + c.failure + ": " + c.target + ": No such file or directory.";
    EXPECT_EQ(Errors().back(), missing);
    EXPECT_EQ(W()->StatusBar->SimpleText(), missing);
  }
  EXPECT_EQ(Errors().size(), 2u);
  EXPECT_FALSE(Exists(Opened())) << "nothing was handed to the opener";
}

}  // namespace
