// The kinds with a button or a drop-down editor: button, memo, the drop-down bases, combo box, list and date.
#include "grid/columns/Gscolumnkinds.h"

#include "grid/columns/Gscolumndisplay.h"
#include "grid/columns/GscolumnkindsInternal.h"
#include "platform/rtl/SysUtils.h"

using namespace column_kinds;

// ---- TGsButtonColumn -----------------------------------------------------------------------------------------

TGsButtonColumn::TGsButtonColumn(TComponent* AOwner)
    : TGsButtonColumn(AOwner, KindClasses<TTextColumnDisplay, void, Gsedit::TGsButtonEdit>()) {}

TGsButtonColumn::TGsButtonColumn(TComponent* AOwner, const TColumnClasses& Classes)
    : TGsTextColumn(AOwner, Classes), glyph_(std::make_unique<TBitmap>()) {
  if (auto* edit = EditorAs<Gsedit::TGsCustomButtonEdit>(this)) {
    edit->OnButtonClick = TNotifyEvent(this, &TGsButtonColumn::DoButtonClick);
  }
}

TGsButtonColumn::~TGsButtonColumn() = default;

void TGsButtonColumn::DoButtonClick(TObject* /*Sender*/) {
  if (OnButtonClick) OnButtonClick(this);
}

void TGsButtonColumn::SetGlyph(TBitmap* Value) {
  glyph_->Assign(Value);
  MakeTransparent(glyph_.get());
}

void TGsButtonColumn::BeginEditing() {
  TGsTextColumn::BeginEditing();
  auto* edit = EditorAs<Gsedit::TGsButtonEdit>(this);
  if (edit == nullptr) return;
  edit->SetButtonCaption(buttonCaption_);
  edit->SetButtonWidth(buttonWidth_);
  TBitmap copy;
  copy.Assign(glyph_.get());
  edit->SetButtonGlyph(&copy);
  edit->SetOptions(editOptions_);
  edit->SetShowButton(showButton_);
  if (!glyph_->Empty()) edit->SetTransparentColor(glyph_->TransparentColor());
}

TGsMemoColumn::TGsMemoColumn(TComponent* AOwner)
    : TGsButtonColumn(AOwner, KindClasses<TMemoColumnDisplay, void, Gsedit::TGsMemoInplaceEdit>()) {}

void TGsMemoColumn::BeginEditing() {
  TGsButtonColumn::BeginEditing();
  if (auto* memo = EditorAs<Gsedit::TGsMemoInplaceEdit>(this)) memo->SetScrollBars(scrollBars_);
}

// ---- TGsPopupColumn and TGsStringsColumn ---------------------------------------------------------------------

TGsPopupColumn::TGsPopupColumn(TComponent* AOwner, const TColumnClasses& Classes) : TGsTextColumn(AOwner, Classes) {
  if (auto* popup = EditorAs<Gsedit::TGsPopupEdit>(this)) {
    popup->OnCloseUp = TNotifyEvent(this, &TGsPopupColumn::DoCloseUp);
    popup->OnSelect = TNotifyEvent(this, &TGsPopupColumn::DoSelect);
  }
}

void TGsPopupColumn::DoCloseUp(TObject* /*Sender*/) {
  if (OnCloseUp) OnCloseUp(this);
}

void TGsPopupColumn::DoSelect(TObject* /*Sender*/) {
  if (OnSelect) OnSelect(this);
}

TGsStringsColumn::TGsStringsColumn(TComponent* AOwner, const TColumnClasses& Classes)
    : TGsPopupColumn(AOwner, Classes), items_(std::make_unique<TStringList>()) {}

TGsStringsColumn::~TGsStringsColumn() { SetImages(nullptr); }

Gsedit::TGsComboBox* TGsStringsColumn::Combo() { return EditorAs<Gsedit::TGsComboBox>(this); }

void TGsStringsColumn::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  if (images_ != nullptr) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (images_ != nullptr) images_->FreeNotification(this);
}

