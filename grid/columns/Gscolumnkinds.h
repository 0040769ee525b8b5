#pragma once
// The column kinds: what each kind's cells hold, how a value turns into the text drawn, which keys start an edit,
// and the settings its display and play read. Image lists are not owned: a kind that shows one asks to be told
// when the list goes and forgets it then.
#include <memory>

#include "controls/Gsedit.h"
#include "grid/columns/Gscolumn.h"
#include "platform/vcl/ImgList.h"

enum class TProgressStyle { psSolid, psBoxes, psGradient, psCylinder };
enum TProgressTextPosition { tpInside, tpBeside };
// The number editor's options, shared with the number kinds.
using Gsedit::TGsNumberEditOption;
using Gsedit::TGsNumberEditOptions;
using enum Gsedit::TGsNumberEditOption;

// Index of the first item whose first character is Key, ignoring case; -1 when none. Empty items are skipped.
int LocateKey(char Key, TStrings* Items);
// A digit; a sign with eoAllowSigns; the locale's decimal separator with eoAllowFloat.
bool ValidNumberKey(char Key, TGsNumberEditOptions Options);

// ---- Text family ---------------------------------------------------------------------------------------------
class TGsTextColumn : public TGsCustomColumn {
 public:
  explicit TGsTextColumn(TComponent* AOwner);
  void Assign(TPersistent* Source) override;
  using TGsCustomColumn::GetDrawText;
  void GetDrawText(const String& CellText, String& Text) override;
  TColumnStyle GetColumnStyle() override { return {csCanEdit, csFitToLargest, csTextFitHint}; }
  bool GetDisplayOptions() override { return true; }
  bool IsKeyValid(char Key) override { return static_cast<unsigned char>(Key) > 32; }
  int GetCellBestFit(const String& Text) override;
  // The editor is marked as the grid's in-place editor and takes MaxLength and PasswordChar.
  void BeginEditing() override;

  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int Value);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool Value);
  const String& TextAfter() const { return textAfter_; }
  void SetTextAfter(const String& Value);
  const String& TextBefore() const { return textBefore_; }
  void SetTextBefore(const String& Value);
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char Value);

 protected:
  TGsTextColumn(TComponent* AOwner, const TColumnClasses& Classes);

 private:
  int maxLength_ = 0;
  bool multiLine_ = false;
  String textAfter_;
  String textBefore_;
  char passwordChar_ = 0;
};

class TGsTimeColumn : public TGsTextColumn {
 public:
  explicit TGsTimeColumn(TComponent* AOwner);
  using TGsTextColumn::GetDrawText;
  void GetDrawText(const TCellInfo& Info, String& Text) override;
  // The editor's time written back as text in the column's format.
  void UpdateEdit() override;

  bool HideWhenEmpty() const { return hideWhenEmpty_; }
  void SetHideWhenEmpty(bool Value);
  const String& EmptyCaption() const { return emptyCaption_; }
  void SetEmptyCaption(const String& Value);
  const String& FormatMask() const { return formatMask_; }
  void SetFormatMask(const String& Value);

 private:
  String Format(TDateTime Value) const;

  bool hideWhenEmpty_ = false;
  String emptyCaption_;
  String formatMask_;
};

// ---- Numbers -------------------------------------------------------------------------------------------------
class TGsCustomNumberColumn : public TGsCustomColumn {
 public:
  explicit TGsCustomNumberColumn(TComponent* AOwner);
  void Assign(TPersistent* Source) override;
  using TGsCustomColumn::GetDrawText;
  void GetDrawText(const TCellInfo& Info, String& Text) override;
  TColumnStyle GetColumnStyle() override { return {csCanEdit, csFitToLargest, csTextFitHint}; }
  bool IsKeyValid(char Key) override { return ValidNumberKey(Key, editOptions_); }

