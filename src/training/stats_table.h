// The statistics as lines of text, the same on the screen and on paper: a
// row is the period's label, its figures, and a bar of its kilometres.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "training/stats.h"

namespace zk {

namespace statscols {
// The label column holds the longest label, "ohne lesbares Datum".
inline constexpr int label = 19;
// Label and figures; the bar starts one column behind them.
inline constexpr int figures = 61;
// The column of the climbing, when the rides' details know it.
inline constexpr int climb = 7;
// Label and figures with or without the climbing.
constexpr int figuresWidth(bool climbing) { return figures + (climbing ? climb : 0); }
}  // namespace statscols

inline constexpr std::string_view totalLabel = "Summe";

// The column heads over the label and the figures.
std::string statsHead(bool climbing = false);
// A row's label and figures: rides, km, the climbing in metres (with
// climbing), riding time h:mm, km/h, cadence and the longest ride; a figure
// without rides to give it stays blank.
std::string statsFigures(std::string_view label, const PeriodSums& sums, bool climbing = false);
// The bar of km in `width` columns when `largest` fills them all: full
// blocks, and a half block for an odd half; a ride's worth never vanishes.
std::string statsBar(double km, double largest, int width);
// The largest kilometres among the periods of rows (0 without one).
double largestKm(std::span<const StatsRow> rows);
// The row with its bar (periods only).
std::string statsLine(const StatsRow& row, double largest, int barWidth, bool climbing = false);
// Who the statistics are of: the name as typed, or every rider.
std::string riderHeading(std::string_view ridername);

}  // namespace zk
