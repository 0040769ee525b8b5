// The HTML text renderer. Words are measured as they are read and buffered with their style; a run of buffered
// pieces (a segment) is written when a space, a line break or the end of the text closes it, so a word that
// changes style in its middle ("<b>bo</b>ld") still stays in one piece for wrapping.

#include "controls/Gssharedcommon.h"
#include "platform/rtl/SysUtils.h"

namespace Gssharedcommon {

namespace {

THtmlTag TagOf(const String& name) {
  static const struct {
    const char* name;
    THtmlTag tag;
  } kTags[] = {
      {"a", htA}, {"b", htB}, {"br", htBr}, {"font", htFont}, {"i", htI}, {"u", htU}, {"background", htBackground}};
  for (const auto& t : kTags)
    if (SameText(name, t.name)) return t.tag;
  return htNone;
}

TTagParameter ParameterOf(const String& name) {
  static const struct {
    const char* name;
    TTagParameter parameter;
  } kParameters[] = {{"color", tpColor}, {"name", tpName}, {"href", tpHref}, {"size", tpSize}};
  for (const auto& p : kParameters)
    if (SameText(name, p.name)) return p.parameter;
  return tpNone;
}

class HtmlRenderer {
 public:
  HtmlRenderer(TCanvas* canvas, const TRect& rect, const TPoint& point, const TIndent& indent, TRenderingType type,
               Gsclasses::TWrapKind wrap)
      : canvas_(canvas),
        rect_(rect),
        point_(point),
        type_(type),
        wrap_(wrap),
        lineStart_(rect.left + indent.Horizontal),
        x_(lineStart_),
        y_(rect.top + indent.Vertical),
        brushAtStart_(canvas->Brush()->Color()),
        runX_(x_),
        runY_(y_) {}

  THtmlInfo Run(const String& html);

 private:
  enum class Mode { Text, TagStart, OpeningName, ClosingName, AttributeName, AttributeValue };

  void CommitWord();
  void WrapAndAdvance();
  void LineBreak(bool resetHeight);
  void DrawSegment();
  void FinishSegment() {
    WrapAndAdvance();
    DrawSegment();
  }
  void OpenTag(const String& name);
  void CloseTag(const String& name);
  void ApplyAttribute();
  void TestLink();

