#pragma once
// The suite's stand-alone controls, one section each in this order, with the files that hold their bodies:
//  - margins (TGsIndent, TGsMargins): Gscollection_margins.cpp; the shared drawing routines (aligned text,
//    resource bitmaps, focus rectangle, button edges): Gscollection_routines.cpp
//  - alert window: Gscollection_alert.cpp (state, input, messages) and Gscollection_alertpaint.cpp (drawing);
//    alert list: Gscollection_alertlist.cpp
//  - flip panel, flip box and flip container: Gscollection_flip.cpp
//  - link label and HTML label: Gscollection_labels.cpp
//  - glyph button and glyph: Gscollection_glyphs.cpp
//  - float panel: Gscollection_float.cpp
//  - header panel: Gscollection_header.cpp
//  - splitter bar with its grips: Gscollection_splitter.cpp
//  - the owner-drawn push button that the main window places under its grid: Gscollection.cpp (state, input,
//    messages) and Gscollection_paint.cpp (its face)
//  - associated label: Gscollection_label.cpp
//  - group header, tree view, and the container beside the progress bar (which has no body):
//    Gscollection_headers.cpp
//  - icon list: Gscollection_iconlist.cpp
//  - framed image and panel: Gscollection_panels.cpp
//  - toolbar with its items: Gscollection_toolbar.cpp
//  - expand panel: Gscollection_expand.cpp
//  - info panel and option button: Gscollection_infopanel.cpp
//  - HTML hint window: Gscollection_hint.cpp
//  - path control: Gscollection_path.cpp
// Helpers the bodies share are in GscollectionInternal.h.

#include <initializer_list>
#include <memory>
#include <vector>

#include "controls/Gsclasses.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsstdctrls.h"
#include "controls/Gsthemessupport.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ScrollingControls.h"
#include "platform/vcl/StdCtrls.h"

namespace Gscollection {

using Gsclasses::TOrientation;
using Gsthemessupport::TColorScheme;

// ==== Stand-alone controls: margins, shared drawing routines ==============================================

// A pair of offsets owned by a control as a published sub-object; every write notifies, also of an unchanged
// value, so the owner re-lays itself out.
class TGsIndent : public TPersistent {
 public:
  TGsIndent() = default;
  // From another indent (or margins): Left then Top through the setters; any other source raises the
  // assignment error.
  void Assign(TPersistent* Source) override;
  int Left() const { return left_; }
  void SetLeft(int Value);
  int Top() const { return top_; }
  void SetTop(int Value);

  TNotifyEvent OnChange;

 protected:
  virtual void DoChange();

  int left_ = 0;
  int top_ = 0;
};

// Four margins; AsRect is the area left inside a Width x Height box (not clamped).
class TGsMargins : public TGsIndent {
 public:
  TGsMargins() = default;
  // The indent's part, then (from margins) Bottom and Right: four notifications in that order.
  void Assign(TPersistent* Source) override;
  int Bottom() const { return bottom_; }
  void SetBottom(int Value);
  int Right() const { return right_; }
  void SetRight(int Value);
  // All four, then one notification.
  void SetRect(int Left, int Top, int Right, int Bottom);
  TRect AsRect(int Width, int Height) const;

 private:
  int bottom_ = 0;
  int right_ = 0;
};

enum TPathButtonState { ptNormal, ptDown, ptHover, ptHoverActive };

using Gsclasses::TButtonEdge;
using Gsclasses::TWrapKind;

// Text in Rect without prefix processing and without background; a single line takes the vertical alignment.
// Disabled text is embossed (highlight one pixel right and down, then shadow), leaving the font colour at the
// shadow colour.
void DrawAlignedText(TCanvas* Canvas, const TRect& Rect, const String& Text, TAlignment Alignment,
                     TVerticalAlignment VerticalAlignment, TWrapKind WrapKind, bool RightToLeft, bool Disabled);
// A named bitmap of the program drawn at (X, Y): as is (32-bit ones blended), or leaving out TransparentColor.
void DrawResourceBitmap(TCanvas* Canvas, int X, int Y, const String& ResourceName);
void DrawTransparentResourceBitmap(TCanvas* Canvas, int X, int Y, const String& ResourceName, TColor TransparentColor);
// The dotted focus rectangle in black and white whatever the canvas's colours.
void DrawBlackWhiteFocusRect(TCanvas* Canvas, const TRect& Rect);
// The three looks of a small push-button face; ptNormal fills with the current brush, a state outside the
// four draws nothing. Edge is not used.
void DrawSchemeButtonEdge(TCanvas* Canvas, const TRect& Rect, TButtonEdge Edge, TPathButtonState State);
void DrawClassicButtonEdge(TCanvas* Canvas, const TRect& Rect, TButtonEdge Edge, TPathButtonState State);
void DrawThemedButtonEdge(TWinControl* Control, TCanvas* Canvas, const TRect& Rect, TButtonEdge Edge,
                          TPathButtonState State);

// ==== End of stand-alone controls: margins, shared drawing routines ========================================

// ==== Stand-alone controls: alert window and alert list ==================================================

enum TBackgroundStyle { btAuto, btSolid, btCustom };
enum TGlyphPosition { gpLeft, gpLeftTop, gpTop };
enum TAlertOption { aoAutoSize, aoCloseButton, aoHtmlText, aoOptionsLink };
using TAlertOptions = Set<TAlertOption>;
enum TPopupLocation { plLeft, plRight };
enum TMessageBeepSound { msNone, msIconExclamation, msIconHand, msOk, msIconQuestion, msIconAsterisk };
using TCustomDrawEvent = TEvent<void(TObject* Sender, const TRect& DrawRect)>;
using Gsclasses::TGsHtmlClickEvent;

// A notice that slides out of the desktop panel at a bottom (or top) corner of the screen, stays for CloseDelay
// while the pointer is not over it and slides back in. Notices open at the same time stack above each other.
// It is a top-level, topmost window that never takes the activation; it is shown only by Popup.
class TGsAlertWindow : public TCustomControl {
 public:
  explicit TGsAlertWindow(TComponent* AOwner);
  ~TGsAlertWindow() override;