  TGsNumberEditOptions EditOptions() const { return editOptions_; }
  void SetEditOptions(TGsNumberEditOptions Value) { editOptions_ = Value; }
  bool HideWhenEmpty() const { return hideWhenEmpty_; }
  void SetHideWhenEmpty(bool Value);
  double Min() const { return min_; }
  void SetMin(double Value) { min_ = Value; }
  double Max() const { return max_; }
  void SetMax(double Value) { max_ = Value; }
  const String& FormatMask() const { return formatMask_; }
  void SetFormatMask(const String& Value);
  const String& EmptyCaption() const { return emptyCaption_; }
  void SetEmptyCaption(const String& Value);
  const String& TextAfter() const { return textAfter_; }
  void SetTextAfter(const String& Value);
  const String& TextBefore() const { return textBefore_; }
  void SetTextBefore(const String& Value);

 protected:
  TGsCustomNumberColumn(TComponent* AOwner, const TColumnClasses& Classes);

 private:
  TGsNumberEditOptions editOptions_{eoAllowFloat};
  bool hideWhenEmpty_ = false;
  double min_ = 0;
  double max_ = 0;
  String formatMask_;
  String emptyCaption_;
  String textAfter_;
  String textBefore_;
};

class TGsNumberColumn : public TGsCustomNumberColumn {
 public:
  explicit TGsNumberColumn(TComponent* AOwner);
  void Assign(TPersistent* Source) override;
  // The spin edit takes the column's range, step, buttons and options.
  void BeginEditing() override;
  void UpdateEdit() override;

  double Increment() const { return increment_; }
  void SetIncrement(double Value) { increment_ = Value; }
  bool SpinButtons() const { return spinButtons_; }
  void SetSpinButtons(bool Value) { spinButtons_ = Value; }
  int Precision() const { return precision_; }
  void SetPrecision(int Value) { precision_ = Value; }
  bool ShowButton() const { return showButton_; }
  void SetShowButton(bool Value) { showButton_ = Value; }
  const String& ButtonCaption() const { return buttonCaption_; }
  void SetButtonCaption(const String& Value) { buttonCaption_ = Value; }
  TNotifyEvent OnButtonClick;

 protected:
  void DoButtonClick(TObject* /*Sender*/) {
    if (OnButtonClick) OnButtonClick(this);
  }

 private:
  double increment_ = 1;
  bool spinButtons_ = true;
  int precision_ = 0;
  bool showButton_ = false;
  String buttonCaption_;
};

// A number column edited with the calculator edit.
class TGsCalcColumn : public TGsCustomNumberColumn {
 public:
  explicit TGsCalcColumn(TComponent* AOwner);
  // The calculator edit takes the column's range.
  void BeginEditing() override;
};

class TGsIncrementColumn : public TGsCustomColumn {
 public:
  explicit TGsIncrementColumn(TComponent* AOwner);
  using TGsCustomColumn::GetDrawText;
  // The row index counted from 1.
  void GetDrawText(const TCellInfo& Info, String& Text) override;
  TColumnStyle GetColumnStyle() override { return {csFitToLargest, csTextFitHint}; }
};

// ---- Graphic kinds -------------------------------------------------------------------------------------------
class TGsCheckBoxColumn : public TGsCustomColumn {
 public:
  explicit TGsCheckBoxColumn(TComponent* AOwner);
  TColumnStyle GetColumnStyle() override { return {csClickable, csCanEdit, csFitToLargest}; }
  // Raised by the check-box play after each toggle, after the grid heard of it.
  virtual void DoChange() {
    if (OnChange) OnChange(this);
  }
  TNotifyEvent OnChange;
};

// What the kinds that show an image list share: the list, forgotten when it is freed.
class TGsImagesColumn : public TGsCustomColumn {
 public:
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);

 protected:
  using TGsCustomColumn::TGsCustomColumn;
  ~TGsImagesColumn() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TCustomImageList* images_ = nullptr;
};

class TGsImageColumn : public TGsImagesColumn {
 public:
  explicit TGsImageColumn(TComponent* AOwner);
  void Assign(TPersistent* Source) override;
  TColumnStyle GetColumnStyle() override { return {csFitToLargest}; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value) { transparent_ = Value; }

