// Control properties and their notifications: tab order, enabled state, fonts and colours that follow the
// parent, text, cursors, windows made again, and the screen's tables.

#include "platform/vcl/ExtCtrls.h"
#include "tests/support/gui/FormTest.h"

using Strings = std::vector<std::string>;

namespace {

class Controls : public FormTest {};

TEST_F(Controls, TabOrderDecidesWhereTabGoes) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 60, 40));
  TRecorder* b = AddRecorder("b", Rect(70, 10, 120, 40));
  TRecorder* c = AddRecorder("c", Rect(130, 10, 180, 40));
  EXPECT_EQ(a->TabOrder(), 0);
  EXPECT_EQ(c->TabOrder(), 2);
  c->SetTabOrder(0);
  EXPECT_EQ(a->TabOrder(), 1);
  EXPECT_EQ(b->TabOrder(), 2);
  c->SetFocus();
  Pump();
  input::Key(VK_TAB, "\t");
  Pump();
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(form->FindNextControl(b, true, true, false), c) << "round from the last to the first";
  a->SetEnabled(false);
  EXPECT_EQ(form->FindNextControl(c, true, true, false), b) << "a disabled control is passed over";
}

TEST_F(Controls, ADisabledControlTakesNoMouseAndLosesTheFocus) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60), {CM_ENABLEDCHANGED});
  a->SetFocus();
  Pump();
  log.Clear();
  a->SetEnabled(false);
  EXPECT_EQ(log.Find("a:CM_ENABLEDCHANGED"), 0);
  EXPECT_FALSE(a->Focused());
  EXPECT_FALSE(IsWindowEnabled(a->Handle()));
  input::Click(a->Handle(), Point(5, 5));
  Pump();
  EXPECT_EQ(log.Find("a:MouseDown 5,5"), -1);
  a->SetEnabled(true);
  input::Click(a->Handle(), Point(5, 5));
  Pump();
  EXPECT_GE(log.Find("a:MouseDown 5,5"), 0);
}

// A focused control hidden or disabled, itself or through its parent, hands the keyboard to the next tab stop: a
// hidden window would keep the focus, and typed keys would go to nothing the user can see.
TEST_F(Controls, AFocusedControlHiddenOrDisabledHandsTheFocusToTheNextTabStop) {
  const struct {
    const char* name;
    bool throughPanel;
    void (*take)(TWinControl*);
    void (*give)(TWinControl*);
  } cases[] = {
      {"hidden", false, [](TWinControl* c) { c->SetVisible(false); }, [](TWinControl* c) { c->SetVisible(true); }},
      {"disabled", false, [](TWinControl* c) { c->SetEnabled(false); }, [](TWinControl* c) { c->SetEnabled(true); }},
      {"panel hidden", true, [](TWinControl* c) { c->SetVisible(false); }, [](TWinControl* c) { c->SetVisible(true); }},
      {"panel disabled", true, [](TWinControl* c) { c->SetEnabled(false); },
       [](TWinControl* c) { c->SetEnabled(true); }},
  };
  TRecorder* first = AddRecorder("first", Rect(10, 10, 60, 40));
  auto* panel = Add<TPanel>(Rect(70, 10, 250, 100));
  auto* inner = new TRecorder(form, "inner", log);
  inner->SetBounds(10, 10, 50, 30);
  inner->SetParent(panel);
  TRecorder* skipped = AddRecorder("skipped", Rect(260, 10, 300, 40));
  skipped->SetTabStop(false);
  TRecorder* after = AddRecorder("after", Rect(310, 10, 360, 40));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TWinControl* target = c.throughPanel ? static_cast<TWinControl*>(panel) : inner;
    inner->SetFocus();
    Pump();
    ASSERT_TRUE(inner->Focused());
    c.take(target);
    Pump();
    EXPECT_TRUE(after->Focused()) << "the next tab stop, not one that is no tab stop";
    EXPECT_EQ(form->ActiveControl(), after);
    c.give(target);
  }

  // With no other tab stop the form keeps the keyboard.
  for (TWinControl* c : {static_cast<TWinControl*>(first), static_cast<TWinControl*>(after)}) c->SetTabStop(false);
  inner->SetFocus();
  Pump();
  inner->SetVisible(false);
  Pump();
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(GetFocus(), form->Handle());
}

