// Turning on the rich edit's address detection and raising OnURLClick for a click on an address.
#include "components/RichEditURL.h"

void TRichEditURL::DoURLClick(const String& URL) {
  if (OnURLClick) OnURLClick(this, URL);
}

void TRichEditURL::CreateWnd() {
  TRichEdit::CreateWnd();
  // Detection and the link notification are set up again each time the window is made.
  SendMessageA(Handle(), EM_AUTOURLDETECT, TRUE, 0);
  const LRESULT mask = SendMessageA(Handle(), EM_GETEVENTMASK, 0, 0);
  SendMessageA(Handle(), EM_SETEVENTMASK, 0, mask | ENM_LINK);
}

void TRichEditURL::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
    if (header && header->code == EN_LINK) {
      const auto* link = reinterpret_cast<const ENLINK*>(header);
      if (link->msg == WM_LBUTTONDOWN) {
        // A failing click report must not keep the notification from the edit.
        try {
          CHARRANGE range = link->chrg;
          SendMessageA(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
          DoURLClick(SelText());
        } catch (...) {
        }
      }
    }
  }
  TRichEdit::Dispatch(Message);
}
