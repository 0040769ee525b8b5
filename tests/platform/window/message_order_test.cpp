// The order in which a control hears of painting, the mouse, keys, focus and posted messages.

#include "tests/support/gui/FormTest.h"

using Strings = std::vector<std::string>;

namespace {

class MessageOrder : public FormTest {};

TEST_F(MessageOrder, BackgroundIsErasedBeforeThePaint) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60), {WM_PAINT, WM_ERASEBKGND});
  log.Clear();
  a->Invalidate();
  a->Update();
  EXPECT_EQ(log.entries, (Strings{"a:WM_PAINT", "a:WM_ERASEBKGND", "a:Paint"}));

  // Invalidated without erasing (InvalidateRect ... FALSE): no WM_ERASEBKGND.
  log.Clear();
  InvalidateRect(a->Handle(), nullptr, FALSE);
  UpdateWindow(a->Handle());
  EXPECT_EQ(log.entries, (Strings{"a:WM_PAINT", "a:Paint"}));
}

TEST_F(MessageOrder, MouseEnterAndLeaveComeInPairsAsThePointerMoves) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60), {CM_MOUSEENTER, CM_MOUSELEAVE});
  TRecorder* b = AddRecorder("b", Rect(150, 10, 250, 60), {CM_MOUSEENTER, CM_MOUSELEAVE});
  auto* g = new TGraphicRecorder(form, "g", log);
  g->SetBounds(150, 100, 60, 40);
  g->SetParent(form);
  Pump();
  log.Clear();
  using namespace input;
  MouseMove(a->Handle(), Point(5, 5));
  Pump();
  MouseMove(a->Handle(), Point(20, 20));  // moving inside says nothing new
  Pump();
  MouseMove(b->Handle(), Point(5, 5));
  Pump();
  MouseMove(form->Handle(), Point(160, 110));  // onto the graphic control drawn by the form
  Pump();
  MouseMove(form->Handle(), Point(300, 250));  // the form itself
  Pump();
  MouseLeave();
  Pump();
  EXPECT_EQ(log.entries, (Strings{"a:CM_MOUSEENTER", "a:CM_MOUSELEAVE", "b:CM_MOUSEENTER", "b:CM_MOUSELEAVE",
                                  "g:CM_MOUSEENTER", "g:CM_MOUSELEAVE"}));
}

TEST_F(MessageOrder, KeyDownThenCharThenKeyPress) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60), {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
  a->WatchDefault = {WM_KEYDOWN, WM_CHAR};
  a->SetFocus();
  Pump();
  log.Clear();
  input::Key('A', "a");
  Pump();
  EXPECT_EQ(log.entries, (Strings{"a:WM_KEYDOWN", "a:KeyDown 65", "a:default WM_KEYDOWN", "a:WM_CHAR", "a:KeyPress a",
                                  "a:default WM_CHAR", "a:WM_KEYUP", "a:KeyUp 65"}));
}

TEST_F(MessageOrder, KeySetToZeroStopsTheDefaultHandling) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60), {WM_KEYDOWN, WM_CHAR});
  a->WatchDefault = {WM_KEYDOWN, WM_CHAR};
  a->ZeroKeyPress = true;
  a->SetFocus();
  Pump();
  log.Clear();
  input::Key('B', "b");
  Pump();
  // The character still arrives and KeyPress sees it, but Key = 0 keeps it from the default handling.
  EXPECT_EQ(log.Only({"a:"}), (Strings{"a:WM_KEYDOWN", "a:KeyDown 66", "a:default WM_KEYDOWN", "a:WM_CHAR",
                                       "a:KeyPress b", "a:KeyUp 66"}));
  a->ZeroKeyPress = false;
  a->ZeroKeyDown = true;
  log.Clear();
  input::Key('C', "c");
  Pump();
  EXPECT_EQ(log.Find("a:default WM_KEYDOWN"), -1);
  EXPECT_GE(log.Find("a:default WM_CHAR"), 0);
}

// The window hears one WM_CHAR per byte; KeyPress hears the character once, with its first byte as Key.
TEST_F(MessageOrder, ACharacterOfSeveralBytesArrivesByteByByteAndIsPressedOnce) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60), {WM_CHAR});
  a->SetFocus();
  Pump();
  log.Clear();
  input::Key(0, "\xC3\xA9");  // é: two bytes in UTF-8, the program's 8-bit text
  Pump();
  EXPECT_EQ(log.Only({"a:WM_CHAR"}).size(), 2u);
  EXPECT_EQ(log.Only({"a:KeyPress"}), (Strings{"a:KeyPress \xC3"}));
}

