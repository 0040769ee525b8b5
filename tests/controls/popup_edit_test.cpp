// The drop-down window base and the popup edit's protocol: every way to open and close, the order of a chosen
// value, where the popup opens inside the work area; and the button edit's button, margins and filters.

#include <string>
#include <vector>

#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "platform/testing/DesktopPanel.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/win/Shell.h"
#include "popup_support.h"
#include "tests/support/gui/DialogAnswerer.h"

using namespace controls_test;
using Gsedit::TGsButtonEdit;
using Gsedit::TGsPopupEdit;
using Gspopupcontrol::TGsPopupControl;

namespace {

using Events = std::vector<std::string>;

// A popup that chooses "chosen" wherever it is released inside.
class TChoosingPopup : public TGsPopupControl {
 public:
  using TGsPopupControl::TGsPopupControl;
  void AcquireValue(int, int) override { DoInput("chosen"); }
};

TGsPopupControl* NewChoosingPopup(TComponent* AOwner) { return new TChoosingPopup(AOwner); }

// A popup edit that records its drop-down steps; its popup is 120 x 80.
class TRecordingEdit : public TGsPopupEdit {
 public:
  explicit TRecordingEdit(TComponent* AOwner) : TGsPopupEdit(AOwner, NewChoosingPopup) {
    OnCloseUp = [this](TObject*) { events.push_back("closeup"); };
    OnSelect = [this](TObject*) { events.push_back("select"); };
    PopupControl()->OnDeactivate = [this](TObject* Sender) {
      events.push_back("deactivate");
      DoDropDownDeactivate(Sender);
    };
  }
  void BeforeDrop(TPoint& Point) override {
    (void)Point;
    ++beforeDrops;
    PopupControl()->SetBounds(PopupControl()->Left(), PopupControl()->Top(), 120, 80);
  }
  void ApplyInput(const String& Text) override {
    events.push_back("apply");
    TGsPopupEdit::ApplyInput(Text);
  }
  Events events;
  int beforeDrops = 0;
};

class PopupEditTest : public FormTest {
 public:
  void SetUp() override {
    FormTest::SetUp();
    edit = Add<TRecordingEdit>(TRect{10, 10, 150, 31});
    other = Add<Gsedit::TGsEdit>(TRect{10, 60, 150, 81});
    Pump();
    edit->SetFocus();
    Pump();
  }
  TGsPopupControl* popup() { return edit->PopupControl(); }
  bool PopupShown() { return popup()->HandleAllocated() && IsWindowVisible(popup()->Handle()); }
  void OpenByButton() {
    HWND button = edit->Button()->Handle();
    input::MouseDown(button, POINT{5, 5}, VK_LBUTTON);
    Pump();
    input::MouseUp(button, POINT{5, 5}, VK_LBUTTON);
    Pump();
  }
  // A click at a point of the form, outside the popup; the popup holds the mouse, so it hears it.
  void ClickOutside() {
    input::Click(form->Handle(), POINT{300, 250});
    Pump();
  }
  void ClickInside() {
    input::Click(popup()->Handle(), POINT{10, 10});
    Pump();
  }
  TRecordingEdit* edit = nullptr;
  Gsedit::TGsEdit* other = nullptr;
};

TEST_F(PopupEditTest, EveryWayToOpenAndCloseEndsWithOneCloseUp) {
  struct Way {
    const char* name;
    std::function<void(PopupEditTest&)> act;
  };
  const std::vector<Way> opens = {
      {"button", [](PopupEditTest& t) { t.OpenByButton(); }},
      {"alt+down", [](PopupEditTest&) { AltKey(VK_DOWN); }},
  };
  const std::vector<Way> closes = {
      {"alt+up", [](PopupEditTest&) { AltKey(VK_UP); }},
      {"alt+down", [](PopupEditTest&) { AltKey(VK_DOWN); }},
      {"enter",
       [](PopupEditTest&) {
         input::Key(VK_RETURN, "\r");
         Pump();
       }},
      {"escape",
       [](PopupEditTest&) {
         input::Key(VK_ESCAPE, "\x1b");
         Pump();
       }},
      {"focus loss",
       [](PopupEditTest& t) {
         t.other->SetFocus();
         Pump();
       }},
      {"hiding",
       [](PopupEditTest& t) {
         t.edit->SetVisible(false);
         Pump();
       }},
      {"deactivation",
       [](PopupEditTest& t) {
         SendMessage(t.popup()->Handle(), WM_ACTIVATEAPP, 0, 0);
         Pump();
       }},
      {"click outside",
       [](PopupEditTest& t) {
         // After a keyboard opening the first release only completes the opening.
         if (!t.popup()->FullyOpened()) t.ClickOutside();
         t.ClickOutside();
       }},
      {"input",
       [](PopupEditTest& t) {
         if (!t.popup()->FullyOpened()) t.ClickInside();
         t.ClickInside();
       }},
  };
  for (const auto& open : opens) {
    for (const auto& close : closes) {
      SCOPED_TRACE(std::string(open.name) + " / " + close.name);
      edit->SetVisible(true);
      edit->SetFocus();
      Pump();
      edit->events.clear();
      open.act(*this);
      ASSERT_TRUE(edit->DroppedDown());
      EXPECT_TRUE(edit->Editing());
      EXPECT_TRUE(PopupShown());
      EXPECT_EQ(GetCapture(), popup()->Handle());
      EXPECT_EQ(popup()->DropMode(), Gspopupcontrol::dmOpen);
      // The popup never takes the focus from the edit.
      EXPECT_TRUE(edit->Focused());
      close.act(*this);
      EXPECT_FALSE(edit->DroppedDown());
      EXPECT_FALSE(edit->Editing());
      EXPECT_FALSE(edit->Button()->Down());
      EXPECT_FALSE(PopupShown());
      EXPECT_NE(GetCapture(), popup()->Handle());
      EXPECT_FALSE(popup()->FullyOpened());
      EXPECT_EQ(std::count(edit->events.begin(), edit->events.end(), "closeup"), 1);
    }
  }
}

TEST_F(PopupEditTest, AChosenValueIsSelectedAppliedClosedThenDeactivated) {
  OpenByButton();
  // The release that ended the opening click neither closed nor chose.
  EXPECT_TRUE(edit->DroppedDown());
  EXPECT_TRUE(popup()->FullyOpened());
  EXPECT_TRUE(edit->Button()->Down());
  edit->events.clear();
  ClickInside();
  EXPECT_EQ(edit->events, (Events{"select", "apply", "closeup", "deactivate"}));
  EXPECT_EQ(edit->Text(), "chosen");
}

TEST_F(PopupEditTest, TheButtonPreparesThePopupTwiceTheKeyboardOnce) {
  OpenByButton();
  EXPECT_EQ(edit->beforeDrops, 2);
  ClickOutside();
  edit->beforeDrops = 0;
  AltKey(VK_DOWN);
  EXPECT_EQ(edit->beforeDrops, 1);
  // The first click inside after a keyboard opening only completes the opening; the next one chooses.
  ClickInside();
  EXPECT_TRUE(edit->DroppedDown());
  EXPECT_EQ(edit->Text(), "");
  ClickInside();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(edit->Text(), "chosen");
}

TEST_F(PopupEditTest, APressOnTheArrowOfAnOpenEditClosesIt) {
  OpenByButton();
  OpenByButton();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(std::count(edit->events.begin(), edit->events.end(), "closeup"), 1);
}

TEST_F(PopupEditTest, ThePopupOpensInsideTheWorkArea) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  platform_testing::DesktopPanelOverride panel(ABE_BOTTOM, RECT{0, sh - 40, sw, sh});
  const int bottom = sh - 40, edit_h = edit->Height();
  struct Row {
    const char* name;
    int x, y, w, h;
    int wantX, wantY;
  };
  const Row rows[] = {
      {"fits", 100, 100, 120, 80, 100, 100},
      {"right overflow", sw - 50, 100, 200, 80, sw - 200, 100},
      {"left overflow", -30, 100, 120, 80, 0, 100},
      {"bottom overflow opens above the edit", 100, bottom - 40, 120, 80, 100, bottom - 40 - 80 - edit_h},
      {"an edit at the bottom keeps the popup over it", 100, bottom - 10, 120, 80, 100, bottom - 80},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    popup()->SetBounds(0, 0, r.w, r.h);
    popup()->Popup(r.x, r.y);
    Pump();
    RECT placed;
    GetWindowRect(popup()->Handle(), &placed);
    EXPECT_EQ(placed.left, r.wantX);
    EXPECT_EQ(placed.top, r.wantY);
    ReleaseCapture();
    popup()->SetVisible(false);
  }
}

