// Forms: closing and its events, releasing, modal loops, showing, placing, sizing and the screen's bookkeeping.

#include <QWidget>

#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowInternals.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/gui/FormTest.h"

using Strings = std::vector<std::string>;

namespace {

class Forms : public ::testing::Test {
 protected:
  void TearDown() override {
    for (TForm* f : forms_) delete f;
    Pump();
  }
  TForm* Make(int x = 100, int y = 100) {
    auto* f = new TForm(nullptr);
    f->SetBounds(x, y, 200, 150);
    forms_.push_back(f);
    return f;
  }
  void Forget(TForm* f) { std::erase(forms_, f); }
  std::vector<TForm*> forms_;
  Log log;
};

TEST_F(Forms, ShowAndHideRaiseTheirEventsAroundTheWindow) {
  TForm* f = Make();
  f->OnShow = [&](TObject*) { log.Add(std::string("OnShow visible=") + (IsWindowVisible(f->Handle()) ? "1" : "0")); };
  f->OnHide = [&](TObject*) { log.Add(std::string("OnHide visible=") + (IsWindowVisible(f->Handle()) ? "1" : "0")); };
  f->Show();
  Pump();
  EXPECT_TRUE(IsWindowVisible(f->Handle()));
  EXPECT_EQ(GetActiveWindow(), f->Handle());
  f->Hide();
  EXPECT_FALSE(IsWindowVisible(f->Handle()));
  EXPECT_EQ(log.entries, (Strings{"OnShow visible=0", "OnHide visible=1"}));
}

TEST_F(Forms, CloseAsksOnCloseQueryAndOnCloseDecides) {
  TForm* f = Make();
  bool allow = false;
  TCloseAction action = caHide;
  f->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
  f->OnClose = [&](TObject*, TCloseAction& a) { a = action; };
  f->Show();
  f->Close();
  EXPECT_TRUE(f->Visible()) << "OnCloseQuery refused";
  allow = true;
  action = caNone;
  f->Close();
  EXPECT_TRUE(f->Visible());
  action = caMinimize;
  f->Close();
  EXPECT_TRUE(IsIconic(f->Handle()));
  EXPECT_EQ(f->WindowState(), wsMinimized);
  action = caHide;
  f->Close();
  EXPECT_FALSE(f->Visible());
}

TEST_F(Forms, TheCloseBoxArrivesAsWmCloseAndFreeingWaitsForTheLoop) {
  TForm* f = Make();
  bool destroyed = false;
  f->OnDestroy = [&](TObject*) { destroyed = true; };
  f->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
  f->Show();
  Pump();
  // What the desktop's close button sends.
  SendMessageA(f->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(destroyed) << "the form is still in use by the message in hand";
  Forget(f);
  Pump();
  EXPECT_TRUE(destroyed);
}

// OnCreate is set in the constructor of a form built in code; it runs once the form is built.
struct TWithCreate : TForm {
  TWithCreate(TComponent* owner, int& counter) : TForm(owner) {
    OnCreate = [&counter](TObject*) { ++counter; };
  }
};

TEST_F(Forms, OnCreateRunsOnceTheFormIsBuilt) {
  int created = 0;
  auto* w = new TWithCreate(Application, created);
  EXPECT_EQ(created, 0);
  w->AfterConstruction();
  w->AfterConstruction();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(w->Owner(), static_cast<TComponent*>(Application));
  delete w;
}

// A form that ends its own modal loop when it hears WM_USER.
class TModalForm : public TForm {
 public:
  using TForm::TForm;
  HWND Other = nullptr;
  bool OtherWasDisabled = false;
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_USER) {
      OtherWasDisabled = Other && !IsWindowEnabled(Other);
      // A click on a control of the disabled form goes nowhere.
      if (TRecorder* r = OtherControl) input::Click(r->Handle(), Point(3, 3));
      SetModalResult(static_cast<TModalResult>(m.WParam));
      return;
    }
    TForm::Dispatch(m);
  }
  TRecorder* OtherControl = nullptr;
};

