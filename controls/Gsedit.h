#pragma once
// The suite's edit unit: edits and the memo with a text margin and a themed single border.

#include <initializer_list>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

namespace Gsedit {

// A memo that keeps Margin pixels free at the left and right of its text.
class TGsMemo : public TCustomMemo {
 public:
  explicit TGsMemo(TComponent* AOwner);
  ~TGsMemo() override;

  // Appends Text as a new line.
  void Add(const String& Text);
  // Appends Format(FormatText, Args) as a new line.
  void Add(const String& FormatText, std::initializer_list<TVarRec> Args);

  int Margin() const { return margin_; }
  void SetMargin(int Value);
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateWnd() override;
  // The text rectangle in client coordinates.
  virtual TRect GetEditRect();
  void UpdateEditRect();
  void RedrawBorder();

 private:
  int margin_ = 0;
};

}  // namespace Gsedit