  bool AdaptiveColors() const { return adaptiveColors_; }
  void SetAdaptiveColors(bool Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TBackgroundStyle BackgroundStyle() const { return backgroundStyle_; }
  void SetBackgroundStyle(TBackgroundStyle Value);
  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  int CloseDelay() const { return closeDelay_; }
  void SetCloseDelay(int Value);
  Gsstdctrls::TGsActiveGlyphSettings* CloseGlyph() const { return closeGlyph_.get(); }
  void SetCloseGlyph(Gsstdctrls::TGsActiveGlyphSettings* Value) { closeGlyph_->Assign(Value); }
  TColor ForegroundColor() const { return foregroundColor_; }
  void SetForegroundColor(TColor Value);
  TGlyphPosition GlyphPosition() const { return glyphPosition_; }
  void SetGlyphPosition(TGlyphPosition Value);
  TFont* HeaderFont() const { return headerFont_.get(); }
  void SetHeaderFont(TFont* Value);
  int HeaderSize() const { return headerSize_; }
  void SetHeaderSize(int Value);
  Gsstdctrls::TGsGlyphSettings* LargeGlyph() const { return largeGlyph_.get(); }
  void SetLargeGlyph(Gsstdctrls::TGsGlyphSettings* Value);
  TAlertOptions Options() const { return options_; }
  void SetOptions(TAlertOptions Value);
  const String& OptionsText() const { return optionsText_; }
  void SetOptionsText(const String& Value);
  TPopupLocation PopupLocation = plRight;
  TMessageBeepSound PopupSound = msNone;
  Gsstdctrls::TGsGlyphSettings* SmallGlyph() const { return smallGlyph_.get(); }
  void SetSmallGlyph(Gsstdctrls::TGsGlyphSettings* Value);
  const String& Text() const { return text_; }
  void SetText(const String& Value);
  TGsMargins* TextMargins() const { return textMargins_.get(); }
  void SetTextMargins(TGsMargins* Value) { textMargins_->Assign(Value); }
  TVerticalAlignment VerticalAlignment() const { return verticalAlignment_; }
  void SetVerticalAlignment(TVerticalAlignment Value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);

  // Slides the notice in (again from height 0 when it is sliding).
  void Popup();
  // A non-empty Text replaces the text as it stands (no resize); a non-zero Delay becomes CloseDelay.
  void Popup(const String& Text, int Delay);
  // The text formatted from Format and Args, checked against their kinds.
  void Popup(const String& Format, std::initializer_list<TVarRec> Args);
  // Starts the slide-out whatever the pointer does.
  void Close();
  // Hidden at once; frees its place in the stack; OnClose, then OnAlertClosing, after which the notice is not
  // touched again (its owner may free it there).
  virtual void DoClose();
  void AdjustSize() override;
  void Assign(TPersistent* Source) override;
  void Dispatch(TMessage& Message) override;

  bool PoppedUp() const { return poppedUp_; }
  // True from the start of the destructor: such a notice is never freed again.
  bool Destroying() const { return destroying_; }
  virtual TRect GetCloseButtonRect();
  virtual TRect GetOptionsTextRect();
  int GetPopupLeft();
  // The desktop panel's edge (ABE_*) and rectangle; the bottom edge and an empty strip under the screen when
  // there is none.
  UINT FindTaskbar(TRect& Rect);

  TNotifyEvent OnClose;
  TNotifyEvent OnCloseClick;
  TCustomDrawEvent OnCustomDrawHeader;
  TCustomDrawEvent OnCustomDrawMessage;
  TGsHtmlClickEvent OnLinkClick;
  TNotifyEvent OnOptionsClick;
  TNotifyEvent OnPopup;
  // Set by the owning list; raised last by DoClose.
  TNotifyEvent OnAlertClosing;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void DrawCloseButton(const TRect& Rect);
  virtual void DrawHeader(const TRect& Rect);
  virtual void DrawHeaderContent(const TRect& Rect);
  virtual void DrawMessage(const TRect& Rect);
  virtual void DrawMessageContent(const TRect& Rect);
  // A two-pixel frame over the whole window; the notice's own painting does not use it.
  virtual void RedrawBorder();
  virtual void SetGlyphs();
  virtual void DoCloseClick();
  virtual void DoCustomDrawHeader(const TRect& Rect);
  virtual void DoCustomDrawMessage(const TRect& Rect);
  virtual void DoHeaderFontChange(TObject* Sender);
  virtual void DoLinkClick(const String& Href);
  virtual void DoOptionsClick();
  virtual void DoPopup();

 private:
  void DoPopupTimer(TObject* Sender);
  void DoDelayTimer(TObject* Sender);
  void DoGlyphChange(TObject* Sender);
  void DoMarginsChange(TObject* Sender);
  void Place(int Y, int NewHeight);
  TColor FillColor() const;
  TRect HeaderRect();
  TRect MessageRect();
  TRect TextRect();
  String LinkAt(int X, int Y);
  void RestoreCursor();

  bool adaptiveColors_ = true;
  BYTE animation_ = 0;  // 0 idle, 1 sliding in, 2 sliding out
  TAlignment alignment_ = taLeftJustify;
  bool adjusting_ = false;
  TBackgroundStyle backgroundStyle_ = btAuto;
  String caption_;
  bool closeHover_ = false;
  int closeDelay_ = 5000;
  std::unique_ptr<Gsstdctrls::TGsActiveGlyphSettings> closeGlyph_;
  std::unique_ptr<TTimer> delayTimer_;
  int layoutHeight_ = 0;
  TColor foregroundColor_ = static_cast<TColor>(0xF0CAA6);
  TGlyphPosition glyphPosition_ = gpLeft;
  std::unique_ptr<TFont> headerFont_;
  int headerSize_ = 22;
  int stackOffset_ = 0;
  bool poppedUp_ = false;
  std::unique_ptr<Gsstdctrls::TGsGlyphSettings> largeGlyph_;
  TAlertOptions options_{aoCloseButton, aoOptionsLink};
  String optionsText_ = "Options";
  std::unique_ptr<TTimer> popupTimer_;
  bool inPopup_ = false;
  int fullHeight_ = 0;
  std::unique_ptr<Gsstdctrls::TGsGlyphSettings> smallGlyph_;
  String text_;
  std::unique_ptr<TGsMargins> textMargins_;
  TVerticalAlignment verticalAlignment_ = taVerticalCenter;
  bool wordWrap_ = false;
  bool handCursor_ = false;  // the application-wide cursor is our hand over a link
  bool destroying_ = false;
  // Cleared when the notice goes, so a caller up the stack of DoClose can tell.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Creates, keeps and disposes of notices; a closing notice is taken out (AutoRemove) and freed (AutoRelease).
class TGsAlertList : public TComponent {
 public:
  explicit TGsAlertList(TComponent* AOwner);
  ~TGsAlertList() override;

  TGsAlertWindow* Add(const String& Caption, const String& Text, bool Popup);
  void Add(TGsAlertWindow* Notice, bool Popup);
  TGsAlertWindow* AddCopy(TGsAlertWindow* Notice, bool Popup);
  void Remove(TGsAlertWindow* Notice);
  int IndexOf(TGsAlertWindow* Notice) const;
  int Count() const { return static_cast<int>(alerts_.size()); }
  TGsAlertWindow* GetAlert(int Index) const { return alerts_.at(Index); }
  // Replaces the entry; the old notice is not freed.
  void SetAlert(int Index, TGsAlertWindow* Notice) { alerts_.at(Index) = Notice; }
  // Frees every notice in the list and empties it.
  void Clear();

  bool AutoRelease = true;
  bool AutoRemove = true;

 protected:
  virtual void DoAlertClosing(TObject* Sender);

 private:
  // Takes the entries out and stops listening to them, so freeing them calls nothing back.
  std::vector<TGsAlertWindow*> Detach();
  std::vector<TGsAlertWindow*> alerts_;
};

// ==== End of stand-alone controls: alert window and alert list =============================================

// ==== Stand-alone controls: flip panels and their container ================================================

// The panel's body: its colour, a gradient down to BackgroundColor, or the parent showing through. (Scoped:
// the brush styles of the same names are in reach everywhere.)
enum class TFlipBackgroundStyle { bsSolid, bsVertGradient, bsTransparent };
enum TFlipKind { fkNone, fkButton, fkHeaderAndButton };
enum THeaderStyle {
  hsAuto,
  hsFadeAway,
  hsGradient,
  hsInverseGradient,
  hsOffice2007,
  hsSolid,
  hsTopGradient,
  hsTransparent,
  hsVista,
  hsWindowsLive
};
using Gsclasses::TDirection;

// A panel with a header strip that collapses it to the header and expands it again (by the header, its plus/
// minus button, the caption's accelerator or code); enclosing flip panels grow and shrink with it.
class TGsFlipPanel : public TCustomControl {
 public:
  explicit TGsFlipPanel(TComponent* AOwner);
  ~TGsFlipPanel() override;

  bool AdaptiveColors() const { return adaptiveColors_; }
  void SetAdaptiveColors(bool Value);
  bool AllowFlip = true;
  bool AutoCollapse = false;
  TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor Value);
  TFlipBackgroundStyle BackgroundStyle() const { return backgroundStyle_; }
  void SetBackgroundStyle(TFlipBackgroundStyle Value);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor Value);
  const String& CaptionCollapsed() const { return captionCollapsed_; }
  void SetCaptionCollapsed(const String& Value);
  TBitmap* CollapseGlyph() const { return collapseGlyph_.get(); }
  void SetCollapseGlyph(TBitmap* Value) { collapseGlyph_->Assign(Value); }
  TColorScheme ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TColorScheme Value);
  TDirection DrawDirection() const { return drawDirection_; }
  void SetDrawDirection(TDirection Value);
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool Value);
  TBitmap* ExpandGlyph() const { return expandGlyph_.get(); }
  void SetExpandGlyph(TBitmap* Value);
  TFlipKind FlipKind = fkHeaderAndButton;
  int FullHeight() const { return fullHeight_; }
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  TColor HeaderColor() const { return headerColor_; }
  void SetHeaderColor(TColor Value);
  TFont* HeaderFont() const { return headerFont_.get(); }
  void SetHeaderFont(TFont* Value);
  int HeaderHeight() const { return headerHeight_; }
  void SetHeaderHeight(int Value);
  THeaderStyle HeaderStyle() const { return headerStyle_; }
  void SetHeaderStyle(THeaderStyle Value);
  int Indent() const { return indent_; }
  void SetIndent(int Value);
  TGsMargins* InnerMargins() const { return innerMargins_.get(); }
  void SetInnerMargins(TGsMargins* Value) { innerMargins_->Assign(Value); }
  bool ParentHeaderFont() const { return parentHeaderFont_; }
  void SetParentHeaderFont(bool Value);
  bool ShowButtons() const { return showButtons_; }
  void SetShowButtons(bool Value);
  bool ShowGlyph() const { return showGlyph_; }
  void SetShowGlyph(bool Value);
  bool TransparentButtons() const { return transparentButtons_; }
  void SetTransparentButtons(bool Value);
  bool TransparentGlyph() const { return transparentGlyph_; }
  void SetTransparentGlyph(bool Value);

  void Flip() { SetExpanded(!expanded_); }
  void ExpandAll();
  void CollapseAll();
  // With AutoCollapse, collapses the sibling flip panels.
  void CollapsePanels();
  // Grows every enclosing flip panel by Delta.
  void ResizeParentFlip(int Delta);
  void RefreshBody();
  TRect GetButtonRect();
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void AdjustClientRect(TRect& Rect) override;
  // "FullHeight" is stored with the panel, so one stored collapsed expands to its former height.
  void DefineProperties(TFiler* Filer) override;
  void Paint() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void PaintBackground();
  virtual void PaintHeader();
  // Frames the window BorderWidth times on its window device context.
  virtual void RedrawBorder();
  virtual void DoHeaderFontChange(TObject* Sender);
  virtual void DoChange();

 private:
  void DrawPlusButton(int X, int Y);
  void DoMarginsChange(TObject* Sender);
  void DoGlyphChange(TObject* Sender);
  void ReadFullHeight(TReader* Reader);
  void WriteFullHeight(TWriter* Writer);
  TColor HeaderFillColor();

  bool adaptiveColors_ = true;
  TColor backgroundColor_ = clBtnFace;
  TFlipBackgroundStyle backgroundStyle_ = TFlipBackgroundStyle::bsSolid;
  TColor borderColor_ = clBlack;
  std::unique_ptr<TBitmap> collapseGlyph_;
  TColorScheme colorScheme_ = Gsthemessupport::csDefault;
  TDirection drawDirection_ = Gsclasses::diLeftToRight;
  bool expanded_ = true;
  std::unique_ptr<TBitmap> expandGlyph_;
  bool flipping_ = false;
  int fullHeight_ = 0;
  std::unique_ptr<TBitmap> glyph_;
  TColor headerColor_ = clBtnFace;
  std::unique_ptr<TFont> headerFont_;
  bool headerFontGuard_ = false;
  int headerHeight_ = 18;
  THeaderStyle headerStyle_ = hsSolid;
  int indent_ = 4;
  std::unique_ptr<TGsMargins> innerMargins_;
  bool parentHeaderFont_ = true;
  bool showButtons_ = true;
  bool showGlyph_ = true;
  bool transparentButtons_ = false;
  bool transparentGlyph_ = false;
  String captionCollapsed_;
};

