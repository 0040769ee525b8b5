// The commands that hand something to the desktop to open: the help file, a package's folder, a package's web page
// and the forum. An opener that cannot be started, or a target that is not there, is said in a few words in the
// status bar, and in the log in red with the detail; "Opening" is said only once the opener started. And the
// Help menu's About box, which names the versions a report of a fault needs.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "tests/app/app_support.h"
#include "tests/support/Waits.h"
#include "tests/support/gui/DialogAnswerer.h"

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
  // runs are named by their paths: PATH holds only this folder); `runnable` false leaves it a file that may not
  // be run.
  void MakeOpener(bool runnable = true) {
    WriteFile(bin_ + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Opened() + ".part'\n/bin/mv '" + Opened() +
                                      ".part' '" + Opened() + "'\n");
    fs::permissions(bin_ + "/xdg-open",
                    runnable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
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

TEST_F(Openers, AnOpenerThatCannotStartOrATargetThatIsNotThereIsSaidInAFewWordsAndOpeningOnlyOnceStarted) {
  const std::string package = programFolder_ + "tool/tool.trovu";
  const std::string page = "https://tool.example/home";
  fs::create_directories(programFolder_ + "tool");
  WriteFile(package,
            "<?xml version=\"1.0\"?>\n<root>\n<Local>\n<Version>1.0</Version>\n<Label>Tool</Label>\n<WebPage>" + page +
                "</WebPage>\n</Local>\n</root>\n");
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
    std::string failure;  // the log's error up to the reason
    const char* opens;    // what the opener opens, as the status bar names it
    std::string opening;  // the status once the opener started; empty: the status is left alone
  };
  const auto selected = [this](void (TMainForm::*command)(TObject*)) {
    return [this, command] {
      W()->GsGridUpdates->SetSelectedRow(0);
      (W()->*command)(nullptr);
    };
  };
  const Command commands[] = {
      {"Help > Contents", [this] { W()->ItemContentsClick(nullptr); }, help, "Could not open the help file " + help,
       "web pages", ""},
      {"Explore directory where update file was found", selected(&TMainForm::ExplorehereItemClick), folder,
       "Could not open the folder " + folder, "folders", "Opening exploring at " + folder + "."},
      {"Visit package website", selected(&TMainForm::ItemVisitWebsiteClick), page,
       "Tool: Could not start the browser for " + page, "web pages", ""},
      {"Visit the Trovix Forum", [this] { W()->VisitForumItemClick(nullptr); }, forum,
       "Could not start the browser for " + forum, "web pages", ""},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    struct Opener {
      const char* name;
      std::function<void()> make;
      std::string reason;  // in the log
      std::string said;    // in the status bar
    };
    const std::string opens = c.opens;
    const Opener broken[] = {
        {"no opener", [this] { fs::remove(bin_ + "/xdg-open"); }, "xdg-open: No such file or directory",
         "No program to open " + opens + " was found (xdg-open)."},
        {"an opener that may not be run", [this] { MakeOpener(false); }, "xdg-open: Permission denied",
         "The program to open " + opens + " could not be started (xdg-open: Permission denied)."},
    };
    for (const Opener& o : broken) {
      SCOPED_TRACE(o.name);
      O()->RichEditHistoryLog->Lines()->Clear();
      W()->SetStatusText("before");
      o.make();
      c.run();
      EXPECT_EQ(Errors(), std::vector<std::string>{"ERROR: " + c.failure + ": " + o.reason + "."});
      EXPECT_EQ(W()->StatusBar->SimpleText(), o.said);
    }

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
  const std::pair<const Command&, std::string> missing[] = {
      {commands[0], "The help page was not found (" + help + ")."},
      {commands[1], "The folder was not found (" + folder + ")."},
  };
  for (const auto& [c, said] : missing) {
    SCOPED_TRACE(c.name);
    c.run();
    EXPECT_EQ(Errors().back(), "ERROR: " + c.failure + ": " + c.target + ": No such file or directory.");
    EXPECT_EQ(W()->StatusBar->SimpleText(), said);
  }
  EXPECT_EQ(Errors().size(), 2u);
  EXPECT_FALSE(Exists(Opened())) << "nothing was handed to the opener";
}

// The program's version, then the Qt and the libcurl it runs on (libcurl as the library answers while the test runs),
// then what the program is and where it lives.
TEST_F(Openers, TheAboutBoxNamesTheProgramsVersionAndTheLibrariesItRunsOn) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  DialogAnswerer answer([](TModalDialogRequest& r) { r.Result = IDOK; });
  W()->ItemAboutClick(nullptr);
  ASSERT_EQ(answer.seen().size(), 1u);
  const TModalDialogRequest& box = answer.seen()[0];
  EXPECT_EQ(box.Kind, TModalDialogKind::MessageBox);
  EXPECT_EQ(box.Caption, "About Trovix");
  std::vector<std::string> lines;
  std::istringstream text(box.Text);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u) << box.Text;
  EXPECT_TRUE(std::regex_match(lines[0], std::regex("Trovix [0-9]+\\.[0-9]+(\\.[0-9]+)*"))) << lines[0];
  const std::string libcurl = std::string(", libcurl ") + curl_version_info(CURLVERSION_NOW)->version;
  const std::size_t qt = lines[1].size() - std::min(lines[1].size(), libcurl.size());
  EXPECT_EQ(lines[1].substr(qt), libcurl);
  EXPECT_TRUE(std::regex_match(lines[1].substr(0, qt), std::regex("Qt 6\\.[0-9]+\\.[0-9]+"))) << lines[1];
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Keeps the programs on this computer up to date.");
  EXPECT_EQ(lines[4], TrovixWebAddress);
}

}  // namespace
