// The rich edit and the log (coloured lines, web addresses and their link notifications, the log's caret and its
// keys) and menus on controls and forms (the pop-up menu of a right click, the main menu's bar).
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/QtMenus.h"
#include "platform/testing/RichEditLayout.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/DialogAnswerer.h"
#include "tests/support/gui/FormTest.h"
#include "tests/support/gui/Pixels.h"

namespace {

// A rich edit (or a log) that reports web-address clicks the way a link edit does: EN_LINK for a left press selects
// the address and reads it.
template <class Edit>
class TLinkEditOf : public Edit {
 public:
  using Edit::Edit;
  std::vector<std::string> clicked;
  std::vector<UINT> mouseMessages;

  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CN_NOTIFY) {
      const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
      if (header->code == EN_LINK) {
        const auto* link = reinterpret_cast<const ENLINK*>(Message.LParam);
        mouseMessages.push_back(link->msg);
        if (link->msg == WM_LBUTTONDOWN) {
          CHARRANGE range = link->chrg;
          SendMessage(this->Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
          clicked.push_back(this->SelText());
        }
      }
    }
    Edit::Dispatch(Message);
  }

 protected:
  void CreateWnd() override {
    Edit::CreateWnd();
    SendMessage(this->Handle(), EM_AUTOURLDETECT, TRUE, 0);
    const LRESULT mask = SendMessage(this->Handle(), EM_GETEVENTMASK, 0, 0);
    SendMessage(this->Handle(), EM_SETEVENTMASK, 0, mask | ENM_LINK);
  }
};
using TLinkEdit = TLinkEditOf<TRichEdit>;

// Log lines "what 0", "what 1", ..., every tenth red (below).
void AddLines(TRichEditLog* log, const std::string& what, int count);

class RichEditTest : public FormTest {
 protected:
  // Two logs alike (read-only, a vertical bar, a line limit): one on the form, one on a page that is not shown.
  struct LogPair {
    TRichEditLog* shown;
    TPanel* page;
    TRichEditLog* hidden;
  };
  // A log (read-only, a vertical bar, a line limit; 0: none) on a page of its own.
  TRichEditLog* AddLogOnPage(TPanel*& page, int limit) {
    page = Add<TPanel>(TRect{0, 0, 400, 300});
    auto* log = Add<TRichEditLog>(TRect{0, 0, 300, 200}, page);
    log->SetReadOnly(true);
    log->SetScrollBars(ssVertical);
    log->SetLineLimit(limit);
    return log;
  }
  // Lines added while the log's page is not shown; then the page is shown again (not yet painted).
  void AddLinesOutOfSight(TPanel* page, TRichEditLog* log, const std::string& what, int count) {
    page->SetVisible(false);
    Pump();
    AddLines(log, what, count);
    page->SetVisible(true);
  }
  LogPair AddLogPair(int width, int height, int limit) {
    LogPair pair{Add<TRichEditLog>(TRect{0, 0, width, height}),
                 Add<TPanel>(TRect{0, height + 10, width, 2 * height + 10}), nullptr};
    pair.hidden = Add<TRichEditLog>(TRect{0, 0, width, height}, pair.page);
    pair.page->SetVisible(false);
    for (TRichEditLog* edit : {pair.shown, pair.hidden}) {
      edit->SetReadOnly(true);
      edit->SetScrollBars(ssVertical);
      edit->SetLineLimit(limit);
    }
    return pair;
  }
};

}  // namespace

TEST_F(RichEditTest, LogLinesTakeTheColourSetAtTheEnd) {
  auto* log = Add<TRichEdit>(TRect{0, 0, 400, 200});
  log->SetReadOnly(true);
  auto add = [&](const String& line, TColor colour) {
    log->SetSelStart(static_cast<int>(log->Text().size()));
    log->SelAttributes()->SetColor(colour);
    log->Lines()->Add(line);
  };
  add("Initialized", clBlack);
  add("ERROR: no connection", clRed);
  add("Done", clBlack);
  EXPECT_EQ(log->Lines()->Count(), 3);
  EXPECT_EQ(log->Lines()->Strings(1), "ERROR: no connection");
  const int second = static_cast<int>(SendMessage(log->Handle(), EM_LINEINDEX, 1, 0));
  log->SetSelStart(second + 2);
  log->SetSelLength(1);
  EXPECT_EQ(log->SelAttributes()->Color(), clRed);
  const int third = static_cast<int>(SendMessage(log->Handle(), EM_LINEINDEX, 2, 0));
  log->SetSelStart(third + 1);
  log->SetSelLength(1);
  EXPECT_EQ(log->SelAttributes()->Color(), clBlack);
}

// The log appends line after line at the end it finds through the text's length, which the edit keeps while it
// knows it; what it reports must always be the length of the text as read back.
TEST_F(RichEditTest, TheTextLengthStaysTheLengthOfTheTextAsReadBack) {
  auto* log = Add<TRichEdit>(TRect{0, 0, 400, 200});
  auto add = [&](const String& line, TColor colour) {
    log->SetSelStart(log->GetTextLen());
    log->SelAttributes()->SetColor(colour);
    log->Lines()->Add(line);
    EXPECT_EQ(log->GetTextLen(), static_cast<int>(log->Text().size())) << line;
  };
  add("plain", clBlack);
  add("Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC \xF0\x9F\x93\xA6",
      clRed);  // two-, three- and four-byte characters
  add("no\xC2\xA0"
      "break",
      clBlack);  // read back as a plain space
  add("carriage\rreturn", clRed);
  log->SetText("replaced\nwhole");
  add("after", clBlack);
  log->SetSelStart(0);
  log->SetSelLength(8);
  log->SetSelText("short");
  add("last", clRed);
  EXPECT_EQ(log->Lines()->Strings(0), "short");
  EXPECT_EQ(log->Lines()->Strings(log->Lines()->Count() - 1), "last");
  const int last = static_cast<int>(SendMessage(log->Handle(), EM_LINEINDEX, log->Lines()->Count() - 1, 0));
  log->SetSelStart(last + 1);
  log->SetSelLength(1);
  EXPECT_EQ(log->SelAttributes()->Color(), clRed);
}

TEST_F(RichEditTest, TheTextLengthStaysTheLengthOfTheTextAsReadBackWhileOldLinesAreDropped) {
  auto* log = Add<TRichEdit>(TRect{0, 0, 400, 200});
  log->SetLineLimit(2);
  // Every kind of character that reads back otherwise passes through the dropped first line.
  const std::vector<std::string> lines = {"plain",
                                          "Gr\xC3\xBC\xC3\x9F"
                                          "e \xE2\x82\xAC \xF0\x9F\x93\xA6",
                                          "no\xC2\xA0"
                                          "break",
                                          "carriage\rreturn",
                                          "line\xE2\x80\xA8separator",
                                          "two\nlines",
                                          "end"};
  for (const std::string& line : lines) {
    log->SetSelStart(log->GetTextLen());
    log->Lines()->Add(line);
    EXPECT_EQ(log->GetTextLen(), static_cast<int>(log->Text().size())) << line;
    EXPECT_LE(log->Lines()->Count(), 2) << line;
  }
  EXPECT_EQ(log->Lines()->Strings(log->Lines()->Count() - 1), "end");
}

// A log keeps its lines out of its document while it is not on screen, whatever it is asked; it answers as a log on
// screen that got the same lines does.
namespace {

struct LogLine {
  std::string text;
  TColor colour;
};

void AddLogLine(TRichEditLog* edit, const LogLine& line) { edit->AppendLine(line.text, line.colour); }

// What the hidden log answers while its lines wait: the text, its length and its lines.
void ExpectSameText(TRichEditLog* shown, TRichEditLog* hidden) {
  const std::string text = shown->Text();
  EXPECT_EQ(hidden->Text(), text);
  EXPECT_EQ(shown->GetTextLen(), static_cast<int>(text.size()));
  EXPECT_EQ(hidden->GetTextLen(), static_cast<int>(text.size()));
  ASSERT_EQ(hidden->Lines()->Count(), shown->Lines()->Count());
  for (int i = 0; i < shown->Lines()->Count(); ++i)
    EXPECT_EQ(hidden->Lines()->Strings(i), shown->Lines()->Strings(i)) << "line " << i;
}

// The caret and its colour, which the hidden log answers from its lines too.
void ExpectSameCaret(TRichEditLog* shown, TRichEditLog* hidden) {
  EXPECT_EQ(hidden->SelStart(), shown->SelStart());
  EXPECT_EQ(hidden->SelLength(), shown->SelLength());
  EXPECT_EQ(hidden->SelText(), shown->SelText());
  EXPECT_EQ(ColorToRGB(hidden->SelAttributes()->Color()), ColorToRGB(shown->SelAttributes()->Color()));
}

// The whole text, and each line selected through its index with its text and colour.
void ExpectSameTextAndColours(TRichEditLog* shown, TRichEditLog* hidden) {
  const std::string text = shown->Text();
  ASSERT_EQ(hidden->Text(), text);
  EXPECT_EQ(hidden->GetTextLen(), static_cast<int>(text.size()));
  for (int i = 0; i < shown->Lines()->Count(); ++i) {
    for (TRichEditLog* edit : {shown, hidden}) {
      edit->SetSelStart(static_cast<int>(SendMessage(edit->Handle(), EM_LINEINDEX, i, 0)));
      edit->SetSelLength(static_cast<int>(edit->Lines()->Strings(i).size()));
    }
    EXPECT_EQ(hidden->SelStart(), shown->SelStart()) << "line " << i;
    EXPECT_EQ(hidden->SelText(), shown->SelText()) << "line " << i;
    EXPECT_EQ(ColorToRGB(hidden->SelAttributes()->Color()), ColorToRGB(shown->SelAttributes()->Color()))
        << "line " << i;
  }
}

}  // namespace

