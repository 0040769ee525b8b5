#pragma once
// The suite's name tables: web colour names with their values, and the class library's colour constant names.

namespace Gsconsts {

// The two columns of WebColorNames.
enum TColorNames { cnColorName, cnColorValue };

constexpr int WebColorCount = 141;
constexpr int LibraryColorCount = 52;

// Row 0 is "transparent" (white); then the web colour keywords in alphabetical order, values as "#RRGGBB".
extern const char* const WebColorNames[WebColorCount][2];
extern const char* const LibraryColorNames[LibraryColorCount];

}  // namespace Gsconsts