TEST_F(Forms, ShowModalRunsUntilModalResultIsSet) {
  TForm* owner = Make();
  auto* button = new TRecorder(owner, "button", log);
  button->SetBounds(5, 5, 40, 20);
  button->SetParent(owner);
  owner->Show();
  Pump();
  auto* dialog = new TModalForm(nullptr);
  dialog->SetBounds(150, 150, 100, 80);
  dialog->Other = owner->Handle();
  dialog->OtherControl = button;
  PostMessageA(dialog->Handle(), WM_USER, mrOk, 0);
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(dialog->OtherWasDisabled) << "the other windows take no input meanwhile";
  Pump();
  EXPECT_EQ(log.Find("button:MouseDown 3,3"), -1);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  EXPECT_EQ(GetActiveWindow(), owner->Handle());
  // Close inside a modal loop only sets mrCancel.
  dialog->OnShow = [&](TObject*) { PostMessageA(dialog->Handle(), WM_CLOSE, 0, 0); };
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  dialog->Show();
  EXPECT_THROW(dialog->ShowModal(), EInvalidOperation);
  delete dialog;
}

TEST_F(Forms, ScreenCenterPlacesTheFormInTheMiddleOfTheWorkArea) {
  TForm* f = Make(0, 0);
  f->SetPosition(poScreenCenter);
  f->Show();
  const TRect work = Screen->WorkAreaRect();
  EXPECT_EQ(f->Left(), work.left + (work.right - work.left - 200) / 2);
  EXPECT_EQ(f->Top(), work.top + (work.bottom - work.top - 150) / 2);
  EXPECT_EQ(f->Position(), poDesigned) << "placed once";
}

TEST_F(Forms, TheScreenKnowsTheFormsAndWhichIsActive) {
  TForm* a = Make(10, 10);
  TForm* b = Make(300, 10);
  auto* edit = new TRecorder(b, "edit", log);
  edit->SetBounds(5, 5, 50, 20);
  edit->SetParent(b);
  const int before = Screen->FormCount();
  EXPECT_GE(before, 2);
  a->Show();
  b->Show();
  edit->SetFocus();
  Pump();
  EXPECT_EQ(Screen->ActiveForm(), b);
  EXPECT_EQ(Screen->ActiveControl(), edit);
  EXPECT_EQ(Screen->Forms(0), b) << "the most recently focused first";
  EXPECT_EQ(GetParentForm(edit), b);
  a->SetFocus();
  Pump();
  EXPECT_EQ(Screen->ActiveForm(), a);
  delete b;
  Forget(b);
  EXPECT_EQ(Screen->FormCount(), before - 1);
}

TEST_F(Forms, FocusingAHiddenControlIsRefused) {
  TForm* f = Make();
  auto* edit = new TRecorder(f, "edit", log);
  edit->SetParent(f);
  f->Show();
  edit->SetVisible(false);
  EXPECT_FALSE(edit->CanFocus());
  EXPECT_THROW(edit->SetFocus(), EInvalidOperation);
}

