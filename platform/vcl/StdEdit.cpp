// TCustomEdit: the class library's edit over the native edit. Every way of pasting (Ctrl+V, Shift+Insert, the
// standard context menu, the middle button) becomes one WM_PASTE, which a descendant can take over.
#include <algorithm>
#include <cstring>

#include "platform/qt/NativeEdit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Resources.h"

using platform_detail::platform_qt::NativeEdit;

namespace {

// The standard context menu of an edit: each item sends its message to the edit.
struct StandardItem {
  const char* caption;
  UINT message;
};
constexpr StandardItem kStandardMenu[] = {
    {"&Undo", WM_UNDO},    {"-", 0}, {"Cu&t", WM_CUT},          {"&Copy", WM_COPY}, {"&Paste", WM_PASTE},
    {"&Delete", WM_CLEAR}, {"-", 0}, {"Select &All", EM_SETSEL}};

String FirstLine(const String& text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight});
  SetBounds(0, 0, 121, 25);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  static const DWORD kCharCase[] = {0, ES_UPPERCASE, ES_LOWERCASE};
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | kCharCase[charCase_];
  if (!hideSelection_) Params.Style |= ES_NOHIDESEL;
  if (readOnly_) Params.Style |= ES_READONLY;
  if (passwordChar_) Params.Style |= ES_PASSWORD;
  if (borderStyle_ == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

std::unique_ptr<NativeEdit> TCustomEdit::CreateNative(DWORD Style) const {
  return NativeEdit::Create((Style & ES_MULTILINE) ? NativeEdit::Kind::MultiLine : NativeEdit::Kind::SingleLine);
}

void TCustomEdit::CreateWnd() {
  const String text = savedTextValid_ ? savedText_ : TWinControl::GetText();
  creating_ = true;
  TWinControl::CreateWnd();
  // The window's style decides the kind: a recreate with ES_MULTILINE turns a single-line edit into a
  // multi-line one.
  const auto style = static_cast<DWORD>(GetWindowLongA(Handle(), GWL_STYLE));
  // The bars the window was made with; a bar hidden because everything fits loses its style bit meanwhile.
  scrollBars_ = style & (WS_HSCROLL | WS_VSCROLL);
  native_ = CreateNative(style);
  native_->Attach(Handle());
  native_->OnChange = [this] { NativeChanged(); };
  native_->OnScroll = [this] { SyncScrollBars(); };
  native_->SetCharCase((style & ES_UPPERCASE) ? 1 : (style & ES_LOWERCASE) ? 2 : 0);
  native_->SetAlignment((style & ES_RIGHT) ? 1 : (style & ES_CENTER) ? 2 : 0);
  native_->SetText(text);
  native_->SetModified(savedTextValid_ && savedModified_);
  savedTextValid_ = false;
  ApplyLook();
  const TRect client = ClientRect();
  native_->Resize(client.right, client.bottom);
  creating_ = false;
}

void TCustomEdit::DestroyWnd() {
  // The text is kept for the window made again; a control on its way out makes none, and a log's text read only to
  // be thrown away would cost its whole length.
  if (native_ && !ComponentState().Contains(csDestroying)) {
    savedText_ = native_->Text();
    savedModified_ = native_->Modified();
    savedTextValid_ = true;
  }
  native_.reset();
  TWinControl::DestroyWnd();
}

void TCustomEdit::ApplyLook() {
  if (!native_) return;
  native_->SetMaxLength(maxLength_);
  native_->SetPasswordChar(passwordChar_);
  native_->SetReadOnly(readOnly_);
  native_->SetFont(Font()->Handle());
  native_->SetColors(static_cast<COLORREF>(ColorToRGB(Color())), static_cast<COLORREF>(ColorToRGB(Font()->Color())));
  native_->SetEnabled(Enabled());
  native_->SetHideSelection(hideSelection_);
}

String TCustomEdit::GetText() {
  if (native_) return native_->Text();
  return savedTextValid_ ? savedText_ : TWinControl::GetText();
}

void TCustomEdit::NativeChanged() {
  SyncScrollBars();
  if (!creating_) Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::DoEnter() {
  // A click places the caret where it points; entering with the keyboard selects the whole text.
  if (autoSelect_ && !ControlState().Contains(csLButtonDown) && GetKeyState(VK_LBUTTON) >= 0 &&
      !(GetWindowLongA(Handle(), GWL_STYLE) & ES_MULTILINE)) {
    SelectAll();
  }
  TWinControl::DoEnter();
}

// ---- Properties -----------------------------------------------------------------------------------------------

int TCustomEdit::SelStart() {
  HandleNeeded();
  int start, end;
  native_->GetSel(start, end);
  return start;
}

int TCustomEdit::GetTextLen() {
  HandleNeeded();
  return native_->TextLength();
}

void TCustomEdit::SetSelStart(int Value) {
  HandleNeeded();
  native_->SetSel(Value, Value);
}

int TCustomEdit::SelLength() {
  HandleNeeded();
  int start, end;
  native_->GetSel(start, end);
  return end - start;
}

void TCustomEdit::SetSelLength(int Value) {
  HandleNeeded();
  int start, end;
  native_->GetSel(start, end);
  native_->SetSel(start, start + std::max(Value, 0));
}

String TCustomEdit::SelText() {
  HandleNeeded();
  return native_->SelText();
}

void TCustomEdit::SetSelText(const String& Value) {
  HandleNeeded();
  native_->ReplaceSel(Value);
}

void TCustomEdit::SelectAll() {
  if (native_) native_->SelectAll();
}

void TCustomEdit::ClearSelection() { Perform(WM_CLEAR, 0, 0); }
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE, 0, 0); }
void TCustomEdit::Clear() { SetText(""); }
void TCustomEdit::Undo() { Perform(WM_UNDO, 0, 0); }
void TCustomEdit::ClearUndo() { Perform(EM_EMPTYUNDOBUFFER, 0, 0); }
bool TCustomEdit::CanUndo() { return HandleAllocated() && Perform(EM_CANUNDO, 0, 0) != 0; }

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (charCase_ == Value) return;
  charCase_ = Value;
  if (!HandleAllocated()) return;
  RecreateWnd();
  // The text already there follows the new case too.
  if (Value != ecNormal)
    native_->SetText(Value == ecUpperCase ? UpperCase(native_->Text()) : LowerCase(native_->Text()));
}

