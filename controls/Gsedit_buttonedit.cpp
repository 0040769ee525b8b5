// The button edits and the popup edit base with its drop-down protocol.

#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "controls/Gssharedcommon.h"
#include "platform/rtl/SysUtils.h"

namespace Gsedit {

namespace {

TGsSmallButton* NewExecuteButton(TComponent* AOwner) { return new TGsExecuteButton(AOwner); }
TGsSmallButton* NewDropDownButton(TComponent* AOwner) { return new TDropDownButton(AOwner); }

}  // namespace

// ---- TGsCustomButtonEdit ----

TGsCustomButtonEdit::TGsCustomButtonEdit(TComponent* AOwner, TGsSmallButtonClass ButtonClass)
    : TGsEdit(AOwner), buttonClass_(ButtonClass ? ButtonClass : NewExecuteButton) {
  button_ = buttonClass_(this);
  button_->SetEdit(this);
  button_->SetParent(this);
  button_->SetVisible(false);  // UpdateButton shows it
  button_->OnRelease = TNotifyEvent(this, &TGsCustomButtonEdit::ButtonReleased);
  button_->OnPress = TNotifyEvent(this, &TGsCustomButtonEdit::ButtonPressed);
}

TGsCustomButtonEdit::~TGsCustomButtonEdit() {
  delete popupControl_;
  popupControl_ = nullptr;
}

TGsSmallButtonClass TGsCustomButtonEdit::GetButtonClass() { return NewExecuteButton; }

TGsPopupControlClass TGsCustomButtonEdit::GetPopupControlClass() { return Gspopupcontrol::NewPopupControl; }

void TGsCustomButtonEdit::ApplyInput(const String& Text) { SetText(Text); }

void TGsCustomButtonEdit::DoDropDownInput(TObject* Sender, const String& Text) {
  (void)Sender;
  ApplyInput(Text);
  // A plain button edit has no popup to close.
  if (popupControl_) popupControl_->ClosePopup();
  button_->SetHover(false);
  button_->SetDown(false);
}

void TGsCustomButtonEdit::DoDropDownDeactivate(TObject* Sender) {
  (void)Sender;
  button_->SetDown(false);
}

void TGsCustomButtonEdit::SetShowButton(bool Value) {
  showButton_ = Value;
  button_->SetVisible(Value);
  UpdateButton();
  UpdateEditRect();
}

void TGsCustomButtonEdit::UpdateButton() {
  Invalidate();
  if (!HandleAllocated()) return;
  button_->SetBounds(ClientWidth() - button_->Width(), 0, button_->Width(), ClientHeight());
  button_->SetVisible(showButton_);
  button_->BringToFront();
  button_->Invalidate();
}

void TGsCustomButtonEdit::UpdateEditMargins(int& Left, int& Right) {
  TGsEdit::UpdateEditMargins(Left, Right);
  Right = showButton_ ? button_->Width() : 0;
}

void TGsCustomButtonEdit::CreateWnd() {
  TGsEdit::CreateWnd();
  UpdateEditRect();
}

void TGsCustomButtonEdit::BeginEditing() {
  TGsEdit::BeginEditing();
  button_->Invalidate();
}

void TGsCustomButtonEdit::DoButtonClick(TObject* Sender) {
  (void)Sender;
  if (OnButtonClick) OnButtonClick(this);
}

void TGsCustomButtonEdit::DoButtonDown(TObject* Sender) {
  (void)Sender;
  if (OnButtonDown) OnButtonDown(this);
}

void TGsCustomButtonEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (options_.Contains(epDisableTyping) && (Key == VK_BACK || Key == VK_CLEAR || Key == VK_DELETE)) {
    Key = 0;
    return;
  }
  TGsEdit::KeyDown(Key, Shift);
}

void TGsCustomButtonEdit::KeyPress(char& Key) {
  if (options_.Contains(epDisableTyping)) {
    Key = 0;
    return;
  }
  TGsEdit::KeyPress(Key);
}

void TGsCustomButtonEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TGsEdit::Dispatch(Message);
      if (!ComponentState().Contains(csDesigning)) button_->SetHover(Message.Msg == CM_MOUSEENTER);
      return;
    case WM_PASTE:
      if (options_.Contains(epDisablePaste)) return;
      break;
    case WM_SIZE:
      TGsEdit::Dispatch(Message);
      UpdateButton();
      return;
    case WM_WINDOWPOSCHANGED:
      TGsEdit::Dispatch(Message);
      if (!ComponentState().Contains(csDestroying)) {
        button_->Invalidate();
        Invalidate();
      }
      return;
    default: break;
  }
  TGsEdit::Dispatch(Message);
}

// ---- TGsButtonEdit ----

TGsButtonEdit::TGsButtonEdit(TComponent* AOwner)
    : TGsCustomButtonEdit(AOwner), buttonGlyph_(std::make_unique<TBitmap>()) {
  static_cast<TGsExecuteButton*>(Button())->SetGlyph(buttonGlyph_.get());
  Button()->SetWidth(buttonWidth_);
}

TGsButtonEdit::~TGsButtonEdit() { static_cast<TGsExecuteButton*>(Button())->SetGlyph(nullptr); }