TEST_F(Controls, FontAndColourFollowTheParentUntilSetOnTheControl) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60), {CM_FONTCHANGED, CM_COLORCHANGED});
  TRecorder* b = AddRecorder("b", Rect(120, 10, 220, 60), {CM_FONTCHANGED});
  b->Font()->SetName("Arial");
  EXPECT_FALSE(b->ParentFont());
  log.Clear();
  form->Font()->SetHeight(-20);
  EXPECT_EQ(a->Font()->Height(), -20);
  EXPECT_NE(b->Font()->Height(), -20);
  EXPECT_EQ(log.Only({"a:CM_FONTCHANGED", "b:CM_FONTCHANGED"}), (Strings{"a:CM_FONTCHANGED"}));
  a->SetParentColor(true);
  form->SetColor(clYellow);
  EXPECT_EQ(a->Color(), clYellow);
  EXPECT_GE(log.Find("a:CM_COLORCHANGED"), 0);
  a->SetColor(clRed);
  EXPECT_FALSE(a->ParentColor());
  form->SetColor(clAqua);
  EXPECT_EQ(a->Color(), clRed);
}

TEST_F(Controls, TextChangesAreAnnouncedAndReachTheWindow) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60), {CM_TEXTCHANGED});
  log.Clear();
  a->SetText("Hello");
  a->SetCaption("Hello");
  EXPECT_EQ(log.entries, (Strings{"a:CM_TEXTCHANGED"})) << "once: the second set changed nothing";
  char text[16] = {};
  GetWindowTextA(a->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "Hello");
  form->SetCaption("A form");
  GetWindowTextA(form->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "A form");
}

TEST_F(Controls, TheCursorOfTheControlUnderThePointerIsShown) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60));
  a->SetCursor(crHandPoint);
  input::MouseMove(a->Handle(), Point(5, 5));
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint));
  input::MouseMove(form->Handle(), Point(300, 200));
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crArrow));
  // The application-wide cursor wins over the controls' own.
  Screen->SetCursor(crHourGlass);
  input::MouseMove(a->Handle(), Point(6, 6));
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHourGlass));
  Screen->SetCursor(crDefault);
}

TEST_F(Controls, TheScreenRegistersCursorsFromResourcesAndKnowsItsMetrics) {
  HCURSOR roll = LoadCursorA(HInstance, "ROLL");
  ASSERT_TRUE(roll);
  Screen->SetCursors(4003, roll);
  EXPECT_EQ(Screen->Cursors(4003), roll);
  EXPECT_EQ(Screen->Cursors(4999), Screen->Cursors(crDefault)) << "an unknown number gives the default";
  // The screen owns what is registered: a replaced cursor is destroyed, one kept under another number is not.
  HCURSOR up = LoadCursorA(HInstance, "ROLLUP");
  Screen->SetCursors(4004, roll);
  Screen->SetCursors(4003, up);
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(roll, &info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  Screen->SetCursors(4004, nullptr);
  EXPECT_FALSE(GetIconInfo(roll, &info));
  Screen->SetCursors(4003, nullptr);
  EXPECT_FALSE(GetIconInfo(up, &info));
  EXPECT_EQ(Screen->Cursors(4003), Screen->Cursors(crDefault));
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  EXPECT_EQ(Screen->Width(), GetSystemMetrics(SM_CXSCREEN));
  ASSERT_GT(Screen->Fonts()->Count(), 0);
  for (int i = 1; i < Screen->Fonts()->Count(); ++i) {
    EXPECT_LE(CompareText(Screen->Fonts()->Strings(i - 1), Screen->Fonts()->Strings(i)), 0);
  }
}

TEST_F(Controls, AWindowMadeAgainKeepsChildrenFocusAndPlace) {
  auto* panel = new TRecorder(form, "panel", log);
  panel->SetControlStyle(panel->ControlStyle() + TControlStyle{csAcceptsControls});
  panel->SetBounds(10, 10, 200, 100);
  panel->SetParent(form);
  auto* inner = new TRecorder(form, "inner", log);
  inner->SetBounds(20, 20, 50, 30);
  inner->SetParent(panel);
  Pump();
  panel->SetFocus();
  Pump();
  HWND old = panel->Handle();
  panel->RecreateWnd();
  Pump();
  EXPECT_FALSE(IsWindow(old));
  EXPECT_TRUE(panel->Focused());
  EXPECT_TRUE(IsWindowVisible(inner->Handle()));
  EXPECT_EQ(GetParent(inner->Handle()), panel->Handle());
  RECT r;
  GetWindowRect(inner->Handle(), &r);
  const TPoint origin = form->ClientToScreen(Point(30, 30));
  EXPECT_EQ(r.left, origin.x);
  EXPECT_EQ(r.top, origin.y);
}

TEST_F(Controls, DeletingTheFocusedControlLeavesTheFocusWithTheForm) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60));
  a->SetFocus();
  Pump();
  delete a;
  Pump();
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(GetFocus(), form->Handle());
}

