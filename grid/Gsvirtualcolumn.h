#pragma once
// The cells of the GUID and virtual columns. A GUID cell holds a GUID and shows its braced text; a virtual
// cell holds nothing and asks its column for every value, for the position of the store's last lookup.
#include "grid/Gscellclasses.h"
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
