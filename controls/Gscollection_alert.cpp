// The pop-up notice: its sliding and stacking beside the desktop panel, its painting and its mouse handling.

#include <algorithm>
#include <cstdlib>

#include "controls/Gscollection.h"
#include "controls/GscollectionInternal.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"
#include "platform/win/Shell.h"

namespace Gscollection {

using namespace detail;

using Gsstdctrls::TGsActiveGlyphSettings;
using Gsstdctrls::TGsGlyphSettings;
using namespace Gsthemessupport;

namespace {

constexpr int kSlideStep = 5;

// The far edges (offset + height) of the notices on screen, shared by every notice of the program.
std::unique_ptr<std::vector<int>> g_openPositions;

}  // namespace

TGsAlertWindow::TGsAlertWindow(TComponent* AOwner)
    : TCustomControl(AOwner),
      closeGlyph_(std::make_unique<TGsActiveGlyphSettings>()),
      delayTimer_(std::make_unique<TTimer>(nullptr)),
      headerFont_(std::make_unique<TFont>()),
      largeGlyph_(std::make_unique<TGsGlyphSettings>()),
      popupTimer_(std::make_unique<TTimer>(nullptr)),
      smallGlyph_(std::make_unique<TGsGlyphSettings>()),
      textMargins_(std::make_unique<TGsMargins>()) {
  SetAutoSize(false);
  if (!ComponentState().Contains(csDesigning)) SetVisible(false);
  TControlStyle style = ControlStyle();
  style << csAcceptsControls << csSetCaption << csReplicatable;
  SetControlStyle(style);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(Left(), Top(), 211, 116);
  closeGlyph_->OnChange = TNotifyEvent(this, &TGsAlertWindow::DoGlyphChange);
  largeGlyph_->OnChange = TNotifyEvent(this, &TGsAlertWindow::DoGlyphChange);
  smallGlyph_->OnChange = TNotifyEvent(this, &TGsAlertWindow::DoGlyphChange);
  headerFont_->OnChange = TNotifyEvent(this, &TGsAlertWindow::DoHeaderFontChange);
  textMargins_->OnChange = TNotifyEvent(this, &TGsAlertWindow::DoMarginsChange);
  delayTimer_->SetEnabled(false);
  delayTimer_->SetInterval(closeDelay_);
  delayTimer_->SetOnTimer(TNotifyEvent(this, &TGsAlertWindow::DoDelayTimer));
  popupTimer_->SetEnabled(false);
  // Asks for the shortest interval; the system's minimum sets the pace of the slide.
  popupTimer_->SetInterval(1);
  popupTimer_->SetOnTimer(TNotifyEvent(this, &TGsAlertWindow::DoPopupTimer));
  SetGlyphs();
}

TGsAlertWindow::~TGsAlertWindow() {
  destroying_ = true;
  if (poppedUp_) DoClose();
  *alive_ = false;
  delayTimer_->SetOnTimer(TNotifyEvent());
  popupTimer_->SetOnTimer(TNotifyEvent());
}

void TGsAlertWindow::SetGlyphs() {
  std::unique_ptr<TBitmap> bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromResourceName(HInstance, "ALERTCLOSE");
  closeGlyph_->SetNormalGlyph(bitmap.get());
  bitmap->LoadFromResourceName(HInstance, "ALERTCLOSEHOVER");
  closeGlyph_->SetHoverGlyph(bitmap.get());
  closeGlyph_->SetTransparentColor(clLime);
  closeGlyph_->SetTransparent(true);
}

void TGsAlertWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (ComponentState().Contains(csDesigning)) return;
  // A top-level tool window above all others that never takes the activation from the program's windows.
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
  Params.WindowClass.style = CS_DBLCLKS | CS_SAVEBITS;
}

// ---- Properties ----

void TGsAlertWindow::SetAdaptiveColors(bool Value) {
  adaptiveColors_ = Value;
  Invalidate();
}

void TGsAlertWindow::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Invalidate();
}

void TGsAlertWindow::SetBackgroundStyle(TBackgroundStyle Value) {
  backgroundStyle_ = Value;
  Invalidate();
}

