// Pop-up notices: placement and stacking (without a panel and on every edge of a chosen one), the slides tick by
// tick and on a clock the test moves, the time-out, clicks, and the colour ramp.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/NoticePopUp.h"
#include "platform/testing/DesktopPanel.h"
#include "platform/testing/ManualClock.h"
#include "platform/win/Gdi.h"
#include "platform/win/Shell.h"
#include "tests/support/gui/Input.h"
#include "tests/support/gui/Loop.h"

namespace {

using platform_testing::DesktopPanelOverride;
using platform_testing::ManualClock;

class NoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Pump();
    notice = std::make_unique<TNoticePopUp>(nullptr);
    // The main window's settings.
    notice->Width = 300;
    notice->Height = 200;
    notice->TimeOut = 6;
    notice->ScrollSpeed = 100;
    notice->Options = TNoticePopupOptions{msnSystemFont, msnCascadePopups, msnAllowScroll};
    notice->Title = "New Updates Available:";
    notice->Text = "Click here for more details..";
    notice->Font()->SetName("Microsoft Sans Serif");
    notice->Font()->SetHeight(-11);
    TBitmap icon;
    icon.SetSize(48, 48);
    notice->SetIcon(&icon);
  }
  void TearDown() override {
    notice->ClosePopUps();
    Pump();
    notice.reset();
    Screen->SetPixelsPerInch(96);
    Pump();
  }
  TfrmNoticePopUp* Last() const { return notice->Notices().empty() ? nullptr : notice->Notices().back(); }
  // Slides in to full size, one timer tick at a time; answers the ticks taken.
  int SlideIn(TfrmNoticePopUp* n) {
    int ticks = 0;
    while (n->tmrScroll->Enabled() && ticks < 100) {
      n->tmrScrollTimer(n->tmrScroll);
      ++ticks;
    }
    return ticks;
  }
  std::unique_ptr<TNoticePopUp> notice;
};

// The offscreen desktop has no panel (edge -1): the notices behave as for a panel at the bottom, so they slide
// and time out rather than stay where they were made.
TEST_F(NoticeTest, PlacedInTheCornerAndStackedUpwards) {
  ASSERT_EQ(TNoticePopUp::GetEdge(), -1);
  const TRect work = Screen->WorkAreaRect();
  for (int dpi : {96, 120}) {
    Screen->SetPixelsPerInch(dpi);
    const int w = MulDiv(300, dpi, 96), h = MulDiv(200, dpi, 96);
    ASSERT_TRUE(notice->ShowPopUp());
    TfrmNoticePopUp* first = Last();
    EXPECT_EQ(first->Height(), 1) << "it starts one pixel high against the panel";
    SlideIn(first);
    EXPECT_EQ(first->Width(), w) << dpi;
    EXPECT_EQ(first->Height(), h) << dpi;
    EXPECT_EQ(first->Left() + first->Width(), work.right - 16);
    EXPECT_EQ(first->Top() + first->Height(), work.bottom - 2);
    EXPECT_TRUE(IsWindowVisible(first->Handle()));
    EXPECT_FALSE(GetForegroundWindow() == first->Handle()) << "a notice takes no focus";
    ASSERT_TRUE(notice->ShowPopUp());
    TfrmNoticePopUp* second = Last();
    SlideIn(second);
    EXPECT_EQ(first->Top() - second->Top(), h + 2) << "the next one sits above, 2 pixels apart";
    // Stack until the work area is full: the check uses the size the notices are placed with. One more takes the
    // oldest's place rather than go past the work area's edge.
    const int fits = (work.bottom - work.top - 2 + 2) / (h + 2);
    for (int shown = 2; shown <= fits; ++shown) ASSERT_TRUE(notice->ShowPopUp());
    ASSERT_TRUE(notice->ShowPopUp());
    EXPECT_EQ(notice->OpenCount(), fits) << dpi;
    Pump();
    EXPECT_EQ(static_cast<int>(notice->Notices().size()), fits) << dpi;
    for (TfrmNoticePopUp* n : notice->Notices()) {
      SlideIn(n);
      EXPECT_GE(n->Top(), work.top) << "inside the work area";
    }
    notice->ClosePopUps();
    Pump();
    EXPECT_TRUE(notice->Notices().empty());
    EXPECT_EQ(notice->OpenCount(), 0);
    ASSERT_TRUE(notice->ShowPopUp());
    SlideIn(Last());
    EXPECT_EQ(Last()->Top() + Last()->Height(), work.bottom - 2) << "an emptied stack starts at the corner again";
    notice->ClosePopUps();
    Pump();
  }
}

