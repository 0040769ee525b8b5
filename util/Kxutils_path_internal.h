// Small helpers shared by the path units; not part of the library's interface.
#pragma once

#include <string>

// Both separators count where text may have been written on Windows.
inline bool KxIsSeparator(char c) { return c == '/' || c == '\\'; }

// Index of the last separator found searching backwards from the second-to-last byte, or npos.
size_t KxLastSeparatorBeforeEnd(const std::string& path);
