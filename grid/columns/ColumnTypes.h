#pragma once
// The column enumerations the cell store reads: which cell class a column's cells get, how a column sorts, in
// which direction, and what changed in the column collection. Ordinal values are the declared order.

enum TColumnType {
  ctAutoInc,
  ctBoolean,
  ctNone,
  ctDate,
  ctFloat,
  ctGraphic,
  ctGuid,
  ctInteger,
  ctString,
  ctLookup,
  ctMemo,
  ctVirtual
};

enum TSortType { stAlphabetic, stBoolean, stCaseInsensitive, stCustom, stNumeric, stDate, stIP };

enum TSortKind { skAscending, skDescending };

// Scoped: the class library has its own opInsert (TOperation).
enum class TColumnsOperation { opAdd, opDelete, opClear, opInsert, opMove };
