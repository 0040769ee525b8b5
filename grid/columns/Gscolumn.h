#pragma once
// One column of the grid: its settings, its header and footer parts, its rectangle on a slide, and the three
// objects of its kind (in-place editor, cell display, cell play). A column never repaints the grid itself: every
// change goes to its collection (TGsColumns), whose events the grid handles.
#include <memory>
#include <vector>

#include "controls/Gsclasses.h"
#include "controls/Gsedit.h"
#include "grid/columns/ColumnTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

class TGsColumns;
class TGsCustomColumn;
class TColumnDisplay;
class TColumnPlay;
class TReader;
// The suite's in-place editor family, under the names the columns use.
using Gsedit::TGsCustomEdit;
using Gsedit::TGsEdit;

// ---- Enumerations and sets ---------------------------------------------------------------------------------
enum TColumnOption {
  coAutoSize,
  coCanClick,
  coCanInput,
  coCanSort,
  coDisableMoving,
  coDontHighlight,
  coEditing,
  coEditorAutoSelect,
  coFixedSize,
  coImageForIcon,
  coPublicUsing,
  coFullResort,
  coSearchColumn,
  coShowTextFitHint,
  coTextForCaption
};
using TColumnOptions = Set<TColumnOption>;

enum TColumnStyleItem {
  csClickable,
  csCanEdit,
  csDisableSorting,
  csFitToLargest,
  csRedrawInplaceEdit,
  csTextFitHint,
  csWantReturns
};
using TColumnStyle = Set<TColumnStyleItem>;

enum TColumnStateItem { ceEditable, ceCanInput };
using TColumnState = Set<TColumnStateItem>;

// The suite's shared enumerations, under the names the columns use.
using Gsclasses::TDrawingOptions;
using enum Gsclasses::TDrawingOptions;
using Gsclasses::TWrapKind;
using enum Gsclasses::TWrapKind;

enum TDisplayMode { dmImageOnly, dmTextAndImage, dmTextOnly };
enum THeaderOrientation { hoHorizontal, hoVertical };
enum TFormulaKind { fkNone, fkAverage, fkCount, fkDistinct, fkMaximum, fkMinimum, fkSum, fkCustom };
enum TFormatMaskKind { mkText, mkFloat };
enum TSlideCatpionLocation { clLeft, clTop };
// One set for both uses: a column's slide options (soAutoSize) and the grid's slide options (soFrame,
// soHideSelection).
enum TSlideOption { soAutoSize, soFrame, soHideSelection };
using TSlideOptions = Set<TSlideOption>;
enum TColumnLocation { clAlone, clLeftSide, clMiddle, clRightSide };
enum TColumnMemberKind { ckFooter, ckHeader, ckInactiveHeader, ckIndicator, ckInput };
enum TColumnNotifyOperation {
  ccAlignChange,
  cnCaptionChange,
  cnColorChange,
  ccDrawingChange,
  cnNameChange,
  cnOptionsChange,
  ccVisibleChange
};
enum TColumnChangeKind {
  ccFieldName,
  ccInputChange,
  ccPosition,
  ccSlideChanged,
  ccSorted,
  ccSortTypeChange,
  ccUndefined,
  ccVisible,
  ccUnsorted,
  ccWidth
};
enum TGridArea { gaNone, gaBody, gaFooter, gaHeader, gaIndicator, gaInput };

// One cell's value on its way to its column's text operations; only the member of the column's type is filled.
struct TCellInfo {
  bool AsBoolean = false;
  TDateTime AsDateTime = 0;
  double AsFloat = 0;
  int AsInteger = 0;
  String AsString;
  TObject* AsGraphic = nullptr;
};

using TColumnNotifyProc = TEvent<void(TGsCustomColumn* Sender, TColumnNotifyOperation Operation)>;

// The kind's classes, handed to the base constructor: the base builds the kind's editor, display and play
// while it is being constructed, when a virtual question would still answer for the base.
using TCellEditorClass = TClassOf<TGsCustomEdit, TComponent*>;
using TColumnDisplayClass = TClassOf<TColumnDisplay, TGsCustomColumn*>;
using TColumnPlayClass = TClassOf<TColumnPlay, TGsCustomColumn*>;
struct TColumnClasses {
  TCellEditorClass Editor;
  TColumnDisplayClass Display;
  TColumnPlayClass Play;
};

