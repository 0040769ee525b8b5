// Limits checked before an XML file is handed to TinyXML, whose parser recurses once per nesting level and
// reads the whole file into memory: a damaged or hostile file must give an error line, not a crash.
#pragma once

#include <string>

inline constexpr long kMaxXmlFileBytes = 1024 * 1024;  // description and version files are a few hundred bytes
inline constexpr int kMaxXmlNesting = 64;

// "" when the file may be parsed (also when it cannot be opened: TinyXML reports that itself); otherwise the
// reason it is refused.
std::string CheckXmlFileLimits(const std::string& path);

// The deepest element nesting of the text, counting open tags against close tags; stops counting once the
// limit is passed and returns limit + 1.
int MeasureXmlNesting(const std::string& text, int limit);
