#include "import/run.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "datafile/appender.h"
#include "datafile/datafile.h"
#include "import/record.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace zk::importer {

namespace {

std::string trimmed(std::string_view s) { return std::string(trimBlanks(s)); }

// The figures of a record for the report: date, distance, speed, cadence.
std::string figures(const std::vector<std::string>& f, const Activity& a) {
  std::string s = f[1] + ", " + trimmed(f[2]) + " km";
  if (a.datefromfile) {
    s += ", ohne Zeiten an den Trackpunkten: Datum der Datei, ohne Geschwindigkeit";
  } else {
    s += a.speed ? ", " + trimmed(f[3]) + " km/h" : ", ohne Geschwindigkeit";
  }
  if (a.cadence) s += ", TF " + trimmed(f[4]);
  return s;
}

}  // namespace

std::string trainingFileError(int number) {
  const std::string text = fileErrorText(number);
  return text.empty() ? "Fehler Nr. " + std::to_string(number) : cp437::toUtf8(text);
}

ImportRun::ImportRun(const Options& options, const volatile std::sig_atomic_t& stop)
    : options_(options), stop_(stop), now_(std::time(nullptr)) {}

int ImportRun::execute(const std::vector<Source>& sources) {
  Report report(sources.size(), options_.probe);
  if (!open(report)) return 1;
  for (const Source& s : sources) {
    if (stop_ || fatal_) {
      counts_.aborted = true;
      break;
    }
    report.progress(counts_.files);
    importSource(s, report);
  }
  if (fatal_) counts_.aborted = true;
  report.endProgress();
  if (fatal_) report.fatal(options_.trainingFile, *fatal_);
  report.summary(counts_, options_.trainingFile);
  return fatal_ || counts_.failed > 0 ? 1 : 0;
}

bool ImportRun::open(Report& report) {
  try {
    file_.emplace(locateTrainingFile(options_.trainingFile));
    std::error_code ec;
    if (std::filesystem::is_directory(file_->host, ec)) {
      report.fatal(options_.trainingFile, "ist ein Ordner");
      return false;
    }
    // A file that cannot be written or locked, or that takes no records,
    // is named before any activity is read (and a missing one created).
    if (!options_.probe) {
      RecordAppender check(file_->host);
      check.finish();
      left_ = check.left();
    }
    // The stamp first: a record another writer adds while the file is read
    // makes the next append read it again.
    seen_ = stampOf(file_->host);
    known_.read(*file_);
    return true;
  } catch (const RuntimeError& e) {
    report.fatal(options_.trainingFile, trainingFileError(e.number));
    return false;
  }
}

void ImportRun::importSource(const Source& source, Report& report) {
  ++counts_.files;
  if (!source.error.empty()) {
    ++counts_.failed;
    report.line(source.shown, {"Fehler: " + source.error});
    return;
  }
  if (source.emptyFolder) {
    report.line(source.shown, {"übersprungen, keine FIT-, GPX- oder TCX-Datei im Ordner"});
    return;
  }
  const Decoded d = readActivities(source.path, buffer_);
  if (!d.ok()) {
    ++counts_.failed;
    report.line(source.shown, {"Fehler: " + d.error});
    return;
  }
  std::vector<std::string> parts(d.activities.size());
  std::vector<Ride> rides;
  for (std::size_t i = 0; i < d.activities.size(); ++i) {
    std::vector<std::string> fields;
    parts[i] = screen(d.activities[i], source, fields);
    if (!parts[i].empty()) continue;
    // Two sessions of one file that give the same ride are that ride once.
    const bool again =
        std::any_of(rides.begin(), rides.end(), [&](const Ride& r) { return sameRide(r.fields, fields); });
    if (!again) rides.push_back({i, std::move(fields), &d.activities[i]});
  }
  probed_.clear();
  if (!rides.empty()) store(rides, parts);
  std::erase(parts, std::string());
  report.line(source.shown, parts);
  for (const std::string& r : probed_) report.detail(r);
}