void TGsButtonEdit::SetButtonGlyph(TBitmap* Value) {
  buttonGlyph_->Assign(Value);
  ApplyTransparency();
}

void TGsButtonEdit::SetTransparentColor(TColor Value) {
  transparentColor_ = Value;
  ApplyTransparency();
}

void TGsButtonEdit::ApplyTransparency() {
  if (buttonGlyph_->Empty()) return;
  buttonGlyph_->SetTransparent(true);
  buttonGlyph_->SetTransparentColor(transparentColor_);
  Button()->Invalidate();
}

void TGsButtonEdit::SetButtonCaption(const String& Value) {
  buttonCaption_ = Value;
  Button()->SetCaption(Value);
  Button()->Invalidate();
}

void TGsButtonEdit::SetButtonWidth(int Value) {
  buttonWidth_ = Value;
  Button()->SetWidth(Value);
  UpdateEditRect();
  UpdateButton();
}

void TGsButtonEdit::KeyDown(Word& Key, TShiftState Shift) {
  TGsCustomButtonEdit::KeyDown(Key, Shift);
  if (Key == VK_RETURN && Shift.Contains(ssCtrl)) DoButtonClick(this);
}

// ---- TGsImagePathEdit, TGsFolderEdit, TGsMemoInplaceEdit ----

TGsImagePathEdit::TGsImagePathEdit(TComponent* AOwner) : TGsButtonEdit(AOwner), dialog_(new TOpenPictureDialog(this)) {}

void TGsImagePathEdit::DoButtonClick(TObject* Sender) {
  TGsButtonEdit::DoButtonClick(Sender);
  if (dialog_->Execute()) SetText(dialog_->FileName());
}

void TGsFolderEdit::DoButtonClick(TObject* Sender) {
  TGsButtonEdit::DoButtonClick(Sender);
  String folder = DirectoryExists(Text()) ? Text() : String();
  if (SelectDirectory(dialogCaption_, root_, folder, TSelectDirExtOpts{sdNewUI})) SetText(folder);
}

TGsMemoInplaceEdit::TGsMemoInplaceEdit(TComponent* AOwner) : TGsButtonEdit(AOwner) {
  SetAutoSize(false);
  SetHeight(89);
  SetWidth(185);
}

void TGsMemoInplaceEdit::SetScrollBars(TScrollStyle Value) {
  if (Value == scrollBars_) return;
  scrollBars_ = Value;
  RecreateWnd();
}

void TGsMemoInplaceEdit::CreateParams(TCreateParams& Params) {
  TGsButtonEdit::CreateParams(Params);
  static const DWORD kBars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
  Params.Style |= ES_MULTILINE | kBars[scrollBars_];
  if (wordWrap_) Params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
}

void TGsMemoInplaceEdit::Dispatch(TMessage& Message) {
  TGsButtonEdit::Dispatch(Message);
  if (Message.Msg == WM_GETDLGCODE && !wantReturns_) Message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
}

// ---- TGsPopupEdit ----

TGsPopupEdit::TGsPopupEdit(TComponent* AOwner) : TGsPopupEdit(AOwner, nullptr) {}

TGsPopupEdit::TGsPopupEdit(TComponent* AOwner, TGsPopupControlClass PopupClass)
    : TGsCustomButtonEdit(AOwner, NewDropDownButton),
      popupClass_(PopupClass ? PopupClass : Gspopupcontrol::NewPopupControl) {
  CreatePopupControl();
}

TGsSmallButtonClass TGsPopupEdit::GetButtonClass() { return NewDropDownButton; }

TGsPopupControlClass TGsPopupEdit::GetPopupControlClass() { return popupClass_; }

void TGsPopupEdit::CreatePopupControl() {
  popupControl_ = GetPopupControlClass()(this);
  popupControl_->SetVisible(false);
  popupControl_->OnDeactivate =
      TNotifyEvent(static_cast<TGsCustomButtonEdit*>(this), &TGsCustomButtonEdit::DoDropDownDeactivate);
  popupControl_->OnInput = Gspopupcontrol::TGsInputEvent(this, &TGsPopupEdit::DoDropDownInput);
}

void TGsPopupEdit::DoCloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TGsPopupEdit::DoPaint() {
  if (OnPaint) OnPaint(this);
}

void TGsPopupEdit::DoSelect() {
  if (OnSelect) OnSelect(this);
}

void TGsPopupEdit::DoDropDownInput(TObject* Sender, const String& Text) {
  DoSelect();
  TGsCustomButtonEdit::DoDropDownInput(Sender, Text);
}

TPoint TGsPopupEdit::PreparePopup() {
  TPoint point = ClientToScreen(TPoint{-1, ClientHeight()});
  popupControl_->Font()->Assign(Font());
  popupControl_->SetWidth(Width());
  popupControl_->SetText(Text());
  popupControl_->SetCursor(Cursor());
  BeforeDrop(point);
  return point;
}

void TGsPopupEdit::DoButtonDown(TObject* Sender) {
  TGsCustomButtonEdit::DoButtonDown(Sender);
  PreparePopup();
  SetDroppedDown(true);
}