void TGsStringsColumn::Notification(TComponent* AComponent, TOperation Operation) {
  TGsPopupColumn::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

void TGsStringsColumn::SetDisplayMode(TDisplayMode Value) {
  displayMode_ = Value;
  Refresh(gaNone);
}

void TGsStringsColumn::Assign(TPersistent* Source) {
  TGsTextColumn::Assign(Source);
  if (auto* column = dynamic_cast<TGsStringsColumn*>(Source)) {
    dropDownCount_ = column->dropDownCount_;
    items_->Assign(column->items_.get());
  }
}

void TGsStringsColumn::BeginEditing() {
  TGsTextColumn::BeginEditing();
  Gsedit::TGsComboBox* combo = Combo();
  if (combo == nullptr) return;
  combo->AutoDropDown = autoDropDown_;
  combo->SetDropDownCount(dropDownCount_);
  combo->SetImages(images_);
  combo->SetItems(items_.get());
  combo->SetListWidth(listWidth_);
  combo->SetPreviewBorder(false);
  combo->SetShowPreview(displayMode_ != dmTextOnly);
}

// ---- TGsComboBoxColumn ---------------------------------------------------------------------------------------

TGsComboBoxColumn::TGsComboBoxColumn(TComponent* AOwner)
    : TGsStringsColumn(AOwner, KindClasses<TStringsColumnDisplay, void, Gsedit::TGsComboBox>()) {}

void TGsComboBoxColumn::Assign(TPersistent* Source) {
  TGsStringsColumn::Assign(Source);
  if (auto* column = dynamic_cast<TGsComboBoxColumn*>(Source)) {
    dataMode_ = column->dataMode_;
    style_ = column->style_;
  }
}

void TGsComboBoxColumn::BeginEditing() {
  TGsStringsColumn::BeginEditing();
  Gsedit::TGsComboBox* combo = Combo();
  if (combo == nullptr) return;
  combo->SetStyle(style_ == cbsDropDownList ? Gsedit::dsDropDownList : Gsedit::dsDropDown);
  combo->AutoComplete = autoComplete_;
}

bool TGsComboBoxColumn::IsKeyValid(char Key) {
  if (style_ == cbsDropDown) return TGsStringsColumn::IsKeyValid(Key);
  return LocateKey(Key, Items()) >= 0 || AutoDropDown();
}

void TGsComboBoxColumn::UpdateEdit() {
  Gsedit::TGsComboBox* combo = Combo();
  if (style_ != cbsDropDownList || combo == nullptr) return;
  const int index = combo->Items()->IndexOf(combo->Text());
  if (index >= 0) combo->SetItemIndex(index);
}

// ---- TGsListColumn -------------------------------------------------------------------------------------------

TGsListColumn::TGsListColumn(TComponent* AOwner)
    : TGsStringsColumn(AOwner, KindClasses<TStringsColumnDisplay, void, Gsedit::TGsComboBox>()) {
  SetKind(this, "0", stNumeric, ctInteger);
}

void TGsListColumn::GetDrawText(const TCellInfo& Info, String& Text) {
  Text.clear();
  if (Info.AsInteger >= 0 && Info.AsInteger < Items()->Count()) {
    Text = TextBefore() + Items()->Strings(Info.AsInteger) + TextAfter();
  }
}

void TGsListColumn::BeginEditing() {
  TGsStringsColumn::BeginEditing();
  Gsedit::TGsComboBox* combo = Combo();
  if (combo == nullptr) return;
  combo->SetStyle(Gsedit::dsDropDownList);
  if (auto* items = dynamic_cast<TStringList*>(combo->Items())) items->SetSorted(listSorted_);
}

void TGsListColumn::ApplyEditing(String& Value) {
  // The grid's editor when it is a combo box; the column's own when the grid has none; nothing otherwise.
  Gsedit::TGsComboBox* combo = nullptr;
  if (InplaceEdit() == nullptr) {
    combo = Combo();
  } else {
    combo = dynamic_cast<Gsedit::TGsComboBox*>(InplaceEdit());
  }
  if (combo != nullptr) Value = IntToStr(combo->ItemIndex());
}

void TGsListColumn::UpdateEdit() {
  Gsedit::TGsComboBox* combo = Combo();
  if (combo == nullptr) return;
  combo->SetItemIndex(combo->Text().empty() ? 0 : combo->GetAsInteger());
}

String TGsListColumn::InputItem() {
  int index = 0;
  if (!TryStrToInt(InputValue(), index) || index < 0 || index >= Items()->Count()) return String();
  return Items()->Strings(index);
}

void TGsListColumn::GetInputDrawText(String& Text) { Text = InputValue().empty() ? String() : InputItem(); }

void TGsListColumn::GetInputValue(String& Text) { Text = InputItem(); }

// ---- TGsDateColumn -------------------------------------------------------------------------------------------

TGsDateColumn::TGsDateColumn(TComponent* AOwner)
    : TGsPopupColumn(AOwner, KindClasses<TDateColumnDisplay, void, Gsedit::TGsDatePicker>()) {
  SetKind(this, DateToStr(Date()), stDate, ctDate);
}

void TGsDateColumn::GetDrawText(const TCellInfo& Info, String& Text) {
  if (Info.AsDateTime == 0 && hideWhenEmpty_) {
    Text = emptyCaption_;
    return;
  }
  const String date =
      formatMask_.empty() ? DateTimeToStr(Info.AsDateTime) : FormatDateTime(formatMask_, Info.AsDateTime);
  Text = TextBefore() + date + TextAfter();
}

void TGsDateColumn::BeginEditing() {
  TGsTextColumn::BeginEditing();
  auto* picker = EditorAs<Gsedit::TGsDatePicker>(this);
  if (picker == nullptr) return;
  picker->SetShowNoneButton(showNoneButton_);
  picker->SetStyle(Gsedit::dsDropDown);
  picker->SetStartDay(startDay_);
  picker->SetNoneCaption(noneCaption_);
  picker->SetTodayCaption(todayCaption_);
}

void TGsDateColumn::SetHideWhenEmpty(bool Value) {
  hideWhenEmpty_ = Value;
  Refresh(gaBody);
}

void TGsDateColumn::SetFormatMask(const String& Value) {
  formatMask_ = Value;
  Refresh(gaBody);
}

void TGsDateColumn::SetDateSeparator(char Value) {
  dateSeparator_ = Value;
  Refresh(gaNone);
}

// ---- TGsColorColumn ------------------------------------------------------------------------------------------

TGsColorColumn::TGsColorColumn(TComponent* AOwner)
    : TGsTextColumn(AOwner, KindClasses<TGsColorColumnDisplay, void, Gsedit::TGsColorPicker>()) {}
