// The status bar: one simple panel or a row of panels, painted by the control itself. Texts go through the
// system's '&' rule, as a status bar's do: "&&" shows one '&', so callers double the ampersands they mean.
#include "platform/vcl/ComCtrls.h"

// ---- TStatusPanel -------------------------------------------------------------------------------------------------

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

void TStatusPanel::SetText(const String& Value) {
  if (text_ == Value) return;
  text_ = Value;
  Changed(false);
}

void TStatusPanel::SetWidth(int Value) {
  if (width_ == Value) return;
  width_ = Value;
  Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  if (bevel_ == Value) return;
  bevel_ = Value;
  Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  if (style_ == Value) return;
  style_ = Value;
  Changed(false);
}

void TStatusPanel::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TStatusPanel*>(Source)) {
    text_ = other->text_;
    width_ = other->width_;
    alignment_ = other->alignment_;
    bevel_ = other->bevel_;
    style_ = other->style_;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TCollection(TCollectionItemClass::Of<TStatusPanel>()), statusBar_(StatusBar) {}

void TStatusPanels::Update(TCollectionItem*) { statusBar_->Invalidate(); }

// ---- TStatusBar ---------------------------------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* AOwner)
    : TWinControl(AOwner), panels_(std::make_unique<TStatusPanels>(this)), canvas_(std::make_unique<TCanvas>()) {
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TStatusBar::SetSimplePanel(bool Value) {
  if (simplePanel_ == Value) return;
  simplePanel_ = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const String& Value) {
  if (simpleText_ == Value) return;
  simpleText_ = Value;
  if (simplePanel_) Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value) {
  if (sizeGrip_ == Value) return;
  sizeGrip_ = Value;
  Invalidate();
}

TRect TStatusBar::PanelRect(int Index) {
  const TRect client = ClientRect();
  int left = 0;
  for (int i = 0; i < Index && i < panels_->Count(); ++i) left += panels_->Items(i)->Width();
  const bool last = Index >= panels_->Count() - 1;
  const int right = last ? client.right : left + panels_->Items(Index)->Width();
  return TRect{left, client.top, std::max(left, right), client.bottom};
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
  if (OnDrawPanel) OnDrawPanel(this, Panel, Rect);
}

void TStatusBar::PaintBar(HDC DC) {
  canvas_->SetHandle(DC);
  canvas_->Font()->Assign(Font());
  canvas_->Brush()->SetColor(Color());
  canvas_->Brush()->SetStyle(bsSolid);
  const TRect client = ClientRect();
  canvas_->FillRect(client);
  canvas_->Brush()->SetStyle(bsClear);
  auto text = [&](const String& s, TRect r, TAlignment alignment) {
    static const UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    InflateRect(&r, -2, 0);
    DrawTextA(canvas_->Handle(), s.c_str(), -1, &r,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DrawTextBiDiModeFlags(kAlignments[alignment]));
  };
  if (simplePanel_ || panels_->Count() == 0) {
    TRect r{client.left, client.top + 2, client.right, client.bottom};
    if (simplePanel_) text(simpleText_, r, taLeftJustify);
  } else {
    for (int i = 0; i < panels_->Count(); ++i) {
      TStatusPanel* panel = panels_->Items(i);
      TRect r = PanelRect(i);
      r.top += 2;
      r.right -= 2;
      if (r.right <= r.left) continue;
      if (panel->Bevel() != pbNone) {
        DrawEdge(canvas_->Handle(), &r, panel->Bevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
      }
      InflateRect(&r, -1, -1);
      if (panel->Style() == psOwnerDraw)
        DrawPanel(panel, r);
      else
        text(panel->Text(), r, panel->Alignment());
    }
  }
  canvas_->SetHandle(nullptr);
}

void TStatusBar::DefaultHandler(TMessage& Message) {
  if (!HandleAllocated()) {
    TWinControl::DefaultHandler(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_PAINT:
      if (Message.WParam) {
        PaintBar(reinterpret_cast<HDC>(Message.WParam));
      } else {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), &ps);
        if (dc) PaintBar(dc);
        EndPaint(Handle(), &ps);
      }
      Message.Result = 0;
      return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_SIZE: Invalidate(); break;
    default: break;
  }
  TWinControl::DefaultHandler(Message);
}
