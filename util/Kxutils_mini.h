// Text and number helpers over 8-bit strings: the tokenizers every delimited list is cut with, trimming,
// ASCII lower-casing, number <-> text and pattern replacement. No state, no exceptions, no I/O.
#pragma once

#include <string>

// Cuts the first token (up to the first delimiter outside double quotes) off text; both are trimmed.
// False only when text was empty. "a,,b" yields "a", "", "b"; "a," yields only "a".
bool KX_PopFirstToken(std::string& text, std::string& token, char delimiter);
// The mirror image: cuts the token after the last delimiter outside double quotes.
bool KX_PopLastToken(std::string& text, std::string& token, char delimiter);
// Removes leading and trailing space, tab, CR and LF in place.
void KX_Trim(std::string& text);
// A copy with 'A'..'Z' turned into 'a'..'z'; every other byte unchanged.
std::string KX_LowerCase(std::string text);
// atol-style parse (blanks, sign, digits up to the first other byte); saturates to the 32-bit range; 0 when no number.
int KX_StringToIntSafe(const std::string& text);
// Decimal text ("%d").
std::string KX_IntToString(int value);
// Decimal text ("%ld").
std::string KX_LongToString(long value);
// Decimal text zero-padded to width ("%0*d"); -42 at width 5 gives "-0042".
std::string KX_IntToPaddedString(int value, int width);
// Replaces every occurrence of pattern, never rescanning inserted text; with skipEscaped an occurrence of a
// pattern that starts with '\' is left alone when a '\' precedes it. Returns the count; 0 for an empty pattern.
int KX_ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement, bool skipEscaped);