TEST_F(RichEditTest, LinesAppendedOutOfSightStayOutOfTheDocumentAndReadAsOnScreen) {
  auto* shown = Add<TRichEditLog>(TRect{0, 0, 400, 140});
  auto* hidden = Add<TRichEditLog>(TRect{0, 150, 400, 290});
  hidden->SetVisible(false);
  int hiddenChanges = 0;
  hidden->OnChange = [&](TObject*) { ++hiddenChanges; };
  for (TRichEditLog* edit : {shown, hidden}) {
    edit->SetReadOnly(true);
    edit->SetLineLimit(4);
  }
  // Past the limit of four, the oldest lines go; one Add of two lines counts two.
  const std::vector<LogLine> lines = {{"first", clBlack},
                                      {"Gr\xC3\xBC\xC3\x9F"
                                       "e \xE2\x82\xAC \xF0\x9F\x93\xA6",
                                       clRed},
                                      {"two\nlines", clBlue},
                                      {"", clRed},
                                      {"fifth", clRed},
                                      {"sixth", clGreen},
                                      {"seventh", clBlack},
                                      {"eighth and last", clRed}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].text);
    AddLogLine(shown, lines[i]);
    AddLogLine(hidden, lines[i]);
    ExpectSameText(shown, hidden);
    EXPECT_EQ(hiddenChanges, static_cast<int>(i + 1)) << "each line added is a change";
    EXPECT_EQ(platform_testing::DocumentLines(hidden), 1) << "the document keeps nothing but its empty line";
  }
  EXPECT_EQ(shown->Lines()->Strings(0), "fifth");
  ExpectSameCaret(shown, hidden);
  ExpectSameTextAndColours(shown, hidden);
  EXPECT_EQ(platform_testing::DocumentLines(hidden), 1) << "asked where its caret and its lines are, it lays none out";

  // Appended after the caret went elsewhere, lines go at the end again.
  for (TRichEditLog* edit : {shown, hidden}) AddLogLine(edit, {"ninth", clGreen});
  ExpectSameText(shown, hidden);
  EXPECT_EQ(platform_testing::DocumentLines(hidden), 1) << "the new line stays out of the document";
  ExpectSameCaret(shown, hidden);
  hidden->SetVisible(true);
  hidden->Repaint();
  EXPECT_GT(platform_testing::LaidOutLines(hidden), 0) << "shown, the log lays its lines out";
  ExpectSameTextAndColours(shown, hidden);
}

// A log hidden after it was shown keeps new lines waiting; dropping, clearing, copying and text that reads back
// otherwise all keep it what a log on screen would be.
TEST_F(RichEditTest, ALogHiddenAgainStaysExactThroughEveryChangeOfItsLines) {
  auto* shown = Add<TRichEditLog>(TRect{0, 0, 400, 140});
  auto* hidden = Add<TRichEditLog>(TRect{0, 150, 400, 290});
  for (TRichEditLog* edit : {shown, hidden}) {
    edit->SetReadOnly(true);
    edit->SetLineLimit(3);
    for (const LogLine& line : {LogLine{"one", clRed}, LogLine{"two", clBlack}, LogLine{"three", clRed}})
      AddLogLine(edit, line);
  }
  hidden->Repaint();
  hidden->SetVisible(false);
  enum class Act { Add, Clear };
  struct Step {
    const char* name;
    Act act;
    std::vector<LogLine> added;
  };
  const std::vector<Step> steps = {
      {"a line past the limit", Act::Add, {{"four", clBlack}}},
      {"a no-break space, which reads back as a space", Act::Add, {{"no\u00A0break", clRed}}},
      {"a line after it", Act::Add, {{"five", clGreen}}},
      {"two more", Act::Add, {{"six", clRed}, {"seven", clBlack}}},
      {"another", Act::Add, {{"eight", clRed}}},
      {"a carriage return", Act::Add, {{"carriage\rreturn", clBlack}}},
      {"cleared, then lines again", Act::Clear, {{"nine", clGreen}, {"ten", clRed}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    for (TRichEditLog* edit : {shown, hidden}) {
      if (step.act == Act::Clear) edit->Lines()->Clear();
      for (const LogLine& line : step.added) AddLogLine(edit, line);
    }
    ExpectSameText(shown, hidden);
  }
  EXPECT_EQ(platform_testing::DocumentLines(hidden), 1) << "the lines after clearing wait";
  // Everything selected and copied while the lines wait.
  hidden->SelectAll();
  hidden->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), shown->Text());
  ExpectSameTextAndColours(shown, hidden);
}

// Lines come from servers and files: whatever their bytes, the hidden log reads back what the shown one does,
// whether it can keep them apart or not.
TEST_F(RichEditTest, LinesOfAnyBytesReadTheSameOutOfSightAsOnScreen) {
  auto* shown = Add<TRichEditLog>(TRect{0, 0, 400, 140});
  auto* hidden = Add<TRichEditLog>(TRect{0, 150, 400, 290});
  hidden->SetVisible(false);
  for (TRichEditLog* edit : {shown, hidden}) edit->SetLineLimit(50);
  const std::vector<std::string> lines = {
      std::string("nul\0inside", 10),
      "\xEF\xBB\xBF"
      "byte order mark",
      "two lines\n\xEF\xBB\xBF"
      "the second with a byte order mark",
      "lone \x80 continuation",
      "cut short \xE2\x82",
      "overlong \xC0\xAF slash",
      "surrogate \xED\xA0\x80 half",
      "past the range \xF4\x90\x80\x80",
      "bad lead \xF8\x88\x80\x80\x80",
      "line\xE2\x80\xA8separator",
      "paragraph\xE2\x80\xA9separator",
      "frame \xEF\xB7\x90 mark",
      "tab\there",
      "crlf\r\nend",
      "noncharacters \xEF\xBF\xBE \xEF\xBF\xBF \xEF\xB7\xAF",
      "four bytes \xF0\x9F\x93\xA6 fine",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    for (TRichEditLog* edit : {shown, hidden}) AddLogLine(edit, {line, clRed});
    ExpectSameText(shown, hidden);
  }
  ExpectSameTextAndColours(shown, hidden);
  // Past a limit of one line, the line left is the second of two added at once; its byte order mark stays.
  for (TRichEditLog* edit : {shown, hidden}) {
    edit->Lines()->Clear();
    edit->SetLineLimit(1);
    AddLogLine(edit, {"first", clBlack});
    AddLogLine(edit, {"second\n\xEF\xBB\xBFthird", clRed});
  }
  ExpectSameText(shown, hidden);
  EXPECT_EQ(shown->Lines()->Strings(0), "\xEF\xBB\xBFthird");
  ExpectSameTextAndColours(shown, hidden);
}

