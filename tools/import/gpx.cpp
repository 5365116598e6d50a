// GPX 1.0 and 1.1, the format of phone apps, handheld receivers and route
// planners. All tracks and segments of a file make one ride.
#include <cmath>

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

// Slower than 1 km/h counts as standing still.
constexpr double movingSpeed = 1.0 / 3.6;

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

struct Point {
  double lat = 0, lon = 0;
  std::optional<double> time;
  std::optional<double> cadence;
};

// The sums over every track of a file.
struct Sums {
  std::size_t points = 0;
  double distance = 0, moving = 0;
  std::optional<double> first, last;  // times of the first and the last point that have one
  double cadsum = 0;
  std::size_t cadcount = 0;
};

// The file's own name or time: in <metadata> (1.1) or directly in <gpx> (1.0).
struct FileFacts {
  std::string name, metaName;
  std::optional<double> time, metaTime;
};

// Where the elements stand: gpx / trk / trkseg / trkpt.
bool isPoint(const xml::Path& p) { return p.size() == 4 && xml::endsWith(p, {"trk", "trkseg", "trkpt"}); }
bool inPoint(const xml::Path& p) { return p.size() > 4 && p[1] == "trk" && p[2] == "trkseg" && p[3] == "trkpt"; }
// The cadence of Garmin's TrackPointExtension (v1 and v2 alike), however
// deep inside the point's <extensions>.
bool isPointCadence(const xml::Path& p) {
  return p.size() > 5 && inPoint(p) && p[4] == "extensions" && p.back() == "cad";
}
bool isTrackField(const xml::Path& p) { return p.size() == 3 && p[1] == "trk" && (p[2] == "name" || p[2] == "type"); }
bool isFileField(const xml::Path& p) {
  const bool field = p.back() == "name" || p.back() == "time";
  return field && (p.size() == 2 || (p.size() == 3 && p[1] == "metadata"));
}

class Gpx : public xml::Handler {
 public:
  bool start(const xml::Path& path, const xml::Element& element) override;
  void end(const xml::Path& path, std::string_view text) override;
  Decoded finish() override;

 private:
  void add(const Point& p);

  Sums s_;
  Activity a_;
  FileFacts file_;
  std::optional<Point> point_;  // the point being read, when its position is sound
  std::optional<Point> prev_;   // the point before it in its segment
  bool routes_ = false, waypoints_ = false;
};

bool Gpx::start(const xml::Path& path, const xml::Element& element) {
  if (isPoint(path)) {
    auto lat = xml::number(element.attr("lat"));
    auto lon = xml::number(element.attr("lon"));
    point_.reset();
    if (lat && lon && std::fabs(*lat) <= 90 && std::fabs(*lon) <= 180) point_ = Point{*lat, *lon, {}, {}};
    return false;
  }
  if (path.size() == 3 && path[1] == "trk" && path[2] == "trkseg") prev_.reset();
  if (path.size() == 2 && path[1] == "rte") routes_ = true;
  if (path.size() == 2 && path[1] == "wpt") waypoints_ = true;
  const bool pointTime = path.size() == 5 && inPoint(path) && path[4] == "time";
  return pointTime || isPointCadence(path) || isTrackField(path) || isFileField(path);
}

void Gpx::end(const xml::Path& path, std::string_view text) {
  const std::string& name = path.back();
  if (isPoint(path)) {
    if (point_) add(*point_);
    point_.reset();
  } else if (path.size() == 5 && inPoint(path) && name == "time") {
    if (point_ && !point_->time) point_->time = parseIsoTime(text);
  } else if (isPointCadence(path)) {
    if (point_ && !point_->cadence) point_->cadence = xml::number(text);
  } else if (isTrackField(path) && name == "name") {
    if (a_.name.empty()) a_.name = text;
  } else if (isTrackField(path)) {
    if (marksOtherSport(text)) {
      a_.sport = Sport::other;
      a_.sportname = text;
    } else if (a_.sportname.empty()) {
      a_.sportname = text;
    }
  } else if (isFileField(path)) {
    const bool meta = path.size() == 3;
    if (name == "name") (meta ? file_.metaName : file_.name) = text;
    if (name == "time") (meta ? file_.metaTime : file_.time) = parseIsoTime(text);
  }
}

void Gpx::add(const Point& p) {
  ++s_.points;
  if (p.time) {
    if (!s_.first) s_.first = p.time;
    s_.last = p.time;
  }
  if (p.cadence && *p.cadence >= 0) {
    s_.cadsum += *p.cadence;
    ++s_.cadcount;
  }
  if (prev_) {
    double d = greatCircle(prev_->lat, prev_->lon, p.lat, p.lon);
    s_.distance += d;
    if (prev_->time && p.time) {
      double dt = *p.time - *prev_->time;
      if (dt > 0 && d / dt > movingSpeed) s_.moving += dt;
    }
  }
  prev_ = p;
}

Decoded Gpx::finish() {
  if (s_.points == 0) {
    if (routes_) return noRide("nur eine Route (rte), keine Trackpunkte");
    if (waypoints_) return noRide("nur Wegpunkte (wpt), keine Trackpunkte");
    return noRide("keine Trackpunkte");
  }
  if (a_.name.empty()) a_.name = file_.metaName.empty() ? file_.name : file_.metaName;
  a_.distance = s_.distance;
  if (s_.cadcount > 0) a_.cadence = s_.cadsum / static_cast<double>(s_.cadcount);
  const std::optional<double> filetime = file_.metaTime ? file_.metaTime : file_.time;
  if (s_.first) {
    a_.start = static_cast<std::int64_t>(std::floor(*s_.first));
    // Points that have times but span none give no speed.
    if (s_.moving > 0) {
      a_.speed = s_.distance / s_.moving;
    } else if (*s_.last > *s_.first) {
      a_.speed = 0.0;
    }
  } else if (filetime) {
    // No point has a time: the date is the file's, the speed unknown.
    a_.start = static_cast<std::int64_t>(std::floor(*filetime));
    a_.datefromfile = true;
  } else {
    return noRide("keine Zeitangabe");
  }
  return {{std::move(a_)}, {}};
}

}  // namespace

std::unique_ptr<xml::Handler> xml::gpxHandler() { return std::make_unique<Gpx>(); }

}  // namespace zk::importer
