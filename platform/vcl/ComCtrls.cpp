// The common-controls start-up call, the rich edit and the log.
#include "platform/vcl/ComCtrls.h"

#include <algorithm>

#include "platform/qt/NativeLog.h"
#include "platform/testing/RichEditLayout.h"

using platform_detail::platform_qt::NativeEdit;
using platform_detail::platform_qt::NativeLog;

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
  return icc && icc->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

// ---- TTextAttributes ----------------------------------------------------------------------------------------------

TColor TTextAttributes::Color() const {
  if (type_ == atDefaultText || !richEdit_->Native()) return richEdit_->Font()->Color();
  return static_cast<TColor>(richEdit_->Native()->SelColor());
}

void TTextAttributes::SetColor(TColor Value) {
  if (type_ == atDefaultText) {
    richEdit_->Font()->SetColor(Value);
    return;
  }
  richEdit_->HandleNeeded();
  richEdit_->Native()->SetSelColor(static_cast<COLORREF>(ColorToRGB(Value)));
}

void TTextAttributes::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TTextAttributes*>(Source)) {
    SetColor(other->Color());
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TCustomRichEdit ----------------------------------------------------------------------------------------------

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomMemo(AOwner),
      selAttributes_(std::make_unique<TTextAttributes>(this, atSelected)),
      defAttributes_(std::make_unique<TTextAttributes>(this, atDefaultText)) {}

TCustomRichEdit::~TCustomRichEdit() = default;

std::unique_ptr<NativeEdit> TCustomRichEdit::CreateNative(DWORD) const {
  return NativeEdit::Create(NativeEdit::Kind::Rich);
}

void TCustomRichEdit::CreateWnd() {
  // Address detection and the event mask belong to the window: a new window starts without them.
  eventMask_ = 0;
  TCustomMemo::CreateWnd();
  if (Native() && lineLimit_ > 0) Native()->SetLineLimit(lineLimit_);
}

void TCustomRichEdit::SetLineLimit(int Value) {
  lineLimit_ = std::max(Value, 0);
  if (Native()) Native()->SetLineLimit(lineLimit_);
}

namespace platform_testing {

int LaidOutLines(TCustomRichEdit* edit) {
  edit->HandleNeeded();
  return edit->Native() ? edit->Native()->LaidOutLines() : 0;
}

int DocumentLines(TCustomRichEdit* edit) {
  edit->HandleNeeded();
  return edit->Native() ? edit->Native()->DocumentBlocks() : 0;
}

}  // namespace platform_testing

bool TCustomRichEdit::NotifyLink(const TMessage& Message) {
  if (!(eventMask_ & ENM_LINK) || !Native()) return false;
  int start, end;
  if (!Native()->LinkAt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam), start, end)) return false;
  ENLINK link;
  link.nmhdr.hwndFrom = Handle();
  link.nmhdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(Handle(), GWL_ID));
  link.nmhdr.code = EN_LINK;
  link.msg = Message.Msg;
  link.wParam = Message.WParam;
  link.lParam = Message.LParam;
  link.chrg.cpMin = start;
  link.chrg.cpMax = end;
  // The parent's WM_NOTIFY comes back to the control that sent it as CN_NOTIFY.
  return Perform(CN_NOTIFY, link.nmhdr.idFrom, reinterpret_cast<LPARAM>(&link)) != 0;
}

void TCustomRichEdit::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case EM_AUTOURLDETECT:
      if (Native()) Native()->SetUrlDetect(Message.WParam != 0);
      Message.Result = 0;
      return;
    case EM_GETEVENTMASK: Message.Result = static_cast<LRESULT>(eventMask_); return;
    case EM_SETEVENTMASK:
      Message.Result = static_cast<LRESULT>(eventMask_);
      eventMask_ = static_cast<DWORD>(Message.LParam);
      return;
    case EM_EXSETSEL:
      if (Native() && Message.LParam) {
        const auto* range = reinterpret_cast<const CHARRANGE*>(Message.LParam);
        Native()->SetSel(range->cpMin, range->cpMax);
      }
      return;
    case EM_EXGETSEL:
      if (Native() && Message.LParam) {
        int start, end;
        Native()->GetSel(start, end);
        auto* range = reinterpret_cast<CHARRANGE*>(Message.LParam);
        range->cpMin = start;
        range->cpMax = end;
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
      // A handler that answers the link notification keeps the mouse message from the edit.
      if (NotifyLink(Message)) return;
      break;
    default: break;
  }
  TCustomMemo::DefaultHandler(Message);
}

// ---- TRichEditLog -------------------------------------------------------------------------------------------------

std::unique_ptr<NativeEdit> TRichEditLog::CreateNative(DWORD) const { return NativeLog::Create(); }

void TRichEditLog::AppendLine(const String& Line, TColor Color) {
  HandleNeeded();
  static_cast<NativeLog*>(Native())->AppendLine(Line, static_cast<COLORREF>(ColorToRGB(Color)));
}