  TCanvas* canvas_;
  TRect rect_;
  TPoint point_;
  TRenderingType type_;
  Gsclasses::TWrapKind wrap_;
  int lineStart_, x_, y_;
  int lineHeight_ = 0;
  String word_;
  int segmentStart_ = 0, segmentWidth_ = 0;
  String segmentText_;
  std::vector<TBufferStyle> pieces_;
  std::vector<TStyle> styles_;  // newest last
  TColor brushAtStart_;
  // Running word position for the link hit test (rtMouse).
  int runX_, runY_;
  bool inLink_ = false, linkStartPending_ = false;
  String linkTarget_;
  TRect linkRect_{};
  int linkWidth_ = 0;
  THtmlTag lastOpened_ = htNone, opening_ = htNone;
  String attributeName_, attributeValue_;
  bool inQuotes_ = false;
  THtmlInfo info_;
};

THtmlInfo HtmlRenderer::Run(const String& html) {
  Mode mode = Mode::Text;
  String tagName;
  for (size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    switch (mode) {
      case Mode::AttributeName:
        if (c == '=')
          mode = Mode::AttributeValue;
        else
          attributeName_ += c;
        break;
      case Mode::AttributeValue:
        if (!inQuotes_ && c == ' ') {
          ApplyAttribute();
          mode = Mode::AttributeName;
        } else if (!inQuotes_ && c == '>') {
          ApplyAttribute();
          mode = Mode::Text;
        } else {
          if (c == '"') inQuotes_ = !inQuotes_;
          attributeValue_ += c;
        }
        break;
      case Mode::ClosingName:
        if (c == '>') {
          CloseTag(tagName);
          mode = Mode::Text;
        } else {
          tagName += c;
        }
        break;
      case Mode::OpeningName:
        if (c == ' ' || c == '>') {
          OpenTag(tagName);
          if (c == ' ') {
            attributeName_.clear();
            attributeValue_.clear();
            inQuotes_ = false;
            mode = Mode::AttributeName;
          } else {
            mode = Mode::Text;
          }
        } else {
          tagName += c;
        }
        break;
      case Mode::TagStart:
        CommitWord();
        tagName.clear();
        if (c == '/') {
          if (type_ == rtMouse && lastOpened_ == htA) TestLink();
          mode = Mode::ClosingName;
        } else {
          mode = Mode::OpeningName;
          --i;  // the character is the first of the name
        }
        break;
      case Mode::Text:
        if (c == '<') {
          mode = Mode::TagStart;
        } else if (c == ' ') {
          CommitWord();
          FinishSegment();
          word_.assign(1, ' ');
          CommitWord();
          FinishSegment();
        } else {
          word_ += c;
        }
        break;
    }
  }
  CommitWord();
  FinishSegment();
  info_.ExtentBottom += lineHeight_;
  return info_;
}

void HtmlRenderer::CommitWord() {
  segmentText_ += word_;
  if (pieces_.empty()) {
    segmentStart_ = x_;
    segmentWidth_ = 0;
  }
  if (!word_.empty()) {
    TFont* font = canvas_->Font();
    const int width = Gsclasses::GetTextWidth(canvas_, word_);
    if (type_ == rtMouse) {
      const int reached = x_ + segmentWidth_;
      if (reached >= rect_.right && reached > lineStart_) {
        runY_ += lineHeight_;
        runX_ = lineStart_;
      }
      if (inLink_) {
        if (linkStartPending_) {
          linkRect_.left = runX_ - rect_.left;
          linkRect_.top = runY_ - rect_.top;
          linkStartPending_ = false;
        }
        linkWidth_ += width;
      }
      runX_ += width;
    }
    pieces_.push_back(TBufferStyle{word_, canvas_->Brush()->Color(), font->Name(), font->Size(), font->Color(),
                                   font->Style(), width});
    segmentWidth_ += width;
    lineHeight_ = std::max(lineHeight_, Gsclasses::GetTextHeight(canvas_, word_));
  }
  word_.clear();
}

void HtmlRenderer::WrapAndAdvance() {
  if (x_ + segmentWidth_ > rect_.right && x_ > lineStart_ && segmentText_ != " " && !segmentText_.empty() &&
      type_ != rtMeasure && wrap_ == Gsclasses::wkWordWrap)
    LineBreak(false);
  x_ += segmentWidth_;
  info_.ExtentRight = std::max(info_.ExtentRight, x_);
  segmentWidth_ = 0;
  segmentText_.clear();
}

void HtmlRenderer::LineBreak(bool resetHeight) {
  y_ += lineHeight_;
  info_.ExtentBottom = y_;
  x_ = segmentStart_ = lineStart_;
  runX_ = lineStart_;
  runY_ = y_;
  if (resetHeight) lineHeight_ = 0;
}

void HtmlRenderer::DrawSegment() {
  TFont* font = canvas_->Font();
  TBrush* brush = canvas_->Brush();
  const TColor savedColor = font->Color(), savedBrush = brush->Color();
  const TFontStyles savedStyle = font->Style();
  const int savedSize = font->Size();
  const String savedName = font->Name();
  int x = segmentStart_;
  for (const TBufferStyle& piece : pieces_) {
    font->SetColor(piece.FontColor);
    font->SetStyle(piece.FontStyle);
    font->SetSize(piece.FontSize);
    font->SetName(piece.FontName);
    brush->SetColor(piece.BrushColor);
    brush->SetStyle(piece.BrushColor == brushAtStart_ ? bsClear : bsSolid);
    if (type_ == rtDraw)
      ExtTextOutW(canvas_->Handle(), x, y_, 0, nullptr, piece.Text.data(), static_cast<UINT>(piece.Text.size()),
                  nullptr);
    x += piece.Width;
  }
  font->SetColor(savedColor);
  font->SetStyle(savedStyle);
  font->SetSize(savedSize);
  font->SetName(savedName);
  brush->SetColor(savedBrush);
  pieces_.clear();
}

void HtmlRenderer::OpenTag(const String& name) {
  const THtmlTag tag = TagOf(name);
  opening_ = lastOpened_ = tag;
  if (tag == htBr) {
    FinishSegment();
    LineBreak(true);
    segmentText_.clear();
    return;
  }
  TFont* font = canvas_->Font();
  styles_.push_back(TStyle{canvas_->Brush()->Color(), font->Name(), font->Size(), font->Color(), font->Style()});
  switch (tag) {
    case htA:
      font->SetStyle(font->Style() + TFontStyles{fsUnderline});
      font->SetColor(clBlue);
      linkWidth_ = 0;
      inLink_ = linkStartPending_ = true;
      break;
    case htB: font->SetStyle(font->Style() + TFontStyles{fsBold}); break;
    case htI: font->SetStyle(font->Style() + TFontStyles{fsItalic}); break;
    case htU: font->SetStyle(font->Style() + TFontStyles{fsUnderline}); break;
    default: break;
  }
}

void HtmlRenderer::CloseTag(const String& name) {
  const THtmlTag tag = TagOf(name);
  if (!styles_.empty()) {
    const TStyle style = styles_.back();
    styles_.pop_back();
    TFont* font = canvas_->Font();
    font->SetColor(style.FontColor);
    font->SetName(style.FontName);
    font->SetSize(style.FontSize);
    font->SetStyle(style.FontStyle);
    if (tag == htBackground) {
      canvas_->Brush()->SetColor(style.BrushColor);
      canvas_->Brush()->SetStyle(bsClear);
    }
  }
  if (tag == htA) inLink_ = false;
}

void HtmlRenderer::ApplyAttribute() {
  String value = attributeValue_;
  if (!value.empty() && value.front() == '"') value.erase(0, 1);
  if (!value.empty() && value.back() == '"') value.pop_back();
  const TTagParameter parameter = ParameterOf(attributeName_);
  attributeName_.clear();
  attributeValue_.clear();
  inQuotes_ = false;
  switch (opening_) {
    case htA: linkTarget_ = value; break;
    case htFont:
      if (parameter == tpColor) {
        canvas_->Font()->SetColor(GetColorFromHTML(value));
      } else if (parameter == tpName) {
        canvas_->Font()->SetName(value);
      } else if (parameter == tpSize) {
        // A size that is not a number is ignored: one bad attribute must not stop the whole text painting.
        Integer size;
        if (TryStrToInt(value, size)) canvas_->Font()->SetSize(size);
      }
      break;
    case htBackground:
      if (parameter == tpColor) canvas_->Brush()->SetColor(GetColorFromHTML(value));
      break;
    default: break;
  }
}

void HtmlRenderer::TestLink() {
  linkRect_.right = linkRect_.left + linkWidth_;
  linkRect_.bottom = runY_ + lineHeight_ - rect_.top;
  const RECT r = linkRect_;
  if (PtInRect(&r, point_)) info_.LinkTarget = linkTarget_;
  inLink_ = false;
}

// Puts the canvas's font and brush back however the renderer leaves.
class CanvasState {
 public:
  explicit CanvasState(TCanvas* canvas) : canvas_(canvas), brushStyle_(canvas->Brush()->Style()) {
    font_.Assign(canvas->Font());
    brushColor_ = canvas->Brush()->Color();
  }
  ~CanvasState() {
    canvas_->Font()->Assign(&font_);
    canvas_->Brush()->SetColor(brushColor_);
    canvas_->Brush()->SetStyle(brushStyle_);
  }

 private:
  TCanvas* canvas_;
  TFont font_;
  TColor brushColor_;
  TBrushStyle brushStyle_;
};

}  // namespace

THtmlInfo ProcessHTML(TCanvas* Canvas, const TRect& Rect, const String& HTML, const TPoint& Point,
                      const TIndent& Indent, TRenderingType RenderingType, Gsclasses::TWrapKind WrapKind) {
  CanvasState restore(Canvas);
  Canvas->Brush()->SetStyle(bsClear);
  HtmlRenderer renderer(Canvas, Rect, Point, Indent, RenderingType, WrapKind);
  return renderer.Run(HTML);
}

}  // namespace Gssharedcommon
