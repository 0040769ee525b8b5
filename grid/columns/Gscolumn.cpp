// The column: construction from its kind's classes, its settings and how each change is reported.
#include "grid/columns/Gscolumn.h"

#include <algorithm>

#include "grid/columns/Gscolumndisplay.h"
#include "grid/columns/Gscolumns.h"

TGsCustomColumn::TGsCustomColumn(TComponent* AOwner, const TColumnClasses& Classes)
    : TComponent(AOwner), classes_(Classes) {
  if (!Classes.Display) throw EComponentError("A column kind needs a cell display");
  if (Classes.Editor) {
    // Hidden until the grid attaches it to a cell.
    editor_ = Classes.Editor.Create(this);
    editor_->SetVisible(false);
  }
  display_.reset(Classes.Display.Create(this));
  if (Classes.Play) play_.reset(Classes.Play.Create(this));
  font_ = std::make_unique<TFont>();
  font_->OnChange = TNotifyEvent(this, &TGsCustomColumn::DoFontChange);
  footer_ = std::make_unique<TColumnFooter>(this);
  footer_->OnChange = TNotifyEvent(this, &TGsCustomColumn::DoColumnPartChange);
  header_ = std::make_unique<TColumnHeader>(this);
  header_->OnChange = TNotifyEvent(this, &TGsCustomColumn::DoColumnPartChange);
  slideBounds_ = std::make_unique<TGsSlideBounds>(this);
  SetColumnType(ctString);
}

TGsCustomColumn::~TGsCustomColumn() {
  if (columns_ != nullptr) columns_->Remove(this);
  columns_ = nullptr;
  if (inplaceEdit_ != nullptr) inplaceEdit_->RemoveFreeNotification(this);
  font_->OnChange = nullptr;
  // The editor is one of the column's components; the parts go with their unique pointers.
  DestroyComponents();
}

void TGsCustomColumn::Assign(TPersistent* Source) {
  auto* column = dynamic_cast<TGsCustomColumn*>(Source);
  if (column == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  SetAlignment(column->alignment_);
  autoEdit_ = column->autoEdit_;
  SetColor(column->color_);
  SetCursor(column->cursor_);
  SetDefaultValue(column->defaultValue_);
  SetDrawingOptions(column->drawingOptions_);
  SetFont(column->font_.get());
  footer_->Assign(column->footer_.get());
  header_->Assign(column->header_.get());
  SetInputCaption(column->inputCaption_);
  SetInputValue(column->inputValue_);
  SetOptions(column->options_);
  SetParentFont(column->parentFont_);
  SetPosition(column->position_);
  slideBounds_->Assign(column->slideBounds_.get());
  SetSorted(column->sorted_);
  SetSortKind(column->sortKind_);
  SetVerticalAlignment(column->verticalAlignment_);
  SetVisible(column->visible_);
  SetWidth(column->width_);
  SetWrapKind(column->wrapKind_);
}

void TGsCustomColumn::SetName(const String& NewName) {
  if (NewName == Name()) return;
  TComponent::SetName(NewName);
  Notify(cnNameChange);
}

// ---- Streaming -----------------------------------------------------------------------------------------------

TComponent* TGsCustomColumn::GetParentComponent() const { return GetGridComponent(); }

void TGsCustomColumn::SetParentComponent(TComponent* Value) {
  auto* grid = dynamic_cast<TColumnsGridLink*>(Value);
  if (grid == nullptr || grid->GetColumns() == nullptr) return;
  columns_ = grid->GetColumns();
  columns_->items_.push_back(this);
  columns_->DoChange(TColumnsOperation::opAdd, -1, -1);
}

void TGsCustomColumn::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  if (columns_ == nullptr) return;
  TGsColumns* columns = columns_;
  // A column named like one already placed is copied into it and leaves the collection.
  columns->UpdatePositionList(this);
  columns->UpdateColumns(false);
}

// ---- Per-kind questions --------------------------------------------------------------------------------------

TColumnState TGsCustomColumn::GetColumnState() {
  if (!enabled_ || (!GetColumnStyle().Contains(csCanEdit) && inplaceEdit_ == nullptr)) return {};
  TColumnState state;
  if (options_.Contains(coEditing)) state << ceEditable;
  if (options_.Contains(coCanInput)) state << ceCanInput;
  return state;
}

int TGsCustomColumn::GetCellBestFit(const String& Text) {
  int width = 0;
  if (display_->Canvas != nullptr) {
    width = display_->Canvas->TextWidth(Text);
  } else {
    // Not painted yet: measured with the column's font on a scratch canvas.
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas()->Font()->Assign(font_.get());
    width = scratch.Canvas()->TextWidth(Text);
  }
  return std::max(width + 6, 8);
}