// The same control under another name.
class TGsFlipBox : public TGsFlipPanel {
 public:
  using TGsFlipPanel::TGsFlipPanel;
};

// A scrolling box with a thin border that holds flip panels; the wheel scrolls it 10 pixels a notch.
class TGsFlipContainer : public TScrollingWinControl {
 public:
  explicit TGsFlipContainer(TComponent* AOwner);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);
  void ExpandAll();
  void CollapseAll();
  void Dispatch(TMessage& Message) override;

 protected:
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

 private:
  void RedrawBorder();
  TBorderStyle borderStyle_ = bsSingle;
};

// ==== End of stand-alone controls: flip panels and their container ========================================

// ==== Stand-alone controls: link label and HTML label =====================================================

enum TLinkLabelDisplayMode { dmNone, dmGlyph, dmImageList };

// A one-line label that behaves like a hyperlink: underlined and recoloured under the pointer, grey when
// disabled, a dotted focus rectangle when focused; an optional glyph or image-list picture before the text.
class TGsLinkLabel : public TCustomControl {
 public:
  explicit TGsLinkLabel(TComponent* AOwner);
  ~TGsLinkLabel() override;

  TLinkLabelDisplayMode DisplayMode() const { return displayMode_; }
  void SetDisplayMode(TLinkLabelDisplayMode Value);
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value) { glyph_->Assign(Value); }
  TColor HoverColor = clWindowText;
  TImageIndex ImageIndex() const { return imageIndex_; }
  void SetImageIndex(TImageIndex Value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);
  int TextDistance() const { return textDistance_; }
  void SetTextDistance(int Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor Value);
  int VertSpacing() const { return vertSpacing_; }
  void SetVertSpacing(int Value);
  bool Hovered() const { return hover_; }

  void SetName(const String& Value) override;
  void Dispatch(TMessage& Message) override;

 protected:
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Changed() override;
  void MakeAutoSize(int& W, int& H);
  void RefreshText();

 private:
  void DoGlyphChange(TObject* Sender);
  bool HasImage() const;

  TLinkLabelDisplayMode displayMode_ = dmGlyph;
  std::unique_ptr<TBitmap> glyph_;
  bool hover_ = false;
  TImageIndex imageIndex_ = -1;
  TCustomImageList* images_ = nullptr;
  int textDistance_ = 2;
  bool transparent_ = false;
  TColor transparentColor_ = clNone;
  int vertSpacing_ = 2;
};

// A windowless label whose caption is a small HTML text, drawn word-wrapped; a click on a link reports its target.
class TGsHtmlLabel : public TGraphicControl {
 public:
  explicit TGsHtmlLabel(TComponent* AOwner);

  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
  void SetTransparent(bool Value);
  // Whether Transparent was ever set (only then is it stored).
  bool TransparentStored() const { return transparentStored_; }
  void Dispatch(TMessage& Message) override;

  TGsHtmlClickEvent OnLinkClick;

 protected:
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void AdjustBounds();

 private:
  Gssharedcommon::THtmlInfo Process(Gssharedcommon::TRenderingType Mode, TPoint Point = TPoint{0, 0});

  String caption_;
  TCursor savedCursor_ = crDefault;
  bool transparentStored_ = false;
};

// ==== End of stand-alone controls: link label and HTML label ==============================================

// ==== Stand-alone controls: glyph button and glyph ========================================================

enum TBackgroundDrawStyle { bdsOpaque, bdsSkip, bdsTransparent };

