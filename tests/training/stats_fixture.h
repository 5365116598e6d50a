// The small training file the statistics tests work out by hand: two
// riders, rides in three ISO weeks across the turn of 2025 to 2026, a ride
// without speed, one without cadence, one with a date the calendar lacks,
// one with "12,5" in its distance field (which counts as 12).
#pragma once

#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "datafile/details.h"
#include "support/records.h"

namespace zk::test {

// A ride as the input form leaves it (name, date, distance, speed and
// cadence right-aligned in their fields, remark).
inline std::string statsRide(const char* name, const char* date, const char* km, const char* speed, const char* cadence,
                             const char* remark) {
  auto right = [](std::string s, std::size_t n) { return std::string(n > s.size() ? n - s.size() : 0, ' ') + s; };
  return quotedrecord(
      {pad(name, 25), right(date, 10), right(km, 5), right(speed, 4), right(cadence, 2), pad(remark, 26)});
}

inline std::string statsFixture() {
  return statsRide("Anna Schmidt", "28.12.2025", "40", "25", "80", "Sonntag vor Neujahr") +
         statsRide("Anna Schmidt", "29.12.2025", "12,5", "20", "90", "Komma im Feld") +
         statsRide("Bernd Meier", "03.01.2026", "100", "30", "95", "Berge") +
         statsRide("anna schmidt", " 2.1.26", "30", "", "85", "Tacho ohne Tempo") +
         statsRide("Anna Schmidt", "5.1.2026", "45", "30", "", "ohne Trittfrequenz") +
         statsRide("Anna Schmidt", "31.02.2026", "20", "20", "70", "Tag gibt es nicht") +
         statsRide("Bernd Meier", "xx", "10", "10", "", "Datum vergessen");
}

// The details file beside the fixture: Anna's ride of 28.12.2025 rode 90
// minutes (not the 1.6 h of 40 km at 25) and climbed 350 m; her ride of
// 2.1.26, which has no speed, rode an hour and climbed 120 m; Bernd's of
// 3.1.2026 climbed 800 m; a stale line, whose record is gone, 9999 m.
inline std::string statsDetails() {
  InFile in(statsFixture());
  std::vector<std::vector<std::string>> records;
  while (!atend(in)) records.push_back(readrecord(in, 6));
  auto line = [&records](std::size_t record, double moving, double climb) {
    RideDetails d;
    d.moving = moving;
    d.ascent = climb;
    const std::uint64_t key = record < records.size() ? recordKey(records[record]) : 0x0123456789abcdefu;
    return encodeRecord(detailFields(key, d));
  };
  return line(0, 5400, 350) + line(3, 3600, 120) + line(2, 10000, 800) + line(99, 3600, 9999);
}

}  // namespace zk::test
