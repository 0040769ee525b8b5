// TCustomMemo and its lines: a multi-line edit whose lines are read and written through its window.
#include "platform/qt/NativeEdit.h"
#include "platform/vcl/StdCtrls.h"

using platform_detail::platform_qt::NativeEdit;

// ---- TMemoStrings -----------------------------------------------------------------------------------------------
// The text holds its lines separated by "\n"; text that ends with a line break has no further (empty) line.

NativeEdit* TMemoStrings::Edit() const {
  memo_->HandleNeeded();
  return memo_->Native();
}

int TMemoStrings::Count() const {
  NativeEdit* e = Edit();
  int count = e->LineCount();
  if (count > 0 && e->Line(count - 1).empty()) --count;
  return count;
}

String TMemoStrings::Strings(int Index) const {
  if (Index < 0 || Index >= Count()) ListError(rtlmsg::ListIndexError, Index);
  return Edit()->Line(Index);
}

void TMemoStrings::SetStrings(int Index, const String& S) {
  if (Index < 0 || Index >= Count()) ListError(rtlmsg::ListIndexError, Index);
  NativeEdit* e = Edit();
  const int start = e->LineIndex(Index);
  e->SetSel(start, start + static_cast<int>(e->Line(Index).size()));
  e->ReplaceSel(S);
}

void TMemoStrings::Insert(int Index, const String& S) {
  const int count = Count();
  if (Index < 0 || Index > count) ListError(rtlmsg::ListIndexError, Index);
  NativeEdit* e = Edit();
  if (Index < count) {
    const int start = e->LineIndex(Index);
    e->SetSel(start, start);
    e->ReplaceSel(S + "\n");
    return;
  }
  // At the end: after a line break of its own when the last line is not finished yet. Selecting the end
  // again keeps the typing format a rich edit was given there (the colour of a log line).
  const int end = e->TextLength();
  e->SetSel(end, end);
  e->ReplaceSel((e->EndsAtLineStart() ? "" : "\n") + S + "\n");
}

void TMemoStrings::Delete(int Index) {
  const int count = Count();
  if (Index < 0 || Index >= count) ListError(rtlmsg::ListIndexError, Index);
  NativeEdit* e = Edit();
  const int start = e->LineIndex(Index);
  const int next = e->LineIndex(Index + 1);
  e->SetSel(start, next >= 0 ? next : e->TextLength());
  e->ReplaceSel("");
}

void TMemoStrings::Clear() { memo_->SetText(""); }

String TMemoStrings::Text() const { return memo_->Text(); }

void TMemoStrings::SetText(const String& Value) { memo_->SetText(Value); }

// ---- TCustomMemo --------------------------------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), lines_(std::make_unique<TMemoStrings>(this)) {
  SetControlStyle(ControlStyle() >> csFixedHeight);
  SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  static const DWORD kBars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
  static const DWORD kAlignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  if (wordWrap_) Params.Style &= ~ES_AUTOHSCROLL;
  Params.Style |= ES_MULTILINE | kAlignments[alignment_] | kBars[scrollBars_];
}

void TCustomMemo::CreateWnd() {
  TCustomEdit::CreateWnd();
  Native()->SetWordWrap(wordWrap_);
  SyncScrollBars();
}

void TCustomMemo::SetAlignment(TAlignment Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (scrollBars_ == Value) return;
  scrollBars_ = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (wordWrap_ == Value) return;
  wordWrap_ = Value;
  if (HandleAllocated()) RecreateWnd();
}

TPoint TCustomMemo::CaretPos() {
  HandleNeeded();
  int start, end;
  Native()->GetSel(start, end);
  const int line = Native()->LineFromChar(end);
  return TPoint{end - Native()->LineIndex(line), line};
}

void TCustomMemo::KeyPress(char& Key) {
  TCustomEdit::KeyPress(Key);
  if ((Key == '\r' && !wantReturns_) || (Key == '\t' && !wantTabs_)) Key = 0;
}

void TCustomMemo::Dispatch(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  if (Message.Msg == WM_GETDLGCODE) {
    if (wantTabs_)
      Message.Result |= DLGC_WANTTAB;
    else
      Message.Result &= ~DLGC_WANTTAB;
    if (!wantReturns_) Message.Result &= ~DLGC_WANTALLKEYS;
  }
}
