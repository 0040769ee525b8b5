// Edits and memos: events, keys, the single paste message, margins, selections, recreation and lines.
#include <string>
#include <vector>

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TypedCharacter.h"
#include "tests/support/gui/DialogAnswerer.h"
#include "tests/support/gui/FormTest.h"

namespace {

// An edit that records what reaches it and can refuse characters or take a paste over.
class TProbeEdit : public TEdit {
 public:
  using TEdit::TEdit;
  std::vector<std::string> log;
  char refuse = 0;                   // KeyPress answers Key = 0 for this character
  bool takePaste = false;            // WM_PASTE is handled here and not passed on
  bool multiLine = false;            // CreateParams asks for ES_MULTILINE
  TColor overPaint = clNone;         // owner painting after the native paint
  std::vector<std::string> pressed;  // the characters KeyPress saw

  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_PASTE) {
      log.push_back("WM_PASTE");
      if (takePaste) return;
    }
    TEdit::Dispatch(Message);
    if (Message.Msg == WM_PAINT && overPaint != clNone) {
      HDC dc = GetDC(Handle());
      HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(overPaint));
      RECT r{0, 0, 6, 6};
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      ReleaseDC(Handle(), dc);
    }
  }

 protected:
  void KeyPress(char& Key) override {
    TEdit::KeyPress(Key);
    pressed.push_back(TypedCharacter(Key));
    if (Key == refuse) Key = 0;
  }
  void CreateParams(TCreateParams& Params) override {
    TEdit::CreateParams(Params);
    if (multiLine) Params.Style |= ES_MULTILINE;
  }
};

class EditTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    edit = Add<TProbeEdit>(TRect{10, 10, 210, 35});
    edit->OnChange = [this](TObject*) { ++changes; };
    edit->SetFocus();
    Pump();
  }
  void Type(const char* text) {
    for (const char* p = text; *p; ++p) {
      const char c = *p;
      const int vk = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
      const char typed[2] = {c, 0};
      input::Key(vk, typed);
    }
    Pump();
  }

  TProbeEdit* edit = nullptr;
  int changes = 0;
};

}  // namespace

TEST_F(EditTest, SettingTextInCodeRaisesOnChangeOnceAndClearsModified) {
  edit->SetText("first");
  EXPECT_EQ(changes, 1);
  edit->SetText("first");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(edit->Modified());
  Type("x");
  EXPECT_EQ(edit->Text(), "firstx");
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(edit->Modified());
  edit->SetText("");
  EXPECT_FALSE(edit->Modified());
}

TEST_F(EditTest, KeyZeroInKeyPressStopsTheCharacter) {
  edit->refuse = 'x';
  Type("axbx");
  EXPECT_EQ(edit->Text(), "ab");
  edit->refuse = 0;
  Type("x");
  EXPECT_EQ(edit->Text(), "abx");
}

// A character of several bytes reaches KeyPress once, whole, typed or from an input method; Key = 0 drops all of
// it, and a broken sequence is dropped.
TEST_F(EditTest, KeyPressSeesEachCharacterWhole) {
  edit->refuse = '\xC3';  // the first byte of "é" and "ü"
  input::Key(0, "é");
  input::Key('A', "a");
  input::InputMethodCommit("日本語");
  input::Key(0, "ü");
  Pump();
  EXPECT_EQ(edit->pressed, (std::vector<std::string>{"é", "a", "日", "本", "語", "ü"}));
  EXPECT_EQ(edit->Text(), "a日本語");
  edit->pressed.clear();
  for (int byte : {0xE6, 0x97, int('b'), 0xA5}) SendMessage(edit->Handle(), WM_CHAR, byte, 0);
  EXPECT_EQ(edit->pressed, (std::vector<std::string>{"b"}));
  EXPECT_EQ(edit->Text(), "a日本語b");
}

