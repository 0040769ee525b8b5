// Theme bindings, the theme switch, ThemeRect, the scheme table and the scheme component's repaints.

#include "controls/Gsthemessupport.h"
#include "controls_support.h"
#include "tests/support/ScopedRestore.h"

using namespace controls_test;
namespace gt = Gsthemessupport;
using gt::InitThemes;
using gt::IsThemed;
using gt::ReleaseThemes;
using gt::SchemeColor;
using gt::ThemeRect;
using namespace Gsthemessupport;

namespace {

struct ThemeSwitch {
  DWORD saved = GetThemeAppProperties();
  ~ThemeSwitch() {
    SetThemeAppProperties(saved);
    InitThemes();
  }
};

TEST(Themes, IsThemedFollowsTheProgramsSwitchAndTheBindings) {
  ThemeSwitch keep;
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS);
  EXPECT_TRUE(IsThemed());
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT);
  EXPECT_FALSE(IsThemed());
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS);
  ReleaseThemes();
  EXPECT_FALSE(IsThemed());
  EXPECT_EQ(gt::OpenThemeData, nullptr);
  EXPECT_EQ(gt::DrawThemeEdge, nullptr);
  InitThemes();
  EXPECT_TRUE(IsThemed());
}

TEST(Themes, AFailureWhileAskingBecomesErrorInThemes) {
  ThemeSwitch keep;
  gt::IsAppThemed = []() -> BOOL { throw EOSError("gone"); };
  try {
    IsThemed();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.ClassName(), "Exception");
    EXPECT_EQ(e.Message(), "Error in Themes");
  }
  ReleaseThemes();  // the destructor binds the API again
}

TEST(Themes, ThemeRectDrawsWhatTheApiDrawsAndNothingForAnUnknownClass) {
  ThemeSwitch keep;
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS);
  auto mine = MakeBitmap(40, 20);
  auto reference = MakeBitmap(40, 20);
  const TRect box = Rect(2, 2, 38, 18);
  ThemeRect(nullptr, mine->Canvas()->Handle(), box, "button", 1, 1);
  HTHEME theme = ::OpenThemeData(nullptr, "button");
  ASSERT_NE(theme, nullptr);
  ::DrawThemeBackground(theme, reference->Canvas()->Handle(), 1, 1, &box, &box);
  ::CloseThemeData(theme);
  int differing = 0, drawn = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      differing += PixelOf(*mine, x, y) != PixelOf(*reference, x, y);
      drawn += PixelOf(*mine, x, y) != clWhite;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(PixelOf(*mine, 0, 0), clWhite) << "nothing outside the rectangle";

  auto untouched = MakeBitmap(10, 10);
  ThemeRect(nullptr, untouched->Canvas()->Handle(), Rect(0, 0, 10, 10), "no-such-class", 1, 1);
  EXPECT_EQ(PixelOf(*untouched, 5, 5), clWhite);
}

TEST(Schemes, SchemeColorTable) {
  ScopedRestore scheme(ColorScheme, csBlue);
  struct Case {
    TColorSchemeElement element;
    TColorScheme scheme;
    TColor expected;
  };
  for (const Case& c :
       {Case{seBorder, csDefault, 0xCF9365}, Case{seBorder, csBlack2010, 0x3B3B3B}, Case{seHover, csSilver, 0x000000},
        Case{seHover, csDefault, 0x000000}, Case{seDown, csBlack, 0x3C8CFB},
        Case{seSplitterGradientEnd, csSilver2010, 0x977778}, Case{seBackgroundGradientStart, csBlue2010, 0x000000},
        Case{seGridHeaderGradientEnd, csBlue2010, 0xFAECE1}})
    EXPECT_EQ(SchemeColor(c.element, c.scheme), c.expected) << int(c.element) << "/" << int(c.scheme);
  ColorScheme = csBlack2010;
  EXPECT_EQ(SchemeColor(seBorder), 0x3B3B3B) << "csDefault follows the current scheme";
}

class SchemeComponent : public FormTest {};

TEST_F(SchemeComponent, RepaintsEveryRegistrationAlwaysAndRaisesOnChangeOnlyOnAChange) {
  ScopedRestore blue(ColorScheme, csBlue);
  auto* windowed = new TPaintCounter(form);
  windowed->SetBounds(0, 0, 50, 50);
  windowed->SetParent(form);
  auto* twice = new TPaintCounter(form);
  twice->SetBounds(60, 0, 50, 50);
  twice->SetParent(form);
  Pump();
  SchemeNotification(windowed);
  SchemeNotification(twice);
  SchemeNotification(twice);

  TGsColorScheme scheme(nullptr);
  EXPECT_EQ(scheme.ColorScheme(), csBlue) << "starts at the current scheme";
  int changes = 0;
  scheme.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &scheme);
    ++changes;
  };

  struct Step {
    TColorSchemes value;
    int changes;
  };
  for (const Step& s : {Step{csBlue, 0}, Step{csSilver, 1}, Step{csSilver, 1}, Step{csBlack, 2}}) {
    const int before = windowed->Paints;
    scheme.SetColorScheme(s.value);
    Pump();
    EXPECT_EQ(ColorScheme, s.value);
    EXPECT_EQ(changes, s.changes) << int(s.value);
    EXPECT_GT(windowed->Paints, before) << "repainted even without a change";
  }

  RemoveSchemeNotification(twice);
  EXPECT_EQ(std::count(ControlsList.begin(), ControlsList.end(), twice), 1) << "one registration left";
  RemoveSchemeNotification(twice);
  RemoveSchemeNotification(twice);
  RemoveSchemeNotification(windowed);
  EXPECT_TRUE(ControlsList.empty());
}

}  // namespace