TEST_F(NoticeTest, SlidesInTimesOutAndSlidesBack) {
  ASSERT_TRUE(notice->ShowPopUp());
  TfrmNoticePopUp* n = Last();
  EXPECT_TRUE(n->tmrScroll->Enabled());
  EXPECT_FALSE(n->tmrExit->Enabled());
  EXPECT_EQ(SlideIn(n), 2) << "1 + 100 px, then the exact 200";
  EXPECT_TRUE(n->tmrExit->Enabled());
  EXPECT_EQ(n->tmrExit->Interval(), 6000u);
  n->tmrExitTimer(n->tmrExit);
  EXPECT_FALSE(n->tmrExit->Enabled());
  ASSERT_TRUE(n->tmrScrollDown->Enabled());
  const int top = n->Top();
  n->tmrscrollDownTimer(n->tmrScrollDown);
  EXPECT_EQ(n->Top(), top + 100);
  EXPECT_EQ(n->Height(), 100);
  n->tmrscrollDownTimer(n->tmrScrollDown);
  Pump();
  EXPECT_TRUE(notice->Notices().empty()) << "gone once its height would reach 0";
  EXPECT_EQ(notice->OpenCount(), 0);

  // A time-out of 32 s or more leaves the notice open until it is clicked.
  notice->TimeOut = 32;
  notice->Options = TNoticePopupOptions{msnCascadePopups};
  ASSERT_TRUE(notice->ShowPopUp());
  n = Last();
  EXPECT_EQ(n->Height(), 200) << "without msnAllowScroll it opens at full size";
  EXPECT_TRUE(n->tmrExit->Enabled());
  n->tmrExitTimer(n->tmrExit);
  EXPECT_FALSE(n->tmrScrollDown->Enabled());
}

TEST_F(NoticeTest, Clicks) {
  notice->Options = TNoticePopupOptions{msnCascadePopups};
  int clicks = 0;
  bool visibleDuringClick = false;
  notice->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, notice.get());
    ++clicks;
    visibleDuringClick = !notice->Notices().empty();
  };
  ASSERT_TRUE(notice->ShowPopUp());
  input::Click(Last()->Handle(), POINT{10, 190});
  Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(visibleDuringClick);
  EXPECT_TRUE(notice->Notices().empty()) << "closed after the click";

  ASSERT_TRUE(notice->ShowPopUp());
  TfrmNoticePopUp* n = Last();
  input::Click(n->Handle(), POINT{n->lblText->Left() + n->lblText->Width() / 2, n->lblText->Top() + 2});
  Pump();
  EXPECT_EQ(clicks, 1) << "the body closes silently";
  EXPECT_TRUE(notice->Notices().empty());
}

TEST_F(NoticeTest, ClosePopUpsClosesOnlyItsOwnNotices) {
  TNoticePopUp other(nullptr);
  ASSERT_TRUE(other.ShowPopUp());
  ASSERT_TRUE(notice->ShowPopUp());
  notice->ClosePopUps();
  Pump();
  EXPECT_TRUE(notice->Notices().empty());
  EXPECT_EQ(other.Notices().size(), 1u);
  other.ClosePopUps();
  Pump();
}

// A notice's body, a line each as it is laid out.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    if (end == std::string::npos) return lines;
    at = end + 2;
  }
}

