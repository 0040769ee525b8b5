#pragma once
// The GUID and virtual columns and their cells. A GUID cell holds a GUID and shows its braced text; a virtual
// cell holds nothing and asks its column for every value, for the position of the store's last lookup.
#include "grid/Gscellclasses.h"
#include "grid/columns/Gscolumndisplay.h"
#include "platform/win/Ole.h"

// What a virtual cell asks of its column: the virtual column kind implements it with its OnGetText and
// OnSetText events.
class TVirtualCellColumn {
 public:
  virtual void DoGetText(int ACol, int ARow, String& Value) = 0;
  virtual void DoSetText(int ACol, int ARow, const String& Value) = 0;

 protected:
  ~TVirtualCellColumn() = default;
};

class TGuidCell : public TCell {
 public:
  // Every new cell starts with a fresh GUID of its own.
  explicit TGuidCell(TCells* ACells);

  bool GetAsBoolean() override;
  TDateTime GetAsDateTime() override;
  double GetAsFloat() override;
  Integer GetAsInteger() override;
  String GetAsString() override;
  // The other kinds become text first, which is never a GUID: they fail with the GUID error.
  void SetAsBoolean(bool Value) override;
  void SetAsDateTime(TDateTime Value) override;
  void SetAsFloat(double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsString(const String& Value) override;

  const GUID& GetAsGuid() const { return value_; }
  // Reports no change.
  void SetAsGuid(const GUID& Value) { value_ = Value; }

 private:
  GUID value_;
};

class TVirtualCell : public TCell {
 public:
  using TCell::TCell;

  bool GetAsBoolean() override;
  TDateTime GetAsDateTime() override;
  double GetAsFloat() override;
  Integer GetAsInteger() override;
  String GetAsString() override;
  // The value goes to the column as text, and then the cell reports once more: two reports in all.
  void SetAsBoolean(bool Value) override;
  void SetAsDateTime(TDateTime Value) override;
  void SetAsFloat(double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsString(const String& Value) override;

  TVirtualCellColumn* GetColumn() const { return column_; }
  void SetColumn(TVirtualCellColumn* Value) { column_ = Value; }

 private:
  TVirtualCellColumn* column_ = nullptr;
};

using TGetTextEvent = TEvent<void(TObject* Sender, int ACol, int ARow, String& Value)>;
using TSetTextEvent = TEvent<void(TObject* Sender, int ACol, int ARow, const String& Value)>;

// What both kinds add to a column: texts around the cell's own, and a flag that is only kept.
template <class Self>
class TGsTextAroundColumn : public TGsCustomColumn {
 public:
  TGsTextAroundColumn(TComponent* AOwner, const TColumnClasses& Classes, TColumnType Type)
      : TGsCustomColumn(AOwner, Classes) {
    SetDefaultValue(String());
    SetOptions(Options() + TColumnOptions{coShowTextFitHint});
    SetSortType(stAlphabetic);
    SetColumnType(Type);
  }
  void Assign(TPersistent* Source) override {
    TGsCustomColumn::Assign(Source);
    if (auto* column = dynamic_cast<Self*>(Source)) {
      autoExecute_ = column->autoExecute_;
      textAfter_ = column->textAfter_;
      textBefore_ = column->textBefore_;
    }
  }
  TColumnStyle GetColumnStyle() override { return {csCanEdit, csFitToLargest, csTextFitHint}; }
  bool IsKeyValid(char Key) override { return static_cast<unsigned char>(Key) > 32; }

  const String& TextAfter() const { return textAfter_; }
  void SetTextAfter(const String& Value) { textAfter_ = Value; }
  const String& TextBefore() const { return textBefore_; }
  void SetTextBefore(const String& Value) { textBefore_ = Value; }
  bool AutoExecute() const { return autoExecute_; }
  void SetAutoExecute(bool Value) { autoExecute_ = Value; }

 private:
  String textAfter_;
  String textBefore_;
  bool autoExecute_ = false;
};

class TGsGuidColumn : public TGsTextAroundColumn<TGsGuidColumn> {
 public:
  explicit TGsGuidColumn(TComponent* AOwner);
};

class TGsVirtualColumn : public TGsTextAroundColumn<TGsVirtualColumn>, public TVirtualCellColumn {
 public:
  explicit TGsVirtualColumn(TComponent* AOwner);
  using TGsCustomColumn::GetDrawText;
  void GetDrawText(const String& CellText, String& Text) override;
  void DoGetText(int ACol, int ARow, String& Value) override;
  void DoSetText(int ACol, int ARow, const String& Value) override;

  TGetTextEvent OnGetText;
  TSetTextEvent OnSetText;
};

// The GUID column's display: the column's texts around the cell's.
class TGsGuidColumnDisplay : public TColumnDisplay {
 public:
  using TColumnDisplay::TColumnDisplay;
  void Paint() override;
};
