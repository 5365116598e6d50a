/*
 * Builds the text rows of the statistics table: a column head, then per row a padded label,
 * right-aligned figures and, for dated rows, a bar of kilometres. The head and the figures use the
 * same widths, the label and climbing widths coming from statscols, so their columns line up.
 * statsLine joins statsFigures and statsBar; the bar's scale is the `largest` passed in, normally
 * largestKm over the same rows, so the longest period fills barWidth.
 */
#include "training/stats_table.h"

#include <algorithm>
#include <cmath>

#include "platform/cp437.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace zk {

namespace {

// Each figure right-aligned in its column, a blank before it included.
std::string column(std::string_view text, std::size_t width) {
  // No padding when the text is as wide as the column or wider: the text is returned whole and
  // pushes the columns after it right. Example: "12" in 7 gives five blanks, then "12".
  std::string out(text.size() < width ? width - text.size() : 0, ' ');
  return out.append(text);
}

// Pads on the right to width but never cuts a longer text.
std::string left(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(std::max(width, out.size()), ' ');
  return out;
}

// The negated test also catches NaN, which every comparison fails.
std::string hoursText(double hours) {
  // Figures no ride has (from a file written by other means) in the form
  // of a picture too narrow for them.
  if (!(hours < 1e9)) return picture(hours, "#");
  // Rounds to whole minutes first, so 0.99 h is 59.4, then 59 min, giving "0:59", and 1.5 h is 90
  // min, giving "1:30".
  const long long minutes = std::llround(hours * 60);
  std::string mm = std::to_string(minutes % 60);
  if (mm.size() < 2) mm.insert(0, 1, '0');
  return std::to_string(minutes / 60) + ":" + mm;
}

}  // namespace

// Widths 7, 9, 8, 6, 4 and 8 must match those in statsFigures, or head and figures drift apart.
std::string statsHead(bool climbing) {
  return left("Zeitraum", statscols::label) + column("Fahrten", 7) + column("km", 9) +
         (climbing ? column("Hm", statscols::climb) : "") + column("Zeit", 8) + column("km/h", 6) + column("TF", 4) +
         column("längste"_cp, 8);
}

std::string statsFigures(std::string_view label, const PeriodSums& sums, bool climbing) {
  const auto speed = sums.speed();
  const auto cadence = sums.cadence();
  // Blank unless some ride reported climbing (climbs counts those), even when climb holds a value.
  const std::string climb = sums.climbs > 0 ? picture(sums.climb, "######") : "";
  return left(label, statscols::label) + column(std::to_string(sums.rides), 7) +
         column(picture(sums.km, "######.#"), 9) + (climbing ? column(climb, statscols::climb) : "") +
         column(sums.hours > 0 ? hoursText(sums.hours) : "", 8) + column(speed ? picture(*speed, "###.#") : "", 6) +
         column(cadence ? picture(*cadence, "###") : "", 4) +
         column(sums.rides > 0 ? picture(sums.longest, "#####.#") : "", 8);
}

std::string statsBar(double km, double largest, int width) {
  if (!(largest > 0) || !(km > 0) || width <= 0) return {};
  // Half blocks, clamped to at least one and at most 2*width: km 35 of 100 in 10 columns gives 7
  // halves, 3 full blocks and a half; a tiny km still rounds up to one half.
  const double halves = std::clamp(std::round(km / largest * 2 * width), 1.0, 2.0 * width);
  const auto full = static_cast<std::size_t>(halves / 2);
  std::string bar;
  for (std::size_t i = 0; i < full; ++i) bar += "█"_cp;
  if (static_cast<long>(halves) % 2 == 1) bar += "▌"_cp;
  return bar;
}

// Only dated rows set the scale; statsLine likewise gives a bar only to those.
double largestKm(std::span<const StatsRow> rows) {
  double largest = 0;
  for (const auto& r : rows) {
    if (r.dated) largest = std::max(largest, r.sums.km);
  }
  return largest;
}

std::string statsLine(const StatsRow& row, double largest, int barWidth, bool climbing) {
  std::string line = statsFigures(row.label, row.sums, climbing);
  if (row.dated) line += ' ' + statsBar(row.sums.km, largest, barWidth);
  // Drops the trailing blanks left by blank figures or an empty bar.
  return std::string(trimRight(line));
}

std::string riderHeading(std::string_view ridername) {
  const std::string_view name = trimBlanks(ridername);
  return name.empty() ? std::string("alle Fahrer") : std::string(name);
}

}  // namespace zk