// A picture button: one of four bitmaps (normal, hover, down, disabled) at its top-left corner, cut to the size
// of Image, with the caption on top; AutoCheck toggles Checked on a click inside.
class TGsGlyphButton : public TCustomControl {
 public:
  explicit TGsGlyphButton(TComponent* AOwner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  bool AutoCheck = false;
  TBackgroundDrawStyle BackgroundDrawStyle() const { return backgroundDrawStyle_; }
  void SetBackgroundDrawStyle(TBackgroundDrawStyle Value);
  bool Checked() const { return checked_; }
  void SetChecked(bool Value);
  TBitmap* DisabledImage() const { return disabledImage_.get(); }
  void SetDisabledImage(TBitmap* Value);
  bool Down() const { return down_; }
  void SetDown(bool Value);
  TBitmap* DownImage() const { return downImage_.get(); }
  void SetDownImage(TBitmap* Value) { downImage_->Assign(Value); }
  TBitmap* HoverImage() const { return hoverImage_.get(); }
  void SetHoverImage(TBitmap* Value) { hoverImage_->Assign(Value); }
  TBitmap* Image() const { return image_.get(); }
  void SetImage(TBitmap* Value) { image_->Assign(Value); }
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  void Dispatch(TMessage& Message) override;

 protected:
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void DoImageChange(TObject* Sender);

  TAlignment alignment_ = taLeftJustify;
  std::unique_ptr<TBitmap> compose_;
  bool checked_ = false;
  bool down_ = false;
  std::unique_ptr<TBitmap> downImage_;
  bool hover_ = false;
  std::unique_ptr<TBitmap> hoverImage_;
  std::unique_ptr<TBitmap> image_;
  int margin_ = 2;
  bool pressed_ = false;
  bool transparent_ = false;
  TBackgroundDrawStyle backgroundDrawStyle_ = bdsSkip;
  std::unique_ptr<TBitmap> disabledImage_;
};

// A windowless picture: one bitmap at the top-left corner (32-bit ones blended), sized to it by default.
class TGsGlyph : public TGraphicControl {
 public:
  explicit TGsGlyph(TComponent* AOwner);

  // Its own flag (it hides the control's): the size follows the glyph.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool Value) override;
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  void ResizeGlyph();

 protected:
  void Paint() override;

 private:
  void DoGlyphChange(TObject*) { Invalidate(); }

  bool autoSize_ = true;
  std::unique_ptr<TBitmap> glyph_;
  bool transparent_ = false;
};

// ==== End of stand-alone controls: glyph button and glyph =================================================

// ==== Stand-alone controls: float panel ===================================================================

// A container the user drags around its parent by its surface (a press anywhere on it starts the move).
class TGsFloatPanel : public TCustomControl {
 public:
  explicit TGsFloatPanel(TComponent* AOwner);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor Value);
  // An 8 x 8 square 12 pixels in from the top and right edges (the panel draws nothing there).
  virtual TRect GetCloseButtonRect();
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

 private:
  TColor borderColor_ = static_cast<TColor>(0x999999);
};

// ==== End of stand-alone controls: float panel ============================================================

// ==== Stand-alone controls: header panel ==================================================================

enum TDisplayStyle { dsNormal, dsHeaderOnly, dsPanelOnly };
enum TGsHeaderStyle { psFlat, psNormal, psSectionHeader, psVista, psWindowsLive };
enum THeaderOption { hoClickOnBodyExpand, hoColorSchemeFont, hoCollapseButton };
using THeaderOptions = Set<THeaderOption>;
enum TGsPanelStyle { ptDefault, ptGradient, ptInverseGradient };
using TCollapseEvent = TEvent<void(TObject* Sender, bool& Accept)>;
using Gsclasses::TButtonStateItem;
using TButtonState = Set<TButtonStateItem>;

// A panel with a caption header that folds sideways to CollapseWidth and back to its full width; dragging it
// narrower than 34 pixels collapses it, wider expands it.
class TGsHeaderPanel : public TCustomControl {
 public:
  explicit TGsHeaderPanel(TComponent* AOwner);
  ~TGsHeaderPanel() override;

  bool AdaptiveColors() const { return adaptiveColors_; }
  void SetAdaptiveColors(bool Value);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor Value);
  int CollapseWidth = 33;
  TColorScheme ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TColorScheme Value);
  TDisplayStyle DisplayStyle() const { return displayStyle_; }
  void SetDisplayStyle(TDisplayStyle Value);
  TDirection DrawDirection() const { return drawDirection_; }
  void SetDrawDirection(TDirection Value);
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool Value);
  int FullWidth() const { return fullWidth_; }
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value) { glyph_->Assign(Value); }
  TColor HeaderColor() const { return headerColor_; }
  void SetHeaderColor(TColor Value);
  TFont* HeaderFont() const { return headerFont_.get(); }
  void SetHeaderFont(TFont* Value);
  int HeaderSize() const { return headerSize_; }
  void SetHeaderSize(int Value);
  TGsHeaderStyle HeaderStyle() const { return headerStyle_; }
  void SetHeaderStyle(TGsHeaderStyle Value);
  int Indent() const { return indent_; }
  void SetIndent(int Value);
  TGsMargins* InnerMargins() const { return innerMargins_.get(); }
  void SetInnerMargins(TGsMargins* Value) { innerMargins_->Assign(Value); }
  THeaderOptions Options() const { return options_; }
  void SetOptions(THeaderOptions Value);
  TGsPanelStyle PanelStyle() const { return panelStyle_; }
  void SetPanelStyle(TGsPanelStyle Value);
  bool ParentHeaderFont() const { return parentHeaderFont_; }
  void SetParentHeaderFont(bool Value);
  TPicture* Picture() const { return picture_.get(); }
  void SetPicture(TPicture* Value) { picture_->Assign(Value); }

  TRect GetButtonRect();
  TRect GetGlyphRect();
  void UpdateSize();
  void RefreshCollapseButton();
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnChange;
  TCollapseEvent OnCollapse;
  TNotifyEvent OnGlyphClick;
  TNotifyEvent OnHeaderClick;

 protected:
  void AdjustClientRect(TRect& Rect) override;
  // "FullWidth" is stored with the panel.
  void DefineProperties(TFiler* Filer) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void DrawButton(const TRect& Rect);
  virtual void DrawButtonBackground(const TRect& Rect);
  virtual void DrawFlatHeader(const TRect& Rect);
  virtual void DrawNormalHeader(const TRect& Rect);
  virtual void DrawSectionHeader(const TRect& Rect);
  virtual void DrawVistaHeader(const TRect& Rect);
  virtual void DrawWindowsLiveHeader(const TRect& Rect);
  virtual void RedrawBorder();
  virtual void DoCollapse(bool& Accept);
  virtual void DoGlyphClick();
  virtual void DoHeaderClick();

 private:
  void DrawBackground(const TRect& Rect);
  void SetBtnState(TButtonState Value);
  void CopyFontToHeader();
  void DoHeaderFontChange(TObject* Sender);
  void DoGlyphChange(TObject* Sender);
  void DoMarginsChange(TObject* Sender);
  void DoPictureChange(TObject* Sender);
  void ReadFullWidth(TReader* Reader);
  void WriteFullWidth(TWriter* Writer);
  void CMTextChanged(TMessage& Message);
  void GSMColorSchemeChanged(TMessage& Message);

  bool adaptiveColors_ = true;
  TColor borderColor_ = clBlack;
  TButtonState btnState_;
  TColorScheme colorScheme_ = Gsthemessupport::csDefault;
  TDisplayStyle displayStyle_ = dsNormal;
  TDirection drawDirection_ = Gsclasses::diLeftToRight;
  bool expanded_ = true;
  bool resizing_ = false;
  int fullWidth_ = 0;
  std::unique_ptr<TBitmap> glyph_;
  TColor headerColor_ = clActiveCaption;
  std::unique_ptr<TFont> headerFont_;
  bool headerPressed_ = false;
  bool copyingFont_ = false;
  int headerSize_ = 27;
  TGsHeaderStyle headerStyle_ = psNormal;
  int indent_ = 9;
  std::unique_ptr<TGsMargins> innerMargins_;
  THeaderOptions options_{hoColorSchemeFont};
  TGsPanelStyle panelStyle_ = ptDefault;
  bool parentHeaderFont_ = true;
  std::unique_ptr<TPicture> picture_;
};

// ==== End of stand-alone controls: header panel ===========================================================

// ---- Splitter ---------------------------------------------------------------------------------------------
// Count 3 x 3 dots centred in Rect, in a row (orHorizontal) or a column (orVertical), in Scheme's grip colours
// (csDefault: the current scheme).
void DrawGrips(TCanvas* Canvas, const TRect& Rect, int Count, TOrientation Orientation, TColorScheme Scheme);

