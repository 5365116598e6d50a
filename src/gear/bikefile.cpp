/*
 * Turns a GearSet into the eight text fields of one record and back, checking each field's range
 * so that a bad record raises wrongReadType and too many teeth raise subscript. readBikes parses
 * every record of the file in order. saveBike takes the appender before reading, then either
 * appends one record or rewrites all records with the matching bike replaced.
 */
#include "gear/bikefile.h"

#include <algorithm>

#include "datafile/appender.h"
#include "datafile/datafile.h"
#include "gear/tyres.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace zk {

namespace {

// A whole number from lo to hi as the forms could have held it; error 2
// for anything else.
int16_t wholeNumber(std::string_view text, int lo, int hi) {
  // Blanks around the number are ignored, and at most five digits may follow an optional minus, so
  // stoi cannot overflow: " -7 " gives -7, while "-", "+3" and "1.5" are rejected.
  std::string_view t = trimBlanks(text);
  const bool negative = t.starts_with('-');
  if (negative) t.remove_prefix(1);
  if (t.empty() || t.size() > 5 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    raiseError(err::wrongReadType);
  const int v = (negative ? -1 : 1) * std::stoi(std::string(t));
  if (v < lo || v > hi) raiseError(err::wrongReadType);
  return static_cast<int16_t>(v);
}

// The teeth of a list field ("50 34") into teeth[1 ...]; the count.
template <std::size_t N>
int16_t teethList(std::string_view text, std::array<int16_t, N>& teeth) {
  int16_t count = 0;
  std::size_t at = 0;
  // Each run of non-blank characters is one entry, numbered from 1: "50 34" gives teeth[1] = 50,
  // teeth[2] = 34 and count 2. A field of blanks only gives count 0 and wrongReadType.
  while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    // Index 0 stays unused, so N-1 entries fit; one more raises subscript before it is stored.
    if (static_cast<std::size_t>(count) + 1 >= N) raiseError(err::subscript);
    teeth[static_cast<std::size_t>(++count)] = wholeNumber(text.substr(at, end - at), -9, 99);
    at = end;
  }
  if (count == 0) raiseError(err::wrongReadType);
  return count;
}

template <std::size_t N>
std::string teethText(const std::array<int16_t, N>& teeth, int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) out += ' ';
    out += std::to_string(teeth[static_cast<std::size_t>(i)]);
  }
  return out;
}

}  // namespace

std::vector<std::string> bikeRecord(const GearSet& set) {
  return {std::string(trimBlanks(set.name)),
          std::to_string(set.wheelsize),
          std::to_string(set.circumference),
          set.tyre,
          std::to_string(set.cadence),
          crankText(set.crank),
          teethText(set.ringteeth, std::clamp<int>(set.ringcount, 0, maxRings)),
          teethText(set.sprocketteeth, std::clamp<int>(set.sprocketcount, 0, maxSprockets))};
}

GearSet bikeFromRecord(std::span<const std::string_view> fields) {
  if (fields.size() != bikeFields) raiseError(err::wrongReadType);
  GearSet set;
  set.name = std::string(trimBlanks(fields[0]).substr(0, bikeNameWidth));
  if (set.name.empty()) raiseError(err::wrongReadType);
  set.wheelsize = wholeNumber(fields[1], -9, 99);
  const int16_t rollout = wholeNumber(fields[2], 0, longestRollout);
  // Roll-out 0 means whole inches and skips the tyre field; any other value must lie from
  // shortestRollout to longestRollout.
  if (rollout != 0 && rollout < shortestRollout) raiseError(err::wrongReadType);
  // The wheel field shows what a tyre of this roll-out shows.
  if (rollout != 0) setWheel(set, rollout, trimBlanks(fields[3]).substr(0, 10));
  set.cadence = wholeNumber(fields[4], -99, 999);
  const auto crank = crankFromText(fields[5]);
  if (!crank || *crank < shortestCrank || *crank > longestCrank) raiseError(err::wrongReadType);
  set.crank = *crank;
  set.ringcount = teethList(fields[6], set.ringteeth);
  set.sprocketcount = teethList(fields[7], set.sprocketteeth);
  return set;
}

std::vector<GearSet> readBikes(const Disk& disk) {
  std::optional<InFile> in;
  try {
    in.emplace(disk, bikeFile);
  } catch (const RuntimeError& e) {
    // Only a missing file means no bikes; any other open error, and any bad record met while
    // reading, goes on to the caller.
    if (e.number == err::fileNotFound) return {};
    throw;
  }
  RecordReader reader(*in);
  std::vector<GearSet> bikes;
  while (!reader.atEnd()) bikes.push_back(bikeFromRecord(reader.read(bikeFields)));
  return bikes;
}

bool saveBike(const Disk& disk, const GearSet& set) {
  // The lock is held while the file is read and rewritten, so that a bike
  // another program appends meanwhile is not lost.
  RecordAppender file(disk.resolve(bikeFile));
  std::vector<GearSet> bikes = readBikes(disk);
  // Stored names are trimmed when written, so the new name is trimmed too before the comparison
  // without case; the first match wins.
  const auto same = std::find_if(bikes.begin(), bikes.end(),
                                 [&](const GearSet& b) { return sameNoCase(b.name, trimBlanks(set.name)); });
  if (same == bikes.end()) {
    file.append(encodeRecord(bikeRecord(set)));
    file.finish();
    return false;
  }
  *same = set;
  std::string bytes;
  for (const auto& b : bikes) bytes += encodeRecord(bikeRecord(b));
  // The new set, with its own spelling of the name, takes the old one's place, and every record is
  // written again in file order; finish comes only after that.
  replaceFile(disk, bikeFile, bytes);
  file.finish();
  return true;
}

}  // namespace zk