TEST_F(MessageOrder, FocusMovingBetweenTwoControls) {
  const std::set<UINT> focus = {WM_SETFOCUS, WM_KILLFOCUS, CM_ENTER, CM_EXIT, CM_FOCUSCHANGED};
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60), focus);
  TRecorder* b = AddRecorder("b", Rect(150, 10, 250, 60), focus);
  a->SetFocus();
  Pump();
  ASSERT_TRUE(a->Focused());
  log.Clear();
  b->SetFocus();
  Pump();
  EXPECT_TRUE(b->Focused());
  EXPECT_FALSE(a->Focused());
  EXPECT_EQ(form->ActiveControl(), b);
  // The window messages frame the class library's enter and exit: WM_KILLFOCUS to the old control, then
  // (before the new control's own WM_SETFOCUS handler runs) CM_EXIT, CM_ENTER and CM_FOCUSCHANGED.
  EXPECT_EQ(log.entries, (Strings{"a:WM_KILLFOCUS", "a:CM_EXIT", "a:DoExit", "b:CM_ENTER", "b:DoEnter",
                                  "a:CM_FOCUSCHANGED", "b:CM_FOCUSCHANGED", "b:WM_SETFOCUS"}));
}

TEST_F(MessageOrder, ControlsInsideAPanelEnterAndExitThePanelToo) {
  const std::set<UINT> focus = {CM_ENTER, CM_EXIT};
  auto* panel = new TRecorder(form, "panel", log, focus);
  panel->SetControlStyle(panel->ControlStyle() + TControlStyle{csAcceptsControls});
  panel->SetBounds(10, 10, 200, 100);
  panel->SetParent(form);
  auto* inner = new TRecorder(form, "inner", log, focus);
  inner->SetBounds(5, 5, 50, 30);
  inner->SetParent(panel);
  TRecorder* outside = AddRecorder("outside", Rect(250, 10, 300, 40), focus);
  outside->SetFocus();
  Pump();
  log.Clear();
  inner->SetFocus();
  Pump();
  EXPECT_EQ(log.Only({"outside:CM", "panel:CM", "inner:CM"}),
            (Strings{"outside:CM_EXIT", "panel:CM_ENTER", "inner:CM_ENTER"}));
  log.Clear();
  outside->SetFocus();
  Pump();
  EXPECT_EQ(log.Only({"outside:CM", "panel:CM", "inner:CM"}),
            (Strings{"inner:CM_EXIT", "panel:CM_EXIT", "outside:CM_ENTER"}));
}

TEST_F(MessageOrder, PostedMessagesArriveInOrderAfterSentOnes) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60), {WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3});
  log.Clear();
  PostMessageA(a->Handle(), WM_USER + 1, 0, 0);
  PostMessageA(a->Handle(), WM_USER + 2, 0, 0);
  PostMessageA(a->Handle(), WM_USER + 3, 0, 0);
  SendMessageA(a->Handle(), WM_USER, 0, 0);
  EXPECT_EQ(log.entries, (Strings{"a:WM_USER"}));
  Pump();
  EXPECT_EQ(log.entries, (Strings{"a:WM_USER", "a:WM_USER+1", "a:WM_USER+2", "a:WM_USER+3"}));
}

TEST_F(MessageOrder, ClicksAndDoubleClicks) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60));
  log.Clear();
  using namespace input;
  MouseDown(a->Handle(), Point(4, 5), VK_LBUTTON);
  MouseUp(a->Handle(), Point(4, 5), VK_LBUTTON);
  MouseDown(a->Handle(), Point(4, 5), VK_LBUTTON, true);
  MouseUp(a->Handle(), Point(4, 5), VK_LBUTTON);
  Pump();
  EXPECT_EQ(log.entries, (Strings{"a:MouseDown 4,5", "a:Click", "a:MouseUp 4,5", "a:DblClick", "a:MouseDown 4,5 double",
                                  "a:MouseUp 4,5"}));
  // Released outside the control: no click.
  log.Clear();
  MouseDown(a->Handle(), Point(4, 5), VK_LBUTTON);
  MouseMove(form->Handle(), Point(300, 200));
  MouseUp(form->Handle(), Point(300, 200), VK_LBUTTON);
  Pump();
  EXPECT_EQ(log.Find("a:Click"), -1);
  EXPECT_GE(log.Find("a:MouseUp 290,190"), 0);  // the control held the mouse (csCaptureMouse)
}