TEST_F(PopupEditTest, ThePlainPopupChoosesNothingAndAPopupOfAnotherOwnerCannotClose) {
  auto* plain = new TGsPopupEdit(form);
  EXPECT_THROW(plain->PopupControl()->AcquireValue(1, 1), EAbstractError);
  TGsPopupControl stray(form);
  EXPECT_THROW(stray.ClosePopup(), EInvalidCast);
}

TEST_F(PopupEditTest, ListStyleOpensOnAnyClickAndPaintsTheFocusedTextHighlighted) {
  edit->SetStyle(Gsedit::dsDropDownList);
  EXPECT_TRUE(edit->ReadOnly());
  int paints = 0;
  edit->OnPaint = [&](TObject*) { ++paints; };
  edit->Invalidate();
  Pump();
  EXPECT_GT(paints, 0);
  const int mid = edit->ClientHeight() / 2;
  EXPECT_EQ(PixelAt(edit->Handle(), edit->ClientWidth() - edit->Button()->Width() - 4, mid),
            static_cast<COLORREF>(ColorToRGB(clHighlight)));
  input::Click(edit->Handle(), POINT{20, mid});
  Pump();
  EXPECT_TRUE(edit->DroppedDown());
  ClickOutside();
  EXPECT_FALSE(edit->DroppedDown());
  other->SetFocus();
  Pump();
  EXPECT_EQ(PixelAt(edit->Handle(), edit->ClientWidth() - edit->Button()->Width() - 4, mid),
            static_cast<COLORREF>(ColorToRGB(edit->Color())));
}

