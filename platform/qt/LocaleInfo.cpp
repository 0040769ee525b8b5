// The national-language calls over the POSIX locale, and the first-day-of-week override of the tests.

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/rtl/SysUtils.h"
#include "platform/testing/LocaleOverride.h"
#include "platform/win/Ipc.h"
#include "platform/win/WinNls.h"

namespace {

std::optional<int>& FirstDayOverride() {
  static std::optional<int> day;
  return day;
}

// 0 Monday ... 6 Sunday, from the user's LC_TIME (Monday when the locale does not say).
int UserFirstDayOfWeek() {
  if (FirstDayOverride()) return *FirstDayOverride();
  locale_t loc = newlocale(LC_TIME_MASK, "", nullptr);
  if (loc == nullptr) return 0;
  // The week's reference day is a date: 19971130 is a Sunday, 19971201 a Monday; the first weekday counts
  // from it, 1 being the reference day itself.
  const auto reference =
      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_TIME_WEEK_1STDAY, loc)));
  const int firstWeekday = static_cast<unsigned char>(*nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, loc));
  freelocale(loc);
  const int referenceSundayBased = reference == 19971201u ? 1 : 0;
  if (firstWeekday < 1 || firstWeekday > 7) return 0;
  const int sundayBased = (referenceSundayBased + firstWeekday - 1) % 7;
  return (sundayBased + 6) % 7;
}

}  // namespace

namespace platform_testing {

FirstDayOfWeekOverride::FirstDayOfWeekOverride(int day) : previous_(FirstDayOverride().value_or(-1)) {
  FirstDayOverride() = day;
}

FirstDayOfWeekOverride::~FirstDayOfWeekOverride() {
  if (previous_ < 0) {
    FirstDayOverride().reset();
  } else {
    FirstDayOverride() = previous_;
  }
}

}  // namespace platform_testing

int GetLocaleInfoA(LCID /*locale*/, LCTYPE type, LPSTR data, int size) {
  if (type != LOCALE_IFIRSTDAYOFWEEK) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const std::string value = std::to_string(UserFirstDayOfWeek());
  const int needed = static_cast<int>(value.size()) + 1;
  if (size == 0) return needed;
  if (!data || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, value.c_str(), static_cast<std::size_t>(needed));
  return needed;
}

int CompareStringA(LCID /*locale*/, DWORD flags, LPCSTR string1, int count1, LPCSTR string2, int count2) {
  if (!string1 || !string2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const String a = count1 < 0 ? String(string1) : String(string1, static_cast<std::size_t>(count1));
  const String b = count2 < 0 ? String(string2) : String(string2, static_cast<std::size_t>(count2));
  const int order = (flags & NORM_IGNORECASE) ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
  return order < 0 ? CSTR_LESS_THAN : order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}
