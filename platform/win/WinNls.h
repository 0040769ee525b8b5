#pragma once
// The user's locale as the Win32 national-language calls answer it, from the POSIX locale (LC_TIME,
// LC_COLLATE). Text is UTF-8.

#include "platform/win/Windows.h"

using LCID = DWORD;
using LCTYPE = DWORD;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800, LOCALE_USER_DEFAULT = 0x0400;
constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;

// Copies the value (with its terminating zero, cut to `size`) and answers the characters written; with
// size 0 answers the size needed. LOCALE_IFIRSTDAYOFWEEK is "0" for Monday ... "6" for Sunday, from the
// user's LC_TIME. 0 (ERROR_INVALID_FLAGS) for another item, ERROR_INSUFFICIENT_BUFFER when it does not fit.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
inline int GetLocaleInfo(LCID locale, LCTYPE type, LPSTR data, int size) {
  return GetLocaleInfoA(locale, type, data, size);
}

constexpr DWORD NORM_IGNORECASE = 0x00000001, SORT_STRINGSORT = 0x00001000;
constexpr int CSTR_LESS_THAN = 1, CSTR_EQUAL = 2, CSTR_GREATER_THAN = 3;
// Compares by the user's collation (NORM_IGNORECASE: without case); a length of -1 means up to the
// terminating zero. Answers CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN, or 0 for a null string.
int CompareStringA(LCID locale, DWORD flags, LPCSTR string1, int count1, LPCSTR string2, int count2);
inline int CompareString(LCID locale, DWORD flags, LPCSTR string1, int count1, LPCSTR string2, int count2) {
  return CompareStringA(locale, flags, string1, count1, string2, count2);
}