// A notice about a file shows its path shortened once, in the lines of its box as its font measures them: whole when
// it fits; else its name whole and whole folders left out of the middle at one ellipsis; else its name cut at its
// end with the ellipsis. A folder's name is never cut.
TEST_F(NoticeTest, APathKeepsItsNameWholeAndIsShortenedOnce) {
  const std::string ellipsis = "\xE2\x80\xA6", name = "slowpoke_v20_d20261201.bin";
  std::string deep = "/home/ann/";
  for (int i = 10; i < 50; ++i) deep += "folder-" + std::to_string(i) + "-of-the-archive/";
  deep += "Downloads/";
  const std::string longName = "slowpoke " + std::string(1000, 'n') + ".bin";
  enum Shown { kWhole, kFoldersLeftOut, kNameCut };
  const struct {
    const char* what;
    std::string path;
    Shown shown;
  } cases[] = {
      {"a path that fits", "/home/ann/Downloads/" + name, kWhole},
      {"a path too deep for the box", deep + name, kFoldersLeftOut},
      {"a name too long for the box", "/home/ann/Downloads/" + longName, kNameCut},
  };
  notice->Title = "Download Complete:";
  notice->TextIsPath = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notice->Text = c.path;
    ASSERT_TRUE(notice->ShowPopUp());
    TfrmNoticePopUp* n = Last();
    notice->Text = "/another/notice.txt";  // the next notice's text is not this one's
    SlideIn(n);
    Pump();

    const std::string laidOut = n->lblText->Caption();
    const std::vector<std::string> lines = Lines(laidOut);
    std::string shown;
    for (const std::string& line : lines) shown += line;
    // In the box: each line as wide as the body at most, so the label breaks none again, and below the title.
    TBitmap measure;
    measure.Canvas()->Font()->Assign(n->lblText->Font());
    for (const std::string& line : lines) EXPECT_LE(measure.Canvas()->TextWidth(line), n->lblText->Width()) << line;
    EXPECT_EQ(n->lblText->Height(), static_cast<int>(lines.size()) * measure.Canvas()->TextHeight("Ag")) << laidOut;
    EXPECT_GE(n->lblText->Top(), n->lblTitle->Top() + n->lblTitle->Height()) << "clear of the title";
    EXPECT_GE(n->lblText->Top(), notice->IconTop + notice->IconBitmap()->Height()) << "clear of the picture";
    EXPECT_LE(n->lblText->Top() + n->lblText->Height(), n->pnlBorder->Height());

    std::size_t ellipses = 0;
    for (std::size_t at = shown.find(ellipsis); at != std::string::npos; at = shown.find(ellipsis, at + 1)) ++ellipses;
    const std::size_t cut = shown.find(ellipsis);
    switch (c.shown) {
      case kWhole:
        EXPECT_EQ(ellipses, 0u);
        EXPECT_EQ(shown, c.path);
        EXPECT_EQ(lines.back().substr(lines.back().size() - name.size()), name) << "the name on one line";
        break;
      case kFoldersLeftOut: {
        EXPECT_EQ(ellipses, 1u) << shown;
        ASSERT_NE(cut, std::string::npos);
        // Whole folders from the start and from the end of the path, with the whole name.
        const std::string before = shown.substr(0, cut), after = shown.substr(cut + ellipsis.size());
        EXPECT_EQ(c.path.rfind(before, 0), 0u) << before;
        EXPECT_EQ(before.back(), '/') << before;
        EXPECT_EQ(after.rfind("/", 0), 0u) << after;
        EXPECT_EQ(c.path.substr(c.path.size() - after.size()), after);
        EXPECT_NE(after.find("/Downloads/" + name), std::string::npos) << after;
        EXPECT_GT(lines.size(), 3u) << "the box's lines are used";
        break;
      }
      case kNameCut:
        EXPECT_EQ(ellipses, 1u) << shown;
        ASSERT_EQ(cut + ellipsis.size(), shown.size()) << "cut at its end: " << shown;
        EXPECT_GT(cut, 0u);
        EXPECT_EQ(longName.rfind(shown.substr(0, cut), 0), 0u) << shown;
        break;
    }
    notice->ClosePopUps();
    Pump();
  }
}

// A head above a path or a list: the head whole on top, then the path with its note, or the list, always inside the
// box.
TEST_F(NoticeTest, AHeadAboveAPathOrAList) {
  const std::string dash = " \xE2\x80\x94 ";
  std::string deep = "/home/ann/";
  for (int i = 10; i < 90; ++i) deep += "folder-" + std::to_string(i) + "/";
  enum Shown { kExactly, kPathBetween };
  const struct {
    const char* what;
    std::string head, path, note;
    std::vector<TNoticePopUp::Item> items;
    Shown shown;
    std::string body;  // kExactly: all of it; else what it starts with
  } cases[] = {
      {"a head and a note, no path",
       "Atlas",
       "",
       "SHA-256 did not match.",
       {},
       kExactly,
       "Atlas\r\nSHA-256 did not match."},
      {"a head above a deep path", "Atlas", deep + "atlas.zip", "The folder is full.", {}, kPathBetween, "Atlas\r\n/"},
      {"a list with its notes",
       "2 packages:",
       "",
       "",
       {{"Atlas", "SHA-256 did not match."}, {"Mapmaker", ""}},
       kExactly,
       "2 packages:\r\nAtlas" + dash + "SHA-256 did not match.\r\nMapmaker"},
  };
  notice->Title = "Download FAILED:";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notice->TextIsPath = c.items.empty();
    notice->TextHead = c.head;
    notice->Text = c.path;
    notice->PathNote = c.note;
    notice->Items = c.items;
    ASSERT_TRUE(notice->ShowPopUp());
    TfrmNoticePopUp* n = Last();
    notice->TextHead = "another head";  // the next notice's head and items are not this one's
    notice->Items.clear();
    SlideIn(n);
    Pump();
    const std::string body = n->lblText->Caption();
    EXPECT_GE(n->lblText->Top(), n->lblTitle->Top() + n->lblTitle->Height()) << "clear of the title";
    EXPECT_LE(n->lblText->Top() + n->lblText->Height(), n->pnlBorder->Height()) << body;
    switch (c.shown) {
      case kExactly: EXPECT_EQ(body, c.body); break;
      case kPathBetween: {
        EXPECT_EQ(body.rfind(c.body, 0), 0u) << body;
        EXPECT_EQ(body.substr(body.size() - c.note.size() - 2), "\r\n" + c.note) << body;
        EXPECT_NE(body.find("atlas.zip\r\n"), std::string::npos) << "the name whole: " << body;
        EXPECT_NE(body.find("\xE2\x80\xA6"), std::string::npos) << "folders left out: " << body;
        break;
      }
    }
    notice->ClosePopUps();
    Pump();
  }
}

