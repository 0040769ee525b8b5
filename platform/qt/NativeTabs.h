#pragma once
// The look of a tab control: a row of tabs over a framed page area. The class library's tab control keeps
// the tabs and the index and decides what a click does. Private to platform/.

#include <memory>
#include <string>
#include <vector>

#include "platform/qt/NativeWidget.h"

namespace platform_detail::platform_qt {

class NativeTabs : public NativeWidget {
 public:
  static std::unique_ptr<NativeTabs> Create();

  void SetTabs(const std::vector<std::string>& captions);
  // -1 shows no tab as selected.
  void SetCurrent(int index);
  // The tab under a client point, or -1.
  int TabAt(int x, int y) const;
  RECT TabRect(int index) const;
  // The page area inside the frame, client coordinates.
  RECT DisplayRect() const;

 protected:
  // Inside the selected tab.
  bool FocusMark(RECT& r) const override;

 private:
  explicit NativeTabs(QWidget* widget) : NativeWidget(widget) {}
};

}  // namespace platform_detail::platform_qt
