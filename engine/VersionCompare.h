// Comparison of dotted version texts, part by part from the left, each part read as a number the way atol
// reads it: "1.10" > "1.9", "1.0" == "1", "2.0b" == "2.0" (atol of "0b" is 0), "1..3" > "1..2" (an empty part
// counts as 0), and a part of "-1" on either side is a version error.
#pragma once

#include <string>

// The entry's result code for the remote version against the installed one: 0 newer installed, 1 needs update,
// 2 up to date, 4 version error. Both texts must be non-empty (the caller settles the empty cases).
int CompareVersionTexts(const std::string& remote, const std::string& local);
