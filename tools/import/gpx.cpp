// GPX 1.0 and 1.1, the format of phone apps, handheld receivers and route
// planners. For rides all tracks and segments of a file make one ride; for
// tours each track and each route is a tour of its own.
#include <cmath>

#include "import/track.h"
#include "import/xml.h"

namespace zk::importer {

double greatCircle(double lat1, double lon1, double lat2, double lon2) {
  // The haversine formula on a sphere of the mean earth radius of WGS 84
  // ((2a + b) / 3), in metres.
  constexpr double earthRadius = 6371008.8;
  constexpr double rad = M_PI / 180;
  double dlat = (lat2 - lat1) * rad, dlon = (lon2 - lon1) * rad;
  double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
             std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dlon / 2) * std::sin(dlon / 2);
  return 2 * earthRadius * std::asin(std::sqrt(std::min(1.0, h)));
}

namespace {

// Words in a track's <type> that mark a sport other than cycling.
constexpr std::string_view otherSports[] = {"run", "lauf", "walk", "geh", "hik", "wander", "swim", "schwimm", "ski"};

bool marksOtherSport(std::string_view type) {
  std::string lower(type);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view word : otherSports) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

// The file's own name or time: in <metadata> (1.1) or directly in <gpx> (1.0).
struct FileFacts {
  std::string name, metaName;
  std::optional<double> time, metaTime;
};

// The points of a track (gpx / trk / trkseg / trkpt) and, read for tours,
// of a route (gpx / rte / rtept): how deep a point stands, 0 for no point.
std::size_t pointDepth(const xml::Path& p, Purpose purpose) {
  if (p.size() >= 4 && p[1] == "trk" && p[2] == "trkseg" && p[3] == "trkpt") return 4;
  if (purpose == Purpose::tours && p.size() >= 3 && p[1] == "rte" && p[2] == "rtept") return 3;
  return 0;
}
// A point's own element (time, ele).
bool isPointChild(const xml::Path& p, Purpose purpose, std::string_view name) {
  const std::size_t depth = pointDepth(p, purpose);
  return depth > 0 && p.size() == depth + 1 && p.back() == name;
}
// A value of Garmin's TrackPointExtension (v1 and v2 alike) or of another
// extension, however deep inside the point's <extensions>: cad, hr, power.
bool isPointExtension(const xml::Path& p, Purpose purpose, std::string_view name) {
  const std::size_t depth = pointDepth(p, purpose);
  return depth > 0 && p.size() > depth + 1 && p[depth] == "extensions" && p.back() == name;
}
// A track's or route's own field (name, type).
bool isTrackField(const xml::Path& p) {
  return p.size() == 3 && (p[1] == "trk" || p[1] == "rte") && (p[2] == "name" || p[2] == "type");
}
bool isFileField(const xml::Path& p) {
  const bool field = p.back() == "name" || p.back() == "time";
  return field && (p.size() == 2 || (p.size() == 3 && p[1] == "metadata"));
}
bool isPowerName(std::string_view name) { return name == "power" || name == "PowerInWatts"; }

// A track or route while its points are read: its figures, name and sport.
struct Reading {
  TrackStats stats;
  Activity a;
  double cadsum = 0;
  std::size_t cadcount = 0;
};

class Gpx : public xml::Handler {
 public:
  explicit Gpx(Purpose purpose) : purpose_(purpose) {}
  bool start(const xml::Path& path, const xml::Element& element) override;
  void end(const xml::Path& path, std::string_view text) override;
  Decoded finish() override;

 private:
  bool startPoint(const xml::Element& element);
  void pointValue(const xml::Path& path, std::string_view text);
  void trackField(const xml::Path& path, std::string_view text);
  void add(const Sample& s, std::optional<double> cadence);
  // The activity of what was read into r, or why there is none.
  Decoded activityOf(Reading& r, const FileFacts& file) const;
  void endTrack(bool route);