// The height of `text` as the notice's body breaks it into lines.
int BodyHeight(TfrmNoticePopUp* n, const std::string& text) {
  TBitmap measure;
  measure.Canvas()->Font()->Assign(n->lblText->Font());
  RECT r{0, 0, n->lblText->Width(), 0};
  DrawTextA(measure.Canvas()->Handle(), text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return r.bottom - r.top;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

// A list as far as the box holds it, below its head: the items that share a reason on one line after it, in the
// order the first of them came ("SHA-256 did not match: Atlas, Mapmaker, Tiler"), one with a reason of its own after
// a dash, one without a reason alone. Lines whole while they fit and a shared reason's names one at a time, then how
// many are left ("and 12 more"): one line or one name more would not fit. A reason longer than the box is cut at its
// end. The body lies in the band between the picture and the notice's bottom edge, as tall as it is laid out.
TEST_F(NoticeTest, AListTellsReasonsAsFarAsTheyFitWithSharedReasonsTogether) {
  const std::string dash = " \xE2\x80\x94 ", ellipsis = "\xE2\x80\xA6";
  const auto named = [](int i) { return "Package-" + std::to_string(i); };
  std::vector<TNoticePopUp::Item> distinct, shared, updates;
  for (int i = 1; i <= 17; ++i)
    distinct.push_back({named(i), "The download ended after " + std::to_string(1000 * i) + " of 20,000 bytes."});
  for (int i = 1; i <= 300; ++i) shared.push_back({named(i), "SHA-256 did not match."});
  for (int i = 1; i <= 20; ++i) updates.push_back({named(i) + " - version 2.0", ""});
  const std::vector<TNoticePopUp::Item> mixed = {
      {"Atlas", "SHA-256 did not match."},    {"Compass", "The connection was reset."},
      {"Mapmaker", "SHA-256 did not match."}, {"Orbit", "The folder is full."},
      {"Globe", "The connection was reset."}, {"Tiler", "SHA-256 did not match."}};
  std::string huge = "The server answered 404";
  for (int i = 0; i < 300; ++i) huge += " Not Found";
  enum Shown { kExactly, kLinesThenMore, kNamesThenMore, kCut };
  const struct {
    const char* what;
    std::string head;
    std::vector<TNoticePopUp::Item> items;
    Shown shown;
    std::string body;  // kExactly
  } cases[] = {
      {"reasons shared and not", "6 packages:", mixed, kExactly,
       "6 packages:\r\nSHA-256 did not match: Atlas, Mapmaker, Tiler\r\nThe connection was reset: Compass, Globe\r\n"
       "Orbit" +
           dash + "The folder is full."},
      {"a reason each, more than fit", "17 packages:", distinct, kLinesThenMore, ""},
      {"one reason for 300", "300 packages:", shared, kNamesThenMore, ""},
      {"20 updates, no reasons", "", updates, kLinesThenMore, ""},
      {"a reason longer than the box", "2 packages:", {{"Atlas", huge}, {"Mapmaker", "The folder is full."}}, kCut, ""},
  };
  notice->Title = "Download FAILED:";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notice->TextIsPath = false;
    notice->TextHead = c.head;
    notice->Items = c.items;
    ASSERT_TRUE(notice->ShowPopUp());
    TfrmNoticePopUp* n = Last();
    SlideIn(n);
    Pump();
    const std::string body = n->lblText->Caption();
    // The band: below the title and the picture, 4 pixels clear of them, to 8 pixels above the bottom edge.
    const int top = std::max(n->lblTitle->Top() + n->lblTitle->Height(),
                             notice->IconTop + notice->IconBitmap()->Height()) +
                    4,
              bottom = n->pnlBorder->Height() - 8;
    EXPECT_GE(n->lblText->Top(), top) << body;
    EXPECT_LE(n->lblText->Top() + n->lblText->Height(), bottom) << body;
    EXPECT_EQ(n->lblText->Height(), BodyHeight(n, body)) << body;
    const int band = bottom - top;
    std::vector<std::string> lines = Lines(body);
    const int count = static_cast<int>(c.items.size());
    const std::size_t first = c.head.empty() ? 0 : 1;
    if (!c.head.empty()) {
      EXPECT_EQ(lines.front(), c.head);
    }
    switch (c.shown) {
      case kExactly: EXPECT_EQ(body, c.body); break;
      case kLinesThenMore: {
        // The first k items, a line each, then "and count-k more"; with line k+1 it would not fit.
        const int k = static_cast<int>(lines.size() - first) - 1;
        ASSERT_GE(k, 3) << "the box holds a few: " << body;
        ASSERT_LT(k, count) << body;
        const auto line = [&](int i) {
          const TNoticePopUp::Item& item = c.items[i];
          return item.Note.empty() ? item.Name : item.Name + dash + item.Note;
        };
        for (int i = 0; i < k; ++i) EXPECT_EQ(lines[first + i], line(i));
        EXPECT_EQ(lines.back(), "and " + std::to_string(count - k) + " more");
        lines.back() = line(k);
        lines.push_back("and " + std::to_string(count - k - 1) + " more");
        EXPECT_GT(BodyHeight(n, Joined(lines)), band) << "one line more fits";
        break;
      }
      case kNamesThenMore: {
        // "SHA-256 did not match: Package-1, ..., Package-k and 300-k more" on one line; with one name more it would
        // not fit.
        ASSERT_EQ(lines.size(), first + 1) << body;
        const std::string lead = "SHA-256 did not match: ";
        std::string names;
        int k = 0;
        const std::string& line = lines.back();
        for (; k < count; ++k) {
          const std::string longer = lead + names + (k ? ", " : "") + named(k + 1);
          if (line.rfind(longer, 0) != 0 || line.size() == longer.size() ||
              std::string(", ").find(line[longer.size()]) == std::string::npos)
            break;
          names = longer.substr(lead.size());
        }
        ASSERT_GE(k, 10) << body;
        EXPECT_EQ(lines.back(), lead + names + " and " + std::to_string(count - k) + " more");
        lines.back() = lead + names + ", " + named(k + 1) + " and " + std::to_string(count - k - 1) + " more";
        EXPECT_GT(BodyHeight(n, Joined(lines)), band) << "one name more fits";
        break;
      }
      case kCut:
        ASSERT_EQ(lines.size(), 3u) << body;
        EXPECT_EQ(lines[1].rfind("Atlas" + dash + "The server answered 404 Not Found Not", 0), 0u) << body;
        EXPECT_EQ(lines[1].substr(lines[1].size() - ellipsis.size()), ellipsis) << body;
        EXPECT_EQ(lines[2], "and 1 more");
        break;
    }
    notice->ClosePopUps();
    Pump();
  }
}

// Every line of a list is told with its first item before any line names a second: a reason shared by many packages
// does not push the reasons after it out of the box. The lines then name more of theirs in turn, each counting its
// own rest, so that the list ends with no count of its own. Where the box cannot hold every line, the count at the
// end says what it counts when the component names it (MoreWhat).
TEST_F(NoticeTest, AListTellsEveryReasonBeforeItNamesManyOfOne) {
  const auto named = [](int i) { return "A-package-of-a-long-name-" + std::to_string(i); };
  std::vector<TNoticePopUp::Item> items;
  for (int i = 1; i <= 40; ++i) items.push_back({named(i), "SHA-256 did not match."});
  items.push_back({"Busy", "The server answered 503 Service Unavailable."});
  items.push_back({"Orbit", "The folder is full."});
  items.push_back({"Compass", "SHA-256 did not match."});
  notice->Title = "Download FAILED:";
  notice->TextHead = "43 packages:";
  notice->Items = items;
  notice->MoreWhat = "packages with other reasons";
  ASSERT_TRUE(notice->ShowPopUp());
  TfrmNoticePopUp* n = Last();
  SlideIn(n);
  Pump();
  std::string body = n->lblText->Caption();
  std::vector<std::string> lines = Lines(body);
  ASSERT_EQ(lines.size(), 4u) << body;
  EXPECT_EQ(lines[0], "43 packages:");
  const std::string lead = "SHA-256 did not match: " + named(1) + ", " + named(2);
  EXPECT_EQ(lines[1].rfind(lead, 0), 0u) << body;
  const std::size_t andMore = lines[1].rfind(" and ");
  ASSERT_NE(andMore, std::string::npos) << body;
  // The names told and the count of the rest make the 41 of that reason.
  const int more = std::stoi(lines[1].substr(andMore + 5));
  EXPECT_EQ(lines[1].substr(andMore), " and " + std::to_string(more) + " more") << body;
  EXPECT_EQ(static_cast<int>(std::count(lines[1].begin(), lines[1].begin() + andMore, ',')) + 1 + more, 41) << body;
  EXPECT_EQ(lines[2], "Busy \xE2\x80\x94 The server answered 503 Service Unavailable.");
  EXPECT_EQ(lines[3], "Orbit \xE2\x80\x94 The folder is full.");
  notice->ClosePopUps();
  Pump();

  // More reasons than lines the box holds: the last count says what it counts.
  items.clear();
  for (int i = 1; i <= 30; ++i)
    items.push_back({named(i), "The download ended after " + std::to_string(i) + " bytes."});
  notice->TextHead = "30 packages:";
  notice->Items = items;
  ASSERT_TRUE(notice->ShowPopUp());
  n = Last();
  SlideIn(n);
  Pump();
  body = n->lblText->Caption();
  lines = Lines(body);
  ASSERT_GE(lines.size(), 3u) << body;
  const int told = static_cast<int>(lines.size()) - 2;
  EXPECT_EQ(lines.back(), "and " + std::to_string(30 - told) + " more packages with other reasons") << body;
  notice->MoreWhat.clear();
  notice->ClosePopUps();
  Pump();
}

// The screen, and a 40-pixel panel along one edge of it.
RECT Panel(UINT edge, const RECT& s) {
  switch (edge) {
    case ABE_LEFT: return RECT{s.left, s.top, s.left + 40, s.bottom};
    case ABE_TOP: return RECT{s.left, s.top, s.right, s.top + 40};
    case ABE_RIGHT: return RECT{s.right - 40, s.top, s.right, s.bottom};
    default: return RECT{s.left, s.bottom - 40, s.right, s.bottom};
  }
}

TEST_F(NoticeTest, PlacementOnEveryEdge) {
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  for (int dpi : {96, 120}) {
    const int w = MulDiv(300, dpi, 96), h = MulDiv(200, dpi, 96);
    for (UINT edge : {ABE_LEFT, ABE_TOP, ABE_RIGHT, ABE_BOTTOM}) {
      DesktopPanelOverride panel(edge, Panel(edge, screen));
      Screen->SetPixelsPerInch(dpi);
      ManualClock clock;
      ASSERT_EQ(TNoticePopUp::GetEdge(), int(edge));
      const TRect work = Screen->WorkAreaRect();
      ASSERT_TRUE(notice->ShowPopUp());
      TfrmNoticePopUp* first = Last();
      clock.AdvanceTime(100);  // slid in
      ASSERT_FALSE(first->tmrScroll->Enabled()) << edge;
      EXPECT_EQ(first->Width(), w);
      EXPECT_EQ(first->Height(), h);
      ASSERT_TRUE(notice->ShowPopUp());
      TfrmNoticePopUp* second = Last();
      clock.AdvanceTime(100);
      switch (edge) {
        case ABE_LEFT:
          EXPECT_EQ(first->Left(), work.left + 16);
          EXPECT_EQ(first->Top() + h, work.bottom - 2);
          EXPECT_EQ(first->Top() - second->Top(), h + 2);
          break;
        case ABE_TOP:
          EXPECT_EQ(first->Left() + w, work.right - 16);
          EXPECT_EQ(first->Top(), work.top + 2);
          EXPECT_EQ(second->Top() - first->Top(), h + 2) << "stacked downwards from a top panel";
          break;
        default:
          EXPECT_EQ(first->Left() + w, work.right - 16) << edge;
          EXPECT_EQ(first->Top() + h, work.bottom - 2) << edge;
          EXPECT_EQ(first->Top() - second->Top(), h + 2) << edge;
          break;
      }
      notice->ClosePopUps();
      Pump();
    }
  }
}

// A notice that finds the stack full is never dropped: it takes the place of the oldest, which closes at once; the
// others stay where they are. The boundary is to the pixel, with the distance from the work area's edge chosen so
// that `fits` notices fill its height exactly: the last of them opens inside it, and one pixel less of room leaves
// it no place. Whatever the panel's edge, the stack grows along the work area's height. A place a closed notice
// left is the next one's, the lowest free place first.
TEST_F(NoticeTest, AFullStackGivesTheOldestsPlaceToTheNextNotice) {
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const int h = 200, marge = 2;
  for (const int edge : {-1, int(ABE_LEFT), int(ABE_TOP), int(ABE_RIGHT), int(ABE_BOTTOM)}) {
    std::optional<DesktopPanelOverride> panel;
    if (edge >= 0) panel.emplace(UINT(edge), Panel(UINT(edge), screen));
    ASSERT_EQ(TNoticePopUp::GetEdge(), edge);
    const TRect work = Screen->WorkAreaRect();
    const int room = work.bottom - work.top, fits = room / (h + marge);
    ASSERT_GE(fits, 2) << "the screen holds two notices";
    for (const int short_ : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "edge " << edge << (short_ ? ", a pixel short" : ", exactly full"));
      notice->PopupStartY = room - (fits - 1) * (h + marge) - h + short_;
      const int open = fits - short_;
      for (int i = 0; i < open; ++i) {
        ASSERT_TRUE(notice->ShowPopUp());
        SlideIn(Last());
      }
      std::vector<TfrmNoticePopUp*> stack = notice->Notices();
      ASSERT_EQ(static_cast<int>(stack.size()), open);
      for (TfrmNoticePopUp* n : stack) {
        EXPECT_GE(n->Top(), work.top) << "inside the work area";
        EXPECT_LE(n->Top() + n->Height(), work.bottom) << "inside the work area";
      }
      // The last that fits touches the work area's far edge.
      if (!short_) {
        EXPECT_EQ(edge == ABE_TOP ? stack.back()->Top() + h : stack.back()->Top(),
                  edge == ABE_TOP ? work.bottom : work.top);
      }
      const auto place = [](TfrmNoticePopUp* n) { return std::make_pair(n->Left(), n->Top()); };
      std::vector<std::pair<int, int>> places;
      for (TfrmNoticePopUp* n : stack) places.push_back(place(n));
      // Full: each next notice takes the oldest's place.
      for (int next = 0; next < open; ++next) {
        TfrmNoticePopUp* oldest = notice->Notices().front();
        ASSERT_TRUE(notice->ShowPopUp());
        EXPECT_FALSE(IsWindowVisible(oldest->Handle())) << "the oldest closes at once";
        TfrmNoticePopUp* newest = Last();
        SlideIn(newest);
        EXPECT_EQ(place(newest), places[next]);
        EXPECT_EQ(notice->OpenCount(), open);
        ASSERT_EQ(static_cast<int>(notice->Notices().size()), open);
        Pump();
      }
      // A place left free below the others is the next one's.
      if (open > 1) {
        TfrmNoticePopUp* first = notice->Notices().front();
        first->lblTextClick(first->lblText);
        Pump();
        ASSERT_TRUE(notice->ShowPopUp());
        SlideIn(Last());
        EXPECT_EQ(place(Last()), places[0]);
        EXPECT_EQ(notice->OpenCount(), open);
      }
      notice->ClosePopUps();
      Pump();
    }
    notice->PopupStartY = 2;
  }
}