TEST_F(MessageOrder, TheGraphicControlUnderThePointerGetsTheMouse) {
  auto* g = new TGraphicRecorder(form, "g", log);
  g->SetBounds(50, 60, 40, 30);
  g->SetParent(form);
  Pump();
  log.Clear();
  input::Click(form->Handle(), Point(55, 70));
  Pump();
  EXPECT_EQ(log.Only({"g:Mouse", "g:Click"}), (Strings{"g:MouseDown 5,10", "g:Click"}));
}

TEST_F(MessageOrder, TheWheelComesInStepsOf120) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 60));
  log.Clear();
  using namespace input;
  Wheel(a->Handle(), Point(5, 5), -60);
  Pump();
  EXPECT_TRUE(log.Only({"a:Wheel"}).empty());
  Wheel(a->Handle(), Point(5, 5), -60);
  Wheel(a->Handle(), Point(5, 5), 240);
  Pump();
  EXPECT_EQ(log.Only({"a:Wheel"}), (Strings{"a:WheelDown", "a:WheelUp", "a:WheelUp"}));
}

class DialogKeys : public FormTest {};

TEST_F(DialogKeys, TabMovesTheFocusUnlessTheControlWantsIt) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 60, 40), {WM_KEYDOWN});
  TRecorder* b = AddRecorder("b", Rect(70, 10, 120, 40), {WM_KEYDOWN});
  TRecorder* c = AddRecorder("c", Rect(130, 10, 180, 40), {WM_KEYDOWN});
  b->SetTabStop(false);
  a->SetFocus();
  Pump();
  log.Clear();
  input::Key(VK_TAB, "\t");
  Pump();
  EXPECT_TRUE(c->Focused()) << "b is not a tab stop";
  EXPECT_TRUE(log.Only({"a:WM_KEYDOWN", "c:WM_KEYDOWN"}).empty()) << "the Tab was used up as a dialog key";
  input::KeyDown(VK_SHIFT);
  input::Key(VK_TAB, "\t");
  input::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_TRUE(a->Focused());

  // A control that asks for Tab (DLGC_WANTTAB) gets it as a key.
  a->DlgCode = DLGC_WANTTAB;
  log.Clear();
  input::Key(VK_TAB, "\t");
  Pump();
  EXPECT_TRUE(a->Focused());
  EXPECT_GE(log.Find("a:KeyDown 9"), 0);
}

TEST_F(DialogKeys, ArrowsMoveTheFocusAmongSiblingsUnlessWanted) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 60, 40));
  TRecorder* b = AddRecorder("b", Rect(70, 10, 120, 40));
  a->SetFocus();
  Pump();
  input::Key(VK_RIGHT);
  Pump();
  EXPECT_TRUE(b->Focused());
  b->DlgCode = DLGC_WANTARROWS;
  log.Clear();
  input::Key(VK_LEFT);
  Pump();
  EXPECT_TRUE(b->Focused());
  EXPECT_GE(log.Find("b:KeyDown 37"), 0);
}

// Plays the part of a default push button: Enter reaches it as a dialog key from any control that does
// not want Enter itself.
class TDefaultButtonLike : public TRecorder {
 public:
  using TRecorder::TRecorder;
  int Pressed = 0;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_RETURN) {
      ++Pressed;
      Message.Result = 1;
      return;
    }
    TRecorder::Dispatch(Message);
  }
};

TEST_F(DialogKeys, EnterGoesToTheControlThatAnswersTheDialogKey) {
  TRecorder* edit = AddRecorder("edit", Rect(10, 10, 60, 40), {WM_KEYDOWN});
  auto* button = new TDefaultButtonLike(form, "button", log);
  button->SetBounds(70, 10, 50, 30);
  button->SetParent(form);
  edit->SetFocus();
  Pump();
  log.Clear();
  input::Key(VK_RETURN, "\r");
  Pump();
  EXPECT_EQ(button->Pressed, 1);
  EXPECT_EQ(log.Find("edit:WM_KEYDOWN"), -1);
  edit->DlgCode = DLGC_WANTALLKEYS;
  input::Key(VK_RETURN, "\r");
  Pump();
  EXPECT_EQ(button->Pressed, 1);
  EXPECT_GE(log.Find("edit:WM_KEYDOWN"), 0);
}

TEST_F(DialogKeys, KeyPreviewLetsTheFormSeeKeysFirst) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 60, 40), {WM_KEYDOWN});
  int seen = 0;
  form->SetKeyPreview(true);
  form->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    ++seen;
    if (Key == 'X') Key = 0;
  };
  a->SetFocus();
  Pump();
  log.Clear();
  input::Key('X', "x");
  input::Key('Y', "y");
  Pump();
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(log.Only({"a:KeyDown"}), (Strings{"a:KeyDown 89"}));
}

}  // namespace