 private:
  bool transparent_ = true;
};

class TGsProgressColumn : public TGsCustomColumn {
 public:
  explicit TGsProgressColumn(TComponent* AOwner);
  void Assign(TPersistent* Source) override;

  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor Value) { borderColor_ = Value; }
  bool HideWhenEmpty() const { return hideWhenEmpty_; }
  void SetHideWhenEmpty(bool Value);
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  int Max() const { return max_; }
  void SetMax(int Value);
  TColor ProgressColor() const { return progressColor_; }
  void SetProgressColor(TColor Value);
  int ProgressHeight() const { return progressHeight_; }
  void SetProgressHeight(int Value);
  TProgressStyle ProgressStyle() const { return progressStyle_; }
  void SetProgressStyle(TProgressStyle Value);
  bool ShowText() const { return showText_; }
  void SetShowText(bool Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  bool RoundCorners() const { return roundCorners_; }
  void SetRoundCorners(bool Value);
  int HighValueBound() const { return highValueBound_; }
  void SetHighValueBound(int Value);
  int LowValueBound() const { return lowValueBound_; }
  void SetLowValueBound(int Value);
  TColor LowValueColor() const { return lowValueColor_; }
  void SetLowValueColor(TColor Value);
  TColor HighValueColor() const { return highValueColor_; }
  void SetHighValueColor(TColor Value);
  TProgressTextPosition TextPosition() const { return textPosition_; }
  void SetTextPosition(TProgressTextPosition Value);
  int Precision() const { return precision_; }
  void SetPrecision(int Value);

 private:
  template <class T>
  void Store(T& Field, T Value, TGridArea Area) {
    Field = Value;
    Refresh(Area);
  }

  TColor borderColor_ = static_cast<TColor>(0x808080);
  bool hideWhenEmpty_ = false;
  int margin_ = 2;
  int max_ = 100;
  TColor progressColor_ = clHighlight;
  int progressHeight_ = 0;
  TProgressStyle progressStyle_ = TProgressStyle::psSolid;
  bool showText_ = false;
  bool transparent_ = false;
  bool roundCorners_ = false;
  int highValueBound_ = 0;
  int lowValueBound_ = 0;
  TColor lowValueColor_ = clBlack;
  TColor highValueColor_ = clHighlight;
  TProgressTextPosition textPosition_ = tpBeside;
  int precision_ = 0;
};

class TGsRateColumn : public TGsCustomColumn {
 public:
  explicit TGsRateColumn(TComponent* AOwner);
  void Assign(TPersistent* Source) override;
  TColumnStyle GetColumnStyle() override { return {csFitToLargest}; }

  TBitmap* EmptyGlyph() const { return emptyGlyph_.get(); }
  void SetEmptyGlyph(TBitmap* Value);
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  int Max() const { return max_; }
  void SetMax(int Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);
  bool HideWhenEmpty() const { return hideWhenEmpty_; }
  void SetHideWhenEmpty(bool Value);

 protected:
  // With Transparent, a changed glyph takes its bottom-left pixel as its transparent colour.
  void DoGlyphChanged(TObject* Sender);

 private:
  std::unique_ptr<TBitmap> emptyGlyph_;
  std::unique_ptr<TBitmap> glyph_;
  int max_ = 5;
  bool transparent_ = false;
  bool hideWhenEmpty_ = false;
  bool glyphChanging_ = false;
};

class TGsGraphicColumn : public TGsCustomColumn {
 public:
  explicit TGsGraphicColumn(TComponent* AOwner);
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool Value);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int Value);

 private:
  int margin_ = 4;
  bool stretch_ = false;
  int borderWidth_ = 1;
};

class TGsTreeColumn : public TGsImagesColumn {
 public:
  explicit TGsTreeColumn(TComponent* AOwner);
  TColumnStyle GetColumnStyle() override { return {csClickable, csCanEdit, csDisableSorting, csFitToLargest}; }
  bool IsKeyValid(char Key) override { return static_cast<unsigned char>(Key) > 32; }
  // The editor starts after the indent, the button and the image.
  void AdjustEditRect(int Level, TRect& Rect) override;

