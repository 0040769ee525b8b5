#pragma once
// The class library's graphics unit: colours, fonts, pens, brushes, the canvas, bitmaps, icons, pictures and
// their file-format registry. Everything draws through the GDI functions of platform/win.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/win/Gdi.h"

// ---- Colours ----------------------------------------------------------------------------------------------
// $00BBGGRR, or a system colour: high byte $FF and a COLOR_ index in the low byte.
using TColor = std::int32_t;

constexpr TColor SysColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index)); }
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = SysColor(COLOR_SCROLLBAR), clBackground = SysColor(COLOR_BACKGROUND),
                 clActiveCaption = SysColor(COLOR_ACTIVECAPTION), clInactiveCaption = SysColor(COLOR_INACTIVECAPTION),
                 clMenu = SysColor(COLOR_MENU), clWindow = SysColor(COLOR_WINDOW),
                 clWindowFrame = SysColor(COLOR_WINDOWFRAME), clMenuText = SysColor(COLOR_MENUTEXT),
                 clWindowText = SysColor(COLOR_WINDOWTEXT), clCaptionText = SysColor(COLOR_CAPTIONTEXT),
                 clActiveBorder = SysColor(COLOR_ACTIVEBORDER), clInactiveBorder = SysColor(COLOR_INACTIVEBORDER),
                 clAppWorkSpace = SysColor(COLOR_APPWORKSPACE), clHighlight = SysColor(COLOR_HIGHLIGHT),
                 clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT), clBtnFace = SysColor(COLOR_BTNFACE),
                 clBtnShadow = SysColor(COLOR_BTNSHADOW), clGrayText = SysColor(COLOR_GRAYTEXT),
                 clBtnText = SysColor(COLOR_BTNTEXT), clInactiveCaptionText = SysColor(COLOR_INACTIVECAPTIONTEXT),
                 clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT), cl3DDkShadow = SysColor(COLOR_3DDKSHADOW),
                 cl3DLight = SysColor(COLOR_3DLIGHT), clInfoText = SysColor(COLOR_INFOTEXT),
                 clInfoBk = SysColor(COLOR_INFOBK), clHotLight = SysColor(COLOR_HOTLIGHT),
                 clGradientActiveCaption = SysColor(COLOR_GRADIENTACTIVECAPTION),
                 clGradientInactiveCaption = SysColor(COLOR_GRADIENTINACTIVECAPTION),
                 clMenuHighlight = SysColor(COLOR_MENUHILIGHT), clMenuBar = SysColor(COLOR_MENUBAR);
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080, clNavy = 0x800000,
                 clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF,
                 clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                 clWhite = 0xFFFFFF, clLtGray = 0xC0C0C0, clDkGray = 0x808080, clMoneyGreen = 0xC0DCC0,
                 clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0, clNone = 0x1FFFFFFF,
                 clDefault = 0x20000000;

// A system colour resolved to its RGB value; any other value is returned unchanged.
std::int32_t ColorToRGB(TColor color);
// "clRed", or "$00BBGGRR" for colours without a name.
String ColorToString(TColor color);
// The inverse; raises EConvertError for text that is neither a colour name nor a number.
TColor StringToColor(const String& text);
bool ColorToIdent(std::int32_t color, String& ident);
bool IdentToColor(const String& ident, std::int32_t& color);

TROVIX_EXCEPTION(EInvalidGraphic, Exception);
TROVIX_EXCEPTION(EInvalidGraphicOperation, Exception);
TROVIX_EXCEPTION(EResNotFound, Exception);

namespace graphicsmsg {
inline constexpr const char* InvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* InvalidIcon = "Icon image is not valid";
inline constexpr const char* ScanLine = "Scan line index out of range";
inline constexpr const char* UnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr const char* ResNotFound = "Resource %s not found";
inline constexpr const char* OutOfResources = "Out of system resources";
inline constexpr const char* InvalidPixelFormat = "Invalid pixel format";
inline constexpr const char* ChangeIconSize = "Cannot change the size of an icon";
inline constexpr const char* UnsupportedClipboardFormat = "Unsupported clipboard format";
inline constexpr const char* NoMetafiles = "Metafiles are not supported";
}  // namespace graphicsmsg

