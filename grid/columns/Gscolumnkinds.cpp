// The column kinds: construction defaults, draw texts, key rules and setters with the strip each repaints.
#include "grid/columns/Gscolumnkinds.h"

#include <cctype>

#include "controls/Gsclasses.h"
#include "grid/columns/Gscolumndisplay.h"
#include "grid/columns/GscolumnkindsInternal.h"
#include "platform/rtl/SysUtils.h"

using namespace column_kinds;

int LocateKey(char Key, TStrings* Items) {
  if (Items == nullptr) return -1;
  const int key = std::tolower(static_cast<unsigned char>(Key));
  for (int i = 0; i < Items->Count(); ++i) {
    const String item = Items->Strings(i);
    if (!item.empty() && std::tolower(static_cast<unsigned char>(item[0])) == key) return i;
  }
  return -1;
}

bool ValidNumberKey(char Key, TGsNumberEditOptions Options) {
  if (Key >= '0' && Key <= '9') return true;
  if ((Key == '+' || Key == '-') && Options.Contains(eoAllowSigns)) return true;
  return Key == DecimalSeparator && Options.Contains(eoAllowFloat);
}

// ---- TGsTextColumn -------------------------------------------------------------------------------------------

TGsTextColumn::TGsTextColumn(TComponent* AOwner)
    : TGsTextColumn(AOwner, KindClasses<TTextColumnDisplay, void, Gsedit::TGsEdit>()) {}

TGsTextColumn::TGsTextColumn(TComponent* AOwner, const TColumnClasses& Classes) : TGsCustomColumn(AOwner, Classes) {
  SetOptionsDirect(Options() + TColumnOptions{coShowTextFitHint});
  SetKind(this, String(), stAlphabetic, ctString);
}

void TGsTextColumn::Assign(TPersistent* Source) {
  TGsCustomColumn::Assign(Source);
  if (auto* column = dynamic_cast<TGsTextColumn*>(Source)) {
    maxLength_ = column->maxLength_;
    multiLine_ = column->multiLine_;
    passwordChar_ = column->passwordChar_;
    textAfter_ = column->textAfter_;
    textBefore_ = column->textBefore_;
  }
}

void TGsTextColumn::GetDrawText(const String& CellText, String& Text) {
  Text = textBefore_ + CellText + textAfter_;
  if (passwordChar_ != 0) Text = String(Text.size(), passwordChar_);
}

int TGsTextColumn::GetCellBestFit(const String& Text) {
  TCanvas* canvas = Display()->Canvas;
  return (canvas != nullptr ? Gsclasses::GetTextWidth(canvas, Text) : 0) + 5;
}

void TGsTextColumn::BeginEditing() {
  TGsCustomColumn::BeginEditing();
  if (TGsCustomEdit* edit = Editor()) {
    edit->SetInplaceEditor(true);
    edit->SetMaxLength(maxLength_);
    edit->SetPasswordChar(passwordChar_);
  }
}

void TGsTextColumn::SetMaxLength(int Value) {
  maxLength_ = Value;
  Refresh(gaBody);
}

void TGsTextColumn::SetMultiLine(bool Value) {
  multiLine_ = Value;
  Refresh(gaBody);
}

void TGsTextColumn::SetTextAfter(const String& Value) {
  textAfter_ = Value;
  Refresh(gaBody);
}

void TGsTextColumn::SetTextBefore(const String& Value) {
  textBefore_ = Value;
  Refresh(gaBody);
}

void TGsTextColumn::SetPasswordChar(char Value) {
  passwordChar_ = Value;
  Refresh(gaBody);
}

// ---- TGsTimeColumn -------------------------------------------------------------------------------------------

TGsTimeColumn::TGsTimeColumn(TComponent* AOwner)
    : TGsTextColumn(AOwner, KindClasses<TTimeColumnDisplay, void, Gsedit::TGsTimeEdit>()) {
  SetKind(this, String(), stDate, ctDate);
}

String TGsTimeColumn::Format(TDateTime Value) const {
  return FormatDateTime(formatMask_.empty() ? LongTimeFormat : formatMask_, Value);
}

void TGsTimeColumn::GetDrawText(const TCellInfo& Info, String& Text) {
  Text = hideWhenEmpty_ && Info.AsDateTime == 0 ? emptyCaption_ : Format(Info.AsDateTime);
}

void TGsTimeColumn::UpdateEdit() {
  if (TGsCustomEdit* edit = Editor()) edit->SetAsString(Format(edit->GetAsDateTime()));
}

void TGsTimeColumn::SetHideWhenEmpty(bool Value) {
  hideWhenEmpty_ = Value;
  Refresh(gaBody);
}

void TGsTimeColumn::SetEmptyCaption(const String& Value) {
  emptyCaption_ = Value;
  Refresh(gaBody);
}

