// What the window says of downloads that ended, alone or in a batch, and of a check with nothing to ask: the status
// bar's line and the notices, for packages the engine downloads from a server on this machine.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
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
    Fails,       // its version file names a SHA-256 the update does not have
    Kept,        // kept in the download folder
    Held,        // kept, once the test lets the server answer
    HeldFails,   // fails as Fails does, once the test lets the server answer
    HeldLonger,  // kept, once the test lets the server answer its second hold (holdLonger_)
    // Its update's transfer fails (the server answers 404), where it was to be run, or kept.
    GoneRun,
    GoneKept,
    // Its update's server is busy (it answers 503), where it was to be kept.
    BusyKept,
    // Its version file is not there (the server answers 404), or its answer is held until the test lets it go.
    CheckFails,
    CheckHeld,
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
              if (it->second == BusyKept) {
                r.status = 503;
                return;
              }
              if (it->second == Held || it->second == HeldFails) {
                ++held_;
                // Bounded: the fixture's end lets it go.
                for (int i = 0; hold_ && i < 4000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
              if (it->second == HeldLonger) {
                ++held_;
                for (int i = 0; holdLonger_ && i < 4000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
              r.set_content("the update of " + label, "application/octet-stream");
              return;
            }
            if (it->second == CheckFails) {
              r.status = 404;
              return;
            }
            if (it->second == CheckHeld) {
              ++held_;
              for (int i = 0; hold_ && i < 4000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            const std::string digest = it->second == Fails || it->second == HeldFails
                                           ? "<Program_Sha256>" + std::string(64, 'a') + "</Program_Sha256>\n"
                                           : "";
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
    holdLonger_ = false;
  }

  // Boots on these packages, checks them and downloads their updates.
  void DownloadAll(const std::map<std::string, Outcome>& outcomes) {
    WritePackages(outcomes);
    ASSERT_TRUE(Boot({"-nocheck", "-scandir=" + folder_}));
    ASSERT_EQ(W()->Manager->GetEntryCount(), static_cast<int>(outcomes.size()));
    W()->CheckUpdatesNow(true);
    ASSERT_TRUE(WaitUntil([&] { return Count(KxUpdateEntry::StatusGotVersion) == static_cast<int>(outcomes.size()); }))
        << "the check did not end";
    if (method_ >= 0) W()->Manager->SetUpdateMethod(method_);
    W()->InstallAll(true);
  }

  // A fresh start on two packages downloaded at once: Slowpoke's download held by the server, Gone's kept; the window
  // shown wide enough for a line that tells both.
  void BootWithSlowpokeHeldAndGoneKept() {
    Shutdown();
    fs::remove_all(folder_);
    DownloadAll({{"Slowpoke", Held}, {"Gone", Kept}});
    ASSERT_TRUE(WaitUntil([this] { return held_ == 1 && Count(KxUpdateEntry::StatusGotUpdateFile) == 1; }));
    W()->Show();
    W()->SetBounds(W()->Left(), W()->Top(), 1400, W()->Height());
  }

  // BootWithSlowpokeHeldAndGoneKept, then a second start through the guard, which asks for no check (this process
  // was started with "-nocheck"): its rescan has stopped Slowpoke's download and ended, and the status bar says so.
  void SecondStartStopsSlowpoke() {
    ASSERT_NO_FATAL_FAILURE(BootWithSlowpokeHeldAndGoneKept());
    StartedProgram second(std::string(TROVIX_BUILD_DIR) + "/trovix", {}, {{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(second.started());
    ASSERT_EQ(second.Wait(kProgramBound, Pump), 0) << "the second start did not hand its arguments over";
    ASSERT_TRUE(WaitUntil(
        [&] {
          W()->TimerUpdateProgressTimer(nullptr);
          return W()->Manager->GetPassKind() == KxPassKind::None && W()->RowFillNext < 0;
        },
        int(kProgramBound.count())));
    Pump();
    ASSERT_EQ(Status(), "Rescan stopped 1 download: Slowpoke.");
  }

  // The packages' description files, each asking the server for its version file and its update.
  void WritePackages(const std::map<std::string, Outcome>& outcomes) {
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
  }

  KxUpdateEntry* EntryOf(const std::string& label) const {
    return W()->Manager ? W()->Manager->FindEntryByLabel(label) : nullptr;
  }
  int RowOf(const std::string& label) {
    for (int row = 0; row < W()->GsGridUpdates->GetRowCount(); ++row)
      if (const KxUpdateEntry* entry = W()->GetEntryAtRow(row); entry && entry->GetLocalLabel() == label) return row;
    return -1;
  }
  // The check under way has ended, and the window's tick has seen its end.
  bool CheckEnded() {
    if (W()->Manager->GetPassKind() != KxPassKind::None || W()->Manager->GetVersionsPending()) return false;
    W()->TimerUpdateProgressTimer(nullptr);
    return W()->BannerMode != bmCancel;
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
      held += outcome == Held || outcome == HeldFails;
      failed += outcome == Fails || outcome == GoneRun || outcome == GoneKept || outcome == BusyKept;
    }
    return held_ == held && Count(KxUpdateEntry::StatusGetUpdateFailed) == failed &&
           Count(KxUpdateEntry::StatusGotUpdateFile) == static_cast<int>(outcomes_.size()) - held - failed;
  }

  // Trovix started, its window shown, on one package, Atlas, that names no version file.
  void BootOnAtlasAlone() {
    fs::create_directories(folder_ + "Atlas");
    WriteFile(folder_ + "Atlas/p.trovu",
              "<?xml version=\"1.0\"?>\n<root>\n<Local>\n<Label>Atlas</Label>\n<Version>1.0</Version>\n</Local>\n"
              "</root>\n");
    ASSERT_TRUE(Boot({"-nocheck", "-noselfdir", "-scandir=" + folder_}));
    // The start's rescan has ended (on a busy machine its walk of the folders may outlast the first beats), so that
    // its line no longer replaces what the test tells.
    ASSERT_TRUE(WaitUntil([this] { return W()->Manager->GetPassKind() == KxPassKind::None && W()->RowFillNext < 0; }));
    ASSERT_EQ(W()->Manager->GetEntryCount(), 1);
    W()->Show();
  }

  std::string Status() const { return W()->StatusBar->SimpleText(); }
  // The open notices of failed downloads.
  std::vector<TfrmNoticePopUp*> FailureNotices() const {
    std::vector<TfrmNoticePopUp*> notices;
    for (TfrmNoticePopUp* n : W()->NoticePopUpNewUpdate->Notices())
      if (n->lblTitle->Caption() == "Download FAILED:") notices.push_back(n);
    return notices;
  }
  // A notice's body by its lines.
  static std::vector<std::string> Lines(const std::string& body) {
    std::vector<std::string> lines;
    for (std::size_t at = 0;;) {
      const std::size_t end = body.find("\r\n", at);
      lines.push_back(body.substr(at, end - at));
      if (end == std::string::npos) return lines;
      at = end + 2;
    }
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
  std::atomic<bool> holdLonger_{true};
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
  W()->SetSortColumn("GsTextColumn_Label", 0);
  W()->ResortGrid();
  ASSERT_TRUE(WaitUntil([this] { return OthersEnded(); })) << Status();
  // In the grid's order, whichever failed first.
  const std::string during = Status();
  EXPECT_EQ(during, "Download FAILED for 2 packages: Atlas, Mapmaker");
  EXPECT_TRUE(FailureNotices().empty()) << "no failure is noticed before the batch ends";

  hold_ = false;
  ASSERT_TRUE(WaitUntil([this] { return Count(KxUpdateEntry::StatusGotUpdateFile) == 2; }));
  Pump();
  EXPECT_EQ(Status(), during) << "the count stays after the batch";
  const std::vector<TfrmNoticePopUp*> notices = FailureNotices();
  ASSERT_EQ(notices.size(), 1u) << "one notice for the batch's failures";
  // The reason they share, once.
  EXPECT_EQ(Shown(notices.front()), std::string("2 packages:\r\n") + c.reason + ": Atlas, Mapmaker");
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
// how many more there are; wider, it names them all. The batch's one notice counts them all. A check's failed
// packages are counted the same way, without a notice, and the count stays at the check's end.
TEST_F(DownloadNews, ALongListOfFailuresIsFittedToTheStatusBar) {
  for (const bool checks : {false, true}) {
    SCOPED_TRACE(checks ? "failed checks" : "failed downloads");
    Shutdown();
    fs::remove_all(folder_);
    ASSERT_NO_FATAL_FAILURE(BootOnAtlasAlone());
    KxUpdateEntry* atlas = W()->Manager->GetEntry(0);
    if (checks) {
      W()->CheckUpdatesNow(true);
    } else {
      // Atlas still downloading: the failures are a batch's.
      atlas->SetLastDownloadType(0);
      atlas->SetUpdateDownloadState(true, false);
    }
    std::vector<std::string> names;
    for (int i = 1; i <= 12; ++i) {
      names.push_back("Package-" + std::to_string(i));
      if (checks)
        W()->TellCheckFailed({"Version check FAILED:", names.back(), "http://127.0.0.1:9/" + names.back() + ".xml",
                              "Nothing answered at 127.0.0.1 port 9.", true, false});
      else
        W()->TellFile({"Download FAILED:", names.back(), "", "SHA-256 did not match.", true, true});
    }
    TBitmap measure;
    measure.Canvas()->Font()->Assign(W()->StatusBar->Font());
    const std::string lead = checks ? "Version check FAILED for 12 packages: " : "Download FAILED for 12 packages: ";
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
    if (checks) {
      ASSERT_TRUE(WaitUntil([this] { return CheckEnded(); }));
      EXPECT_TRUE(W()->NoticePopUpNewUpdate->Notices().empty()) << "failed checks have no notice";
    } else {
      atlas->SetUpdateDownloadState(false, true);
      W()->UpdateBanner();
      const std::vector<TfrmNoticePopUp*> notices = FailureNotices();
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(Shown(notices.front()).rfind("12 packages:\r\nSHA-256 did not match: Package-1, Package-2", 0), 0u);
    }
    EXPECT_EQ(Status().rfind(lead, 0), 0u) << "the count stays after the batch or the check";
    W()->NoticePopUpNewUpdate->ClosePopUps();
  }
}

// Names shorter than the words that count the rest ("A, B, C" against "A and 2 more") make the whole list shorter than
// some of its cuts: at the width that holds the whole list to the pixel it is named whole, and a pixel less names as
// many as fit with the count of the rest, never a cut longer than the whole.
TEST_F(DownloadNews, AListShorterWholeThanCutIsNamedWholeWhereItFits) {
  ASSERT_NO_FATAL_FAILURE(BootOnAtlasAlone());
  KxUpdateEntry* atlas = W()->Manager->GetEntry(0);
  atlas->SetLastDownloadType(0);
  atlas->SetUpdateDownloadState(true, false);
  std::vector<std::string> names;
  // As many as make the list wider than the window may be narrow.
  for (const char letter : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
    names.emplace_back(1, letter);
    W()->TellFile({"Download FAILED:", names.back(), "", "SHA-256 did not match.", true, true});
  }
  TBitmap measure;
  measure.Canvas()->Font()->Assign(W()->StatusBar->Font());
  const auto line = [&](std::size_t shown) {
    std::string text = "Download FAILED for " + std::to_string(names.size()) + " packages";
    for (std::size_t i = 0; i < shown; ++i) text += (i == 0 ? ": " : ", ") + names[i];
    return shown > 0 && shown < names.size() ? text + " and " + std::to_string(names.size() - shown) + " more" : text;
  };
  const int whole = measure.Canvas()->TextWidth(line(names.size()));
  ASSERT_GT(measure.Canvas()->TextWidth(line(names.size() - 1)), whole) << "the premise: a cut longer than the whole";
  for (const int room : {whole, whole - 1}) {
    SCOPED_TRACE(room);
    // The window as wide as gives its status bar that room (its text is drawn 2 pixels in from each end).
    W()->SetBounds(W()->Left(), W()->Top(), W()->Width() + room + 4 - W()->StatusBar->ClientWidth(), W()->Height());
    Pump();
    ASSERT_EQ(W()->StatusBar->ClientWidth() - 4, room);
    std::size_t most = 0;
    for (std::size_t shown = 1; shown < names.size(); ++shown)
      if (measure.Canvas()->TextWidth(line(shown)) <= room) most = shown;
    EXPECT_EQ(Status(), room == whole ? line(names.size()) : line(most));
  }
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

    const std::string body = Shown(failure);
    const std::vector<std::string> lines = Lines(body);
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

    // Below the folder they went to.
    const std::string completeBody = Shown(complete);
    const std::size_t head = completeBody.find("\r\n3 packages:\r\n");
    ASSERT_NE(head, std::string::npos) << completeBody;
    EXPECT_EQ(completeBody.substr(0, head).substr(head - 10), "Downloads/") << completeBody;
    EXPECT_EQ(told(completeBody.substr(head + 15), stored, more), (std::set<std::string>{"StoreA", "StoreB", "StoreC"}))
        << completeBody;
    EXPECT_EQ(more, 0);
    EXPECT_EQ(Status().rfind("Download FAILED for 17 packages: ", 0), 0u) << "the count stays after the batch";
    component->ClosePopUps();
    Pump();
  }
}

// The status bar's line about a failure gives way piece by piece where the bar is too narrow, in this order: the
// address's query (which is no part of the file's name, by characters down to "?…"), the folders out of the path's
// middle, the host, then the name in its middle (keeping its start and its extension); only then the reason, by words
// from its end down to the words that say what happened; then what is left of the path, and the reason has the room.
// At each step's boundary: the width that just holds the line as that step leaves it shows it, a pixel less gives way
// further.
TEST_F(DownloadNews, TheStatusLineGivesWayInOrderAndKeepsTheReason) {
  // A label long enough that the shortest lines are wider than the window's least width.
  const std::string probe =
      "Probe, a package whose label is long enough to widen even its shortest line past the window's least width";
  WritePackages({{probe, Kept}});
  ASSERT_TRUE(Boot({"-nocheck", "-noselfdir", "-scandir=" + folder_}));
  W()->Show();
  Pump();
  const int frame = W()->Width() - W()->StatusBar->ClientWidth();
  TBitmap measure;
  measure.Canvas()->Font()->Assign(W()->StatusBar->Font());
  const auto widthOf = [&](const std::string& text) { return measure.Canvas()->TextWidth(text); };
  const std::string ellipsis = "\xE2\x80\xA6", host = "http://127.0.0.1:40123/", folders = "files/2026/stable/";
  const std::string start = "probe-setup", type = ".sh", query = "?token=abcdef0123456789";
  const std::string why =
      "Not run: it came over plain http, and no SHA-256 for it came over https; the file was removed.";
  const KxFailure refused = KxFailure::Trust(why, host + folders + start + type + query);
  const std::string lead = "Download FAILED: " + probe + ": ";
  const std::string shortest = ellipsis + "/p" + ellipsis + type + "?" + ellipsis;
  const struct {
    const char* what;
    std::string line;  // as it is shown at the width that just holds it
  } steps[] = {
      {"the query gone", lead + host + folders + start + type + "?" + ellipsis + kDash + why},
      {"every folder gone", lead + host + ellipsis + "/" + start + type + "?" + ellipsis + kDash + why},
      {"the host gone", lead + ellipsis + "/" + start + type + "?" + ellipsis + kDash + why},
      {"the name at its shortest", lead + shortest + kDash + why},
      {"the reason down to its key words", lead + shortest + kDash + "Not run" + ellipsis},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const int width = widthOf(steps[i].line) + 4 + frame;
    for (const int less : {0, 1}) {
      SCOPED_TRACE(testing::Message() << steps[i].what << (less ? ", a pixel less" : ""));
      W()->SetBounds(W()->Left(), W()->Top(), width - less, W()->Height());
      Pump();
      ASSERT_EQ(W()->Width(), width - less) << "narrower than the window's least width: " << steps[i].line;
      EntryOf(probe)->TellFailure(refused);
      W()->NoticePopUpNewUpdate->ClosePopUps();
      const std::string line = Status();
      EXPECT_LE(widthOf(line), W()->StatusBar->ClientWidth() - 4) << line;
      if (less == 0) {
        EXPECT_EQ(line, steps[i].line);
      } else if (i + 1 < std::size(steps)) {
        EXPECT_NE(line, steps[i].line);
        EXPECT_GE(line.size(), steps[i + 1].line.size()) << "not past the next step: " << line;
      } else {
        // The path gone, its colon with it; the reason has its room back, its key words first.
        EXPECT_EQ(line.rfind("Download FAILED: " + probe + kDash + "Not run: it came", 0), 0u) << line;
        EXPECT_EQ(line.find("probe-setup"), std::string::npos) << line;
      }
    }
  }
  // Between two boundaries, a piece gives way only as far as it must: the query's or the name's beginning stays, cut
  // where a character ends, an ellipsis after it (and the name's extension).
  const struct {
    const char* what;
    std::string longer, shorter;  // the lines at the boundaries around it
    std::string before, piece, after;
  } between[] = {
      {"the query in part", lead + host + folders + start + type + query + kDash + why, steps[0].line,
       host + folders + start + type, query, kDash},
      {"the name in part", steps[2].line, steps[3].line, ellipsis + "/", start, type + "?"},
  };
  for (const auto& b : between) {
    SCOPED_TRACE(b.what);
    const int width = (widthOf(b.longer) + widthOf(b.shorter)) / 2 + 4 + frame;
    W()->SetBounds(W()->Left(), W()->Top(), width, W()->Height());
    Pump();
    EntryOf(probe)->TellFailure(refused);
    W()->NoticePopUpNewUpdate->ClosePopUps();
    bool inPart = false;
    for (std::size_t kept = 2; kept < b.piece.size(); ++kept)
      inPart = inPart || Status().find(b.before + b.piece.substr(0, kept) + ellipsis + b.after) != std::string::npos;
    EXPECT_TRUE(inPart) << Status();
    EXPECT_NE(Status().find(kDash + why), std::string::npos) << "the reason whole: " << Status();
  }
}

// A file's line is made of what its news has, each part where the user reads it: the package, then the path after a
// colon, the reason after a dash; what is missing takes its colon or its dash with it. Where the bar holds it whole it
// is the line the engine composes for a window that cannot shorten a path.
TEST_F(DownloadNews, AFileLineJoinsThePartsItsNewsHas) {
  ASSERT_NO_FATAL_FAILURE(BootOnAtlasAlone());
  W()->SetBounds(W()->Left(), W()->Top(), 1400, W()->Height());
  Pump();
  const std::string path = "/home/ann/Downloads/atlas-2.0.bin", why = "The folder is full.";
  const struct {
    FileNews news;
    std::string line;
  } cases[] = {
      {{"Download FAILED:", "Atlas", path, why, true}, "Download FAILED: Atlas: " + path + kDash + why},
      {{"Download FAILED:", "Atlas", "", why, true}, "Download FAILED: Atlas" + kDash + why},
      {{"Download FAILED:", "", path, why, true}, "Download FAILED: " + path + kDash + why},
      {{"Download FAILED:", "", "", why, true}, "Download FAILED: " + why},
      {{"Download Complete:", "Atlas", path, "", false}, "Download Complete: Atlas: " + path},
      {{"Download Complete:", "Atlas", "", "", false}, "Download Complete: Atlas"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    W()->SetStatusText("");
    W()->TellFile(c.news);
    EXPECT_EQ(Status(), c.line);
    EXPECT_EQ(Status(), MakeFileStatusLine(c.news).Text());
  }
  W()->NoticePopUpNewUpdate->ClosePopUps();
}

// At the window's own width, and with less room (a long label), the words that say what happened stay while anything of
// the path can give way, whatever the path: an address with a query (a signed link), a long address, a deep folder, a
// name too long for the bar, which shortens in its middle and keeps its extension.
TEST_F(DownloadNews, TheStatusLineKeepsEachReasonsKeyWords) {
  const std::string narrow = "Slowpoke, whose label takes a third of the status bar";
  WritePackages({{"Slowpoke", Kept}, {narrow, Kept}});
  ASSERT_TRUE(Boot({"-nocheck", "-noselfdir", "-scandir=" + folder_}));
  W()->Show();
  Pump();
  TBitmap measure;
  measure.Canvas()->Font()->Assign(W()->StatusBar->Font());
  const std::string ellipsis = "\xE2\x80\xA6", host = "http://127.0.0.1:40123/";
  std::string mirror = host, deep = "/home/ann/Downloads/";
  for (int i = 1; i <= 12; ++i) mirror += "mirror-" + std::to_string(i) + "/";
  for (int i = 1; i <= 12; ++i) deep += "shelf-" + std::to_string(i) + "/";
  const std::string signedLink = host + "dl/Gone_v20.sh?token=" + std::string(48, 'f') + "&expires=1893456000";
  const std::string longName = "longpath_with_a_long_file_name_for_testing.bin";
  const std::string tooLong = "mapmaker_v09_d_" + std::string(300, 'x') + ".zip";
  const struct {
    const char* what;
    KxFailure failure;
    std::string key;   // the words that say what happened
    std::string name;  // the file's name, "" for a folder
    bool whole;        // the name whole at the window's own width
  } cases[] = {
      {"404 at a signed link", KxFailure::Network("The server answered 404 Not Found.", signedLink), "404 Not Found",
       "Gone_v20.sh", true},
      {"503 at a long address", KxFailure::Network("The server answered 503 Service Unavailable.", mirror + longName),
       "503 Service Unavailable", longName, false},
      {"not run, a name too long for the bar",
       KxFailure::Trust(
           "Not run: it came over plain http, and no SHA-256 for it came over https; the file was removed.",
           host + "dl/" + tooLong),
       "Not run", tooLong, false},
      {"the digest, a deep folder", KxFailure::Digest("SHA-256 did not match; the file was removed.", deep),
       "SHA-256 did not match", "", false},
      {"a full folder", KxFailure::DiskError(ENOSPC, deep), "The folder is full", "", false},
      {"every name taken", KxFailure::Disk("Every name for x.bin up to x_1000.bin is taken.", deep),
       "Every name for x.bin up to x_1000.bin is taken", "", false},
  };
  const int room = W()->StatusBar->ClientWidth() - 4;
  ASSERT_GT(measure.Canvas()->TextWidth("Download FAILED: " + narrow), room / 3);
  for (const std::string& label : {std::string("Slowpoke"), narrow}) {
    const bool wide = label == "Slowpoke";
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (wide ? "" : ", with less room"));
      EntryOf(label)->TellFailure(c.failure);
      W()->NoticePopUpNewUpdate->ClosePopUps();
      const std::string line = Status();
      EXPECT_LE(measure.Canvas()->TextWidth(line), room) << line;
      EXPECT_EQ(line.rfind("Download FAILED: " + label, 0), 0u) << line;
      EXPECT_NE(line.find(c.key), std::string::npos) << "the key words: " << line;
      const std::size_t dash = line.find(kDash);
      ASSERT_NE(dash, std::string::npos) << line;
      const std::string lead = "Download FAILED: " + label + ": ";
      if (line.rfind(lead, 0) != 0) continue;  // the path has given way whole
      const std::string path = line.substr(lead.size(), dash - lead.size());
      if (c.name.empty()) continue;
      // The name's start and its extension, after what is left of the folders; what is left of a query after it.
      const std::size_t query = path.find('?');
      const std::string beforeQuery = path.substr(0, query);
      if (query != std::string::npos) {
        EXPECT_EQ(path.substr(path.size() - ellipsis.size()), ellipsis) << "the query gave way first: " << path;
      }
      const std::string name = beforeQuery.substr(beforeQuery.rfind('/') + 1);
      const std::string extension = c.name.substr(c.name.rfind('.'));
      ASSERT_GT(name.size(), extension.size()) << path;
      EXPECT_EQ(name.substr(name.size() - extension.size()), extension) << path;
      const std::string begun = name.substr(0, std::min(name.find(ellipsis), name.size() - extension.size()));
      EXPECT_FALSE(begun.empty()) << path;
      EXPECT_EQ(c.name.rfind(begun, 0), 0u) << "its start: " << path;
      if (c.whole && wide) {
        EXPECT_EQ(name, c.name) << "the name whole at the window's own width: " << path;
      } else if (name != c.name) {
        EXPECT_EQ(name, begun + ellipsis + extension) << "cut in its middle: " << path;
      }
    }
  }
}

// A package whose version check failed is told by its package, with the address asked and the reason, and no notice:
// one failure as its own line, several counted with their names. At the check's end the line stays, where the
// banner's role text ("Ready to download updates.") would have replaced it. The packages are told through the entry's
// own telling, once its row shows the failure, as the engine tells them (told twice, a package counts once).
TEST_F(DownloadNews, AFailedCheckIsToldByItsPackageAndStaysAtTheChecksEnd) {
  const std::string why = "The server answered 404 Not Found.";
  const struct {
    const char* what;
    std::vector<std::string> failing;
  } cases[] = {
      {"one", {"Oldtimer"}},
      {"two", {"Downserver", "Oldtimer"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Shutdown();
    fs::remove_all(folder_);
    std::map<std::string, Outcome> outcomes{{"Atlas", Kept}, {"Slowcheck", CheckHeld}};
    for (const std::string& label : c.failing) outcomes[label] = CheckFails;
    WritePackages(outcomes);
    ASSERT_TRUE(Boot({"-nocheck", "-scandir=" + folder_}));
    W()->Show();
    W()->SetBounds(W()->Left(), W()->Top(), 1400, W()->Height());
    W()->SetSortColumn("GsTextColumn_Label", 0);
    W()->ResortGrid();
    Pump();
    W()->CheckUpdatesNow(true);
    const int failing = static_cast<int>(c.failing.size());
    ASSERT_TRUE(WaitUntil([&] { return Count(KxUpdateEntry::StatusGetVersionFailed) == failing && held_ == 1; }));
    for (const std::string& label : c.failing)
      EntryOf(label)->TellCheckFailed(KxFailure::Network(why, server_.Url("/" + label + ".xml")));
    const std::string expected =
        failing == 1 ? "Version check FAILED: Oldtimer: " + server_.Url("/Oldtimer.xml") + kDash + why : "";
    const auto told = [&] {
      const std::string line = Status();
      return line == (failing == 1 ? expected : "Version check FAILED for 2 packages: Downserver, Oldtimer");
    };
    EXPECT_TRUE(told()) << Status();
    EXPECT_TRUE(W()->NoticePopUpNewUpdate->Notices().empty()) << "a failed check has no notice";

    hold_ = false;
    ASSERT_TRUE(WaitUntil([this] { return CheckEnded(); }));
    EXPECT_EQ(W()->BannerMode, bmUpdate);
    EXPECT_TRUE(told()) << "the check's end keeps it: " << Status();
    EXPECT_TRUE(W()->NoticePopUpNewUpdate->Notices().empty());
    // A new check takes it away.
    W()->CheckUpdatesNow(true);
    EXPECT_EQ(Status(), "Checking for updates..");
  }
}

// Selecting a row that shows a failure, of its check or of its download, says why as the failure's news said it;
// another row says its file and address, as before; a row selected again says it again.
TEST_F(DownloadNews, SelectingAFailedRowSaysWhy) {
  WritePackages({{"Oldtimer", CheckFails}, {"Wrong", GoneKept}, {"Atlas", Kept}});
  ASSERT_TRUE(Boot({"-nocheck", "-scandir=" + folder_}));
  W()->Show();
  W()->SetBounds(W()->Left(), W()->Top(), 1400, W()->Height());
  W()->CheckUpdatesNow(true);
  ASSERT_TRUE(WaitUntil([this] {
    return Count(KxUpdateEntry::StatusGetVersionFailed) == 1 && Count(KxUpdateEntry::StatusGotVersion) == 2;
  }));
  const std::string checkWhy = "The server answered 404 Not Found.";
  EntryOf("Oldtimer")->TellCheckFailed(KxFailure::Network(checkWhy, server_.Url("/Oldtimer.xml")));
  W()->InstallAll(true);
  ASSERT_TRUE(WaitUntil([this] {
    return Count(KxUpdateEntry::StatusGetUpdateFailed) == 1 && Count(KxUpdateEntry::StatusGotUpdateFile) == 1;
  }));
  EntryOf("Wrong")->TellFailure(KxFailure::Network(checkWhy, server_.Url("/Wrong.bin")));
  ASSERT_TRUE(WaitUntil([this] { return W()->BannerMode != bmCancel; }));
  W()->NoticePopUpNewUpdate->ClosePopUps();
  const struct {
    const char* label;
    std::string status;  // "": the file and the address
  } selections[] = {
      {"Oldtimer", "Version check FAILED: Oldtimer: " + server_.Url("/Oldtimer.xml") + kDash + checkWhy},
      {"Atlas", ""},
      {"Wrong", "Download FAILED: Wrong: " + server_.Url("/Wrong.bin") + kDash + checkWhy},
      {"Oldtimer", "Version check FAILED: Oldtimer: " + server_.Url("/Oldtimer.xml") + kDash + checkWhy},
  };
  for (const auto& s : selections) {
    SCOPED_TRACE(s.label);
    const int row = RowOf(s.label);
    ASSERT_GE(row, 0);
    W()->GsGridUpdatesSelectCell(W()->GsGridUpdates, 4, row);
    if (s.status.empty()) {
      EXPECT_EQ(Status().rfind(folder_ + s.label + "/p.trovu (", 0), 0u) << Status();
    } else {
      EXPECT_EQ(Status(), s.status);
    }
  }
}

// A failure told in the status bar stays there through the downloads after it, each its own batch: their successes
// do not replace it, and their notices give their places at a full edge of the screen before its notice does. A check
// that begins takes the hold away, and a newer failure replaces it.
TEST_F(DownloadNews, AFailureStaysThroughLaterSuccessesInTheStatusBarAndAtTheScreensEdge) {
  WritePackages({{"Atlas", CheckHeld}});
  ASSERT_TRUE(Boot({"-nocheck", "-noselfdir", "-scandir=" + folder_}));
  W()->Show();
  W()->SetBounds(W()->Left(), W()->Top(), 1400, W()->Height());
  Pump();
  TNoticePopUp* component = W()->NoticePopUpNewUpdate;
  ASSERT_EQ(component->OpenCount(), 0);
  const TRect work = Screen->WorkAreaRect();
  const int places = (work.bottom - work.top) / (MulDiv(component->Height, Screen->PixelsPerInch(), 96) + 2);
  ASSERT_GE(places, 2);
  const std::string downloads = "/home/ann/Downloads/";
  const std::string failed = "Download FAILED: Atlas: " + downloads + kDash + "The folder is full.";
  W()->TellFile({"Download FAILED:", "Atlas", downloads, "The folder is full.", true, true});
  ASSERT_EQ(Status(), failed);
  for (int i = 1; i <= places + 2; ++i) {
    SCOPED_TRACE(i);
    W()->TellFile({"Download Complete:", "Package-" + std::to_string(i),
                   downloads + "package_" + std::to_string(i) + ".zip", "", false, true});
    EXPECT_EQ(Status(), failed);
    EXPECT_EQ(FailureNotices().size(), 1u) << "the failure's notice is open";
    EXPECT_EQ(component->OpenCount(), std::min(places, i + 1));
  }
  // The newest successes are open beside it.
  const std::vector<TfrmNoticePopUp*> open = component->Notices();
  EXPECT_EQ(Shown(open.back()), "Package-" + std::to_string(places + 2) + "\r\n" + downloads + "package_" +
                                    std::to_string(places + 2) + ".zip");
  W()->CheckUpdatesNow(true);
  EXPECT_EQ(Status(), "Checking for updates..");
  W()->TellFile({"Download Complete:", "Tiler", downloads + "tiler.zip", "", false, false});
  EXPECT_EQ(Status(), "Download Complete: Tiler: " + downloads + "tiler.zip") << "after new work, a success is told";
  W()->TellFile({"Download FAILED:", "Mapmaker", "", "SHA-256 did not match.", true, false});
  W()->TellFile({"Download FAILED:", "Compass", "", "The connection was reset.", true, false});
  EXPECT_EQ(Status(), "Download FAILED: Compass" + kDash + "The connection was reset.") << "the newer failure";
  component->ClosePopUps();
}

// A batch's stored downloads are told in one notice that says once where they went, the folder on a line above the
// count, and lists them in the order of the grid's rows, not the order they arrived in.
TEST_F(DownloadNews, StoredDownloadsAreListedBelowTheirFolderInTheGridsOrder) {
  method_ = kMethodFolderOnly;
  // Alpha comes last.
  DownloadAll({{"Zulu", Kept}, {"Mike", Kept}, {"Alpha", Held}});
  ASSERT_TRUE(WaitUntil([this] { return Count(KxUpdateEntry::StatusGotUpdateFile) == 2 && held_ == 1; }));
  W()->SetSortColumn("GsTextColumn_Label", 0);
  W()->ResortGrid();
  ASSERT_EQ(RowOf("Alpha"), 0);
  ASSERT_EQ(RowOf("Zulu"), 2);
  hold_ = false;
  ASSERT_TRUE(WaitUntil([this] { return Count(KxUpdateEntry::StatusGotUpdateFile) == 3; }));
  Pump();
  const std::vector<TfrmNoticePopUp*> open = W()->NoticePopUpNewUpdate->Notices();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open.front()->lblTitle->Caption(), "Download Complete:");
  const std::string body = Shown(open.front());
  const std::string folder = dir_ / "home/Downloads/";
  const std::string list =
      "\r\n3 packages:\r\nNot verified (no SHA-256 given); it came over plain http from this "
      "machine: Alpha, Mike, Zulu";
  ASSERT_GT(body.size(), list.size()) << body;
  EXPECT_EQ(body.substr(body.size() - list.size()), list) << body;
  // The folder on one line, shortened in its middle if it must be.
  const std::string head = body.substr(0, body.size() - list.size());
  EXPECT_EQ(head.find("\r\n"), std::string::npos) << body;
  const std::size_t cut = head.find("\xE2\x80\xA6");
  if (cut == std::string::npos) {
    EXPECT_EQ(head, folder);
  } else {
    EXPECT_EQ(folder.rfind(head.substr(0, cut), 0), 0u) << head;
    EXPECT_EQ(head.substr(head.size() - 10), "Downloads/") << head;
  }
  W()->NoticePopUpNewUpdate->ClosePopUps();
}

// A batch's failures are listed in the grid's order, whatever order they came in: in the status bar while the batch
// goes on and after it, and in its notice, where the failures of one kind are told together (what the network refused
// before what the digest did) and those that share their words on one line. Sorted again, the status bar's list
// follows the rows.
TEST_F(DownloadNews, FailuresAreListedInTheGridsOrderAndTheirNoticeByKind) {
  // Alpha fails last.
  DownloadAll({{"Zulu", GoneKept}, {"Mike", Fails}, {"Kilo", GoneRun}, {"Alpha", HeldFails}});
  W()->SetSortColumn("GsTextColumn_Label", 0);
  W()->ResortGrid();
  ASSERT_TRUE(WaitUntil([this] { return OthersEnded(); })) << Status();
  EXPECT_EQ(Status(), "Download FAILED for 3 packages: Kilo, Mike, Zulu");
  hold_ = false;
  ASSERT_TRUE(WaitUntil([this] { return Count(KxUpdateEntry::StatusGetUpdateFailed) == 4; }));
  ASSERT_TRUE(WaitUntil([this] { return W()->BannerMode != bmCancel; }));
  Pump();
  EXPECT_EQ(Status(), "Download FAILED for 4 packages: Alpha, Kilo, Mike, Zulu");
  const std::vector<TfrmNoticePopUp*> notices = FailureNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(Shown(notices.front()),
            "4 packages:\r\nThe server answered 404 Not Found: Kilo, Zulu\r\n"
            "SHA-256 did not match; the file was removed: Alpha, Mike");
  W()->SetSortColumn("GsTextColumn_Label", 1);
  W()->ResortGrid();
  EXPECT_EQ(Status(), "Download FAILED for 4 packages: Zulu, Mike, Kilo, Alpha");
  W()->NoticePopUpNewUpdate->ClosePopUps();
}

// Two failures that come in the reverse of the grid's order, the grid sorted before the downloads began and not after
// the failures: the status bar names them in the grid's order while the batch goes on, and so does its notice at its
// end.
TEST_F(DownloadNews, FailuresThatComeAgainstTheGridsOrderAreListedInItWithoutASortAfterThem) {
  WritePackages({{"Alpha", HeldFails}, {"Mike", HeldLonger}, {"Zulu", Fails}});
  ASSERT_TRUE(Boot({"-nocheck", "-scandir=" + folder_}));
  W()->Show();
  W()->SetBounds(W()->Left(), W()->Top(), 1400, W()->Height());
  W()->SetSortColumn("GsTextColumn_Label", 0);
  W()->ResortGrid();
  W()->CheckUpdatesNow(true);
  ASSERT_TRUE(WaitUntil([&] { return Count(KxUpdateEntry::StatusGotVersion) == 3; })) << "the check did not end";
  W()->Manager->SetUpdateMethod(kMethodFolderOnly);
  W()->ButtonInstallAllClick(nullptr);
  // Zulu fails first, while Alpha's and Mike's answers are held.
  ASSERT_TRUE(WaitUntil([this] { return held_ == 2 && Count(KxUpdateEntry::StatusGetUpdateFailed) == 1; })) << Status();
  ASSERT_EQ(RowOf("Alpha"), 0);
  ASSERT_EQ(RowOf("Zulu"), 2);
  ASSERT_EQ(Status().rfind("Download FAILED: Zulu", 0), 0u) << Status();
  // Then Alpha, Mike still downloading.
  hold_ = false;
  ASSERT_TRUE(WaitUntil([this] { return Count(KxUpdateEntry::StatusGetUpdateFailed) == 2; })) << Status();
  Pump();
  EXPECT_EQ(Status(), "Download FAILED for 2 packages: Alpha, Zulu");
  EXPECT_TRUE(FailureNotices().empty()) << "the batch goes on";
  holdLonger_ = false;
  ASSERT_TRUE(
      WaitUntil([this] { return Count(KxUpdateEntry::StatusGotUpdateFile) == 1 && !FailureNotices().empty(); }));
  const std::vector<TfrmNoticePopUp*> notices = FailureNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(Shown(notices.front()), "2 packages:\r\nSHA-256 did not match; the file was removed: Alpha, Zulu");
  EXPECT_EQ(Status(), "Download FAILED for 2 packages: Alpha, Zulu");
  W()->NoticePopUpNewUpdate->ClosePopUps();
}

// A failures' notice hides no reason behind a count: "Update all" on 29 packages, 26 of whose updates are not found,
// 2 whose server is busy and 1 that finds every name taken in the download folder, gives one notice in which each
// reason has its line; the long one names as many of its packages as the box leaves room for and counts the rest of
// them, and no count of packages is left over at the list's end.
TEST_F(DownloadNews, AFailuresNoticeGivesEveryReasonItsLineBeforeItNamesMany) {
  std::map<std::string, Outcome> outcomes{{"Busy1", BusyKept}, {"Busy2", BusyKept}, {"Taken", Kept}};
  // Names long enough that the box cannot hold all 26, first in the grid.
  for (int i = 1; i <= 26; ++i)
    outcomes["Atlas_mirror_package_" + std::string(i < 10 ? "0" : "") + std::to_string(i)] = GoneKept;
  // The download folder holds Taken.bin and every numbered name after it.
  const fs::path downloads = dir_ / "home/Downloads";
  fs::create_directories(downloads);
  WriteFile(downloads / "Taken.bin", "mine");
  for (int n = 1; n <= 1000; ++n) WriteFile(downloads / ("Taken_" + std::to_string(n) + ".bin"), "mine");
  WritePackages(outcomes);
  ASSERT_TRUE(Boot({"-nocheck", "-scandir=" + folder_}));
  W()->Show();
  ASSERT_EQ(W()->Manager->GetEntryCount(), 29);
  W()->CheckUpdatesNow(true);
  ASSERT_TRUE(WaitUntil([&] { return Count(KxUpdateEntry::StatusGotVersion) == 29; })) << "the check did not end";
  W()->Manager->SetUpdateMethod(kMethodFolderOnly);
  W()->ButtonInstallAllClick(nullptr);
  const auto notFailed = [this] {
    std::string packages;
    for (int i = 0; i < W()->Manager->GetEntryCount(); ++i)
      if (const KxUpdateEntry* entry = W()->Manager->GetEntry(i);
          entry->GetStatusCode() != KxUpdateEntry::StatusGetUpdateFailed)
        packages += " " + entry->GetLocalLabel() + " (" + std::to_string(entry->GetStatusCode()) + ")";
    return packages;
  };
  ASSERT_TRUE(
      WaitUntil([this] { return Count(KxUpdateEntry::StatusGetUpdateFailed) == 29; }, int(kProgramBound.count())))
      << Status() << "; not failed:" << notFailed();
  ASSERT_TRUE(WaitUntil([this] { return !FailureNotices().empty(); }));
  EXPECT_EQ(Status().rfind("Download FAILED for 29 packages: ", 0), 0u) << Status();
  const std::vector<TfrmNoticePopUp*> notices = FailureNotices();
  ASSERT_EQ(notices.size(), 1u);
  const std::string body = Shown(notices.front());
  const std::vector<std::string> lines = Lines(body);
  ASSERT_EQ(lines.size(), 4u) << body;
  EXPECT_EQ(lines[0], "29 packages:");
  // The line of each reason, wherever the grid's order puts it among those of its kind.
  const auto lineOf = [&](const std::string& lead) {
    for (const std::string& line : lines)
      if (line.rfind(lead, 0) == 0) return line;
    return std::string();
  };
  const std::string gone = lineOf("The server answered 404 Not Found: ");
  EXPECT_EQ(lineOf("The server answered 503 Service Unavailable: "),
            "The server answered 503 Service Unavailable: Busy1, Busy2")
      << body;
  EXPECT_EQ(lineOf("Taken" + kDash), "Taken" + kDash + "Every name for Taken.bin up to Taken_1000.bin is taken.")
      << body;
  EXPECT_EQ(lines[3].rfind("Taken", 0), 0u) << "the disk's failure after the network's: " << body;
  // "Atlas_mirror_package_01, Atlas_mirror_package_02 and 24 more": the names it tells and the count of the rest make
  // the 26.
  ASSERT_FALSE(gone.empty()) << body;
  std::string names = gone.substr(std::string("The server answered 404 Not Found: ").size());
  int more = 0;
  if (const std::size_t andMore = names.find(" and "); andMore != std::string::npos) {
    more = std::stoi(names.substr(andMore + 5));
    EXPECT_EQ(names.substr(andMore), " and " + std::to_string(more) + " more") << body;
    names.erase(andMore);
  }
  int told = 1;
  for (const char c : names) told += c == ',';
  EXPECT_GE(told, 2) << body;
  EXPECT_EQ(told + more, 26) << body;
  EXPECT_GT(more, 0) << "the box holds the 26 names: " << body;
  W()->NoticePopUpNewUpdate->ClosePopUps();
}

// A batch's failure line stays through a switch of the tabs and back: the tabs' texts and the banner's role text
// that follow do not replace it, nor does the selection put back.
TEST_F(DownloadNews, ATabSwitchAndBackKeepsABatchsFailureLine) {
  DownloadAll({{"Atlas", Fails}, {"Mapmaker", Fails}, {"Tiler", Held}});
  ASSERT_TRUE(WaitUntil([this] { return Count(KxUpdateEntry::StatusGetUpdateFailed) == 2 && held_ == 1; }));
  W()->GsGridUpdates->SelectCell(4, RowOf("Tiler"), {}, true, false);
  hold_ = false;
  ASSERT_TRUE(WaitUntil([this] { return Count(KxUpdateEntry::StatusGotUpdateFile) == 1; }));
  ASSERT_TRUE(WaitUntil([this] { return W()->BannerMode != bmCancel; }));
  Pump();
  const std::string line = Status();
  ASSERT_EQ(line.rfind("Download FAILED for 2 packages: ", 0), 0u) << line;
  for (const int tab : {1, 0}) {
    W()->SelectTab(tab);
    W()->TabControlMainChange(nullptr);
    ASSERT_TRUE(WaitUntil([this] { return W()->RowFillNext < 0; }));
    Pump();
    EXPECT_EQ(Status(), line) << "tab " << tab;
  }
  W()->NoticePopUpNewUpdate->ClosePopUps();
}

// News in the status bar stays when a rebuild puts the selection on a neighbour of its package (the package unticked
// while ticked ones alone are shown); the selection still goes there, and the user's own click on a row names it.
TEST_F(DownloadNews, ASelectionPutBackOnANeighbourLeavesTheNews) {
  for (const char* label : {"Atlas", "Mapmaker", "Tiler"}) {
    fs::create_directories(folder_ + label);
    WriteFile(folder_ + label + "/p.trovu", std::string("<?xml version=\"1.0\"?>\n<root>\n<Local>\n<Label>") + label +
                                                "</Label>\n<Version>1.0</Version>\n</Local>\n</root>\n");
  }
  ASSERT_TRUE(Boot({"-nocheck", "-noselfdir", "-scandir=" + folder_}));
  W()->Show();
  W()->SetBounds(W()->Left(), W()->Top(), 1400, W()->Height());
  W()->ItemHideDisabled->SetChecked(true);
  W()->RebuildGrid();
  W()->GsGridUpdates->SelectCell(4, RowOf("Mapmaker"), {}, true, false);
  W()->TellFile({"Download FAILED:", "Mapmaker", "", "SHA-256 did not match; the file was removed.", true, false});
  const std::string failed = Status();
  ASSERT_EQ(failed, "Download FAILED: Mapmaker" + kDash + "SHA-256 did not match; the file was removed.");
  W()->GsGridUpdatesAfterEdit(W()->GsGridUpdates, 1, RowOf("Mapmaker"), "False");
  ASSERT_TRUE(WaitUntil([this] {
    W()->TimerUpdateProgressTimer(nullptr);
    return RowOf("Mapmaker") < 0 && W()->RowFillNext < 0;
  }));
  const KxUpdateEntry* selected = W()->GetSelectedEntry();
  ASSERT_NE(selected, nullptr);
  EXPECT_NE(selected->GetLocalLabel(), "Mapmaker");
  EXPECT_EQ(Status(), failed);
  W()->GsGridUpdatesSelectCell(W()->GsGridUpdates, 4, RowOf(selected->GetLocalLabel() == "Atlas" ? "Tiler" : "Atlas"));
  EXPECT_NE(Status(), failed) << "a row the user selects is named";
}

// The downloads a rescan stops are counted with their packages' names once it has ended, and the line survives what
// follows: a check that waited for the rescan and the role text at its end, and the selection put back on its
// package. (The engine lists what the rescan stopped; without that list, the window is told as it would be.)
TEST_F(DownloadNews, ARescanThatStopsADownloadSaysSoAndWhatFollowsLeavesIt) {
  const std::string stopped = "Rescan stopped 1 download: Slowpoke.";
  for (const bool checkWaits : {false, true}) {
    SCOPED_TRACE(checkWaits ? "a check waits for the rescan" : "File > Rescan");
    Shutdown();
    fs::remove_all(folder_);
    DownloadAll({{"Slowpoke", Held}});
    ASSERT_TRUE(WaitUntil([this] { return held_ == 1; }));
    W()->GsGridUpdates->SelectCell(4, RowOf("Slowpoke"), {}, true, false);
    ASSERT_EQ(W()->GsGridUpdates->GetSelectedRow(), RowOf("Slowpoke"));
    W()->BeginRescan();
    if (checkWaits) W()->CheckUpdatesNow(true);
    ASSERT_EQ(W()->Manager->GetPassKind(), KxPassKind::Rescan);
    // The still clock ends the rescan in the step that begins it.
    W()->ContinuePasses();
    ASSERT_NE(W()->Manager->GetPassKind(), KxPassKind::Rescan);
    const std::string said = Status();
    bool engineTold = false;
    TStrings* log = O()->RichEditHistoryLog->Lines();
    for (int i = 0; i < log->Count(); ++i)
      engineTold = engineTold || log->Strings(i).find("stopped the download") != std::string::npos;
    if (engineTold) {
      EXPECT_EQ(said, stopped);
    } else {
      W()->TellDroppedDownloads({"Slowpoke"});
    }
    EXPECT_EQ(Status(), stopped);
    hold_ = false;
    // Without a check, the rescanned package's version stays to be asked.
    ASSERT_TRUE(WaitUntil([&] {
      W()->TimerUpdateProgressTimer(nullptr);
      return W()->RowFillNext < 0 && W()->Manager->GetPassKind() == KxPassKind::None && W()->BannerMode != bmCancel &&
             (!checkWaits || CheckEnded());
    }));
    if (checkWaits) {
      EXPECT_EQ(Count(KxUpdateEntry::StatusGotVersion), 1) << "the check that waited has asked";
    }
    EXPECT_EQ(Status(), stopped);
    const KxUpdateEntry* selected = W()->GetSelectedEntry();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetLocalLabel(), "Slowpoke") << "the selection is back on its package";
  }
}

// A second start while a download is under way, as the menu entry starts the program (the options check at start) or
// with "-check": the real program hands its arguments over through the guard, and the rescan they bring stops the
// download. The line that says so is what the status bar shows once the check the start asked for has ended and the
// banner has settled in its role; a failed check of that check is told in the same line, first. The rescan may end
// within the hand-over (a few packages) or in steps at the pump's beats, the check waiting for it.
TEST_F(DownloadNews, ASecondStartThatStopsADownloadSaysSoAfterItsCheck) {
  const std::string stopped = "Rescan stopped 1 download: Slowpoke.";
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    bool checkFails;  // Gone's version file is gone by the second start
    std::string said;
  } cases[] = {
      {"trovix", {}, false, stopped},
      {"trovix -check", {"-check"}, false, stopped},
      {"trovix -check, a check failing", {"-check"}, true, "Version check FAILED for 1 package: Gone. " + stopped},
  };
  for (const auto& c : cases) {
    for (const bool stepped : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (stepped ? ", the rescan in steps" : ", the rescan at once"));
      ASSERT_NO_FATAL_FAILURE(BootWithSlowpokeHeldAndGoneKept());
      // What the options say at start; this process was started with "-nocheck".
      W()->CmdNoCheck = false;
      O()->CheckBoxCheckOnStartup->SetChecked(true);
      if (c.checkFails) outcomes_["Gone"] = CheckFails;
      std::optional<ScopedPassClock> steps;
      if (stepped) steps.emplace(std::chrono::milliseconds(1));
      StartedProgram second(std::string(TROVIX_BUILD_DIR) + "/trovix", c.arguments, {{"QT_QPA_PLATFORM", "offscreen"}});
      ASSERT_TRUE(second.started());
      ASSERT_EQ(second.Wait(kProgramBound, Pump), 0) << "the second start did not hand its arguments over";
      // The rescan has run and stopped the download, the check has asked both packages, and the tick has seen its end.
      ASSERT_TRUE(WaitUntil(
          [&] {
            return Count(KxUpdateEntry::StatusGotVersion) == (c.checkFails ? 1 : 2) &&
                   Count(KxUpdateEntry::StatusGetVersionFailed) == (c.checkFails ? 1 : 0) && CheckEnded() &&
                   W()->RowFillNext < 0;
          },
          int(kProgramBound.count())))
          << Status();
      Pump();
      EXPECT_EQ(W()->BannerMode, bmUpdate);
      EXPECT_EQ(Status(), c.said);
      W()->NoticePopUpNewUpdate->ClosePopUps();
    }
  }
  // A bar too narrow for the whole line keeps both counts: their names give way, not what they count.
  W()->StatusBar->Font()->SetHeight(-24);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(W()->StatusBar->Font());
  const std::string full = cases[2].said, bare = "Version check FAILED for 1 package. Rescan stopped 1 download.";
  const int room = (measure.Canvas()->TextWidth(full) + measure.Canvas()->TextWidth(bare)) / 2;
  W()->SetBounds(W()->Left(), W()->Top(), room + 4 + W()->Width() - W()->StatusBar->ClientWidth(), W()->Height());
  Pump();
  ASSERT_EQ(W()->StatusBar->ClientWidth() - 4, room);
  const std::string line = Status();
  EXPECT_NE(line, full);
  EXPECT_EQ(line.rfind("Version check FAILED for 1 package", 0), 0u) << line;
  EXPECT_NE(line.find(". Rescan stopped 1 download"), std::string::npos) << line;
  EXPECT_LE(measure.Canvas()->TextWidth(line), room) << line;
}

// What a rescan stopped is owed to the end of the check that follows it, whatever the status bar showed between them:
// a second start through the guard rescans (no check asked for) and stops a download, the user selects another row
// (and switches the tabs, after which the banner's role text shows), then clicks "Check for Updates"; its end says what
// the rescan stopped.
// Told again once, it is not told at the next check's end, nor after a newer rescan.
TEST_F(DownloadNews, ACheckAfterARescanThatStoppedADownloadSaysSoWhateverTookTheBarBetween) {
  const std::string stopped = "Rescan stopped 1 download: Slowpoke.";
  const struct {
    const char* what;
    bool tabs;  // the tabs switched away and back after the row's selection
    std::string between;
  } cases[] = {
      {"a row selected", false, ""},
      {"a row selected, then the banner's role text", true, "Ready to check for updates."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(SecondStartStopsSlowpoke());
    hold_ = false;

    W()->GsGridUpdates->SelectCell(4, RowOf("Gone"), {}, true, false);
    ASSERT_NE(Status(), stopped) << "the row names its package";
    if (c.tabs) {
      for (const int tab : {1, 0}) {
        W()->SelectTab(tab);
        W()->TabControlMainChange(nullptr);
        ASSERT_TRUE(WaitUntil([this] { return W()->RowFillNext < 0; }));
      }
      Pump();
    }
    if (!c.between.empty()) {
      ASSERT_EQ(Status(), c.between);
    }
    const auto checkNow = [&] {
      W()->ButtonCheckNowClick(nullptr);
      return WaitUntil(
          [&] { return Count(KxUpdateEntry::StatusGotVersion) == 2 && CheckEnded() && W()->RowFillNext < 0; },
          int(kProgramBound.count()));
    };
    ASSERT_TRUE(checkNow()) << Status();
    Pump();
    EXPECT_EQ(Status(), stopped) << "the check's end tells what the rescan stopped";
    // Told again once: the next check's end says the banner's role.
    ASSERT_TRUE(checkNow()) << Status();
    Pump();
    EXPECT_EQ(Status(), "Ready to download updates.") << "told once at a check's end";
    if (c.tabs) {
      // A newer rescan, which stops nothing, leaves nothing owed.
      W()->ItemRescanCheckFilesClick(nullptr);
      ASSERT_TRUE(WaitUntil([this] {
        W()->TimerUpdateProgressTimer(nullptr);
        return W()->Manager->GetPassKind() == KxPassKind::None && W()->RowFillNext < 0;
      }));
      ASSERT_TRUE(checkNow()) << Status();
      Pump();
      EXPECT_EQ(Status(), "Ready to download updates.") << "a newer rescan owes nothing";
    }
    W()->NoticePopUpNewUpdate->ClosePopUps();
  }
}

// What a rescan stopped is older news than a download that failed after it: the newest failure stands. A second start
// through the guard rescans and stops a download; the user then forces another package's update from its row's menu,
// and its download fails (the server answers 404), before the user clicks "Check for Updates" or while that check still
// waits for an answer. The check's end does not bring the rescan's line back: over the failure, or after the check's
// start replaced it.
TEST_F(DownloadNews, ADownloadThatFailsAfterARescanIsNotReplacedByItsLineAtACheckEnd) {
  const std::string stopped = "Rescan stopped 1 download: Slowpoke.";
  const struct {
    const char* what;
    bool duringCheck;  // the download fails while the check waits for Slowpoke's version file
    std::string said;  // at the check's end; "": the failure's line
  } cases[] = {
      {"the download fails, then the check", false, "Ready to download updates."},
      {"the download fails while the check asks", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(SecondStartStopsSlowpoke());
    // The stopped download's answer goes; from now on Gone's update is not there, and Slowpoke's version file waits.
    hold_ = false;
    outcomes_["Gone"] = GoneKept;
    outcomes_["Slowpoke"] = CheckHeld;
    std::string failure;
    const auto failGone = [&] {
      W()->GsGridUpdates->SelectCell(4, RowOf("Gone"), {}, true, false);
      ASSERT_EQ(W()->GetSelectedEntry(), EntryOf("Gone"));
      W()->ItemForceUpdateNowClick(nullptr);
      ASSERT_TRUE(WaitUntil([&] {
        W()->TimerUpdateProgressTimer(nullptr);
        return Count(KxUpdateEntry::StatusGetUpdateFailed) == 1 && Status().rfind("Download FAILED: Gone", 0) == 0;
      })) << Status();
      failure = Status();
      ASSERT_NE(failure.find("404 Not Found"), std::string::npos) << failure;
    };
    if (!c.duringCheck) {
      ASSERT_NO_FATAL_FAILURE(failGone());
    }
    held_ = 0;
    hold_ = true;
    W()->ButtonCheckNowClick(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return held_ == 1 && Count(KxUpdateEntry::StatusGotVersion) == 1; })) << Status();
    if (c.duringCheck) {
      ASSERT_NO_FATAL_FAILURE(failGone());
    }
    hold_ = false;
    ASSERT_TRUE(WaitUntil([&] { return CheckEnded() && W()->RowFillNext < 0; }, int(kProgramBound.count())))
        << Status();
    Pump();
    EXPECT_EQ(Status(), c.said.empty() ? failure : c.said);
    EXPECT_EQ(Status().find("Rescan stopped"), std::string::npos) << Status();
    W()->NoticePopUpNewUpdate->ClosePopUps();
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