// A log is only appended to, whether it is on screen or not: a text set whole becomes its lines, each with its line
// break; a line appended is a change that leaves nothing to undo; and no edit of a part of it takes, even when it
// is made to take typing: it reads, colours and shows its lines as before.
TEST_F(RichEditTest, ALogTakesLinesAndWholeTextsButNoEditOfAPartOfIt) {
  for (const bool onScreen : {true, false}) {
    SCOPED_TRACE(onScreen ? "on screen" : "out of sight");
    auto* log = Add<TRichEditLog>(TRect{0, 0, 400, 140});
    EXPECT_TRUE(log->ReadOnly()) << "a log is read-only from the start";
    log->SetReadOnly(false);
    log->SetColor(clWhite);
    log->SetVisible(onScreen);
    log->SetText("typed\nmore");
    EXPECT_EQ(log->Text(), "typed\nmore\n");
    EXPECT_FALSE(log->Modified());
    log->AppendLine("logged", clRed);
    const std::string text = "typed\nmore\nlogged\n";
    EXPECT_EQ(log->Text(), text);
    EXPECT_EQ(log->Lines()->Count(), 3);
    EXPECT_TRUE(log->Modified());
    EXPECT_FALSE(log->CanUndo());
    EXPECT_EQ(log->SelStart(), log->GetTextLen()) << "the caret after the line";
    EXPECT_EQ(log->SelLength(), 0);
    Pump();
    const std::string painted = onScreen ? Capture(log->Handle())->Snapshot() : "";
    const auto selectRedLine = [&] {
      log->SetSelStart(static_cast<int>(text.find("logged")));
      log->SetSelLength(6);
    };
    const auto key = [&](UINT message, WPARAM code) {
      log->SetSelStart(0);
      log->Perform(message, code, 0);
    };
    struct Edit {
      const char* name;
      std::function<void()> act;
    };
    Clipboard()->SetAsText("pasted");
    const std::vector<Edit> edits = {
        {"text put at the start",
         [&] {
           log->SetSelStart(0);
           log->SetSelText("x");
         }},
        {"text put at the end",
         [&] {
           log->SetSelStart(log->GetTextLen());
           log->SetSelText("x\n");
         }},
        {"a line added", [&] { log->Lines()->Add("added"); }},
        {"a line deleted", [&] { log->Lines()->Delete(0); }},
        {"a line replaced", [&] { log->Lines()->SetStrings(0, "replaced"); }},
        {"a character typed", [&] { key(WM_CHAR, 'z'); }},
        {"Enter typed", [&] { key(WM_CHAR, '\r'); }},
        {"Backspace typed at the end",
         [&] {
           log->SetSelStart(log->GetTextLen());
           log->Perform(WM_CHAR, 8, 0);
         }},
        {"Delete pressed", [&] { key(WM_KEYDOWN, VK_DELETE); }},
        {"the clipboard pasted", [&] { key(WM_PASTE, 0); }},
        {"the whole text cleared",
         [&] {
           log->SelectAll();
           log->ClearSelection();
         }},
        {"the red line made green",
         [&] {
           selectRedLine();
           log->SelAttributes()->SetColor(clGreen);
         }},
        {"undone", [&] { log->Undo(); }},
    };
    for (const Edit& edit : edits) {
      SCOPED_TRACE(edit.name);
      edit.act();
      EXPECT_EQ(log->Text(), text);
      EXPECT_EQ(log->GetTextLen(), static_cast<int>(text.size()));
      selectRedLine();
      EXPECT_EQ(log->SelText(), "logged");
      EXPECT_EQ(ColorToRGB(log->SelAttributes()->Color()), ColorToRGB(clRed));
      log->SetSelStart(log->GetTextLen());
      if (onScreen) {
        Pump();
        EXPECT_TRUE(Capture(log->Handle())->Snapshot() == painted) << "the log shows what it showed";
      } else {
        EXPECT_EQ(platform_testing::DocumentLines(log), 1) << "the document took nothing in";
      }
    }
    // Cleared, it starts again.
    log->Clear();
    EXPECT_EQ(log->Text(), "");
    EXPECT_EQ(log->Lines()->Count(), 0);
    log->AppendLine("after", clBlack);
    EXPECT_EQ(log->Text(), "after\n");
    log->SetVisible(false);
  }
}

// A log on a page that is out of sight while a second check adds its lines: shown again, it opens at its newest
// line, and its scroll bar's thumb stands where the view stands, whatever moved the view (new lines on screen or out
// of sight, keys, the wheel). The rich edit counts its vertical range in lines; its lines here are short enough
// not to wrap, so the bar's position is the first line in view.
namespace {

struct LogView {
  int first = 0;  // the first line in view
  int pos = 0, max = 0, page = 0;
  bool barShown = false;
};

LogView ViewOf(TRichEditLog* log) {
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(log->Handle(), SB_VERT, &si);
  return LogView{static_cast<int>(SendMessage(log->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0)), si.nPos, si.nMax,
                 static_cast<int>(si.nPage), (GetWindowLongA(log->Handle(), GWL_STYLE) & WS_VSCROLL) != 0};
}

void AddLines(TRichEditLog* log, const std::string& what, int count) {
  for (int i = 0; i < count; ++i) log->AppendLine(what + " " + std::to_string(i), i % 10 == 9 ? clRed : clBlack);
}

// A log on screen takes in the lines that stream in at a beat of its own: the window's bar counts them once it has.
// (Asked for its first line in view, the log would take them in at once.)
void WaitForTheBar(TRichEditLog* log) {
  const int count = log->Lines()->Count();
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(WaitUntil([&] { return GetScrollInfo(log->Handle(), SB_VERT, &si) && si.nMax == count; }))
      << "the bar counts " << si.nMax << " of " << count << " lines";
}

}  // namespace

TEST_F(RichEditTest, ALogsBarFollowsItsViewAfterLinesComeInSightOrOutOfItAndAfterKeysAndTheWheel) {
  TPanel* page = nullptr;
  auto* log = AddLogOnPage(page, 500);
  Pump();
  const auto key = [](int vk, bool ctrl) {
    if (ctrl) input::KeyDown(VK_CONTROL);
    input::Key(vk);
    if (ctrl) input::KeyUp(VK_CONTROL);
    Pump();
  };
  const auto wheel = [&](int delta) {
    input::Wheel(log->Handle(), POINT{60, 60}, delta);
    Pump();
  };
  enum class At { End, Top, Down, Up };
  struct Step {
    const char* name;
    std::function<void()> act;
    At at;
    int lines;  // for Down and Up: how far the view moved from the step before
  };
  const std::vector<Step> steps = {
      {"a first check's lines on screen",
       [&] {
         AddLines(log, "first check", 30);
         WaitForTheBar(log);
       },
       At::End, 0},
      {"a second check's lines out of sight, then shown",
       [&] {
         page->SetVisible(false);
         Pump();
         AddLines(log, "second check", 100);
         page->SetVisible(true);
         Pump();
       },
       At::End, 0},
      {"Ctrl+Home",
       [&] {
         log->SetFocus();
         key(VK_HOME, true);
       },
       At::Top, 0},
      {"Page Down", [&] { key(VK_NEXT, false); }, At::Down, -1},
      {"the wheel a notch down", [&] { wheel(-WHEEL_DELTA); }, At::Down, 3},
      {"the wheel a notch up", [&] { wheel(WHEEL_DELTA); }, At::Up, 3},
      {"Ctrl+End", [&] { key(VK_END, true); }, At::End, 0},
      {"Page Up", [&] { key(VK_PRIOR, false); }, At::Up, -1},
      {"Ctrl+End again, then lines on screen",
       [&] {
         key(VK_END, true);
         AddLines(log, "third check", 10);
         WaitForTheBar(log);
       },
       At::End, 0},
  };
  LogView before;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    const LogView view = ViewOf(log);
    const int count = log->Lines()->Count();
    ASSERT_TRUE(view.barShown) << "the text overflows the view";
    EXPECT_EQ(view.max, count) << "the range counts every line";
    EXPECT_GT(view.page, 5);
    EXPECT_LT(view.page, 20);
    EXPECT_EQ(view.pos, view.first) << "the thumb stands where the view does";
    switch (step.at) {
      case At::End: EXPECT_EQ(view.first, count - view.page) << "the newest line is the last in view"; break;
      case At::Top: EXPECT_EQ(view.first, 0); break;
      case At::Down:
        if (step.lines > 0)
          EXPECT_EQ(view.first, before.first + step.lines);
        else
          EXPECT_GT(view.first, before.first + view.page / 2) << "about a page";
        break;
      case At::Up:
        if (step.lines > 0)
          EXPECT_EQ(view.first, before.first - step.lines);
        else
          EXPECT_LT(view.first, before.first - view.page / 2) << "about a page";
        break;
    }
    before = view;
  }
}

// A log at its newest line whose view narrows (as when its scroll bar comes with new lines): more lines wrap, and
// the view still ends at the newest line rather than keeping its first one.
TEST_F(RichEditTest, ALogAtItsNewestLineStaysThereWhenItsViewNarrowsAndLinesWrap) {
  auto* log = Add<TRichEditLog>(TRect{0, 0, 360, 200});
  log->SetReadOnly(true);
  log->SetScrollBars(ssVertical);
  for (int i = 0; i < 60; ++i)
    log->AppendLine(i % 2 ? "Package " + std::to_string(i) + ": Completed download"
                          : "ERROR: the download of package " + std::to_string(i) + " failed: no connection",
                    i % 2 ? clBlack : clRed);
  Pump();
  log->SetWidth(220);
  Pump();
  const LogView narrowed = ViewOf(log);
  log->SetFocus();
  input::KeyDown(VK_CONTROL);
  input::Key(VK_END);
  input::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(narrowed.pos, ViewOf(log).pos) << "the view ends where Ctrl+End takes it";
}

