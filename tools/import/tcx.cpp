// TCX, the XML export of training platforms: one activity per <Activity>,
// also the activities of a multisport session, their figures summed over
// their laps; read for tours also each <Course>.
#include <cmath>

#include "import/track.h"
#include "import/xml.h"

namespace zk::importer {

namespace {

// The figures of one lap, as its elements end.
struct Lap {
  std::optional<double> time, distance, cadence, maxSpeed, hrAvg, hrMax, powerAvg, powerMax;
};

// The laps summed up: the device's totals of the activity.
struct LapSums {
  double distance = 0, time = 0;
  bool hasDistance = false;
  double cadsum = 0, cadtime = 0, cadplain = 0;
  int cadcount = 0;
  std::optional<double> maxSpeed, hrMax, powerMax;
  double hrSum = 0, hrTime = 0, powerSum = 0, powerTime = 0;
};

std::optional<double> larger(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b) return a ? a : b;
  return std::max(*a, *b);
}

// A lap's average weighted by its time into sum and time.
void weigh(const std::optional<double>& value, double time, double& sum, double& weights) {
  if (!value || time <= 0) return;
  sum += *value * time;
  weights += time;
}

void addLap(const Lap& lap, LapSums& s) {
  const double time = lap.time.value_or(0);
  if (lap.distance) {
    s.distance += *lap.distance;
    s.hasDistance = true;
  }
  s.time += time;
  // Laps without a cadence do not count in its weights.
  if (lap.cadence) {
    s.cadsum += *lap.cadence * time;
    s.cadtime += time;
    s.cadplain += *lap.cadence;
    ++s.cadcount;
  }
  s.maxSpeed = larger(s.maxSpeed, lap.maxSpeed);
  s.hrMax = larger(s.hrMax, lap.hrMax);
  s.powerMax = larger(s.powerMax, lap.powerMax);
  weigh(lap.hrAvg, time, s.hrSum, s.hrTime);
  weigh(lap.powerAvg, time, s.powerSum, s.powerTime);
}

// One activity or course while its elements are read.
struct Reading {
  std::size_t depth = 0;  // of its <Activity> or <Course> in the path
  bool course = false;
  std::string sport;
  std::optional<double> id, firstLap, lastLap;  // the laps' start times
  bool hasLap = false;
  Lap lap;
  LapSums sums;
  std::string notes, name;
  double pointCadence = 0;  // the track points' cadences, for files whose laps have none
  std::size_t pointCadences = 0;
  TrackStats points;
  Sample point;  // the track point being read
};

// An <Activity> in <Activities>, or in the first or a later sport of a
// <MultiSportSession>.
bool isActivity(const xml::Path& p) {
  if (p.back() != "Activity" || p.size() < 3 || p[1] != "Activities") return false;
  return p.size() == 3 ||
         (p.size() == 5 && p[2] == "MultiSportSession" && (p[3] == "FirstSport" || p[3] == "NextSport"));
}
bool isCourse(const xml::Path& p) { return p.size() == 3 && p[1] == "Courses" && p[2] == "Course"; }

// Where the <Trackpoint> around the end of the path stands, 0 when none.
std::size_t trackpointAt(const xml::Path& p, std::size_t from) {
  for (std::size_t i = p.size(); i-- > from;) {
    if (p[i] == "Trackpoint") return i;
  }
  return 0;
}

// The device's totals where the laps have them, else the track points'
// (heart rate and power each as a pair, as for FIT).
Measured measuredOf(const Reading& r) {
  const LapSums& s = r.sums;
  Measured m = r.points.figures();
  // Without timed track points: from the first lap's start to the end of
  // the last one.
  if (!m.elapsed && r.firstLap && r.lastLap) m.elapsed = *r.lastLap + r.lap.time.value_or(0) - *r.firstLap;
  if (r.hasLap && s.time > 0) m.moving = s.time;
  if (s.hrTime > 0 || s.hrMax) {
    m.hrAvg = s.hrTime > 0 ? std::optional(s.hrSum / s.hrTime) : std::nullopt;
    m.hrMax = s.hrMax;
  }
  if (s.powerTime > 0 || s.powerMax) {
    m.powerAvg = s.powerTime > 0 ? std::optional(s.powerSum / s.powerTime) : std::nullopt;
    m.powerMax = s.powerMax;
  }
  m.maxSpeed = s.maxSpeed;
  return m;
}

Activity courseOf(const Reading& r) {
  Activity a;
  a.planned = true;
  a.name = r.name;
  a.distance = r.sums.hasDistance ? r.sums.distance : r.points.distance();
  a.measured = measuredOf(r);
  a.measured.moving.reset();
  a.measured.elapsed.reset();
  return a;
}

Activity toActivity(const Reading& r) {
  if (r.course) return courseOf(r);
  Activity a;
  a.sportname = r.sport;
  a.sport = r.sport == "Biking" ? Sport::cycling : Sport::other;
  const std::optional<double> start = r.firstLap ? r.firstLap : r.id;
  if (!r.hasLap) {
    a.skip = "Aktivität ohne Runden (Lap)";
  } else if (!start) {
    a.skip = "keine Zeitangabe";
  } else {
    a.start = static_cast<std::int64_t>(std::floor(*start));
  }
  const LapSums& s = r.sums;
  a.distance = s.distance;
  if (s.hasDistance && s.time > 0) a.speed = s.distance / s.time;
  if (s.cadcount > 0) {
    a.cadence = s.cadtime > 0 ? s.cadsum / s.cadtime : s.cadplain / s.cadcount;
  } else if (r.pointCadences > 0) {
    a.cadence = r.pointCadence / static_cast<double>(r.pointCadences);
  }
  a.name = r.notes.empty() ? r.name : r.notes;
  a.measured = measuredOf(r);
  return a;
}

class Tcx : public xml::Handler {
 public:
  explicit Tcx(Purpose purpose) : purpose_(purpose) {}
  bool start(const xml::Path& path, const xml::Element& element) override;
  void end(const xml::Path& path, std::string_view text) override;
  Decoded finish() override;

