#pragma once
// What the column kinds' units share: the classes a kind is built with, its own editor by class, and the value
// kind every constructor sets after the base's.
#include <type_traits>

#include "grid/columns/Gscolumnkinds.h"

namespace column_kinds {

template <class Display, class Play = void, class Editor = void>
TColumnClasses KindClasses() {
  TColumnClasses classes{{}, TColumnDisplayClass::Of<Display>(), {}};
  if constexpr (!std::is_void_v<Play>) classes.Play = TColumnPlayClass::Of<Play>();
  if constexpr (!std::is_void_v<Editor>) classes.Editor = TCellEditorClass::Of<Editor>();
  return classes;
}

// The kind's own editor as the class the kind created it with; none when another class stands there.
template <class Edit>
Edit* EditorAs(TGsCustomColumn* Column) {
  return dynamic_cast<Edit*>(Column->Editor());
}

// The kinds set their own value kind after the base: default value, sort type, cell type.
inline void SetKind(TGsCustomColumn* Column, const String& DefaultValue, TSortType SortType, TColumnType Type) {
  Column->SetDefaultValue(DefaultValue);
  Column->SetSortType(SortType);
  Column->SetColumnType(Type);
}

}  // namespace column_kinds