TEST_F(EditTest, EveryPastePathReachesOneWmPasteThatADescendantCanTakeOver) {
  Clipboard()->SetAsText("pasted");
  edit->takePaste = true;
  const POINT middle{50, 10};
  struct Path {
    const char* name;
    std::function<void()> paste;
  };
  const Path paths[] = {
      {"Ctrl+V",
       [] {
         input::KeyDown(VK_CONTROL);
         Pump();
         input::Key('V', "\x16");
         Pump();
         input::KeyUp(VK_CONTROL);
       }},
      {"Shift+Insert",
       [] {
         input::KeyDown(VK_SHIFT);
         Pump();
         input::Key(VK_INSERT);
         Pump();
         input::KeyUp(VK_SHIFT);
       }},
      {"context menu",
       [this] {
         DialogAnswerer answerer([](TModalDialogRequest& r) {
           for (int i = 0; r.Menu && i < r.Menu->Count(); ++i) {
             if (StripHotkey(r.Menu->Items(i)->Caption()) == "Paste") r.Chosen = r.Menu->Items(i);
           }
         });
         input::Click(edit->Handle(), POINT{50, 10}, VK_RBUTTON);
         Pump();
       }},
      {"middle button", [this, middle] { input::Click(edit->Handle(), middle, VK_MBUTTON); }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    edit->log.clear();
    path.paste();
    Pump();
    EXPECT_EQ(edit->log, std::vector<std::string>{"WM_PASTE"});
    EXPECT_EQ(edit->Text(), "");
  }
  // Passed on, the paste puts the clipboard's first line in place of the selection.
  edit->takePaste = false;
  Clipboard()->SetAsText("one\ntwo");
  edit->SetText("[]");
  edit->SetSelStart(1);
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "[one]");
}

TEST_F(EditTest, ReadOnlyTakesNoTypingPasteOrCut) {
  edit->SetText("fixed");
  edit->SetReadOnly(true);
  Clipboard()->SetAsText("pasted");
  Type("ab");
  edit->SelectAll();
  edit->PasteFromClipboard();
  edit->CutToClipboard();
  EXPECT_EQ(edit->Text(), "fixed");
  EXPECT_EQ(Clipboard()->AsText(), "pasted");
  edit->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "fixed");
}

TEST_F(EditTest, SelectionIsInBytesAndMatchesTheEditMessages) {
  edit->SetText("grüße!");
  edit->SetSelStart(2);
  edit->SetSelLength(5);  // "üße" takes five bytes
  EXPECT_EQ(edit->SelText(), "üße");
  DWORD start = 0, end = 0;
  SendMessage(edit->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 7u);
  SendMessage(edit->Handle(), EM_SETSEL, 0, -1);
  EXPECT_EQ(edit->SelLength(), static_cast<int>(std::string("grüße!").size()));
  edit->SetSelText("new");
  EXPECT_EQ(edit->Text(), "new");
  EXPECT_EQ(edit->SelStart(), 3);
}

TEST_F(EditTest, MaxLengthCharCaseAndPasswordShapeWhatIsTyped) {
  edit->SetMaxLength(3);
  Type("abcdef");
  EXPECT_EQ(edit->Text(), "abc");
  edit->SetText("");
  edit->SetMaxLength(0);
  edit->SetCharCase(ecUpperCase);
  edit->SetFocus();
  Type("ab");
  EXPECT_EQ(edit->Text(), "AB");
  edit->SetPasswordChar('*');
  Clipboard()->SetAsText("untouched");
  edit->SelectAll();
  edit->CopyToClipboard();  // a password is never copied out
  EXPECT_EQ(Clipboard()->AsText(), "untouched");
  EXPECT_EQ(edit->Text(), "AB");
}

