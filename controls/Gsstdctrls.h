#pragma once
// The suite's standard-controls unit: glyph settings (a glyph, a hover glyph and their transparency) and the
// tabbed button palette with its hint.

#include <memory>
#include <vector>

#include "controls/Gsclasses.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

namespace Gsstdctrls {

using Gsclasses::TButtonState;

// ---- Glyph settings ---------------------------------------------------------------------------------------
class TGsGlyphSettings : public TPersistent {
 public:
  TGsGlyphSettings();
  ~TGsGlyphSettings() override;

  TBitmap* NormalGlyph() const { return normalGlyph_.get(); }
  void SetNormalGlyph(TBitmap* Value) { normalGlyph_->Assign(Value); }
  TColor TransparentColor() const { return transparentColor_; }
  virtual void SetTransparentColor(TColor Value);
  bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool Value);
  // From glyph settings: the normal glyph, Transparent and TransparentColor (never a hover glyph).
  void Assign(TPersistent* Source) override;

  TNotifyEvent OnChange;

 protected:
  virtual void DoChange();
  void DoGlyphChange(TObject*) { DoChange(); }

 private:
  std::unique_ptr<TBitmap> normalGlyph_;
  TColor transparentColor_ = clNone;
  bool transparent_ = false;
};

class TGsActiveGlyphSettings : public TGsGlyphSettings {
 public:
  TGsActiveGlyphSettings();
  ~TGsActiveGlyphSettings() override;
  TBitmap* HoverGlyph() const { return hoverGlyph_.get(); }
  void SetHoverGlyph(TBitmap* Value) { hoverGlyph_->Assign(Value); }
  void SetTransparentColor(TColor Value) override;
  void SetTransparent(bool Value) override;

 private:
  std::unique_ptr<TBitmap> hoverGlyph_;
};

// ---- Palette tab control ----------------------------------------------------------------------------------
using TComponentClass = TClassOf<TComponent, TComponent*>;
using TButtonClickEvent = TEvent<void(TObject* Sender, const int Index)>;
enum TTabsBackgroundStyle { tbsSolid, tbsVertGradient };

class TGsTabButtons;

// One button of a palette: an image standing for a class.
class TGsPalleteButton {
 public:
  explicit TGsPalleteButton(TGsTabButtons* Palette) : palette_(Palette) {}
  int GetIndex() const;
  String Hint;
  int ImageIndex = 0;
  TComponentClass ComponentClass;
  bool ShowHint = false;

 private:
  TGsTabButtons* palette_;
};

// One palette: a named tab and its buttons (owned).
class TGsTabButtons {
 public:
  explicit TGsTabButtons(const String& Caption) : Caption(Caption) {}
  TGsPalleteButton* AddButton(TComponentClass ComponentClass, int ImageIndex);
  TGsPalleteButton* GetButton(int Index) const { return buttons_[Index].get(); }
  int GetCount() const { return static_cast<int>(buttons_.size()); }
  String Caption;

 private:
  friend class TGsPalleteButton;
  std::vector<std::unique_ptr<TGsPalleteButton>> buttons_;
};

// The hint window of the palette's buttons.
class TGsButtonHint : public THintWindow {
 public:
  using THintWindow::THintWindow;
  TGsPalleteButton* Button = nullptr;
};

class TGsTabControl : public TCustomControl {
 public:
  explicit TGsTabControl(TComponent* AOwner);
  ~TGsTabControl() override;

  int ActiveIndex() const { return activeIndex_; }
  void SetActiveIndex(int Value) { activeIndex_ = Value; }
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int Value) { buttonWidth_ = Value; }
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int Value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value) { images_ = Value; }
  int LeftIndent() const { return leftIndent_; }
  void SetLeftIndent(int Value);
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  int TopIndent() const { return topIndent_; }
  void SetTopIndent(int Value);
  int TabHeight() const { return tabHeight_; }
  void SetTabHeight(int Value);
  TTabsBackgroundStyle BackgroundStyle() const { return backgroundStyle_; }
  void SetBackgroundStyle(TTabsBackgroundStyle Value);
  int Count() const { return GetCount(); }
  TGsButtonHint* HintWindow() const { return hint_; }

  TGsTabButtons* Add(const String& Caption);
  // The palette named exactly Caption (created at the end when there is none) gets the button.
  TGsPalleteButton* AddButton(const String& PaletteName, TComponentClass ComponentClass, int ImageIndex);
  TGsTabButtons* GetPaletteByName(const String& Caption) const;
  TGsTabButtons* GetTabButtons(int Index) const { return palettes_[Index].get(); }
  int GetCount() const { return static_cast<int>(palettes_.size()); }
  // A button of the active palette.
  TGsPalleteButton* GetButton(int Index) const;
  bool TabExist(int Index) const { return Index >= 0 && Index < GetCount(); }
  bool ButtonExist(int Index) const;
  int GetTabAtPos(int X, int Y);
  int GetButtonAtPos(int X, int Y) const;
  void RefreshButton(int Index);
  void ShowButtonHint(TGsPalleteButton* Button);
  void HideButtonHint();
  void Dispatch(TMessage& Message) override;

  TButtonClickEvent OnButtonClick;

 protected:
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void DoButtonClick(int Index);
  void PaintTab(int Index, TRect Rect);
  void PaintTabBorder(const TRect& Rect, bool Active);
  void PaintButtons();
  void PaintButton(const TRect& Rect, int ImageIndex, TButtonState State);
  void PaintPage(const TRect& Rect);

 private:
  TRect TabsRect();
  TRect ButtonsRect();
  TRect TabRect(int Index);
  TRect ButtonRect(int Index) const;
  void DoHintTimer(TObject* Sender);
  void DoHideTimer(TObject* Sender);

  int activeIndex_ = 0;
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  int pressedIndex_ = -1;
  TTimer* hideTimer_ = nullptr;  // owned as components
  TTimer* hintTimer_ = nullptr;
  TGsButtonHint* hint_ = nullptr;
  int hoverIndex_ = -1;
  TCustomImageList* images_ = nullptr;
  int leftIndent_ = 2;
  int margin_ = 2;
  std::vector<std::unique_ptr<TGsTabButtons>> palettes_;
  int topIndent_ = 2;
  int tabHeight_ = 21;
  TTabsBackgroundStyle backgroundStyle_ = tbsSolid;
};

}  // namespace Gsstdctrls