  bool ExpandLock() const { return expandLock_; }
  void SetExpandLock(bool Value) { expandLock_ = Value; }
  bool ShowButtons() const { return showButtons_; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return showLines_; }
  void SetShowLines(bool Value);
  bool HighlightButton() const { return highlightButton_; }
  void SetHighlightButton(bool Value);
  void SetImages(TCustomImageList* Value);

 private:
  bool expandLock_ = false;
  bool showButtons_ = true;
  bool showLines_ = false;
  bool highlightButton_ = false;
};

// ---- Kinds with a button or a drop-down editor ---------------------------------------------------------------
class TGsButtonColumn : public TGsTextColumn {
 public:
  explicit TGsButtonColumn(TComponent* AOwner);
  ~TGsButtonColumn() override;
  // The button edit takes the caption, width, a copy of the glyph, the options and the button's visibility.
  void BeginEditing() override;

  const String& ButtonCaption() const { return buttonCaption_; }
  void SetButtonCaption(const String& Value) { buttonCaption_ = Value; }
  Gsedit::TGsEditOptions EditOptions() const { return editOptions_; }
  void SetEditOptions(Gsedit::TGsEditOptions Value) { editOptions_ = Value; }
  TBitmap* Glyph() const { return glyph_.get(); }
  // A copy, see-through in the colour of its bottom-left pixel.
  void SetGlyph(TBitmap* Value);
  bool ShowButton() const { return showButton_; }
  void SetShowButton(bool Value) { showButton_ = Value; }
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int Value) { buttonWidth_ = Value; }
  TNotifyEvent OnButtonClick;

 protected:
  TGsButtonColumn(TComponent* AOwner, const TColumnClasses& Classes);
  void DoButtonClick(TObject* Sender);

 private:
  String buttonCaption_;
  Gsedit::TGsEditOptions editOptions_;
  std::unique_ptr<TBitmap> glyph_;
  bool showButton_ = true;
  int buttonWidth_ = 21;
};

class TGsMemoColumn : public TGsButtonColumn {
 public:
  explicit TGsMemoColumn(TComponent* AOwner);
  TColumnStyle GetColumnStyle() override {
    return {csCanEdit, csFitToLargest, csRedrawInplaceEdit, csTextFitHint, csWantReturns};
  }
  void BeginEditing() override;
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle Value) { scrollBars_ = Value; }

 private:
  TScrollStyle scrollBars_ = ssNone;
};

// The base of the drop-down kinds. Only its descendants are made: they supply the drop-down editor it wires.
class TGsPopupColumn : public TGsTextColumn {
 public:
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnSelect;

 protected:
  // Wires the editor's close-up and select when the editor is a drop-down edit, and only then.
  TGsPopupColumn(TComponent* AOwner, const TColumnClasses& Classes);
  void DoCloseUp(TObject* Sender);
  void DoSelect(TObject* Sender);
};

// The base of the kinds that pick from a list of items.
class TGsStringsColumn : public TGsPopupColumn {
 public:
  ~TGsStringsColumn() override;
  void Assign(TPersistent* Source) override;
  void BeginEditing() override;

  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int Value) { dropDownCount_ = Value; }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);
  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* Value) { items_->Assign(Value); }
  TDisplayMode DisplayMode() const { return displayMode_; }
  void SetDisplayMode(TDisplayMode Value);
  int ListWidth() const { return listWidth_; }
  void SetListWidth(int Value) { listWidth_ = Value; }
  bool AutoDropDown() const { return autoDropDown_; }
  void SetAutoDropDown(bool Value) { autoDropDown_ = Value; }

 protected:
  TGsStringsColumn(TComponent* AOwner, const TColumnClasses& Classes);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  Gsedit::TGsComboBox* Combo();

 private:
  int dropDownCount_ = 8;
  TCustomImageList* images_ = nullptr;
  std::unique_ptr<TStringList> items_;
  TDisplayMode displayMode_ = dmTextOnly;
  int listWidth_ = 0;
  bool autoDropDown_ = false;
};

