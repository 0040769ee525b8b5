// Edit-mask formatting.
#include "platform/vcl/MaskUtils.h"

#include <cctype>

namespace {

enum class TCase { AsTyped, Upper, Lower };

bool IsPlace(char C) {
  switch (C) {
    case 'L':
    case 'l':
    case 'A':
    case 'a':
    case 'C':
    case 'c':
    case '0':
    case '9':
    case '#': return true;
    default: return false;
  }
}

}  // namespace

String FormatMaskText(const String& EditMask, const String& Value) {
  // The two trailing fields are single characters after the last separators; the mask is the rest.
  String mask = EditMask;
  bool saveLiterals = true;
  char blank = '_';
  const size_t last = mask.rfind(';');
  if (last != String::npos && last > 0 && mask[last - 1] != '\\') {
    const size_t previous = mask.rfind(';', last - 1);
    if (previous != String::npos && (previous == 0 || mask[previous - 1] != '\\')) {
      if (last + 1 < mask.size()) blank = mask[last + 1];
      saveLiterals = mask.substr(previous + 1, last - previous - 1) != "0";
      mask.erase(previous);
    } else {
      saveLiterals = mask.substr(last + 1) != "0";
      mask.erase(last);
    }
  }
  String out;
  size_t j = 0;
  TCase letterCase = TCase::AsTyped;
  auto literal = [&](char C) {
    out += C;
    if (saveLiterals && j < Value.size() && Value[j] == C) ++j;
  };
  for (size_t i = 0; i < mask.size(); ++i) {
    const char m = mask[i];
    if (m == '\\' && i + 1 < mask.size()) {
      literal(mask[++i]);
    } else if (m == '<' && i + 1 < mask.size() && mask[i + 1] == '>') {
      letterCase = TCase::AsTyped;
      ++i;
    } else if (m == '>') {
      letterCase = TCase::Upper;
    } else if (m == '<') {
      letterCase = TCase::Lower;
    } else if (m == '!') {
      continue;
    } else if (m == ':') {
      literal(FormatSettings.TimeSeparator);
    } else if (m == '/') {
      literal(FormatSettings.DateSeparator);
    } else if (IsPlace(m)) {
      if (j >= Value.size()) {
        out += blank;
        continue;
      }
      char c = Value[j++];
      if (letterCase == TCase::Upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (letterCase == TCase::Lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out += c;
    } else {
      literal(m);
    }
  }
  return out;
}
