#pragma once
// Visual styles and colour schemes for the whole control suite. Every control's painting asks IsThemed before
// it draws through the theme API (ThemeRect) and falls back to its classic look otherwise; controls that follow
// the suite-wide colour scheme look their colours up with SchemeColor and register for a repaint when the
// scheme changes.

#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Themes.h"

namespace Gsthemessupport {

// ---- Theme API bindings -----------------------------------------------------------------------------------
// The suite reaches the theme API only through these variables, so it still paints (classically) when the
// bindings are absent. They are bound when the unit starts.
using TOpenThemeData = HTHEME (*)(HWND Window, const char* ClassList);
using TCloseThemeData = HRESULT (*)(HTHEME Theme);
using TDrawThemeBackground = HRESULT (*)(HTHEME Theme, HDC DC, int Part, int State, const RECT* Rect, const RECT* Clip);
using TDrawThemeEdge = HRESULT (*)(HTHEME Theme, HDC DC, int Part, int State, const RECT* Rect, UINT Edge, UINT Flags,
                                   RECT* Content);
using TGetThemeSysSize = int (*)(HTHEME Theme, int Id);
using TIsThemeActive = BOOL (*)();
using TIsAppThemed = BOOL (*)();

// True while the bindings below are set (the stand-in for the theme library's module handle).
extern bool ThemeLibraryLoaded;
extern TOpenThemeData OpenThemeData;
extern TCloseThemeData CloseThemeData;
extern TDrawThemeBackground DrawThemeBackground;
extern TDrawThemeEdge DrawThemeEdge;
extern TGetThemeSysSize GetThemeSysSize;
extern TIsThemeActive IsThemeActive;
extern TIsAppThemed IsAppThemed;

// Binds the seven variables to the platform's theme API when they are not bound yet.
void InitThemes();
// Clears the seven variables; IsThemed answers false afterwards.
void ReleaseThemes();
// Themed painting is possible now: the API is bound, the program allows themes and the desktop has them.
// A failure while asking raises Exception "Error in Themes".
bool IsThemed();
// Draws Part/State of the theme class ClassName into Rect (also the clip). Nothing when the class has no theme.
void ThemeRect(HWND Window, HDC DC, const TRect& Rect, const String& ClassName, int Part, int State);

// ---- Colour schemes ---------------------------------------------------------------------------------------
enum TColorScheme : Byte { csDefault, csBlack, csBlue, csSilver, csBlue2010, csSilver2010, csBlack2010 };
// The schemes a form can choose (csBlack .. csBlack2010): csDefault is not one of them.
using TColorSchemes = TColorScheme;

enum TColorSchemeElement : Byte {
  seBackgroundGradientStart,
  seBackgroundGradientEnd,
  seBorder,
  seBtnFace,
  seBtnFaceDark,
  seDown,
  seGridHeaderGradientStart,
  seGridHeaderGradientEnd,
  seGroupHeader,
  seHeaderFont,
  seHeaderDivider,
  seHeaderGradientEnd,
  seHeaderGradientStart,
  seHeaderShadow,
  seHighlight,
  seHover,
  seHighlightHoverFore,
  seHighlightDownFore,
  seInactiveDockCaption,
  seMenuHighlight,
  seMenuSelectionBorder,
  seMenuSelectionBorderDown,
  seSplitterGradientStart,
  seSplitterGradientEnd
};
constexpr int ColorSchemeCount = csBlack2010 + 1;
constexpr int ColorSchemeElementCount = seSplitterGradientEnd + 1;

// The suite-wide current scheme (csBlue at start).
extern TColorScheme ColorScheme;
// The colour of every element in every scheme; csDefault's row is never read.
extern TColor ShemeColors[ColorSchemeCount][ColorSchemeElementCount];
// The controls repainted when the current scheme changes (not owned; a control may appear more than once).
extern std::vector<TControl*> ControlsList;

// csDefault stands for the current scheme.
TColor SchemeColor(TColorSchemeElement Element, TColorScheme Scheme = csDefault);
void SchemeNotification(TControl* Control);
// Removes the first registration of Control, when there is one.
void RemoveSchemeNotification(TControl* Control);

// Sets the suite-wide scheme from a form.
class TGsColorScheme : public TComponent {
 public:
  explicit TGsColorScheme(TComponent* AOwner);

  TColorSchemes ColorScheme() const { return colorScheme_; }
  // Makes Value current (OnChange only when it differs) and repaints every registered control in any case.
  void SetColorScheme(TColorSchemes Value);

  TNotifyEvent OnChange;

 protected:
  virtual void DoChange();

 private:
  TColorSchemes colorScheme_ = csBlue;
};

}  // namespace Gsthemessupport