// Shown after more lines came out of sight than its view needs, a log puts only the lines in view into its document,
// at once. Meanwhile it reads, counts, scrolls and drops its oldest lines as a log shown all along does, and its
// bar's range holds every line.
TEST_F(RichEditTest, ALogShownAfterManyLinesOutOfSightHoldsOnlyItsViewAndReadsAsOneShownAllAlong) {
  const auto [shown, page, hidden] = AddLogPair(400, 140, 400);
  for (TRichEditLog* edit : {shown, hidden}) AddLines(edit, "check", 600);
  Pump();
  page->SetVisible(true);
  hidden->Repaint();  // the first paint, before the loop runs again
  // No font here is under 8 pixels high; a row more may show in part, and the empty line after the last one.
  const int rows = hidden->ClientHeight() / 8 + 2;
  EXPECT_GT(platform_testing::DocumentLines(hidden), 5) << "the view's lines are in the document";
  EXPECT_LE(platform_testing::DocumentLines(hidden), rows) << "and no others";
  ExpectSameText(shown, hidden);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(hidden->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nMax, 400) << "the range holds every line";
  const LogView allAlong = ViewOf(shown);
  EXPECT_EQ(si.nPos, allAlong.pos) << "at the newest line, as the log shown all along";
  EXPECT_EQ(static_cast<int>(si.nPage), allAlong.page);

  // Lines that come meanwhile push the oldest out.
  for (TRichEditLog* edit : {shown, hidden}) AddLines(edit, "shown", 3);
  ExpectSameText(shown, hidden);
  EXPECT_EQ(hidden->Lines()->Strings(0), "check 203");
  // Out of sight again: new lines still push the oldest out.
  page->SetVisible(false);
  for (TRichEditLog* edit : {shown, hidden}) AddLines(edit, "hidden again", 4);
  ExpectSameText(shown, hidden);
  EXPECT_EQ(hidden->Lines()->Strings(0), "check 207");
  page->SetVisible(true);
  Pump();

  const LogView view = ViewOf(hidden);
  EXPECT_EQ(view.max, 400);
  EXPECT_EQ(view.pos, view.first) << "the view stayed at the newest line";
  EXPECT_EQ(view.first, ViewOf(shown).first);
  EXPECT_LE(platform_testing::DocumentLines(hidden), rows);
  ExpectSameTextAndColours(shown, hidden);
}

// Asked where its view stands, then scrolled to its first line, a log answers from its lines and puts only the
// lines in view into its document; a click in the view places the caret on the line the view shows there.
TEST_F(RichEditTest, ALogScrollsOverItsLinesWithOnlyItsViewInItsDocument) {
  TPanel* page = nullptr;
  auto* log = AddLogOnPage(page, 0);
  AddLinesOutOfSight(page, log, "check", 900);
  log->Repaint();
  const int rows = log->ClientHeight() / 8 + 2;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(log->Handle(), SB_VERT, &si);
  EXPECT_EQ(SendMessage(log->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), si.nPos);
  EXPECT_EQ(si.nPos, 900 - static_cast<int>(si.nPage)) << "the newest line is the last in view";
  EXPECT_LE(platform_testing::DocumentLines(log), rows);
  SendMessage(log->Handle(), WM_VSCROLL, SB_TOP, 0);
  Pump();
  EXPECT_EQ(ViewOf(log).first, 0);
  EXPECT_EQ(ViewOf(log).pos, 0);
  EXPECT_LE(platform_testing::DocumentLines(log), rows);
  EXPECT_LE(platform_testing::LaidOutLines(log), rows);
  input::Click(log->Handle(), POINT{2, 3});
  Pump();
  EXPECT_EQ(log->SelStart(), 0) << "the first row shows the first line";
  // The thumb dragged to the middle, then down a page.
  SendMessage(log->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 450), 0);
  SendMessage(log->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  Pump();
  const LogView middle = ViewOf(log);
  EXPECT_EQ(middle.first, 450 + middle.page);
  input::Click(log->Handle(), POINT{2, 3});
  Pump();
  EXPECT_EQ(log->SelStart(), SendMessage(log->Handle(), EM_LINEINDEX, middle.first, 0));
  EXPECT_EQ(log->Lines()->Strings(middle.first), "check " + std::to_string(middle.first));
}

// What a log shows is its lines wherever it stands, however they came: a log shown along the way, taking lines in
// bursts of one to many more than its view holds, past its limit, looks pixel for pixel as one shown at the end,
// at its newest line, at its first and in the middle; some lines wrap.
TEST_F(RichEditTest, ALogShownAlongTheWayLooksAsOneShownAtTheEnd) {
  const auto [shown, page, hidden] = AddLogPair(260, 150, 60);
  Pump();
  const auto line = [](int i) {
    return i % 7 == 3 ? "ERROR: the download of package " + std::to_string(i) + " failed: the server did not answer"
                      : "Package " + std::to_string(i) + ": Completed";
  };
  const auto colour = [](int i) { return i % 7 == 3 ? clRed : clBlack; };
  int added = 0;
  for (const int burst : {1, 2, 5, 1, 13, 40, 3, 1, 25, 90, 2, 7}) {
    for (int i = 0; i < burst; ++i, ++added) {
      shown->AppendLine(line(added), colour(added));
      hidden->AppendLine(line(added), colour(added));
    }
    // Asked where its view stands, the log shown takes the burst in at once; then it is painted.
    SendMessage(shown->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0);
    Pump();
  }
  page->SetVisible(true);
  Pump();
  struct Place {
    const char* name;
    int code;
    int thumb;
  };
  for (const Place& place : {Place{"at the newest line", -1, 0}, Place{"at the first", SB_TOP, 0},
                             Place{"in the middle", SB_THUMBPOSITION, 23}, Place{"at the bottom", SB_BOTTOM, 0}}) {
    SCOPED_TRACE(place.name);
    for (TRichEditLog* edit : {shown, hidden}) {
      if (place.code >= 0) SendMessage(edit->Handle(), WM_VSCROLL, MAKEWPARAM(place.code, place.thumb), 0);
    }
    Pump();
    EXPECT_EQ(ViewOf(shown).first, ViewOf(hidden).first);
    EXPECT_TRUE(Capture(shown->Handle())->Snapshot() == Capture(hidden->Handle())->Snapshot());
  }
}

// What a log paints row by row: each band of rows with ink in it (a line of text, top to bottom), "red" when red
// pixels are among its ink, else "black".
namespace {

std::string InkRows(HWND log) {
  const std::unique_ptr<Surface> picture = Capture(log);
  const COLORREF background = picture->at(picture->width() - 1, picture->height() - 1);
  std::string rows;
  bool inBand = false, red = false;
  for (int y = 0; y <= picture->height(); ++y) {
    bool ink = false;
    for (int x = 0; y < picture->height() && x < picture->width(); ++x) {
      const COLORREF c = picture->at(x, y);
      if (c == background) continue;
      ink = true;
      // The strokes' own pixels; their smoothed edges blend into the background.
      red = red || (GetRValue(c) > 160 && GetGValue(c) < 90 && GetBValue(c) < 90);
    }
    if (inBand && !ink) {
      rows += std::string(rows.empty() ? "" : " ") + (red ? "red" : "black");
      red = false;
    }
    inBand = ink;
  }
  return rows;
}

}  // namespace

// A shown log paints each line in its own colour, whichever line the lines its document took in began with: of a
// black, a red and a black line, the red one's row is red and no other, when the three went into the view at once
// from the black one (shown after they came out of sight), and when the red and the last black one went in after
// the first one (lines that stream in are taken in at a beat of the view's own).
TEST_F(RichEditTest, AShownLogPaintsRedOnlyInItsRedLinesRowWhicheverLineItsViewTookInFirst) {
  const std::vector<LogLine> lines = {{"CHECKED 1", clBlack}, {"FAILED 2", clRed}, {"CHECKED 3", clBlack}};
  for (const bool fromRed : {false, true}) {
    SCOPED_TRACE(fromRed ? "the view took the red line in first" : "the view took the black line in first");
    TPanel* page = nullptr;
    auto* log = AddLogOnPage(page, 0);
    log->SetColor(clWhite);
    Pump();
    if (fromRed) {
      AddLogLine(log, lines[0]);
      ASSERT_EQ(platform_testing::DocumentLines(log), 2) << "the first line after a pause is taken in at once";
      AddLogLine(log, lines[1]);
      AddLogLine(log, lines[2]);
      ASSERT_EQ(platform_testing::DocumentLines(log), 2) << "the next ones wait for the view's beat";
      ASSERT_TRUE(WaitUntil([&] { return platform_testing::DocumentLines(log) == 4; }))
          << "the view takes the red line and the one after it in";
    } else {
      page->SetVisible(false);
      Pump();
      for (const LogLine& line : lines) AddLogLine(log, line);
      page->SetVisible(true);
    }
    Pump();
    EXPECT_EQ(InkRows(log->Handle()), "black red black");
    page->SetVisible(false);
  }
}

