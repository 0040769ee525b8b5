// Painting of the report and slides views: the colour rules of a cell, the row and column walks of both styles,
// the cells through their column's display, the grid lines, empty cells past the data, the focus mark, and the
// chrome (headers, input row, footers, indicator, corner boxes, splitters) through the current style display.
#include <algorithm>

#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumndisplay.h"

using Gssharedcommon::TGraphicsProvider;

namespace {

constexpr TColor kWhite = static_cast<TColor>(0xFFFFFF);
constexpr int kIndicatorWidth = 12;

// The sorted column's shade: black blended over the colour with weight 10 of 255 (a white cell becomes $F4F4F4).
TColor Darker(TColor Color) { return TGraphicsProvider::BlendColor(clBlack, Color, 10); }

void Fill(TCanvas* Canvas, const TRect& Rect, TColor Color) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(Rect);
}

bool Intersects(const TRect& A, const TRect& B) {
  return A.left < B.right && B.left < A.right && A.top < B.bottom && B.top < A.bottom;
}

// The state of a painted cell, without the canvas or the events.
TCellState StateOf(bool Highlighted, bool Focused, TAppearanceOptions Options) {
  TCellState state;
  if (Highlighted) {
    state << csSelected;
    if (Options.Contains(aoBoldTextSelection)) state << csBoldTextSelection;
  }
  if (Focused && !Options.Contains(aoHideFocus)) state << csFocused;
  return state;
}

}  // namespace

// ---- Colour and state rules --------------------------------------------------------------------------------

bool TGsCustomGridControl::Focused() {
  if (HandleAllocated() && Gsscrollcontrol::TGsScrollControl::Focused()) return true;
  return inplaceEdit_ != nullptr && inplaceEdit_->HandleAllocated() && inplaceEdit_->Focused();
}

bool TGsCustomGridControl::IsCellHighlighted(int ACol, int ARow) {
  if ((gridStyle_ == gsSlides && !appearanceOptions_.Contains(aoHighlightSlideCells)) || inputSelected_) return false;
  if (columns_->GetItem(ACol)->Options().Contains(coDontHighlight)) return false;
  if (appearanceOptions_.Contains(aoHideSelection) && !Focused()) return false;
  const bool selectedCell = ACol == selectedColumn_ && ARow == selectedRow_;
  const bool editingCell = ACol == editingCell_.x && ARow == editingCell_.y;
  if (options_.Contains(goSelectFullRow)) {
    if (!GetSelected(ARow)) return false;
    return !(selectedCell && (appearanceOptions_.Contains(aoIndicateSelectedCell) || editingCell));
  }
  return selectedCell && !editingCell;
}

TColor TGsCustomGridControl::GetActualCellColor(int ACol, int ARow) {
  TColor color = GetCellColor(ACol, ARow);
  if (appearanceOptions_.Contains(aoIndicateSortedColumn) && columns_->GetItem(ACol)->Sorted()) color = Darker(color);
  if (!IsCellHighlighted(ACol, ARow)) return color;
  if (!Focused()) return inactiveSelectionColor_;
  if (appearanceOptions_.Contains(aoAlphaBlendedSelection)) {
    return TGraphicsProvider::BlendColor(color, clHighlight, 0.25);
  }
  return selectionColor_;
}

TColor TGsCustomGridControl::GetActualCellFontColor(int ACol, int ARow) {
  if (IsCellHighlighted(ACol, ARow) && Focused()) return highlightedTextColor_;
  return columns_->GetItem(ACol)->Font()->Color();
}

TColor TGsCustomGridControl::GetCellColor(int ACol, int ARow) {
  (void)ARow;
  return columns_->GetItem(ACol)->Color();
}

void TGsCustomGridControl::GetCellHint(int ACol, int ARow, String& Hint) { DoCellHint(ACol, ARow, Hint); }

TCellState TGsCustomGridControl::GetCellState(int ACol, int ARow) {
  Canvas()->Font()->Assign(columns_->GetItem(ACol)->Font());
  const TCellState state = StateOf(IsCellHighlighted(ACol, ARow), Focused(), appearanceOptions_);
  TColor cellColor = GetActualCellColor(ACol, ARow);
  TColor gridColor = gridLinesColor_;
  DoCellColoring(ACol, ARow, cellColor, gridColor, state);
  return state;
}