// At a full edge of the screen, a notice that does not keep its place (a success) gives it before one that does (a
// failure): the oldest of those that do not, wherever it stands in the stack; only when every open notice keeps its
// place does the oldest of them go. No notice is dropped.
TEST_F(NoticeTest, AtAFullEdgeASuccessGivesItsPlaceBeforeAFailure) {
  const TRect work = Screen->WorkAreaRect();
  const int fits = (work.bottom - work.top) / (200 + 2);
  ASSERT_GE(fits, 3) << "the screen holds three notices";
  const struct {
    const char* what;
    std::string stack;  // the open notices, oldest first: F keeps its place, S does not
    bool next;          // the next one keeps its place
    int goes;           // the one that gives its place
  } cases[] = {
      {"a success among failures", "FSF", false, 1},
      {"the oldest of the successes", "FSS", false, 1},
      {"a failure comes", "FFS", true, 2},
      {"failures only", "FFF", false, 0},
      {"successes only", "SSS", true, 0},
  };
  notice->Options = TNoticePopupOptions{msnCascadePopups};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The stack as the cases give it, then the rest of the edge filled with failures.
    std::string stack = c.stack;
    stack.resize(static_cast<std::size_t>(fits), 'F');
    for (std::size_t i = 0; i < stack.size(); ++i) {
      notice->KeepsPlace = stack[i] == 'F';
      notice->Text = "notice " + std::to_string(i);
      ASSERT_TRUE(notice->ShowPopUp());
    }
    const std::vector<TfrmNoticePopUp*> before = notice->Notices();
    ASSERT_EQ(static_cast<int>(before.size()), fits);
    const std::pair<int, int> place{before[c.goes]->Left(), before[c.goes]->Top()};
    notice->KeepsPlace = c.next;
    notice->Text = "the next";
    ASSERT_TRUE(notice->ShowPopUp());
    EXPECT_FALSE(IsWindowVisible(before[c.goes]->Handle())) << "it gave its place";
    std::vector<std::string> open;
    for (TfrmNoticePopUp* n : notice->Notices()) open.push_back(n->lblText->Caption());
    std::vector<std::string> expected;
    for (int i = 0; i < fits; ++i)
      if (i != c.goes) expected.push_back("notice " + std::to_string(i));
    expected.push_back("the next");
    EXPECT_EQ(open, expected);
    EXPECT_EQ(std::make_pair(Last()->Left(), Last()->Top()), place) << "in the place it gave";
    notice->ClosePopUps();
    Pump();
  }
}

