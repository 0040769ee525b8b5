#pragma once
// Short notices in a small borderless window that slides out of the screen corner next to the desktop's panel,
// stays on top without taking the focus, slides back after a time-out and reports a click. Notices stack away
// from the panel; each ShowPopUp makes a fresh window that frees itself when it closes.

#include <memory>
#include <optional>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

enum TOrientation { mbHorizontal, mbVertical };
// Pixels per 10 ms step of the slide; one byte is used.
using TScrollSpeed = int;
enum TNoticePopupOption {
  msnAutoOpenURL,
  msnSystemFont,
  msnCascadePopups,
  msnAllowScroll,
  msnAllowHyperlink,
  msnAllowHyperlinkTitle
};
using TNoticePopupOptions = Set<TNoticePopupOption>;
enum TNoticeImageDrawMethod { dmActualSize, dmTile, dmFit };
using TURLEvent = TEvent<void(TObject* Sender, const String& URL)>;

// A label that reports the mouse entering and leaving it.
class TMouseLabel : public TLabel {
 public:
  explicit TMouseLabel(TComponent* AOwner) : TLabel(AOwner) {}
  TNotifyEvent OnMouseEnter, OnMouseLeave;
  void Dispatch(TMessage& Message) override;
};

class TfrmNoticePopUp;

class TNoticePopUp : public TComponent {
 public:
  explicit TNoticePopUp(TComponent* AOwner);
  ~TNoticePopUp() override;

  String Text = "text";
  // The text names a file ("/home/ann/Downloads/atlas.zip"): a notice shows its name whole and leaves out folders
  // in the middle, at one ellipsis, as far as its box needs ("/home/…/Downloads/atlas.zip").
  bool TextIsPath = false;
  // With TextIsPath: what became of the file, in words on lines of their own below its path ("SHA-256 did not
  // match; the file was removed."); the path gives up lines to it.
  String PathNote;
  // What the body is about, on lines of its own above it and shown whole ("Atlas", the package whose file the path
  // names; "2 packages:" above a list). With TextIsPath or Items only.
  String TextHead;
  // A list instead of Text, left-aligned in the band below the title: an item a line, its note after a dash
  // ("Compass — The connection was reset."), or those that share a note on one line after it ("SHA-256 did not
  // match: Atlas, Mapmaker, Tiler"). Every line is told with its first item before any line names a second one: a
  // note shared by many does not push the others out of the box. Then the lines name more of their items, in turn,
  // as far as the box holds them, each saying how many of its own it leaves untold ("The server answered 404 Not
  // Found: Atlas, Mapmaker and 24 more"); the lines the box cannot hold are counted last ("and 12 more").
  struct Item {
    String Name, Note;
  };
  std::vector<Item> Items;
  // What the last count of a list counts, after "and 12 more" ("packages with other reasons"); nothing by default.
  String MoreWhat;
  // With Items: the folder they are in ("/home/ann/Downloads/"), on a line of its own above TextHead, shortened as a
  // path to that line.
  String HeadPath;
  // The notice is of a failure: when the screen's edge is full, the open notices without it give their places first.
  bool KeepsPlace = false;
  String URL = "https://www.example.org/";
  TBitmap* IconBitmap() const { return iconBitmap_.get(); }
  void SetIcon(TBitmap* Value);
  int IconLeft = 8, IconTop = 8;
  int TimeOut = 10;
  int Width = 148, Height = 121;
  TColor GradientColor1 = TColor(16764057), GradientColor2 = clWhite;
  TOrientation GradientOrientation = mbVertical;
  TScrollSpeed ScrollSpeed = 9;
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* Value);
  TFont* HoverFont() const { return hoverFont_.get(); }
  void SetHoverFont(TFont* Value);
  TFont* TitleFont() const { return titleFont_.get(); }
  void SetTitleFont(TFont* Value);
  String Title = "title";
  TNoticePopupOptions Options{msnAutoOpenURL, msnCascadePopups, msnAllowScroll, msnAllowHyperlink,
                              msnAllowHyperlinkTitle};
  TAlignment TextAlignment = taCenter;
  TNoticeImageDrawMethod BackgroundDrawMethod = dmActualSize;
  TCursor TextCursor = crDefault;
  int PopupMarge = 2;
  int PopupStartX = 16, PopupStartY = 2;
  TDefaultMonitor DefaultMonitor = dmDesktop;
  TBitmap* BackgroundImage() const { return backgroundImage_.get(); }
  void SetBackground(TBitmap* Value);
  TNotifyEvent OnClick;
  TURLEvent OnURLClick;

  // Opens one more notice, in the lowest free place of the stack; when the stack is full, the oldest open notices
  // give their places, oldest first (those that keep their places after the others), until it fits. Always true: no
  // notice is dropped for want of room.
  bool ShowPopUp();
  // Closes this component's open notices.
  void ClosePopUps();
  // The panel's edge: 0 left, 1 top, 2 right, 3 bottom, -1 when there is no panel.
  static int GetEdge();
  // The font of window captions.
  std::unique_ptr<TFont> GetCaptionFont();

  int OpenCount() const { return openCount_; }
  // How far from the corner the notice opened last was placed.
  int StackOffset() const { return offset_; }
  const std::vector<TfrmNoticePopUp*>& Notices() const { return notices_; }

 private:
  friend class TfrmNoticePopUp;
  std::unique_ptr<TBitmap> iconBitmap_, backgroundImage_;
  // The lowest place from the corner where a notice of this component's height fits among `stack` (the open
  // notices of the panel's edge) inside the work area; none when the stack is full.
  std::optional<int> FreePlace(const std::vector<TfrmNoticePopUp*>& stack) const;
  std::unique_ptr<TFont> font_, hoverFont_, titleFont_;
  int openCount_ = 0;
  int offset_ = 0;
  int edge_ = -2;
  std::vector<TfrmNoticePopUp*> notices_;
};

