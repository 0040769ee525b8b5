#pragma once
// The flat bitmap button, the tool button and the glyph machinery they share: a glyph strip of up to four
// equal images (up, disabled, down, exclusive) whose state images are made once and kept in image lists shared
// by every glyph of the same image size.
//
// Why these are classes of their own beside the platform's TBitBtn and TSpeedButton (platform/vcl/Buttons.h),
// whose properties and much of whose message handling they repeat: TBitBtnNew is drawn flat (a one-pixel frame
// around a fill that follows the state, with its own down, press and hover colours), remembers whether the
// mouse is over it, can stay down and raises a right-click event; both hold their glyph strip in a TButtonGlyph
// whose state images live in the shared cache below. The platform's buttons draw their single glyph bitmap
// each time in the classic look. Sharing the repeated parts would make the platform's buttons depend on this
// cache, which lives above the platform.

#include <array>
#include <memory>
#include <vector>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

// An image list of one image size with a set of slots in use; a released slot's image stays for reuse.
class TGlyphList : public TImageList {
 public:
  TGlyphList(int AWidth, int AHeight) : TImageList(nullptr, AWidth, AHeight) {}
  // Reserves a slot and puts the image there, masked with MaskColor; answers the slot.
  int AddMasked(TBitmap* Image, TColor MaskColor);
  void Delete(int Index);
  // The slots in use.
  int Count() const { return count_; }

 private:
  int AllocateIndex();
  std::vector<bool> used_;
  int count_ = 0;
};

// The glyph lists of the process, by image size.
class TGlyphCache {
 public:
  TGlyphList* GetList(int AWidth, int AHeight);
  // Frees a list that no longer holds any image in use.
  void ReturnList(TGlyphList* List);
  bool Empty() const { return lists_.empty(); }

 private:
  std::vector<std::unique_ptr<TGlyphList>> lists_;
};

// A glyph strip with its state images.
class TButtonGlyph {
 public:
  TButtonGlyph();
  ~TButtonGlyph();
  TButtonGlyph(const TButtonGlyph&) = delete;
  TButtonGlyph& operator=(const TButtonGlyph&) = delete;

  TBitmap* Glyph() const { return strip_.get(); }
  // Copies the strip; a strip of square images (fewer than five) counts its images by itself.
  void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(TNumGlyphs Value);
  TColor TransparentColor() const { return transparentColor_; }
  // Releases every state image.
  void Invalidate();
  // The slot of the state's image, made when needed; -1 without a strip.
  int CreateButtonGlyph(TButtonState State);
  TGlyphList* GlyphList() const { return glyphList_; }
  // Lays out and draws glyph and caption in Client; answers the caption's rectangle.
  TRect Draw(TCanvas* Canvas, const TRect& Client, TPoint Offset, const String& Caption, TButtonLayout Layout,
             int Margin, int Spacing, TButtonState State, bool Transparent, UINT BiDiFlags);

  TNotifyEvent OnChange;

 private:
  void GlyphChanged(TObject* Sender);
  void DrawButtonGlyph(TCanvas* Canvas, TPoint At, TButtonState State, bool Transparent);
  void DrawButtonText(TCanvas* Canvas, const String& Caption, TRect Bounds, TButtonState State, UINT BiDiFlags);

  std::unique_ptr<TBitmap> strip_;
  TGlyphList* glyphList_ = nullptr;
  std::array<int, 4> indexes_{-1, -1, -1, -1};
  TColor transparentColor_ = clOlive;
  TNumGlyphs numGlyphs_ = 1;
};

// The process's glyph cache while any glyph exists (null otherwise).
TGlyphCache* GlyphCache();

// An owner-drawn push button drawn flat: a one-pixel frame around a fill that follows its state.
class TBitBtnNew : public TButton {
 public:
  explicit TBitBtnNew(TComponent* AOwner);
  ~TBitBtnNew() override;