// A list's folder is told once, on a line of its own above its head, shortened as a path to that one line: whole when
// it fits, else whole folders left out of its middle; the list below it as far as the box holds it.
TEST_F(NoticeTest, AListsFolderIsOneLineAboveItsHead) {
  const std::string ellipsis = "\xE2\x80\xA6", downloads = "/home/ann/Downloads/";
  std::string deep = "/home/ann/";
  for (int i = 1; i <= 20; ++i) deep += "shelf-" + std::to_string(i) + "/";
  deep += "Downloads/";
  notice->Title = "Download Complete:";
  notice->TextIsPath = false;
  notice->TextHead = "3 packages:";
  notice->Items = {{"Atlas", "Not verified."}, {"Mapmaker", "Not verified."}, {"Tiler", "Not verified."}};
  for (const std::string& folder : {downloads, deep}) {
    SCOPED_TRACE(folder);
    notice->HeadPath = folder;
    ASSERT_TRUE(notice->ShowPopUp());
    TfrmNoticePopUp* n = Last();
    notice->HeadPath = "/another/";  // the next notice's folder is not this one's
    SlideIn(n);
    Pump();
    const std::vector<std::string> lines = Lines(n->lblText->Caption());
    ASSERT_EQ(lines.size(), 3u) << n->lblText->Caption();
    EXPECT_EQ(lines[1], "3 packages:");
    EXPECT_EQ(lines[2], "Not verified: Atlas, Mapmaker, Tiler");
    if (folder == downloads) {
      EXPECT_EQ(lines[0], downloads);
    } else {
      const std::size_t cut = lines[0].find(ellipsis);
      ASSERT_NE(cut, std::string::npos) << lines[0];
      EXPECT_EQ(folder.rfind(lines[0].substr(0, cut), 0), 0u) << lines[0];
      EXPECT_EQ(lines[0].substr(lines[0].size() - 10), "Downloads/") << lines[0];
    }
    TBitmap measure;
    measure.Canvas()->Font()->Assign(n->lblText->Font());
    EXPECT_LE(measure.Canvas()->TextWidth(lines[0]), n->lblText->Width()) << lines[0];
    notice->ClosePopUps();
    Pump();
  }
}

