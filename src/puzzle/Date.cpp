// Day numbers by the usual era arithmetic: a 400-year era has a fixed number of days, and a
// year counted from March puts the leap day last, so month lengths follow a simple formula.
#include "puzzle/Date.h"

#include <cstdio>

namespace puzzle {

namespace {
bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be in 1..12, since it indexes the table directly.
int days_in_month(int y, int m) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}
}  // namespace

long Date::day_number() const {
  const long y = month <= 2 ? long(year) - 1 : long(year);
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // gives era -1 and year_of_era 399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long year_of_era = y - era * 400;
  // With March as month 0, (153 * m + 2) / 5 is the days before month m: 31 for April, 61 for May.
  const long day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

Date Date::from_day_number(long days) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long day_of_era = days - era * 146097;
  // Takes out the leap days before dividing, so a leap year's last day stays in its year: day 1460
  // becomes 1459 and gives year 3, not 4.
  const long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long mp = (5 * day_of_year + 2) / 153;
  Date d;
  d.day = int(day_of_year - (153 * mp + 2) / 5 + 1);
  d.month = int(mp < 10 ? mp + 3 : mp - 9);
  d.year = int(year_of_era + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

int Date::weekday() const {
  // 1970-01-01 was a Thursday (3 when Monday is 0).
  const long n = (day_number() + 3) % 7;
  // The remainder keeps the sign of a day before 1970: 1969-12-28 is day -4, so n is -1 and
  // becomes 6, Sunday.
  return int(n < 0 ? n + 7 : n);
}

std::string Date::text() const {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  return buffer;
}

std::optional<Date> parse_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // A non-digit yields -1, which the range checks below turn down.
  auto digits = [&](std::size_t from, std::size_t count) -> int {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  Date d{digits(0, 4), digits(5, 2), digits(8, 2)};
  // The month is checked before days_in_month uses it as an index.
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > days_in_month(d.year, d.month)) return std::nullopt;
  return d;
}

}  // namespace puzzle