void TGsPopupEdit::SetDroppedDown(bool Value) {
  if (Value == droppedDown_) return;
  droppedDown_ = Value;
  if (Value) {
    const TPoint point = PreparePopup();
    SetEditing(true);
    popupControl_->Popup(point.x, point.y);
    if (style_ == dsDropDownList) Invalidate();
    return;
  }
  popupControl_->SetDropMode(Gspopupcontrol::dmClosed);
  popupControl_->SetFullyOpened(false);
  ReleaseCapture();
  SetEditing(false);
  Button()->SetDown(false);
  // The popup has no parent, so its window is hidden directly as well.
  popupControl_->SetVisible(false);
  if (popupControl_->HandleAllocated()) ShowWindow(popupControl_->Handle(), SW_HIDE);
  DoCloseUp();
}

void TGsPopupEdit::SetStyle(TDropDownStyle Value) {
  style_ = Value;
  SetReadOnly(Value == dsDropDownList);
  SetCursor(Value == dsDropDownList ? crArrow : crDefault);
  UpdateEditRect();
}

void TGsPopupEdit::SetHideFocus(bool Value) {
  hideFocus_ = Value;
  Invalidate();
}

TColor TGsPopupEdit::GetFillColor() {
  if (!InplaceEditor() && style_ == dsDropDownList && Focused()) return clHighlight;
  return Color();
}

void TGsPopupEdit::KeyDown(Word& Key, TShiftState Shift) {
  TGsCustomButtonEdit::KeyDown(Key, Shift);
  if ((Key == VK_UP || Key == VK_DOWN) && Shift.Contains(ssAlt))
    SetDroppedDown(!droppedDown_);
  else if (Key == VK_RETURN)
    SetDroppedDown(false);
}

void TGsPopupEdit::KeyPress(char& Key) {
  if (Key == VK_ESCAPE) popupControl_->ClosePopup();
  TGsCustomButtonEdit::KeyPress(Key);
}

void TGsPopupEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsCustomButtonEdit::MouseDown(Button, Shift, X, Y);
  if (style_ == dsDropDownList && Button == mbLeft) {
    DoButtonDown(this);
    this->Button()->SetDown(true);
  }
}

void TGsPopupEdit::DoEditInfoMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsCustomButtonEdit::DoEditInfoMouseDown(Sender, Button, Shift, X, Y);
  MouseDown(Button, Shift, X, Y);
}

void TGsPopupEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TGsCustomButtonEdit::MouseMove(Shift, X, Y);
  SetCursor(style_ == dsDropDownList ? crArrow : crDefault);
}

void TGsPopupEdit::VisibleChanging() {
  TGsCustomButtonEdit::VisibleChanging();
  if (popupControl_) popupControl_->ClosePopup();
}

void TGsPopupEdit::Paint() {
  TCanvas* canvas = Canvas();
  TRect area = ClientRect();
  area.right -= Button()->Width();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsSolid);
  if (Focused()) {
    canvas->Brush()->SetColor(GetFillColor());
    if (!InplaceEditor()) canvas->Font()->SetColor(clHighlightText);
    if (drawingOptions_ != doCustomOnly) canvas->FillRect(area);
    if (!hideFocus_ && !InplaceEditor()) Gssharedcommon::TGraphicsProvider::DrawFocused(canvas, area, false);
  } else {
    canvas->Brush()->SetColor(Color());
    if (drawingOptions_ != doCustomOnly) canvas->FillRect(area);
  }
  const LRESULT margins = HandleAllocated() ? SendMessage(Handle(), EM_GETMARGINS, 0, 0) : 0;
  TRect text = area;
  text.left += LOWORD(margins) + (EditInfo() && EditInfo()->Visible() ? EditInfo()->Width() : 0);
  text.right -= HIWORD(margins);
  if (BorderStyle() == bsSingle) {
    const int inset = BorderWidth() + 2;
    InflateRect(&text, -inset, -inset);
  }
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  if (drawingOptions_ != doBackgroundOnly && drawingOptions_ != doCustomOnly) {
    canvas->Brush()->SetStyle(bsClear);
    Gssharedcommon::TGraphicsProvider::DrawWrapedTextRect(canvas, text, Alignment(), taAlignTop, false, Text(),
                                                          BiDiMode());
  }
  DoPaint();
}

void TGsPopupEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KILLFOCUS:
      TGsCustomButtonEdit::Dispatch(Message);
      SetDroppedDown(false);
      SetEditing(false);
      Button()->Invalidate();
      Invalidate();
      return;
    case WM_SETFOCUS:
      TGsCustomButtonEdit::Dispatch(Message);
      // The list look has no caret: the whole text is the selection.
      if (style_ == dsDropDownList) DestroyCaret();
      Invalidate();
      return;
    case WM_SHOWWINDOW:
      TGsCustomButtonEdit::Dispatch(Message);
      if (!ComponentState().Contains(csDestroying) && popupControl_) popupControl_->ClosePopup();
      return;
    default: break;
  }
  TGsCustomButtonEdit::Dispatch(Message);
}

}  // namespace Gsedit
