// The colour picker and its colour grid popup.

#include <cctype>

#include "controls/Gsconsts.h"
#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "controls/Gssharedcommon.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Clipbrd.h"

namespace Gspopupcontrol {

// ---- TGsColorPopup ----

TGsColorPopup::TGsColorPopup(TComponent* AOwner) : TGsPopupControl(AOwner) {
  colorsButton_ = new TGsMiniButton(this);
  colorsButton_->SetParent(this);
  colorsButton_->SetBounds(160, 4, 20, 20);
  colorsButton_->OnClick = TNotifyEvent(this, &TGsColorPopup::DoColorsButtonClick);
  TBitmap glyph;
  glyph.LoadFromResourceName(HInstance, "MORECOLORSBUTTON");
  glyph.SetTransparent(true);
  glyph.SetTransparentColor(clLime);
  colorsButton_->SetGlyph(&glyph);
  colorDialog_ = new TColorDialog(this);
  noneButton_ = new TGsMiniButton(this);
  noneButton_->SetParent(this);
  noneButton_->SetBounds(180, 4, 20, 20);
  noneButton_->OnClick = TNotifyEvent(this, &TGsColorPopup::DoNoneButtonClick);
  glyph.LoadFromResourceName(HInstance, "NONECOLOR");
  glyph.SetTransparent(false);
  noneButton_->SetGlyph(&glyph);
  GenerateColorMatrix();
}

void TGsColorPopup::CreateWnd() {
  TGsPopupControl::CreateWnd();
  VertScrollBar()->SetVisible(false);
  SetBorderWidth(0);
}

void TGsColorPopup::GenerateColorMatrix() {
  static const TColor kSpecial[6] = {TColor(RGB(255, 0, 0)),   TColor(RGB(0, 255, 0)),   TColor(RGB(0, 0, 255)),
                                     TColor(RGB(255, 255, 0)), TColor(RGB(0, 255, 255)), TColor(RGB(255, 0, 255))};
  for (int r = 0; r < RowCount; ++r) {
    matrix_[0][r] = clBlack;
    matrix_[2][r] = clBlack;
    const int grey = 51 * r;
    matrix_[1][r] = r < 6 ? TColor(RGB(grey, grey, grey)) : kSpecial[r - 6];
    for (int c = 3; c < ColumnCount; ++c)
      matrix_[c][r] = TColor(RGB(51 * ((c - 3) / 6 + 3 * (r / 6)), 51 * ((c - 3) % 6), 51 * (r % 6)));
  }
}

String TGsColorPopup::GetValueText(TColor Color) {
  return webColorFormat_ ? WebColorToString(Color, useColorNames_) : LibraryColorToString(Color, useColorNames_);
}

// Truncating divisions: the nine pixels just above the grid still count as its first row.
bool TGsColorPopup::CellAt(int X, int Y, int& Column, int& Row) const {
  Column = X / 10;
  Row = (Y - 28) / 10;
  return Column >= 0 && Column < ColumnCount && Row >= 0 && Row < RowCount;
}

void TGsColorPopup::DrawColorInfo(TColor Color) {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  const TRect text = Rect(45, 8, 105, 25);
  canvas->FillRect(text);
  canvas->TextRect(text, 45, 8, GetValueText(Color));
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetColor(Color == clNone ? clWhite : Color);
  canvas->Rectangle(4, 4, 39, 24);
  if (Color == clNone) {
    canvas->Pen()->SetColor(clRed);
    canvas->MoveTo(5, 5);
    canvas->LineTo(38, 23);
    canvas->MoveTo(5, 22);
    canvas->LineTo(38, 4);
  }
}

void TGsColorPopup::Paint() {
  TGsPopupControl::Paint();
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  // Inside the control's black frame, which is all that parts the popup from a page of the same colour.
  TRect inside = ClientRect();
  InflateRect(&inside, -1, -1);
  canvas->FillRect(inside);
  canvas->Pen()->SetColor(clBlack);
  TRect selected{};
  bool found = false;
  for (int r = 0; r < RowCount; ++r) {
    for (int c = 0; c < ColumnCount; ++c) {
      const TRect cell = Rect(10 * c, 28 + 10 * r, 10 * c + 11, 28 + 10 * r + 11);
      canvas->Brush()->SetColor(matrix_[c][r]);
      canvas->Rectangle(cell);
      if (matrix_[c][r] == selectedColor_) {
        selected = cell;
        found = true;
      }
    }
  }
  if (selectedColor_ != clNone && found) {
    canvas->Brush()->SetColor(clWhite);
    canvas->FrameRect(selected);
  }
  DrawColorInfo(selectedColor_);
}

void TGsColorPopup::MouseMove(TShiftState Shift, int X, int Y) {
  TGsPopupControl::MouseMove(Shift, X, Y);
  const TRect client = ClientRect();
  if (!PtInRect(&client, POINT{X, Y})) return;
  int c, r;
  const TColor color = CellAt(X, Y, c, r) ? matrix_[c][r] : selectedColor_;
  DrawColorInfo(color);
  DoColorOver(color);
}

void TGsColorPopup::AcquireValue(int X, int Y) {
  int c, r;
  DoInput(CellAt(X, Y, c, r) ? GetValueText(matrix_[c][r]) : String());
}

void TGsColorPopup::DoNoneButtonClick(TObject* Sender) {
  (void)Sender;
  DoInput(String());
}

void TGsColorPopup::DoColorsButtonClick(TObject* Sender) {
  (void)Sender;
  ClosePopup();
  colorDialog_->SetColor(selectedColor_ == clNone ? clBlack : selectedColor_);
  if (!colorDialog_->Execute()) {
    DoDialogClose(false);
    return;
  }
  const TColor color = colorDialog_->Color();
  String text;
  if (webColorFormat_)
    text = Gssharedcommon::HTMLColorToString(color);
  else
    text = useColorNames_ ? ColorToString(color) : LibraryColorToString(color, false);
  DoInput(text);
  DoDialogClose(true);
}

void TGsColorPopup::DoColorOver(TColor Color) {
  if (OnColorOver) OnColorOver(this, Color);
}

void TGsColorPopup::DoDialogClose(bool Execute) {
  if (OnDialogClose) OnDialogClose(this, Execute);
}

}  // namespace Gspopupcontrol

