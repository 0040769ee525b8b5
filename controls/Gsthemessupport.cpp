// Whether the suite draws themed, drawing a themed part, the scheme colours and the controls told of a change.
#include "controls/Gsthemessupport.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Winuser.h"

namespace Gsthemessupport {

bool ThemeLibraryLoaded = false;
TOpenThemeData OpenThemeData = nullptr;
TCloseThemeData CloseThemeData = nullptr;
TDrawThemeBackground DrawThemeBackground = nullptr;
TDrawThemeEdge DrawThemeEdge = nullptr;
TGetThemeSysSize GetThemeSysSize = nullptr;
TIsThemeActive IsThemeActive = nullptr;
TIsAppThemed IsAppThemed = nullptr;

void InitThemes() {
  if (ThemeLibraryLoaded) return;
  // The platform's theme API is always present; binding through variables keeps the classic path reachable.
  CloseThemeData = &::CloseThemeData;
  DrawThemeBackground = &::DrawThemeBackground;
  DrawThemeEdge = &::DrawThemeEdge;
  GetThemeSysSize = &::GetThemeSysSize;
  IsThemeActive = &::IsThemeActive;
  IsAppThemed = &::IsAppThemed;
  OpenThemeData = &::OpenThemeData;
  ThemeLibraryLoaded = true;
}

void ReleaseThemes() {
  if (!ThemeLibraryLoaded) return;
  ThemeLibraryLoaded = false;
  OpenThemeData = nullptr;
  CloseThemeData = nullptr;
  DrawThemeBackground = nullptr;
  DrawThemeEdge = nullptr;
  GetThemeSysSize = nullptr;
  IsThemeActive = nullptr;
  IsAppThemed = nullptr;
}

bool IsThemed() {
  try {
    return ThemeLibraryLoaded && IsAppThemed && IsThemeActive && IsAppThemed() && IsThemeActive();
  } catch (...) {
    throw Exception("Error in Themes");
  }
}

void ThemeRect(HWND Window, HDC DC, const TRect& Rect, const String& ClassName, int Part, int State) {
  if (!OpenThemeData) return;
  HTHEME theme = OpenThemeData(Window, ClassName.c_str());
  if (!theme) return;
  struct Closer {
    HTHEME theme;
    ~Closer() {
      if (CloseThemeData) CloseThemeData(theme);
    }
  } closer{theme};
  if (DrawThemeBackground) DrawThemeBackground(theme, DC, Part, State, &Rect, &Rect);
}

// ---- Colour schemes ---------------------------------------------------------------------------------------

TColorScheme ColorScheme = csBlue;

// Rows: elements; columns: csBlack, csBlue, csSilver, csBlue2010, csSilver2010, csBlack2010.
static constexpr TColor kSchemeTable[ColorSchemeElementCount][ColorSchemeCount - 1] = {
    {0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000},  // seBackgroundGradientStart
    {0x0A0A0A, 0xCE9266, 0xA69F9B, 0xCE9266, 0xA69F9B, 0xA69F9B},  // seBackgroundGradientEnd
    {0x5C534C, 0xCF9365, 0x74706F, 0xBD9D84, 0xB5ACA5, 0x3B3B3B},  // seBorder
    {0xF2F1F0, 0xFFEFE3, 0xF2F1F0, 0xE5D0BF, 0xE0DBD6, 0x858585},  // seBtnFace
    {0xE1D6D2, 0xF0D9C2, 0xE1D6D2, 0xF0D9C2, 0xE1D6D2, 0xE1D6D2},  // seBtnFaceDark
    {0x3C8CFB, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000},  // seDown
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFBF5EF, 0xF9F7F5, 0xF9F7F5},  // seGridHeaderGradientStart
    {0xC9C2BD, 0xFFD2AF, 0xE7DFDA, 0xFAECE1, 0xF6F2EF, 0xF6F2EF},  // seGridHeaderGradientEnd
    {0xEBEBEB, 0xEEE7DD, 0xEBEBEB, 0xF5F2F0, 0xEBEBEB, 0xF5F2F0},  // seGroupHeader
    {0x000000, 0x8B4215, 0x8B4215, 0x8B4215, 0x8B4215, 0x8B4215},  // seHeaderFont
    {0xA49991, 0xFFC69A, 0x8F6D6E, 0xBD9D84, 0xB5ACA5, 0xB5ACA5},  // seHeaderDivider
    {0xC9C2BD, 0xFFD2AF, 0xE7DFDA, 0xE7DFDA, 0xE7DFDA, 0xE7DFDA},  // seHeaderGradientEnd
    {0xF2F1F0, 0xFFEFE3, 0xF8F7F6, 0xF8F7F6, 0xF8F7F6, 0xF8F7F6},  // seHeaderGradientStart
    {0xB6ADA7, 0xCF9365, 0x74706F, 0xBD9D84, 0xB5ACA5, 0x3B3B3B},  // seHeaderShadow
    {0xC9B0A7, 0xC9B0A7, 0xC9B0A7, 0xF0CDA7, 0xF0CDA7, 0xF0CDA7},  // seHighlight
    {0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000},  // seHover
    {0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000},  // seHighlightHoverFore
    {0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000},  // seHighlightDownFore
    {0xA0A09E, 0xE9CFB8, 0xC2B7B2, 0xC2B7B2, 0xC2B7B2, 0xC2B7B2},  // seInactiveDockCaption
    {0xA2E7FF, 0xA2E7FF, 0xC2EEFF, 0xC2EEFF, 0xC2EEFF, 0xC2EEFF},  // seMenuHighlight
    {0x69BDFF, 0x69BDFF, 0x6FC0FF, 0x6FC0FF, 0x6FC0FF, 0x6FC0FF},  // seMenuSelectionBorder
    {0x3C8CFB, 0x3C8CFB, 0x3E80FE, 0x3E80FE, 0x3E80FE, 0x3E80FE},  // seMenuSelectionBorderDown
    {0xF2F1F0, 0xFFEFE3, 0xBFA7A8, 0xBFA7A8, 0xBFA7A8, 0xBFA7A8},  // seSplitterGradientStart
    {0xCEC8C4, 0xFFD6B6, 0x977778, 0x977778, 0x977778, 0x977778},  // seSplitterGradientEnd
};

