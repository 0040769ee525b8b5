#pragma once
// A rich-text edit that highlights web addresses in its text and reports a click on one through OnURLClick.

#include "platform/vcl/ComCtrls.h"

using TURLClickEvent = TEvent<void(TObject* Sender, const String& URL)>;

class TRichEditURL : public TRichEdit {
 public:
  explicit TRichEditURL(TComponent* AOwner) : TRichEdit(AOwner) {}
  TURLClickEvent OnURLClick;
  void DoURLClick(const String& URL);
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateWnd() override;
};