void TGsAlertWindow::SetCaption(const String& Value) {
  caption_ = Value;
  Invalidate();
}

void TGsAlertWindow::SetCloseDelay(int Value) {
  closeDelay_ = Value;
  delayTimer_->SetInterval(static_cast<Cardinal>(Value));
}

void TGsAlertWindow::SetForegroundColor(TColor Value) {
  foregroundColor_ = Value;
  Invalidate();
}

void TGsAlertWindow::SetGlyphPosition(TGlyphPosition Value) {
  glyphPosition_ = Value;
  Invalidate();
}

void TGsAlertWindow::SetHeaderFont(TFont* Value) {
  headerFont_->Assign(Value);
  Invalidate();
}

void TGsAlertWindow::SetHeaderSize(int Value) {
  headerSize_ = Value;
  Invalidate();
}

void TGsAlertWindow::SetLargeGlyph(TGsGlyphSettings* Value) {
  largeGlyph_->Assign(Value);
  Invalidate();
}

void TGsAlertWindow::SetSmallGlyph(TGsGlyphSettings* Value) {
  smallGlyph_->Assign(Value);
  Invalidate();
}

void TGsAlertWindow::SetOptions(TAlertOptions Value) {
  options_ = Value;
  AdjustSize();
  Invalidate();
}

void TGsAlertWindow::SetOptionsText(const String& Value) {
  optionsText_ = Value;
  AdjustSize();
  Invalidate();
}

void TGsAlertWindow::SetText(const String& Value) {
  text_ = Value;
  AdjustSize();
  Invalidate();
}

void TGsAlertWindow::SetVerticalAlignment(TVerticalAlignment Value) {
  verticalAlignment_ = Value;
  Invalidate();
}

void TGsAlertWindow::SetWordWrap(bool Value) {
  wordWrap_ = Value;
  AdjustSize();
  Invalidate();
}

void TGsAlertWindow::DoGlyphChange(TObject*) { Invalidate(); }

void TGsAlertWindow::DoHeaderFontChange(TObject*) { Invalidate(); }

void TGsAlertWindow::DoMarginsChange(TObject*) {
  AdjustSize();
  Invalidate();
}

void TGsAlertWindow::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TGsAlertWindow*>(Source);
  if (!other) {
    TCustomControl::Assign(Source);
    return;
  }
  SetAdaptiveColors(other->adaptiveColors_);
  SetAlignment(other->alignment_);
  SetBackgroundStyle(other->backgroundStyle_);
  SetCaption(other->caption_);
  SetCloseDelay(other->closeDelay_);
  closeGlyph_->Assign(other->closeGlyph_.get());
  SetForegroundColor(other->foregroundColor_);
  SetGlyphPosition(other->glyphPosition_);
  headerFont_->Assign(other->headerFont_.get());
  SetHeaderSize(other->headerSize_);
  SetHeight(other->Height());
  largeGlyph_->Assign(other->largeGlyph_.get());
  SetOptions(other->options_);
  SetOptionsText(other->optionsText_);
  PopupLocation = other->PopupLocation;
  PopupSound = other->PopupSound;
  smallGlyph_->Assign(other->smallGlyph_.get());
  SetText(other->text_);
  textMargins_->Assign(other->textMargins_.get());
  SetVerticalAlignment(other->verticalAlignment_);
  SetWidth(other->Width());
  SetWordWrap(other->wordWrap_);
  OnClick = other->OnClick;
  OnClose = other->OnClose;
  OnCloseClick = other->OnCloseClick;
  OnCustomDrawHeader = other->OnCustomDrawHeader;
  OnCustomDrawMessage = other->OnCustomDrawMessage;
  OnLinkClick = other->OnLinkClick;
  OnOptionsClick = other->OnOptionsClick;
  OnPopup = other->OnPopup;
}

// ---- Showing and closing ----

