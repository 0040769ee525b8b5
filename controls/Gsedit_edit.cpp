// The single-line edit base: margins, the glyph and preview panel, typed values, the protocol's hooks; and the
// concrete edit's left strip, border-width ring and themed border.

#include <cmath>

#include "controls/Gsedit.h"
#include "controls/GseditInternal.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypedCharacter.h"
#include "platform/win/Resources.h"

namespace Gsedit {

// ---- Margins ----

void TGsEditMargins::SetLeft(int Value) {
  left_ = Value;
  edit_->RecreateWnd();
}

void TGsEditMargins::SetRight(int Value) {
  right_ = Value;
  edit_->RecreateWnd();
}

void TGsMargins::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TGsMargins*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  SetLeft(other->left_);
  SetRight(other->right_);
  SetTop(other->top_);
  SetBottom(other->bottom_);
}

void TGsMargins::Changed() {
  if (edit_) edit_->RecreateWnd();
}

void TGsMargins::SetTop(int Value) {
  top_ = Value;
  Changed();
}

void TGsMargins::SetBottom(int Value) {
  bottom_ = Value;
  Changed();
}

void TGsMargins::SetRight(int Value) {
  right_ = Value;
  Changed();
}

void TGsMargins::SetLeft(int Value) {
  left_ = Value;
  Changed();
}

// ---- The info panel ----

TGsEditInfo::TGsEditInfo(TGsCustomEdit* Edit) : TCustomControl(Edit), edit_(Edit) {
  SetVisible(false);
  SetParent(Edit);
  OnMouseDown = TMouseEvent(Edit, &TGsCustomEdit::DoEditInfoMouseDown);
}

void TGsEditInfo::Paint() {
  TBitmap* glyph = edit_->Glyph();
  int x = 0;
  if (!glyph->Empty()) {
    const int y = static_cast<int>(std::lround(Height() / 2.0 - glyph->Height() / 2.0));
    // Drawing asks for the glyph's own context, which reports a change: a paint must not recreate the edit.
    const TNotifyEvent onChange = glyph->OnChange;
    glyph->OnChange = nullptr;
    Gssharedcommon::TDrawProvider::ApplyBitmap(Canvas(), 0, y, glyph);
    glyph->OnChange = onChange;
    x += glyph->Width() + 2;
  }
  if (!edit_->ShowPreview()) return;
  TRect r{x, 0, x + 20, ClientHeight()};
  if (edit_->PreviewBorder()) {
    Canvas()->Brush()->SetColor(TColor(RGB(128, 128, 128)));
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->FrameRect(r);
    InflateRect(&r, -1, -1);
  }
  edit_->PaintPreview(Canvas(), r);
}

void TGsEditInfo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  TBitmap* glyph = edit_->Glyph();
  if (!glyph->Empty() && X >= 0 && Y >= 0 && X < glyph->Width() && Y < Height()) edit_->DoGlyphClick();
}

// ---- TGsCustomEdit ----

TGsCustomEdit::TGsCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner), canvas_(std::make_unique<TControlCanvas>()) {
  canvas_->SetControl(this);
  SetAlignment(taLeftJustify);
  editInfo_ = new TGsEditInfo(this);
  editing_ = false;
  editMargins_ = std::make_unique<TGsEditMargins>(this);
  editorUpdating_ = false;
  glyph_ = std::make_unique<TBitmap>();
  glyph_->OnChange = [this](TObject*) { UpdateGlyph(); };
  inplaceEditor_ = false;
  previewBorder_ = true;
  showPreview_ = false;
  SetAutoSize(true);
  SetBorderStyle(bsSingle);
  SetColor(clWindow);
  SetHeight(20);
  SetParentColor(false);
  SetTabStop(true);
  SetWidth(121);
  Screen->SetCursors(crReversedArrow, LoadCursorA(HInstance, "REVERSEDARROW"));
}

TGsCustomEdit::~TGsCustomEdit() {
  glyph_->OnChange = nullptr;
  canvas_.reset();
}

bool TGsCustomEdit::GetAsBoolean() { return StrToBool(Text()); }