// The platform's splitter with a gradient face and five grips; dragging is the base's.
class TGsSplitter : public TSplitter {
 public:
  explicit TGsSplitter(TComponent* AOwner);
  ~TGsSplitter() override;

  // On: the gradient comes from the scheme; off: from white to Color.
  bool AdaptiveColors() const { return adaptiveColors_; }
  void SetAdaptiveColors(bool Value);
  TColorScheme ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TColorScheme Value);
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;

 private:
  TColorScheme colorScheme_ = Gsthemessupport::csDefault;
  bool adaptiveColors_ = true;
};

// ---- Push button ------------------------------------------------------------------------------------------
enum TGsButtonLayout { blGlyphBottom, blGlyphLeft, blGlyphRight, blGlyphTop };

class TGsButton : public TCustomControl {
 public:
  explicit TGsButton(TComponent* AOwner);
  ~TGsButton() override;

  // Escape on the form clicks a Cancel button; Enter the one whose active-default flag is set.
  bool Cancel() const { return cancel_; }
  void SetCancel(bool Value) { cancel_ = Value; }
  bool Default() const { return default_; }
  void SetDefault(bool Value);
  // The latched pressed look.
  bool Down() const { return down_; }
  void SetDown(bool Value);
  bool EnableDblClick() const { return enableDblClick_; }
  void SetEnableDblClick(bool Value);
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  int GlyphSpacing() const { return glyphSpacing_; }
  void SetGlyphSpacing(int Value);
  TGsButtonLayout Layout() const { return layout_; }
  void SetLayout(TGsButtonLayout Value);
  // Handed to the parent form on every click (also when it is 0).
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult Value) { modalResult_ = Value; }
  // A downward triangle at the right; a press opens PopupMenu under the button.
  bool ShowArrow() const { return showArrow_; }
  void SetShowArrow(bool Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);

  // Whether Enter clicks this button now.
  bool ActiveDefault() const { return activeDefault_; }
  void Click() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateWnd() override;
  void Paint() override;
  // The frame and face over the whole client rectangle.
  virtual void DrawButton(TCanvas* Canvas);
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoGlyphChange(TObject* Sender);
  void ApplyTransparency();

 private:
  void CMDialogKey(TWMKey& Message);
  void CMDialogChar(TWMKey& Message);
  void CMFocusChanged(TCMFocusChanged& Message);
  void OpenTheme();
  void CloseTheme();
  void PaintGlyphAndCaption(TCanvas* Canvas, TBitmap* Glyph);

  bool activeDefault_ = false;
  bool cancel_ = false;
  bool default_ = false;
  bool down_ = false;
  std::unique_ptr<TBitmap> glyph_;
  int glyphSpacing_ = 3;
  std::unique_ptr<TBitmap> disabledGlyph_;
  TGsButtonLayout layout_ = blGlyphLeft;
  TModalResult modalResult_ = mrNone;
  bool showArrow_ = false;
  HTHEME theme_ = nullptr;
  bool transparent_ = false;
  bool enableDblClick_ = true;
  bool hover_ = false;
  bool keyPressed_ = false;
  bool mousePressed_ = false;
};

// ==== Stand-alone controls: label, image, panels and headers, path control, option button, tree view, expand
// panel, icon list, HTML hint, toolbar ======================================================================

// ---- Associated label -------------------------------------------------------------------------------------
// The label's two gaps; OnUpdate is raised when either value changes.
class TMargins : public TPersistent {
 public:
  TMargins() = default;
  int Horizontal() const { return horizontal_; }
  void SetHorizontal(int Value);
  int Vertical() const { return vertical_; }
  void SetVertical(int Value);
  void SetOnUpdate(TNotifyEvent Value) { OnUpdate = std::move(Value); }

  TNotifyEvent OnUpdate;

 private:
  int horizontal_ = 0;
  int vertical_ = 0;
};

enum THorizontalPosition { hpLeft, hpCenter, hpRight };
enum TVerticalPosition { vpTop, vpMiddle, vpBottom };

// A label that keeps itself beside (or inside) its associate whenever the associate moves or is resized.
class TGsLabel : public TLabel {
 public:
  explicit TGsLabel(TComponent* AOwner);
  ~TGsLabel() override;

  TControl* Associate() const { return associate_; }
  void SetAssociate(TControl* Value);
  bool InnerHorizontal() const { return innerHorizontal_; }
  void SetInnerHorizontal(bool Value);
  bool InnerVertical() const { return innerVertical_; }
  void SetInnerVertical(bool Value);
  TMargins* InnerMargins() const { return innerMargins_.get(); }
  void SetInnerMargins(TMargins* Value);
  THorizontalPosition HorizontalPosition() const { return horizontalPosition_; }
  void SetHorizontalPosition(THorizontalPosition Value);
  TVerticalPosition VerticalPosition() const { return verticalPosition_; }
  void SetVerticalPosition(TVerticalPosition Value);

  void Assign(TPersistent* Source) override;
  void Dispatch(TMessage& Message) override;
  // Places the label by its associate's bounds; nothing without an associate.
  void UpdateLabel();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DoInnerMarginsUpdate(TObject* Sender);

 private:
  TControl* associate_ = nullptr;
  bool innerHorizontal_ = true;
  bool innerVertical_ = false;
  std::unique_ptr<TMargins> innerMargins_;
  THorizontalPosition horizontalPosition_ = hpLeft;
  TVerticalPosition verticalPosition_ = vpTop;
};

// ---- Group header -----------------------------------------------------------------------------------------
class TGsGroupHeader : public TGraphicControl {
 public:
  explicit TGsGroupHeader(TComponent* AOwner);
  ~TGsGroupHeader() override;

  TColorScheme ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TColorScheme Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  Gsclasses::TFillPaintStyle FillStyle() const { return fillStyle_; }
  void SetFillStyle(Gsclasses::TFillPaintStyle Value);
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  // The glyph colour shown as transparent; clNone: an opaque glyph.
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor Value);
  bool GlyphVisible() const { return glyphVisible_; }
  void SetGlyphVisible(bool Value);

  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void ApplyTransparentColor(TColor Value);
  void DoGlyphChange(TObject* Sender);

 private:
  TColorScheme colorScheme_ = Gsthemessupport::csBlue;
  TAlignment alignment_ = taLeftJustify;
  Gsclasses::TFillPaintStyle fillStyle_ = Gsclasses::fsSolid;
  std::unique_ptr<TBitmap> glyph_;
  TColor transparentColor_ = clNone;
  bool glyphVisible_ = true;
};

// ---- Tree view --------------------------------------------------------------------------------------------
enum TGsTextStyle { tsNormal, tsHtml };

// Paints its node list one row per node, with a plus or minus box before nodes that have children; the
// descendants of a collapsed node are not painted. No input handling and no scrolling.
class TGsTreeView : public TCustomControl {
 public:
  explicit TGsTreeView(TComponent* AOwner);
  ~TGsTreeView() override;

  Gsclasses::TGsTreeNodes* Items() const { return items_.get(); }
  TGsTextStyle TextStyle() const { return textStyle_; }
  void SetTextStyle(TGsTextStyle Value) { textStyle_ = Value; }

  virtual int GetNodeHeight();

 protected:
  void Paint() override;
  virtual void PaintButton(const TRect& Rect, bool Expanded);
  virtual void PaintItems();
  virtual void PaintNode(Gsclasses::TGsTreeNode* Node, const TRect& Rect);

 private:
  int firstRow_ = 0;
  std::unique_ptr<Gsclasses::TGsTreeNodes> items_;
  TGsTextStyle textStyle_ = tsNormal;
};

// ---- Progress bar and container ---------------------------------------------------------------------------
enum TProgressBarOrientation { pbHorizontal, pbVertical };

