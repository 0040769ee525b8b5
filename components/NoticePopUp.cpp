// The notice component's settings and ShowPopUp, and the pop-up window: its painting, slides, time-out and clicks.
#include "components/NoticePopUp.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/win/Shell.h"

namespace {

int Scaled(int value) { return MulDiv(value, Screen->PixelsPerInch(), 96); }

std::unique_ptr<TFont> ScaledCopy(TFont* font) {
  auto copy = std::make_unique<TFont>();
  copy->Assign(font);
  copy->SetSize(Scaled(font->Size()));
  return copy;
}

// ---- A path in the body's box ----------------------------------------------------------------------------------

const String kEllipsis = "\xE2\x80\xA6";  // U+2026

// The body's box: the width of its lines, how many it has room for, and a canvas with its font to measure by.
struct TextBox {
  TCanvas* canvas;
  int width;
  int lines;
  bool Fits(const String& text) const { return canvas->TextWidth(text) <= width; }
};

// The end of the character (code point) that begins at `i` of UTF-8 `s`.
std::size_t CharacterEnd(const String& s, std::size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// `pieces` (the folders with their separators, then the name) broken into the box's lines: a piece goes on the line
// it fits on, else it begins the next one; a piece wider than a line is split between its characters. Empty when
// they need more lines than the box has: the layout stops there, so a long path costs no more than the box holds.
std::vector<String> LinesOf(const TextBox& box, const std::vector<String>& pieces) {
  std::vector<String> lines{String()};
  const auto add = [&](const String& text) {
    if (lines.back().empty() || box.Fits(lines.back() + text)) {
      lines.back() += text;
      return true;
    }
    if (static_cast<int>(lines.size()) >= box.lines) return false;
    lines.push_back(text);
    return true;
  };
  for (const String& piece : pieces) {
    if (box.Fits(piece)) {
      if (!add(piece)) return {};
      continue;
    }
    for (std::size_t i = 0; i < piece.size();) {
      const std::size_t end = CharacterEnd(piece, i);
      if (!add(piece.substr(i, end - i))) return {};
      i = end;
    }
  }
  return lines;
}

String Joined(const std::vector<String>& lines) {
  String text;
  for (const String& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

// The folders of a path, each with the separators after it (the first with those before it too: "/home/",
// "ann/", "Downloads/"), and its name.
void SplitPath(const String& path, std::vector<String>& folders, String& name) {
  const std::size_t slash = path.find_last_of('/');
  name = slash == String::npos ? path : path.substr(slash + 1);
  const String folder = slash == String::npos ? String() : path.substr(0, slash + 1);
  for (std::size_t i = 0; i < folder.size();) {
    std::size_t j = i;
    if (i == 0)
      while (j < folder.size() && folder[j] == '/') ++j;
    while (j < folder.size() && folder[j] != '/') ++j;
    while (j < folder.size() && folder[j] == '/') ++j;
    folders.push_back(folder.substr(i, j - i));
    i = j;
  }
  // A folder's own path ("/srv/"): its last folder is its name.
  if (name.empty() && !folders.empty()) {
    name = folders.back();
    folders.pop_back();
  }
}

// `path` as the box shows it, shortened once: whole when it fits; else with the fewest folders left out of its
// middle, at one ellipsis, and the name whole ("/home/…/Downloads/atlas.zip", then "…/Downloads/atlas.zip",
// "…/atlas.zip"); else the name alone, whole, or cut at its end with the ellipsis when it needs more than the box.
// Folders are left out whole: a folder's name is never cut.
String FitPath(const TextBox& box, const String& path) {
  std::vector<String> folders;
  String name;
  SplitPath(path, folders, name);
  const int n = static_cast<int>(folders.size());
  // With `left` folders left out, the rest kept before and after the ellipsis, the later half the larger.
  const auto shortened = [&](int left) {
    std::vector<String> pieces;
    if (left == 0) {
      pieces = folders;
    } else {
      const int kept = n - left, before = kept / 2;
      pieces.assign(folders.begin(), folders.begin() + before);
      pieces.push_back(kEllipsis + "/");
      pieces.insert(pieces.end(), folders.end() - (kept - before), folders.end());
    }
    pieces.push_back(name);
    return LinesOf(box, pieces);
  };
  std::vector<String> lines = shortened(0);
  if (!lines.empty()) return Joined(lines);
  if (n > 0 && !shortened(n).empty()) {
    // Fewer folders take fewer lines: the fewest left out that fit, found by halving.
    int low = 1, high = n;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (shortened(middle).empty()) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return Joined(shortened(high));
  }
  lines = LinesOf(box, {name});
  if (!lines.empty()) return Joined(lines);
  // The name's longest beginning, in whole characters, that fits with the ellipsis after it.
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < name.size(); i = CharacterEnd(name, i)) ends.push_back(CharacterEnd(name, i));
  const auto cut = [&](std::size_t count) {
    return LinesOf(box, {(count == 0 ? String() : name.substr(0, ends[count - 1])) + kEllipsis});
  };
  std::size_t low = 0, high = ends.size();
  while (low < high) {
    const std::size_t middle = low + (high - low + 1) / 2;
    if (cut(middle).empty()) {
      high = middle - 1;
    } else {
      low = middle;
    }
  }
  return Joined(cut(low));
}

}  // namespace

void TMouseLabel::Dispatch(TMessage& Message) {
  TLabel::Dispatch(Message);
  if (Message.Msg == CM_MOUSEENTER && OnMouseEnter) OnMouseEnter(this);
  if (Message.Msg == CM_MOUSELEAVE && OnMouseLeave) OnMouseLeave(this);
}

// ---- TNoticePopUp ---------------------------------------------------------------------------------------------

TNoticePopUp::TNoticePopUp(TComponent* AOwner)
    : TComponent(AOwner),
      iconBitmap_(std::make_unique<TBitmap>()),
      backgroundImage_(std::make_unique<TBitmap>()),
      font_(std::make_unique<TFont>()),
      hoverFont_(std::make_unique<TFont>()),
      titleFont_(std::make_unique<TFont>()) {
  hoverFont_->SetStyle(TFontStyles{fsBold, fsUnderline});
  hoverFont_->SetColor(TColor(0xFF0000));
  titleFont_->SetStyle(TFontStyles{fsBold});
}

TNoticePopUp::~TNoticePopUp() {
  // Notices that outlive the component no longer report to it.
  for (TfrmNoticePopUp* n : notices_) n->notice_ = nullptr;
}

void TNoticePopUp::SetIcon(TBitmap* Value) {
  if (Value != iconBitmap_.get()) iconBitmap_->Assign(Value);
}
void TNoticePopUp::SetBackground(TBitmap* Value) {
  if (Value != backgroundImage_.get()) backgroundImage_->Assign(Value);
}
void TNoticePopUp::SetFont(TFont* Value) {
  if (Value != font_.get()) font_->Assign(Value);
}
void TNoticePopUp::SetHoverFont(TFont* Value) {
  if (Value != hoverFont_.get()) hoverFont_->Assign(Value);
}
void TNoticePopUp::SetTitleFont(TFont* Value) {
  if (Value != titleFont_.get()) titleFont_->Assign(Value);
}

std::unique_ptr<TFont> TNoticePopUp::GetCaptionFont() {
  auto font = std::make_unique<TFont>();
  font->Assign(Screen->MenuFont());
  font->SetStyle(TFontStyles{fsBold});
  return font;
}

int TNoticePopUp::GetEdge() {
  APPBARDATA data;
  if (!SHAppBarMessage(ABM_GETTASKBARPOS, &data)) return -1;
  const RECT& r = data.rc;
  if (r.left == r.top && r.right < r.bottom) return 0;
  if (r.left == r.top && r.bottom < r.right) return 1;
  return r.left < r.top ? 3 : 2;
}

bool TNoticePopUp::ShowPopUp() {
  const int edge = GetEdge();
  if (edge != edge_) {
    edge_ = edge;
    openCount_ = 0;
  }
  const TRect work = Screen->WorkAreaRect();
  if (openCount_ == 0) {
    offset_ = 0;
  } else {
    // The room is checked with the size the notice is placed with: unscaled, a notice at 120 dpi would pass
    // and land partly outside the work area.
    const int w = Scaled(Width), h = Scaled(Height);
    bool noRoom = false;
    switch (edge) {
      case 0: noRoom = offset_ + w + PopupStartX > work.right; break;
      case 1: noRoom = offset_ + h + PopupStartY > work.bottom; break;
      case 2: noRoom = work.right - offset_ - h - PopupStartY < 0; break;
      default: noRoom = work.bottom - offset_ - h - PopupStartY < 0; break;  // 3, and no panel at all
    }
    if (noRoom) return false;
  }
  ++openCount_;
  auto* form = new TfrmNoticePopUp(Owner(), this);
  form->PopUp();
  return true;
}

void TNoticePopUp::ClosePopUps() {
  // Only this component's own notices: other windows of the class, other programs' too, are left alone.
  const std::vector<TfrmNoticePopUp*> open = notices_;
  for (TfrmNoticePopUp* n : open) {
    n->freeOnClose_ = true;
    n->Close();
  }
  Application->ProcessMessages();
}

// ---- TfrmNoticePopUp -------------------------------------------------------------------------------------------

TfrmNoticePopUp::TfrmNoticePopUp(TComponent* AOwner, TNoticePopUp* Notice)
    : TCustomForm(AOwner),
      notice_(Notice),
      text_(Notice->Text),
      textIsPath_(Notice->TextIsPath),
      width_(Scaled(Notice->Width)),
      height_(Scaled(Notice->Height)),
      step_(Notice->ScrollSpeed & 0xFF) {
  SetTag(99);
  SetDefaultMonitor(Notice->DefaultMonitor);
  Notice->notices_.push_back(this);
  pnlBorder = new TPanel(this);
  pnlBorder->SetParent(this);
  pnlBorder->SetAlign(alClient);
  pnlBorder->SetBevelWidth(2);
  pnlBorder->SetBevelOuter(bvLowered);
  pnlBorder->OnClick = TNotifyEvent(this, &TfrmNoticePopUp::lblTextClick);
  imgGradient = new TImage(this);
  imgGradient->SetParent(pnlBorder);
  imgGradient->SetAlign(alClient);
  imgGradient->OnMouseUp = TMouseEvent(this, &TfrmNoticePopUp::imgGradientMouseUp);
  imgIcon = new TImage(this);
  imgIcon->SetParent(pnlBorder);
  imgIcon->SetBounds(3, 8, 0, 0);
  imgIcon->SetTransparent(true);
  imgIcon->SetAutoSize(true);
  imgIcon->OnMouseUp = TMouseEvent(this, &TfrmNoticePopUp::imgIconMouseUp);
  auto label = [this](TNotifyEvent click) {
    auto* l = new TMouseLabel(this);
    l->SetParent(pnlBorder);
    l->SetWordWrap(true);
    l->SetLayout(tlCenter);
    l->SetShowAccelChar(false);
    l->SetTransparent(true);
    l->OnClick = click;
    return l;
  };
  lblTitle = label(TNotifyEvent(this, &TfrmNoticePopUp::lblTextClick));
  lblText = label(TNotifyEvent(this, &TfrmNoticePopUp::lblTextClick));
  lblTitleWeb = label(TNotifyEvent(this, &TfrmNoticePopUp::lblTitleClick));
  imgMsn = new TImage(this);
  imgMsn->SetParent(pnlBorder);
  imgMsn->SetVisible(false);
  auto timer = [this](Cardinal interval, void (TfrmNoticePopUp::*handler)(TObject*)) {
    auto* t = new TTimer(this);
    t->SetEnabled(false);
    t->SetInterval(interval);
    t->SetOnTimer(TNotifyEvent(this, handler));
    return t;
  };
  tmrExit = timer(10000, &TfrmNoticePopUp::tmrExitTimer);
  tmrScroll = timer(10, &TfrmNoticePopUp::tmrScrollTimer);
  tmrScrollDown = timer(10, &TfrmNoticePopUp::tmrscrollDownTimer);

  lblTitle->SetCaption(Notice->Title);
  lblTitle->SetAlignment(Notice->TextAlignment);
  lblText->SetAlignment(Notice->TextAlignment);
  lblTitleWeb->SetAlignment(taCenter);
  Font()->Assign(ScaledCopy(Notice->Font()).get());
  lblTitle->Font()->Assign(ScaledCopy(Notice->TitleFont()).get());
  lblTitleWeb->Font()->Assign(ScaledCopy(Notice->HoverFont()).get());
  lblText->Font()->Assign(Font());
}

TfrmNoticePopUp::~TfrmNoticePopUp() {
  if (notice_) {
    auto& list = notice_->notices_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void TfrmNoticePopUp::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle |= WS_EX_TOOLWINDOW;
  if (!IsNT4()) Params.ExStyle |= WS_EX_NOACTIVATE;
  if (IsWinXP()) Params.WindowClass.style |= CS_DROPSHADOW;
  // A top-level window of its own: the desktop is every top-level window's parent here.
  Params.WndParent = nullptr;
}

TColor TfrmNoticePopUp::CalcColorIndex(TColor Color1, TColor Color2, int Index, int Count) {
  // A notice one pixel high has a single row: it takes the first colour (the ramp would divide by zero).
  if (Count <= 1) return TColor(ColorToRGB(Color1));
  const auto c1 = COLORREF(ColorToRGB(Color1)), c2 = COLORREF(ColorToRGB(Color2));
  auto channel = [&](int a, int b) { return a + MulDiv(Index - 1, b - a, Count - 1); };
  return TColor(RGB(channel(GetRValue(c1), GetRValue(c2)), channel(GetGValue(c1), GetGValue(c2)),
                    channel(GetBValue(c1), GetBValue(c2))));
}

void TfrmNoticePopUp::PaintBackground() {
  TBitmap* background = notice_ ? notice_->BackgroundImage() : nullptr;
  TCanvas* canvas = imgGradient->Canvas();
  const int w = width_, h = height_;
  if (!background || background->Empty()) {
    const TColor c1 = notice_ ? notice_->GradientColor1 : clWhite, c2 = notice_ ? notice_->GradientColor2 : clWhite;
    const bool vertical = !notice_ || notice_->GradientOrientation == mbVertical;
    const int n = vertical ? h : w;
    for (int i = 0; i <= n; ++i) {
      canvas->Pen()->SetColor(CalcColorIndex(c1, c2, i + 1, n + 1));
      if (vertical) {
        canvas->MoveTo(0, i);
        canvas->LineTo(w, i);
      } else {
        canvas->MoveTo(i, 0);
        canvas->LineTo(i, h);
      }
    }
  } else {
    background->SetTransparent(true);
    switch (notice_->BackgroundDrawMethod) {
      case dmActualSize: canvas->Draw(0, 0, background); break;
      case dmTile:
        for (int y = 0; y < h; y += background->Height())
          for (int x = 0; x < w; x += background->Width()) canvas->Draw(x, y, background);
        break;
      case dmFit: canvas->StretchDraw(TRect{0, 0, w, h}, background); break;
    }
  }
  if (notice_ && !notice_->IconBitmap()->Empty()) {
    notice_->IconBitmap()->SetTransparent(true);
    canvas->Draw(notice_->IconLeft, notice_->IconTop, notice_->IconBitmap());
  }
}

void TfrmNoticePopUp::PopUp() {
  workArea_ = Screen->WorkAreaRect();
  SetAutoScroll(false);
  lblText->SetCursor(notice_->TextCursor);
  // No panel (many Linux desktops, a bare X server): the notice behaves as for a panel at the bottom, so it
  // still slides and times out instead of staying where it was created for ever.
  edge_ = TNoticePopUp::GetEdge();
  if (edge_ < 0) edge_ = 3;
  freeOnClose_ = true;
  const int sx = notice_->PopupStartX, sy = notice_->PopupStartY;
  offset_ = notice_->offset_;
  int left, top;
  switch (edge_) {
    case 0:
      left = workArea_.left + sx;
      top = workArea_.bottom - sy - height_ - offset_;
      break;
    case 1:
      left = workArea_.right - width_ - sx;
      top = workArea_.top + sy + offset_;
      break;
    default:
      left = workArea_.right - width_ - sx;
      top = workArea_.bottom - sy - height_ - offset_;
      break;
  }
  SetBounds(left, top, width_, height_);
  if (notice_->Options.Contains(msnCascadePopups))
    notice_->offset_ += height_ + notice_->PopupMarge;
  else
    notice_->offset_ = 0;
  lblTitle->SetCaption(notice_->Title);
  lblTitleWeb->SetCaption("Visit Website");
  lblTitleWeb->SetVisible(notice_->Options.Contains(msnAutoOpenURL));
  HandleNeeded();
  imgGradient->SetBounds(0, 0, width_, height_);
  PaintBackground();
  tmrExit->SetInterval(Cardinal(std::max(0, notice_->TimeOut)) * 1000);
  PositionText();
  if (notice_->Options.Contains(msnAllowScroll)) {
    switch (edge_) {
      case 0: SetWidth(1); break;
      case 1: SetHeight(1); break;
      case 2: SetBounds(Left() + width_, Top(), 1, height_); break;
      default: SetBounds(Left(), Top() + height_, width_, 1); break;
    }
    tmrScroll->SetEnabled(true);
  } else {
    tmrExit->SetEnabled(true);
  }
  // On top, shown, never taking the focus from the application in front.
  SetWindowPos(Handle(), HWND_TOPMOST, Left(), Top(), Width(), Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetVisible(true);
}

void TfrmNoticePopUp::PositionText() {
  const int w = pnlBorder->Width(), h = pnlBorder->Height();
  lblText->SetWidth(w - 15);
  lblTitle->SetWidth(w - 15);
  lblTitle->SetTop(8);
  lblTitleWeb->SetTop(h - 40);
  lblTitleWeb->SetWidth(w - 15);
  // Laid out at the width it is shown at.
  lblText->SetCaption(ShownText());
  for (TMouseLabel* l : {lblTitle, lblText, lblTitleWeb}) l->SetLeft((w - l->Width() + 1) / 2);
  lblText->SetTop((h - lblText->Height() + 1) / 2);
}

String TfrmNoticePopUp::ShownText() {
  if (!textIsPath_) return text_;
  // The body sits in the middle of the notice, clear of the title and the picture: its box ends as far from the
  // bottom edge as they reach down from the top (and above the link, when there is one).
  const int h = pnlBorder->Height(), gap = Scaled(4);
  int above = lblTitle->Top() + lblTitle->Height();
  if (notice_ && !notice_->IconBitmap()->Empty())
    above = std::max(above, notice_->IconTop + notice_->IconBitmap()->Height());
  int room = h - 2 * (above + gap);
  if (lblTitleWeb->Visible()) room = std::min(room, 2 * (lblTitleWeb->Top() - gap) - h);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(lblText->Font());
  const int lineHeight = std::max(1, measure.Canvas()->TextHeight("Ag"));
  return FitPath(TextBox{measure.Canvas(), lblText->Width(), std::max(1, room / lineHeight)}, text_);
}

void TfrmNoticePopUp::tmrScrollTimer(TObject*) {
  const int sx = notice_ ? notice_->PopupStartX : 0, sy = notice_ ? notice_->PopupStartY : 0;
  const bool across = edge_ == 0 || edge_ == 2;
  const int size = across ? Width() : Height(), target = across ? width_ : height_;
  if (size + step_ >= target) {
    switch (edge_) {
      case 0: SetWidth(width_); break;
      case 1: SetHeight(height_); break;
      case 2: SetBounds(workArea_.right - sx - width_, Top(), width_, Height()); break;
      default: SetBounds(Left(), workArea_.bottom - sy - height_ - offset_, Width(), height_); break;
    }
    tmrScroll->SetEnabled(false);
    tmrExit->SetEnabled(true);
    PositionText();
    return;
  }
  switch (edge_) {
    case 0: SetWidth(Width() + step_); break;
    case 1: SetHeight(Height() + step_); break;
    case 2: SetBounds(Left() - step_, Top(), Width() + step_, Height()); break;
    default: SetBounds(Left(), Top() - step_, Width(), Height() + step_); break;
  }
}

void TfrmNoticePopUp::tmrExitTimer(TObject*) {
  tmrExit->SetEnabled(false);
  if (tmrExit->Interval() > 0 && tmrExit->Interval() < 31999) tmrScrollDown->SetEnabled(true);
}

void TfrmNoticePopUp::tmrscrollDownTimer(TObject*) {
  const bool across = edge_ == 0 || edge_ == 2;
  if ((across ? Width() : Height()) - step_ <= 0) {
    tmrScrollDown->SetEnabled(false);
    Close();
    return;
  }
  switch (edge_) {
    case 0: SetWidth(Width() - step_); break;
    case 1: SetHeight(Height() - step_); break;
    case 2: SetBounds(Left() + step_, Top(), Width() - step_, Height()); break;
    default: SetBounds(Left(), Top() + step_, Width(), Height() - step_); break;
  }
}

void TfrmNoticePopUp::imgGradientMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  if (notice_ && notice_->OnClick) {
    freeOnClose_ = false;
    notice_->OnClick(notice_);
  }
  freeOnClose_ = true;
  Close();
}

void TfrmNoticePopUp::imgIconMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  imgGradientMouseUp(Sender, Button, Shift, X, Y);
}

void TfrmNoticePopUp::lblTextClick(TObject*) {
  freeOnClose_ = true;
  Close();
}

void TfrmNoticePopUp::lblTitleClick(TObject*) {
  if (notice_ && notice_->Options.Contains(msnAllowHyperlinkTitle)) {
    if (notice_->OnURLClick) notice_->OnURLClick(this, notice_->URL);
    if (notice_->Options.Contains(msnAutoOpenURL))
      ShellExecuteA(nullptr, "open", notice_->URL.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
  } else if (notice_ && notice_->OnClick) {
    notice_->OnClick(this);
  }
  freeOnClose_ = true;
  Close();
}

void TfrmNoticePopUp::DoClose(TCloseAction& Action) {
  TCustomForm::DoClose(Action);
  if (freeOnClose_) {
    if (notice_ && notice_->openCount_ > 0) --notice_->openCount_;
    Action = caFree;
  } else {
    Action = caHide;
  }
}
