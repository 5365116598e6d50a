// zirkano-export DATEI.TRA|DATEI.TOU
// Writes a training file (with the ride details beside it) or a tour file
// of the program to standard output as CSV.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "export/export.h"
#include "platform/cli.h"

namespace {

// This description of the command is handed to cli::standardOption and cli::usageError. The status
// it documents as 1 is the one main returns when the outcome is not ok.
const zk::cli::Command exportCommand{"zirkano-export",
                                     {"DATEI.TRA", "DATEI.TOU"},
                                     "Gibt eine Trainingsdatei (mit den Details der Fahrten aus DATEI.TRD, wenn es\n"
                                     "sie gibt) oder eine Tourendatei von Zirkano als CSV auf der Standardausgabe\n"
                                     "aus, für Tabellenkalkulationen: UTF-8, eine Kopfzeile mit den Spaltennamen,\n"
                                     "Zahlen mit Dezimalpunkt, lesbare Daten als JJJJ-MM-TT.",
                                     {},
                                     "Exit-Status: 0, wenn die ganze Datei ausgegeben wurde; 1, wenn eine Datei\n"
                                     "nicht lesbar war, mitten in einem Datensatz endet (die vollständigen Sätze\n"
                                     "davor werden ausgegeben) oder die Ausgabe fehlschlug; 2 bei einem\n"
                                     "Aufruffehler.\n"
                                     "\n"
                                     "Beispiel:\n"
                                     "  zirkano-export TRAINING.TRA > training.csv"};

// A line on stderr; names from the command line may hold control
// characters, which do not reach the terminal.
void complain(std::string_view text) {
  // Bytes below 0x20 and DEL become '?', while bytes from 0x80 up pass unchanged, so UTF-8 names
  // stay readable. For example, "a\tb" is printed as "a?b".
  std::string line = "zirkano-export: ";
  for (char c : text) line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  namespace cli = zk::cli;
  // argv[0] is left out.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  std::vector<std::string_view> files;
  bool optionsEnd = false;
  for (std::string_view a : args) {
    // After "--" every argument is a file, even one starting with '-'. A lone "-" is taken as a
    // file, since an option needs at least two characters.
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      // An option that standardOption does not handle ends the run with a usage error at once,
      // even when files came before it.
      if (auto status = cli::standardOption(exportCommand, a)) return *status;
      return cli::usageError(exportCommand, "unbekannte Option " + cli::quoted(a));
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) return cli::usageError(exportCommand, "DATEI fehlt");
  // With several names, only the second one is quoted in the message.
  if (files.size() > 1) return cli::usageError(exportCommand, "nur eine DATEI, nicht " + cli::quoted(files[1]));
  const std::string file(files.front());
  // The kind is judged by the name alone, before the file is opened.
  const auto kind = zk::exporter::kindOf(file);
  if (!kind) {
    return cli::usageError(exportCommand, "die Datei muss auf .tra oder .tou enden: " + cli::quoted(file));
  }
  // The path as given also names the file in messages.
  const zk::exporter::Outcome outcome = zk::exporter::exportFile(file, *kind, file, stdout);
  for (const std::string& problem : outcome.problems) complain(problem);
  if (!outcome.written) complain("Schreibfehler auf der Standardausgabe");
  // Any problem line, including a file that ends inside a record, or a failed write gives status
  // 1.
  return outcome.ok() ? 0 : 1;
}
