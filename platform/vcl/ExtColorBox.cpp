// TColorBox: a list of colours shown as swatches with their names, picked from a drop-down.
#include <algorithm>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"

namespace {

constexpr TColor kStandard[] = {clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
                                clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
constexpr TColor kExtended[] = {clMoneyGreen, clSkyBlue, clCream, clMedGray};
constexpr TColor kSystem[] = {
    clScrollBar,    clBackground,     clActiveCaption, clInactiveCaption, clMenu,
    clWindow,       clWindowFrame,    clMenuText,      clWindowText,      clCaptionText,
    clActiveBorder, clInactiveBorder, clAppWorkSpace,  clHighlight,       clHighlightText,
    clBtnFace,      clBtnShadow,      clGrayText,      clBtnText,         clInactiveCaptionText,
    clBtnHighlight, cl3DDkShadow,     cl3DLight,       clInfoText,        clInfoBk};
constexpr const char* kCustomName = "Custom...";

}  // namespace

TColorBox::TColorBox(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
  SetBounds(0, 0, 145, 22);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  PopulateList();
}

String TColorBox::NameOf(TColor Color) const {
  String name = ColorToString(Color);
  if (style_.Contains(cbPrettyNames) && name.rfind("cl", 0) == 0) name = name.substr(2);
  return name;
}

void TColorBox::PopulateList() {
  colors_.clear();
  if (style_.Contains(cbCustomColor)) colors_.emplace_back(clBlack, kCustomName);
  if (style_.Contains(cbIncludeNone)) colors_.emplace_back(clNone, style_.Contains(cbPrettyNames) ? "None" : "clNone");
  if (style_.Contains(cbIncludeDefault)) {
    colors_.emplace_back(clDefault, style_.Contains(cbPrettyNames) ? "Default" : "clDefault");
  }
  auto add = [&](const TColor* list, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) colors_.emplace_back(list[i], NameOf(list[i]));
  };
  if (style_.Contains(cbStandardColors)) add(kStandard, std::size(kStandard));
  if (style_.Contains(cbExtendedColors)) add(kExtended, std::size(kExtended));
  if (style_.Contains(cbSystemColors)) add(kSystem, std::size(kSystem));
}

TColor TColorBox::Colors(int Index) const {
  if (Index < 0 || Index >= Count()) ListError(rtlmsg::ListIndexError, Index);
  return colors_[static_cast<std::size_t>(Index)].first;
}

String TColorBox::ColorNames(int Index) const {
  if (Index < 0 || Index >= Count()) ListError(rtlmsg::ListIndexError, Index);
  return colors_[static_cast<std::size_t>(Index)].second;
}

void TColorBox::SetSelected(TColor Value) {
  if (selected_ == Value) return;
  selected_ = Value;
  Invalidate();
}

void TColorBox::SetStyle(TColorBoxStyle Value) {
  if (style_ == Value) return;
  style_ = Value;
  PopulateList();
  Invalidate();
}

void TColorBox::SetItemHeight(int Value) {
  itemHeight_ = std::max(Value, 1);
  Invalidate();
}

void TColorBox::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  DrawEdge(canvas->Handle(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
  canvas->FillRect(r);
  // The drop-down button on the right, a swatch and the colour's name on the left.
  const int buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
  TRect button{r.right - buttonWidth, r.top, r.right, r.bottom};
  DrawFrameControl(canvas->Handle(), &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (Enabled() ? 0 : DFCS_INACTIVE));
  const int swatchSize = std::max<int>(r.bottom - r.top - 4, 0);
  TRect swatch{r.left + 2, r.top + 2, r.left + 2 + swatchSize, r.top + 2 + swatchSize};
  const TColor shown = selected_ == clNone ? noneColorColor_ : selected_ == clDefault ? defaultColorColor_ : selected_;
  canvas->Brush()->SetColor(shown);
  canvas->FillRect(swatch);
  canvas->Brush()->SetColor(clBlack);
  canvas->FrameRect(swatch);
  TRect text{swatch.right + 4, r.top, button.left, r.bottom};
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  String name = NameOf(selected_);
  for (const auto& [color, colorName] : colors_) {
    if (color == selected_ && colorName != kCustomName) name = colorName;
  }
  DrawTextA(canvas->Handle(), name.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (Focused()) {
    TRect focus{swatch.right + 2, r.top + 1, button.left - 1, r.bottom - 1};
    canvas->DrawFocusRect(focus);
  }
}

void TColorBox::DropDown() {
  TMenuItem root(nullptr);
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(colors_[i].second);
    item->SetRadioItem(true);
    item->SetChecked(colors_[i].first == selected_ && colors_[i].second != kCustomName);
    item->SetTag(static_cast<std::intptr_t>(i));
    root.Add(item);
  }
  const TPoint below = ClientToScreen(TPoint{0, Height()});
  TMenuItem* chosen = TrackMenu(&root, below.x, below.y);
  if (!chosen) return;
  const auto& entry = colors_[static_cast<std::size_t>(chosen->Tag())];
  TColor color = entry.first;
  if (entry.second == kCustomName) {
    TColorDialog dialog(nullptr);
    dialog.SetColor(selected_);
    if (!dialog.Execute()) return;
    color = dialog.Color();
  }
  const bool changed = color != selected_;
  SetSelected(color);
  if (changed && OnChange) OnChange(this);
  if (OnSelect) OnSelect(this);
}

void TColorBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (CanFocus() && !Focused()) SetFocus();
  DropDown();
}

void TColorBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_F4 || (Key == VK_DOWN && Shift.Contains(ssAlt))) {
    DropDown();
    Key = 0;
    return;
  }
  if (Key != VK_UP && Key != VK_DOWN) return;
  int index = -1;
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    if (colors_[i].first == selected_ && colors_[i].second != kCustomName) index = static_cast<int>(i);
  }
  int next = std::clamp(index + (Key == VK_DOWN ? 1 : -1), 0, Count() - 1);
  if (colors_[static_cast<std::size_t>(next)].second == kCustomName) next = std::min(next + 1, Count() - 1);
  Key = 0;
  if (next == index || next < 0) return;
  SetSelected(colors_[static_cast<std::size_t>(next)].first);
  if (OnChange) OnChange(this);
  if (OnSelect) OnSelect(this);
}

void TColorBox::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result |= DLGC_WANTARROWS; break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED: Invalidate(); break;
    default: break;
  }
}
