// Actions: check marks by AutoCheck and by group, and links that pass changes to their control.
#include "platform/vcl/ActnList.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/gui/FormTest.h"

TEST(Actions, AutoCheckTogglesAndAGroupChecksOneAtATime) {
  TActionList list(nullptr);
  TAction single(nullptr), first(nullptr), second(nullptr);
  int runs = 0;
  single.OnExecute = [&runs](TObject*) { ++runs; };
  single.SetAutoCheck(true);
  EXPECT_TRUE(single.Execute());
  EXPECT_TRUE(single.Checked());
  single.Execute();
  EXPECT_FALSE(single.Checked());
  EXPECT_EQ(runs, 2);
  for (TAction* a : {&first, &second}) {
    a->SetActionList(&list);
    a->SetGroupIndex(3);
    a->SetAutoCheck(true);
  }
  first.Execute();
  second.Execute();
  second.Execute();  // a grouped action stays checked when run again
  EXPECT_FALSE(first.Checked());
  EXPECT_TRUE(second.Checked());
  single.SetEnabled(false);
  EXPECT_FALSE(single.Execute());
  EXPECT_EQ(runs, 2);
}

TEST(Actions, AControlLinkFollowsTheActionAndForgetsItWhenItGoes) {
  TCheckBox box(nullptr);
  auto* action = new TAction(nullptr);
  action->SetCaption("&Hide Disabled Packages");
  TControlActionLink link(&box);
  link.SetAction(action);
  EXPECT_EQ(box.Caption(), "&Hide Disabled Packages");
  action->SetEnabled(false);
  action->SetHint("Hides packages that are switched off");
  EXPECT_FALSE(box.Enabled());
  EXPECT_EQ(box.Hint(), "Hides packages that are switched off");
  int changes = 0;
  link.OnChange = [&changes](TObject*) { ++changes; };
  action->SetVisible(false);
  EXPECT_FALSE(box.Visible());
  EXPECT_EQ(changes, 1);
  delete action;
  EXPECT_EQ(link.Action(), nullptr);
  EXPECT_FALSE(link.Execute());
}

TEST(Actions, AControlWithAnActionRunsItOnClickUnlessGivenAHandlerOfItsOwn) {
  TAction action(nullptr);
  action.SetCaption("&Check Now");
  action.SetHelpContext(17);
  action.SetAutoCheck(true);
  int runs = 0;
  action.OnExecute = [&runs](TObject* Sender) {
    EXPECT_NE(dynamic_cast<TAction*>(Sender), nullptr);
    ++runs;
  };
  TButton button(nullptr);
  button.SetAction(&action);
  EXPECT_EQ(button.Action(), &action);
  EXPECT_EQ(button.Caption(), "&Check Now");
  EXPECT_EQ(button.HelpContext(), 17);
  button.Perform(BM_CLICK, 0, 0);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(action.Checked());  // the action's own execution, AutoCheck included

  // A disabled action disables the control and a click runs nothing.
  action.SetEnabled(false);
  EXPECT_FALSE(button.Enabled());
  action.SetEnabled(true);

  int own = 0;
  button.OnClick = [&own](TObject*) { ++own; };
  button.Perform(BM_CLICK, 0, 0);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(runs, 1);

  // Unlinked, the control keeps what it took over and clicks run OnClick only.
  button.SetAction(nullptr);
  EXPECT_EQ(button.Action(), nullptr);
  EXPECT_EQ(button.Caption(), "&Check Now");
}