TEST_F(Forms, StayOnTopAndBorderStylesBecomeWindowStyles) {
  TForm* f = Make();
  f->SetFormStyle(fsStayOnTop);
  f->Show();
  EXPECT_TRUE(GetWindowLongA(f->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  f->SetBorderStyle(bsToolWindow);
  EXPECT_TRUE(GetWindowLongA(f->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(IsWindowVisible(f->Handle())) << "the window was made again and shown";
  f->SetBorderStyle(bsNone);
  EXPECT_TRUE(GetWindowLongA(f->Handle(), GWL_STYLE) & WS_POPUP);
  EXPECT_FALSE(GetWindowLongA(f->Handle(), GWL_STYLE) & WS_CAPTION);
}

TEST_F(Forms, TheWindowStateFollowsMinimizingAndRestoring) {
  TForm* f = Make();
  f->Show();
  f->SetWindowState(wsMinimized);
  EXPECT_TRUE(IsIconic(f->Handle()));
  f->SetWindowState(wsNormal);
  EXPECT_FALSE(IsIconic(f->Handle()));
  EXPECT_EQ(f->Width(), 200);
  SendMessageA(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(f->WindowState(), wsMinimized);
}

// A form's size limits are designed for its whole window, title bar and frame included (classic metrics: a frame
// of 4, or 3 when fixed; a title bar of 19, or 16 on a tool window). The desktop draws those outside the window,
// so the window is held to the limits less them, and a form whose least size is its designed size opens at the
// client size it asks for.
TEST_F(Forms, SizeLimitsCountTheTitleBarAndFrameTheDesktopDraws) {
  struct Case {
    const char* what;
    TFormBorderStyle border;
    TSize client, least, most, want;
  };
  const Case cases[] = {
      {"sizeable tool window at its least size", bsSizeToolWin, {632, 355}, {640, 379}, {0, 0}, {632, 355}},
      {"sizeable, the least size holds", bsSizeable, {300, 100}, {340, 200}, {0, 0}, {332, 173}},
      {"sizeable, the largest size holds", bsSizeable, {500, 400}, {0, 0}, {300, 200}, {292, 173}},
      {"fixed frame", bsSingle, {200, 100}, {250, 150}, {0, 0}, {244, 125}},
      {"fixed tool window", bsToolWindow, {200, 100}, {250, 150}, {0, 0}, {244, 128}},
      {"no title bar: nothing around the window", bsNone, {200, 100}, {250, 150}, {0, 0}, {250, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm* f = Make();
    f->SetBorderStyle(c.border);
    f->SetClientWidth(c.client.cx);
    f->SetClientHeight(c.client.cy);
    f->Constraints()->SetMinWidth(c.least.cx);
    f->Constraints()->SetMinHeight(c.least.cy);
    f->Constraints()->SetMaxWidth(c.most.cx);
    f->Constraints()->SetMaxHeight(c.most.cy);
    f->Show();
    Pump();
    EXPECT_EQ(f->Width(), c.want.cx);
    EXPECT_EQ(f->Height(), c.want.cy);
    RECT client;
    GetClientRect(f->Handle(), &client);
    EXPECT_EQ(client.right, c.want.cx);
    EXPECT_EQ(client.bottom, c.want.cy);
  }
  // Inside another window a form's frame is part of it: the limits hold in full.
  TForm* host = Make();
  host->SetBounds(0, 0, 600, 400);
  auto* inner = new TForm(nullptr);  // the host frees it with its other children
  inner->SetBounds(10, 10, 200, 150);
  inner->SetParent(host);
  inner->Constraints()->SetMinWidth(250);
  inner->Constraints()->SetMinHeight(180);
  EXPECT_EQ(inner->Width(), 250);
  EXPECT_EQ(inner->Height(), 180);
}

// A form built in code stands for a designed one: the client size it is given before it has a window is its client
// size once the window is there, below the menu bar that the window takes for itself.
TEST_F(Forms, AClientSizeGivenBeforeTheWindowHoldsBelowTheMenuBar) {
  auto withMenu = [this](TForm* f) {
    auto* menu = new TMainMenu(f);
    auto* file = new TMenuItem(f);
    file->SetCaption("&File");
    menu->Items()->Add(file);
    f->SetMenu(menu);
    return menu->BarHeight();
  };
  TForm* f = Make();
  f->SetClientWidth(347);
  f->SetClientHeight(249);
  const int bar = withMenu(f);
  auto* status = new TStatusBar(f);
  status->SetParent(f);
  f->Show();
  Pump();
  EXPECT_EQ(f->ClientWidth(), 347);
  EXPECT_EQ(f->ClientHeight(), 249);
  EXPECT_EQ(f->Height(), 249 + bar);
  EXPECT_EQ(status->Top() + status->Height(), 249) << "the status bar stands at the foot of the client area";

  // A size given after it is the window's own: the menu bar comes out of it.
  TForm* g = Make();
  g->SetClientHeight(249);
  g->SetHeight(301);
  withMenu(g);
  g->Show();
  Pump();
  EXPECT_EQ(g->Height(), 301);
  EXPECT_EQ(g->ClientHeight(), 301 - bar);

  // So does a menu put on a form that already has its window.
  TForm* h = Make();
  h->SetClientHeight(249);
  h->Show();
  withMenu(h);
  Pump();
  EXPECT_EQ(h->Height(), 249);
  EXPECT_EQ(h->ClientHeight(), 249 - bar);
}

QWidget* HostOf(TWinControl* control) { return platform_detail::wnd::Live(control->Handle())->host; }

// A form tells the desktop the least and the largest size a drag on its frame may give its window: its limits less
// the frame the desktop draws (the measure the form keeps its window to), anew whenever they change. A window
// without a frame to drag has none. A resize below the least size is held at it, and what the form holds is laid
// out at the size the window really has.
TEST_F(Forms, TheDesktopHoldsADragOnTheFrameToTheFormsLimits) {
  const QSize none(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  struct Case {
    const char* what;
    TFormBorderStyle border;
    TSize least, most;
    QSize hostLeast, hostMost;
  };
  const Case cases[] = {
      {"sizeable", bsSizeable, {340, 200}, {0, 0}, {332, 173}, none},
      {"sizeable tool window", bsSizeToolWin, {640, 379}, {900, 600}, {632, 355}, {892, 576}},
      {"no title bar, nothing to drag", bsNone, {250, 150}, {400, 300}, {0, 0}, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm* f = Make();
    f->SetBorderStyle(c.border);
    f->Constraints()->SetMinWidth(c.least.cx);
    f->Constraints()->SetMinHeight(c.least.cy);
    f->Constraints()->SetMaxWidth(c.most.cx);
    f->Constraints()->SetMaxHeight(c.most.cy);
    auto* panel = new TPanel(f);
    panel->SetParent(f);
    panel->SetAlign(alClient);
    f->Show();
    Pump();
    QWidget* host = HostOf(f);
    EXPECT_EQ(host->minimumSize(), c.hostLeast);
    EXPECT_EQ(host->maximumSize(), c.hostMost);
    if (c.hostLeast.isEmpty()) continue;

    // Held there by the desktop (here the toolkit stands in for it), and by the form when the program sizes it.
    host->resize(100, 100);
    Pump();
    EXPECT_EQ(host->size(), c.hostLeast);
    SetWindowPos(f->Handle(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    EXPECT_EQ(host->size(), c.hostLeast);
    EXPECT_EQ(QSize(f->Width(), f->Height()), c.hostLeast);
    EXPECT_EQ(panel->BoundsRect(), TRect(0, 0, c.hostLeast.width(), c.hostLeast.height()));

    // New limits reach the desktop, and the window grows to a least size larger than it.
    f->Constraints()->SetMinWidth(c.least.cx + 50);
    Pump();
    EXPECT_EQ(host->minimumWidth(), c.hostLeast.width() + 50);
    EXPECT_EQ(host->width(), c.hostLeast.width() + 50);
    EXPECT_EQ(panel->Width(), c.hostLeast.width() + 50);
    f->Constraints()->SetMinWidth(0);
    EXPECT_EQ(host->minimumWidth(), 0);
  }
}

// A desktop that makes the window smaller than the form's least size anyway (one that ignores the limits it was
// told) does not leave the form's contents laid out for that size: the form grows back to its least size, and what
// it holds fills it again, a control anchored to its far edge at that edge.
TEST_F(Forms, AWindowMadeSmallerThanItsLeastSizeIsLaidOutAtTheSizeItGrowsBackTo) {
  TForm* f = Make();
  f->Constraints()->SetMinWidth(340);
  f->Constraints()->SetMinHeight(200);
  auto* banner = new TPanel(f);
  banner->SetParent(f);
  banner->SetAlign(alTop);
  banner->SetHeight(40);
  auto* button = new TButton(f);
  button->SetParent(f);
  button->SetBounds(250, 140, 70, 25);
  button->SetAnchors({akRight, akBottom});
  f->Show();
  Pump();
  ASSERT_EQ(f->Width(), 332);
  ASSERT_EQ(f->Height(), 173);
  const TRect buttonPlace = button->BoundsRect();

  HWND__* w = platform_detail::wnd::Live(f->Handle());
  platform_detail::wnd::ApplyExternalRect(w, QRect(w->rect.topLeft(), QSize(150, 90)));
  Pump();
  EXPECT_EQ(f->Width(), 332);
  EXPECT_EQ(f->Height(), 173);
  EXPECT_EQ(HostOf(f)->size(), QSize(332, 173));
  EXPECT_EQ(banner->BoundsRect(), TRect(0, 0, 332, 40));
  EXPECT_EQ(button->BoundsRect(), buttonPlace);
}

}  // namespace