class TfrmNoticePopUp : public TCustomForm {
 public:
  TfrmNoticePopUp(TComponent* AOwner, TNoticePopUp* Notice);
  ~TfrmNoticePopUp() override;

  void PopUp();
  void PositionText();
  static TColor CalcColorIndex(TColor Color1, TColor Color2, int Index, int Count);
  // The system checks of the window style: every system this runs on has the drop shadow and no-activate.
  static bool IsWinXP() { return true; }
  static bool IsNT4() { return false; }

  void lblTextClick(TObject* Sender);
  void lblTitleClick(TObject* Sender);
  void imgIconMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void imgGradientMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void tmrExitTimer(TObject* Sender);
  void tmrScrollTimer(TObject* Sender);
  void tmrscrollDownTimer(TObject* Sender);

  TPanel* pnlBorder;
  TImage* imgGradient;
  TImage* imgIcon;
  TMouseLabel* lblTitle;
  TMouseLabel* lblText;
  TMouseLabel* lblTitleWeb;
  TImage* imgMsn;
  TTimer* tmrExit;
  TTimer* tmrScroll;
  TTimer* tmrScrollDown;

  int Edge() const { return edge_; }
  int ScaledWidth() const { return width_; }
  int ScaledHeight() const { return height_; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void DoClose(TCloseAction& Action) override;

 private:
  friend class TNoticePopUp;
  void PaintBackground();
  // The body's text as shown in `room` pixels of height: a path broken into lines that fit the body's box,
  // shortened as far as they need, with its head above it and its note below it; or the list of items as far as it
  // fits below its head.
  String ShownText(int room);
  String ShownItems(TCanvas* measure, int room);
  // The count of the items a list leaves untold, with what they are when the component says it: "and 12 more".
  String Untold(int count) const;
  TNoticePopUp* notice_;
  // Copies of the component's text as it was when this notice opened: the next notice's text is not this one's.
  String text_;
  bool textIsPath_;
  String pathNote_;
  String textHead_;
  String headPath_;
  std::vector<TNoticePopUp::Item> items_;
  String moreWhat_;
  bool keepsPlace_;
  TRect workArea_;
  int width_, height_;
  int offset_ = 0;
  int edge_ = -1;
  int step_;
  bool freeOnClose_ = true;
};
