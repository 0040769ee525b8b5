#pragma once
// Test API: fixes the user's first day of the week that GetLocaleInfoA(LOCALE_IFIRSTDAYOFWEEK) reports, for
// as long as the object lives (FormatSettings, the other part of the user's locale, is a plain global).

namespace platform_testing {

class FirstDayOfWeekOverride {
 public:
  // 0 Monday ... 6 Sunday.
  explicit FirstDayOfWeekOverride(int day);
  ~FirstDayOfWeekOverride();
  FirstDayOfWeekOverride(const FirstDayOfWeekOverride&) = delete;
  FirstDayOfWeekOverride& operator=(const FirstDayOfWeekOverride&) = delete;

 private:
  int previous_;
};

}  // namespace platform_testing