// The platform's control bar with a declared orientation and step; it shows the control bar's own face.
class TGsProgressBar : public TCustomControlBar {
 public:
  explicit TGsProgressBar(TComponent* AOwner) : TCustomControlBar(AOwner) {}
  TProgressBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TProgressBarOrientation Value) { orientation_ = Value; }
  int Step = 10;

 private:
  TProgressBarOrientation orientation_ = pbHorizontal;
};

// A bare windowed control that holds child controls.
class TGsContainer : public TCustomControl {
 public:
  explicit TGsContainer(TComponent* AOwner);
};

// ---- Icon list --------------------------------------------------------------------------------------------
// A sideways-scrolled strip of large icons with captions: one item per line of Items, its image from Images by
// the same index. The hovered and the selected item are drawn enlarged; a flat thumb under the items scrolls.
// Without Images the items have no image (captions only).
class TGsIconList : public TCustomControl {
 public:
  explicit TGsIconList(TComponent* AOwner);
  ~TGsIconList() override;

  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);
  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* Value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor Value);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int Value);
  TColor ScrollBarColor() const { return scrollBarColor_; }
  void SetScrollBarColor(TColor Value);
  int ScrollBarHeight() const { return scrollBarHeight_; }
  void SetScrollBarHeight(int Value);
  int HoverIndex() const { return hoverIndex_; }
  int ContentOffset() const { return contentOffset_; }
  int ThumbPosition() const { return thumbPosition_; }

  TRect GetItemRect(int Index, bool Inflate);
  int GetItemAtPos(int X, int Y);
  virtual int GetPageClientSize();
  virtual int GetPageSize();
  virtual TRect GetScrollArea();
  virtual int GetScrollMax();
  virtual TRect GetScrollRect();
  virtual TRect GetInnerRect();
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnChange;

 protected:
  virtual void RefreshItem(int Index, bool Inflate);
  virtual void ScrollThumb(int Delta);
  virtual void ScrollContent(int Delta);
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  int ImageWidth() const;
  int ImageHeight() const;
  int ItemLeft(int Index) const;
  int ItemTop();
  int ItemHeight();
  int TrackWidth();

  int hoverIndex_ = -1;
  TCustomImageList* images_ = nullptr;
  std::unique_ptr<TStringList> items_;
  int previousPosition_ = 0;
  int contentOffset_ = 0;
  int thumbPosition_ = 0;
  int spacing_ = 20;
  bool dragging_ = false;
  int grabOffset_ = 0;
  TColor borderColor_ = clGrayText;
  int itemIndex_ = 0;
  TColor scrollBarColor_ = clHighlight;
  int scrollBarHeight_ = 16;
};

// ---- Framed image -----------------------------------------------------------------------------------------
// A picture in a sunken well, scaled to fit with its proportions or at natural size in the middle, framed in
// the selection colour while focused; the caption shows when there is no picture.
class TGsImage : public TCustomControl {
 public:
  explicit TGsImage(TComponent* AOwner);
  ~TGsImage() override;

  bool DrawFrame() const { return drawFrame_; }
  void SetDrawFrame(bool Value);
  // A mouse press gives the control focus.
  bool FocusImage = true;
  int FrameSize() const { return frameSize_; }
  void SetFrameSize(int Value);
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  TPicture* Picture() const { return picture_.get(); }
  void SetPicture(TPicture* Value);
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool Value);
  bool Center() const { return center_; }
  void SetCenter(bool Value);
  bool DrawBackground() const { return drawBackground_; }
  void SetDrawBackground(bool Value);

  TRect GetPictureRect(const TRect& Area, TGraphic* Graphic) const;
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void RefreshPicture();
  virtual void DoPictureChange(TObject* Sender);
  void PaintFrame(TRect Rect, int Count);
  void PaintPicture(const TRect& Rect, TGraphic* Graphic);
  void PaintBackground(const TRect& Rect);

 private:
  bool drawFrame_ = true;
  int frameSize_ = 2;
  int margin_ = 4;
  std::unique_ptr<TPicture> picture_;
  bool showFocus_ = false;
  bool center_ = false;
  bool drawBackground_ = false;
};

// ---- Panel ------------------------------------------------------------------------------------------------
enum TGsPanelBackgroundStyle { pbControl, pbHorzGradient, pbSolid, pbTransparent, pbVertGradient };
enum TPanelBorder { boBottom, boLeft, boRight, boTop };
using TPanelBorders = Set<TPanelBorder>;

// A container with one of five backgrounds, pen-drawn borders on chosen sides, inner margins for its aligned
// children and a centred caption.
class TGsPanel : public TCustomControl {
 public:
  explicit TGsPanel(TComponent* AOwner);
  ~TGsPanel() override;

  bool AdaptiveColors() const { return adaptiveColors_; }
  void SetAdaptiveColors(bool Value);
  TGsPanelBackgroundStyle BackgroundStyle() const { return backgroundStyle_; }
  void SetBackgroundStyle(TGsPanelBackgroundStyle Value);
  TPen* BorderPen() const { return borderPen_.get(); }
  void SetBorderPen(TPen* Value);
  TColorScheme ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TColorScheme Value);
  TGsMargins* InnerMargins() const { return innerMargins_.get(); }
  void SetInnerMargins(TGsMargins* Value);
  TPanelBorders PanelBorders() const { return panelBorders_; }
  void SetPanelBorders(TPanelBorders Value);
  // Leaves the erase-background message unanswered, so the window is erased before each paint.
  bool FullRepaint = false;

  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;

 private:
  void DoPenChange(TObject* Sender);
  void DoMarginsChange(TObject* Sender);

  bool adaptiveColors_ = true;
  TGsPanelBackgroundStyle backgroundStyle_ = pbSolid;
  std::unique_ptr<TPen> borderPen_;
  TColorScheme colorScheme_ = Gsthemessupport::csDefault;
  std::unique_ptr<TGsMargins> innerMargins_;
  TPanelBorders panelBorders_{boBottom, boLeft, boRight, boTop};
};

// ---- Toolbar ----------------------------------------------------------------------------------------------
class TGsToolbar;
class TGsToolbarItems;

enum TGsToolbarItemPosition { tipLeft, tipRight };
enum TGsToolItemStateItem { isDown, isHover };
using TGsToolItemState = Set<TGsToolItemStateItem>;

// One entry of a toolbar: a component of its own whose parent component is the toolbar.
class TGsToolItem : public TComponent {
 public:
  explicit TGsToolItem(TComponent* AOwner) : TComponent(AOwner) {}
  ~TGsToolItem() override;

  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  TGsToolbarItemPosition Position() const { return position_; }
  void SetPosition(TGsToolbarItemPosition Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  int GetIndex() const;
  TGsToolbar* Toolbar() const;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  virtual TSize GetItemSize() = 0;
  virtual void Paint(const TRect& /*Rect*/, TGsToolItemState /*State*/) {}
  virtual void DoClick();

  TNotifyEvent OnClick;

 private:
  friend class TGsToolbarItems;
  friend class TGsToolbar;
  String caption_;
  TGsToolbarItems* items_ = nullptr;
  TGsToolbarItemPosition position_ = tipLeft;
  bool visible_ = true;
};

using TGsToolItemClass = TClassOf<TGsToolItem, TComponent*>;

class TGsToolButton : public TGsToolItem {
 public:
  explicit TGsToolButton(TComponent* AOwner) : TGsToolItem(AOwner) {}
  ~TGsToolButton() override;
  const String& Hint() const { return hint_; }
  void SetHint(const String& Value) { hint_ = Value; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* Value);

  TSize GetItemSize() override;
  void Paint(const TRect& Rect, TGsToolItemState State) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  String hint_;
  int imageIndex_ = -1;
  TPopupMenu* popupMenu_ = nullptr;
};

class TGsToolSeparator : public TGsToolItem {
 public:
  explicit TGsToolSeparator(TComponent* AOwner) : TGsToolItem(AOwner) {}
  TSize GetItemSize() override;
  void Paint(const TRect& Rect, TGsToolItemState State) override;
};

// The toolbar's list of items (it does not own them as components; the toolbar does).
class TGsToolbarItems : public TObject {
 public:
  explicit TGsToolbarItems(TGsToolbar* Toolbar) : toolbar_(Toolbar) {}
  ~TGsToolbarItems() override;
  TGsToolbar* Toolbar() const { return toolbar_; }