void TCustomEdit::SetHideSelection(bool Value) {
  hideSelection_ = Value;
  if (native_) native_->SetHideSelection(Value);
}

void TCustomEdit::SetMaxLength(int Value) {
  maxLength_ = std::max(Value, 0);
  if (native_) native_->SetMaxLength(maxLength_);
}

bool TCustomEdit::Modified() {
  if (native_) return native_->Modified();
  return savedTextValid_ && savedModified_;
}

void TCustomEdit::SetModified(bool Value) {
  if (native_)
    native_->SetModified(Value);
  else
    savedModified_ = Value;
}

void TCustomEdit::SetPasswordChar(char Value) {
  if (passwordChar_ == Value) return;
  passwordChar_ = Value;
  if (native_) native_->SetPasswordChar(Value);
}

void TCustomEdit::SetReadOnly(bool Value) {
  readOnly_ = Value;
  if (HandleAllocated()) Perform(EM_SETREADONLY, Value ? 1 : 0, 0);
}

// ---- Messages -------------------------------------------------------------------------------------------------

void TCustomEdit::Dispatch(TMessage& Message) {
  TWinControl::Dispatch(Message);
  switch (Message.Msg) {
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED: ApplyLook(); break;
    case CM_TEXTCHANGED:
      // Text set in code while there is no window replaces what a destroyed window left behind.
      if (!native_) savedTextValid_ = false;
      break;
    default: break;
  }
}

namespace {

// Messages after which the view may stand elsewhere without the native edit saying so (its plain-text view moves
// its own bar quietly). A mouse move does so only while it drags a selection.
bool MayMoveTheView(const TMessage& message) {
  switch (message.Msg) {
    case WM_MOUSEMOVE: return (message.WParam & MK_LBUTTON) != 0;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case EM_SCROLLCARET: return true;
    default: return false;
  }
}

}  // namespace

