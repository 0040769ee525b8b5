// How the bytes of an entry's name become the name written on disk. What decides is what the archive says about
// them (a zip header marks UTF-8 names with bit 11 of its flags), never the locale: the updater starts us with
// whatever environment it has.
//   marked UTF-8                       -> as written ("Café/Menü.txt"); not UTF-8 after all -> refused
//   not marked, and valid UTF-8        -> as written
//   not marked, and not valid UTF-8    -> read as code page 437, as zip tools of old wrote them (0x82 gives "é")
//   holding a NUL byte, however marked -> refused: a name on disk ends at its first NUL ("setup.sh\0evil")
#pragma once

#include <string>

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& bytes);

// Each byte as code page 437 reads it, in UTF-8; bytes below 0x80 stay as they are.
std::string Cp437ToUtf8(const std::string& bytes);

// The name (UTF-8) that the raw bytes of an entry's name, or of a link's target, stand for under the rules above, in
// `name`; "" when they stand for one, otherwise what is wrong with them, said so that it follows "its name" in a
// message ("holds a NUL byte").
std::string DecodeEntryName(const std::string& raw, bool markedUtf8, std::string& name);

// A name as a message shows it: UTF-8 as it is, control characters and bytes that are not UTF-8 as \xNN, so that
// a name never reads as empty, never breaks a line and always tells its bytes ("Caf\xe9").
std::string ShownName(const std::string& bytes);