void TGsAlertWindow::Popup() {
  inPopup_ = true;
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  if (animation_ == 1 || animation_ == 2) {
    SetHeight(fullHeight_);
    animation_ = 0;
  } else {
    fullHeight_ = Height();
  }
  popupTimer_->SetEnabled(false);
  layoutHeight_ = Height();
  if (!poppedUp_) {
    if (!g_openPositions) g_openPositions = std::make_unique<std::vector<int>>();
    stackOffset_ = 0;
    for (int edge : *g_openPositions) stackOffset_ = std::max(stackOffset_, edge);
    g_openPositions->push_back(stackOffset_ + layoutHeight_);
  }
  closeHover_ = false;
  inPopup_ = false;
  poppedUp_ = true;
  SetHeight(0);
  animation_ = 1;
  popupTimer_->SetEnabled(true);
}

void TGsAlertWindow::Popup(const String& Text, int Delay) {
  if (!Text.empty()) text_ = Text;
  if (Delay != 0) SetCloseDelay(Delay);
  Popup();
}

void TGsAlertWindow::Popup(const String& Format, std::initializer_list<TVarRec> Args) {
  Popup(FormatV(Format, Args.begin(), Args.size(), FormatSettings), 0);
}

void TGsAlertWindow::Close() {
  animation_ = 2;
  popupTimer_->SetEnabled(true);
}

void TGsAlertWindow::DoClose() {
  animation_ = 0;
  popupTimer_->SetEnabled(false);
  delayTimer_->SetEnabled(false);
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  SetHeight(fullHeight_);
  poppedUp_ = false;
  if (g_openPositions) {
    auto it = std::find(g_openPositions->begin(), g_openPositions->end(), stackOffset_ + layoutHeight_);
    if (it != g_openPositions->end()) g_openPositions->erase(it);
  }
  RestoreCursor();
  const std::shared_ptr<bool> alive = alive_;
  if (OnClose) OnClose(this);
  if (!*alive) return;
  // Raised last: the owner may free the notice here.
  if (OnAlertClosing) OnAlertClosing(this);
}

UINT TGsAlertWindow::FindTaskbar(TRect& Rect) {
  APPBARDATA data;
  data.hWnd = FindWindowA("Shell_TrayWnd", nullptr);
  if (SHAppBarMessage(ABM_GETTASKBARPOS, &data)) {
    Rect = data.rc;
    return data.uEdge;
  }
  Rect = TRect{0, Screen->Height(), Screen->Width(), Screen->Height()};
  return ABE_BOTTOM;
}

int TGsAlertWindow::GetPopupLeft() { return PopupLocation == plLeft ? 16 : Screen->Width() - Width() - 16; }

void TGsAlertWindow::Place(int Y, int NewHeight) {
  SetWindowPos(Handle(), HWND_TOPMOST, GetPopupLeft(), Y, Width(), NewHeight, SWP_SHOWWINDOW);
}

void TGsAlertWindow::DoPopupTimer(TObject*) {
  TRect panel;
  const UINT edge = FindTaskbar(panel);
  const bool top = edge == ABE_TOP;
  // A side panel leaves the full screen height: the notices then rise from the bottom of the work area.
  const int bottomLine = edge == ABE_BOTTOM ? panel.top : Screen->WorkAreaRect().bottom;
  if (animation_ == 1) {
    if (Height() + kSlideStep >= fullHeight_) {
      Place(top ? panel.bottom + stackOffset_ : bottomLine - fullHeight_ - stackOffset_, fullHeight_);
      animation_ = 0;
      popupTimer_->SetEnabled(false);
      if (closeDelay_ != -1) delayTimer_->SetEnabled(true);
      DoPopup();
      constexpr UINT kBeeps[] = {0, MB_ICONEXCLAMATION, MB_ICONHAND, MB_OK, MB_ICONQUESTION, MB_ICONASTERISK};
      if (PopupSound != msNone) MessageBeep(kBeeps[PopupSound]);
    } else {
      const int grown = Height() + kSlideStep;
      Place(top ? panel.bottom + stackOffset_ : bottomLine - grown - stackOffset_, grown);
    }
  } else if (animation_ == 2) {
    if (Height() <= 0) {
      DoClose();
      return;
    }
    const int shrunk = Height() - kSlideStep;
    Place(top ? panel.bottom + stackOffset_ : bottomLine - shrunk - stackOffset_, shrunk);
  }
}

