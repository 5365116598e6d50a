#include "import/run.h"

#include <system_error>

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
  s += a.datefromfile ? ", ohne Zeiten an den Trackpunkten: Datum der Datei, Geschwindigkeit 0"
                      : ", " + trimmed(f[3]) + " km/h";
  if (a.cadence) s += ", TF " + trimmed(f[4]);
  return s;
}

}  // namespace

std::string trainingFileError(int number) {
  switch (number) {
    case err::stringTooLong: return "Datei beschädigt (Feld länger als 32767 Zeichen)";
    case err::fileNotFound: return "Datei nicht gefunden";
    case err::deviceIo: return "Ein-/Ausgabefehler";
    case err::diskFull: return "Datenträger voll oder Dateigröße begrenzt";
    case err::badFileName: return "unzulässiger Dateiname";
    case err::tooManyFiles: return "zu viele offene Dateien";
    case err::permissionDenied: return "keine Schreibberechtigung";
    case err::diskNotReady: return "Datenträger nicht bereit";
    case err::diskMedia: return "Datenträger defekt";
    case err::pathNotFound: return "Ordner nicht gefunden";
    case err::fileInUse:
      return "gerade in Benutzung (ein anderes Programm schreibt hinein); bitte später noch einmal versuchen";
    case err::dataAfterEnd: return "Daten hinter dem Dateiende-Zeichen (Strg-Z); die Datei bleibt unverändert";
    default: return "Fehler Nr. " + std::to_string(number);
  }
}

ImportRun::ImportRun(const Options& options, const volatile std::sig_atomic_t& stop) : options_(options), stop_(stop) {}

int ImportRun::execute(const std::vector<Source>& sources) {
  Report report(sources.size(), options_.probe);
  if (!open(report)) return 1;
  for (const Source& s : sources) {
    if (stop_ || writeError_) {
      counts_.aborted = true;
      break;
    }
    report.progress(counts_.files);
    importSource(s, report);
  }
  if (writeError_) counts_.aborted = true;
  report.endProgress();
  const int status = close(report);
  report.summary(counts_, options_.trainingFile);
  return status != 0 || counts_.failed > 0 ? 1 : 0;
}

bool ImportRun::open(Report& report) {
  try {
    file_.emplace(locateTrainingFile(options_.trainingFile));
    std::error_code ec;
    if (std::filesystem::is_directory(file_->host, ec)) {
      report.fatal(options_.trainingFile, "ist ein Ordner");
      return false;
    }
    // The lock is taken before the records are read, so no other writer
    // can add one that the duplicate check would miss.
    if (!options_.probe) out_.emplace(file_->host);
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
  const Decoded d = readActivities(source.path);
  if (!d.ok()) {
    ++counts_.failed;
    report.line(source.shown, {"Fehler: " + d.error});
    return;
  }
  std::vector<std::string> parts;
  probed_.clear();
  for (const Activity& a : d.activities) {
    parts.push_back(importActivity(a, source));
    if (writeError_) break;
  }
  report.line(source.shown, parts);
  for (const std::string& r : probed_) report.detail(r);
}

std::string ImportRun::importActivity(const Activity& a, const Source& source) {
  if (!imported(a, options_.allSports)) {
    ++counts_.otherSports;
    return a.sportname.empty() ? "übersprungen, keine Radfahrt" : "übersprungen, keine Radfahrt (" + a.sportname + ")";
  }
  const std::vector<std::string> fields =
      recordFields(a, options_.rider, options_.remark, baseName(source.path.string()));
  if (known_.contains(fields)) {
    ++counts_.known;
    return "übersprungen, schon in der Trainingsdatei (" + figures(fields, a) + ")";
  }
  const std::string bytes = encodeRecord(fields);
  if (out_) {
    try {
      out_->append(bytes);
    } catch (const RuntimeError& e) {
      writeError_ = e.number;
      return "Fehler: nicht übernommen, Schreibfehler in " + options_.trainingFile;
    }
  } else {
    probed_.push_back(cp437::toUtf8(std::string_view(bytes).substr(0, bytes.size() - 2)));  // without CR LF
  }
  known_.add(fields);
  ++counts_.appended;
  return (out_ ? "übernommen (" : "würde übernommen (") + figures(fields, a) + ")";
}

int ImportRun::close(Report& report) {
  if (writeError_) {
    report.fatal(options_.trainingFile, "Schreibfehler: " + trainingFileError(*writeError_) +
                                            "; Lauf abgebrochen, die zuvor angehängten Sätze bleiben");
  }
  if (!out_) return writeError_ ? 1 : 0;
  try {
    out_->finish();
  } catch (const RuntimeError& e) {
    report.fatal(options_.trainingFile,
                 "Schreibfehler: " + trainingFileError(e.number) + "; die Datei ist wieder wie vor dem Lauf");
    counts_.appended = 0;
    return 1;
  }
  return writeError_ ? 1 : 0;
}

}  // namespace zk::importer