TColor ShemeColors[ColorSchemeCount][ColorSchemeElementCount] = {};
std::vector<TControl*> ControlsList;

namespace {
// Fills the table and binds the theme API when the program starts.
struct UnitStart {
  UnitStart() {
    for (int e = 0; e < ColorSchemeElementCount; ++e)
      for (int s = csBlack; s < ColorSchemeCount; ++s) ShemeColors[s][e] = kSchemeTable[e][s - 1];
    InitThemes();
  }
} unitStart;
}  // namespace

TColor SchemeColor(TColorSchemeElement Element, TColorScheme Scheme) {
  if (Scheme == csDefault) Scheme = ColorScheme;
  if (Scheme >= ColorSchemeCount || Element >= ColorSchemeElementCount) return 0;
  return ShemeColors[Scheme][Element];
}

void SchemeNotification(TControl* Control) { ControlsList.push_back(Control); }

void RemoveSchemeNotification(TControl* Control) {
  auto it = std::find(ControlsList.begin(), ControlsList.end(), Control);
  if (it != ControlsList.end()) ControlsList.erase(it);
}

TGsColorScheme::TGsColorScheme(TComponent* AOwner) : TComponent(AOwner), colorScheme_(Gsthemessupport::ColorScheme) {}

void TGsColorScheme::SetColorScheme(TColorSchemes Value) {
  colorScheme_ = Value;
  if (Value != Gsthemessupport::ColorScheme) {
    Gsthemessupport::ColorScheme = Value;
    DoChange();
  }
  // A copy: a repaint may register or unregister controls.
  const std::vector<TControl*> controls = ControlsList;
  for (TControl* control : controls) {
    if (auto* windowed = dynamic_cast<TWinControl*>(control); windowed && windowed->HandleAllocated()) {
      const TRect client = windowed->ClientRect();
      RedrawWindow(windowed->Handle(), &client, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
    } else {
      control->Invalidate();
    }
  }
}

void TGsColorScheme::DoChange() {
  if (OnChange) OnChange(this);
}

}  // namespace Gsthemessupport