enum TCompoBoxStyle { cbsDropDown, cbsDropDownList };

class TGsComboBoxColumn : public TGsStringsColumn {
 public:
  explicit TGsComboBoxColumn(TComponent* AOwner);
  void Assign(TPersistent* Source) override;
  void BeginEditing() override;
  bool IsKeyValid(char Key) override;
  void UpdateEdit() override;

  Gsedit::TItemsDisplayMode DataMode() const { return dataMode_; }
  void SetDataMode(Gsedit::TItemsDisplayMode Value) { dataMode_ = Value; }
  TCompoBoxStyle Style() const { return style_; }
  void SetStyle(TCompoBoxStyle Value) { style_ = Value; }
  bool AutoComplete() const { return autoComplete_; }
  void SetAutoComplete(bool Value) { autoComplete_ = Value; }

 private:
  Gsedit::TItemsDisplayMode dataMode_ = Gsedit::dmDefault;
  TCompoBoxStyle style_ = cbsDropDown;
  bool autoComplete_ = false;
};

// Cells hold the index of an item.
class TGsListColumn : public TGsStringsColumn {
 public:
  explicit TGsListColumn(TComponent* AOwner);
  using TGsStringsColumn::GetDrawText;
  void GetDrawText(const TCellInfo& Info, String& Text) override;
  void BeginEditing() override;
  bool IsKeyValid(char Key) override { return LocateKey(Key, Items()) >= 0; }
  void ApplyEditing(String& Value) override;
  void UpdateEdit() override;
  void GetInputDrawText(String& Text) override;
  void GetInputValue(String& Text) override;

  // The order of the drop-down list's items; the column's own sort order stays TGsCustomColumn::Sorted.
  bool Sorted() const { return listSorted_; }
  void SetSorted(bool Value) { listSorted_ = Value; }

 private:
  // Items[the integer in InputValue]; empty when that is no number or no item.
  String InputItem();
  bool listSorted_ = false;
};

class TGsDateColumn : public TGsPopupColumn {
 public:
  explicit TGsDateColumn(TComponent* AOwner);
  using TGsPopupColumn::GetDrawText;
  void GetDrawText(const TCellInfo& Info, String& Text) override;
  bool IsKeyValid(char Key) override { return (Key >= '0' && Key <= '9') || Key == dateSeparator_; }
  void BeginEditing() override;

  bool HideWhenEmpty() const { return hideWhenEmpty_; }
  void SetHideWhenEmpty(bool Value);
  const String& EmptyCaption() const { return emptyCaption_; }
  void SetEmptyCaption(const String& Value) { emptyCaption_ = Value; }
  const String& FormatMask() const { return formatMask_; }
  void SetFormatMask(const String& Value);
  char DateSeparator() const { return dateSeparator_; }
  void SetDateSeparator(char Value);
  Gsedit::TStartDayOfWeek StartDay() const { return startDay_; }
  void SetStartDay(Gsedit::TStartDayOfWeek Value) { startDay_ = Value; }
  bool ShowNoneButton() const { return showNoneButton_; }
  void SetShowNoneButton(bool Value) { showNoneButton_ = Value; }
  const String& TodayCaption() const { return todayCaption_; }
  void SetTodayCaption(const String& Value) { todayCaption_ = Value; }
  const String& NoneCaption() const { return noneCaption_; }
  void SetNoneCaption(const String& Value) { noneCaption_ = Value; }

 private:
  bool hideWhenEmpty_ = false;
  String emptyCaption_;
  String formatMask_;
  char dateSeparator_ = '/';
  Gsedit::TStartDayOfWeek startDay_ = Gsedit::dwSunday;
  bool showNoneButton_ = true;
  String todayCaption_ = "Today";
  String noneCaption_ = "None";
};