// ---- Column parts ------------------------------------------------------------------------------------------
class TColumnPart : public TPersistent {
 public:
  explicit TColumnPart(TGsCustomColumn* AColumn);
  ~TColumnPart() override;
  void Assign(TPersistent* Source) override;

  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  TGsCustomColumn* Column() const { return column_; }
  TDisplayMode DisplayMode() const { return displayMode_; }
  void SetDisplayMode(TDisplayMode Value);
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  const String& Hint() const { return hint_; }
  void SetHint(const String& Value) { hint_ = Value; }
  TDrawingOptions DrawingOptions() const { return drawingOptions_; }
  void SetDrawingOptions(TDrawingOptions Value);

  TNotifyEvent OnChange;

 protected:
  void DoChange();
  void DoGlyphChanged(TObject* Sender);
  // The part's own strip of the column, repainted.
  void Refresh(TGridArea Area);

  String caption_;
  TColor color_ = clNone;
  TGsCustomColumn* column_;
  TDisplayMode displayMode_ = dmTextOnly;
  std::unique_ptr<TBitmap> glyph_;
  String hint_;
  TDrawingOptions drawingOptions_ = doNormal;
};

class TColumnHeader : public TColumnPart {
 public:
  explicit TColumnHeader(TGsCustomColumn* AColumn);
  void Assign(TPersistent* Source) override;

  THeaderOrientation Orientation() const { return orientation_; }
  void SetOrientation(THeaderOrientation Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool Value);
  bool HideArrow() const { return hideArrow_; }
  void SetHideArrow(bool Value);

 private:
  THeaderOrientation orientation_ = hoHorizontal;
  TAlignment alignment_ = taLeftJustify;
  bool multiLine_ = false;
  bool hideArrow_ = true;
};

class TColumnFooter : public TColumnPart {
 public:
  explicit TColumnFooter(TGsCustomColumn* AColumn);
  void Assign(TPersistent* Source) override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TFormulaKind FormulaKind() const { return formulaKind_; }
  void SetFormulaKind(TFormulaKind Value);
  double FormulaValue() const { return formulaValue_; }
  void SetFormulaValue(double Value);
  const String& FormatMask() const { return formatMask_; }
  void SetFormatMask(const String& Value);
  const String& TextAfter() const { return textAfter_; }
  void SetTextAfter(const String& Value);
  const String& TextBefore() const { return textBefore_; }
  void SetTextBefore(const String& Value);
  TFormatMaskKind FormatMaskKind() const { return formatMaskKind_; }
  void SetFormatMaskKind(TFormatMaskKind Value);

 private:
  TAlignment alignment_ = taLeftJustify;
  TFormulaKind formulaKind_ = fkNone;
  double formulaValue_ = 0;
  String formatMask_;
  String textAfter_;
  String textBefore_;
  TFormatMaskKind formatMaskKind_ = mkText;
};

class TGsSlideBounds : public TPersistent {
 public:
  explicit TGsSlideBounds(TGsCustomColumn* AColumn) : column_(AColumn) {}
  void Assign(TPersistent* Source) override;

  int Left() const { return left_; }
  void SetLeft(int Value);
  int Top() const { return top_; }
  void SetTop(int Value);
  int Width() const { return width_; }
  void SetWidth(int Value);
  int Height() const { return height_; }
  void SetHeight(int Value);
  int GetRight() const { return left_ + width_; }
  int GetBottom() const { return top_ + height_; }

 private:
  void Changed();
  TGsCustomColumn* column_;
  int left_ = 8;
  int top_ = 8;
  int height_ = 16;
  int width_ = 80;
};

// ---- The column ----------------------------------------------------------------------------------------------
class TGsCustomColumn : public TComponent {
 public:
  // Kinds pass their editor, display and play classes; a column needs a display (EComponentError otherwise).
  TGsCustomColumn(TComponent* AOwner, const TColumnClasses& Classes);
  ~TGsCustomColumn() override;
  void Assign(TPersistent* Source) override;
  void SetName(const String& NewName) override;

  // Streaming: a column is a child of its grid.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