// ---- Resources as streams ------------------------------------------------------------------------------
// A read-only stream over a resource of the program (RT_RCDATA and any other type), found by name or by
// number. Raises EResNotFound "Resource <name> not found"; writing raises EStreamError.
class TResourceStream : public TCustomMemoryStream {
 public:
  TResourceStream(HINSTANCE Instance, const String& ResName, LPCSTR ResType);
  static std::unique_ptr<TResourceStream> CreateFromID(HINSTANCE Instance, int ResID, LPCSTR ResType);
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Size() override { return static_cast<Int64>(data_.size()); }

 private:
  TResourceStream(HINSTANCE Instance, LPCSTR Name, const String& Shown, LPCSTR ResType);
};

// ---- Points and rectangles --------------------------------------------------------------------------------
inline TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }
inline TRect Bounds(int left, int top, int width, int height) { return TRect{left, top, left + width, top + height}; }
inline TPoint Point(int x, int y) { return TPoint{x, y}; }

// ---- Fonts, pens and brushes ------------------------------------------------------------------------------
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = Byte;
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBitmap;

// Base of fonts, pens and brushes: a change notification and the GDI handle made from the properties.
class TGraphicsObject : public TPersistent {
 public:
  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
};

class TFont : public TGraphicsObject {
 public:
  TFont();
  ~TFont() override;
  void Assign(TPersistent* Source) override;

  HFONT Handle();
  // Takes over the description of an existing font (the handle itself stays the caller's).
  void SetHandle(HFONT Value);
  const String& Name() const { return name_; }
  void SetName(const String& Value);
  // Points; Height is pixels (negative = character height). One follows the other at PixelsPerInch.
  int Size() const;
  void SetSize(int Value);
  int Height() const { return height_; }
  void SetHeight(int Value);
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles Value);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch Value);
  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset Value);
  // Text angle in tenths of a degree, counter-clockwise.
  int Orientation() const { return orientation_; }
  void SetOrientation(int Value);
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int Value) { pixelsPerInch_ = Value; }

 private:
  void Change();
  String name_ = "MS Sans Serif";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_;
  TFontPitch pitch_ = fpDefault;
  TFontCharset charset_ = DEFAULT_CHARSET;
  int orientation_ = 0;
  int pixelsPerInch_ = 96;
  HFONT handle_ = nullptr;
};

class TPen : public TGraphicsObject {
 public:
  TPen();
  ~TPen() override;
  void Assign(TPersistent* Source) override;

  HPEN Handle();
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  int Width() const { return width_; }
  void SetWidth(int Value);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode Value);

 private:
  void Change();
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
  HPEN handle_ = nullptr;
};

class TBrush : public TGraphicsObject {
 public:
  TBrush();
  ~TBrush() override;
  void Assign(TPersistent* Source) override;

  HBRUSH Handle();
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle Value);
  // A pattern bitmap (not owned; the brush copies its pixels when its handle is made).
  TBitmap* Bitmap() const { return bitmap_; }
  void SetBitmap(TBitmap* Value);

 private:
  void Change();
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  TBitmap* bitmap_ = nullptr;
  HBRUSH handle_ = nullptr;
};

// ---- Canvas -----------------------------------------------------------------------------------------------
using TCopyMode = std::int32_t;
constexpr TCopyMode cmBlackness = BLACKNESS, cmDstInvert = DSTINVERT, cmMergeCopy = MERGECOPY,
                    cmMergePaint = MERGEPAINT, cmNotSrcCopy = NOTSRCCOPY, cmNotSrcErase = NOTSRCERASE,
                    cmPatCopy = PATCOPY, cmPatInvert = PATINVERT, cmPatPaint = PATPAINT, cmSrcAnd = SRCAND,
                    cmSrcCopy = SRCCOPY, cmSrcErase = SRCERASE, cmSrcInvert = SRCINVERT, cmSrcPaint = SRCPAINT,
                    cmWhiteness = WHITENESS;