TEST_F(NoticeTest, TimeOutAndSlideBackOnTheClock) {
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  DesktopPanelOverride panel(ABE_BOTTOM, Panel(ABE_BOTTOM, screen));
  ManualClock clock;
  ASSERT_TRUE(notice->ShowPopUp());
  TfrmNoticePopUp* n = Last();
  clock.AdvanceTime(10);
  EXPECT_EQ(n->Height(), 101) << "one step of 100 pixels";
  clock.AdvanceTime(10);
  EXPECT_EQ(n->Height(), 200);
  clock.AdvanceTime(5990);
  EXPECT_EQ(n->Height(), 200) << "still up just before the time-out";
  clock.AdvanceTime(20);
  EXPECT_EQ(n->Height(), 100) << "sliding back";
  clock.AdvanceTime(20);
  Pump();
  EXPECT_TRUE(notice->Notices().empty());
}

TEST(NoticeColours, RampFromFirstToSecond) {
  const TColor c1 = TColor(0xFFCC99), c2 = clWhite;
  EXPECT_EQ(TfrmNoticePopUp::CalcColorIndex(c1, c2, 1, 201), c1);
  EXPECT_EQ(TfrmNoticePopUp::CalcColorIndex(c1, c2, 201, 201), TColor(0xFFFFFF));
  EXPECT_EQ(TfrmNoticePopUp::CalcColorIndex(TColor(0x000000), TColor(0x0000FF), 2, 3), TColor(0x000080));
  EXPECT_EQ(TfrmNoticePopUp::CalcColorIndex(c1, c2, 1, 1), c1) << "one row: no division by zero";
}

}  // namespace
