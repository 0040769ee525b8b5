#pragma once
// The look of push buttons, check boxes, radio buttons and group boxes. The class library's controls keep the
// state and handle the clicks; this only paints what they say. Private to platform/.

#include <memory>
#include <string>

#include "platform/qt/NativeWidget.h"

namespace platform_detail::platform_qt {

class NativeButton : public NativeWidget {
 public:
  enum class Kind { Push, Check, Radio, Group };
  static std::unique_ptr<NativeButton> Create(Kind kind);

  Kind kind() const { return kind_; }
  // '&' marks the mnemonic ("&&" is one '&').
  void SetCaption(const std::string& caption);
  // Held down by the mouse or the space bar.
  void SetPressed(bool pressed);
  // 0 unchecked, 1 checked, 2 greyed.
  void SetCheckState(int state);
  // A push button drawn as the dialog's default button.
  void SetDefault(bool isDefault);
  // Check boxes and radio buttons: the text left of the box.
  void SetTextLeft(bool left);
  // Group boxes: the height of the caption line, where the frame starts.
  int CaptionHeight() const;
  // The text colour is the caption's only: the box and its mark keep the window colours, as the system
  // draws them whatever the control's font colour.
  void SetColors(COLORREF background, COLORREF text) override;

 protected:
  // Around the caption of a check box or radio button, inside the face of a push button; none on a group box.
  bool FocusMark(RECT& r) const override;
  // A themed check box or radio button: where it has no pixels of its own, the parent's painting shows (a group
  // box's frame line under it stays visible). The classic ones fill their rectangle with their colour.
  bool ShowsParentBackground() const override;

 private:
  NativeButton(Kind kind, QWidget* widget) : NativeWidget(widget), kind_(kind) {}
  Kind kind_;
};

}  // namespace platform_detail::platform_qt