  // The strip itself: loading a file into it changes the button.
  TBitmap* GetGlyph() const { return glyph_->Glyph(); }
  void SetGlyph(TBitmap* Value);
  TBitBtnKind Kind();
  void SetKind(TBitBtnKind Value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  TNumGlyphs NumGlyphs() const { return glyph_->NumGlyphs(); }
  void SetNumGlyphs(TNumGlyphs Value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);
  TButtonStyle Style() const { return style_; }
  void SetStyle(TButtonStyle Value);
  bool Down = false;
  TColor DownColor = TColor(0xF0CAA6);
  TColor PressColor = TColor(0xF0CAA6);
  TColor OnMouseColor = TColor(0xC0C0C0);
  TNotifyEvent RightClick;

  HPALETTE GetPalette();
  // Whether the caption is kept with the form: only when it is not the kind's own.
  bool IsCaptionStored();
  bool IsFocused() const { return isFocused_; }
  bool MouseInside() const { return mouseInside_; }
  void Click() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  void SetButtonStyle(bool ADefault) override;
  virtual void DrawItem(const DRAWITEMSTRUCT& DrawItemStruct);

 private:
  void GlyphChanged(TObject* Sender);
  std::unique_ptr<TCanvas> canvas_;
  std::unique_ptr<TButtonGlyph> glyph_;
  TBitBtnKind kind_ = bkCustom;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
  TButtonStyle style_ = bsAutoDetect;
  bool isFocused_ = false;
  bool modifiedGlyph_ = false;
  bool mouseInside_ = false;
};

class TSpeedButtonNew;

// A tool button's action link: the checked state follows the action only in a group that may be all up, and the
// group index only while the button's equals the action's.
class TSpeedButtonActionLinkNew : public TControlActionLink {
 public:
  explicit TSpeedButtonActionLinkNew(TSpeedButtonNew* AClient);
  bool IsCheckedLinked() override;
  bool IsGroupIndexLinked() override;
  // The action tells its links after its value changed: the link compares with the value before.
  void SetChecked(bool Value) override;
  void SetGroupIndex(int Value) override;
  // The action's group index as the link last saw it.
  int ActionGroupIndex = 0;

 private:
  TSpeedButtonNew* client_;
};

// A windowless tool button with the shared glyph machinery; grouped buttons work as a radio set.
class TSpeedButtonNew : public TGraphicControl {
 public:
  explicit TSpeedButtonNew(TComponent* AOwner);
  ~TSpeedButtonNew() override;

  TBitmap* GetGlyph() const { return glyph_->Glyph(); }
  void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return glyph_->NumGlyphs(); }
  void SetNumGlyphs(TNumGlyphs Value);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool Value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int Value);
  bool Down() const { return down_; }
  void SetDown(bool Value);
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  TButtonState State() const { return state_; }
  bool MouseInControl() const { return mouseInControl_; }

  void Click() override;
  void Dispatch(TMessage& Message) override;

 protected:
  // A change of the linked custom action: its group index and image.
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  std::unique_ptr<TControlActionLink> CreateActionLink() override;
  void Loaded() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void GlyphChanged(TObject* Sender);
  void UpdateExclusive();
  void UpdateTracking();
  std::unique_ptr<TButtonGlyph> glyph_;
  bool allowAllUp_ = false;
  int groupIndex_ = 0;
  bool down_ = false;
  bool flat_ = false;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
  bool transparent_ = true;
  TButtonState state_ = bsUp;
  bool dragging_ = false;
  bool mouseInControl_ = false;
};

// A glyph made from an action's image: the list's image size on 0xFF00FF; null when the action has no valid image.
std::unique_ptr<TBitmap> ActionGlyph(TObject* Action);

// Draws a button's face in the old or the new look; answers the rectangle left for the content.
TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, int BevelWidth, TButtonStyle Style, bool IsRounded,
                     bool IsDown, bool IsFocused);