void TGsTimeColumn::SetFormatMask(const String& Value) {
  formatMask_ = Value;
  Refresh(gaBody);
}

// ---- Numbers -------------------------------------------------------------------------------------------------

TGsCustomNumberColumn::TGsCustomNumberColumn(TComponent* AOwner)
    : TGsCustomNumberColumn(AOwner, KindClasses<TNumberColumnDisplay>()) {}

TGsCustomNumberColumn::TGsCustomNumberColumn(TComponent* AOwner, const TColumnClasses& Classes)
    : TGsCustomColumn(AOwner, Classes) {
  SetKind(this, "0", stNumeric, ctFloat);
}

void TGsCustomNumberColumn::Assign(TPersistent* Source) {
  TGsCustomColumn::Assign(Source);
  if (auto* column = dynamic_cast<TGsCustomNumberColumn*>(Source)) {
    emptyCaption_ = column->emptyCaption_;
    formatMask_ = column->formatMask_;
    hideWhenEmpty_ = column->hideWhenEmpty_;
    max_ = column->max_;
    min_ = column->min_;
    textAfter_ = column->textAfter_;
    textBefore_ = column->textBefore_;
  }
}

void TGsCustomNumberColumn::GetDrawText(const TCellInfo& Info, String& Text) {
  if (hideWhenEmpty_ && Info.AsFloat == 0) {
    Text = emptyCaption_;
    return;
  }
  const String value = formatMask_.empty() ? FloatToStr(Info.AsFloat) : FormatFloat(formatMask_, Info.AsFloat);
  Text = textBefore_ + value + textAfter_;
}

void TGsCustomNumberColumn::SetHideWhenEmpty(bool Value) {
  hideWhenEmpty_ = Value;
  Refresh(gaBody);
}

void TGsCustomNumberColumn::SetFormatMask(const String& Value) {
  formatMask_ = Value;
  Refresh(gaBody);
}

void TGsCustomNumberColumn::SetEmptyCaption(const String& Value) {
  emptyCaption_ = Value;
  Refresh(gaBody);
}

void TGsCustomNumberColumn::SetTextAfter(const String& Value) {
  textAfter_ = Value;
  Refresh(gaBody);
}

void TGsCustomNumberColumn::SetTextBefore(const String& Value) {
  textBefore_ = Value;
  Refresh(gaBody);
}

TGsNumberColumn::TGsNumberColumn(TComponent* AOwner)
    : TGsCustomNumberColumn(AOwner, KindClasses<TNumberColumnDisplay, void, Gsedit::TGsSpinEdit>()) {
  SetAlignment(taRightJustify);
}

void TGsNumberColumn::BeginEditing() {
  TGsCustomColumn::BeginEditing();
  auto* spin = EditorAs<Gsedit::TGsSpinEdit>(this);
  if (spin == nullptr) return;
  spin->SetButtonCaption(buttonCaption_);
  spin->SetOptions(EditOptions());
  spin->SetIncrement(increment_);
  spin->SetMax(Max());
  spin->SetMin(Min());
  spin->SetShowButton(showButton_);
  spin->SetSpinButtons(spinButtons_);
  spin->OnButtonClick = TNotifyEvent(this, &TGsNumberColumn::DoButtonClick);
}

void TGsNumberColumn::UpdateEdit() {
  if (auto* spin = EditorAs<Gsedit::TGsSpinEdit>(this)) spin->SetPrecision(precision_);
}

void TGsNumberColumn::Assign(TPersistent* Source) {
  TGsCustomNumberColumn::Assign(Source);
  if (auto* column = dynamic_cast<TGsNumberColumn*>(Source)) {
    increment_ = column->increment_;
    spinButtons_ = column->spinButtons_;
  }
}

TGsCalcColumn::TGsCalcColumn(TComponent* AOwner)
    : TGsCustomNumberColumn(AOwner, KindClasses<TNumberColumnDisplay, void, Gsedit::TGsCalcEdit>()) {}

void TGsCalcColumn::BeginEditing() {
  TGsCustomColumn::BeginEditing();
  auto* calc = EditorAs<Gsedit::TGsCalcEdit>(this);
  if (calc == nullptr) return;
  calc->SetMax(Max());
  calc->SetMin(Min());
}

TGsIncrementColumn::TGsIncrementColumn(TComponent* AOwner)
    : TGsCustomColumn(AOwner, KindClasses<TIncrementColumnDisplay>()) {
  SetKind(this, String(), stAlphabetic, ctAutoInc);
}

void TGsIncrementColumn::GetDrawText(const TCellInfo& Info, String& Text) { Text = IntToStr(Info.AsInteger + 1); }

// ---- Graphic kinds -------------------------------------------------------------------------------------------