class TGsColorColumn : public TGsTextColumn {
 public:
  explicit TGsColorColumn(TComponent* AOwner);
  // The swatch spans the cell instead of its first 20 pixels.
  bool FullSize() const { return fullSize_; }
  void SetFullSize(bool Value) { fullSize_ = Value; }

 private:
  bool fullSize_ = false;
};

// ---- Markup and links ----------------------------------------------------------------------------------------
using TGsHtmlClickEvent = TEvent<void(TObject* Sender, const String& Href)>;
using TGsHyperlinkClickEvent = TEvent<void(TObject* Sender, int ACol, int ARow, const String& AHyperlink)>;

class TGsHtmlColumn : public TGsCustomColumn {
 public:
  explicit TGsHtmlColumn(TComponent* AOwner);
  // The hint is the text without its markup tags.
  void GetHintText(const String& CellText, String& Text) override;
  const String& TagAfter() const { return tagAfter_; }
  void SetTagAfter(const String& Value);
  const String& TagBefore() const { return tagBefore_; }
  void SetTagBefore(const String& Value);
  TGsHtmlClickEvent OnClick;

 private:
  String tagAfter_;
  String tagBefore_;
};

class TGsHyperlinkColumn : public TGsCustomColumn {
 public:
  explicit TGsHyperlinkColumn(TComponent* AOwner);

  virtual void AddInvalidatedHyperlink(const String& Link);
  virtual void AddVisitedHyperlink(const String& Link);
  virtual void ClearInvalidatedHyperlinks() { invalidated_->Clear(); }
  virtual void ClearVisitedHyperlinks() { visited_->Clear(); }
  virtual bool HyperlinkHasBeenInvalidated(const String& Link) { return invalidated_->IndexOf(Link) >= 0; }
  virtual bool HyperlinkHasBeenVisited(const String& Link) { return visited_->IndexOf(Link) >= 0; }
  // One link per line; LF or CR LF read, CR LF written (the lists are files other programs read).
  virtual void LoadInvalidatedHyperlinksFromFile(const String& FileName) { invalidated_->LoadFromFile(FileName); }
  virtual void LoadInvalidatedHyperlinksFromStream(TStream* Stream) { invalidated_->LoadFromStream(Stream); }
  virtual void LoadVisitedHyperlinksFromFile(const String& FileName) { visited_->LoadFromFile(FileName); }
  virtual void LoadVisitedHyperlinksFromStream(TStream* Stream) { visited_->LoadFromStream(Stream); }
  virtual void RemoveInvalidatedHyperlink(const String& Link) { Remove(invalidated_.get(), Link); }
  virtual void RemoveVisitedHyperlink(const String& Link) { Remove(visited_.get(), Link); }
  virtual void SaveInvalidatedHyperlinksToFile(const String& FileName) { invalidated_->SaveToFile(FileName); }
  virtual void SaveInvalidatedHyperlinksToStream(TStream* Stream) { invalidated_->SaveToStream(Stream); }
  virtual void SaveVisitedHyperlinksToFile(const String& FileName) { visited_->SaveToFile(FileName); }
  virtual void SaveVisitedHyperlinksToStream(TStream* Stream) { visited_->SaveToStream(Stream); }

  TColor InvalidatedLinkColor() const { return invalidatedLinkColor_; }
  void SetInvalidatedLinkColor(TColor Value) { invalidatedLinkColor_ = Value; }
  TColor VisitedLinkColor() const { return visitedLinkColor_; }
  void SetVisitedLinkColor(TColor Value) { visitedLinkColor_ = Value; }
  TStringList* InvalidatedHyperlinks() const { return invalidated_.get(); }
  TStringList* VisitedHyperlinks() const { return visited_.get(); }
  TGsHyperlinkClickEvent OnClick;

 private:
  static void Remove(TStringList* List, const String& Link);
  TColor invalidatedLinkColor_ = clRed;
  TColor visitedLinkColor_ = static_cast<TColor>(0x990066);
  std::unique_ptr<TStringList> invalidated_;
  std::unique_ptr<TStringList> visited_;
};