// A log keeps its lines in a ring whose bytes wrap round from its end to its start and grow when a long line needs
// room: at every line added past its limit, shown and painted now and then, it reads exactly the newest lines
// added, and shows and selects them with their colours.
TEST_F(RichEditTest, ALogReadsItsNewestLinesExactlyAsItsRingWrapsAndGrows) {
  auto* log = Add<TRichEditLog>(TRect{0, 0, 400, 140});
  log->SetReadOnly(true);
  log->SetScrollBars(ssVertical);
  constexpr int kLimit = 50;
  log->SetLineLimit(kLimit);
  // Lengths from empty to a few hundred bytes with multi-byte characters in them, and now and then, after the ring
  // has wrapped round a few times, a line longer than it has room for, longer each time: the ring grows with its
  // bytes wrapped round.
  const auto line = [](int i) {
    std::string text = "line " + std::to_string(i) + " ";
    for (int k = 0; k < (i * 37) % 23; ++k) text += k % 3 ? "ab" : "\xC3\xBC\xE2\x82\xAC";
    if (i % 97 == 96) text += std::string(60 * static_cast<std::size_t>(i), 'x');
    return i % 11 == 10 ? std::string() : text;
  };
  const auto colour = [](int i) { return i % 3 == 0 ? clRed : i % 3 == 1 ? clBlack : clBlue; };
  std::deque<int> kept;
  for (int i = 0; i < 700; ++i) {
    log->AppendLine(line(i), colour(i));
    kept.push_back(i);
    if (kept.size() > kLimit) kept.pop_front();
    std::string expected;
    for (int k : kept) expected += line(k) + "\n";
    ASSERT_EQ(log->Text(), expected) << "after line " << i;
    ASSERT_EQ(log->GetTextLen(), static_cast<int>(expected.size())) << "after line " << i;
    if (i % 37 == 0) log->Repaint();
  }
  ASSERT_EQ(log->Lines()->Count(), kLimit);
  for (int k = 0; k < kLimit; ++k) {
    SCOPED_TRACE(kept[static_cast<std::size_t>(k)]);
    EXPECT_EQ(log->Lines()->Strings(k), line(kept[static_cast<std::size_t>(k)]));
    const int start = static_cast<int>(SendMessage(log->Handle(), EM_LINEINDEX, k, 0));
    EXPECT_EQ(SendMessage(log->Handle(), EM_LINEFROMCHAR, start, 0), k);
    if (line(kept[static_cast<std::size_t>(k)]).empty()) continue;
    log->SetSelStart(start);
    log->SetSelLength(static_cast<int>(log->Lines()->Strings(k).size()));
    EXPECT_EQ(log->SelText(), line(kept[static_cast<std::size_t>(k)]));
    EXPECT_EQ(ColorToRGB(log->SelAttributes()->Color()), ColorToRGB(colour(kept[static_cast<std::size_t>(k)])));
  }
  // The view at its first line and at its last: a click on the first row places the caret on the line shown there.
  log->SetFocus();
  for (const bool end : {false, true}) {
    SCOPED_TRACE(end ? "Ctrl+End" : "Ctrl+Home");
    input::KeyDown(VK_CONTROL);
    input::Key(end ? VK_END : VK_HOME);
    input::KeyUp(VK_CONTROL);
    Pump();
    const LogView view = ViewOf(log);
    EXPECT_EQ(view.first, end ? kLimit - view.page : 0);
    input::Click(log->Handle(), POINT{2, 3});
    Pump();
    EXPECT_EQ(log->SelStart(), SendMessage(log->Handle(), EM_LINEINDEX, view.first, 0));
  }
}

// The selection is one of the log's lines, not of its view: made by the mouse across the edge of the view (a Shift
// click after the wheel, a drag below it, which scrolls), it holds the lines out of view, and copying takes them.
TEST_F(RichEditTest, ASelectionAcrossTheViewsEdgeHoldsTheLinesOutOfViewAndCopiesThem) {
  auto* log = Add<TRichEditLog>(TRect{0, 0, 300, 150});
  log->SetReadOnly(true);
  log->SetScrollBars(ssVertical);
  AddLines(log, "row", 300);
  Pump();
  const auto lines = [](int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i) text += "row " + std::to_string(i) + "\n";
    return text;
  };
  const auto key = [](int vk, const char* text = nullptr) {
    input::KeyDown(VK_CONTROL);
    Pump();
    input::Key(vk, text);
    Pump();
    input::KeyUp(VK_CONTROL);
    Pump();
  };
  log->SetFocus();
  key(VK_HOME);
  const int page = ViewOf(log).page;
  ASSERT_GT(page, 3);

  // A click at the first line, the wheel down past the view, a Shift click on the first row.
  input::Click(log->Handle(), POINT{2, 3});
  for (int notch = 0; notch < page / 3 + 2; ++notch) input::Wheel(log->Handle(), POINT{40, 40}, -WHEEL_DELTA);
  Pump();
  const int below = ViewOf(log).first;
  ASSERT_GE(below, page) << "the first line is out of view";
  input::KeyDown(VK_SHIFT);
  input::Click(log->Handle(), POINT{2, 3});
  input::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(log->SelStart(), 0);
  EXPECT_EQ(log->SelText(), lines(0, below));
  key('C', "\x03");
  EXPECT_EQ(Clipboard()->AsText(), lines(0, below));

  // A drag from the first row of the view below its bottom: the view scrolls, the selection follows.
  key(VK_HOME);
  input::MouseDown(log->Handle(), POINT{2, 3}, VK_LBUTTON);
  const POINT outside{2, log->ClientHeight() + 20};
  ASSERT_TRUE(WaitUntil([&] {
    input::MouseMove(log->Handle(), outside);
    return ViewOf(log).first >= 2 * page;
  })) << "the view scrolls while the mouse is below it; it shows line "
      << ViewOf(log).first;
  input::MouseUp(log->Handle(), outside, VK_LBUTTON);
  Pump();
  int start = 0, end = 0;
  SendMessage(log->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const int last = static_cast<int>(SendMessage(log->Handle(), EM_LINEFROMCHAR, end, 0));
  EXPECT_EQ(start, 0);
  EXPECT_GE(last, 2 * page) << "the selection reaches the lines the drag brought into view";
  EXPECT_EQ(end, SendMessage(log->Handle(), EM_LINEINDEX, last, 0)) << "at the start of the line under the mouse";
  EXPECT_EQ(log->SelText(), lines(0, last));
  // The view keeps its place when the mouse is let go; all of the text is copied after Ctrl+A.
  const int first = ViewOf(log).first;
  Pump();
  EXPECT_EQ(ViewOf(log).first, first);
  key('A', "\x01");
  key('C', "\x03");
  EXPECT_EQ(Clipboard()->AsText(), lines(0, 300));
}

