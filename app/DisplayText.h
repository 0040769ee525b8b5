#pragma once
// What the window shows of a text that came from outside (a package's description file, a version file, a file
// name): the stored value is kept as it is, only the shown copy is cleaned.

#include <cstddef>
#include <string>

// A shown text keeps at most this many code points, and a character as a reader sees it at most kLongestCharacter.
inline constexpr std::size_t kShownCharacters = 4000;
inline constexpr std::size_t kLongestCharacter = 32;

// The text on one line: direction controls (embeddings, overrides, isolates and their ends) are removed, so a name
// cannot show its characters in another order than they are ("report\u202Etxt.exe"), and control characters
// (line breaks, tabs, C1 controls, line and paragraph separators) become spaces, so a label cannot draw over the
// row above. A CR LF pair is one space. Bytes that are no UTF-8 become U+FFFD, as drawing them would show them.
// A text longer than a few thousand characters is cut where a character ends, and so is one that holds a character
// of dozens of code points (a letter under endless accents), inside that character; an ellipsis (U+2026) shows the
// cut. A window shows no more, and drawing more would hold it up.
std::string DisplayText(const std::string& text);

// The same for a text of several lines joined by CR LF (a notice listing packages): those pairs stay, and count in
// its length.
std::string DisplayLines(const std::string& text);