bool TGsCustomGridControl::DrawCellData(int ACol, int ARow, TCellState CellState) {
  TFont* font = Canvas()->Font();
  font->Assign(columns_->GetItem(ACol)->Font());
  font->SetColor(Enabled() ? GetActualCellFontColor(ACol, ARow) : clGrayText);
  if (CellState.Contains(csBoldTextSelection)) {
    TFontStyles style = font->Style();
    font->SetStyle(style << fsBold);
  }
  return false;
}

bool TGsCustomGridControl::IsCellEmpty(int ACol, int ARow) {
  bool showing = true;
  DoCellShowing(ACol, ARow, showing);
  return !showing;
}

void TGsCustomGridControl::SetDisplayParams(int ACol, int ARow, TColumnDisplay* Display) {
  (void)ACol;
  (void)ARow;
  (void)Display;
}

// ---- Paint -------------------------------------------------------------------------------------------------

void TGsCustomGridControl::Paint() {
  TCanvas* canvas = Canvas();
  const int clientWidth = ClientWidth(), clientHeight = ClientHeight();
  const bool autoThemed = headerStyle_ == hsAuto && Gsthemessupport::IsThemed();
  if (gridStyle_ == gsReport) {
    const TRect body = GetBodyRect();
    SetHorzClipRect(TRect{body.left + GetFixedWidth(), 0, clientWidth, clientHeight});
    SetVertClipRect(TRect{0, body.top, clientWidth, body.bottom});
    PaintReport();
    if (columns_->GetClientWidth() - HorzPos() < clientWidth) {
      if (autoThemed) {
        PrepareStyleDisplay();
        styleDisplay_->DrawInactiveHeader(TRect{body.right, 0, clientWidth, headerSize_});
        Fill(canvas, TRect{body.right, GetInputRect().top, clientWidth, clientHeight}, Color());
      } else {
        Fill(canvas, TRect{body.right, 0, clientWidth, clientHeight}, Color());
      }
    }
  } else {
    if (options_.Contains(goHeader) && autoThemed) {
      PrepareStyleDisplay();
      styleDisplay_->DrawInactiveHeader(TRect{columns_->GetClientWidth(), 0, clientWidth, headerSize_});
    }
    SetHorzClipRect(ClientRect());
    SetVertClipRect(TRect{0, GetBodyRect().top, clientWidth, clientHeight});
    PaintSlides();
  }
  if (GetVisibleRows() == 0 && !caption_.empty()) {
    canvas->Font()->Assign(Font());
    if (!Enabled()) canvas->Font()->SetColor(clGrayText);
    canvas->Brush()->SetStyle(bsClear);
    TRect r = GetCaptionRect();
    DrawTextW(canvas->Handle(), caption_.c_str(), static_cast<int>(caption_.size()), &r,
              DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    canvas->Brush()->SetStyle(bsSolid);
  }
  DoPostDraw();
}

void TGsCustomGridControl::PaintReport() {
  PaintReportRows();
  PaintReportParts();
}

void TGsCustomGridControl::PaintSlides() {
  PaintSlidesParts();
  PaintSlidesRows();
}

void TGsCustomGridControl::PrepareStyleDisplay() {
  styleDisplay_->Themed = enableVisualStyles_ && Gsthemessupport::IsThemed();
  styleDisplay_->Canvas = Canvas();
  Canvas()->Font()->Assign(Font());
}

void TGsCustomGridControl::ResetClip() { Gssharedcommon::SetClipRect(Canvas(), ClientRect()); }

// ---- Report view -------------------------------------------------------------------------------------------

void TGsCustomGridControl::PaintReportRows() {
  const TRect body = GetBodyRect();
  const int clientWidth = ClientWidth(), fixedWidth = GetFixedWidth(), horzPos = HorzPos();
  const int rowCount = GetRowCount();
  const bool indicator = options_.Contains(goIndicator);
  const std::vector<TGsCustomColumn*>& positions = columns_->PositionItems();
  // The columns this pass paints, in display order; the same for every row.
  std::vector<TGsCustomColumn*> shown;
  for (int i = 0; i < static_cast<int>(positions.size()); ++i) {
    TGsCustomColumn* column = positions[i];
    const int offset = i < fixedCols_ ? 0 : horzPos;
    const int left = column->Left() - offset, right = left + column->Width();
    if (!column->Visible() || (i >= fixedCols_ && right < fixedWidth) || left > clientWidth || right < 0) continue;
    shown.push_back(column);
  }
  int y = body.top;
  lastPaintedRow_ = topRow_;
  while (y < body.bottom) {
    const int row = lastPaintedRow_;
    if (row < rowCount) {
      if (GetRowVisible(row)) {
        const int height = GetRowHeight(row);
        const bool empty = IntegralHeight() && y + height + gridSpace_[lpBottom] > body.bottom;
        for (TGsCustomColumn* column : shown) {
          if (empty) {
            DrawEmptyCell(column->GetIndex(), row);
          } else {
            DrawCell(column->GetIndex(), row);
          }
        }
        if (indicator) {
          DrawRowIndicator(row, selectedRow_ == row && !inputSelected_,
                           !inputSelected_ && (GetSelected(row) || selectedRow_ == row));
        }
        y += height + gridSpace_[lpBottom];
      }
    } else {
      for (TGsCustomColumn* column : shown) DrawEmptyCell(column->GetIndex(), row);
      if (indicator) DrawRowIndicator(row, false, false);
      y += rowSize_ + gridSpace_[lpBottom];
    }
    ++lastPaintedRow_;
  }
  if (options_.Contains(goSelectFullRow)) DrawFocusCell();
}

void TGsCustomGridControl::PaintReportParts() {
  TCanvas* canvas = Canvas();
  const int clientWidth = ClientWidth(), fixedWidth = GetFixedWidth(), horzPos = HorzPos();
  const bool header = options_.Contains(goHeader), input = options_.Contains(goInput);
  const bool footer = options_.Contains(goFooter), gridLines = options_.Contains(goGrid);
  const std::vector<TGsCustomColumn*>& positions = columns_->PositionItems();
  for (int i = 0; i < static_cast<int>(positions.size()); ++i) {
    TGsCustomColumn* column = positions[i];
    const int offset = i < fixedCols_ ? 0 : horzPos;
    if (column->Visible() && column->Left() - offset > clientWidth) break;
    if (!column->Visible() || column->Left() < 0) continue;
    if (i >= fixedCols_ && column->Left() + column->Width() - offset < fixedWidth) continue;
    if (i >= fixedCols_) Gssharedcommon::SetClipRect(canvas, GetScrollRect());
    PrepareStyleDisplay();
    TRect r;
    if (header) {
      styleDisplay_->OnHeaderDraw = TStyleDrawEvent(this, &TGsCustomGridControl::DoHeaderDraw);
      column->GetMemberRect(ckHeader, r);
      styleDisplay_->DrawHeader(column, r);
    }
    if (input) {
      column->GetMemberRect(ckInput, r);
      styleDisplay_->DrawInput(column, r, gridLines, inputSelected_, Focused());
    }
    if (footer) {
      styleDisplay_->OnFooterDraw = TStyleDrawEvent(this, &TGsCustomGridControl::DoFooterDraw);
      column->GetMemberRect(ckFooter, r);
      styleDisplay_->DrawFooter(column, r, gridLines);
    }
    ResetClip();
  }
  const int indicatorWidth = GetIndicatorWidth();
  if (input) {
    const TRect area = GetInputRect();
    styleDisplay_->DrawAreaSplitter(TRect{indicatorWidth - horzPos, area.bottom - 6, area.right, area.bottom});
  }
  if (footer) {
    const TRect area = GetFooterRect();
    styleDisplay_->DrawAreaSplitter(TRect{indicatorWidth - horzPos, area.top, area.right, area.top + 4});
  }
  if (options_.Contains(goIndicator)) {
    if (input) {
      const TRect area = GetInputRect();
      styleDisplay_->DrawCornerBox(TRect{0, area.top, kIndicatorWidth, area.bottom}, bpAlone);
    }
    if (footer) {
      const TRect area = GetFooterRect();
      styleDisplay_->DrawCornerBox(TRect{0, area.top, kIndicatorWidth, area.bottom}, bpBottom);
    }
    if (header) styleDisplay_->DrawCornerBox(TRect{0, 0, kIndicatorWidth, headerSize_}, bpAlone);
  }
}

void TGsCustomGridControl::DrawCell(int ACol, int ARow) {
  TGsCustomColumn* column = columns_->GetItem(ACol);
  if (!column->Visible()) return;
  TCanvas* canvas = Canvas();
  TRect r;
  GetCellRect(ACol, ARow, r);
  if (!Intersects(r, canvas->ClipRect())) return;

  canvas->Font()->Assign(column->Font());
  TColor cellColor = GetActualCellColor(ACol, ARow);
  TColor gridColor = gridLinesColor_;
  const bool highlighted = IsCellHighlighted(ACol, ARow);
  const TCellState state = StateOf(highlighted, Focused(), appearanceOptions_);
  TColumnDisplay* display = column->Display();
  display->Highlighted = highlighted;
  DoCellColoring(ACol, ARow, cellColor, gridColor, state);
  if (column->Sorted() && !state.Contains(csSelected)) {
    if (sortedStyle_ == soDarker) cellColor = Darker(cellColor);
    if (sortedStyle_ == soWhite) cellColor = kWhite;
  }

  SetClipCellRect(CellClip(column, r));
  if (options_.Contains(goGrid) && gridStyle_ == gsReport) DrawGrid(ACol, ARow, r, gridColor);
  ExcludeGrid(r);

  bool defaultDrawing = !appearanceOptions_.Contains(aoDontFillCells) && column->DrawingOptions() != doCustomOnly;
  DoDrawCellBackground(ACol, ARow, r, state, defaultDrawing);

  display->Handle = Handle();
  display->Canvas = canvas;
  display->ClientRect = r;
  display->ImageIndex = GetRowImageIndex(ARow);
  display->HighlightedTextColor = highlightedTextColor_;
  SetDisplayParams(ACol, ARow, display);

  if (editingCell_.x == ACol && editingCell_.y == ARow) {
    // The open editor covers this part of the cell: painting it would flicker over the editor.
    TRect editor = GetEditingRect();
    column->AdjustEditRect(GetRowLevel(ARow), editor);
    ExcludeClipRect(canvas->Handle(), editor.left + 1, editor.top + 1, editor.right - 2, editor.bottom - 1);
  }
  if (defaultDrawing) display->PaintBackground(cellColor, true);

  display->FocusedCell = ACol == selectedColumn_ && ARow == selectedRow_;
  display->ClientRect.left += column->Padding();
  display->ClientRect.right -= column->Padding();
  const TDrawingOptions drawing = column->DrawingOptions();
  if ((drawing == doNormal || drawing == doCustom) && !IsCellEmpty(ACol, ARow) && DrawCellData(ACol, ARow, state)) {
    display->Paint();
  }
  if (appearanceOptions_.Contains(aoHintMarks)) {
    String hint;
    GetCellHint(ACol, ARow, hint);
    if (!hint.empty()) display->DrawHintMark();
  }
  if (drawing != doNormal) DoCustomDrawCell(ACol, ARow, r, state);
  if (!options_.Contains(goSelectFullRow) && ACol == selectedColumn_ && ARow == KeyboardRow()) DrawFocusCell();
  ResetClip();
}

TRect TGsCustomGridControl::CellClip(TGsCustomColumn* Column, const TRect& Rect) {
  TRect clip = Rect;
  if (Column->Position() >= fixedCols_) clip.left = std::max(clip.left, GetScrollRect().left);
  return clip;
}

void TGsCustomGridControl::SetClipCellRect(const TRect& Rect) {
  const TRect r{Rect.left - gridSpace_[lpLeft], Rect.top - gridSpace_[lpTop], Rect.right + gridSpace_[lpRight],
                std::min(Rect.bottom + gridSpace_[lpBottom], GetBodyRect().bottom)};
  Gssharedcommon::SetClipRect(Canvas(), r);
}

void TGsCustomGridControl::DrawGrid(int ACol, int ARow, const TRect& Rect, TColor Color) {
  TCanvas* canvas = Canvas();
  const bool framed = gridLinesStyle_ == lsFramed;
  auto line = [canvas](TColor Pen, int X1, int Y1, int X2, int Y2) {
    canvas->Pen()->SetColor(Pen);
    canvas->MoveTo(X1, Y1);
    canvas->LineTo(X2, Y2);
  };
  const int l = Rect.left, t = Rect.top, r = Rect.right, b = Rect.bottom;
  if (gridSpace_[lpBottom] > 0) line(framed && ARow == GetRowCount() - 1 ? clBlack : Color, l, b, r + 1, b);
  if (gridSpace_[lpTop] > 0) line(clBtnHighlight, l, t - 1, r + 1, t - 1);
  if (gridSpace_[lpLeft] > 0) line(clBtnHighlight, l, t - 1, l, b + 1);
  if (gridSpace_[lpRight] > 0) {
    // The frame's right side: the column at the right of the collection (a lone column is that too).
    const TColumnLocation location = columns_->GetItem(ACol)->GetLocation();
    const bool rightmost = location == clRightSide || location == clAlone;
    line(framed && rightmost && RowExist(ARow) ? clBlack : Color, r - 1, t - 1, r - 1, b + 1);
  }
}

void TGsCustomGridControl::DrawEmptyCell(int ACol, int ARow) {
  TGsCustomColumn* column = columns_->GetItem(ACol);
  TCanvas* canvas = Canvas();
  TColor cellColor = Color();
  if (appearanceOptions_.Contains(aoIndicateSortedColumn) && column->Sorted()) cellColor = Darker(cellColor);
  TColor gridColor =
      gridLinesStyle_ == lsActiveRows || gridLinesStyle_ == lsActiveHorzOnly ? cellColor : gridLinesColor_;
  const TCellState state{csEmpty};
  TRect r;
  GetCellRect(ACol, ARow, r);
  // Like a data cell, an empty one outside the repainted area costs nothing.
  if (!Intersects(r, canvas->ClipRect())) return;
  SetClipCellRect(CellClip(column, r));
  DoCellColoring(ACol, ARow, cellColor, gridColor, state);
  if (options_.Contains(goGrid)) DrawGrid(ACol, ARow, r, gridColor);
  ExcludeGrid(r);
  bool defaultDrawing = true;
  DoDrawCellBackground(ACol, ARow, r, state, defaultDrawing);
  if (defaultDrawing) Fill(canvas, r, cellColor);
  ResetClip();
}

// The dotted frame on the cell or row where the keyboard is, while the grid has the focus: with no current row
// yet, on the row the arrow keys would make current.
void TGsCustomGridControl::DrawFocusCell() {
  if (!Focused()) return;
  const int row = KeyboardRow();
  if (selectedColumn_ < 0 || row < 0 || selectedColumn_ >= columns_->GetCount()) return;
  if (row >= GetRowCount() || row < topRow_) return;
  const TRect body = GetBodyRect();
  TRect frame, clip;
  if (options_.Contains(goSelectFullRow)) {
    frame.left = body.left - HorzPos() - gridSpace_[lpLeft];
    frame.top = GetRowTop(row);
    frame.right = body.left - HorzPos() + columns_->GetClientWidth() - gridSpace_[lpRight];
    frame.bottom = frame.top + GetRowHeight(row);
    clip = TRect{body.left, frame.top, frame.right, frame.bottom};
  } else {
    TGsCustomColumn* column = columns_->GetItem(selectedColumn_);
    TRect cell;
    GetCellRect(selectedColumn_, row, cell);
    frame = TRect{cell.left + gridSpace_[lpLeft], cell.top, cell.right - gridSpace_[lpRight], cell.bottom};
    clip = CellClip(column, cell);
    ExcludeGrid(clip);
  }
  if (inputSelected_ || !Intersects(frame, body)) return;
  if (appearanceOptions_.Contains(aoHideFocus)) return;
  if (options_.Contains(goSelectFullRow)) {
    Gssharedcommon::SetClipRect(Canvas(), clip);
  } else {
    SetClipCellRect(clip);
  }
  TGraphicsProvider::DrawFocused(Canvas(), frame, appearanceOptions_.Contains(aoAlphaBlendedSelection));
  ResetClip();
}

void TGsCustomGridControl::DrawRowIndicator(int ARow, bool Current, bool Selected) {
  const int top = GetRowTop(ARow);
  const int height = ARow < GetRowCount() ? GetRowHeight(ARow) : rowSize_;
  const TRect r{0, top - gridSpace_[lpTop], kIndicatorWidth, top + height + gridSpace_[lpBottom]};
  PrepareStyleDisplay();
  styleDisplay_->DrawIndicator(r, ARow);
  styleDisplay_->DrawIndicatorState(r, Current, Selected);
}

void TGsCustomGridControl::DoHeaderDraw(TObject* Sender, int Index, const TRect& Rect) {
  (void)Sender;
  DoCustomDrawHeader(Index, Rect);
}

void TGsCustomGridControl::DoFooterDraw(TObject* Sender, int Index, const TRect& Rect) {
  (void)Sender;
  DoCustomDrawFooter(Index, Rect);
}

// ---- Slides view -------------------------------------------------------------------------------------------

void TGsCustomGridControl::PaintSlidesParts() {
  if (!options_.Contains(goHeader)) return;
  DrawHeaders();
  if (options_.Contains(goIndicator)) {
    PrepareStyleDisplay();
    styleDisplay_->DrawCornerBox(TRect{0, 0, kIndicatorWidth, headerSize_}, bpAlone);
  }
}

void TGsCustomGridControl::DrawHeaders() {
  const int clientWidth = ClientWidth();
  int x = GetBodyRect().left - HorzPos();
  const std::vector<TGsCustomColumn*>& positions = columns_->PositionItems();
  for (size_t i = 0; i < positions.size() && x < clientWidth; ++i) {
    TGsCustomColumn* column = positions[i];
    if (!column->Visible()) continue;
    x += column->Width();
    if (x + column->Width() < 0) continue;
    PrepareStyleDisplay();
    styleDisplay_->OnHeaderDraw = TStyleDrawEvent(this, &TGsCustomGridControl::DoHeaderDraw);
    TRect r;
    column->GetMemberRect(ckHeader, r);
    styleDisplay_->DrawHeader(column, r);
  }
  if (x < clientWidth) Fill(Canvas(), TRect{x, 0, clientWidth, headerSize_}, Color());
}

void TGsCustomGridControl::PaintSlidesRows() {
  TCanvas* canvas = Canvas();
  const TRect body = GetBodyRect();
  const int clientWidth = ClientWidth(), clientHeight = ClientHeight(), rowCount = GetRowCount();
  const bool focused = Focused();
  lastPaintedRow_ = topRow_;
  int y = body.top;
  bool stop = false;
  for (int row = topRow_; row < rowCount && !stop; ++row) {
    lastPaintedRow_ = row;
    if (!GetRowVisible(row)) continue;
    y += gridSpace_[lpTop];
    const TRect slide{0, y, clientWidth, y + slideSize_ + gridSpace_[lpBottom]};
    if (appearanceOptions_.Contains(ao3DGridLines)) {
      canvas->Pen()->SetColor(Color());
      canvas->MoveTo(0, y - 1);
      canvas->LineTo(clientWidth, y - 1);
    }
    SetClipCellRect(slide);
    TColor slideColor = Color();
    if (GetSelected(row) && !slidesOptions_.Contains(soHideSelection)) {
      slideColor = focused ? slideSelectionColor_ : clBtnFace;
    }
    TSlideState slideState;
    if (row == selectedRow_) {
      slideState << stSelected;
      if (slidesOptions_.Contains(soFrame)) slideState << stFocused;
    }
    TColor gridColor = gridLinesColor_;
    DoSlideColoring(row, slideColor, gridColor, slideState);
    Fill(canvas, slide, slideColor);
    for (TGsCustomColumn* column : columns_->Items()) {
      if (!column->Visible()) continue;
      if (IntegralHeight() && y + gridSpace_[lpBottom] + slideSize_ > body.bottom) {
        stop = true;
        continue;
      }
      DrawCell(column->GetIndex(), row);
      DrawSlideCaption(column->GetIndex(), row);
    }
    if (slideState.Contains(stFocused)) {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(focused ? selectionColor_ : inactiveSelectionColor_);
      canvas->FrameRect(TRect{slide.left + 1, slide.top + 1, slide.right - 1, slide.bottom - 2});
      canvas->FrameRect(TRect{slide.left + 2, slide.top + 2, slide.right - 2, slide.bottom - 3});
    }
    y += gridSpace_[lpBottom] + slideSize_;
    if (options_.Contains(goGrid)) {
      canvas->Pen()->SetColor(gridColor);
      canvas->MoveTo(0, y - 1);
      canvas->LineTo(clientWidth, y - 1);
    }
    ResetClip();
    if (y > clientHeight) stop = true;
  }
  if (y < clientHeight) Fill(canvas, TRect{0, y, clientWidth, clientHeight}, Color());
}

void TGsCustomGridControl::DrawSlideCaption(int ACol, int ARow) {
  TGsCustomColumn* column = columns_->GetItem(ACol);
  const String& caption = column->SlideCaption();
  if (caption.empty()) return;
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(column->Font());
  canvas->Font()->SetStyle({});
  canvas->Font()->SetColor(slideCaptionColor_);
  const int tw = canvas->TextWidth(caption), th = canvas->TextHeight(caption);
  const int top = GetCellTop(ACol, ARow);
  TGsSlideBounds* bounds = column->SlideBounds();
  TRect r = column->SlideCaptionLocation() == clLeft
                ? TRect{bounds->Left() - tw - 2, top, bounds->Left() - 2, top + bounds->Height()}
                : TRect{bounds->Left() + 2, top - th - 2, bounds->Left() + 2 + tw, top - 2};
  canvas->Brush()->SetStyle(bsClear);
  DrawTextW(canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &r,
            DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  canvas->Brush()->SetStyle(bsSolid);
}