// The log's caret, placed by Ctrl+Home, Ctrl+End or a click, moves by Shift with the keys of a read-only text view,
// the selection growing from where it was placed; Ctrl+C copies the selection and no more. Each row starts from the
// caret at the text's start. Lines: plain, multi-byte, a letter with a combining accent (one character), an empty
// line, then rows enough for the page keys; a caret's column survives a shorter line between.
TEST_F(RichEditTest, ALogsCaretMovesByShiftWithTheKeysSelectingFromItAndCtrlCCopiesOnlyTheSelection) {
  auto* log = Add<TRichEditLog>(TRect{0, 0, 300, 150});
  log->SetReadOnly(true);
  log->SetScrollBars(ssVertical);
  const std::vector<std::string> text = {"first line",
                                         "\xC3\xBCn\xC3\xAF"
                                         "code ok",
                                         "e\xCC\x81te", "", "the fifth line"};
  for (const std::string& line : text) log->AppendLine(line, clBlack);
  for (int i = 5; i < 60; ++i) log->AppendLine("row " + std::to_string(i), clBlack);
  Pump();
  const auto lines = [&](int from, int to) {
    std::string all;
    for (int i = from; i < to; ++i) all += (i < 5 ? text[i] : "row " + std::to_string(i)) + "\n";
    return all;
  };
  log->SetFocus();
  Pump();
  const int page = ViewOf(log).page;
  ASSERT_GT(page, 3);
  ASSERT_LT(page, 20);

  // A key, with Shift and Ctrl held or not.
  enum Held { kPlain = 0, kShift = 1, kCtrl = 2 };
  struct Press {
    int vk;
    int held;
    int times;
  };
  const auto press = [](const Press& p) {
    for (int i = 0; i < p.times; ++i) {
      if (p.held & kCtrl) input::KeyDown(VK_CONTROL);
      if (p.held & kShift) input::KeyDown(VK_SHIFT);
      input::Key(p.vk);
      if (p.held & kShift) input::KeyUp(VK_SHIFT);
      if (p.held & kCtrl) input::KeyUp(VK_CONTROL);
    }
    Pump();
  };
  const Press shiftRight{VK_RIGHT, kShift, 1}, shiftLeft{VK_LEFT, kShift, 1}, shiftDown{VK_DOWN, kShift, 1},
      shiftHome{VK_HOME, kShift, 1}, shiftEnd{VK_END, kShift, 1}, ctrlHome{VK_HOME, kCtrl, 1},
      ctrlEnd{VK_END, kCtrl, 1};
  const auto copied = [&](const std::string& selected) {
    // Ctrl+C copies the selection; with none, it leaves the clipboard as it was.
    Clipboard()->SetAsText("before");
    input::KeyDown(VK_CONTROL);
    input::Key('C', "\x03");
    input::KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(Clipboard()->AsText(), selected.empty() ? "before" : selected);
  };
  struct Row {
    const char* name;
    std::vector<Press> keys;
    std::string selected;
  };
  const std::vector<Row> rows = {
      {"Shift+Right three times", {{VK_RIGHT, kShift, 3}}, "fir"},
      {"Shift+End", {shiftEnd}, "first line"},
      {"Shift+Down", {shiftDown}, "first line\n"},
      {"Shift+Right twice, then Shift+Down keeps the column in characters",
       {{VK_RIGHT, kShift, 2}, shiftDown},
       "first line\n\xC3\xBCn"},
      {"a letter with its accent is one character", {{VK_DOWN, kShift, 2}, shiftRight}, lines(0, 2) + "e\xCC\x81"},
      {"Shift+End, then Shift+Left twice",
       {shiftDown, shiftEnd, {VK_LEFT, kShift, 2}},
       "first line\n\xC3\xBCn\xC3\xAF"
       "code "},
      {"Shift+Home from the line's end", {shiftDown, shiftEnd, shiftHome}, "first line\n"},
      {"Shift+Right across the line break", {shiftEnd, shiftRight}, "first line\n"},
      {"Shift+Left across the line break", {shiftDown, shiftLeft}, "first line"},
      {"Shift+Down past an empty line keeps the column, three characters of five bytes",
       {{VK_DOWN, kShift, 2}, shiftEnd, {VK_DOWN, kShift, 2}},
       lines(0, 4) + "the"},
      {"Shift+Page Down selects a page", {{VK_NEXT, kShift, 1}}, lines(0, page)},
      {"Shift+Page Down, then Shift+Page Up comes back", {{VK_NEXT, kShift, 1}, {VK_PRIOR, kShift, 1}}, ""},
      {"Shift+Down down the view's edge", {{VK_DOWN, kShift, 30}}, lines(0, 30)},
      {"Ctrl+Shift+End", {{VK_END, kShift | kCtrl, 1}}, lines(0, 60)},
      {"Ctrl+End collapses a selection there, then Shift+Up twice",
       {shiftDown, ctrlEnd, {VK_UP, kShift, 2}},
       lines(58, 60)},
      {"Ctrl+End, then Ctrl+Shift+Home", {ctrlEnd, {VK_HOME, kShift | kCtrl, 1}}, lines(0, 60)},
      {"Ctrl+End, Shift+Page Up", {ctrlEnd, {VK_PRIOR, kShift, 1}}, lines(60 - page, 60)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    press(ctrlHome);
    ASSERT_EQ(log->SelStart(), 0);
    ASSERT_EQ(log->SelText(), "") << "Ctrl+Home collapses the selection";
    for (const Press& p : row.keys) press(p);
    EXPECT_EQ(log->SelText(), row.selected);
    // The caret's line is in view, the empty line after the last line break counting as the one after the view.
    const LogView view = ViewOf(log);
    const int caretLine = static_cast<int>(SendMessage(log->Handle(), EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
    EXPECT_GE(caretLine, view.first);
    EXPECT_LE(caretLine, view.first + view.page);
    copied(row.selected);
  }

  // Alone, the moving keys scroll as they always did and leave the caret and the selection as they are: Shift+Down
  // then selects on from where the caret was, the view coming back to it. Each row starts from the first line
  // selected by Shift+Down, the view at the top.
  struct Scroll {
    const char* name;
    std::vector<Press> keys;
    int first;  // the first line in view after them
  };
  const std::vector<Scroll> scrolls = {
      {"Down scrolls a line", {{VK_DOWN, kPlain, 1}}, 1},
      {"Down three times, then Up", {{VK_DOWN, kPlain, 3}, {VK_UP, kPlain, 1}}, 2},
      {"Ctrl+Down scrolls as Down does", {{VK_DOWN, kCtrl, 1}}, 1},
      {"Page Down scrolls a page", {{VK_NEXT, kPlain, 1}}, page},
      {"Page Down twice, then Page Up", {{VK_NEXT, kPlain, 2}, {VK_PRIOR, kPlain, 1}}, page},
      {"End goes to the last page", {{VK_END, kPlain, 1}}, 60 - page},
      {"End, then Home goes to the first page", {{VK_END, kPlain, 1}, {VK_HOME, kPlain, 1}}, 0},
      {"Right and Left move no caret", {{VK_DOWN, kPlain, 1}, {VK_RIGHT, kPlain, 1}, {VK_LEFT, kPlain, 1}}, 1},
  };
  for (const Scroll& scroll : scrolls) {
    SCOPED_TRACE(scroll.name);
    press(ctrlHome);
    press(shiftDown);
    ASSERT_EQ(ViewOf(log).first, 0);
    for (const Press& p : scroll.keys) press(p);
    EXPECT_EQ(ViewOf(log).first, scroll.first);
    EXPECT_EQ(log->SelStart(), 0);
    EXPECT_EQ(log->SelText(), "first line\n") << "the selection stays";
    copied("first line\n");
    press(shiftDown);
    EXPECT_EQ(log->SelText(), lines(0, 2)) << "the caret stayed at the second line's start";
    const LogView view = ViewOf(log);
    EXPECT_GE(2, view.first);
    EXPECT_LE(2, view.first + view.page);
  }

  // A click places the caret the keys move on from, and Shift+click extends a selection the keys made: each on the
  // first row of the view, scrolled to the line clicked.
  const auto clickOnLine = [&](int line, bool shift) {
    SendMessage(log->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, line), 0);
    Pump();
    ASSERT_EQ(ViewOf(log).first, line);
    if (shift) input::KeyDown(VK_SHIFT);
    input::Click(log->Handle(), POINT{2, 3});
    if (shift) input::KeyUp(VK_SHIFT);
    Pump();
  };
  clickOnLine(2, false);
  press(shiftEnd);
  EXPECT_EQ(log->SelText(), text[2]);
  press({VK_HOME, kCtrl, 1});
  press(shiftRight);
  clickOnLine(1, true);
  press(shiftDown);
  EXPECT_EQ(log->SelText(), lines(0, 2));
  // Ctrl+A still selects all.
  input::KeyDown(VK_CONTROL);
  input::Key('A', "\x01");
  input::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(log->SelText(), lines(0, 60));
}

// Where its lines do not wrap, a log's view follows the caret across a line wider than the view: Shift+End shows
// the line's end, Shift+Home its start. Left and Right alone scroll sideways a step and leave the caret.
TEST_F(RichEditTest, ALogsViewFollowsTheCaretAcrossALongLineThatDoesNotWrap) {
  auto* log = Add<TRichEditLog>(TRect{0, 0, 200, 100});
  log->SetReadOnly(true);
  log->SetScrollBars(ssBoth);
  log->SetWordWrap(false);
  const std::string wide = std::string(300, 'w') + " end";
  log->AppendLine("short", clBlack);
  log->AppendLine(wide, clBlack);
  Pump();
  const auto across = [&] {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(log->Handle(), SB_HORZ, &si);
    return si.nPos;
  };
  log->SetFocus();
  const auto key = [](int vk, int held = 0) {
    if (held == VK_CONTROL || held == VK_SHIFT) input::KeyDown(held);
    input::Key(vk);
    if (held == VK_CONTROL || held == VK_SHIFT) input::KeyUp(held);
    Pump();
  };
  key(VK_HOME, VK_CONTROL);
  key(VK_DOWN, VK_SHIFT);
  EXPECT_EQ(across(), 0);
  key(VK_END, VK_SHIFT);
  const int far = across();
  EXPECT_GT(far, 1000) << "the view shows the end of a line of 300 letters";
  key(VK_LEFT);
  EXPECT_LT(across(), far);
  EXPECT_GT(across(), 1000) << "a step to the left, not to the caret line's start";
  key(VK_RIGHT);
  EXPECT_EQ(across(), far);
  EXPECT_EQ(log->SelText(), "short\n" + wide) << "the caret stays at the line's end";
  key(VK_HOME, VK_SHIFT);
  EXPECT_EQ(across(), 0);
  EXPECT_EQ(log->SelText(), "short\n");
  key(VK_RIGHT);
  EXPECT_GT(across(), 0);
  EXPECT_EQ(log->SelText(), "short\n");
}

// A focused log shows its caret where it is, as the desktop's read-only text views do: on the line Ctrl+Home or a
// click placed it at, nowhere when the view was scrolled away from it by the keys or the wheel (not at the view's
// edge), back on its line when scrolled back, and not while the focus is elsewhere. Its lines are empty, so the
// caret is the only ink inside the focus rectangle.
TEST_F(RichEditTest, AFocusedLogShowsItsCaretOnItsLineAndNowhereOutOfView) {
  auto* log = Add<TRichEditLog>(TRect{0, 0, 300, 150});
  log->SetReadOnly(true);
  log->SetScrollBars(ssVertical);
  log->SetColor(clWhite);
  auto* other = Add<TRichEditLog>(TRect{0, 160, 300, 200});
  // A margin keeps the caret off the focus rectangle's edge.
  SendMessage(log->Handle(), EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(6, 0));
  for (int i = 0; i < 60; ++i) log->AppendLine("", clBlack);
  Pump();
  // The rows with ink inside the focus rectangle: [top, bottom), or none.
  const auto caretRows = [&]() -> std::pair<int, int> {
    const std::unique_ptr<Surface> picture = Capture(log->Handle());
    int top = -1, bottom = -1;
    for (int y = 2; y < picture->height() - 2; ++y) {
      if (picture->CountNot(RGB(255, 255, 255), 2, y, picture->width() - 2, y + 1) == 0) continue;
      if (top < 0) top = y;
      bottom = y + 1;
    }
    return {top, bottom};
  };
  const auto key = [](int vk, bool ctrl) {
    if (ctrl) input::KeyDown(VK_CONTROL);
    input::Key(vk);
    if (ctrl) input::KeyUp(VK_CONTROL);
    Pump();
  };
  log->SetFocus();
  key(VK_HOME, true);
  const std::pair<int, int> first = caretRows();
  ASSERT_GT(first.first, 0) << "the caret on the first line is drawn";
  // A click just below that caret: on the second line.
  input::Click(log->Handle(), POINT{20, first.second + 3});
  Pump();
  ASSERT_EQ(log->SelStart(), 1) << "the click placed the caret at the second line";
  const auto [top1, bottom1] = caretRows();
  EXPECT_GE(top1, first.second) << "the caret is drawn on the second row, below the first";
  EXPECT_LT(top1, first.second + (first.second - first.first));
  EXPECT_GE(bottom1 - top1, first.second - first.first);
  // Nothing paints it again and again: the picture holds still.
  const std::string still = Capture(log->Handle())->Snapshot();
  for (int beat = 0; beat < 3; ++beat) {
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(400);
    ASSERT_TRUE(WaitUntil([&] { return !wait.isActive(); }));
    EXPECT_TRUE(Capture(log->Handle())->Snapshot() == still) << "the caret shows steadily";
  }
  // The wheel takes the view past the caret's line: no caret, also not at the view's top; Home brings it back.
  input::Wheel(log->Handle(), POINT{40, 40}, -2 * WHEEL_DELTA);
  Pump();
  ASSERT_GT(ViewOf(log).first, 3);
  EXPECT_EQ(caretRows().first, -1);
  key(VK_HOME, false);
  ASSERT_EQ(ViewOf(log).first, 0);
  EXPECT_EQ(caretRows().first, top1);
  // Down scrolls the caret's line out of view and Up back in, on the view's first row; the caret stays on it.
  key(VK_DOWN, false);
  key(VK_DOWN, false);
  ASSERT_EQ(ViewOf(log).first, 2);
  EXPECT_EQ(caretRows().first, -1);
  key(VK_UP, false);
  ASSERT_EQ(ViewOf(log).first, 1);
  EXPECT_EQ(caretRows(), first) << "drawn where the first line's caret was";
  EXPECT_EQ(log->SelStart(), 1);
  other->SetFocus();
  Pump();
  EXPECT_EQ(caretRows().first, -1) << "no caret without the focus";
}

// A full log of 20,000 lines scrolls to its first line and back to its last with only the lines in view in its
// document; lines dropped past a lowered limit take the selection's start with them; a new line brings the view
// back to the newest.
TEST_F(RichEditTest, AFullLogScrollsToItsTopAndBackWithOnlyItsViewInItsDocument) {
  TPanel* page = nullptr;
  auto* log = AddLogOnPage(page, 20000);
  AddLinesOutOfSight(page, log, "line", 20500);
  Pump();
  const int rows = log->ClientHeight() / 8 + 2;
  log->SetFocus();
  const auto ctrl = [](int vk) {
    input::KeyDown(VK_CONTROL);
    input::Key(vk);
    input::KeyUp(VK_CONTROL);
    Pump();
  };
  struct Stop {
    const char* name;
    std::function<void()> go;
    int first;  // -1: the newest line last in view
  };
  const std::vector<Stop> stops = {
      {"Ctrl+Home", [&] { ctrl(VK_HOME); }, 0},
      {"the thumb to the middle",
       [&] {
         SendMessage(log->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10000), 0);
         Pump();
       },
       10000},
      {"Ctrl+End", [&] { ctrl(VK_END); }, -1},
      {"Ctrl+Home again", [&] { ctrl(VK_HOME); }, 0},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.name);
    stop.go();
    const LogView view = ViewOf(log);
    EXPECT_EQ(view.max, 20000);
    EXPECT_EQ(view.first, stop.first >= 0 ? stop.first : 20000 - view.page);
    EXPECT_EQ(view.pos, view.first);
    EXPECT_LE(platform_testing::DocumentLines(log), rows);
    input::Click(log->Handle(), POINT{2, 3});
    Pump();
    EXPECT_EQ(log->SelStart(), SendMessage(log->Handle(), EM_LINEINDEX, view.first, 0));
    EXPECT_EQ(log->Lines()->Strings(view.first), "line " + std::to_string(500 + view.first));
  }
  // The first ten lines selected, then the limit lowered past six of them: the selection keeps the other four.
  log->SetSelStart(0);
  log->SetSelLength(static_cast<int>(SendMessage(log->Handle(), EM_LINEINDEX, 10, 0)));
  log->SetLineLimit(19994);
  EXPECT_EQ(log->SelStart(), 0);
  EXPECT_EQ(log->SelText(), "line 506\nline 507\nline 508\nline 509\n");
  EXPECT_EQ(ViewOf(log).first, 0) << "the view's first line went: it shows the first line left";
  log->AppendLine("the newest", clRed);
  Pump();
  EXPECT_EQ(ViewOf(log).first, 19994 - ViewOf(log).page) << "a new line brings the view to the newest";
  EXPECT_EQ(log->SelStart(), log->GetTextLen()) << "with the caret after it";
}

