#include "DemoForm.h"

#include <algorithm>

// ---- TDemoList ----

TDemoList::TDemoList(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
  SetBounds(0, 0, 200, 150);
}

void TDemoList::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TDemoList::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateScrollBar();
}

int TDemoList::VisibleRows() { return std::max(1, ClientHeight() / rowHeight_); }

void TDemoList::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = rowCount_ - 1;
  si.nPage = static_cast<UINT>(VisibleRows());
  si.nPos = topRow_;
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

void TDemoList::ScrollTo(int Row) {
  Row = std::clamp(Row, 0, std::max(0, rowCount_ - VisibleRows()));
  if (Row == topRow_) return;
  const int dy = (topRow_ - Row) * rowHeight_;
  topRow_ = Row;
  ScrollWindowEx(Handle(), 0, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  UpdateScrollBar();
}

void TDemoList::InvalidateRow(int Row) {
  if (!HandleAllocated()) return;
  const RECT r{0, (Row - topRow_) * rowHeight_, ClientWidth(), (Row - topRow_ + 1) * rowHeight_};
  InvalidateRect(Handle(), &r, FALSE);
}

void TDemoList::SetSelected(int Row) {
  Row = std::clamp(Row, 0, rowCount_ - 1);
  if (Row == selected_) return;
  InvalidateRow(selected_);
  selected_ = Row;
  if (Row < topRow_)
    ScrollTo(Row);
  else if (Row >= topRow_ + VisibleRows())
    ScrollTo(Row - VisibleRows() + 1);
  InvalidateRow(selected_);
  if (OnSelect) OnSelect(this);
}

void TDemoList::Paint() {
  TCanvas* c = Canvas();
  const TRect clip = c->ClipRect();
  const int first = topRow_ + std::max(0, clip.top / rowHeight_);
  const int last = std::min(rowCount_ - 1, topRow_ + clip.bottom / rowHeight_);
  for (int row = first; row <= last; ++row) {
    const TRect r = Rect(0, (row - topRow_) * rowHeight_, ClientWidth(), (row - topRow_ + 1) * rowHeight_);
    const bool selected = row == selected_;
    c->Brush()->SetColor(selected ? (Focused() ? clHighlight : clBtnFace) : (row % 2 ? TColor(0xF4F4F4) : clWindow));
    c->FillRect(r);
    c->Font()->SetColor(selected && Focused() ? clHighlightText : clWindowText);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(r.left + 6, r.top + 2, "Row " + IntToStr(row + 1));
    c->Brush()->SetStyle(bsSolid);
    if (selected && Focused()) c->DrawFocusRect(r);
  }
  const int bottom = (last - topRow_ + 1) * rowHeight_;
  if (bottom < clip.bottom) {
    c->Brush()->SetColor(clWindow);
    c->FillRect(Rect(0, bottom, ClientWidth(), clip.bottom));
  }
}

void TDemoList::Resize() {
  TCustomControl::Resize();
  UpdateScrollBar();
  ScrollTo(topRow_);
}

void TDemoList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (CanFocus()) SetFocus();
  if (Button == mbLeft) SetSelected(topRow_ + Y / rowHeight_);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TDemoList::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  switch (Key) {
    case VK_UP: SetSelected(selected_ - 1); break;
    case VK_DOWN: SetSelected(selected_ + 1); break;
    case VK_PRIOR: SetSelected(selected_ - VisibleRows()); break;
    case VK_NEXT: SetSelected(selected_ + VisibleRows()); break;
    case VK_HOME: SetSelected(0); break;
    case VK_END: SetSelected(rowCount_ - 1); break;
    default: return;
  }
  Key = 0;
}

bool TDemoList::DoMouseWheelDown(TShiftState, TPoint) {
  ScrollTo(topRow_ + 3);
  return true;
}

bool TDemoList::DoMouseWheelUp(TShiftState, TPoint) {
  ScrollTo(topRow_ - 3);
  return true;
}

void TDemoList::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; break;
    case WM_ERASEBKGND: Message.Result = 1; break;  // Paint covers every pixel
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(Message);
      InvalidateRow(selected_);
      break;
    case WM_VSCROLL: {
      auto& s = MessageAs<TWMVScroll>(Message);
      switch (s.ScrollCode()) {
        case SB_LINEUP: ScrollTo(topRow_ - 1); break;
        case SB_LINEDOWN: ScrollTo(topRow_ + 1); break;
        case SB_PAGEUP: ScrollTo(topRow_ - VisibleRows()); break;
        case SB_PAGEDOWN: ScrollTo(topRow_ + VisibleRows()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO si;
          si.fMask = SIF_TRACKPOS;
          GetScrollInfo(Handle(), SB_VERT, &si);
          ScrollTo(si.nTrackPos);
          break;
        }
        case SB_TOP: ScrollTo(0); break;
        case SB_BOTTOM: ScrollTo(rowCount_); break;
        default: break;
      }
      break;
    }
    default: TCustomControl::Dispatch(Message); break;
  }
}

// ---- TDemoStatus ----

TDemoStatus::TDemoStatus(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  SetParentColor(false);
  SetHeight(22);
}

void TDemoStatus::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  c->Pen()->SetColor(clBtnShadow);
  c->MoveTo(0, 0);
  c->LineTo(ClientWidth(), 0);
  RECT r = ClientRect();
  r.left += 6;
  c->Brush()->SetStyle(bsClear);
  DrawTextA(c->Handle(), Caption().c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  c->Brush()->SetStyle(bsSolid);
}

// ---- TDemoButton ----