namespace Gsedit {

// ---- TGsColorPicker ----

TGsColorPicker::TGsColorPicker(TComponent* AOwner) : TGsPopupEdit(AOwner, Gspopupcontrol::NewColorPopup) {
  // The popup was made by the base, before this class's events could be bound.
  ColorPopup()->OnColorOver = TColorOverEvent(this, &TGsColorPicker::DoColorOver);
  ColorPopup()->OnDialogClose = TDialogCloseEvent(this, &TGsColorPicker::DoDialogClose);
  SetShowPreview(true);
  SetPreviewBorder(true);
  SetText("$00FFFFFF");
}

Gspopupcontrol::TGsColorPopup* TGsColorPicker::ColorPopup() const {
  return static_cast<Gspopupcontrol::TGsColorPopup*>(PopupControl());
}

TColorDialog* TGsColorPicker::GetColorDialog() const { return ColorPopup()->ColorDialog(); }

int TGsColorPicker::FullLength(const String& Text) const {
  if (Text.rfind("0x", 0) == 0) return 10;
  return webColorFormat_ ? 7 : 9;
}

String TGsColorPicker::GetColorAsString(TColor Color) {
  if (Color == clNone) return String();
  if (options_.Contains(coAllowColorNames))
    return webColorFormat_ ? Gspopupcontrol::WebColorToString(Color, true) : ColorToString(Color);
  return webColorFormat_ ? Gssharedcommon::HTMLColorToString(Color)
                         : Gspopupcontrol::LibraryColorToString(Color, false);
}

TColor TGsColorPicker::GetColorFromText(const String& Text) {
  if (Text.empty()) return clNone;
  return webColorFormat_ ? Gssharedcommon::GetColorFromHTML(Text) : StringToColor(Text);
}

bool TGsColorPicker::IsValidColorName(const String& Text) {
  if (webColorFormat_) {
    for (const auto& row : Gsconsts::WebColorNames)
      if (SameText(Text, row[Gsconsts::cnColorName])) return true;
    return false;
  }
  for (const char* name : Gsconsts::LibraryColorNames)
    if (SameText(Text, name)) return true;
  return false;
}

String TGsColorPicker::GetValidText(const String& Text, bool AddPrefix) {
  String out;
  for (char ch : Text) {
    const bool hex = std::isxdigit(static_cast<unsigned char>(ch)) != 0;
    if (ch == '#' || ch == '$') {
      if (!out.empty()) continue;
      if (webColorFormat_ && ch == '$') continue;
      out += ch;
    } else if (hex || ch == 'x' || ch == 8) {
      out += ch;
    }
  }
  if (AddPrefix && out.rfind("0x", 0) != 0 && out.find(Prefix()) == String::npos) out = Prefix() + out;
  return out;
}

String TGsColorPicker::CorrectLenght(const String& Text) {
  const size_t full = static_cast<size_t>(FullLength(Text));
  if (Text.size() > full) return Text.substr(0, full);
  return Text + String(full - Text.size(), '0');
}

void TGsColorPicker::SetTextToColor(const String& Text) {
  if (Text.empty())
    selectedColor_ = clNone;
  else if (options_.Contains(coAllowColorNames) && IsValidColorName(Text))
    selectedColor_ = GetColorFromText(Text);
  else
    selectedColor_ = GetColorFromText(CorrectLenght(GetValidText(Text, true)));
  RefreshPreview();
}

void TGsColorPicker::FollowText() {
  try {
    SetTextToColor(Text());
  } catch (const EConvertError&) {
    // A partly typed name or a pasted stray letter: the last colour stays until the text makes one.
  }
}

void TGsColorPicker::SetSelectedColor(TColor Value) {
  if (Value == selectedColor_) return;
  selectedColor_ = Value;
  SetText(GetColorAsString(Value));
  RefreshPreview();
}

void TGsColorPicker::SetWebColorFormat(bool Value) {
  if (Value == webColorFormat_) return;
  webColorFormat_ = Value;
  SetAsString(GetColorAsString(selectedColor_));
}

void TGsColorPicker::BeforeDrop(TPoint& Point) {
  TGsPopupEdit::BeforeDrop(Point);
  Gspopupcontrol::TGsColorPopup* popup = ColorPopup();
  popup->Font()->Assign(Font());
  popup->ColorsButton()->SetVisible(options_.Contains(coColorsButton));
  popup->NoneButton()->SetVisible(options_.Contains(coNoneButton));
  popup->SetSelectedColor(selectedColor_);
  popup->SetUseColorNames(options_.Contains(coAllowColorNames));
  popup->SetWebColorFormat(webColorFormat_);
  popup->SetBounds(popup->Left(), popup->Top(), 213, 151);
}

void TGsColorPicker::DoDropDownInput(TObject* Sender, const String& Text) {
  SetTextToColor(Text);
  TGsPopupEdit::DoDropDownInput(Sender, Text);
}

void TGsColorPicker::DoColorOver(TObject* Sender, TColor Value) {
  (void)Sender;
  if (OnColorOver) OnColorOver(this, Value);
}

void TGsColorPicker::DoDialogClose(TObject* Sender, bool Execute) {
  (void)Sender;
  if (OnDialogClose) OnDialogClose(this, Execute);
}

void TGsColorPicker::DoTextChange() {
  TGsPopupEdit::DoTextChange();
  if (!ComponentState().Contains(csLoading) && HandleAllocated()) FollowText();
}

void TGsColorPicker::PaintPreview(TCanvas* Canvas, const TRect& Rect) {
  Canvas->Brush()->SetStyle(bsSolid);
  if (!Text().empty()) {
    Canvas->Brush()->SetColor(selectedColor_);
    Canvas->FillRect(Rect);
  } else {
    Canvas->Brush()->SetColor(clWhite);
    Canvas->FillRect(Rect);
    Canvas->Pen()->SetColor(clRed);
    Canvas->MoveTo(Rect.left, Rect.top);
    Canvas->LineTo(Rect.right, Rect.bottom);
    Canvas->MoveTo(Rect.left, Rect.bottom - 1);
    Canvas->LineTo(Rect.right, Rect.top - 1);
  }
  TGsPopupEdit::PaintPreview(Canvas, Rect);
}

void TGsColorPicker::KeyPress(char& Key) {
  const bool control = Key == 3 || Key == VK_BACK || Key == VK_TAB || Key == 22 || Key == 24;
  if (control || options_.Contains(coAllowColorNames)) {
    TGsPopupEdit::KeyPress(Key);
    return;
  }
  const bool prefix = Key == '#' || Key == '$';
  const bool hex = std::isxdigit(static_cast<unsigned char>(Key)) != 0;
  const int length = static_cast<int>(Text().size());
  bool refused = SelLength() == 0 && length >= (webColorFormat_ ? 7 : 9);
  if (SelStart() == 0 && !prefix) refused = true;
  if (!prefix && !hex) refused = true;
  if (prefix && (Key != Prefix()[0] || SelStart() != 0)) refused = true;
  if (refused) {
    Key = 0;
    return;
  }
  TGsPopupEdit::KeyPress(Key);
}

void TGsColorPicker::PasteText() {
  const String text = Text();
  const int start = SelStart();
  const String pasted = GetValidText(Clipboard()->AsText(), start == 0);
  const String rest = text.substr(0, start) + text.substr(start + SelLength());
  SetText(CorrectLenght(rest.substr(0, start) + pasted + rest.substr(start)));
  SetSelStart(start);
}

void TGsColorPicker::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE: PasteText(); return;
    case WM_KILLFOCUS:
      TGsPopupEdit::Dispatch(Message);
      FollowText();
      return;
    default: break;
  }
  TGsPopupEdit::Dispatch(Message);
}

}  // namespace Gsedit
