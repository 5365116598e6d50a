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

// Whether code page 437 has a character of the text other than blanks and
// control characters.
bool showable(std::string_view utf8);

// Why an activity cannot be taken as it stands: a date before 1980 or after
// the day after now; for a ride also an average speed above 150 km/h or a
// distance above 1500 km. Empty when it can.
std::string impossible(const Activity& a, std::int64_t now);

// Whether two records hold the same ride: all fields but the remark equal.
bool sameRide(const std::vector<std::string>& a, const std::vector<std::string>& b);

// A file's name without its folders and its activity extensions
// ("tour.fit.gz" -> "tour").
std::string baseName(std::string_view path);

}  // namespace zk::importer
