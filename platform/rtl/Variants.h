// A small variant: an integer or a text, enough for indexes given either as numbers or as names.
#pragma once

#include <variant>

#include "platform/rtl/SysUtils.h"

class Variant {
public:
    Variant() : value_(Integer{0}) {}
    Variant(int value) : value_(Integer{value}) {}
    Variant(const String& value) : value_(value) {}
    Variant(const char* value) : value_(String(value)) {}

    bool IsText() const { return std::holds_alternative<String>(value_); }
    bool IsInteger() const { return std::holds_alternative<Integer>(value_); }
    // The integer, or the text converted to one; raises EConvertError for a text that is no integer.
    Integer AsInteger() const { return IsInteger() ? std::get<Integer>(value_) : StrToInt(std::get<String>(value_)); }
    // The text, or the integer in decimal.
    String AsString() const { return IsText() ? std::get<String>(value_) : IntToStr(std::get<Integer>(value_)); }

private:
    std::variant<Integer, String> value_;
};

inline String VarToStr(const Variant& value) { return value.AsString(); }
