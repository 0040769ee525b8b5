// TColor: system colours resolved through the fixed table, and colour names.

#include <cctype>

#include "platform/vcl/Graphics.h"

namespace {

struct NamedColor {
  std::int32_t value;
  const char* name;
};

const NamedColor kColors[] = {{clBlack, "clBlack"},
                              {clMaroon, "clMaroon"},
                              {clGreen, "clGreen"},
                              {clOlive, "clOlive"},
                              {clNavy, "clNavy"},
                              {clPurple, "clPurple"},
                              {clTeal, "clTeal"},
                              {clGray, "clGray"},
                              {clSilver, "clSilver"},
                              {clRed, "clRed"},
                              {clLime, "clLime"},
                              {clYellow, "clYellow"},
                              {clBlue, "clBlue"},
                              {clFuchsia, "clFuchsia"},
                              {clAqua, "clAqua"},
                              {clWhite, "clWhite"},
                              {clMoneyGreen, "clMoneyGreen"},
                              {clSkyBlue, "clSkyBlue"},
                              {clCream, "clCream"},
                              {clMedGray, "clMedGray"},
                              {clActiveBorder, "clActiveBorder"},
                              {clActiveCaption, "clActiveCaption"},
                              {clAppWorkSpace, "clAppWorkSpace"},
                              {clBackground, "clBackground"},
                              {clBtnFace, "clBtnFace"},
                              {clBtnHighlight, "clBtnHighlight"},
                              {clBtnShadow, "clBtnShadow"},
                              {clBtnText, "clBtnText"},
                              {clCaptionText, "clCaptionText"},
                              {clDefault, "clDefault"},
                              {clGradientActiveCaption, "clGradientActiveCaption"},
                              {clGradientInactiveCaption, "clGradientInactiveCaption"},
                              {clGrayText, "clGrayText"},
                              {clHighlight, "clHighlight"},
                              {clHighlightText, "clHighlightText"},
                              {clHotLight, "clHotLight"},
                              {clInactiveBorder, "clInactiveBorder"},
                              {clInactiveCaption, "clInactiveCaption"},
                              {clInactiveCaptionText, "clInactiveCaptionText"},
                              {clInfoBk, "clInfoBk"},
                              {clInfoText, "clInfoText"},
                              {clMenu, "clMenu"},
                              {clMenuBar, "clMenuBar"},
                              {clMenuHighlight, "clMenuHighlight"},
                              {clMenuText, "clMenuText"},
                              {clNone, "clNone"},
                              {clScrollBar, "clScrollBar"},
                              {cl3DDkShadow, "cl3DDkShadow"},
                              {cl3DLight, "cl3DLight"},
                              {clWindow, "clWindow"},
                              {clWindowFrame, "clWindowFrame"},
                              {clWindowText, "clWindowText"}};

bool SameText(const String& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::int32_t ColorToRGB(TColor color) {
  if (color < 0) return static_cast<std::int32_t>(GetSysColor(color & 0xFF));
  return color;
}

bool ColorToIdent(std::int32_t color, String& ident) {
  for (const NamedColor& c : kColors) {
    if (c.value == color) {
      ident = c.name;
      return true;
    }
  }
  return false;
}

bool IdentToColor(const String& ident, std::int32_t& color) {
  for (const NamedColor& c : kColors) {
    if (SameText(ident, c.name)) {
      color = c.value;
      return true;
    }
  }
  return false;
}

String ColorToString(TColor color) {
  String name;
  if (ColorToIdent(color, name)) return name;
  return "$" + IntToHex(static_cast<std::uint32_t>(color), 8);
}

TColor StringToColor(const String& text) {
  std::int32_t color;
  if (IdentToColor(text, color)) return color;
  return static_cast<TColor>(StrToInt(text));
}
