#pragma once
// Typed cells and row records of the grid's cell store.
//
// A cell holds one value of its column's kind, converts it to and from the other kinds, and carries its own
// appearance. It stores neither its column nor its row: it answers with the position of the store's most recent
// lookup, so a cell must be fetched right before it is used (TIncrementCell and the virtual cells depend on it).
// Every value assignment ends in exactly one change report to the store; appearance changes report only once
// the store has unlocked the cell.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

class TCells;

// What a cell asks of the grid that shows it. The grid control implements it; a store without a grid (a
// store filled before the grid exists, or in a test) answers with the cell's own colours.
class TCellGridLink {
 public:
  virtual TColor GetActualCellColor(int ACol, int ARow) = 0;
  virtual TColor GetActualCellFontColor(int ACol, int ARow) = 0;
  virtual bool IsCellHighlighted(int ACol, int ARow) = 0;

 protected:
  ~TCellGridLink() = default;
};

class TCell {
 public:
  explicit TCell(TCells* ACells);
  TCell(const TCell&) = delete;
  TCell& operator=(const TCell&) = delete;
  virtual ~TCell() = default;

  // A grid holds a cell per column for every row, tens of thousands of them: they come from pools of equal
  // pieces rather than one heap block each (see Gscellclasses.cpp).
  static void* operator new(std::size_t Size);
  static void operator delete(void* Block, std::size_t Size);

  virtual TColor GetActualColor();
  virtual TColor GetActualFontColor();
  virtual bool GetAsBoolean() = 0;
  virtual TDateTime GetAsDateTime() = 0;
  virtual double GetAsFloat() = 0;
  virtual Integer GetAsInteger() = 0;
  virtual String GetAsString() = 0;
  virtual void Changed();
  // Here each setter only reports the change; the typed cells store the converted value first.
  virtual void SetAsBoolean(bool Value);
  virtual void SetAsDateTime(TDateTime Value);
  virtual void SetAsFloat(double Value);
  virtual void SetAsInteger(Integer Value);
  virtual void SetAsString(const String& Value);
  virtual void Clear();

  TCells* GetCells() const { return cells_; }
  void* CellObject() const { return extras_ ? extras_->Object : nullptr; }
  void SetCellObject(void* Value);
  TFontStyles FontStyle() const { return TFontStyles::FromBits(fontStyle_); }
  TColor Color() const { return color_; }
  const String& Hint() const;
  TColor TextColor() const { return textColor_; }

  void SetColor(TColor Value);
  void SetFontStyle(TFontStyles Value);
  void SetTextColor(TColor Value);
  void SetHint(const String& Value);
  void SetEmpty(bool Value);
  void SetLocked(bool Value);
  bool GetLocked() const { return (flags_ & kLocked) != 0; }
  bool GetEmpty() const { return (flags_ & kEmpty) != 0; }
  int GetColumnIndex() const;
  int GetRowIndex() const;
  bool GetHighlighted() const;

 private:
  static constexpr std::uint8_t kEmpty = 1;
  static constexpr std::uint8_t kLocked = 2;

  TCellGridLink* Grid() const;
  void AppearanceChanged();

  // What few cells carry: a hint, the object a graphic column shows.
  struct TExtras {
    String Hint;
    void* Object = nullptr;
  };
  // Drops the extras once they hold nothing.
  void TrimExtras();

  // Ordered and narrowed so that a cell is 40 bytes before its value: the rare parts are held apart, and the
  // four font styles fit a byte.
  TCells* cells_;
  std::unique_ptr<TExtras> extras_;
  TColor color_ = 0;
  TColor textColor_ = 0;
  std::uint8_t fontStyle_ = 0;
  std::uint8_t flags_ = kLocked;
};

class TBooleanCell : public TCell {
 public:
  using TCell::TCell;
  bool GetAsBoolean() override { return value_; }
  TDateTime GetAsDateTime() override { return 0; }
  double GetAsFloat() override { return value_ ? 1.0 : 0.0; }
  Integer GetAsInteger() override { return value_ ? 1 : 0; }
  String GetAsString() override;
  void SetAsBoolean(bool Value) override;
  void SetAsDateTime(TDateTime Value) override;
  void SetAsFloat(double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsString(const String& Value) override;
  void Clear() override;

 private:
  bool value_ = false;
};

class TDateTimeCell : public TCell {
 public:
  using TCell::TCell;
  bool GetAsBoolean() override { return false; }
  TDateTime GetAsDateTime() override { return value_; }
  double GetAsFloat() override { return value_; }
  Integer GetAsInteger() override;
  String GetAsString() override;
  void SetAsBoolean(bool Value) override;
  void SetAsDateTime(TDateTime Value) override;
  void SetAsFloat(double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsString(const String& Value) override;
  void Clear() override;

 private:
  TDateTime value_ = 0;
};

class TFloatCell : public TCell {
 public:
  using TCell::TCell;
  bool GetAsBoolean() override { return false; }
  TDateTime GetAsDateTime() override { return value_; }
  double GetAsFloat() override { return value_; }
  Integer GetAsInteger() override;
  String GetAsString() override;
  void SetAsBoolean(bool Value) override;
  void SetAsDateTime(TDateTime Value) override;
  void SetAsFloat(double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsString(const String& Value) override;
  void Clear() override;

 private:
  double value_ = 0;
};

class TIntegerCell : public TCell {
 public:
  using TCell::TCell;
  bool GetAsBoolean() override { return value_ > 0; }
  TDateTime GetAsDateTime() override { return 0; }
  double GetAsFloat() override { return value_; }
  Integer GetAsInteger() override { return value_; }
  String GetAsString() override;
  void SetAsBoolean(bool Value) override;
  void SetAsDateTime(TDateTime Value) override;
  void SetAsFloat(double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsString(const String& Value) override;
  void Clear() override;

 private:
  Integer value_ = 0;
};

class TStringCell : public TCell {
 public:
  using TCell::TCell;
  bool GetAsBoolean() override;
  TDateTime GetAsDateTime() override;
  double GetAsFloat() override;
  Integer GetAsInteger() override;
  String GetAsString() override { return value_; }
  void SetAsBoolean(bool Value) override;
  void SetAsDateTime(TDateTime Value) override;
  void SetAsFloat(double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsString(const String& Value) override;
  void Clear() override;

 private:
  String value_;
};

// Holds nothing: it numbers the row of the store's last lookup from 1.
class TIncrementCell : public TCell {
 public:
  using TCell::TCell;
  bool GetAsBoolean() override { return false; }
  TDateTime GetAsDateTime() override { return 0; }
  double GetAsFloat() override { return Number(); }
  Integer GetAsInteger() override { return Number(); }
  String GetAsString() override;
  void Clear() override {}

 private:
  Integer Number() const { return GetRowIndex() + 1; }
};

// One row of the store: its place in the row tree and its own flags. A row is visible only when both Visible
// and Shown (no collapsed ancestor) are set.
class TRow {
 public:
  TRow() = default;  // Create
  TRow(const TRow&) = delete;
  TRow& operator=(const TRow&) = delete;

  void AddChild() { ++ChildCount; }
  void DeleteChild() { --ChildCount; }
  void Clear() { ChildCount = 0; }
  bool GetHasChildren() const { return ChildCount > 0; }

  int ChildCount = 0;
  bool Expanded = true;
  int ImageIndex = -1;
  int Level = 0;
  TRow* Parent = nullptr;
  int Height = 0;
  bool Selected = false;
  bool Shown = true;
  bool Visible = true;
};