  int GetCount() const { return static_cast<int>(list_.size()); }
  TGsToolItem* GetItem(int Index) const { return list_.at(static_cast<size_t>(Index)); }
  void SetItem(int, TGsToolItem*) {}
  int IndexOf(const TGsToolItem* Item) const;
  void AddItem(TGsToolItem* Item);
  // A new item of ItemClass owned by the toolbar, added at the end of the list.
  TGsToolItem* Add(const TGsToolItemClass& ItemClass);
  void Remove(TGsToolItem* Item);
  void Move(int Cur, int New);
  void Clear();

 private:
  friend class TGsToolbar;
  TGsToolbar* toolbar_;
  std::vector<TGsToolItem*> list_;
};

// A gradient bar with a left group of items laid out from the left edge and a right group from the right edge.
class TGsToolbar : public TCustomControl {
 public:
  explicit TGsToolbar(TComponent* AOwner);
  ~TGsToolbar() override;

  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);
  TGsToolbarItems* Items() const { return items_.get(); }
  // The toolbar's own list cannot be replaced: assigning another list copies nothing.
  void SetItems(TGsToolbarItems* /*Value*/) {}
  TGsToolItem* HoverItem() const { return hoverItem_; }
  void SetHoverItem(TGsToolItem* Item);
  TGsToolItem* DownItem() const { return downItem_; }
  void SetDownItem(TGsToolItem* Item);
  // Moves item Index to Value's group, and with it every item after it (right) or before it (left).
  void SetPosition(int Index, TGsToolbarItemPosition Value);
  int IndexOf(const TGsToolItem* Item) const { return items_->IndexOf(Item); }
  TRect GetItemRect(const TGsToolItem* Item);
  TGsToolItem* GetItemAtPos(int X, int Y);
  void RefreshItem(const TGsToolItem* Item);

  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return nullptr; }
  void SetChildOrder(TComponent*, int) override {}
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  friend class TGsToolbarItems;
  struct TSpan {
    TGsToolItem* Item;
    int Left, Right;
  };
  // The visible items in walking order: the left group from the left, then the right group from the right.
  std::vector<TSpan> Layout();
  // The list forgets Item: the hover and down references go with it.
  void ItemRemoved(TGsToolItem* Item);

  TGsToolItem* hoverItem_ = nullptr;
  TCustomImageList* images_ = nullptr;
  std::unique_ptr<TGsToolbarItems> items_;
  TGsToolItem* downItem_ = nullptr;
};

// ---- Expand panel -----------------------------------------------------------------------------------------
// A container with an open/close button and a header line; collapsed it shrinks to its header strip and hides
// its children, expanded it returns to its full height (streamed as "FullHeight").
class TGsExpandPanel : public TCustomControl {
 public:
  explicit TGsExpandPanel(TComponent* AOwner);
  ~TGsExpandPanel() override;

  int ButtonLeft() const { return buttonLeft_; }
  void SetButtonLeft(int Value) { buttonLeft_ = Value; }
  int ButtonTop() const { return buttonTop_; }
  void SetButtonTop(int Value) { buttonTop_ = Value; }
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool Value);
  TGsMargins* InnerMargins() const { return innerMargins_.get(); }
  void SetInnerMargins(TGsMargins* Value);
  const String& ExpandedText() const { return expandedText_; }
  void SetExpandedText(const String& Value);
  const String& CollapsedText() const { return collapsedText_; }
  void SetCollapsedText(const String& Value);
  bool ResizeForm() const { return resizeForm_; }
  void SetResizeForm(bool Value) { resizeForm_ = Value; }
  int FullHeight() const { return fullHeight_; }
  bool Down() const { return down_; }
  bool Hover() const { return hover_; }
  TRect ButtonRect() const { return TRect{buttonLeft_, buttonTop_, buttonLeft_ + 19, buttonTop_ + 19}; }
  int CollapsedHeight() const { return buttonTop_ + 29; }
  // The name of the button face for the present state.
  String ButtonResourceName() const;
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnExpand;

 protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  void DefineProperties(TFiler* Filer) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  virtual void DoExpand();
  void SetDown(bool Value);
  void SetHover(bool Value);
  void RefreshButton();
  void HideChildrens();
  void ShowChildrens();

 private:
  void DoMarginsChange(TObject* Sender);
  void ReadFullHeight(TReader* Reader);
  void WriteFullHeight(TWriter* Writer);

  int buttonLeft_ = 10;
  int buttonTop_ = 10;
  bool down_ = false;
  int fullHeight_ = 0;
  bool hover_ = false;
  bool expanded_ = true;
  std::unique_ptr<TGsMargins> innerMargins_;
  String expandedText_;
  String collapsedText_;
  bool resizeForm_ = false;
};

// ---- Info panel -------------------------------------------------------------------------------------------
enum TInfoPanelOption { ipBorder, ipStaticPanel, ipHtmlText };
using TInfoPanelOptions = Set<TInfoPanelOption>;

// A window-less information box: border, background, glyph, bold caption and a plain or HTML body; it reacts
// to the mouse like a flat button and opens its popup menu on a left click. Hovered, the text keeps Font.Color.
class TGsInfoPanel : public TGraphicControl {
 public:
  explicit TGsInfoPanel(TComponent* AOwner);
  ~TGsInfoPanel() override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor Value);
  Gsclasses::TButtonState ButtonState() const { return buttonState_; }
  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  TColorScheme ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TColorScheme Value);
  Gsclasses::TFillPaintStyle FillStyle() const { return fillStyle_; }
  void SetFillStyle(Gsclasses::TFillPaintStyle Value);
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  int Indent() const { return indent_; }
  void SetIndent(int Value);
  TGsMargins* InnerMargins() const { return innerMargins_.get(); }
  void SetInnerMargins(TGsMargins* Value);
  TInfoPanelOptions Options() const { return options_; }
  void SetOptions(TInfoPanelOptions Value);
  TGsMargins* OuterMargins() const { return outerMargins_.get(); }
  void SetOuterMargins(TGsMargins* Value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);
  const String& Text() const { return text_; }
  void SetText(const String& Value);
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor Value);
  TVerticalAlignment VerticalAlignment() const { return verticalAlignment_; }
  void SetVerticalAlignment(TVerticalAlignment Value);
  Gsclasses::TWrapKind WrapKind() const { return wrapKind_; }
  void SetWrapKind(Gsclasses::TWrapKind Value);

  void Dispatch(TMessage& Message) override;

 protected:
  virtual void ChangeState(Gsclasses::TButtonState Value);
  virtual void GetPaintColors(TColor& BorderColor, TColor& FillColor, TColor& TextColor);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ApplyTransparentColor(TColor Value);
  void DoGlyphChange(TObject* Sender);

 private:
  void DoMarginsChange(TObject* Sender);

  TAlignment alignment_ = taLeftJustify;
  TColor borderColor_ = clBlack;
  Gsclasses::TButtonState buttonState_;
  String caption_;
  TColorScheme colorScheme_ = Gsthemessupport::csDefault;
  Gsclasses::TFillPaintStyle fillStyle_ = Gsclasses::fsSolid;
  std::unique_ptr<TBitmap> glyph_;
  int indent_ = 4;
  std::unique_ptr<TGsMargins> innerMargins_;
  TInfoPanelOptions options_;
  std::unique_ptr<TGsMargins> outerMargins_;
  int spacing_ = 2;
  String text_;
  TColor transparentColor_ = clNone;
  TVerticalAlignment verticalAlignment_ = taAlignTop;
  Gsclasses::TWrapKind wrapKind_ = Gsclasses::wkNone;
};