  // ---- Per-kind questions ----
  // The classes the kind was built with.
  const TCellEditorClass& GetCellEditorClass() const { return classes_.Editor; }
  const TColumnDisplayClass& GetColumnDisplayClass() const { return classes_.Display; }
  const TColumnPlayClass& GetColumnPlayClass() const { return classes_.Play; }
  virtual TColumnState GetColumnState();
  virtual TColumnStyle GetColumnStyle() { return {}; }
  virtual void SetColumnType(TColumnType Value) { columnType_ = Value; }
  virtual int GetCellBestFit(const String& Text);
  virtual bool GetDisplayOptions() { return false; }
  virtual void GetDrawText(const String& CellText, String& Text);
  // The kinds whose cells are no text turn the value of their type into text here; the others draw AsString.
  virtual void GetDrawText(const TCellInfo& Info, String& Text) { GetDrawText(Info.AsString, Text); }
  virtual void GetHintText(const String& CellText, String& Text) { GetDrawText(CellText, Text); }
  virtual void GetInputDrawText(String& Text) { Text = inputValue_; }
  virtual void GetInputValue(String& Text) { Text = inputValue_; }
  virtual bool IsKeyValid(char /*Key*/) { return false; }
  virtual void AdjustEditRect(int /*Level*/, TRect& /*Rect*/) {}
  virtual void ApplyEditing(String& /*Value*/) {}
  virtual void BeginEditing();
  virtual void UpdateEdit() {}