 private:
  bool startInside(const xml::Path& path, const xml::Element& element);
  void lapValue(const std::string& name, std::string_view text);
  bool pointWanted(const xml::Path& path, std::size_t at) const;
  void pointValue(const xml::Path& path, std::size_t at, std::string_view text);

  Purpose purpose_;
  Decoded d_;
  std::optional<Reading> act_;
  bool courses_ = false;
};

bool Tcx::start(const xml::Path& path, const xml::Element& element) {
  if (isCourse(path)) {
    courses_ = true;
    if (purpose_ != Purpose::tours) return false;
    act_.emplace();
    act_->depth = path.size();
    act_->course = true;
    return false;
  }
  if (isActivity(path)) {
    act_.emplace();
    act_->depth = path.size();
    act_->sport = element.attr("Sport");
    return false;
  }
  if (!act_) return false;
  return startInside(path, element);
}

bool Tcx::startInside(const xml::Path& path, const xml::Element& element) {
  const std::size_t below = path.size() - act_->depth;  // levels below the <Activity>
  const std::string& name = path.back();
  if (below == 1 && name == "Lap") {
    act_->lastLap = parseIsoTime(element.attr("StartTime"));
    if (!act_->hasLap) act_->firstLap = act_->lastLap;
    act_->hasLap = true;
    act_->lap = {};
    return false;
  }
  if (below == 1) return name == "Id" || name == "Notes" || name == "Name";
  if (const std::size_t at = trackpointAt(path, act_->depth); at > 0) {
    if (path.size() == at + 1) act_->point = {};
    return pointWanted(path, at);
  }
  if (below == 2 && path[path.size() - 2] == "Lap") {
    return name == "TotalTimeSeconds" || name == "DistanceMeters" || name == "Cadence" || name == "MaximumSpeed";
  }
  // The heart rate's <Value>, the power of the lap extension.
  const std::string& parent = path[path.size() - 2];
  return (name == "Value" && (parent == "AverageHeartRateBpm" || parent == "MaximumHeartRateBpm")) ||
         (path[act_->depth] == "Lap" && (name == "AvgWatts" || name == "MaxWatts"));
}

bool Tcx::pointWanted(const xml::Path& path, std::size_t at) const {
  const std::string& name = path.back();
  const std::size_t below = path.size() - at - 1;  // levels below the <Trackpoint>
  if (below == 1) {
    return name == "Time" || name == "AltitudeMeters" || name == "DistanceMeters" || name == "Cadence";
  }
  if (below == 2) return name == "LatitudeDegrees" || name == "LongitudeDegrees" || name == "Value";
  return name == "Watts" || name == "Speed";
}

void Tcx::pointValue(const xml::Path& path, std::size_t at, std::string_view text) {
  Sample& p = act_->point;
  const std::string& name = path.back();
  if (path.size() == at + 1) {
    act_->points.add(p);
  } else if (name == "Cadence" && path.size() == at + 2) {
    if (auto cad = xml::number(text); cad && *cad >= 0) {
      act_->pointCadence += *cad;
      ++act_->pointCadences;
    }
  } else if (name == "Time") {
    p.time = parseIsoTime(text).value_or(Sample::none);
  } else {
    const double value = xml::number(text).value_or(Sample::none);
    if (name == "AltitudeMeters") p.elevation = value;
    if (name == "DistanceMeters") p.distance = value;
    if (name == "LatitudeDegrees") p.lat = value;
    if (name == "LongitudeDegrees") p.lon = value;
    if (name == "Value") p.heartRate = value;
    if (name == "Watts") p.power = value;
    if (name == "Speed") p.speed = value;
  }
}

void Tcx::lapValue(const std::string& name, std::string_view text) {
  Lap& lap = act_->lap;
  if (name == "TotalTimeSeconds") lap.time = xml::number(text);
  if (name == "DistanceMeters") lap.distance = xml::number(text);
  if (name == "Cadence") lap.cadence = xml::number(text);
  if (name == "MaximumSpeed") lap.maxSpeed = xml::number(text);
}

void Tcx::end(const xml::Path& path, std::string_view text) {
  if (!act_ || path.size() < act_->depth) return;
  Reading& r = *act_;
  const std::size_t below = path.size() - r.depth;
  const std::string& name = path.back();
  if (below == 0) {
    d_.activities.push_back(toActivity(r));
    act_.reset();
  } else if (const std::size_t at = trackpointAt(path, r.depth); at > 0) {
    pointValue(path, at, text);
  } else if (below == 1) {
    if (name == "Lap") addLap(r.lap, r.sums);
    if (name == "Id") r.id = parseIsoTime(text);
    if (name == "Notes") r.notes = text;
    if (name == "Name") r.name = text;
  } else if (below == 2 && path[path.size() - 2] == "Lap") {
    lapValue(name, text);
  } else if (name == "Value" && path[path.size() - 2] == "AverageHeartRateBpm") {
    r.lap.hrAvg = xml::number(text);
  } else if (name == "Value" && path[path.size() - 2] == "MaximumHeartRateBpm") {
    r.lap.hrMax = xml::number(text);
  } else if (name == "AvgWatts") {
    r.lap.powerAvg = xml::number(text);
  } else if (name == "MaxWatts") {
    r.lap.powerMax = xml::number(text);
  }
}

Decoded Tcx::finish() {
  if (!d_.activities.empty()) return std::move(d_);
  if (purpose_ == Purpose::tours) return noRide("keine Aktivität und keine Strecke (Course) in der TCX-Datei");
  return noRide(courses_ ? "nur Strecken (Course), keine Aktivität" : "keine Aktivität in der TCX-Datei");
}

}  // namespace

std::unique_ptr<xml::Handler> xml::tcxHandler(Purpose purpose) { return std::make_unique<Tcx>(purpose); }

}  // namespace zk::importer
