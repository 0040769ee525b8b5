// What the window says of downloads that ended, alone or in a batch, and of a check with nothing to ask: the status
// bar's line and the notices, for packages the engine downloads from a server on this machine.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "components/NoticePopUp.h"
#include "platform/vcl/Graphics.h"
#include "tests/app/app_support.h"
#include "tests/engine/http_server_support.h"
#include "tests/support/gui/Loop.h"

namespace fs = std::filesystem;

namespace {

const std::string kDash = " \xE2\x80\x94 ";

class DownloadNews : public AppTest {
 public:
  // What becomes of a package's update.
  enum Outcome {
    Fails,  // its version file names a SHA-256 the update does not have
    Kept,   // kept in the download folder
    Held,   // kept, once the test lets the server answer
    // Its update's transfer fails (the server answers 404), where it was to be run, or kept.
    GoneRun,
    GoneKept,
  };

 protected:
  DownloadNews()
      : server_([this](httplib::Server& s, LoopbackServer&) {
          s.Get(R"(/(\w+)\.(\w+))", [this](const httplib::Request& q, httplib::Response& r) {
            const std::string label = q.matches[1], type = q.matches[2];
            const auto it = outcomes_.find(label);
            if (it == outcomes_.end()) {
              r.status = 404;
              return;
            }
            if (type == "bin" || type == "sh") {
              if (it->second == GoneRun || it->second == GoneKept) {
                r.status = 404;
                return;
              }
              if (it->second == Held) {
                ++held_;
                // Bounded: the fixture's end lets it go.
                for (int i = 0; hold_ && i < 4000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
              r.set_content("the update of " + label, "application/octet-stream");
              return;
            }
            const std::string digest =
                it->second == Fails ? "<Program_Sha256>" + std::string(64, 'a') + "</Program_Sha256>\n" : "";
            r.set_content(
                "<?xml version=\"1.0\"?>\n<root>\n<Program_Version>2.0</Program_Version>\n" + digest + "</root>\n",
                "text/xml");
          });
        }) {
    ClearProxyEnvironment();
  }
  // The window goes before a held answer is let go: nothing is kept after the test.
  ~DownloadNews() override {
    Shutdown();
    hold_ = false;
  }

  // Boots on these packages, checks them and downloads their updates.
  void DownloadAll(const std::map<std::string, Outcome>& outcomes) {
    outcomes_ = outcomes;
    held_ = 0;
    hold_ = true;
    for (const auto& [label, outcome] : outcomes) {
      fs::create_directories(folder_ + label);
      WriteFile(folder_ + label + "/p.trovu",
                "<?xml version=\"1.0\"?>\n<root>\n<Local>\n<Label>" + label +
                    "</Label>\n<Version>1.0</Version>\n<VersionFileRemote>" + server_.Url("/" + label + ".xml") +
                    "</VersionFileRemote>\n<UpdateFile>" +
                    server_.Url("/" + label + (outcome == GoneRun ? ".sh" : ".bin")) + "</UpdateFile>\n<UpdateMethod>" +
                    (outcome == GoneRun ? "run" : "store") + "</UpdateMethod>\n</Local>\n</root>\n");
    }
    ASSERT_TRUE(Boot({"-nocheck", "-scandir=" + folder_}));
    ASSERT_EQ(W()->Manager->GetEntryCount(), static_cast<int>(outcomes.size()));
    W()->CheckUpdatesNow(true);
    ASSERT_TRUE(WaitUntil([&] { return Count(KxUpdateEntry::StatusGotVersion) == static_cast<int>(outcomes.size()); }))
        << "the check did not end";
    if (method_ >= 0) W()->Manager->SetUpdateMethod(method_);
    W()->InstallAll(true);
  }

  int Count(int status) const {
    int n = 0;
    for (int i = 0; W()->Manager && i < W()->Manager->GetEntryCount(); ++i)
      n += W()->Manager->GetEntry(i)->GetStatusCode() == status;
    return n;
  }
  // Every package not held has its outcome.
  bool OthersEnded() const {
    int held = 0, failed = 0;
    for (const auto& [label, outcome] : outcomes_) {
      held += outcome == Held;
      failed += outcome == Fails || outcome == GoneRun || outcome == GoneKept;
    }
    return held_ == held && Count(KxUpdateEntry::StatusGetUpdateFailed) == failed &&
           Count(KxUpdateEntry::StatusGotUpdateFile) == static_cast<int>(outcomes_.size()) - held - failed;
  }

  std::string Status() const { return W()->StatusBar->SimpleText(); }
  // The open notices of failed downloads.
  std::vector<TfrmNoticePopUp*> FailureNotices() const {
    std::vector<TfrmNoticePopUp*> notices;
    for (TfrmNoticePopUp* n : W()->NoticePopUpNewUpdate->Notices())
      if (n->lblTitle->Caption() == "Download FAILED:") notices.push_back(n);
    return notices;
  }
  // The notice's body as it is shown, once it has slid in.
  static std::string Shown(TfrmNoticePopUp* notice) {
    for (int tick = 0; notice->tmrScroll->Enabled() && tick < 100; ++tick) notice->tmrScrollTimer(notice->tmrScroll);
    Pump();
    return notice->lblText->Caption();
  }

  const std::string folder_ = dir_ / "packages/";
  std::map<std::string, Outcome> outcomes_;
  // How DownloadAll's updates are handled, when not as the options say (KxUpdateMethod).
  int method_ = -1;
  std::atomic<int> held_{0};
  std::atomic<bool> hold_{true};  // the held update's answer, until the test lets it go
  LoopbackServer server_;
};

// Two failures in a batch are told together at its end: meanwhile the status bar counts them and a success that
// comes after them (Tiler's) leaves that line, and no notice shows; at the end one notice counts them by name, with
// the reason they share, and the status bar keeps the count. The failures' order is the order they came in. A
// transfer that fails is counted and named as any other failure, whether its update was to be run or kept.
struct TwoFailures {
  const char* what;
  DownloadNews::Outcome atlas, mapmaker;
  const char* reason;  // the one they share, as the notice's line gives it
};

class DownloadNewsTwoFailures : public DownloadNews, public testing::WithParamInterface<TwoFailures> {};

TEST_P(DownloadNewsTwoFailures, AreCountedTogetherAndASuccessHidesNeither) {
  const TwoFailures& c = GetParam();
  DownloadAll({{"Atlas", c.atlas}, {"Mapmaker", c.mapmaker}, {"Tiler", Kept}, {"Compass", Held}});
  ASSERT_TRUE(WaitUntil([this] { return OthersEnded(); })) << Status();
  const std::string either[] = {"Download FAILED for 2 packages: Atlas, Mapmaker",
                                "Download FAILED for 2 packages: Mapmaker, Atlas"};
  const std::string during = Status();
  EXPECT_TRUE(during == either[0] || during == either[1]) << during;
  EXPECT_TRUE(FailureNotices().empty()) << "no failure is noticed before the batch ends";

  hold_ = false;
  ASSERT_TRUE(WaitUntil([this] { return Count(KxUpdateEntry::StatusGotUpdateFile) == 2; }));
  Pump();
  EXPECT_EQ(Status(), during) << "the count stays after the batch";
  const std::vector<TfrmNoticePopUp*> notices = FailureNotices();
  ASSERT_EQ(notices.size(), 1u) << "one notice for the batch's failures";
  const bool atlasFirst = during == either[0];
  // The reason they share, once.
  EXPECT_EQ(Shown(notices.front()),
            std::string("2 packages:\r\n") + c.reason + ": " + (atlasFirst ? "Atlas, Mapmaker" : "Mapmaker, Atlas"));
  W()->NoticePopUpNewUpdate->ClosePopUps();
}

INSTANTIATE_TEST_SUITE_P(DownloadNews, DownloadNewsTwoFailures,
                         testing::Values(TwoFailures{"digests", DownloadNews::Fails, DownloadNews::Fails,
                                                     "SHA-256 did not match; the file was removed"},
                                         TwoFailures{"transfers", DownloadNews::GoneRun, DownloadNews::GoneKept,
                                                     "The server answered 404 Not Found"}),
                         [](const testing::TestParamInfo<TwoFailures>& info) { return std::string(info.param.what); });

// A single failure, in a batch or alone, is told as its own news: its line in the status bar ("Download FAILED:",
// the package, the reason after a dash) and a notice of it that names the package; a success later in the batch
// does not replace the line.
TEST_F(DownloadNews, OneFailureIsToldAsItsOwnNews) {
  const struct {
    const char* what;
    std::map<std::string, Outcome> outcomes;
  } cases[] = {
      {"alone", {{"Atlas", Fails}}},
      {"in a batch, a success after it", {{"Atlas", Fails}, {"Tiler", Held}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Shutdown();
    fs::remove_all(folder_);
    DownloadAll(c.outcomes);
    ASSERT_TRUE(WaitUntil([this] { return OthersEnded(); })) << Status();
    hold_ = false;
    ASSERT_TRUE(WaitUntil([&] { return Count(KxUpdateEntry::StatusGotUpdateFile) == int(c.outcomes.size()) - 1; }));
    Pump();
    const std::string line = Status();
    EXPECT_EQ(line.rfind("Download FAILED: Atlas", 0), 0u) << line;
    EXPECT_NE(line.find(kDash + "SHA-256"), std::string::npos) << line;
    const std::vector<TfrmNoticePopUp*> notices = FailureNotices();
    ASSERT_EQ(notices.size(), 1u);
    const std::string body = Shown(notices.front());
    EXPECT_EQ(body.rfind("Atlas\r\n", 0), 0u) << "the package first: " << body;
    EXPECT_NE(body.find("SHA-256"), std::string::npos) << body;
    W()->NoticePopUpNewUpdate->ClosePopUps();
  }
}

// The status bar names as many of a batch's failed packages as its width holds, in the order they failed, and says
// how many more there are; wider, it names them all. The batch's one notice counts them all.
TEST_F(DownloadNews, ALongListOfFailuresIsFittedToTheStatusBar) {
  fs::create_directories(folder_ + "Atlas");
  WriteFile(folder_ + "Atlas/p.trovu",
            "<?xml version=\"1.0\"?>\n<root>\n<Local>\n<Label>Atlas</Label>\n<Version>1.0</Version>\n</Local>\n"
            "</root>\n");
  ASSERT_TRUE(Boot({"-nocheck", "-noselfdir", "-scandir=" + folder_}));
  ASSERT_EQ(W()->Manager->GetEntryCount(), 1);
  W()->Show();
  // Atlas still downloading: the failures are a batch's.
  KxUpdateEntry* atlas = W()->Manager->GetEntry(0);
  atlas->SetLastDownloadType(0);
  atlas->SetUpdateDownloadState(true, false);
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) {
    names.push_back("Package-" + std::to_string(i));
    W()->TellFile({"Download FAILED:", names.back(), "", "SHA-256 did not match.", true, true});
  }
  TBitmap measure;
  measure.Canvas()->Font()->Assign(W()->StatusBar->Font());
  const std::string lead = "Download FAILED for 12 packages: ";
  for (const int width : {700, 900, 4000}) {
    SCOPED_TRACE(width);
    W()->SetBounds(W()->Left(), W()->Top(), width, W()->Height());
    Pump();
    const std::string line = Status();
    ASSERT_EQ(line.rfind(lead, 0), 0u) << line;
    EXPECT_LE(measure.Canvas()->TextWidth(line), W()->StatusBar->ClientWidth() - 4) << line;
    // "Package-1, Package-2 and 10 more", or all twelve.
    std::string expected = lead;
    int shown = 0;
    while (shown < 12 && line.rfind(expected + (shown ? ", " : "") + names[shown], 0) == 0) {
      expected += (shown ? ", " : "") + names[shown];
      ++shown;
    }
    ASSERT_GT(shown, 0) << line;
    if (width == 4000) {
      EXPECT_EQ(shown, 12) << line;
    }
    if (shown < 12) expected += " and " + std::to_string(12 - shown) + " more";
    EXPECT_EQ(line, expected);
    if (shown < 12) {
      const std::string longer = lead + line.substr(lead.size(), line.find(" and ") - lead.size()) + ", " +
                                 names[shown] + " and " + std::to_string(11 - shown) + " more";
      EXPECT_GT(measure.Canvas()->TextWidth(longer), W()->StatusBar->ClientWidth() - 4) << "one name more would fit";
    }
  }
  EXPECT_TRUE(FailureNotices().empty());
  atlas->SetUpdateDownloadState(false, true);
  W()->UpdateBanner();
  const std::vector<TfrmNoticePopUp*> notices = FailureNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(Shown(notices.front()).rfind("12 packages:\r\nSHA-256 did not match: Package-1, Package-2", 0), 0u);
  EXPECT_EQ(Status().rfind(lead, 0), 0u) << "the count stays after the batch";
  W()->NoticePopUpNewUpdate->ClosePopUps();
}

// A batch that stored three updates and failed seventeen tells nothing in a notice until it ends, then two: the
// stored downloads together ("Download Complete:", the reason they share once: they came over plain http from this
// machine, with no SHA-256 to check), and the failures together after it, the newest. On a screen whose edge other
// notices fill, up to the last that fits, the batch's notices are the first that do not fit: each takes the oldest's
// place, so neither is dropped and the failures' is open, whole, inside the work area.
TEST_F(DownloadNews, ABatchTellsItsStoredDownloadsAndItsFailuresInANoticeEachAtItsEnd) {
  const std::string stored = "Not verified (no SHA-256 given); it came over plain http from this machine: ";
  const std::string failed = "SHA-256 did not match; the file was removed: ";
  std::map<std::string, Outcome> outcomes{{"StoreA", Kept}, {"StoreB", Kept}, {"StoreC", Held}};
  std::set<std::string> failures;
  for (int i = 1; i <= 17; ++i) {
    const std::string label = "Fail" + std::to_string(100 + i);
    outcomes[label] = Fails;
    failures.insert(label);
  }
  // The names a list line tells after `lead`, and how many more it counts.
  const auto told = [](const std::string& line, const std::string& lead, int& more) {
    std::set<std::string> names;
    more = 0;
    if (line.rfind(lead, 0) != 0) return names;
    std::string rest = line.substr(lead.size());
    const std::size_t andMore = rest.find(" and ");
    if (andMore != std::string::npos) {
      more = std::stoi(rest.substr(andMore + 5));
      rest.erase(andMore);
    }
    for (std::size_t at = 0;;) {
      const std::size_t end = rest.find(", ", at);
      names.insert(rest.substr(at, end - at));
      if (end == std::string::npos) return names;
      at = end + 2;
    }
  };
  // "Download the update file but don't install it", into the download folder.
  method_ = kMethodFolderOnly;
  // Notices already open at the screen's edge: none, all but one place, every place.
  enum Fill { kNone, kAllButOne, kFull };
  for (const Fill fill : {kNone, kAllButOne, kFull}) {
    SCOPED_TRACE(fill == kNone ? "an empty edge" : fill == kAllButOne ? "one place left" : "the edge full");
    Shutdown();
    fs::remove_all(folder_);
    DownloadAll(outcomes);
    ASSERT_TRUE(WaitUntil([this] { return OthersEnded(); })) << Status();
    TNoticePopUp* component = W()->NoticePopUpNewUpdate;
    EXPECT_TRUE(component->Notices().empty()) << "nothing is noticed before the batch ends";
    EXPECT_EQ(Status().rfind("Download FAILED for 17 packages: ", 0), 0u) << Status();

    const TRect work = Screen->WorkAreaRect();
    const int places = (work.bottom - work.top) / (MulDiv(component->Height, Screen->PixelsPerInch(), 96) + 2);
    ASSERT_GE(places, 2);
    const int fillers = fill == kNone ? 0 : fill == kAllButOne ? places - 1 : places;
    for (int i = 0; i < fillers; ++i) W()->ShowNewUpdatePopup("Trovix Warning", "Filler " + std::to_string(i));
    ASSERT_EQ(component->OpenCount(), fillers);

    hold_ = false;
    ASSERT_TRUE(WaitUntil([this] { return Count(KxUpdateEntry::StatusGotUpdateFile) == 3; }));
    Pump();
    const std::vector<TfrmNoticePopUp*> open = component->Notices();
    ASSERT_EQ(static_cast<int>(open.size()), std::min(places, fillers + 2));
    // The fillers left are the newest of them, in order; then the batch's two.
    for (std::size_t i = 0; i + 2 < open.size(); ++i)
      EXPECT_EQ(open[i]->lblText->Caption(), "Filler " + std::to_string(fillers - (open.size() - 2) + i));
    TfrmNoticePopUp* complete = open[open.size() - 2];
    TfrmNoticePopUp* failure = open.back();
    ASSERT_EQ(complete->lblTitle->Caption(), "Download Complete:");
    ASSERT_EQ(failure->lblTitle->Caption(), "Download FAILED:");

    std::vector<std::string> lines;
    const std::string body = Shown(failure);
    for (std::size_t at = 0;;) {
      const std::size_t end = body.find("\r\n", at);
      lines.push_back(body.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 2;
    }
    ASSERT_EQ(lines.size(), 2u) << body;
    EXPECT_EQ(lines[0], "17 packages:");
    int more = 0;
    const std::set<std::string> names = told(lines[1], failed, more);
    EXPECT_GE(names.size(), 5u) << body;
    EXPECT_EQ(static_cast<int>(names.size()) + more, 17) << body;
    for (const std::string& name : names) EXPECT_EQ(failures.count(name), 1u) << name;
    // Whole and inside the work area.
    EXPECT_TRUE(IsWindowVisible(failure->Handle()));
    EXPECT_EQ(failure->Height(), MulDiv(component->Height, Screen->PixelsPerInch(), 96));
    EXPECT_GE(failure->Top(), work.top);
    EXPECT_LE(failure->Top() + failure->Height(), work.bottom);

    const std::string completeBody = Shown(complete);
    ASSERT_EQ(completeBody.rfind("3 packages:\r\n", 0), 0u) << completeBody;
    EXPECT_EQ(told(completeBody.substr(13), stored, more), (std::set<std::string>{"StoreA", "StoreB", "StoreC"}))
        << completeBody;
    EXPECT_EQ(more, 0);
    EXPECT_EQ(Status().rfind("Download FAILED for 17 packages: ", 0), 0u) << "the count stays after the batch";
    component->ClosePopUps();
    Pump();
  }
}

// The status bar's line about a file at the window's own width: the reason gives way first, cut at its end with an
// ellipsis, and the file's name stays whole; only when the reason is down to its dash and an ellipsis do the path's
// folders leave its middle, and the name is cut last. Wide enough, the line is whole.
TEST_F(DownloadNews, TheStatusBarShortensTheReasonBeforeTheFilesName) {
  fs::create_directories(folder_);
  ASSERT_TRUE(Boot({"-nocheck", "-noselfdir", "-scandir=" + folder_}));
  W()->Show();
  Pump();
  const int ownWidth = W()->Width();
  const std::string ellipsis = "\xE2\x80\xA6", name = "mapmaker_v09_d.zip", downloads = "/home/ann/Downloads/";
  const std::string why = "Not verified (no SHA-256 given); it came over plain http from this machine.";
  const std::string lead = "Download Complete: Mapmaker: ";
  std::string deep = downloads;
  for (int i = 1; i <= 12; ++i) deep += "shelf-" + std::to_string(i) + "/";
  const std::string longName = "mapmaker_v09_d_" + std::string(200, 'x') + ".zip";
  enum Shown { kWhole, kReasonCut, kFoldersLeftOut, kNameCut };
  const struct {
    const char* what;
    int width;
    std::string path;
    Shown shown;
  } cases[] = {
      {"at the window's own width", ownWidth, downloads + name, kReasonCut},
      {"wide", 1600, downloads + name, kWhole},
      {"a deep path at the window's own width", ownWidth, deep + name, kFoldersLeftOut},
      {"a name longer than the bar", ownWidth, downloads + longName, kNameCut},
  };
  TBitmap measure;
  measure.Canvas()->Font()->Assign(W()->StatusBar->Font());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << ", " << c.width << " pixels wide");
    W()->SetBounds(W()->Left(), W()->Top(), c.width, W()->Height());
    Pump();
    W()->TellFile({"Download Complete:", "Mapmaker", c.path, why, false, false});
    const int room = W()->StatusBar->ClientWidth() - 4;
    const std::string line = Status();
    EXPECT_LE(measure.Canvas()->TextWidth(line), room) << line;
    ASSERT_EQ(line.rfind(lead, 0), 0u) << line;
    const std::size_t dash = line.rfind(kDash);
    ASSERT_NE(dash, std::string::npos) << line;
    const std::string path = line.substr(lead.size(), dash - lead.size()), reason = line.substr(dash + kDash.size());
    switch (c.shown) {
      case kWhole: EXPECT_EQ(line, lead + c.path + kDash + why); break;
      case kReasonCut: {
        // "Download Complete: Mapmaker: /home/ann/Downloads/mapmaker_v09_d.zip — Not verified (no SHA-256 given);
        // it ca…": the path whole, the reason's longest beginning that fits.
        EXPECT_EQ(path, c.path) << line;
        ASSERT_GT(reason.size(), ellipsis.size() + 10) << "a good part of the reason shows: " << line;
        ASSERT_EQ(reason.substr(reason.size() - ellipsis.size()), ellipsis) << line;
        const std::string begun = reason.substr(0, reason.size() - ellipsis.size());
        EXPECT_EQ(why.rfind(begun, 0), 0u) << line;
        EXPECT_GT(measure.Canvas()->TextWidth(lead + path + kDash + why.substr(0, begun.size() + 1) + ellipsis), room)
            << "a character more fits: " << line;
        break;
      }
      case kFoldersLeftOut: {
        EXPECT_EQ(reason, ellipsis) << "the reason gave way first: " << line;
        const std::size_t cut = path.find(ellipsis);
        ASSERT_NE(cut, std::string::npos) << line;
        EXPECT_EQ(c.path.rfind(path.substr(0, cut), 0), 0u) << line;
        EXPECT_EQ(path.substr(path.size() - name.size() - 1), "/" + name) << "the name whole: " << line;
        break;
      }
      case kNameCut:
        EXPECT_EQ(reason, ellipsis) << line;
        EXPECT_EQ(path.find('/'), std::string::npos) << "the folders went before the name: " << line;
        EXPECT_EQ(path.substr(path.size() - ellipsis.size()), ellipsis) << line;
        EXPECT_EQ(longName.rfind(path.substr(0, path.size() - ellipsis.size()), 0), 0u) << line;
        break;
    }
  }
}

// A check with nothing to ask says so when it ends, rather than leave "Checking for updates.." in the status bar.
TEST_F(DownloadNews, ACheckWithNothingToAskSaysSo) {
  const struct {
    const char* what;
    bool package, ticked;
    std::string status;
  } cases[] = {
      {"no package anywhere", false, false, "Nothing to check: no packages were found."},
      {"none ticked", true, false, "Nothing to check: no package is both shown and ticked."},
      {"a package ticked", true, true, "Ready to download updates."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Shutdown();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    outcomes_.clear();
    if (c.package) {
      outcomes_ = {{"Atlas", Kept}};
      fs::create_directories(folder_ + "Atlas");
      WriteFile(folder_ + "Atlas/p.trovu",
                "<?xml version=\"1.0\"?>\n<root>\n<Local>\n<Label>Atlas</Label>\n<Version>1.0</Version>\n"
                "<VersionFileRemote>" +
                    server_.Url("/Atlas.xml") + "</VersionFileRemote>\n</Local>\n</root>\n");
    }
    ASSERT_TRUE(Boot({"-nocheck", "-noselfdir", "-scandir=" + folder_}));
    ASSERT_EQ(W()->Manager->GetEntryCount(), c.package ? 1 : 0);
    if (c.package) W()->Manager->GetEntry(0)->SetEnabled(c.ticked);
    // As the next beat of the timers shows it.
    W()->UpdateBanner();
    W()->CheckUpdatesNow(true);
    ASSERT_TRUE(WaitUntil([this] {
      W()->UpdateBanner();
      return W()->Manager->GetPassKind() == KxPassKind::None && W()->BannerMode != bmCancel &&
             W()->Manager->GetEntryCounts().busy == 0;
    }));
    EXPECT_EQ(Status(), c.status);
  }
}

}  // namespace
