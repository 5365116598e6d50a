// Dates in the fields of data files, as people type them into the forms:
// the statistics read them, the export writes them as ISO 8601.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zk {

using Date = std::chrono::year_month_day;

// A date as people type it: day.month.year with one or two digits for day
// and month and two or four for the year ("05.04.2026", "5.4.2026",
// "5.4.26"), blanks around it. Two-digit years 00-79 are 20xx, 80-99 19xx;
// four-digit years start at 1000. Nothing for any other text, and for a day
// the calendar lacks (31.04.).
std::optional<Date> readDate(std::string_view text);
// dd.mm.yyyy.
std::string dateText(const Date& d);
// yyyy-mm-dd.
std::string isoDate(const Date& d);

}  // namespace zk
