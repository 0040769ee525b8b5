// The GUID cell, the virtual cell that asks its column for every value, their two column kinds and the GUID
// column's display.
#include "grid/Gsvirtualcolumn.h"

#include "grid/GscellclassesInternal.h"

using namespace cell_text;

// ---- TGuidCell -----------------------------------------------------------------------------------------------

TGuidCell::TGuidCell(TCells* ACells) : TCell(ACells) {
  if (CoCreateGuid(&value_) != S_OK) throw EOSError("No random bytes for a new GUID");
}

bool TGuidCell::GetAsBoolean() { return ParseBoolean(GetAsString()); }
TDateTime TGuidCell::GetAsDateTime() { return ParseDateTime(GetAsString()); }
double TGuidCell::GetAsFloat() { return ParseFloat(GetAsString()); }
Integer TGuidCell::GetAsInteger() { return ParseInteger(GetAsString()); }

String TGuidCell::GetAsString() {
  String text;
  StringFromCLSID(value_, &text);
  return text;
}

void TGuidCell::SetAsBoolean(bool Value) { SetAsString(BooleanText(Value)); }
void TGuidCell::SetAsDateTime(TDateTime Value) { SetAsString(DateTimeText(Value)); }
void TGuidCell::SetAsFloat(double Value) { SetAsString(FloatText(Value)); }
void TGuidCell::SetAsInteger(Integer Value) { SetAsString(IntegerText(Value)); }

void TGuidCell::SetAsString(const String& Value) {
  if (CLSIDFromString(Value, &value_) != S_OK) throw EConvertError(Format(rtlmsg::InvalidGUID, Value));
  TCell::SetAsString(Value);
}

// ---- TVirtualCell --------------------------------------------------------------------------------------------

bool TVirtualCell::GetAsBoolean() { return ParseBoolean(GetAsString()); }
// Unlike a text cell, an empty answer is no date either.
TDateTime TVirtualCell::GetAsDateTime() { return StrToDateTime(GetAsString()); }
double TVirtualCell::GetAsFloat() { return ParseFloat(GetAsString()); }
Integer TVirtualCell::GetAsInteger() { return ParseInteger(GetAsString()); }

String TVirtualCell::GetAsString() {
  String value;
  if (column_) column_->DoGetText(GetColumnIndex(), GetRowIndex(), value);
  return value;
}

void TVirtualCell::SetAsBoolean(bool Value) {
  SetAsString(BooleanText(Value));
  TCell::SetAsBoolean(Value);
}

void TVirtualCell::SetAsDateTime(TDateTime Value) {
  SetAsString(DateTimeText(Value));
  TCell::SetAsDateTime(Value);
}

void TVirtualCell::SetAsFloat(double Value) {
  SetAsString(FloatText(Value));
  TCell::SetAsFloat(Value);
}

void TVirtualCell::SetAsInteger(Integer Value) {
  SetAsString(IntegerText(Value));
  TCell::SetAsInteger(Value);
}

void TVirtualCell::SetAsString(const String& Value) {
  if (column_) column_->DoSetText(GetColumnIndex(), GetRowIndex(), Value);
  TCell::SetAsString(Value);
}

// ---- The columns ---------------------------------------------------------------------------------------------
// Both kinds edit with the suite's plain edit, which the grid attaches when a cell is edited.

TGsGuidColumn::TGsGuidColumn(TComponent* AOwner)
    : TGsTextAroundColumn(
          AOwner, TColumnClasses{TCellEditorClass::Of<TGsEdit>(), TColumnDisplayClass::Of<TGsGuidColumnDisplay>(), {}},
          ctGuid) {}

TGsVirtualColumn::TGsVirtualColumn(TComponent* AOwner)
    : TGsTextAroundColumn(
          AOwner, TColumnClasses{TCellEditorClass::Of<TGsEdit>(), TColumnDisplayClass::Of<TTextColumnDisplay>(), {}},
          ctVirtual) {}

void TGsVirtualColumn::GetDrawText(const String& CellText, String& Text) {
  Text = TextBefore() + CellText + TextAfter();
}

void TGsVirtualColumn::DoGetText(int ACol, int ARow, String& Value) {
  if (OnGetText) OnGetText(this, ACol, ARow, Value);
}

void TGsVirtualColumn::DoSetText(int ACol, int ARow, const String& Value) {
  if (OnSetText) OnSetText(this, ACol, ARow, Value);
}

void TGsGuidColumnDisplay::Paint() {
  const auto* column = static_cast<TGsGuidColumn*>(Column);
  String text;
  Column->GetDrawText(AsString, text);
  TRect r;
  GetTextRect(r);
  DrawTextRect(column->TextBefore() + text + column->TextAfter(), r);
}