// ---- The button edit ----

class ButtonEditTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    edit = Add<TGsButtonEdit>(TRect{10, 10, 150, 31});
    Pump();
    edit->SetFocus();
    Pump();
  }
  int RightMargin() { return HIWORD(SendMessage(edit->Handle(), EM_GETMARGINS, 0, 0)); }
  TGsButtonEdit* edit = nullptr;
};

TEST_F(ButtonEditTest, TheButtonSitsAtTheRightEdgeAndTakesItsWidthFromTheText) {
  auto* b = edit->Button();
  EXPECT_EQ(b->Left(), edit->ClientWidth() - 21);
  EXPECT_EQ(b->Height(), edit->ClientHeight());
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(RightMargin(), 21);
  edit->SetButtonWidth(30);
  Pump();
  EXPECT_EQ(b->Left(), edit->ClientWidth() - 30);
  EXPECT_EQ(RightMargin(), 30);
  edit->SetShowButton(false);
  Pump();
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(RightMargin(), 0);
  edit->SetShowButton(true);
  Pump();
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(b->Left(), edit->ClientWidth() - 30);
  EXPECT_EQ(b->Height(), edit->ClientHeight());
}

TEST_F(ButtonEditTest, TypingAndPastingCanBeSwitchedOff) {
  edit->SetText("abc");
  edit->SetSelStart(3);
  edit->SetOptions({Gsedit::epDisableTyping});
  input::Key('X', "x");
  input::Key(VK_BACK);
  input::Key(VK_LEFT);
  input::Key(VK_DELETE);
  Pump();
  EXPECT_EQ(edit->Text(), "abc");
  EXPECT_EQ(edit->SelStart(), 2);  // the caret keys still move
  edit->SetOptions({Gsedit::epDisablePaste});
  Clipboard()->SetAsText("zz");
  edit->PasteFromClipboard();
  Pump();
  EXPECT_EQ(edit->Text(), "abc");
  edit->SetOptions({});
  edit->PasteFromClipboard();
  Pump();
  EXPECT_EQ(edit->Text(), "abzzc");
}

