#pragma once
// The class library's Buttons unit: push buttons with a glyph (TBitBtn, with the standard kinds) and windowless
// tool buttons (TSpeedButton) that can work as a group. A glyph is a strip of up to four equal images, one per
// state: up, disabled, down, exclusive (held down).

#include <memory>

#include "platform/vcl/StdCtrls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
// 1 to 4 images in a glyph strip.
using TNumGlyphs = int;
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

// Where a glyph of GlyphSize (0 x 0: none) and a caption go inside Client, moved by Offset: Margin -1 centres;
// Spacing -1 spreads glyph and caption evenly; DT_RIGHT in BiDiFlags swaps left and right. Answers the caption's
// rectangle and puts the glyph's top-left corner into GlyphPos.
TRect CalcButtonLayout(TCanvas* Canvas, TPoint GlyphSize, const TRect& Client, TPoint Offset, const String& Caption,
                       TButtonLayout Layout, int Margin, int Spacing, UINT BiDiFlags, TPoint& GlyphPos);

// A tool button's face in State: a push frame, or for a flat one an edge only while down or hot (HotLook: under
// the mouse and enabled, or being designed), the checker of the held-down look, and the middle filled with
// Color where an opaque flat button shows no edge. Answers the content rectangle and the press offset.
TRect DrawSpeedButtonFace(TCanvas* Canvas, TRect Client, TButtonState State, bool Flat, bool HotLook,
                          bool MouseInControl, bool Transparent, TColor Color, TPoint& Offset);

// What a standard kind sets on a bitmap button.
struct TBitBtnKindInfo {
  const char* Caption;
  const char* GlyphName;  // the two-image glyph resource
  TModalResult Result;
  bool Default;
  bool Cancel;
};
const TBitBtnKindInfo& BitBtnKindInfo(TBitBtnKind Kind);
// Whether a button still has a kind's Default, Cancel and ModalResult.
bool ButtonMatchesKind(TButton* Button, TBitBtnKind Kind);
// Gives a button a kind's Default, Cancel and ModalResult, and its caption (while the form loads, only when the
// caption is still empty).
void ApplyButtonKind(TButton* Button, TBitBtnKind Kind);

// Lays out and draws a glyph (the image of State from a strip of NumGlyphs) and a caption inside Client, moved by
// Offset; the glyph's bottom-left pixel colour is transparent when Transparent is set. Margin -1 centres;
// Spacing -1 spreads glyph and caption evenly. Answers where the caption went.
TRect DrawButtonGlyph(TCanvas* Canvas, TBitmap* Glyph, TNumGlyphs NumGlyphs, const TRect& Client, TPoint Offset,
                      const String& Caption, TButtonLayout Layout, int Margin, int Spacing, TButtonState State,
                      bool Transparent, UINT BiDiFlags);

class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;

  // The glyph strip itself: drawing into it or loading a file changes the button.
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  // Reading the kind answers bkCustom once the button no longer matches its kind's settings.
  TBitBtnKind Kind();
  void SetKind(TBitBtnKind Value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);
  TNumGlyphs NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(TNumGlyphs Value);
  TButtonStyle Style() const { return style_; }
  void SetStyle(TButtonStyle Value);
  // bkClose closes the form; bkHelp opens the help of the nearest control with a help context.
  void Click() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void SetButtonStyle(bool ADefault) override;
  virtual void DrawItem(const DRAWITEMSTRUCT& Item);

 private:
  void GlyphChanged(TObject* Sender);
  std::unique_ptr<TBitmap> glyph_;
  TBitBtnKind kind_ = bkCustom;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
  TNumGlyphs numGlyphs_ = 1;
  TButtonStyle style_ = bsAutoDetect;
  bool modifiedGlyph_ = false;
  bool isFocused_ = false;
  std::unique_ptr<TCanvas> canvas_;
};

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(TNumGlyphs Value);
  // Buttons of one parent with the same non-zero GroupIndex work as a set: one is down at a time (or none with
  // AllowAllUp). Only a grouped button can be down.
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int Value);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool Value);
  bool Down() const { return down_; }
  void SetDown(bool Value);
  // No border unless the mouse is over the button or it is down.
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);
  void Click() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void UpdateExclusive();
  void UpdateTracking();
  void GlyphChanged(TObject* Sender);
  std::unique_ptr<TBitmap> glyph_;
  TNumGlyphs numGlyphs_ = 1;
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  bool down_ = false;
  bool flat_ = false;
  bool transparent_ = true;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
  TButtonState state_ = bsUp;
  bool dragging_ = false;
  bool mouseInControl_ = false;
};
