// The notice component's settings and ShowPopUp, and the pop-up window: its painting, slides, time-out and clicks.
#include "components/NoticePopUp.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Shell.h"

namespace {

int Scaled(int value) { return MulDiv(value, Screen->PixelsPerInch(), 96); }

std::unique_ptr<TFont> ScaledCopy(TFont* font) {
  auto copy = std::make_unique<TFont>();
  copy->Assign(font);
  copy->SetSize(Scaled(font->Size()));
  return copy;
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
  offset_ = 0;
  if (Options.Contains(msnCascadePopups)) {
    // Notices stack away from the panel, each in the lowest place that is free and inside the work area. A notice
    // that finds none takes the oldest one's place, closing it: news is never dropped for want of room, and what
    // goes is what has been up longest ("Download Complete:" before the "Download FAILED:" told after it); but a
    // notice that keeps its place (a failure) goes only when no other is open, so that successes told one after
    // another do not push out the failure before them.
    const int stacked = edge < 0 ? 3 : edge;
    // The open notices of this edge, oldest first.
    std::vector<TfrmNoticePopUp*> stack;
    for (TfrmNoticePopUp* n : notices_)
      if (n->edge_ == stacked) stack.push_back(n);
    std::optional<int> place;
    while (!(place = FreePlace(stack))) {
      auto gives = std::find_if(stack.begin(), stack.end(), [](TfrmNoticePopUp* n) { return !n->keepsPlace_; });
      if (gives == stack.end()) gives = stack.begin();
      TfrmNoticePopUp* oldest = *gives;
      stack.erase(gives);
      oldest->SetVisible(false);
      oldest->freeOnClose_ = true;
      oldest->Close();
    }
    offset_ = *place;
  }
  ++openCount_;
  auto* form = new TfrmNoticePopUp(Owner(), this);
  form->PopUp();
  return true;
}

std::optional<int> TNoticePopUp::FreePlace(const std::vector<TfrmNoticePopUp*>& stack) const {
  // The room is checked with the size the notice is placed with: unscaled, a notice at 120 dpi would pass and land
  // partly outside the work area. Whatever the panel's edge, the stack grows up or down the work area.
  const TRect work = Screen->WorkAreaRect();
  const int h = Scaled(Height), room = work.bottom - work.top;
  // The corner, or just past an open notice.
  std::vector<int> places{0};
  for (const TfrmNoticePopUp* n : stack) places.push_back(n->offset_ + n->height_ + PopupMarge);
  std::sort(places.begin(), places.end());
  for (const int place : places) {
    if (place + h + PopupStartY > room) break;
    const bool free = std::none_of(stack.begin(), stack.end(), [&](const TfrmNoticePopUp* n) {
      return place < n->offset_ + n->height_ + PopupMarge && n->offset_ < place + h + PopupMarge;
    });
    if (free) return place;
  }
  // Alone, a notice sits in the corner however little room there is.
  if (stack.empty()) return 0;
  return std::nullopt;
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
      pathNote_(Notice->TextIsPath ? Notice->PathNote : String()),
      textHead_(Notice->TextIsPath || !Notice->Items.empty() ? Notice->TextHead : String()),
      headPath_(!Notice->TextIsPath && !Notice->Items.empty() ? Notice->HeadPath : String()),
      items_(Notice->TextIsPath ? std::vector<TNoticePopUp::Item>() : Notice->Items),
      moreWhat_(Notice->MoreWhat),
      keepsPlace_(Notice->KeepsPlace),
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
  // A list reads down its left edge; a wrapped note centred would look like an item of its own.
  lblText->SetAlignment(items_.empty() ? Notice->TextAlignment : taLeftJustify);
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
  for (TMouseLabel* l : {lblTitle, lblTitleWeb}) l->SetLeft((w - l->Width() + 1) / 2);
  if (!textIsPath_ && items_.empty()) {
    lblText->SetCaption(text_);
    lblText->SetLeft((w - lblText->Width() + 1) / 2);
    lblText->SetTop((h - lblText->Height() + 1) / 2);
    return;
  }
  // A path or a list has the band below the title and the picture to the bottom edge (or to the link, when there is
  // one), and sits in its middle: a long list fills it, a short one is not pushed against the picture.
  const int gap = Scaled(4);
  int top = lblTitle->Top() + lblTitle->Height();
  if (notice_ && !notice_->IconBitmap()->Empty())
    top = std::max(top, notice_->IconTop + notice_->IconBitmap()->Height());
  top += gap;
  const int bottom = lblTitleWeb->Visible() ? lblTitleWeb->Top() - gap : h - Scaled(8);
  // Laid out at the width it is shown at.
  lblText->SetCaption(ShownText(std::max(0, bottom - top)));
  lblText->SetLeft((w - lblText->Width() + 1) / 2);
  lblText->SetTop(top + (bottom - top - lblText->Height() + 1) / 2);
}

namespace {

// The height of `text` broken into lines `width` wide, as the body's label breaks it.
int TextHeight(TCanvas* canvas, const String& text, int width) {
  if (text.empty()) return 0;
  RECT r{0, 0, width, 0};
  DrawTextA(canvas->Handle(), text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return r.bottom - r.top;
}

String Joined(const std::vector<String>& parts) {
  String text;
  for (const String& part : parts)
    if (!part.empty()) text += (text.empty() ? "" : "\r\n") + part;
  return text;
}

const String kDash = " \xE2\x80\x94 ";

// A note told once before the names of the items that share it, its full stop left out: "SHA-256 did not match:".
String SharedNote(const String& note) {
  return (!note.empty() && note.back() == '.' ? note.substr(0, note.size() - 1) : note) + ": ";
}

String More(int count) { return "and " + std::to_string(count) + " more"; }

}  // namespace

String TfrmNoticePopUp::Untold(int count) const {
  return moreWhat_.empty() ? More(count) : More(count) + " " + moreWhat_;
}

String TfrmNoticePopUp::ShownText(int room) {
  TBitmap measure;
  measure.Canvas()->Font()->Assign(lblText->Font());
  if (!items_.empty()) return ShownItems(measure.Canvas(), room);
  const int lineHeight = std::max(1, measure.Canvas()->TextHeight("Ag"));
  const auto lines = [&](const String& text) {
    return (TextHeight(measure.Canvas(), text, lblText->Width()) + lineHeight - 1) / lineHeight;
  };
  // The head's and the note's lines as the label breaks them; the path has the rest of the box.
  const int others = lines(textHead_) + lines(pathNote_);
  const String path =
      text_.empty() ? String()
                    : FitPathText(measure.Canvas(), text_, lblText->Width(), std::max(1, room / lineHeight - others));
  return Joined({textHead_, path, pathNote_});
}

String TfrmNoticePopUp::ShownItems(TCanvas* measure, int room) {
  const int width = lblText->Width(), count = static_cast<int>(items_.size());
  // The folder on one line above the head, shortened as a path: a folder that would need several lines takes the
  // room of the list.
  const String head = Joined({headPath_.empty() ? String() : FitPathText(measure, headPath_, width, 1), textHead_});
  // Items that share a note are told on one line, in the order the first of them came ("SHA-256 did not match:
  // Atlas, Mapmaker, Tiler"); one with a note of its own after a dash ("Compass — The connection was reset."), one
  // without a note alone ("Atlas - version 2.0"). Each line holds its items' places in the list; finding them is
  // one pass over the list, without a measure.
  using Line = std::vector<int>;
  std::vector<Line> lines;
  std::unordered_map<std::string_view, std::size_t> lineOfNote;
  for (int i = 0; i < count; ++i) {
    const String& note = items_[i].Note;
    if (!note.empty()) {
      const auto [at, added] = lineOfNote.try_emplace(note, lines.size());
      if (!added) {
        lines[at->second].push_back(i);
        continue;
      }
    }
    lines.push_back({i});
  }
  // The box holds the head, the lines shown, and how many items of the lines not shown are left untold.
  const auto fits = [&](const String& list, int untold) {
    return TextHeight(measure, Joined({head, list, untold > 0 ? Untold(untold) : String()}), width) <= room;
  };
  const auto text = [&](const Line& line, int names) {
    const TNoticePopUp::Item& first = items_[line.front()];
    if (line.size() == 1) return first.Note.empty() ? first.Name : first.Name + kDash + first.Note;
    String shown = SharedNote(first.Note);
    for (int j = 0; j < names; ++j) shown += (j == 0 ? "" : ", ") + items_[line[j]].Name;
    const int more = static_cast<int>(line.size()) - names;
    return more > 0 ? shown + " " + More(more) : shown;
  };
  // How many names each line shown tells (the first names.size() lines), and the list as they stand with the line
  // `changed` telling `changedNames` (a line after them: one line more).
  std::vector<int> names;
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  const auto listWith = [&](std::size_t changed, int changedNames) {
    String list;
    for (std::size_t i = 0; i < names.size() || i == changed; ++i)
      list += (i == 0 ? "" : "\r\n") + text(lines[i], i == changed ? changedNames : names[i]);
    return list;
  };
  // Each line with its first item while the box holds them: the list ends at the first line that does not fit. Then
  // the lines shown name one item more each, in turn, while the box holds them. Every step measures the list once:
  // the measuring of a list of thousands costs what the box holds.
  int told = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int size = static_cast<int>(lines[i].size());
    if (!fits(listWith(i, 1), count - told - size)) break;
    names.push_back(1);
    told += size;
  }
  if (names.empty()) {
    // However small the box, the first item shows: cut at its end where the box ends.
    const Line& line = lines.front();
    const TNoticePopUp::Item& item = items_[line.front()];
    const String first = line.size() == 1 ? text(line, 1) : SharedNote(item.Note) + item.Name;
    const String list = CutTextToFit(first, [&](const String& cut) { return fits(cut, count - 1); });
    return Joined({head, list, count > 1 ? Untold(count - 1) : String()});
  }
  std::vector<std::size_t> growing;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (static_cast<int>(lines[i].size()) > 1) growing.push_back(i);
  while (!growing.empty()) {
    std::vector<std::size_t> still;
    for (const std::size_t i : growing) {
      if (!fits(listWith(i, names[i] + 1), count - told)) continue;
      ++names[i];
      if (names[i] < static_cast<int>(lines[i].size())) still.push_back(i);
    }
    growing = std::move(still);
  }
  return Joined({head, listWith(kNone, 0), count > told ? Untold(count - told) : String()});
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
    // Gone from the stack at once, though the window is freed only when its messages are: the next notice may take
    // its place.
    if (notice_) {
      if (notice_->openCount_ > 0) --notice_->openCount_;
      auto& list = notice_->notices_;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
      notice_ = nullptr;
    }
    for (TTimer* t : {tmrExit, tmrScroll, tmrScrollDown}) t->SetEnabled(false);
    Action = caFree;
  } else {
    Action = caHide;
  }
}