std::string ImportRun::screen(const Activity& a, const Source& source, std::vector<std::string>& fields) {
  if (!imported(a, options_.allSports)) {
    ++counts_.otherSports;
    return a.sportname.empty() ? "übersprungen, keine Radfahrt" : "übersprungen, keine Radfahrt (" + a.sportname + ")";
  }
  std::string why = a.skip.empty() ? impossible(a, now_) : a.skip;
  if (!why.empty()) {
    ++counts_.unusable;
    return "übersprungen, " + why;
  }
  fields = recordFields(a, options_.rider, options_.remark, baseName(source.path.string()));
  return {};
}

void ImportRun::store(const std::vector<Ride>& rides, std::vector<std::string>& parts) {
  if (!options_.probe) {
    append(rides, parts);
    return;
  }
  for (const Ride& r : rides) {
    if (known_.contains(r.fields)) {
      parts[r.part] = duplicate(r);
      continue;
    }
    parts[r.part] = taken(r);
    const std::string bytes = encodeRecord(r.fields);
    probed_.push_back(cp437::toUtf8(std::string_view(bytes).substr(0, bytes.size() - 2)));  // without CR LF
  }
}

std::string ImportRun::duplicate(const Ride& r) {
  ++counts_.known;
  return "übersprungen, schon in der Trainingsdatei (" + figures(r.fields, *r.activity) + ")";
}

std::string ImportRun::taken(const Ride& r) {
  known_.add(r.fields);
  ++counts_.appended;
  return (options_.probe ? "würde übernommen (" : "übernommen (") + figures(r.fields, *r.activity) + ")";
}

void ImportRun::append(const std::vector<Ride>& rides, std::vector<std::string>& parts) {
  for (const Ride& r : rides) parts[r.part] = notWritten();
  Stage stage = Stage::opening;
  std::size_t done = 0;  // rides of this file appended
  try {
    // Where the file ends is known from the last append, unless another
    // writer was at it since: then its rides count too.
    RecordAppender out(file_->host, left_ ? &*left_ : nullptr);
    left_.reset();
    if (out.found() != seen_) known_.read(*file_);
    stage = Stage::writing;
    for (const Ride& r : rides) {
      if (known_.contains(r.fields)) {
        parts[r.part] = duplicate(r);
        continue;
      }
      out.append(encodeRecord(r.fields));
      parts[r.part] = taken(r);
      ++done;
    }
    stage = Stage::syncing;
    out.finish();
    left_ = out.left();
    seen_ = left_ ? std::optional(left_->stamp) : stampOf(file_->host);
  } catch (const RuntimeError& e) {
    giveUp(stage, e.number, rides, parts, done);
  }
}

std::string ImportRun::notWritten() const {
  return "Fehler: nicht übernommen, Schreibfehler in " + options_.trainingFile;
}

void ImportRun::giveUp(Stage stage, int number, const std::vector<Ride>& rides, std::vector<std::string>& parts,
                       std::size_t done) {
  ++counts_.failed;
  const std::string reason = trainingFileError(number);
  std::string what = reason + "; Lauf abgebrochen, die zuvor angehängten Sätze bleiben";
  // Bytes that did not reach the file, or a file that would not take them
  // (locked, refused as it stands): the reason in brief in the line, the
  // whole of it on stderr.
  const bool writing =
      stage != Stage::opening && (number == err::diskFull || number == err::deviceIo || number == err::diskMedia ||
                                  number == err::diskNotReady || number == err::permissionDenied);
  if (writing) {
    what = "Schreibfehler: " + what;
  } else {
    const std::string brief = reason.substr(0, std::min(reason.find(" ("), reason.find(';')));
    for (const Ride& r : rides) {
      if (parts[r.part] == notWritten())
        parts[r.part] = "Fehler: nicht übernommen, " + options_.trainingFile + ": " + brief;
    }
  }
  if (stage == Stage::syncing) {
    // The file is back as it was before this activity file.
    for (const Ride& r : rides) {
      if (parts[r.part].starts_with("übernommen")) parts[r.part] = notWritten();
    }
    counts_.appended -= done;
    what += " (die dieser Aktivitätsdatei sind wieder entfernt)";
  }
  fatal_ = what;
}

}  // namespace zk::importer
