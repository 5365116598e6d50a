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
  double lat, lon;
  std::optional<double> time;
};

// The sums over every track of a file.
struct Sums {
  std::size_t points = 0;
  double distance = 0, moving = 0;
  std::optional<double> first;  // time of the first point that has one
  double cadsum = 0;
  std::size_t cadcount = 0;
};

std::optional<Point> point(const xmlNode* n) {
  auto lat = xml::number(xml::attr(n, "lat"));
  auto lon = xml::number(xml::attr(n, "lon"));
  if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
  return Point{*lat, *lon, xml::timeOf(xml::child(n, "time"))};
}

// The cadence of Garmin's TrackPointExtension (v1 and v2 alike), taken by
// its local name wherever it stands inside the point's <extensions>.
std::optional<double> findCadence(const xmlNode* n) {
  for (const xmlNode* c = n->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (xml::is(c, "cad")) return xml::numberOf(c);
    if (auto found = findCadence(c)) return found;
  }
  return std::nullopt;
}

void segment(const xmlNode* seg, Sums& s) {
  std::optional<Point> prev;
  xml::children(seg, "trkpt", [&](const xmlNode* n) {
    auto p = point(n);
    if (!p) return;
    ++s.points;
    if (p->time && !s.first) s.first = p->time;
    if (const xmlNode* ext = xml::child(n, "extensions")) {
      if (auto cad = findCadence(ext); cad && *cad >= 0) {
        s.cadsum += *cad;
        ++s.cadcount;
      }
    }
    if (prev) {
      double d = greatCircle(prev->lat, prev->lon, p->lat, p->lon);
      s.distance += d;
      if (prev->time && p->time) {
        double dt = *p->time - *prev->time;
        if (dt > 0 && d / dt > movingSpeed) s.moving += dt;
      }
    }
    prev = p;
  });
}

// The file's own name or time: in <metadata> (1.1) or directly in <gpx> (1.0).
const xmlNode* fileChild(const xmlNode* root, std::string_view name) {
  const xmlNode* n = xml::child(xml::child(root, "metadata"), name);
  return n ? n : xml::child(root, name);
}

}  // namespace

Decoded gpxFromRoot(const xmlNode* root) {
  Sums s;
  Activity a;
  xml::children(root, "trk", [&](const xmlNode* trk) {
    if (a.name.empty()) a.name = xml::text(xml::child(trk, "name"));
    std::string type = xml::text(xml::child(trk, "type"));
    if (marksOtherSport(type)) {
      a.sport = Sport::other;
      a.sportname = type;
    } else if (a.sportname.empty()) {
      a.sportname = type;
    }
    xml::children(trk, "trkseg", [&](const xmlNode* seg) { segment(seg, s); });
  });
  if (s.points == 0) return {{}, "keine Trackpunkte"};
  if (a.name.empty()) a.name = xml::text(fileChild(root, "name"));
  a.distance = s.distance;
  if (s.cadcount > 0) a.cadence = s.cadsum / static_cast<double>(s.cadcount);
  if (s.first) {
    a.start = static_cast<std::int64_t>(std::floor(*s.first));
    a.speed = s.moving > 0 ? s.distance / s.moving : 0.0;
  } else if (auto filetime = xml::timeOf(fileChild(root, "time"))) {
    // No point has a time: the date is the file's, the speed unknown.
    a.start = static_cast<std::int64_t>(std::floor(*filetime));
    a.datefromfile = true;
  } else {
    return {{}, "keine Zeitangabe"};
  }
  return {{std::move(a)}, {}};
}

}  // namespace zk::importer
