// TCX, the XML export of training platforms: one activity per <Activity>,
// its figures summed over its laps.
#include <cmath>

#include "import/xml.h"

namespace zk::importer {

namespace {

struct LapSums {
  double distance = 0, time = 0;
  double cadsum = 0, cadtime = 0, cadplain = 0;
  int cadcount = 0;
};

void addLap(const xmlNode* lap, LapSums& s) {
  double time = xml::numberOf(xml::child(lap, "TotalTimeSeconds")).value_or(0);
  s.distance += xml::numberOf(xml::child(lap, "DistanceMeters")).value_or(0);
  s.time += time;
  // Laps without a cadence do not count in its weights.
  if (auto cad = xml::numberOf(xml::child(lap, "Cadence"))) {
    s.cadsum += *cad * time;
    s.cadtime += time;
    s.cadplain += *cad;
    ++s.cadcount;
  }
}

const char* activity(const xmlNode* act, Activity& a) {
  const xmlNode* first = xml::child(act, "Lap");
  if (!first) return "Aktivität ohne Runden (Lap)";
  auto start = parseIsoTime(xml::attr(first, "StartTime"));
  if (!start) start = xml::timeOf(xml::child(act, "Id"));
  if (!start) return "keine Zeitangabe";
  a.start = static_cast<std::int64_t>(std::floor(*start));
  a.sportname = xml::attr(act, "Sport");
  a.sport = a.sportname == "Biking" ? Sport::cycling : Sport::other;
  LapSums s;
  xml::children(act, "Lap", [&](const xmlNode* lap) { addLap(lap, s); });
  a.distance = s.distance;
  a.speed = s.time > 0 ? s.distance / s.time : 0.0;
  if (s.cadcount > 0) a.cadence = s.cadtime > 0 ? s.cadsum / s.cadtime : s.cadplain / s.cadcount;
  a.name = xml::text(xml::child(act, "Notes"));
  if (a.name.empty()) a.name = xml::text(xml::child(act, "Name"));
  return nullptr;
}

}  // namespace

Decoded tcxFromRoot(const xmlNode* root) {
  Decoded d;
  const char* err = nullptr;
  xml::children(xml::child(root, "Activities"), "Activity", [&](const xmlNode* act) {
    Activity a;
    if (!err) err = activity(act, a);
    if (!err) d.activities.push_back(std::move(a));
  });
  if (err) return {{}, err};
  if (d.activities.empty()) return {{}, "keine Aktivität in der TCX-Datei"};
  return d;
}

}  // namespace zk::importer
