// The time edit: the cleaned time format, the current time at start, the spin pair's place and the time-text
// helpers.

#include "controls/Gsedit.h"
#include "controls_support.h"
#include "platform/win/Metrics.h"

using namespace controls_test;
using Gsedit::TGsTimeEdit;

namespace {

TEST(TimeEdit, CleanTimeFormatKeepsTwoOfEachTimeLetterAndSeparator) {
  const struct {
    const char* format;
    const char* cleaned;
  } cases[] = {
      {"hh:mm:ss AMPM", "hh:mm:ss"}, {"H:mm", ":mm"},   {"hhh:mmm", "hh:mm"},         {"h:nn:ss AMPM", "h:nn:ss"},
      {"hh:nn:mm", "hh:nn:"},        {"hh.mm", "hhmm"}, {"h:nn:ss AM/PM", "h:nn:ss"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TGsTimeEdit::CleanTimeFormat(c.format), c.cleaned) << c.format;
}

TEST_F(FormTest, ANewTimeEditShowsTheTimeAndPlacesItsPairAtTheRightOnResize) {
  auto* e = Add<TGsTimeEdit>(TRect{10, 10, 130, 31});
  Pump();
  EXPECT_FALSE(e->Text().empty());
  EXPECT_EQ(e->GetValidText(e->Text()), e->Text()) << "the current time reads as a time";
  EXPECT_EQ(e->GetTimeFormat(), TGsTimeEdit::CleanTimeFormat(FormatSettings.LongTimeFormat));
  EXPECT_EQ(e->GetTimeSeparator(), String(1, FormatSettings.TimeSeparator));
  e->SerTimeSeparator(".");
  EXPECT_EQ(e->GetTimeSeparator(), ".");
  EXPECT_TRUE(e->Is24HourFormat());

  e->SetWidth(150);
  Pump();
  EXPECT_EQ(e->SpinPair()->Left() + e->SpinPair()->Width(), e->ClientWidth());
  EXPECT_EQ(e->SpinPair()->Width(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_TRUE(e->SpinPair()->Visible());
  EXPECT_EQ(HIWORD(SendMessage(e->Handle(), EM_GETMARGINS, 0, 0)), 0) << "no margin kept for the pair";

  e->SetSpinButtons(false);
  EXPECT_TRUE(e->SpinPair()->Visible()) << "only at the next resize";
  e->SetWidth(160);
  Pump();
  EXPECT_FALSE(e->SpinPair()->Visible());
}

TEST_F(FormTest, ThePairOfATimeEditChangesNothingAndTheTimeHelpersKeepOnlyATime) {
  auto* e = Add<TGsTimeEdit>(TRect{10, 10, 130, 31});
  e->SetWidth(140);
  Pump();
  e->SetText("12:30:00");
  e->SetFocus();
  Pump();
  input::Click(e->SpinPair()->Handle(), POINT{3, 3});
  Pump();
  EXPECT_EQ(e->Text(), "12:30:00");
  EXPECT_TRUE(e->Focused()) << "the pair never takes the focus from its edit";
  e->SetTimeToColor();
  EXPECT_EQ(e->Text(), "12:30:00");
  e->SetText("later");
  e->SetTimeToColor();
  EXPECT_EQ(e->Text(), "");
}

}  // namespace