enum TFillStyle { fsSurface, fsBorder };
enum TCanvasStateItem { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasState = Set<TCanvasStateItem>;

class TGraphic;

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;

  // The device context drawn on; asking for it selects the canvas's font, pen and brush into it.
  HDC Handle();
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return handle_ != nullptr; }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* Value) { font_->Assign(Value); }
  TPen* Pen() const { return pen_.get(); }
  void SetPen(TPen* Value) { pen_->Assign(Value); }
  TBrush* Brush() const { return brush_.get(); }
  void SetBrush(TBrush* Value) { brush_->Assign(Value); }
  TCopyMode CopyMode() const { return copyMode_; }
  void SetCopyMode(TCopyMode Value) { copyMode_ = Value; }
  TPoint PenPos();
  void SetPenPos(TPoint Value) { MoveTo(Value.x, Value.y); }
  TRect ClipRect();
  TColor Pixels(int X, int Y);
  void SetPixels(int X, int Y, TColor Value);

  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& Rect, TGraphic* Graphic);
  void DrawFocusRect(const TRect& Rect);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& Rect) { Ellipse(Rect.left, Rect.top, Rect.right, Rect.bottom); }
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);
  void FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle);
  void LineTo(int X, int Y);
  void MoveTo(int X, int Y);
  void Polygon(const TPoint* Points, int Count);
  void Polygon(const std::vector<TPoint>& Points) { Polygon(Points.data(), static_cast<int>(Points.size())); }
  void Polyline(const TPoint* Points, int Count);
  void Polyline(const std::vector<TPoint>& Points) { Polyline(Points.data(), static_cast<int>(Points.size())); }
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& Rect) { Rectangle(Rect.left, Rect.top, Rect.right, Rect.bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void Refresh();

  SIZE TextExtent(const String& Text);
  int TextWidth(const String& Text) { return TextExtent(Text).cx; }
  int TextHeight(const String& Text) { return TextExtent(Text).cy; }
  void TextOut(int X, int Y, const String& Text);
  // Text at (X, Y), clipped to Rect; the rectangle is filled with the brush unless the brush is clear.
  void TextRect(const TRect& Rect, int X, int Y, const String& Text);

  // Other threads wait while one holds the canvas.
  void Lock();
  bool TryLock();
  void Unlock();
  int LockCount() const { return lockCount_; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  virtual void Changing();
  virtual void Changed();
  // Makes the device context when one is needed; the base class has none to make.
  virtual void CreateHandle() {}
  void RequiredState(TCanvasState State);
  TCanvasState State() const { return state_; }
  void DeselectHandles();
  // The context as it is, without selecting anything into it.
  HDC DcHandle() const { return handle_; }

 private:
  void FontChanged(TObject*);
  void PenChanged(TObject*);
  void BrushChanged(TObject*);
  HDC handle_ = nullptr;
  TCanvasState state_;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
  TCopyMode copyMode_ = cmSrcCopy;
  std::recursive_mutex lock_;
  int lockCount_ = 0;
};

// ---- Graphics: the base of bitmaps, icons and the other image formats -------------------------------------
enum TProgressStage { psStarting, psRunning, psEnding };
using TProgressEvent = TEvent<void(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow,
                                   const TRect& R, const String& Msg)>;

class TGraphic : public TPersistent {
 public:
  TGraphic() = default;

  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  virtual void LoadFromFile(const String& FileName);
  virtual void SaveToFile(const String& FileName);
  virtual HPALETTE Palette() { return nullptr; }
  virtual void SetPalette(HPALETTE) {}
  virtual bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool Value);
  // Same class and the same saved bytes.
  virtual bool Equals(TGraphic* Graphic);
  bool Modified() const { return modified_; }
  void SetModified(bool Value);
  bool PaletteModified() const { return paletteModified_; }
  void SetPaletteModified(bool Value) { paletteModified_ = Value; }

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

  // Drawing is the canvas's business: TCanvas::Draw and StretchDraw call it.
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;

  // Clipboard exchange for the formats a class registered with TPicture; the base class knows none and
  // raises EInvalidGraphic "Unsupported clipboard format".
  virtual void LoadFromClipboardFormat(Word AFormat, HANDLE AData, HPALETTE APalette);
  virtual void SaveToClipboardFormat(Word& AFormat, HANDLE& AData, HPALETTE& APalette);

 protected:
  virtual void Changed(TObject* Sender);
  virtual void Progress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                        const String& Msg);
  virtual void ReadData(TStream* Stream) { LoadFromStream(Stream); }
  virtual void WriteData(TStream* Stream) { SaveToStream(Stream); }

 private:
  bool transparent_ = false;
  bool modified_ = false;
  bool paletteModified_ = false;
};

