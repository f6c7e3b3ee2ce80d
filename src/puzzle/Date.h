// Calendar dates as the daily puzzle counts them: a day of the proleptic Gregorian calendar,
// written YYYY-MM-DD. Pure arithmetic, so a date means the same day on every machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace puzzle {

struct Date {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31

  // Days since 1970-01-01 (negative before it): consecutive days are consecutive numbers.
  long day_number() const;
  static Date from_day_number(long days);
  // 0 Monday .. 6 Sunday.
  int weekday() const;
  std::string text() const;  // "2027-01-04"

  friend bool operator==(const Date&, const Date&) = default;
};

// Exactly "YYYY-MM-DD" of a day that exists (years 1 to 9999); anything else is empty.
std::optional<Date> parse_date(std::string_view text);

}  // namespace puzzle
