// TCX, the XML export of training platforms: one activity per <Activity>,
// also the activities of a multisport session, their figures summed over
// their laps.
#include <cmath>

#include "import/xml.h"

namespace zk::importer {

namespace {

struct LapSums {
  double distance = 0, time = 0;
  bool hasDistance = false;
  double cadsum = 0, cadtime = 0, cadplain = 0;
  int cadcount = 0;
};

// The figures of one lap, as its elements end.
struct Lap {
  std::optional<double> time, distance, cadence;
};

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
}

// One activity while its elements are read.
struct Reading {
  std::size_t depth = 0;  // of its <Activity> in the path
  std::string sport;
  std::optional<double> id, firstLap;
  bool hasLap = false;
  Lap lap;
  LapSums sums;
  std::string notes, name;
  double pointCadence = 0;  // the track points' cadences, for files whose laps have none
  std::size_t pointCadences = 0;
};

// An <Activity> in <Activities>, or in the first or a later sport of a
// <MultiSportSession>.
bool isActivity(const xml::Path& p) {
  if (p.back() != "Activity" || p.size() < 3 || p[1] != "Activities") return false;
  return p.size() == 3 ||
         (p.size() == 5 && p[2] == "MultiSportSession" && (p[3] == "FirstSport" || p[3] == "NextSport"));
}

Activity toActivity(const Reading& r) {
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
  return a;
}

class Tcx : public xml::Handler {
 public:
  bool start(const xml::Path& path, const xml::Element& element) override;
  void end(const xml::Path& path, std::string_view text) override;
  Decoded finish() override;

 private:
  Decoded d_;
  std::optional<Reading> act_;
  bool courses_ = false;
};

bool Tcx::start(const xml::Path& path, const xml::Element& element) {
  if (path.size() == 3 && path[1] == "Courses" && path[2] == "Course") courses_ = true;
  if (isActivity(path)) {
    act_.emplace();
    act_->depth = path.size();
    act_->sport = element.attr("Sport");
    return false;
  }
  if (!act_) return false;
  const std::size_t below = path.size() - act_->depth;  // levels below the <Activity>
  const std::string& name = path.back();
  if (below == 1 && name == "Lap") {
    if (!act_->hasLap) act_->firstLap = parseIsoTime(element.attr("StartTime"));
    act_->hasLap = true;
    act_->lap = {};
    return false;
  }
  if (below == 1) return name == "Id" || name == "Notes" || name == "Name";
  if (below == 2 && path[path.size() - 2] == "Lap") {
    return name == "TotalTimeSeconds" || name == "DistanceMeters" || name == "Cadence";
  }
  return name == "Cadence" && path[path.size() - 2] == "Trackpoint";
}

void Tcx::end(const xml::Path& path, std::string_view text) {
  if (!act_ || path.size() < act_->depth) return;
  Reading& r = *act_;
  const std::size_t below = path.size() - r.depth;
  const std::string& name = path.back();
  if (below == 0) {
    d_.activities.push_back(toActivity(r));
    act_.reset();
  } else if (below == 1) {
    if (name == "Lap") addLap(r.lap, r.sums);
    if (name == "Id") r.id = parseIsoTime(text);
    if (name == "Notes") r.notes = text;
    if (name == "Name") r.name = text;
  } else if (below == 2 && path[path.size() - 2] == "Lap") {
    if (name == "TotalTimeSeconds") r.lap.time = xml::number(text);
    if (name == "DistanceMeters") r.lap.distance = xml::number(text);
    if (name == "Cadence") r.lap.cadence = xml::number(text);
  } else if (name == "Cadence" && path[path.size() - 2] == "Trackpoint") {
    if (auto cad = xml::number(text); cad && *cad >= 0) {
      r.pointCadence += *cad;
      ++r.pointCadences;
    }
  }
}

Decoded Tcx::finish() {
  if (!d_.activities.empty()) return std::move(d_);
  return noRide(courses_ ? "nur Strecken (Course), keine Aktivität" : "keine Aktivität in der TCX-Datei");
}

}  // namespace

std::unique_ptr<xml::Handler> xml::tcxHandler() { return std::make_unique<Tcx>(); }

}  // namespace zk::importer