  // ---- Settings ----
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool Value) { autoEdit_ = Value; }
  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode Value);
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  TGsColumns* Columns() const { return columns_; }
  void SetColumns(TGsColumns* Value) { columns_ = Value; }
  TColumnType ColumnType() const { return columnType_; }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value);
  const String& DefaultValue() const { return defaultValue_; }
  void SetDefaultValue(const String& Value) { defaultValue_ = Value; }
  int DefaultWidth() const { return defaultWidth_; }
  void SetDefaultWidth(int Value) { defaultWidth_ = Value; }
  TColumnDisplay* Display() const { return display_.get(); }
  TDrawingOptions DrawingOptions() const { return drawingOptions_; }
  void SetDrawingOptions(TDrawingOptions Value);
  TGsCustomEdit* Editor() const { return editor_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value) { enabled_ = Value; }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* Value);
  TColumnFooter* Footer() const { return footer_.get(); }
  TColumnHeader* Header() const { return header_.get(); }
  // An editor supplied from outside instead of Editor; not owned: the column forgets it when that editor is
  // destroyed.
  TGsCustomEdit* InplaceEdit() const { return inplaceEdit_; }
  void SetInplaceEdit(TGsCustomEdit* Value);
  bool InputEditing() const { return inputEditing_; }
  void SetInputEditing(bool Value) { inputEditing_ = Value; }
  const String& InputCaption() const { return inputCaption_; }
  void SetInputCaption(const String& Value);
  const String& InputValue() const { return inputValue_; }
  void SetInputValue(const String& Value);
  int Left() const { return left_; }
  void SetLeft(int Value) { left_ = Value; }
  TColumnOptions Options() const { return options_; }
  void SetOptions(TColumnOptions Value);
  // Written by the collection where a search column gives up its flag, without notifications.
  void SetOptionsDirect(TColumnOptions Value) { options_ = Value; }
  bool ParentCellColor() const { return parentCellColor_; }
  void SetParentCellColor(bool Value);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool Value);
  bool FontUpdating() const { return fontUpdating_; }
  TColumnPlay* Play() const { return play_.get(); }
  int Position() const { return position_; }
  void SetPosition(int Value);
  // The collection renumbers positions without the moving rules.
  void SetPositionDirect(int Value) { position_ = Value; }
  TGsSlideBounds* SlideBounds() const { return slideBounds_.get(); }
  const String& SlideCaption() const { return slideCaption_; }
  void SetSlideCaption(const String& Value);
  TSlideCatpionLocation SlideCaptionLocation() const { return slideCaptionLocation_; }
  void SetSlideCaptionLocation(TSlideCatpionLocation Value);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  TSortKind SortKind() const { return sortKind_; }
  void SetSortKind(TSortKind Value);
  TSortType SortType() const { return sortType_; }
  void SetSortType(TSortType Value);
  TVerticalAlignment VerticalAlignment() const { return verticalAlignment_; }
  void SetVerticalAlignment(TVerticalAlignment Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  // Hides the column without the visibility rules (the collection's HideAll reports for itself).
  void SetVisibleDirect(bool Value) { visible_ = Value; }
  int VisibleIndex() const { return visibleIndex_; }
  void SetVisibleIndex(int Value) { visibleIndex_ = Value; }
  int Width() const { return width_; }
  void SetWidth(int Value);
  void SetSilentWidth(int Value);
  TWrapKind WrapKind() const { return wrapKind_; }
  void SetWrapKind(TWrapKind Value);
  const String& StyleClass() const { return styleClass_; }
  void SetStyleClass(const String& Value) { styleClass_ = Value; }
  int MinWidth() const { return minWidth_; }
  void SetMinWidth(int Value) { minWidth_ = Value; }
  int Padding() const { return padding_; }
  void SetPadding(int Value);
  TSlideOptions SlideOptions() const { return slideOptions_; }
  void SetSlideOptions(TSlideOptions Value);
  TAnchors SlideAnchors() const { return slideAnchors_; }
  void SetSlideAnchors(TAnchors Value) { slideAnchors_ = Value; }
  TObject* ObjectReference() const { return objectReference_; }
  void SetObjectReference(TObject* Value) { objectReference_ = Value; }

  // ---- Geometry and state ----
  int GetIndex() const;
  void SetIndex(int Value);
  bool GetEditing() const { return options_.Contains(coEditing); }
  void SetEditing(bool Value);
  void Resort();
  bool IsFontStored() const { return !parentFont_; }
  int GetAbsoluteLeft() const;
  void GetClientRect(TRect& R) const;
  void GetMemberRect(TColumnMemberKind Kind, TRect& R) const;
  void GetSlideRect(TRect& R) const;
  int GetSlideWidth() const { return slideBounds_->Width(); }
  TColumnLocation GetLocation() const;
  bool IsAlone() const;
  bool GetFirst() const;
  bool GetLast() const;
  TGsCustomColumn* GetNextColumn();
  TGsCustomColumn* GetPrevColumn();
  bool GetFocused() const;
  bool GetHover() const;
  bool GetSelected() const;
  bool IsClipped() const;
  TComponent* GetGridComponent() const;

  void Refresh(TGridArea Area);
  void TryUpdateColumns(bool Reset);
  void Notify(TColumnNotifyOperation Operation);
  void RegisterNotification(const TColumnNotifyProc& Proc);
  void UnregisterNotification(const TColumnNotifyProc& Proc);
  void NotifyColumnChange(TColumnChangeKind Kind, int Param);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DoColumnPartChange(TObject* Sender);
  void DoFontChange(TObject* Sender);

 private:
  bool IsReading() const { return ComponentState().Contains(csReading); }
  bool IsGridReading() const;

  TColumnClasses classes_;
  TAlignment alignment_ = taLeftJustify;
  bool autoEdit_ = false;
  TBiDiMode biDiMode_ = bdLeftToRight;
  TColor color_ = clWindow;
  TGsColumns* columns_ = nullptr;
  TColumnType columnType_ = ctString;
  TCursor cursor_ = crDefault;
  String defaultValue_;
  int defaultWidth_ = 80;
  std::unique_ptr<TColumnDisplay> display_;
  TDrawingOptions drawingOptions_ = doNormal;
  // Owned as a component of the column (freed with it).
  TGsCustomEdit* editor_ = nullptr;
  bool enabled_ = true;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TColumnFooter> footer_;
  std::unique_ptr<TColumnHeader> header_;
  TGsCustomEdit* inplaceEdit_ = nullptr;
  bool inputEditing_ = false;
  String inputCaption_;
  String inputValue_;
  int left_ = 0;
  std::vector<TColumnNotifyProc> notifications_;
  TColumnOptions options_{coCanClick, coCanInput, coCanSort, coPublicUsing};
  bool parentCellColor_ = false;
  bool parentFont_ = true;
  bool fontUpdating_ = false;
  std::unique_ptr<TColumnPlay> play_;
  int position_ = -1;
  std::unique_ptr<TGsSlideBounds> slideBounds_;
  String slideCaption_;
  TSlideCatpionLocation slideCaptionLocation_ = clTop;
  bool sorted_ = false;
  TSortKind sortKind_ = skAscending;
  TSortType sortType_ = stAlphabetic;
  TVerticalAlignment verticalAlignment_ = taVerticalCenter;
  bool visible_ = true;
  int visibleIndex_ = -1;
  int width_ = 80;
  TWrapKind wrapKind_ = wkEllipsis;
  String styleClass_;
  int minWidth_ = 8;
  int padding_ = 0;
  TSlideOptions slideOptions_;
  TAnchors slideAnchors_{akLeft, akTop};
  TObject* objectReference_ = nullptr;
};

using TGsColumnClass = TClassOf<TGsCustomColumn, TComponent*>;