TEST_F(ButtonEditTest, TheButtonAndCtrlEnterReportTheEditAsSender) {
  std::vector<TObject*> senders;
  edit->OnButtonClick = [&](TObject* Sender) { senders.push_back(Sender); };
  input::Click(edit->Button()->Handle(), POINT{5, 5});
  Pump();
  input::KeyDown(VK_CONTROL);
  input::Key(VK_RETURN, "\r");
  input::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(senders, (std::vector<TObject*>{edit, edit}));
}

TEST_F(FormTest, ThePictureAndFolderEditsTakeTheDialogsAnswerOnlyWhenConfirmed) {
  auto* image = Add<Gsedit::TGsImagePathEdit>(TRect{10, 10, 200, 31});
  auto* folder = Add<Gsedit::TGsFolderEdit>(TRect{10, 40, 200, 61});
  Pump();
  std::vector<String> answers = {"", "/tmp/pic.png", "", "/tmp"};
  size_t next = 0;
  DialogAnswerer answerer([&](TModalDialogRequest& r) {
    const String a = answers[next++];
    r.Result = a.empty() ? IDCANCEL : IDOK;
    if (!a.empty()) r.Files = {a};
  });
  image->SetText("old.png");
  input::Click(image->Button()->Handle(), POINT{5, 5});
  Pump();
  EXPECT_EQ(image->Text(), "old.png");
  input::Click(image->Button()->Handle(), POINT{5, 5});
  Pump();
  EXPECT_EQ(image->Text(), "/tmp/pic.png");
  folder->SetText("/tmp");
  input::Click(folder->Button()->Handle(), POINT{5, 5});
  Pump();
  EXPECT_EQ(folder->Text(), "/tmp");
  folder->SetText("/no/such/folder");
  input::Click(folder->Button()->Handle(), POINT{5, 5});
  Pump();
  EXPECT_EQ(folder->Text(), "/tmp");
  ASSERT_EQ(answerer.seen().size(), 4u);
  EXPECT_EQ(answerer.seen()[0].Kind, TModalDialogKind::OpenFile);
  EXPECT_EQ(answerer.seen()[2].Kind, TModalDialogKind::Folder);
  EXPECT_EQ(answerer.seen()[2].Text, "Select folder");
  EXPECT_EQ(answerer.seen()[2].InitialDir, "/tmp");
  EXPECT_EQ(answerer.seen()[3].InitialDir, "/") << "a folder that does not exist is not proposed: the root is";
}

TEST_F(FormTest, TheInPlaceMemoIsMultiLineWithTheScrollBarsOfItsStyle) {
  auto* memo = Add<Gsedit::TGsMemoInplaceEdit>(TRect{10, 10, 195, 99});
  Pump();
  EXPECT_EQ(memo->Height(), 89);
  auto style = [&] { return GetWindowLongA(memo->Handle(), GWL_STYLE); };
  EXPECT_TRUE(style() & ES_MULTILINE);
  EXPECT_FALSE(style() & ES_AUTOHSCROLL);
  const String lines = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12";
  memo->SetText(lines);
  Pump();
  EXPECT_FALSE(style() & WS_VSCROLL);
  memo->SetScrollBars(ssVertical);
  memo->SetText(lines);
  Pump();
  EXPECT_TRUE(style() & WS_VSCROLL) << "the text overflows the vertical bar's page";
  EXPECT_TRUE(style() & ES_MULTILINE);
  memo->SetFocus();
  memo->SetText("");
  input::Key('A', "a");
  input::Key(VK_RETURN, "\r");
  input::Key('B', "b");
  Pump();
  EXPECT_NE(memo->Text().find('\n'), String::npos);
}

}  // namespace