TGsCheckBoxColumn::TGsCheckBoxColumn(TComponent* AOwner)
    : TGsCustomColumn(AOwner, KindClasses<TCheckBoxColumnDisplay, TCheckBoxColumnPlay>()) {
  SetKind(this, String(), stBoolean, ctBoolean);
}

TGsImagesColumn::~TGsImagesColumn() { SetImages(nullptr); }

void TGsImagesColumn::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  if (images_ != nullptr) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (images_ != nullptr) images_->FreeNotification(this);
}

void TGsImagesColumn::Notification(TComponent* AComponent, TOperation Operation) {
  TGsCustomColumn::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

TGsImageColumn::TGsImageColumn(TComponent* AOwner) : TGsImagesColumn(AOwner, KindClasses<TImageColumnDisplay>()) {
  SetKind(this, "0", stNumeric, ctInteger);
}

void TGsImageColumn::Assign(TPersistent* Source) {
  TGsCustomColumn::Assign(Source);
  if (auto* column = dynamic_cast<TGsImageColumn*>(Source)) SetImages(column->Images());
}

TGsProgressColumn::TGsProgressColumn(TComponent* AOwner)
    : TGsCustomColumn(AOwner, KindClasses<TProgressColumnDisplay>()) {
  SetKind(this, "0", stNumeric, ctFloat);
}

void TGsProgressColumn::Assign(TPersistent* Source) {
  TGsCustomColumn::Assign(Source);
  if (auto* column = dynamic_cast<TGsProgressColumn*>(Source)) {
    borderColor_ = column->borderColor_;
    margin_ = column->margin_;
    max_ = column->max_;
    progressColor_ = column->progressColor_;
    progressStyle_ = column->progressStyle_;
    textPosition_ = column->textPosition_;
    showText_ = column->showText_;
  }
}

void TGsProgressColumn::SetHideWhenEmpty(bool Value) { Store(hideWhenEmpty_, Value, gaBody); }
void TGsProgressColumn::SetProgressColor(TColor Value) { Store(progressColor_, Value, gaBody); }
void TGsProgressColumn::SetProgressHeight(int Value) { Store(progressHeight_, Value, gaBody); }
void TGsProgressColumn::SetProgressStyle(TProgressStyle Value) { Store(progressStyle_, Value, gaBody); }
void TGsProgressColumn::SetMargin(int Value) { Store(margin_, Value, gaNone); }
void TGsProgressColumn::SetMax(int Value) { Store(max_, Value, gaNone); }
void TGsProgressColumn::SetShowText(bool Value) { Store(showText_, Value, gaNone); }
void TGsProgressColumn::SetTransparent(bool Value) { Store(transparent_, Value, gaNone); }
void TGsProgressColumn::SetRoundCorners(bool Value) { Store(roundCorners_, Value, gaNone); }
void TGsProgressColumn::SetHighValueBound(int Value) { Store(highValueBound_, Value, gaNone); }
void TGsProgressColumn::SetLowValueBound(int Value) { Store(lowValueBound_, Value, gaNone); }
void TGsProgressColumn::SetLowValueColor(TColor Value) { Store(lowValueColor_, Value, gaNone); }
void TGsProgressColumn::SetHighValueColor(TColor Value) { Store(highValueColor_, Value, gaNone); }
void TGsProgressColumn::SetTextPosition(TProgressTextPosition Value) { Store(textPosition_, Value, gaNone); }
void TGsProgressColumn::SetPrecision(int Value) { Store(precision_, Value, gaNone); }

TGsRateColumn::TGsRateColumn(TComponent* AOwner)
    : TGsCustomColumn(AOwner, KindClasses<TRateColumnDisplay, TRateColumnPlay>()),
      emptyGlyph_(std::make_unique<TBitmap>()),
      glyph_(std::make_unique<TBitmap>()) {
  emptyGlyph_->OnChange = TNotifyEvent(this, &TGsRateColumn::DoGlyphChanged);
  glyph_->OnChange = TNotifyEvent(this, &TGsRateColumn::DoGlyphChanged);
  SetKind(this, "0", stNumeric, ctInteger);
}

void TGsRateColumn::Assign(TPersistent* Source) {
  TGsCustomColumn::Assign(Source);
  if (auto* column = dynamic_cast<TGsRateColumn*>(Source)) {
    emptyGlyph_->Assign(column->emptyGlyph_.get());
    glyph_->Assign(column->glyph_.get());
    max_ = column->max_;
    transparent_ = column->transparent_;
  }
}

void TGsRateColumn::DoGlyphChanged(TObject* Sender) {
  // Making it transparent changes the bitmap once more.
  if (!transparent_ || glyphChanging_) return;
  glyphChanging_ = true;
  MakeTransparent(static_cast<TBitmap*>(Sender));
  glyphChanging_ = false;
}

void TGsRateColumn::SetEmptyGlyph(TBitmap* Value) { emptyGlyph_->Assign(Value); }
void TGsRateColumn::SetGlyph(TBitmap* Value) { glyph_->Assign(Value); }

void TGsRateColumn::SetMax(int Value) {
  if (max_ == Value) return;
  max_ = Value;
  Refresh(gaBody);
}

void TGsRateColumn::SetTransparent(bool Value) {
  transparent_ = Value;
  Refresh(gaBody);
}

void TGsRateColumn::SetHideWhenEmpty(bool Value) {
  hideWhenEmpty_ = Value;
  Refresh(gaBody);
}

TGsGraphicColumn::TGsGraphicColumn(TComponent* AOwner) : TGsCustomColumn(AOwner, KindClasses<TGraphicColumnDisplay>()) {
  SetKind(this, String(), stAlphabetic, ctGraphic);
}

void TGsGraphicColumn::SetMargin(int Value) {
  margin_ = Value;
  Refresh(gaNone);
}

void TGsGraphicColumn::SetStretch(bool Value) {
  stretch_ = Value;
  Refresh(gaNone);
}

void TGsGraphicColumn::SetBorderWidth(int Value) {
  borderWidth_ = Value;
  Refresh(gaNone);
}

TGsTreeColumn::TGsTreeColumn(TComponent* AOwner)
    : TGsImagesColumn(AOwner, KindClasses<TTreeColumnDisplay, TTreeColumnPlay, Gsedit::TGsEdit>()) {
  SetKind(this, String(), stAlphabetic, ctString);
}

void TGsTreeColumn::AdjustEditRect(int Level, TRect& Rect) {
  Rect.left += Level * 19 + 16 + Padding();
  if (Images() != nullptr) Rect.left += Images()->Width();
}

void TGsTreeColumn::SetShowButtons(bool Value) {
  showButtons_ = Value;
  Refresh(gaNone);
}

void TGsTreeColumn::SetShowLines(bool Value) {
  showLines_ = Value;
  Refresh(gaNone);
}

void TGsTreeColumn::SetHighlightButton(bool Value) {
  highlightButton_ = Value;
  Refresh(gaNone);
}

void TGsTreeColumn::SetImages(TCustomImageList* Value) {
  TGsImagesColumn::SetImages(Value);
  Refresh(gaNone);
}

// ---- Markup and links ----------------------------------------------------------------------------------------

TGsHtmlColumn::TGsHtmlColumn(TComponent* AOwner)
    : TGsCustomColumn(AOwner, KindClasses<THtmlColumnDisplay, THtmlColumnPlay>()) {
  SetKind(this, String(), stAlphabetic, ctString);
}

void TGsHtmlColumn::GetHintText(const String& CellText, String& Text) {
  String hint;
  TGsCustomColumn::GetHintText(CellText, hint);
  Text.clear();
  bool inTag = false;
  for (char c : hint) {
    if (inTag) {
      inTag = c != '>';
    } else if (c == '<') {
      inTag = true;
    } else {
      Text += c;
    }
  }
}

void TGsHtmlColumn::SetTagAfter(const String& Value) {
  tagAfter_ = Value;
  Refresh(gaNone);
}

void TGsHtmlColumn::SetTagBefore(const String& Value) {
  tagBefore_ = Value;
  Refresh(gaNone);
}

namespace {

std::unique_ptr<TStringList> LinkList() {
  auto list = std::make_unique<TStringList>();
  list->SetSorted(true);
  list->SetDuplicates(dupIgnore);
  list->SetCaseSensitive(false);
  list->SetLineBreak("\r\n");
  return list;
}

}  // namespace

TGsHyperlinkColumn::TGsHyperlinkColumn(TComponent* AOwner)
    : TGsCustomColumn(AOwner, KindClasses<THyperlinkColumnDisplay, THyperlinkColumnPlay>()),
      invalidated_(LinkList()),
      visited_(LinkList()) {
  SetKind(this, String(), stAlphabetic, ctString);
  SetOptions({coCanClick, coCanInput, coCanSort, coEditing, coPublicUsing, coShowTextFitHint});
  Font()->SetColor(static_cast<TColor>(0xB36600));
  Font()->SetStyle({fsUnderline});
}

void TGsHyperlinkColumn::Remove(TStringList* List, const String& Link) {
  const int index = List->IndexOf(Link);
  if (index >= 0) List->Delete(index);
}

void TGsHyperlinkColumn::AddInvalidatedHyperlink(const String& Link) {
  invalidated_->Add(Link);
  Remove(visited_.get(), Link);
}

void TGsHyperlinkColumn::AddVisitedHyperlink(const String& Link) {
  visited_->Add(Link);
  Remove(invalidated_.get(), Link);
}