// A windowed child deleted on its own must leave its parent's lists; the parent freeing it again later
// would be a double free (the address-sanitizer build reports it).
TEST_F(Controls, AWindowedChildDeletedDirectlyIsNotFreedAgainByItsParent) {
  auto* panel = new TRecorder(nullptr, "panel", log);
  panel->SetControlStyle(panel->ControlStyle() + TControlStyle{csAcceptsControls});
  panel->SetBounds(10, 10, 200, 100);
  panel->SetParent(form);
  auto* inner = new TRecorder(nullptr, "inner", log);
  inner->SetBounds(20, 20, 50, 30);
  inner->SetParent(panel);
  auto* kept = new TRecorder(nullptr, "kept", log);
  kept->SetBounds(80, 20, 50, 30);
  kept->SetParent(panel);
  inner->SetFocus();
  Pump();
  delete inner;
  Pump();
  ASSERT_EQ(panel->ControlCount(), 1);
  EXPECT_EQ(panel->Controls(0), kept);
  panel->SelectNext(kept, true, true);
  Pump();
  delete panel;
  Pump();
  EXPECT_EQ(form->ControlCount(), 0);
}

TEST_F(Controls, ScrollingChildrenMovesTheirWindows) {
  auto* panel = new TRecorder(form, "panel", log);
  panel->SetControlStyle(panel->ControlStyle() + TControlStyle{csAcceptsControls});
  panel->SetBounds(10, 10, 200, 100);
  panel->SetParent(form);
  auto* inner = new TRecorder(form, "inner", log);
  inner->SetBounds(20, 40, 50, 30);
  inner->SetParent(panel);
  Pump();
  ScrollWindowEx(panel->Handle(), 0, -15, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_SCROLLCHILDREN);
  Pump();
  EXPECT_EQ(inner->Top(), 25);
  EXPECT_EQ(inner->Left(), 20);
}

// Plays the part of a label with an accelerator: Alt-less characters reach it as dialog characters.
class TAccelerator : public TRecorder {
 public:
  using TRecorder::TRecorder;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_DIALOGCHAR && Message.WParam == '&') {
      Message.Result = 1;
      return;
    }
    TRecorder::Dispatch(Message);
  }
};

TEST_F(Controls, CharactersAControlDoesNotWantAreOfferedAsDialogCharacters) {
  TRecorder* edit = AddRecorder("edit", Rect(10, 10, 60, 40), {WM_CHAR});
  auto* label = new TAccelerator(form, "label", log);
  label->SetBounds(70, 10, 40, 20);
  label->SetParent(form);
  edit->SetFocus();
  Pump();
  log.Clear();
  input::Key('7', "&");
  input::Key('A', "a");
  Pump();
  EXPECT_EQ(log.Only({"edit:WM_CHAR"}), (Strings{"edit:WM_CHAR"})) << "'&' was taken by the label";
  edit->DlgCode = DLGC_WANTCHARS;
  input::Key('7', "&");
  Pump();
  EXPECT_EQ(log.Only({"edit:WM_CHAR"}).size(), 2u);
}

}  // namespace
