// Group boxes and labels: controls that show a caption and take no input of their own.
#include <algorithm>

#include "platform/qt/NativeButton.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

using platform_detail::platform_qt::NativeButton;

// ---- TCustomGroupBox --------------------------------------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable, csParentBackground});
  SetBounds(0, 0, 185, 105);
}

TCustomGroupBox::~TCustomGroupBox() = default;

void TCustomGroupBox::CreateWnd() {
  TCustomControl::CreateWnd();
  native_ = NativeButton::Create(NativeButton::Kind::Group);
  native_->Attach(Handle());
  native_->SetCaption(Caption());
  native_->SetFont(Font()->Handle());
  native_->SetColors(static_cast<COLORREF>(ColorToRGB(Color())), static_cast<COLORREF>(ColorToRGB(Font()->Color())));
  const TRect client = ClientRect();
  native_->Resize(client.right, client.bottom);
}

void TCustomGroupBox::DestroyWnd() {
  native_.reset();
  TCustomControl::DestroyWnd();
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // Children sit inside the frame, below the caption line.
  Canvas()->Font()->Assign(Font());
  InflateRect(&Rect, -2, -2);
  Rect.top += std::max(Canvas()->TextHeight("0"), native_ ? native_->CaptionHeight() : 0) - 2;
}

void TCustomGroupBox::Paint() {
  if (native_) native_->Paint(Canvas()->Handle());
}

void TCustomGroupBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR) {
    if (IsAccel(MessageAs<TWMKey>(Message).CharCode(), Caption()) && CanFocus()) {
      SelectNext(this, true, true);
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(Message);
  if (!native_) return;
  switch (Message.Msg) {
    case WM_SIZE:
      native_->Resize(LOWORD(static_cast<UINT_PTR>(Message.LParam)), HIWORD(static_cast<UINT_PTR>(Message.LParam)));
      break;
    case CM_TEXTCHANGED:
      native_->SetCaption(Caption());
      Realign();
      break;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
      native_->SetFont(Font()->Handle());
      native_->SetColors(static_cast<COLORREF>(ColorToRGB(Color())),
                         static_cast<COLORREF>(ColorToRGB(Font()->Color())));
      native_->SetEnabled(Enabled());
      Realign();
      break;
    default: break;
  }
}

// ---- TCustomLabel -----------------------------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
  SetBounds(0, 0, 65, 17);
  TControl::SetAutoSize(true);
}

UINT TCustomLabel::TextFlags() const {
  static const UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  return DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0) | kAlignments[alignment_];
}

void TCustomLabel::DoDrawText(TRect& Rect, UINT Flags) {
  String text = Caption();
  // An empty caption (or a lone '&') still measures one line high.
  if ((Flags & DT_CALCRECT) && (text.empty() || (showAccelChar_ && text == "&"))) text += " ";
  if (!showAccelChar_) Flags |= DT_NOPREFIX;
  Flags = DrawTextBiDiModeFlags(Flags);
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  if (!Enabled()) {
    OffsetRect(&Rect, 1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    DrawTextA(canvas->Handle(), text.c_str(), -1, &Rect, Flags);
    OffsetRect(&Rect, -1, -1);
    canvas->Font()->SetColor(clBtnShadow);
  }
  DrawTextA(canvas->Handle(), text.c_str(), -1, &Rect, Flags);
}

void TCustomLabel::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  if (!transparent_) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(client);
  }
  canvas->Brush()->SetStyle(bsClear);
  TRect rect = client;
  const UINT flags = TextFlags();
  if (layout_ != tlTop) {
    TRect measured = client;
    DoDrawText(measured, flags | DT_CALCRECT);
    const int textHeight = measured.bottom - measured.top;
    rect.top = layout_ == tlBottom ? client.bottom - textHeight : (client.bottom - textHeight) / 2;
    rect.bottom = rect.top + textHeight;
  }
  DoDrawText(rect, flags);
}

void TCustomLabel::Resize() {
  TGraphicControl::Resize();
  // A one-line label that its anchors stretch or squeeze keeps the width of its text: anchored to both sides, in a
  // window made smaller than its form, it would cut the text, even to a negative width. A size given in code
  // stands, as does a word-wrapped or aligned label's.
  if (anchorMove_ && !wordWrap_ && Align() == alNone) AdjustBounds();
}

void TCustomLabel::AdjustBounds() {
  if (!AutoSize() || ComponentState().Contains(csLoading)) return;
  TRect rect = ClientRect();
  HDC dc = GetDC(nullptr);
  Canvas()->SetHandle(dc);
  DoDrawText(rect, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : 0));
  Canvas()->SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  // A word-wrapped label keeps its width and grows downwards; otherwise it fits the text, keeping its right
  // edge when the text is right-aligned.
  const int width = wordWrap_ ? Width() : rect.right - rect.left;
  int left = Left();
  TAlignment alignment = alignment_;
  if (UseRightToLeftAlignment() && alignment != taCenter) {
    alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  }
  if (alignment == taRightJustify) left += Width() - width;
  SetBounds(left, Top(), width, rect.bottom - rect.top);
}

void TCustomLabel::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (wordWrap_ == Value) return;
  wordWrap_ = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (showAccelChar_ == Value) return;
  showAccelChar_ = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::SetTransparent(bool Value) {
  if (transparent_ == Value) return;
  transparent_ = Value;
  SetControlStyle(Value ? ControlStyle() >> csOpaque : ControlStyle() << csOpaque);
  Invalidate();
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (focusControl_ && Enabled() && showAccelChar_ && IsAccel(MessageAs<TWMKey>(Message).CharCode(), Caption()) &&
          focusControl_->CanFocus()) {
        focusControl_->SetFocus();
        Message.Result = 1;
        return;
      }
      break;
    case CM_MOUSEENTER:
      TGraphicControl::Dispatch(Message);
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      TGraphicControl::Dispatch(Message);
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    AdjustBounds();
    Invalidate();
  }
}