TEST_F(EditTest, MarginsMoveTheText) {
  edit->SetBorderStyle(bsNone);
  edit->SetText("IIII");
  Pump();
  const COLORREF background = static_cast<COLORREF>(ColorToRGB(clWindow));
  const int before = FirstInkColumn(edit->Handle(), background, 0, edit->ClientHeight());
  ASSERT_GE(before, 0);
  SendMessage(edit->Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(30, 0));
  Pump();
  const int after = FirstInkColumn(edit->Handle(), background, 0, edit->ClientHeight());
  EXPECT_EQ(after - before, 30);
  EXPECT_EQ(LOWORD(static_cast<DWORD>(SendMessage(edit->Handle(), EM_GETMARGINS, 0, 0))), 30);
}

TEST_F(EditTest, OwnerPaintingAfterTheNativePaintStays) {
  edit->overPaint = clRed;
  edit->SetText("text under the mark");
  edit->Invalidate();
  Pump();
  EXPECT_EQ(PixelAt(edit->Handle(), 2, 2), static_cast<COLORREF>(clRed));
  EXPECT_EQ(PixelAt(edit->Handle(), edit->ClientWidth() - 2, 2), static_cast<COLORREF>(ColorToRGB(clWindow)));
}

TEST_F(EditTest, ARecreateWithEsMultilineTurnsTheEditIntoAMultiLineOne) {
  edit->SetText("kept");
  edit->SetSelStart(4);
  edit->multiLine = true;
  edit->RecreateWnd();
  EXPECT_EQ(edit->Text(), "kept");
  EXPECT_TRUE(GetWindowLong(edit->Handle(), GWL_STYLE) & ES_MULTILINE);
  SendMessage(edit->Handle(), EM_SETSEL, 4, 4);
  SendMessage(edit->Handle(), WM_CHAR, '\r', 0);
  SendMessage(edit->Handle(), WM_CHAR, 'x', 0);
  EXPECT_EQ(edit->Text(), "kept\nx");
  EXPECT_EQ(SendMessage(edit->Handle(), EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(EditTest, EnteringByKeyboardSelectsAllUnlessAutoSelectIsOff) {
  auto* other = Add<TEdit>(TRect{10, 50, 210, 75});
  edit->SetText("select me");
  other->SetFocus();
  edit->SetFocus();
  Pump();
  EXPECT_EQ(edit->SelLength(), 9);
  edit->SetAutoSelect(false);
  edit->SetSelStart(0);
  other->SetFocus();
  edit->SetFocus();
  EXPECT_EQ(edit->SelLength(), 0);
}

// ---- Memos --------------------------------------------------------------------------------------------------------

namespace {

class MemoTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    memo = Add<TMemo>(TRect{10, 10, 310, 150});
  }
  TMemo* memo = nullptr;
};

}  // namespace

TEST_F(MemoTest, LinesReadAndWriteTheText) {
  TStrings* lines = memo->Lines();
  EXPECT_EQ(lines->Count(), 0);
  lines->Add("one");
  lines->Add("three");
  lines->Insert(1, "two");
  EXPECT_EQ(memo->Text(), "one\ntwo\nthree\n");
  EXPECT_EQ(lines->Count(), 3);
  EXPECT_EQ(lines->Strings(2), "three");
  lines->SetStrings(0, "ONE");
  lines->Delete(1);
  EXPECT_EQ(memo->Text(), "ONE\nthree\n");
  memo->SetText("no break at the end");
  lines->Add("next");
  EXPECT_EQ(memo->Text(), "no break at the end\nnext\n");
  EXPECT_THROW(lines->Strings(5), EListError);
  lines->Clear();
  EXPECT_EQ(lines->Count(), 0);
}

TEST_F(MemoTest, WantReturnsAndWantTabsDecideWhatEnterAndTabType) {
  memo->SetFocus();
  SendMessage(memo->Handle(), WM_CHAR, 'a', 0);
  SendMessage(memo->Handle(), WM_CHAR, '\r', 0);
  SendMessage(memo->Handle(), WM_CHAR, '\t', 0);
  EXPECT_EQ(memo->Text(), "a\n");
  EXPECT_FALSE(SendMessage(memo->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB);
  memo->SetWantReturns(false);
  memo->SetWantTabs(true);
  SendMessage(memo->Handle(), WM_CHAR, '\r', 0);
  SendMessage(memo->Handle(), WM_CHAR, '\t', 0);
  EXPECT_EQ(memo->Text(), "a\n\t");
  const LRESULT code = SendMessage(memo->Handle(), WM_GETDLGCODE, 0, 0);
  EXPECT_TRUE(code & DLGC_WANTTAB);
  EXPECT_FALSE(code & DLGC_WANTALLKEYS);
}

TEST_F(MemoTest, ReadOnlyMemoStillTakesLinesFromCode) {
  memo->SetReadOnly(true);
  memo->Lines()->Add("from code");
  SendMessage(memo->Handle(), WM_CHAR, 'x', 0);
  EXPECT_EQ(memo->Text(), "from code\n");
}

TEST_F(MemoTest, VerticalScrollBarFollowsTheText) {
  memo->SetScrollBars(ssVertical);
  for (int i = 0; i < 60; ++i) memo->Lines()->Add("line " + std::to_string(i));
  Pump();
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(memo->Handle(), SB_VERT, &si));
  EXPECT_GT(si.nMax, static_cast<int>(si.nPage));
  SendMessage(memo->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  Pump();
  EXPECT_GT(SendMessage(memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 30);
  si.fMask = SIF_POS;
  GetScrollInfo(memo->Handle(), SB_VERT, &si);
  EXPECT_GT(si.nPos, 0);
}

TEST_F(MemoTest, TheFormatRectangleMovesTheText) {
  memo->SetBorderStyle(bsNone);
  memo->SetText("IIII");
  Pump();
  const COLORREF background = static_cast<COLORREF>(ColorToRGB(clWindow));
  const int before = FirstInkColumn(memo->Handle(), background, 0, memo->ClientHeight());
  ASSERT_GE(before, 0);
  RECT r{25, 0, memo->ClientWidth(), memo->ClientHeight()};
  SendMessage(memo->Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  Pump();
  EXPECT_EQ(FirstInkColumn(memo->Handle(), background, 0, memo->ClientHeight()) - before, 25);
  RECT back{};
  SendMessage(memo->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back.left, 25);
}

TEST_F(EditTest, ABevelTakesItsWidthFromTheClientAreaOnTheEdgesItIsOnAndIsPainted) {
  const int width = edit->ClientWidth(), height = edit->ClientHeight();
  edit->SetBevelKind(bkTile);  // inner raised and outer lowered by default: 2 pixels a side
  EXPECT_EQ(edit->ClientWidth(), width - 4);
  EXPECT_EQ(edit->ClientHeight(), height - 4);
  edit->SetBevelEdges(TBevelEdges{beLeft, beBottom});
  edit->SetBevelOuter(bvNone);
  EXPECT_EQ(edit->ClientWidth(), width - 1);
  EXPECT_EQ(edit->ClientHeight(), height - 1);
  edit->SetBevelWidth(3);
  EXPECT_EQ(edit->ClientWidth(), width - 3);
  Pump();
  // The raised inner cut is light on the left: the pixel just inside the window's own border.
  RECT window, client;
  GetWindowRect(edit->Handle(), &window);
  GetClientRect(edit->Handle(), &client);
  POINT origin{0, 0};
  ClientToScreen(edit->Handle(), &origin);
  const int bevelLeft = origin.x - window.left - 3;
  HDC dc = GetWindowDC(edit->Handle());
  EXPECT_EQ(GetPixel(dc, bevelLeft, (window.bottom - window.top) / 2),
            static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
  ReleaseDC(edit->Handle(), dc);
  edit->SetBevelKind(bkNone);
  EXPECT_EQ(edit->ClientWidth(), width);
  EXPECT_EQ(edit->ClientHeight(), height);
}