void TGsAlertWindow::DoDelayTimer(TObject*) {
  POINT p;
  GetCursorPos(&p);
  const TPoint local = ScreenToClient(TPoint{p.x, p.y});
  if (PointIn(ClientRect(), local.x, local.y)) return;
  animation_ = 2;
  popupTimer_->SetEnabled(true);
}

void TGsAlertWindow::AdjustSize() {
  if (!options_.Contains(aoAutoSize) || inPopup_ || poppedUp_ || adjusting_) return;
  adjusting_ = true;
  int height = textMargins_->Top() + textMargins_->Bottom() + headerSize_;
  if (options_.Contains(aoHtmlText)) {
    height += Gssharedcommon::ProcessHTML(Canvas(), TextRect(), text_, TPoint{0, 0}, Gsclasses::TIndent{0, 0},
                                          Gssharedcommon::rtMouse, Gsclasses::wkWordWrap)
                  .ExtentBottom;
  } else if (wordWrap_) {
    height += Gssharedcommon::GetTextSize(Canvas(), TextRect(), text_).cy;
  } else {
    height += Canvas()->TextHeight(text_);
  }
  if (options_.Contains(aoOptionsLink)) height += Canvas()->TextHeight(optionsText_);
  if (height != Height()) SetHeight(height);
  adjusting_ = false;
}

// ---- Events ----

void TGsAlertWindow::DoCloseClick() {
  if (OnCloseClick) OnCloseClick(this);
}

void TGsAlertWindow::DoCustomDrawHeader(const TRect& Rect) {
  if (OnCustomDrawHeader) OnCustomDrawHeader(this, Rect);
}

void TGsAlertWindow::DoCustomDrawMessage(const TRect& Rect) {
  if (OnCustomDrawMessage) OnCustomDrawMessage(this, Rect);
}

void TGsAlertWindow::DoLinkClick(const String& Href) {
  if (OnLinkClick) OnLinkClick(this, Href);
}

void TGsAlertWindow::DoOptionsClick() {
  if (OnOptionsClick) OnOptionsClick(this);
}

void TGsAlertWindow::DoPopup() {
  if (OnPopup) OnPopup(this);
}

// ---- Mouse ----

String TGsAlertWindow::LinkAt(int X, int Y) {
  const TRect text = TextRect();
  return Gssharedcommon::ProcessHTML(Canvas(), text, text_, TPoint{X - text.left, Y - text.top},
                                     Gsclasses::TIndent{0, 0}, Gssharedcommon::rtMouse, Gsclasses::wkWordWrap)
      .LinkTarget;
}

void TGsAlertWindow::RestoreCursor() {
  if (!handCursor_) return;
  handCursor_ = false;
  Screen->SetCursor(Cursor());
}

void TGsAlertWindow::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (options_.Contains(aoHtmlText)) {
    handCursor_ = !LinkAt(X, Y).empty();
    Screen->SetCursor(handCursor_ ? crHandPoint : Cursor());
  }
  const TRect button = GetCloseButtonRect();
  const bool hover = PointIn(button, X, Y);
  if (hover == closeHover_) return;
  closeHover_ = hover;
  if (HandleAllocated()) {
    RECT r = button;
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TGsAlertWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  const std::shared_ptr<bool> alive = alive_;
  if (options_.Contains(aoOptionsLink) && PointIn(GetOptionsTextRect(), X, Y)) {
    DoOptionsClick();
    if (!*alive) return;
  }
  if (options_.Contains(aoHtmlText)) {
    const String link = LinkAt(X, Y);
    if (!link.empty()) {
      DoLinkClick(link);
      if (!*alive) return;
    }
  }
  if (options_.Contains(aoCloseButton) && PointIn(GetCloseButtonRect(), X, Y)) {
    DoCloseClick();
    if (!*alive) return;
    DoClose();
  }
}

void TGsAlertWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED: Invalidate(); break;
    case WM_ERASEBKGND: Message.Result = 1; break;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      AdjustSize();
      break;
    case CM_MOUSELEAVE:
      // A pointer that leaves over a link must not leave the hand behind for the whole program.
      TCustomControl::Dispatch(Message);
      RestoreCursor();
      break;
    default: TCustomControl::Dispatch(Message);
  }
}

}  // namespace Gscollection