// ---- Option button ----------------------------------------------------------------------------------------
// A large flat command button: glyph, bold caption and a wrapped description; raised under the pointer and
// sunken while pressed.
class TGsOptionButton : public TCustomControl {
 public:
  explicit TGsOptionButton(TComponent* AOwner);
  ~TGsOptionButton() override;

  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  int GlyphIndent() const { return glyphIndent_; }
  void SetGlyphIndent(int Value);
  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  TGsMargins* InnerMargins() const { return innerMargins_.get(); }
  void SetInnerMargins(TGsMargins* Value);
  // clNone: each bitmap's own bottom-left pixel.
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor Value);
  Gsclasses::TWrapKind WrapKind() const { return wrapKind_; }
  void SetWrapKind(Gsclasses::TWrapKind Value) { wrapKind_ = Value; }
  const String& Text() const { return text_; }
  void SetText(const String& Value);
  bool FixedMargin() const { return fixedMargin_; }
  void SetFixedMargin(bool Value);
  int TextSpacing() const { return textSpacing_; }
  void SetTextSpacing(int Value);
  bool Hover() const { return hover_; }
  bool Pressed() const { return pressed_; }

  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoGlyphChange(TObject* Sender);
  void ApplyTransparency();

 private:
  void DoMarginsChange(TObject* Sender);

  bool pressed_ = false;
  std::unique_ptr<TBitmap> glyph_;
  std::unique_ptr<TBitmap> disabledGlyph_;
  bool hover_ = false;
  bool transparent_ = false;
  int glyphIndent_ = 5;
  String caption_;
  std::unique_ptr<TGsMargins> innerMargins_;
  TColor transparentColor_ = clNone;
  Gsclasses::TWrapKind wrapKind_ = Gsclasses::wkWordWrap;
  String text_;
  bool fixedMargin_ = false;
  int textSpacing_ = 2;
};

// ---- HTML hint window -------------------------------------------------------------------------------------
// Carries the text indent of the program's hint windows; placed on the main form.
class TGsHint : public TComponent {
 public:
  explicit TGsHint(TComponent* AOwner) : TComponent(AOwner), indent_(std::make_unique<TGsIndent>()) {}
  TGsIndent* Indent() const { return indent_.get(); }
  void SetIndent(TGsIndent* Value) { indent_->Assign(Value); }

 private:
  std::unique_ptr<TGsIndent> indent_;
};

// A hint window that renders its text as the suite's small HTML and takes the rendered size plus 8. Install it
// with Application->SetHintWindowClass(THintWindowClass::Of<TGsHintWindow>()).
class TGsHintWindow : public THintWindow {
 public:
  explicit TGsHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}
  void ActivateHint(const TRect& Rect, const String& Hint) override;
  // The first TGsHint the main form owns; nil without a main form or without one.
  static TGsHint* GetHintComponent();
  const String& HintText() const { return hintText_; }

 protected:
  void Paint() override;

 private:
  // The indent of the main form's TGsHint, found anew each time (it may have been freed); none without one.
  static Gsclasses::TIndent HintIndent();
  String hintText_;
};

// ---- Path control -----------------------------------------------------------------------------------------
class TGsPathNode : public Gsclasses::TGsTreeNode {
 public:
  TGsPathNode() = default;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value) { imageIndex_ = Value; }

 private:
  int imageIndex_ = -1;
};

class TGsPathNodes : public Gsclasses::TGsTreeNodes {
 public:
  using Gsclasses::TGsTreeNodes::TGsTreeNodes;
  // The node at Index of the depth-first list; EInvalidCast for a node of another class.
  TGsPathNode* GetPathItem(int Index) const;

 protected:
  Gsclasses::TGsTreeNodeClass GetTreeNodeClass() const override {
    return Gsclasses::TGsTreeNodeClass::Of<TGsPathNode>();
  }
};

enum TPathButtonStyle { bsDefault, bsOffice2007 };
enum TPathItemPart { pipTitle, pipButton };
enum TPathItemDrawStyleItem { pdsButtonDown, pdsDown, pdsButtonHover, pdsHover, pdsTitleHover };
using TPathItemDrawStyle = Set<TPathItemDrawStyleItem>;
using TNodeNotifyEvent = TEvent<void(TObject* Sender, TGsPathNode* Node)>;

// A breadcrumb bar: the path from the top of its node tree to the selected node as a row of buttons, each with
// an arrow part that drops down the node's children; a root button drops down the top level.
class TGsPathControl : public TCustomControl {
 public:
  explicit TGsPathControl(TComponent* AOwner);
  ~TGsPathControl() override;

  TPathButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TPathButtonStyle Value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);
  TGsPathNodes* Items() const { return items_.get(); }
  TGsPathNode* Selected() const { return selected_; }
  void SetSelected(TGsPathNode* Value);
  bool EnableVisualStyles() const { return enableVisualStyles_; }
  void SetEnableVisualStyles(bool Value);
  TPopupMenu* DropDownMenu() const { return menu_; }
  TGsPathNode* HoverItem() const { return hoverItem_; }
  TPathItemPart HoverPart() const { return hoverPart_; }
  TGsPathNode* DownItem() const { return downItem_; }
  TGsPathNode* LastMenuItem() const { return lastMenuItem_; }
  bool MenuArmed() const { return menuArmed_; }
  int FirstVisibleLevel() const { return firstVisibleLevel_; }
  bool RootItemHover() const { return rootHover_; }
  bool RootItemDown() const { return rootDown_; }

  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int GetRootItemWidth() const { return 32; }
  TRect GetRootItemRect() { return TRect{0, 0, 32, ClientHeight()}; }
  virtual int GetPopupButtonWidth();
  virtual int GetItemWidth(TGsPathNode* Node);
  TGsPathNode* GetSelectedItem(int Level) const;
  // Without a selected node: an empty rectangle and no item.
  TRect GetItemRect(TGsPathNode* Node);
  TGsPathNode* GetItemAtPos(int X, int Y);
  TGsPathNode* GetItemAtPos(int X, int Y, TPathItemPart& Part);
  int GetFirstItem();
  void SetPopupItems(TGsPathNode* Node);
  void Dispatch(TMessage& Message) override;

  TNodeNotifyEvent OnPopup;
  TNotifyEvent OnSelect;
  TNodeNotifyEvent OnItemMouseMove;

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void DoItemMouseEnter(TGsPathNode* Node);
  virtual void DoNodeDeleted(TObject* Sender, Gsclasses::TGsTreeNode* Node);
  virtual void DoPopup(TGsPathNode* Node);
  virtual void DoSelect();
  void RefreshItem(TGsPathNode* Node);
  void RefreshRootItem();
  void SetRootItemHover(bool Value);
  void SetRootItemDown(bool Value);
  void DrawRootItem(TPathItemDrawStyle Style);
  void DrawItems();
  void DrawItem(const TRect& Rect, TGsPathNode* Node, TPathItemDrawStyle Style);
  void DrawButtonEdge(const TRect& Rect, TButtonEdge Edge, TPathButtonState State);
  void DrawArrow(const TRect& Button, bool Down);

 private:
  struct TSpan {
    TGsPathNode* Node;
    int Left, Right;
  };
  std::vector<TSpan> Spans();
  void DoMenuItemClick(TObject* Sender);

  bool menuButtonDown_ = false;
  TPathButtonStyle buttonStyle_ = bsDefault;
  TGsPathNode* downItem_ = nullptr;
  bool menuArmed_ = true;
  int firstVisibleLevel_ = 0;
  TGsPathNode* hoverItem_ = nullptr;
  TPathItemPart hoverPart_ = pipTitle;
  TCustomImageList* images_ = nullptr;
  std::unique_ptr<TGsPathNodes> items_;
  TGsPathNode* lastMenuItem_ = nullptr;
  TPopupMenu* menu_ = nullptr;
  bool rootDown_ = false;
  bool rootHover_ = false;
  TGsPathNode* selected_ = nullptr;
  bool enableVisualStyles_ = true;
  int updateCount_ = 0;
  bool selectPending_ = false;
};

}  // namespace Gscollection