using TGraphicClass = TClassOf<TGraphic>;

// ---- Bitmaps ----------------------------------------------------------------------------------------------
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };
enum TBitmapHandleType { bmDIB, bmDDB };

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;
  void Assign(TPersistent* Source) override;

  bool Empty() const override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  void SetSize(int AWidth, int AHeight);
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // A bitmap resource of the program by name (EResNotFound when there is none).
  void LoadFromResourceName(HINSTANCE Instance, const String& ResName);
  void LoadFromResourceID(HINSTANCE Instance, int ResID);
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  // CF_BITMAP: a copy of the pixels goes out and comes in; the clipboard keeps its own handle.
  void LoadFromClipboardFormat(Word AFormat, HANDLE AData, HPALETTE APalette) override;
  void SaveToClipboardFormat(Word& AFormat, HANDLE& AData, HPALETTE& APalette) override;

  TCanvas* Canvas();
  HBITMAP Handle() const { return handle_; }
  // Takes ownership of Value (the old image is freed).
  void SetHandle(HBITMAP Value);
  // Gives the image away: the caller owns the handle and the bitmap becomes empty.
  HBITMAP ReleaseHandle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  TBitmapHandleType HandleType() const { return handleType_; }
  void SetHandleType(TBitmapHandleType Value);
  TPixelFormat PixelFormat() const;
  // Converts the pixels in place: colours the new depth can hold stay the same.
  void SetPixelFormat(TPixelFormat Value);
  // Row Row of the pixels in the bitmap's own format (BGR for 24 bits, BGRA for 32); the top row is 0.
  void* ScanLine(int Row);
  bool Monochrome() const;
  void SetMonochrome(bool Value);
  HPALETTE Palette() override;
  void SetPalette(HPALETTE Value) override;
  TColor TransparentColor();
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode Value);
  // Turns the bitmap into a monochrome mask: TransparentColor white, every other colour black.
  void Mask(TColor TransparentColor);
  // A monochrome mask of the transparent colour (white where transparent), owned by the bitmap.
  HBITMAP MaskHandle();
  HBITMAP ReleaseMaskHandle();
  // Frees the device context and keeps the pixels.
  void Dormant();
  void FreeImage() {}

 protected:
  void Changed(TObject* Sender) override;

 private:
  void NewImage(HBITMAP bitmap);
  void FreeMask();
  void DetachCanvas();
  HBITMAP handle_ = nullptr;
  HBITMAP mask_ = nullptr;
  HPALETTE palette_ = nullptr;
  TBitmapHandleType handleType_ = bmDIB;
  bool device_ = true;  // pfDevice until a format is chosen
  TColor transparentColor_ = clDefault;
  TTransparentMode transparentMode_ = tmAuto;
  std::unique_ptr<TCanvas> canvas_;
};

// An 8 x 8 checkerboard of the two colours, for pattern brushes (a classic scroll-bar track). The bitmap is
// shared and kept for the life of the program; callers never free it.
TBitmap* AllocPatternBitmap(TColor BkColor, TColor FgColor);

// ---- Icons ------------------------------------------------------------------------------------------------
class TIcon : public TGraphic {
 public:
  TIcon();
  ~TIcon() override;
  void Assign(TPersistent* Source) override;