TEST_F(RichEditTest, ALeftPressOnAWebAddressSendsEnLinkWithItsRange) {
  auto* edit = Add<TLinkEdit>(TRect{0, 0, 400, 100});
  edit->SetText("see https://example.org/page for details");
  Pump();
  // Find a point over the address by asking where its characters are: press along the first line.
  for (int x = 2; x < edit->ClientWidth() && edit->clicked.empty(); x += 4) {
    input::MouseDown(edit->Handle(), POINT{x, 6}, VK_LBUTTON);
    input::MouseUp(edit->Handle(), POINT{x, 6}, VK_LBUTTON);
    Pump();
  }
  ASSERT_EQ(edit->clicked, std::vector<std::string>{"https://example.org/page"});
  EXPECT_NE(std::find(edit->mouseMessages.begin(), edit->mouseMessages.end(), WM_LBUTTONDOWN),
            edit->mouseMessages.end());
  // Without the link mask nothing is reported.
  edit->clicked.clear();
  SendMessage(edit->Handle(), EM_SETEVENTMASK, 0, 0);
  SendMessage(edit->Handle(), EM_EXSETSEL, 0, 0);
  for (int x = 2; x < edit->ClientWidth(); x += 4) input::Click(edit->Handle(), POINT{x, 6});
  Pump();
  EXPECT_TRUE(edit->clicked.empty());
}

// A log's view holds its newest lines, not its first: the address under a press is told as a range of the log's
// text, and selecting that range reads the address of the line pressed on.
TEST_F(RichEditTest, ALeftPressOnAWebAddressInALogsViewSendsEnLinkWithItsRangeInTheLog) {
  auto* log = Add<TLinkEditOf<TRichEditLog>>(TRect{0, 0, 400, 100});
  for (int i = 0; i < 40; ++i) log->AppendLine("got https://example.org/" + std::to_string(i) + " ok", clBlack);
  Pump();
  const int first = ViewOf(log).first;
  ASSERT_GT(first, 20) << "the view is at the newest lines";
  for (int x = 2; x < log->ClientWidth() && log->clicked.empty(); x += 4) {
    input::MouseDown(log->Handle(), POINT{x, 6}, VK_LBUTTON);
    input::MouseUp(log->Handle(), POINT{x, 6}, VK_LBUTTON);
    Pump();
  }
  EXPECT_EQ(log->clicked, std::vector<std::string>{"https://example.org/" + std::to_string(first)});
}

TEST_F(RichEditTest, LinesSaveAndLoadAsText) {
  TempDir dir;
  auto* files = Add<TRichEdit>(TRect{0, 0, 400, 100});
  files->SetPlainText(true);
  files->Lines()->Add("/opt/app/");
  files->Lines()->Add("-/opt/app/skip/");
  const String path = dir.path() + "/lines.txt";
  files->Lines()->SaveToFile(path);
  files->Lines()->Clear();
  files->Lines()->LoadFromFile(path);
  EXPECT_EQ(files->Lines()->Count(), 2);
  EXPECT_EQ(files->Lines()->Strings(1), "-/opt/app/skip/");
}

// ---- Menus on controls and forms ----------------------------------------------------------------------------------

namespace {

class MenuHostTest : public FormTest {
 protected:
  TMenuItem* AddItem(TMenuItem* parent, const String& caption, std::vector<std::string>* log = nullptr) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    if (log) item->OnClick = [log, caption](TObject*) { log->push_back(caption); };
    parent->Add(item);
    return item;
  }
};

}  // namespace

