// Every caption of the main window and the options dialog shows whole at the forms' font: its text fits its
// control, and no other control lies over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/ButtonsNew.h"
#include "controls/Gscollection.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "tests/app/app_support.h"

namespace {

// What a caption needs beside its text: a check box's box and the gap after it, a button's edges.
constexpr int CheckBoxRoom = 19;
constexpr int ButtonRoom = 8;

// The size of `text` as `font` draws it ("&&" is one '&', a single '&' marks the mnemonic); with a wrap width the
// text breaks into lines at that width, as a word-wrapped label's does.
TSize TextSize(TFont* font, const std::string& text, int wrapWidth = 0) {
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas()->Font()->Assign(font);
  RECT r{0, 0, wrapWidth, 0};
  DrawTextA(scratch.Canvas()->Handle(), text.c_str(), -1, &r,
            DT_CALCRECT | DT_EXPANDTABS | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  return {r.right - r.left, r.bottom - r.top};
}

std::string Describe(TControl* control) {
  return (control->Name().empty() ? std::string("a control") : control->Name()) + " \"" + control->Caption() + "\"";
}

// The room a control gives its caption, or -1 for a control whose caption is not checked here.
int CaptionRoom(TControl* control) {
  if (dynamic_cast<TCustomCheckBox*>(control) || dynamic_cast<TRadioButton*>(control))
    return control->Width() - CheckBoxRoom;
  if (dynamic_cast<TButton*>(control) || dynamic_cast<TGsButton*>(control) || dynamic_cast<TBitBtnNew*>(control))
    return control->Width() - ButtonRoom;
  return -1;
}

// Every visible control below `parent` whose caption does not show whole, with the reason.
void FindClipped(TWinControl* parent, std::vector<std::string>& clipped) {
  std::vector<TControl*> shown;
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (parent->Controls(i)->Visible()) shown.push_back(parent->Controls(i));
  for (TControl* control : shown) {
    if (auto* inner = dynamic_cast<TWinControl*>(control)) FindClipped(inner, clipped);
    const std::string caption = control->Caption();
    if (caption.empty()) continue;
    const TRect bounds = control->BoundsRect();
    if (auto* label = dynamic_cast<TCustomLabel*>(control)) {
      const TSize need = TextSize(label->Font(), caption, label->WordWrap() ? label->Width() : 0);
      if (need.cx > label->Width() || need.cy > label->Height())
        clipped.push_back(Describe(control) + " needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy) +
                          ", has " + std::to_string(label->Width()) + "x" + std::to_string(label->Height()));
    } else if (const int room = CaptionRoom(control); room >= 0) {
      const int need = TextSize(control->Font(), caption).cx;
      if (need > room)
        clipped.push_back(Describe(control) + " needs " + std::to_string(need) + " for its text, has " +
                          std::to_string(room));
    } else {
      continue;
    }
    for (TControl* other : shown) {
      TRect common;
      const TRect theirs = other->BoundsRect();
      if (other != control && IntersectRect(&common, &bounds, &theirs))
        clipped.push_back(Describe(control) + " lies under " + Describe(other));
    }
  }
}

TEST_F(AppTest, EveryCaptionOfTheOptionsDialogShowsWhole) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->Show();
  TPageControl* pages = O()->PageControlOptions;
  for (int i = 0; i < pages->PageCount(); ++i) {
    pages->SetActivePage(pages->Pages(i));
    SCOPED_TRACE(pages->Pages(i)->Caption());
    std::vector<std::string> clipped;
    FindClipped(O(), clipped);
    EXPECT_EQ(clipped, std::vector<std::string>{});
  }
  O()->Hide();
}

// The banner's texts change with the packages: each of its states, with two-digit counts (the longest texts),
// at the window's first size.
TEST_F(AppTest, EveryCaptionOfTheMainWindowShowsWholeInEveryBannerState) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  std::vector<std::string> clipped;
  FindClipped(W(), clipped);
  EXPECT_EQ(clipped, std::vector<std::string>{}) << "as the window opens";
  W()->ItemShowAdvancedControls->SetChecked(true);
  W()->ApplyAdvancedControls();
  clipped.clear();
  FindClipped(W(), clipped);
  EXPECT_EQ(clipped, std::vector<std::string>{}) << "with the advanced controls: the command buttons";
  const std::pair<int, int> states[] = {
      {baChecking, bmCancel}, {baInstalling, bmCancel}, {baNoPackages, bmNoPackages}, {baIdle, bmCheck},
      {baIdle, bmUpdate},     {baIdle, bmInstallNew},   {baIdle, bmNothingToDo},      {baUndetermined, bmNothingToDo}};
  for (const auto& [kind, mode] : states) {
    for (const int notInstalled : {0, 12}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", mode " + std::to_string(mode) + ", not installed " +
                   std::to_string(notInstalled));
      W()->BannerAnimationKind = kind;
      W()->BannerMode = mode;
      W()->CountVersionFileBusy = W()->CountUpdateBusy = W()->CountUndetermined = W()->CountNeedUpdate = 12;
      W()->CountNotInstalled = notInstalled;
      W()->UpdateBannerTexts();
      clipped.clear();
      FindClipped(W()->PanelBanner, clipped);
      EXPECT_EQ(clipped, std::vector<std::string>{});
    }
  }
}

}  // namespace
