// TGsCustomGrid's window messages besides the mouse and the keys: focus, the program's activation, the mouse
// entering and leaving, dialog codes, scrolling, the border, fonts and the resize that keeps rows, footer and
// caption right.
#include <algorithm>

#include "grid/Gsgrid.h"
#include "grid/Gsgriddrag.h"
#include "platform/vcl/Forms.h"

void TGsCustomGrid::CreateWnd() {
  TGsCustomGridControl::CreateWnd();
  topArrow_->SetArrowKind(akDown);
  bottomArrow_->SetArrowKind(akUp);
  HorzScrollBar()->SetPageChange(10);
  HorzScrollBar()->SetLineChange(5);
  VertScrollBar()->SetPageChange(10);
}

void TGsCustomGrid::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_ACTIVATEAPP: WMActivateApp(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case WM_KEYDOWN: WMKeyDown(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    case WM_HSCROLL: WMHScroll(Message); break;
    case WM_VSCROLL: WMVScroll(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
    case CM_DESIGNHITTEST: CMDesignHitTest(Message); break;
    // The control layer's own handler: that layer has no switch of its own.
    case WM_THEMECHANGED: WMThemeChanged(Message); break;
    default: TGsCustomGridControl::Dispatch(Message); break;
  }
}

// ---- Focus and activation ----

void TGsCustomGrid::WMKillFocus(TMessage& Message) {
  TGsCustomGridControl::Dispatch(Message);
  EraseDragFeedback();
  HideHint();
  gridState_ >> gtColumnResizing;
  gridState_ >> gtColumnHeaderDown;
  gridState_ >> gtColumnMoving;
  gridState_ >> gtRolling;
  gridState_ >> gtRowMoving;
  RefreshSelectedCells();
  RefreshFocusMarkWithoutCurrentRow();
  if (gridStyle_ == gsSlides) {
    RefreshSelectedSlides();
    RefreshSlide(selectedRow_, false);
  }
  if (options_.Contains(goHeader) && hoverHeaderColumn_ != nullptr) {
    TGsCustomColumn* hover = hoverHeaderColumn_;
    hoverHeaderColumn_ = nullptr;
    RefreshColumn(hover, gaHeader);
  }
  downRow_ = -1;
  sizingRow_ = -1;
  resizingColumn_ = nullptr;
  hoverHeaderColumn_ = nullptr;
  dragColumn_ = nullptr;
  pressedHeaderColumn_ = nullptr;
}

void TGsCustomGrid::WMSetFocus(TMessage& Message) {
  TGsCustomGridControl::Dispatch(Message);
  if (GetRowCount() > 0) {
    RefreshSelectedCells();
    RefreshFocusMarkWithoutCurrentRow();
    if (gridStyle_ == gsSlides) {
      RefreshSelectedSlides();
      RefreshSlide(selectedRow_, false);
    }
  } else if (options_.Contains(goInput)) {
    SetInputSelected(true);
    RefreshArea(gaInput);
  }
}

// Shift+F10 and the menu key name no point: the menu comes up on the current row's lower edge, where a right
// click would have brought it and the row stays readable (on the first row's place when no row is current or it
// is scrolled away).
void TGsCustomGrid::WMContextMenu(TMessage& Message) {
  auto& menu = MessageAs<TWMContextMenu>(Message);
  if (menu.XPos() == -1 && menu.YPos() == -1 && HandleAllocated()) {
    const TRect body = GetBodyRect();
    int y = body.top + std::min(rowSize_, body.bottom - body.top) / 2;
    if (RowExist(selectedRow_) && !inputSelected_ && selectedRow_ >= topRow_) {
      const TRect row = gridStyle_ == gsSlides ? GetSlideRect(selectedRow_) : GetRowRect(selectedRow_);
      if (row.top >= body.top && row.top < body.bottom) y = std::max(row.top, std::min(row.bottom, body.bottom) - 2);
    }
    const TPoint at = ClientToScreen(TPoint{std::min(body.left + 8, body.right - 1), y});
    menu.LParam = MAKELPARAM(at.x, at.y);
  }
  TGsCustomGridControl::Dispatch(Message);
}

// With no current row the focus mark stands on the row the arrow keys would take; it comes and goes with the
// focus.
void TGsCustomGrid::RefreshFocusMarkWithoutCurrentRow() {
  if (selectedRow_ < 0) RefreshKeyboardRow(KeyboardRow());
}

// A press or a header drag in progress ends when the program loses the user: its release may never come.
void TGsCustomGrid::WMActivateApp(TMessage& Message) {
  TGsCustomGridControl::Dispatch(Message);
  if (!MessageAs<TWMActivateApp>(Message).Active()) {
    dragColumn_ = nullptr;
    mouseDownPoint_ = TPoint{-1, -1};
    downCell_ = TPoint{-1, -1};
    if (TGsCustomColumn* pressed = pressedHeaderColumn_) {
      pressedHeaderColumn_ = nullptr;
      RefreshColumn(pressed, gaHeader);
    }
    topArrow_->Hide();
    bottomArrow_->Hide();
    dragBox_->Hide();
    Screen->SetCursor(crDefault);
  }
  RefreshSelectedCells();
}

// ---- The mouse entering and leaving ----

void TGsCustomGrid::CMMouseEnter(TMessage& Message) {
  TGsCustomGridControl::Dispatch(Message);
  DoMouseEnter();
}

void TGsCustomGrid::CMMouseLeave(TMessage& Message) {
  TGsCustomGridControl::Dispatch(Message);
  RefreshRowPosition();
  hintKind_ = hpNone;
  HideHint();
  headerHintColumn_ = nullptr;
  if (TGsCustomColumn* hover = hoverHeaderColumn_) {
    hoverHeaderColumn_ = nullptr;
    RefreshColumn(hover, gaHeader);
  }
  DoMouseLeave();
}

// ---- Keys the grid wants ----

// Tab stays in the grid only when it has somewhere to go: a visible column and rows or the input row.
void TGsCustomGrid::WMGetDlgCode(TMessage& Message) {
  Gsscrollcontrol::TGsScrollControl::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (wantTabs_ && columns_->GetVisibleCount() > 0 && (GetRowCount() > 0 || inputSelected_)) {
    Message.Result |= DLGC_WANTTAB;
  }
}

void TGsCustomGrid::WMKeyDown(TMessage& Message) {
  // KeyDown is not told whether the key is held: a check box toggles once a press, not at each of its repeats.
  keyRepeated_ = MessageAs<TWMKey>(Message).Repeated();
  TGsCustomGridControl::Dispatch(Message);
  keyRepeated_ = false;
}

// ---- Scrolling ----

void TGsCustomGrid::WMHScroll(TMessage& Message) {
  EndEditing();
  // The focus frame is drawn inverted: off before the pixels move, on again after.
  const bool frame = !appearanceOptions_.Contains(aoAlphaBlendedSelection);
  if (frame) DrawFocusCell();
  Gsscrollcontrol::TGsScrollControl::WMHScroll(MessageAs<TWMHScroll>(Message));
  if (frame) DrawFocusCell();
}

void TGsCustomGrid::WMVScroll(TMessage& Message) {
  if (gridState_.Contains(gtEdit)) EndEditing();
  UpdateVertScrollBar();
  Gsscrollcontrol::TGsScrollControl::WMVScroll(MessageAs<TWMVScroll>(Message));
}

// ---- Size ----

// Showing or hiding a scroll bar below sends a size message of its own: each step reads the client size afresh.
void TGsCustomGrid::WMSize(TMessage& Message) {
  const int clientHeight = ClientHeight();
  if (clientHeight != lastClientHeight_) {
    const int clientWidth = ClientWidth();
    const int grown = clientHeight - lastClientHeight_;
    if (HandleAllocated()) {
      if (gridStyle_ == gsSlides) {
        if (grown > 0) {
          const RECT strip{0, clientHeight - grown, clientWidth, clientHeight};
          InvalidateRect(Handle(), &strip, FALSE);
        }
      } else if (options_.Contains(goFooter)) {
        // The footer moved: it and the strip it left behind are painted anew.
        RefreshArea(gaFooter);
        const int footerTop = GetFooterRect().top;
        if (options_.Contains(goIndicator)) {
          const RECT indicator{0, footerTop, 12, clientHeight};
          InvalidateRect(Handle(), &indicator, FALSE);
        }
        if (grown > 0) {
          const RECT strip{0, footerTop - grown, clientWidth, footerTop};
          InvalidateRect(Handle(), &strip, FALSE);
        }
      }
    }
    if (grown > 0) {
      // Rows above the top row come back into the space the body gained below the last row.
      const TRect body = GetBodyRect();
      const int count = GetRowCount();
      int y = body.top;
      for (int row = std::max(topRow_, 0); row < count && y <= body.bottom; ++row) {
        y += GetRowHeight(row) + GetGridSpace(lpTopBottom);
      }
      int freeSpace = body.bottom - y;
      for (int row = topRow_ - 1; row >= 0; --row) {
        if (!GetRowVisible(row)) continue;
        const int needed = GetRowHeight(row) + GetGridSpace(lpTopBottom);
        if (needed > freeSpace) break;
        VertScrollBar()->MoveBy(-1);
        freeSpace -= needed;
      }
    }
    lastClientHeight_ = clientHeight;
    UpdateVertScrollBar();
  }
  const int clientWidth = ClientWidth();
  if (clientWidth != lastClientWidth_) {
    const int clientHeight = ClientHeight();
    if (HandleAllocated()) {
      RECT r{std::min(lastClientWidth_, clientWidth), 0, std::max(lastClientWidth_, clientWidth), clientHeight};
      if (HorzPos() >= 1) r = RECT{0, 0, clientWidth, clientHeight};
      if (gridStyle_ == gsSlides) r.left -= 3;
      InvalidateRect(Handle(), &r, FALSE);
    }
    columns_->AnchorSlides(lastClientWidth_, clientWidth);
    lastClientWidth_ = clientWidth;
    UpdateHorzScrollBar();
    columns_->ResizeColumns(nullptr, false);
    if (!caption_.empty() && GetVisibleRows() == 0 && HandleAllocated()) {
      const RECT caption = GetCaptionRect();
      InvalidateRect(Handle(), &caption, FALSE);
    }
  }
  if (gridState_.Contains(gtEdit)) EndEditing();
  TGsCustomGridControl::Dispatch(Message);
}

void TGsCustomGrid::WMNCPaint(TMessage& Message) {
  TGsCustomGridControl::Dispatch(Message);
  RedrawBorder();
}

// ---- Fonts ----

// The columns that follow the grid's font take it again.
void TGsCustomGrid::CMFontChanged(TMessage& Message) {
  TGsCustomGridControl::Dispatch(Message);
  for (TGsCustomColumn* column : columns_->Items()) {
    if (column->ParentFont()) column->SetParentFont(true);
  }
}

// Assigning the font through the column's setter would count as the column's own font and end its ParentFont, so
// the first change of the parent's font would be the last one the column follows: it re-takes the grid's font.
void TGsCustomGrid::CMParentFontChanged(TMessage& Message) {
  TGsCustomGridControl::Dispatch(Message);
  if (!ParentFont()) return;
  for (TGsCustomColumn* column : columns_->Items()) {
    if (column->ParentFont()) column->SetParentFont(true);
  }
}

// While designing, the header and a resize or header press in progress take the mouse.
void TGsCustomGrid::CMDesignHitTest(TMessage& Message) {
  const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  const TRect header = GetHeaderRect();
  const bool inHeader = p.x >= header.left && p.x < header.right && p.y >= header.top && p.y < header.bottom;
  const bool held = gridState_.Contains(gtColumnResizing) || gridState_.Contains(gtColumnHeaderDown);
  Message.Result = ComponentState().Contains(csDesigning) && (inHeader || held) ? 1 : 0;
}
