/*
 * Exports a training or tour data file as CSV with a header of German column names. exportFile
 * opens the file and, for a training file, finds the details companion and reads its lines by
 * record key. It then writes the header and lets exportRecords turn each record into one row: each
 * field is converted by its column's Value kind, and the record's detail fields follow. Open and
 * read errors become "NAME: why" lines in Outcome::problems instead of ending the program, and
 * Outcome::written tells whether the stream took every byte. The column tables fix both the header
 * and how many fields each record is read with.
 */
#include "export/export.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <span>
#include <system_error>

#include "datafile/datafile.h"
#include "datafile/details.h"
#include "export/csv.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

namespace zk::exporter {

namespace fs = std::filesystem;

namespace {

// How the fields of a record become values.
enum class Value { text, number, date };

// name is the header text in UTF-8; value picks the csv conversion for the field at the same
// position.
struct Column {
  const char* name;
  Value value;
};

// The order here is the order of the fields in a record and of the CSV columns, and the reader is
// asked for exactly six fields.
constexpr Column trainingColumns[] = {{"Fahrer", Value::text}, {"Datum", Value::date}, {"km", Value::number},
                                      {"km/h", Value::number}, {"TF", Value::number},  {"Bemerkung", Value::text}};
// The fields of a detail line after its key.
constexpr Column detailColumns[] = {{"Start", Value::text},
                                    {"Gesamtzeit (s)", Value::number},
                                    {"Fahrzeit (s)", Value::number},
                                    {"Anstieg (m)", Value::number},
                                    {"Abstieg (m)", Value::number},
                                    {"Puls Mittel", Value::number},
                                    {"Puls max", Value::number},
                                    {"Leistung Mittel (W)", Value::number},
                                    {"Leistung max (W)", Value::number},
                                    {"Höchstgeschwindigkeit (km/h)", Value::number},
                                    {"Aktivitätsdatei", Value::text}};
// A tour record is read as these fifteen fields, in this order.
constexpr Column tourColumns[] = {{"Land", Value::text},
                                  {"Region", Value::text},
                                  {"Strecke", Value::text},
                                  {"Strecke (Fortsetzung)", Value::text},
                                  {"Länge (km)", Value::number},
                                  {"gefahren", Value::date},
                                  {"Radwege", Value::text},
                                  {"Karten", Value::text},
                                  {"Buchtips", Value::text},
                                  {"Unterkunft", Value::text},
                                  {"weitere Infos", Value::text},
                                  {"weitere Infos (Fortsetzung)", Value::text},
                                  {"Sehenswürdigkeiten", Value::text},
                                  {"Sehenswürdigkeiten (Fortsetzung)", Value::text},
                                  {"Anmerkungen", Value::text}};

// Every kind other than tours gets the training columns.
std::span<const Column> columnsOf(Kind kind) {
  if (kind == Kind::tours) return tourColumns;
  return trainingColumns;
}

// number and date each fall back to text when the field does not parse, so every field yields some
// value.
std::string valueOf(std::string_view field, Value value) {
  switch (value) {
    case Value::number: return csv::number(field);
    case Value::date: return csv::date(field);
    case Value::text: break;
  }
  return csv::text(field);
}

void addValues(std::span<const std::string_view> fields, std::span<const Column> columns,
               std::vector<std::string>& out) {
  // fields is indexed by column position and must hold at least columns.size() entries, which is
  // the count exportRecords asks the reader for.
  for (std::size_t i = 0; i < columns.size(); ++i) out.push_back(valueOf(fields[i], columns[i].value));
}

// Why a file cannot be read, in German: the words the importer uses for a
// file, except where they speak of writing or of appending.
std::string readError(int number) {
  // fileErrorText returns code page 437 text, hence the conversion; when it is empty, error 5
  // reads "nicht lesbar (Fehler Nr. 5)".
  switch (number) {
    case err::permissionDenied: return "keine Leseberechtigung";
    case err::inputPastEnd: return "endet mitten in einem Datensatz; die vollständigen Sätze davor sind ausgegeben";
    default: break;
  }
  const std::string text = fileErrorText(number);
  return text.empty() ? "nicht lesbar (Fehler Nr. " + std::to_string(number) + ")" : cp437::toUtf8(text);
}

// A plain file opened for reading; a folder or a device is none.
UniqueFd openForReading(const fs::path& file) {
  // A failed open or fstat becomes a RuntimeError through errorForErrno, which the callers catch
  // and turn into a problem line.
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) raiseError(errorForErrno(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) raiseError(errorForErrno(errno));
  // A folder is reported as pathNotFound; anything else that is not a regular file, such as a
  // device or a pipe, is reported as deviceIo.
  if (!S_ISREG(st.st_mode)) raiseError(S_ISDIR(st.st_mode) ? err::pathNotFound : err::deviceIo);
  return fd;
}

using DetailLines = DetailsByKey<std::vector<std::string>>;

// The lines of the details file by the key of their records.
DetailLines readDetails(const fs::path& file, std::string_view shown, Outcome& outcome) {
  // lines lives outside the try, so whatever was gathered before an error is still returned and
  // used. Problems are named after shown, not the path on disk.
  DetailLines lines;
  try {
    const UniqueFd fd = openForReading(file);
    InFile in(fd.get());
    const bool whole = forEachDetail(in, [&lines](std::span<const std::string_view> line) {
      // A line whose key cannot be read is skipped silently.
      if (const auto key = readKey(line[details::key])) {
        lines.add(*key, std::vector<std::string>(line.begin() + 1, line.end()));
      }
    });
    if (!whole) outcome.problems.push_back(std::string(shown) + ": " + readError(err::inputPastEnd));
  } catch (const RuntimeError& e) {
    outcome.problems.push_back(std::string(shown) + ": " + readError(e.number));
  }
  // The lines are sorted once, whether or not reading failed, before exportRecords looks them up.
  lines.sort();
  return lines;
}

// The lines of the records, as far as the file holds whole records.
void exportRecords(InFile& in, Kind kind, DetailLines* details, csv::Output& out) {
  const std::span<const Column> columns = columnsOf(kind);
  RecordReader reader(in);
  // row is reused across records to keep its capacity.
  std::vector<std::string> row;
  while (!reader.atEnd()) {
    const auto rec = reader.read(static_cast<int>(columns.size()));
    row.clear();
    addValues(rec, columns, row);
    if (details) {
      // A record without a detail line gets eleven empty fields, so every row has as many columns
      // as the header.
      const std::vector<std::string>* line = details->take(recordKey(rec));
      for (std::size_t i = 0; i < std::size(detailColumns); ++i) {
        row.push_back(line ? valueOf((*line)[i], detailColumns[i].value) : std::string());
      }
    }
    // Rows already added stay buffered in out if a later read throws, and the caller's flush
    // writes them.
    out.add(row);
  }
}

}  // namespace

std::optional<Kind> kindOf(std::string_view name) {
  // A dot must stand fourth from the end: "a.TRA" and even ".tou" match, while "tra" and "x.trax"
  // do not.
  if (name.size() < 4 || name[name.size() - 4] != '.') return std::nullopt;
  const std::string_view ext = name.substr(name.size() - 3);
  if (sameNoCase(ext, "tra")) return Kind::training;
  if (sameNoCase(ext, "tou")) return Kind::tours;
  return std::nullopt;
}

fs::path companionOf(const fs::path& training) {
  // A bare file name has no parent, so the current folder is searched.
  const fs::path folder = training.has_parent_path() ? training.parent_path() : fs::path(".");
  const std::string name = companionName(training.filename().string());
  std::error_code ec;
  // The exact-case name is tried first; otherwise the first case-insensitive match in directory
  // order wins. A folder that cannot be read ends the scan and gives an empty path.
  if (fs::is_regular_file(folder / name, ec)) return folder / name;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (sameNoCase(it->path().filename().string(), name) && it->is_regular_file(ec)) return it->path();
  }
  return {};
}