  bool Empty() const override { return handle_ == nullptr; }
  int Width() const override;
  int Height() const override;
  // An icon's size comes from its image: setting it raises EInvalidGraphicOperation.
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool Transparent() const override { return true; }

  HICON Handle() const { return handle_; }
  // Takes ownership of Value.
  void SetHandle(HICON Value);
  HICON ReleaseHandle();

 private:
  HICON handle_ = nullptr;
  std::vector<Byte> data_;  // the file the icon came from, saved back unchanged
};

// ---- Metafiles --------------------------------------------------------------------------------------------
// Vector pictures do not exist on this platform: the class is there so that code converting pictures can tell
// a metafile from a bitmap. A metafile is always empty and cannot be loaded.
class TMetafile : public TGraphic {
 public:
  bool Empty() const override { return true; }
  int Width() const override { return 0; }
  int Height() const override { return 0; }
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  void LoadFromStream(TStream*) override { throw EInvalidGraphic(graphicsmsg::NoMetafiles); }
  void SaveToStream(TStream*) override {}
  void Draw(TCanvas*, const TRect&) override {}
};

// ---- Pictures and the file-format registry ----------------------------------------------------------------
class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;
  void Assign(TPersistent* Source) override;

  // The picture's graphic, owned by the picture; null when empty.
  TGraphic* Graphic() const { return graphic_.get(); }
  // Copies Value into a new graphic of the same class (null empties the picture).
  void SetGraphic(TGraphic* Value);
  // The graphic as a bitmap or icon, replacing a graphic of another kind by an empty one.
  TBitmap* Bitmap();
  TIcon* Icon();
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  // By the file's extension; EInvalidGraphic "Unknown picture file extension (.xyz)" otherwise.
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

  static void RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass GraphicClass);
  static void UnregisterGraphicClass(TGraphicClass GraphicClass);
  // The class registered for an extension (without the dot, any case); empty when none.
  static TGraphicClass FileFormat(const String& Extension);
  // The clipboard-format registry: which graphic class reads a clipboard format.
  static void RegisterClipboardFormat(Word AFormat, TGraphicClass GraphicClass);
  static bool SupportsClipboardFormat(Word AFormat);
  // A new graphic of the class registered for AFormat, loaded from AData (EInvalidGraphic "Unsupported
  // clipboard format" when no class reads it).
  void LoadFromClipboardFormat(Word AFormat, HANDLE AData, HPALETTE APalette);
  void SaveToClipboardFormat(Word& AFormat, HANDLE& AData, HPALETTE& APalette);

 protected:
  virtual void Changed(TObject* Sender);

 private:
  void Adopt(TGraphic* graphic);
  std::unique_ptr<TGraphic> graphic_;
};

// A file filter for open and save dialogs: "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|...".
String GraphicFilter(TGraphicClass GraphicClass);
String GraphicExtension(TGraphicClass GraphicClass);

// `Path` laid out in at most `Lines` lines of `Width` pixels as `Canvas`'s font measures it, the lines joined by
// "\r\n", shortened once: whole when it fits; else with the fewest whole folders left out of its middle at one
// ellipsis and the name whole ("/home/…/Downloads/atlas.zip", then "…/atlas.zip"); else the name alone, whole, or
// cut at its end with the ellipsis when even that needs more than the box. A folder's name is never cut.
String FitPathText(TCanvas* Canvas, const String& Path, int Width, int Lines = 1);
// The longest beginning of `Text`, in whole characters, with an ellipsis after it, that `Fits` takes ("Not verified
// (no SHA-256 given); it ca…"): `Text` whole when it fits, the ellipsis alone when no beginning does. Found by
// halving, so a text of thousands of characters costs a dozen measures.
String CutTextToFit(const String& Text, const std::function<bool(const String& Shown)>& Fits);
// The most of `Count` pieces (of a text: its characters, its words) that `Fits` takes, 0 to `Count`, where fewer fit
// whenever more do. Found by halving: thousands of pieces cost a dozen measures.
std::size_t MostThatFit(std::size_t Count, const std::function<bool(std::size_t Taken)>& Fits);