  Purpose purpose_;
  Reading whole_;  // rides: every track of the file
  Decoded tours_;  // tours: one per track or route
  FileFacts file_;
  std::optional<Sample> point_;  // the point being read, when its position is sound
  std::optional<double> cadence_;
  bool routes_ = false, waypoints_ = false;
};

bool Gpx::start(const xml::Path& path, const xml::Element& element) {
  const std::size_t depth = pointDepth(path, purpose_);
  if (depth > 0 && path.size() == depth) return startPoint(element);
  if (path.size() == 3 && path[1] == "trk" && path[2] == "trkseg") whole_.stats.newSegment();
  if (path.size() == 2 && path[1] == "rte") routes_ = true;
  if (path.size() == 2 && path[1] == "wpt") waypoints_ = true;
  const std::string& name = path.back();
  const bool extension = (name == "cad" || name == "hr" || isPowerName(name)) && isPointExtension(path, purpose_, name);
  return extension || isPointChild(path, purpose_, "time") || isPointChild(path, purpose_, "ele") ||
         isTrackField(path) || isFileField(path);
}

bool Gpx::startPoint(const xml::Element& element) {
  auto lat = xml::number(element.attr("lat"));
  auto lon = xml::number(element.attr("lon"));
  point_.reset();
  cadence_.reset();
  if (lat && lon && std::fabs(*lat) <= 90 && std::fabs(*lon) <= 180) {
    point_ = Sample{};
    point_->lat = *lat;
    point_->lon = *lon;
  }
  return false;
}

void Gpx::end(const xml::Path& path, std::string_view text) {
  const std::size_t depth = pointDepth(path, purpose_);
  if (depth > 0 && path.size() == depth) {
    if (point_) add(*point_, cadence_);
    point_.reset();
  } else if (depth > 0) {
    pointValue(path, text);
  } else if (isTrackField(path)) {
    trackField(path, text);
  } else if (isFileField(path)) {
    const bool meta = path.size() == 3;
    if (path.back() == "name") (meta ? file_.metaName : file_.name) = text;
    if (path.back() == "time") (meta ? file_.metaTime : file_.time) = parseIsoTime(text);
  } else if (path.size() == 2 && (path[1] == "trk" || path[1] == "rte")) {
    if (purpose_ == Purpose::tours) endTrack(path[1] == "rte");
  }
}

void Gpx::pointValue(const xml::Path& path, std::string_view text) {
  if (!point_) return;
  const std::string& name = path.back();
  if (isPointChild(path, purpose_, "time")) {
    if (!known(point_->time)) point_->time = parseIsoTime(text).value_or(Sample::none);
  } else if (isPointChild(path, purpose_, "ele")) {
    if (!known(point_->elevation)) point_->elevation = xml::number(text).value_or(Sample::none);
  } else if (!isPointExtension(path, purpose_, name)) {
    return;
  } else if (name == "cad") {
    if (!cadence_) cadence_ = xml::number(text);
  } else if (name == "hr") {
    if (!known(point_->heartRate)) point_->heartRate = xml::number(text).value_or(Sample::none);
  } else if (isPowerName(name)) {
    if (!known(point_->power)) point_->power = xml::number(text).value_or(Sample::none);
  }
}

void Gpx::trackField(const xml::Path& path, std::string_view text) {
  // For rides the first track's name is the ride's; its type marks the
  // sport of the whole file.
  Activity& a = whole_.a;
  if (path[2] == "name") {
    if (a.name.empty()) a.name = text;
  } else if (marksOtherSport(text)) {
    a.sport = Sport::other;
    a.sportname = text;
  } else if (a.sportname.empty()) {
    a.sportname = text;
  }
}

void Gpx::add(const Sample& s, std::optional<double> cadence) {
  whole_.stats.add(s);
  if (cadence && *cadence >= 0) {
    whole_.cadsum += *cadence;
    ++whole_.cadcount;
  }
}

Decoded Gpx::activityOf(Reading& r, const FileFacts& file) const {
  Activity& a = r.a;
  const TrackStats& s = r.stats;
  a.distance = s.distance();
  if (r.cadcount > 0) a.cadence = r.cadsum / static_cast<double>(r.cadcount);
  a.measured = s.figures();
  const std::optional<double> filetime = file.metaTime ? file.metaTime : file.time;
  if (s.timed()) {
    a.start = static_cast<std::int64_t>(std::floor(*s.firstTime()));
    // Points that have times but span none give no speed.
    if (s.moving() > 0) {
      a.speed = s.distance() / s.moving();
    } else if (*s.lastTime() > *s.firstTime()) {
      a.speed = 0.0;
    }
  } else if (filetime && purpose_ == Purpose::rides) {
    // No point has a time: the date is the file's, the speed unknown.
    a.start = static_cast<std::int64_t>(std::floor(*filetime));
    a.datefromfile = true;
  } else if (purpose_ == Purpose::tours) {
    a.planned = true;  // a track without times: no day it was ridden
  } else {
    return noRide("keine Zeitangabe");
  }
  return {{std::move(a)}, {}};
}

void Gpx::endTrack(bool route) {
  Reading r = std::move(whole_);
  whole_ = Reading{};
  if (r.stats.samples() == 0) return;
  Decoded d = activityOf(r, file_);
  for (Activity& a : d.activities) {
    if (route) a.planned = true;
    tours_.activities.push_back(std::move(a));
  }
}

Decoded Gpx::finish() {
  if (purpose_ == Purpose::tours) {
    if (!tours_.activities.empty()) return std::move(tours_);
    return noRide(waypoints_ ? "nur Wegpunkte (wpt), keine Trackpunkte" : "keine Trackpunkte");
  }
  if (whole_.stats.samples() == 0) {
    if (routes_) return noRide("nur eine Route (rte), keine Trackpunkte");
    if (waypoints_) return noRide("nur Wegpunkte (wpt), keine Trackpunkte");
    return noRide("keine Trackpunkte");
  }
  Activity& a = whole_.a;
  if (a.name.empty()) a.name = file_.metaName.empty() ? file_.name : file_.metaName;
  return activityOf(whole_, file_);
}

}  // namespace

std::unique_ptr<xml::Handler> xml::gpxHandler(Purpose purpose) { return std::make_unique<Gpx>(purpose); }

}  // namespace zk::importer
