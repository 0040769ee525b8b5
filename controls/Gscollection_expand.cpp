// The expand panel: collapsing to the header strip and back, the button's faces, and the streamed full height.

#include "controls/Gscollection.h"

namespace Gscollection {

TGsExpandPanel::TGsExpandPanel(TComponent* AOwner)
    : TCustomControl(AOwner), innerMargins_(std::make_unique<TGsMargins>()) {
  innerMargins_->OnChange = TNotifyEvent(this, &TGsExpandPanel::DoMarginsChange);
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csReplicatable});
  SetParentColor(false);
  SetColor(static_cast<TColor>(0xF0F0F0));
  SetBounds(Left(), Top(), 245, 145);
}

TGsExpandPanel::~TGsExpandPanel() { innerMargins_->OnChange = nullptr; }

void TGsExpandPanel::DoMarginsChange(TObject*) {
  Invalidate();
  Realign();
}

void TGsExpandPanel::SetInnerMargins(TGsMargins* Value) { innerMargins_->Assign(Value); }

void TGsExpandPanel::SetExpandedText(const String& Value) {
  expandedText_ = Value;
  Invalidate();
}

void TGsExpandPanel::SetCollapsedText(const String& Value) {
  collapsedText_ = Value;
  Invalidate();
}

void TGsExpandPanel::HideChildrens() {
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetVisible(false);
}

void TGsExpandPanel::ShowChildrens() {
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetVisible(true);
}

void TGsExpandPanel::SetExpanded(bool Value) {
  if (Value == expanded_) return;
  expanded_ = Value;
  RefreshButton();
  TCustomForm* form = resizeForm_ ? GetParentForm(this) : nullptr;
  if (expanded_) {
    ShowChildrens();
    if (form) form->SetHeight(form->Height() + (fullHeight_ - Height()));
    SetHeight(fullHeight_);
  } else {
    fullHeight_ = Height();
    SetHeight(CollapsedHeight());
    if (form) form->SetHeight(form->Height() + (Height() - fullHeight_));
    HideChildrens();
  }
  DoExpand();
}

void TGsExpandPanel::DoExpand() {
  if (OnExpand) OnExpand(this);
}

void TGsExpandPanel::SetDown(bool Value) {
  if (Value == down_) return;
  down_ = Value;
  RefreshButton();
}

void TGsExpandPanel::SetHover(bool Value) {
  if (Value == hover_) return;
  hover_ = Value;
  RefreshButton();
}

void TGsExpandPanel::RefreshButton() {
  if (!HandleAllocated()) return;
  const TRect r = ButtonRect();
  InvalidateRect(Handle(), &r, FALSE);
}

void TGsExpandPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Rect.left += innerMargins_->Left();
  Rect.top += CollapsedHeight() + innerMargins_->Top();
  Rect.right -= innerMargins_->Right();
  Rect.bottom -= innerMargins_->Bottom();
}

void TGsExpandPanel::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  Filer->DefineProperty("FullHeight", TReaderProc(this, &TGsExpandPanel::ReadFullHeight),
                        TWriterProc(this, &TGsExpandPanel::WriteFullHeight), true);
}

void TGsExpandPanel::ReadFullHeight(TReader* Reader) { fullHeight_ = Reader->ReadInteger(); }

void TGsExpandPanel::WriteFullHeight(TWriter* Writer) { Writer->WriteInteger(fullHeight_); }

void TGsExpandPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; break;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      SetHover(false);
      break;
    default: TCustomControl::Dispatch(Message); break;
  }
}

void TGsExpandPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  const TRect r = ButtonRect();
  SetDown(PtInRect(&r, TPoint{X, Y}) != 0);
  if (!Focused() && CanFocus()) SetFocus();
}

void TGsExpandPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const TRect r = ButtonRect();
  SetHover(PtInRect(&r, TPoint{X, Y}) != 0);
}

void TGsExpandPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!down_) return;
  SetExpanded(!expanded_);
  SetDown(false);
}

void TGsExpandPanel::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE) SetExpanded(!expanded_);
}

String TGsExpandPanel::ButtonResourceName() const {
  return String("BUTTON") + (expanded_ ? "CLOSE" : "OPEN") + (down_ ? "DOWN" : hover_ ? "HOVER" : "");
}

void TGsExpandPanel::Paint() {
  TCanvas* canvas = Canvas();
  const int cw = ClientWidth();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(static_cast<TColor>(0xDFDFDF));
  canvas->MoveTo(0, 0);
  canvas->LineTo(cw, 0);
  if (expanded_) {
    const int y = CollapsedHeight();
    canvas->MoveTo(0, y - 1);
    canvas->LineTo(cw, y - 1);
    canvas->Pen()->SetColor(clWhite);
    canvas->MoveTo(0, y);
    canvas->LineTo(cw, y);
  }
  DrawResourceBitmap(canvas, buttonLeft_, buttonTop_, ButtonResourceName());
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(buttonLeft_ + 28, buttonTop_ + 3, expanded_ ? expandedText_ : collapsedText_);
}

}  // namespace Gscollection
