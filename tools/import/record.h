// The six fields of a training record for an imported activity, exactly as
// the program's input form leaves them: code page 437 texts as wide as
// their masks, names and remarks left-aligned, numbers right-aligned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/details.h"
#include "import/activity.h"

namespace zk::importer {

// The widths of the form's masks: name, date, distance, speed, cadence, remark.
constexpr std::size_t nameWidth = 25, dateWidth = 10, distanceWidth = 5, speedWidth = 4, cadenceWidth = 2,
                      remarkWidth = 26;

// The fields for an activity: the rider, the date of the start in the local
// time zone (TZ), distance in km, speed in km/h (blanks when unknown),
// cadence, and the remark: the one given, else the activity's name, else
// fallback (the file's base name); a name of which code page 437 has no
// character is no name. Texts come in as UTF-8.
std::vector<std::string> recordFields(const Activity& a, std::string_view rider,
                                      const std::optional<std::string>& remark, std::string_view fallback);

// A figure right-aligned in width with one decimal; in whole units when one
// decimal does not fit, and wider than width when even that does not.
std::string formFigure(double value, std::size_t width);
// The cadence as a whole number right-aligned in two places (rounded half
// away from zero, never cut); two blanks when there is none.
std::string formCadence(std::optional<double> cadence);
// DD.MM.YYYY of a UTC time in the local time zone, or of a device's local
// time as it stands (localclock).
std::string formDate(std::int64_t utc, bool localclock = false);
// UTF-8 text as a code page 437 field of the given width: characters the
// code page lacks become '?', control characters blanks, a double quote an
// apostrophe (the file cannot hold it); leading blanks go, then the text is
// cut or padded with blanks.
std::string formText(std::string_view utf8, std::size_t width);

// UTF-8 text in code page 437 as formText converts it, whole.
std::string cp437Text(std::string_view utf8);

// Whether code page 437 has a character of the text other than blanks and
// control characters.
bool showable(std::string_view utf8);

// The start as ISO 8601 in the local time zone (TZ) with its offset from
// UTC ("2024-06-01T12:00:00+02:00"); a device's local time as it stands,
// without an offset, which is not known.
std::string isoStart(std::int64_t utc, bool localclock = false);
// What a device measured of a ride, for its line in the details file;
// file is the activity file's name (UTF-8).
RideDetails rideDetails(const Activity& a, std::string_view file);

// The line of a ride in the companion of details: the key of its record
// (the fields as written) and what the device measured.
std::string detailLine(const std::vector<std::string>& record, const Activity& a, std::string_view file);

// The widths of the tour form's masks: country, region, route (two lines),
// length, when ridden, cycle paths, maps, books, lodging, further
// information (two lines), sights (two lines), remarks.
constexpr std::size_t tourFieldCount = 15;
constexpr std::size_t tourWidths[tourFieldCount] = {52, 52, 52, 52, 5, 15, 52, 52, 52, 52, 47, 47, 47, 47, 52};
enum TourField : std::size_t { tourRoute = 2, tourLength = 4, tourRidden = 5, tourInfo1 = 10, tourInfo2 = 11 };

// The climbing of a tour in words, as it fits the field of further
// information: "Anstieg 834 m, Abstieg 780 m, höchster Punkt 876 m", shorter
// where that does not fit; empty when nothing is known of it.
std::string climbText(const Measured& m);
// The fields of a tour record for a track, route, course or activity: its
// length, its name, the day of its first time (none for a planned route),
// its climbing and the activity file's name (UTF-8); the rest left for the
// user to fill in.
std::vector<std::string> tourFields(const Activity& a, std::string_view file);
// The figures of a tour record for the report: when ridden (or "geplant"),
// the length and the climbing.
std::string tourFigures(const std::vector<std::string>& fields);
// Why a track cannot be taken as a tour: a date before 1980 or after the
// day after now, an average speed above 150 km/h, a length that does not
// fit its field. Empty when it can.
std::string impossibleTour(const Activity& a, std::int64_t now);

// Why an activity cannot be taken as it stands: a date before 1980 or after
// the day after now; for a ride also an average speed above 150 km/h or a
// distance above 1500 km. Empty when it can.
std::string impossible(const Activity& a, std::int64_t now);

// A file's name without its folders and its activity extensions
// ("tour.fit.gz" -> "tour").
std::string baseName(std::string_view path);

}  // namespace zk::importer