TDemoButton::TDemoButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  SetBounds(6, 5, 110, 24);
}

void TDemoButton::Paint() {
  RECT r = ClientRect();
  DrawFrameControl(Canvas()->Handle(), &r, DFC_BUTTON,
                   DFCS_BUTTONPUSH | (down_ ? DFCS_PUSHED : 0u) | (hot_ ? DFCS_HOT : 0u));
  Canvas()->Brush()->SetStyle(bsClear);
  if (down_) OffsetRect(&r, 1, 1);
  DrawTextA(Canvas()->Handle(), Caption().c_str(), -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  Canvas()->Brush()->SetStyle(bsSolid);
}

void TDemoButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    down_ = true;
    Repaint();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TDemoButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && down_) {
    down_ = false;
    Repaint();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TDemoButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
    hot_ = Message.Msg == CM_MOUSEENTER;
    Invalidate();
  }
  TGraphicControl::Dispatch(Message);
}

// ---- TDemoPopup ----

TDemoPopup::TDemoPopup(TComponent* AOwner) : TCustomControl(AOwner) {
  SetVisible(false);
  SetColor(clInfoBk);
  SetParentColor(false);
  SetBounds(0, 0, 180, 70);
}

void TDemoPopup::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TDemoPopup::PopupAt(TPoint Screen, HWND Owner) {
  SetParentWindow(Owner);
  HandleNeeded();
  SetBounds(Screen.x, Screen.y, Width(), Height());
  SetWindowRgn(Handle(), CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 16, 16), TRUE);
  SetWindowPos(Handle(), HWND_TOPMOST, Screen.x, Screen.y, Width(), Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SetCapture(Handle());
  up_ = true;
}

void TDemoPopup::ClosePopup() {
  if (!up_) return;
  up_ = false;
  if (GetCapture() == Handle()) ReleaseCapture();
  ShowWindow(Handle(), SW_HIDE);
  if (OnClosed) OnClosed(this);
}

void TDemoPopup::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  for (int y = 0; y < r.bottom; ++y) {
    const int shade = 255 - y * 40 / std::max(1, r.bottom);
    c->Pen()->SetColor(static_cast<TColor>(RGB(shade, shade, 255)));
    c->MoveTo(0, y);
    c->LineTo(r.right, y);
  }
  c->Brush()->SetStyle(bsClear);
  RECT t = r;
  DrawTextA(c->Handle(), "A pop-up window:\nclick to close", -1, &t, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
  c->Brush()->SetStyle(bsSolid);
}

void TDemoPopup::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  ClosePopup();
}

// ---- TDemoForm ----

TDemoForm::TDemoForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Trovix platform demo");
  SetPosition(poScreenCenter);
  SetClientSize(420, 300);

  Toolbar = new TCustomControl(this);
  Toolbar->SetControlStyle(Toolbar->ControlStyle() + TControlStyle{csAcceptsControls});
  Toolbar->SetHeight(34);
  Toolbar->SetAlign(alTop);
  Toolbar->SetParent(this);

  PopupButton = new TDemoButton(this);
  PopupButton->SetCaption("Show pop-up");
  PopupButton->SetHint("Pop-up|Opens a shaped pop-up window");
  PopupButton->SetShowHint(true);
  PopupButton->OnClick = TNotifyEvent(this, &TDemoForm::PopupButtonClick);
  PopupButton->SetParent(Toolbar);

  // Controls that wrap toolkit widgets, beside the layer's own button: one look for all of them.
  ShowDisabled = new TCheckBox(this);
  ShowDisabled->SetBounds(140, 8, 130, 20);
  ShowDisabled->SetCaption("Show disabled");
  ShowDisabled->Font()->SetColor(clMaroon);  // the caption's colour, never the mark's
  ShowDisabled->SetChecked(true);
  ShowDisabled->SetParent(Toolbar);
  OkButton = new TButton(this);
  OkButton->SetBounds(290, 5, 75, 25);
  OkButton->SetCaption("OK");
  OkButton->SetParent(Toolbar);

  Status = new TDemoStatus(this);
  Status->SetAlign(alBottom);
  Status->SetCaption("Ready");
  Status->SetParent(this);

  List = new TDemoList(this);
  List->SetAlign(alClient);
  List->SetHint("Rows|Click a row, use the arrow keys, the wheel or the scroll bar");
  List->SetShowHint(true);
  List->OnSelect = TNotifyEvent(this, &TDemoForm::ListSelect);
  List->SetParent(this);

  Popup = new TDemoPopup(this);
  Popup->OnClosed = TNotifyEvent(this, &TDemoForm::PopupClosed);

  Application->OnHint = TNotifyEvent(this, &TDemoForm::ApplicationHint);
}

TDemoForm::~TDemoForm() { Application->OnHint = nullptr; }

void TDemoForm::PopupButtonClick(TObject*) {
  const TPoint below = PopupButton->ClientToScreen(Point(0, PopupButton->Height() + 2));
  Popup->PopupAt(below, Handle());
  Status->SetCaption("Pop-up open");
  Status->Invalidate();
}

void TDemoForm::PopupClosed(TObject*) {
  Status->SetCaption("Pop-up closed");
  Status->Invalidate();
}

void TDemoForm::ListSelect(TObject*) {
  Status->SetCaption("Selected row " + IntToStr(List->Selected() + 1));
  Status->Invalidate();
}

void TDemoForm::ApplicationHint(TObject*) {
  if (Application->Hint().empty()) return;
  Status->SetCaption(Application->Hint());
  Status->Invalidate();
}