void TGsCustomColumn::GetDrawText(const String& CellText, String& Text) { Text = CellText; }

void TGsCustomColumn::BeginEditing() {
  if (editor_ == nullptr) return;
  // Stays set while the kind goes on configuring the editor; the grid clears it once the editor is ready, so a
  // number edit does not re-format its text from a half-configured value.
  editor_->SetEditorUpdating(true);
  editor_->SetAlignment(alignment_);
  editor_->SetBorderStyle(bsNone);
  editor_->SetBorderWidth(0);
  editor_->EditMargins()->SetLeft(1);
}

// ---- Appearance ----------------------------------------------------------------------------------------------

void TGsCustomColumn::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Notify(ccAlignChange);
  NotifyColumnChange(ccUndefined, -1);
}

void TGsCustomColumn::SetBiDiMode(TBiDiMode Value) {
  biDiMode_ = Value;
  NotifyColumnChange(ccUndefined, -1);
}

void TGsCustomColumn::SetColor(TColor Value) {
  color_ = Value;
  Notify(cnColorChange);
  NotifyColumnChange(ccUndefined, -1);
}

void TGsCustomColumn::SetCursor(TCursor Value) {
  cursor_ = Value;
  NotifyColumnChange(ccUndefined, -1);
}

void TGsCustomColumn::SetDrawingOptions(TDrawingOptions Value) {
  drawingOptions_ = Value;
  Notify(ccDrawingChange);
  NotifyColumnChange(ccUndefined, -1);
}

void TGsCustomColumn::SetFont(TFont* Value) {
  if (Value == nullptr) return;
  font_->Assign(Value);
  NotifyColumnChange(ccUndefined, -1);
}

void TGsCustomColumn::SetInputCaption(const String& Value) {
  inputCaption_ = Value;
  NotifyColumnChange(ccUndefined, -1);
}

void TGsCustomColumn::SetInputValue(const String& Value) {
  inputValue_ = Value;
  NotifyColumnChange(ccInputChange, -1);
}

void TGsCustomColumn::SetSortType(TSortType Value) {
  sortType_ = Value;
  NotifyColumnChange(ccSortTypeChange, -1);
}

void TGsCustomColumn::SetSortKind(TSortKind Value) {
  sortKind_ = Value;
  NotifyColumnChange(ccSortTypeChange, -1);
}

void TGsCustomColumn::SetSlideOptions(TSlideOptions Value) {
  slideOptions_ = Value;
  NotifyColumnChange(ccSlideChanged, -1);
}

void TGsCustomColumn::SetSlideCaptionLocation(TSlideCatpionLocation Value) {
  slideCaptionLocation_ = Value;
  NotifyColumnChange(ccUndefined, -1);
}

void TGsCustomColumn::SetVerticalAlignment(TVerticalAlignment Value) {
  verticalAlignment_ = Value;
  NotifyColumnChange(ccUndefined, -1);
}

void TGsCustomColumn::SetWrapKind(TWrapKind Value) {
  wrapKind_ = Value;
  Refresh(gaBody);
}

void TGsCustomColumn::SetParentCellColor(bool Value) {
  parentCellColor_ = Value;
  Refresh(gaBody);
}

void TGsCustomColumn::SetPadding(int Value) {
  padding_ = Value;
  Refresh(gaBody);
}

void TGsCustomColumn::SetSlideCaption(const String& Value) {
  slideCaption_ = Value;
  Refresh(gaNone);
}

void TGsCustomColumn::DoColumnPartChange(TObject* /*Sender*/) { NotifyColumnChange(ccUndefined, -1); }

void TGsCustomColumn::SetParentFont(bool Value) {
  parentFont_ = Value;
  if (!Value || columns_ == nullptr || columns_->Grid() == nullptr) return;
  TFont* gridFont = columns_->Grid()->GetGridFont();
  if (gridFont == nullptr) return;
  fontUpdating_ = true;
  try {
    font_->Assign(gridFont);
  } catch (...) {
    fontUpdating_ = false;
    throw;
  }
  fontUpdating_ = false;
}

void TGsCustomColumn::DoFontChange(TObject* /*Sender*/) {
  if (fontUpdating_) return;
  SetParentFont(false);
  NotifyColumnChange(ccUndefined, -1);
}

void TGsCustomColumn::SetInplaceEdit(TGsCustomEdit* Value) {
  if (Value == inplaceEdit_) return;
  if (inplaceEdit_ != nullptr) inplaceEdit_->RemoveFreeNotification(this);
  inplaceEdit_ = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TGsCustomColumn::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr) return;
  if (AComponent == inplaceEdit_) inplaceEdit_ = nullptr;
  if (AComponent == editor_) editor_ = nullptr;
}