// The names are in the same order in which exportRecords fills each row.
std::vector<std::string> header(Kind kind, bool details) {
  std::vector<std::string> names;
  for (const Column& c : columnsOf(kind)) names.emplace_back(c.name);
  if (details) {
    for (const Column& c : detailColumns) names.emplace_back(c.name);
  }
  return names;
}

Outcome exportFile(const fs::path& file, Kind kind, std::string_view shown, std::FILE* out) {
  Outcome outcome;
  UniqueFd fd;
  try {
    // The file is opened before anything is written, so a file that cannot be opened produces no
    // output, not even a header.
    fd = openForReading(file);
  } catch (const RuntimeError& e) {
    outcome.problems.push_back(std::string(shown) + ": " + readError(e.number));
    return outcome;
  }
  std::optional<DetailLines> details;
  if (kind == Kind::training) {
    // details is set even when the companion could not be read, so the detail columns still
    // appear, empty or partly filled.
    if (const fs::path companion = companionOf(file); !companion.empty()) {
      // The companion is named in messages by a name derived from shown, not by the path found on
      // disk.
      details = readDetails(companion, companionName(shown), outcome);
    }
  }
  csv::Output csvOut(out);
  csvOut.add(header(kind, details.has_value()));
  try {
    InFile in(fd.get());
    exportRecords(in, kind, details ? &*details : nullptr, csvOut);
  } catch (const RuntimeError& e) {
    outcome.problems.push_back(std::string(shown) + ": " + readError(e.number));
  }
  // flush runs even after a read error, so the complete records before it are written; written
  // covers every write made through csvOut.
  outcome.written = csvOut.flush();
  return outcome;
}

}  // namespace zk::exporter
