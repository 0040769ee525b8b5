// The shared classes' small helpers: hint windows, text measures, indents, ranges and value parsing; the flat
// tree-node lists are in Gsclasses_tree.cpp.
#include "controls/Gsclasses.h"

#include "platform/rtl/SysUtils.h"

namespace Gsclasses {

bool UnicodeSupported = true;
String TodayCaption = "Today";
String NoneCaption = "None";
TStartDayOfWeek StartDay = dwSunday;

// ---- Hints ------------------------------------------------------------------------------------------------

void ActivateHint(THintWindow* HintWindow, const TRect& Rect, const String& Text) {
  if (HintWindow) HintWindow->ActivateHint(Rect, Text);
}

TRect CalcHintRect(THintWindow* HintWindow, int MaxWidth, const String& Text) {
  return HintWindow->CalcHintRect(MaxWidth, Text, nullptr);
}

void DeactivateHint(THintWindow*& HintWindow) {
  if (HintWindow) HintWindow->ReleaseHandle();
}

// ---- Text measuring ---------------------------------------------------------------------------------------

int GetTextWidth(TCanvas* Canvas, const String& Text) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(Canvas->Handle(), Text.data(), static_cast<int>(Text.size()), &size);
  return size.cx;
}

int GetTextHeight(TCanvas* Canvas, const String& Text) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(Canvas->Handle(), Text.data(), static_cast<int>(Text.size()), &size);
  return size.cy;
}

int GetMultilineTextWidth(TCanvas* Canvas, const String& Text) {
  RECT r{0, 0, 0, 0};
  DrawTextExW(Canvas->Handle(), Text.data(), static_cast<int>(Text.size()), &r, DT_CALCRECT, nullptr);
  return r.right - r.left;
}

// ---- Small functions --------------------------------------------------------------------------------------

void Exchange(int& A, int& B) { std::swap(A, B); }

TIndent Indent(int X, int Y) { return TIndent{X, Y}; }

bool ParentFormActive(TControl* Control) {
  TCustomForm* form = Control ? GetParentForm(Control) : nullptr;
  return form && form->Active();
}

TRect& ResizeRect(TRect& Rect, int DLeft, int DTop, int DRight, int DBottom) {
  Rect.left += DLeft;
  Rect.top += DTop;
  Rect.right += DRight;
  Rect.bottom += DBottom;
  return Rect;
}

void SetRange(int& Value, int Min, int Max) {
  if (Value < Min) Value = Min;
  if (Value > Max) Value = Max;
}

bool IsPointNil(const TPoint& P) { return P.x == -1 || P.y == -1; }

TDataKind GetDataKind(const String& Text) {
  const char separator = FormatSettings.DecimalSeparator;
  bool integer = true, floating = true, separatorSeen = false;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '+' || c == '-') {
      if (i != 0) integer = floating = false;
    } else if (c == separator) {
      integer = false;
      if (separatorSeen) floating = false;
      separatorSeen = true;
    } else if (c < '0' || c > '9') {
      integer = floating = false;
    }
  }
  return integer ? dkInteger : floating ? dkFloat : dkString;
}

double GetValidNumber(const String& Text, bool AllowFloat, bool AllowSigns, double Min, double Max) {
  const char separator = FormatSettings.DecimalSeparator;
  String clean;
  bool separatorKept = false;
  for (char c : Text) {
    if (c >= '0' && c <= '9') {
      clean += c;
    } else if (c == separator) {
      if (AllowFloat && !separatorKept) {
        clean += c;
        separatorKept = true;
      }
    } else if (c == '+' || c == '-') {
      // A sign counts only in front of everything kept so far.
      if (AllowSigns && clean.empty()) clean += c;
    }
  }
  if (clean.empty() || clean == "-" || clean == "+") clean.assign(1, '0');
  double value = StrToFloat(clean);
  if (Min != 0 || Max != 0) {
    if (value > Max) value = Max;
    if (value < Min) value = Min;
  }
  return value;
}

String ValueFromIndex(TStrings* Strings, int Index) {
  if (Index < 0) return String();
  const String line = Strings->Strings(Index);
  const size_t eq = line.find('=');
  const size_t nameLength = eq == String::npos ? 0 : eq;
  // The value starts after the name and one separator character, even when the line has no "=".
  return nameLength + 1 <= line.size() ? line.substr(nameLength + 1) : String();
}

String ValueFromPair(const String& Pair) {
  const size_t eq = Pair.find('=');
  return eq == String::npos ? String() : Pair.substr(eq + 1);
}

}  // namespace Gsclasses