TEST_F(MenuHostTest, ARightClickShowsTheControlsPopupMenuForIt) {
  auto* panel = Add<TPanel>(TRect{10, 10, 200, 100});
  auto* menu = new TPopupMenu(form);
  std::vector<std::string> log;
  TMenuItem* check = AddItem(menu->Items(), "&Check version now", &log);
  menu->OnPopup = [&](TObject*) { log.push_back("popup"); };
  panel->SetPopupMenu(menu);
  TPoint shownAt{};
  DialogAnswerer answerer([&](TModalDialogRequest& r) {
    shownAt = TPoint{r.Position.x, r.Position.y};
    r.Chosen = check;
  });
  input::Click(panel->Handle(), POINT{30, 40}, VK_RBUTTON);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"popup", "&Check version now"}));
  EXPECT_EQ(menu->PopupComponent(), panel);
  EXPECT_EQ(shownAt, panel->ClientToScreen(TPoint{30, 40}));
  // With AutoPopup off a right click shows nothing.
  log.clear();
  menu->SetAutoPopup(false);
  input::Click(panel->Handle(), POINT{30, 40}, VK_RBUTTON);
  Pump();
  EXPECT_TRUE(log.empty());
}

TEST_F(MenuHostTest, TheMainMenuBarTakesTheTopOfTheFormAndDropsItsEntriesDown) {
  auto* client = Add<TPanel>(TRect{0, 0, 10, 10});
  client->SetAlign(alClient);
  auto* menu = new TMainMenu(form);
  std::vector<std::string> log;
  TMenuItem* file = AddItem(menu->Items(), "&File");
  AddItem(file, "&Rescan for update files on this computer", &log);
  TMenuItem* exit = AddItem(file, "E&xit", &log);
  TMenuItem* view = AddItem(menu->Items(), "&View");
  AddItem(view, "View &Preferences and Operations Log..", &log);
  const int before = form->ClientHeight();
  menu->SetForm(form);
  Pump();
  EXPECT_EQ(form->ClientHeight(), before - menu->BarHeight());
  EXPECT_EQ(client->Height(), form->ClientHeight());

  std::vector<int> shownCounts;
  DialogAnswerer answerer([&](TModalDialogRequest& r) {
    shownCounts.push_back(r.Menu->Count());
    r.Chosen = r.Menu == file ? exit : r.Menu->Items(0);
  });
  // A click on the second entry of the bar (non-client coordinates are screen coordinates).
  const TRect viewRect = menu->EntryRect(1);
  RECT window;
  GetWindowRect(form->Handle(), &window);
  SendMessage(form->Handle(), WM_NCLBUTTONDOWN, HTMENU,
              MAKELPARAM(window.left + (viewRect.left + viewRect.right) / 2, window.top + viewRect.top + 2));
  // Alt+F drops the File entry down.
  SendMessage(form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 'f');
  EXPECT_EQ(shownCounts, (std::vector<int>{1, 2}));
  EXPECT_EQ(log, (std::vector<std::string>{"View &Preferences and Operations Log..", "E&xit"}));

  menu->SetForm(nullptr);
  Pump();
  EXPECT_EQ(form->ClientHeight(), before);
}

TEST_F(MenuHostTest, ShortcutsAndAltLettersTypedInAChildReachTheFormsMenu) {
  auto* edit = Add<TEdit>(TRect{10, 10, 200, 30});
  auto* menu = new TMainMenu(form);
  std::vector<std::string> log;
  TMenuItem* file = AddItem(menu->Items(), "&File");
  TMenuItem* open = AddItem(file, "&Open", &log);
  open->SetShortCut(ShortCut('O', false, true, false));
  form->SetMenu(menu);
  edit->SetFocus();
  Pump();
  std::vector<TMenuItem*> dropped;
  DialogAnswerer answerer([&](TModalDialogRequest& r) { dropped.push_back(r.Menu); });

  input::KeyDown(VK_CONTROL);
  input::Key('O');
  input::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"&Open"}));
  EXPECT_EQ(edit->Text(), "") << "the shortcut was used up, not typed";

  input::KeyDown(VK_MENU);
  input::Key('F', "f");
  input::KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(dropped, (std::vector<TMenuItem*>{file}));
}

// A menu of the bar opened with a key shows its first item that can be chosen selected, as the desktop's menus do,
// ready for Enter; one opened with the mouse shows none. The entry is drawn pressed while its menu is open and no
// longer: the chosen item (one that opens a dialog, say) runs under a plain bar.
TEST_F(MenuHostTest, KeyOpenedMenusSelectTheirFirstItemAndTheEntryIsPlainWhileTheChosenItemRuns) {
  auto* edit = Add<TEdit>(TRect{10, 10, 200, 30});
  auto* menu = new TMainMenu(form);
  std::vector<std::string> log;
  TMenuItem* file = AddItem(menu->Items(), "&File");
  AddItem(file, "&Nothing yet")->SetEnabled(false);
  AddItem(file, "&Rescan", &log);
  TMenuItem* view = AddItem(menu->Items(), "&View");
  AddItem(view, "View &Preferences..", &log);
  AddItem(view, "&About", &log);
  form->SetMenu(menu);
  edit->SetFocus();
  Pump();
  // The pixel on the left edge of an entry: the face colour, or the shadow of the pressed look.
  auto entryEdge = [&](TMenuItem* entry) {
    const TRect r = menu->EntryRect(entry->MenuIndex());
    return WindowPixelAt(form->Handle(), r.left, (r.top + r.bottom) / 2);
  };
  const COLORREF plain = entryEdge(view);

  struct Open {
    const char* name;
    std::function<void()> open;
    TMenuItem* entry;
    const char* selected;  // null: none
  };
  RECT window;
  GetWindowRect(form->Handle(), &window);
  const TRect viewRect = menu->EntryRect(view->MenuIndex());
  const Open opens[] = {
      {"Alt+V",
       [] {
         input::KeyDown(VK_MENU);
         input::Key('V', "v");
         input::KeyUp(VK_MENU);
       },
       view, "View &Preferences.."},
      {"F10", [] { input::Key(VK_F10); }, file, "&Rescan"},
      {"a click",
       [&] {
         SendMessage(form->Handle(), WM_NCLBUTTONDOWN, HTMENU,
                     MAKELPARAM(window.left + (viewRect.left + viewRect.right) / 2, window.top + viewRect.top + 2));
       },
       view, nullptr},
  };
  for (const Open& o : opens) {
    SCOPED_TRACE(o.name);
    QString selected = "(menu never shown)";
    COLORREF whileOpen = plain;
    DialogAnswerer answerer([&](TModalDialogRequest& r) {
      whileOpen = entryEdge(o.entry);
      // The menu selects as it opens through a call queued then: one queued once it shows runs after that. Its
      // selection is noted when that call has run and, where one is expected, the menu has one; then it is
      // closed. A bound far past that closes it in any case, so that a failure cannot hang.
      QTimer poll;
      bool queued = false, settled = false;
      const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        auto* shown = qobject_cast<QMenu*>(popup);
        if (shown && shown->isVisible() && !queued) {
          queued = true;
          QTimer::singleShot(0, shown, [&] { settled = true; });
        }
        const bool over = std::chrono::steady_clock::now() > bound;
        if (shown && settled && (shown->activeAction() || !o.selected || over)) {
          selected = shown->activeAction() ? shown->activeAction()->text() : QString();
          shown->close();
        } else if (over && popup) {
          popup->close();
        }
      });
      poll.start(10);
      r.Chosen = platform_detail::platform_qt::ExecMenu(r.Menu, r.Position, r.FromKeyboard);
      poll.stop();
    });
    o.open();
    Pump();
    EXPECT_EQ(selected.toStdString(), o.selected ? o.selected : "");
    EXPECT_NE(whileOpen, plain) << "the entry shows pressed while its menu is open";
  }
  EXPECT_TRUE(log.empty()) << "closing the menus chose nothing";

  // The chosen item runs with the bar drawn plain again.
  COLORREF whileRunning = 0;
  view->Items(0)->OnClick = [&](TObject*) { whileRunning = entryEdge(view); };
  DialogAnswerer chooser([&](TModalDialogRequest& r) { r.Chosen = r.Menu->Items(0); });
  SendMessage(form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 'v');
  EXPECT_EQ(whileRunning, plain);
}

TEST_F(MenuHostTest, TheFormsMenuPropertyShowsTheBarAndForgetsAFreedMenu) {
  auto* menu = new TMainMenu(nullptr);
  AddItem(menu->Items(), "&File");
  const int before = form->ClientHeight();
  form->SetMenu(menu);
  Pump();
  EXPECT_EQ(menu->Form(), form);
  EXPECT_EQ(form->ClientHeight(), before - menu->BarHeight());
  form->SetMenu(nullptr);
  Pump();
  EXPECT_EQ(menu->Form(), nullptr);
  EXPECT_EQ(form->ClientHeight(), before);
  form->SetMenu(menu);
  delete menu;
  Pump();
  EXPECT_EQ(form->Menu(), nullptr);
  EXPECT_EQ(form->ClientHeight(), before);
}