TDateTime TGsCustomEdit::GetAsDateTime() { return Text().empty() ? TDateTime(0) : StrToDateTime(Text()); }

double TGsCustomEdit::GetAsFloat() { return Text().empty() ? 0.0 : StrToFloat(Text()); }

int TGsCustomEdit::GetAsInteger() { return Text().empty() ? 0 : StrToInt(Text()); }

String TGsCustomEdit::GetAsString() { return Text(); }

bool TGsCustomEdit::GetDefaultDrawing() { return true; }

TRect TGsCustomEdit::GetPreviewRect() {
  TRect r = ClientRect();
  if (!glyph_->Empty()) r.left += glyph_->Width() + 4;
  r.right = r.left + 20;
  return r;
}

void TGsCustomEdit::DoEditInfoMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}

void TGsCustomEdit::Paint() {}

void TGsCustomEdit::PaintPreview(TCanvas*, const TRect& Rect) { DoCustomPreviewDraw(Rect); }

void TGsCustomEdit::DoCustomPreviewDraw(const TRect& Rect) {
  if (OnCustomPreviewDraw) OnCustomPreviewDraw(this, Rect);
}

void TGsCustomEdit::DoGlyphClick() {
  if (OnGlyphClick) OnGlyphClick(this);
}

void TGsCustomEdit::SetAsBoolean(bool Value) { SetText(Value ? "True" : "False"); }

void TGsCustomEdit::SetAsDateTime(TDateTime Value) { SetText(DateTimeToStr(Value)); }

void TGsCustomEdit::SetAsFloat(double Value) { SetText(FloatToStr(Value)); }

void TGsCustomEdit::SetAsInteger(int Value) { SetText(IntToStr(Value)); }

void TGsCustomEdit::SetAsString(const String& Value) { SetText(Value); }

void TGsCustomEdit::UpdateEditMargins(int& Left, int& Right) {
  (void)Right;
  // The configured margin counts twice beside the preview box.
  if (showPreview_) Left = Left + Left + 25;
  if (!glyph_->Empty()) Left += glyph_->Width() + 4;
}

void TGsCustomEdit::ApplyEditing() {}

void TGsCustomEdit::BeginEditing() {}

void TGsCustomEdit::EndEditing() {}

void TGsCustomEdit::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  RecreateWnd();
}

void TGsCustomEdit::SetEditMargins(TGsEditMargins* Value) {
  editMargins_->SetLeft(Value->Left());
  editMargins_->SetRight(Value->Right());
}

void TGsCustomEdit::SetGlyph(TBitmap* Value) {
  glyph_->Assign(Value);
  UpdateGlyph();
}

void TGsCustomEdit::UpdateGlyph() {
  // Making the glyph transparent changes it again: that change has nothing more to do.
  if (updatingGlyph_) return;
  updatingGlyph_ = true;
  if (!glyph_->Empty()) {
    glyph_->SetTransparentColor(glyph_->Canvas()->Pixels(0, glyph_->Height() - 1));
    glyph_->SetTransparent(true);
  }
  updatingGlyph_ = false;
  UpdateEditRect();
  RecreateWnd();
}

void TGsCustomEdit::SetPreviewBorder(bool Value) {
  previewBorder_ = Value;
  RefreshPreview();
}

void TGsCustomEdit::SetShowPreview(bool Value) {
  showPreview_ = Value;
  UpdateEditRect();
  UpdateInfoRect();
  Invalidate();
}

void TGsCustomEdit::RefreshPreview() {
  if (editInfo_) editInfo_->Invalidate();
}

int TGsCustomEdit::GetEditLeft() {
  return editInfo_ && editInfo_->Visible() ? editInfo_->Left() + editInfo_->Width() : 0;
}

// Pressed from another control's KeyPress (a grid starting to edit with the typed key): the whole character.
void TGsCustomEdit::PressKey(char Key) {
  for (char byte : TypedCharacter(Key)) {
    SendMessage(Handle(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(byte)), 0);
  }
}