void TCustomEdit::DefaultHandler(TMessage& Message) {
  if (!native_ || !NativeMessage(Message)) {
    TWinControl::DefaultHandler(Message);
    return;
  }
  if (MayMoveTheView(Message)) SyncScrollBars();
}

void TCustomEdit::SyncScrollBars() {
  if (!native_ || !HandleAllocated() || syncingBars_) return;
  syncingBars_ = true;
  for (int bar : {SB_HORZ, SB_VERT}) {
    if (!(scrollBars_ & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    int max, page, pos;
    native_->ScrollInfo(bar == SB_VERT, max, page, pos);
    SCROLLINFO now;
    now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // Asked after every key and mouse move: a bar that stands as it should, shown when there is something to
    // scroll, is not drawn again.
    const bool scrollable = page <= 0 ? max > 0 : page <= max;
    const bool shown = (GetWindowLongA(Handle(), GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
    if (GetScrollInfo(Handle(), bar, &now) && now.nMin == 0 && now.nMax == max &&
        now.nPage == static_cast<UINT>(std::max(page, 0)) && now.nPos == pos && scrollable == shown) {
      continue;
    }
    si.nMax = max;
    si.nPage = static_cast<UINT>(std::max(page, 0));
    si.nPos = pos;
    SetScrollInfo(Handle(), bar, &si, TRUE);
  }
  syncingBars_ = false;
}

void TCustomEdit::ShowStandardMenu(TPoint ScreenPos) {
  TMenuItem root(nullptr);
  int start, end;
  native_->GetSel(start, end);
  const bool selection = end > start;
  const bool canPaste = Clipboard()->HasFormat(CF_TEXT);
  const bool enabled[] = {native_->CanUndo() && !readOnly_,
                          true,
                          selection && !readOnly_,
                          selection && !passwordChar_,
                          canPaste && !readOnly_,
                          selection && !readOnly_,
                          true,
                          native_->TextLength() > 0};
  for (std::size_t i = 0; i < std::size(kStandardMenu); ++i) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(kStandardMenu[i].caption);
    item->SetEnabled(enabled[i]);
    item->SetTag(static_cast<std::intptr_t>(kStandardMenu[i].message));
    root.Add(item);
  }
  if (TMenuItem* chosen = TrackMenu(&root, ScreenPos.x, ScreenPos.y)) {
    const auto message = static_cast<UINT>(chosen->Tag());
    if (message == EM_SETSEL)
      Perform(EM_SETSEL, 0, static_cast<LPARAM>(-1));
    else
      Perform(message, 0, 0);
  }
}

bool TCustomEdit::NativeMessage(TMessage& m) {
  NativeEdit* e = native_.get();
  switch (m.Msg) {
    // ---- Painting ----
    case WM_PAINT:
      if (m.WParam)
        e->Paint(reinterpret_cast<HDC>(m.WParam));
      else
        e->PaintWindow();
      m.Result = 0;
      return true;
    case WM_ERASEBKGND:
      m.Result = 1;  // the native paint covers the whole client area
      return true;
    case WM_SIZE:
      e->Resize(LOWORD(static_cast<UINT_PTR>(m.LParam)), HIWORD(static_cast<UINT_PTR>(m.LParam)));
      return false;
    case WM_SETCURSOR:
      if (LOWORD(static_cast<UINT_PTR>(m.LParam)) == HTCLIENT) {
        ::SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
        m.Result = TRUE;
        return true;
      }
      return false;

    // ---- Focus and dialog keys ----
    case WM_SETFOCUS:
    case WM_KILLFOCUS: e->Focus(m.Msg == WM_SETFOCUS); return false;
    case WM_GETDLGCODE:
      m.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      if (e->kind() != NativeEdit::Kind::SingleLine) m.Result |= DLGC_WANTALLKEYS;
      return true;

    // ---- Keyboard ----
    case WM_KEYDOWN: {
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      if (m.WParam == VK_INSERT && shift)
        Perform(WM_PASTE, 0, 0);
      else if (m.WParam == VK_INSERT && ctrl)
        Perform(WM_COPY, 0, 0);
      else if (m.WParam == VK_DELETE && shift)
        Perform(WM_CUT, 0, 0);
      else if (!readOnly_ || m.WParam != VK_DELETE)
        e->Key(static_cast<int>(m.WParam));
      m.Result = 0;
      return true;
    }
    case WM_CHAR:
      switch (m.WParam) {
        case 1: e->SelectAll(); break;            // Ctrl+A
        case 3: Perform(WM_COPY, 0, 0); break;    // Ctrl+C
        case 22: Perform(WM_PASTE, 0, 0); break;  // Ctrl+V
        case 24: Perform(WM_CUT, 0, 0); break;    // Ctrl+X
        case 26: Perform(WM_UNDO, 0, 0); break;   // Ctrl+Z
        default:
          if (!readOnly_) e->Char(static_cast<unsigned char>(m.WParam));
          break;
      }
      m.Result = 0;
      return true;

    // ---- Mouse ----
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (CanFocus() && !Focused()) SetFocus();
      SetCapture(Handle());
      e->Mouse(m.Msg, m.WParam, m.LParam);
      return true;
    case WM_LBUTTONUP:
      e->Mouse(m.Msg, m.WParam, m.LParam);
      if (GetCapture() == Handle()) ReleaseCapture();
      return true;
    case WM_MOUSEMOVE: e->Mouse(m.Msg, m.WParam, m.LParam); return true;
    case WM_MBUTTONUP:
      // The desktop's middle-button paste: the caret goes where the button points, then the text comes in
      // the same way as every other paste.
      e->Mouse(WM_LBUTTONDOWN, MK_LBUTTON, m.LParam);
      e->Mouse(WM_LBUTTONUP, 0, m.LParam);
      Perform(WM_PASTE, 0, 0);
      return true;
    case WM_CONTEXTMENU: {
      TPoint pos{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      if (m.LParam == -1) pos = ClientToScreen(TPoint{0, 0});  // from the keyboard
      ShowStandardMenu(pos);
      return true;
    }

    // ---- Scrolling ----
    case WM_MOUSEWHEEL:
      // A multi-line edit scrolls under the wheel; a single-line one leaves it to its parent.
      if (e->kind() == NativeEdit::Kind::SingleLine) return false;
      e->Wheel(GET_WHEEL_DELTA_WPARAM(m.WParam));
      m.Result = 0;
      return true;
    case WM_HSCROLL:
    case WM_VSCROLL:
      e->Scroll(m.Msg == WM_VSCROLL, LOWORD(m.WParam), static_cast<SHORT>(HIWORD(m.WParam)));
      return true;

    // ---- Clipboard ----
    case WM_PASTE:
      if (!readOnly_) {
        const String text = Clipboard()->AsText();
        e->ReplaceSel(e->kind() == NativeEdit::Kind::SingleLine ? FirstLine(text) : text);
      }
      return true;
    case WM_COPY:
      if (!passwordChar_ && !e->SelText().empty()) Clipboard()->SetAsText(e->SelText());
      return true;
    case WM_CUT:
      if (!readOnly_ && !passwordChar_ && !e->SelText().empty()) {
        Clipboard()->SetAsText(e->SelText());
        e->ReplaceSel("");
      }
      return true;
    case WM_CLEAR:
      if (!readOnly_) e->ReplaceSel("");
      return true;
    case WM_UNDO:
    case EM_UNDO:
      m.Result = e->CanUndo() && !readOnly_ ? TRUE : FALSE;
      if (m.Result) e->Undo();
      return true;

    // ---- Text ----
    case WM_SETTEXT:
      e->SetText(m.LParam ? reinterpret_cast<const char*>(m.LParam) : "");
      m.Result = TRUE;
      return true;
    case WM_GETTEXTLENGTH: m.Result = e->TextLength(); return true;
    case WM_GETTEXT: {
      const String text = e->Text();
      auto* out = reinterpret_cast<char*>(m.LParam);
      const auto size = static_cast<std::size_t>(m.WParam);
      if (!out || size == 0) {
        m.Result = 0;
        return true;
      }
      const std::size_t n = std::min(text.size(), size - 1);
      text.copy(out, n);
      out[n] = '\0';
      m.Result = static_cast<LRESULT>(n);
      return true;
    }

    // ---- Edit messages ----
    case EM_GETSEL: {
      int start, end;
      e->GetSel(start, end);
      if (m.WParam) *reinterpret_cast<DWORD*>(m.WParam) = static_cast<DWORD>(start);
      if (m.LParam) *reinterpret_cast<DWORD*>(m.LParam) = static_cast<DWORD>(end);
      m.Result = MAKELONG(static_cast<WORD>(std::min(start, 0xFFFF)), static_cast<WORD>(std::min(end, 0xFFFF)));
      return true;
    }
    case EM_SETSEL:
      // (0, -1) selects everything; a start of -1 removes the selection.
      e->SetSel(static_cast<int>(static_cast<LONG>(m.WParam)), static_cast<int>(m.LParam));
      return true;
    case EM_REPLACESEL: e->ReplaceSel(m.LParam ? reinterpret_cast<const char*>(m.LParam) : ""); return true;
    case EM_SETMARGINS: {
      const int left = m.WParam & EC_LEFTMARGIN ? LOWORD(static_cast<UINT_PTR>(m.LParam)) : e->LeftMargin();
      const int right = m.WParam & EC_RIGHTMARGIN ? HIWORD(static_cast<UINT_PTR>(m.LParam)) : e->RightMargin();
      e->SetMargins(left, right);
      return true;
    }
    case EM_GETMARGINS:
      m.Result = MAKELONG(static_cast<WORD>(e->LeftMargin()), static_cast<WORD>(e->RightMargin()));
      return true;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (m.LParam) e->SetFormatRect(*reinterpret_cast<const RECT*>(m.LParam));
      return true;
    case EM_GETRECT:
      if (m.LParam) *reinterpret_cast<RECT*>(m.LParam) = e->FormatRect();
      return true;
    case EM_LIMITTEXT:
      maxLength_ = static_cast<int>(m.WParam);
      e->SetMaxLength(maxLength_);
      return true;
    case EM_GETLIMITTEXT: m.Result = maxLength_ > 0 ? maxLength_ : 0x7FFFFFFE; return true;
    case EM_SETPASSWORDCHAR:
      passwordChar_ = static_cast<char>(m.WParam);
      e->SetPasswordChar(passwordChar_);
      return true;
    case EM_GETPASSWORDCHAR: m.Result = static_cast<unsigned char>(passwordChar_); return true;
    case EM_SETREADONLY:
      readOnly_ = m.WParam != 0;
      e->SetReadOnly(readOnly_);
      m.Result = TRUE;
      return true;
    case EM_GETMODIFY: m.Result = e->Modified() ? TRUE : FALSE; return true;
    case EM_SETMODIFY: e->SetModified(m.WParam != 0); return true;
    case EM_CANUNDO: m.Result = e->CanUndo() ? TRUE : FALSE; return true;
    case EM_EMPTYUNDOBUFFER: e->ClearUndo(); return true;
    case EM_GETLINECOUNT: m.Result = e->LineCount(); return true;
    case EM_LINEINDEX: m.Result = e->LineIndex(static_cast<int>(static_cast<LONG>(m.WParam))); return true;
    case EM_LINEFROMCHAR: m.Result = e->LineFromChar(static_cast<int>(static_cast<LONG>(m.WParam))); return true;
    case EM_LINELENGTH: m.Result = e->LineLength(static_cast<int>(static_cast<LONG>(m.WParam))); return true;
    case EM_GETLINE: {
      // The buffer's first word holds its size; the line is not terminated.
      auto* out = reinterpret_cast<char*>(m.LParam);
      if (!out) return true;
      WORD size = 0;
      std::memcpy(&size, out, sizeof(size));
      const String line = e->Line(static_cast<int>(m.WParam));
      const std::size_t n = std::min<std::size_t>(line.size(), size);
      line.copy(out, n);
      m.Result = static_cast<LRESULT>(n);
      return true;
    }
    case EM_GETFIRSTVISIBLELINE: m.Result = e->FirstVisibleLine(); return true;
    case EM_SCROLLCARET: e->ScrollCaret(); return true;
    default: return false;
  }
}