void TGsCustomEdit::UpdateEditRect() {
  if (!HandleAllocated()) return;
  int left = editMargins_->Left(), right = editMargins_->Right();
  UpdateEditMargins(left, right);
  SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
              MAKELONG(static_cast<WORD>(left), static_cast<WORD>(right)));
}

void TGsCustomEdit::UpdateInfoRect() {
  if (!editInfo_) return;
  int width = glyph_->Empty() ? 0 : glyph_->Width() + 4;
  if (showPreview_) width += 20;
  editInfo_->SetBounds(0, 0, width, ClientHeight());
  editInfo_->SetVisible(showPreview_ || !glyph_->Empty());
  editInfo_->BringToFront();
}

void TGsCustomEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  static const DWORD kAlignment[] = {0, ES_RIGHT, ES_CENTER};  // taLeftJustify, taRightJustify, taCenter
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_CLIPCHILDREN | kAlignment[alignment_];
}

void TGsCustomEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  UpdateEditRect();
}

bool TGsCustomEdit::CanAutoSize(int&, int&) { return true; }

void TGsCustomEdit::Dispatch(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  switch (Message.Msg) {
    // Keys
    case WM_GETDLGCODE:
      Message.Result |= DLGC_WANTARROWS;
      if (wantTabs_)
        Message.Result |= DLGC_WANTTAB;
      else
        Message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
      break;
    // Painting and size
    case WM_ERASEBKGND: Message.Result = GetDefaultDrawing() ? 0 : 1; break;
    case WM_SIZE: UpdateInfoRect(); break;
    case WM_WINDOWPOSCHANGED:
      if (!ComponentState().Contains(csDestroying)) {
        Invalidate();
        if (editInfo_) editInfo_->Invalidate();
        UpdateInfoRect();
      }
      break;
    // Focus and state
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (editInfo_ && editInfo_->Visible()) editInfo_->Invalidate();
      break;
    case CM_ENABLEDCHANGED:
      for (int i = 0; i < ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(Components(i))) control->Invalidate();
      break;
    default: break;
  }
}

// ---- TGsEdit ----

void TGsEdit::SetAsString(const String& Value) { SetText(Value); }

void TGsEdit::BeginEditing() { SetSelStart(static_cast<int>(Text().size())); }

void TGsEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsCustomEdit::MouseDown(Button, Shift, X, Y);
  if (X <= GetEditLeft() + 2) SelectAll();
}

void TGsEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TGsCustomEdit::MouseMove(Shift, X, Y);
  SetCursor(X <= GetEditLeft() + 2 ? crReversedArrow : crDefault);
}

void TGsEdit::RedrawBorder() { detail::RedrawThemedBorder(this, BorderStyle()); }

void TGsEdit::PaintBorderWidthRing() {
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  RECT r;
  GetWindowRect(Handle(), &r);
  OffsetRect(&r, -r.left, -r.top);
  if (BorderStyle() == bsSingle)
    InflateRect(&r, -1, -1);
  else
    InflateRect(&r, 1, 1);
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color())));
  for (int i = 0; i < BorderWidth(); ++i) {
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, brush);
  }
  DeleteObject(brush);
  ReleaseDC(Handle(), dc);
}

void TGsEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      if (BorderWidth() > 0 && HandleAllocated()) PaintBorderWidthRing();
      TGsCustomEdit::Dispatch(Message);
      if (!GetDefaultDrawing()) Paint();
      return;
    case WM_NCPAINT:
      TGsCustomEdit::Dispatch(Message);
      if (Gsthemessupport::IsThemed()) RedrawBorder();
      return;
    case WM_SIZE:
      TGsCustomEdit::Dispatch(Message);
      UpdateEditRect();
      return;
    case CM_FONTCHANGED:
      TGsCustomEdit::Dispatch(Message);
      UpdateEditRect();
      return;
    case CM_TEXTCHANGED:
      TGsCustomEdit::Dispatch(Message);
      DoTextChange();
      return;
    default: break;
  }
  TGsCustomEdit::Dispatch(Message);
}

}  // namespace Gsedit
