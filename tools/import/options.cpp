/*
 * Parses the importer's command line into Options or an exit status. parseArguments first lets
 * standardRequest answer help or version. It then walks the arguments once, taking known flags and
 * value options and collecting every other word. The first such word is the training or tour file
 * and the rest are activities. checkOptions then applies the rules for that kind of file, where a
 * .tou name means tours and rules out rider and remark. Every refusal goes through cli::usageError
 * with importCommand.
 */
#include "import/options.h"

#include <cctype>

#include "platform/cp437.h"

namespace zk::importer {

namespace {

// Serves both the help and version answers of cli::standardOption and every usage error.
const cli::Command importCommand{
    "zirkano-import",
    {"--fahrer NAME [OPTION]... DATEI.TRA AKTIVITÄT...", "[OPTION]... DATEI.TOU AKTIVITÄT..."},
    "Hängt für jede Fahrt, die ein Radcomputer, eine Uhr oder eine App als FIT-,\n"
    "GPX- oder TCX-Datei aufgezeichnet hat, einen Trainingssatz an DATEI.TRA an\n"
    "und das Gemessene (Anstieg, Zeiten, Puls, Leistung) an DATEI.TRD daneben.\n"
    "Mit DATEI.TOU wird aus jedem Track, jeder Route und jeder Aktivität eine Tour.\n"
    "Eine AKTIVITÄT ist eine Datei oder ein Ordner; aus einem Ordner werden ohne\n"
    "Unterordner die Dateien *.fit, *.gpx und *.tcx gelesen, auch mit .gz.\n"
    "Fahrten und Touren, die schon in der Datei stehen, werden übersprungen.",
    {{"--fahrer NAME", "Name des Fahrers für alle Sätze (Pflicht bei DATEI.TRA)"},
     {"--bemerkung TEXT", "Bemerkung statt des Namens der Aktivität"},
     {"--alle-sportarten", "auch Läufe und andere Sportarten übernehmen"},
     {"--probe", "nur zeigen, was angehängt würde; nichts schreiben"}},
    "DATEI.TRA und DATEI.TOU brauchen einen Namen wie TRAINING.TRA (1 bis 8\n"
    "Zeichen vor dem Punkt), sonst zeigt Zirkano die Datei nicht. Das Datum ist das\n"
    "des Starts in der Zeitzone TZ.\n"
    "Exit-Status: 0, wenn jede Datei übernommen oder mit Grund übersprungen wurde;\n"
    "1, wenn eine Datei nicht lesbar war oder das Schreiben fehlschlug; 2 bei\n"
    "einem Aufruffehler.\n"
    "\n"
    "Beispiele (die Fahrten eines Radcomputers; Touren aus GPX-Tracks):\n"
    "  zirkano-import --fahrer 'Jürgen Müller' TRAINING.TRA \\\n"
    "      /media/$USER/GARMIN/Garmin/Activities\n"
    "  zirkano-import TOUREN.TOU ~/Touren/*.gpx"};

// Whether the name ends in the extension (".tra"), in any case.
bool endsWithExtension(std::string_view name, std::string_view extension) {
  // A name shorter than the extension cannot match.
  if (name.size() < extension.size()) return false;
  std::string_view tail = name.substr(name.size() - extension.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    // Only the name side is lowered, so the extension must be passed in lower case; "TRAINING.TRA"
    // matches ".tra".
    if (std::tolower(static_cast<unsigned char>(tail[i])) != extension[i]) return false;
  }
  return true;
}

// The name part of a file the program lists: one to eight characters, each
// a letter, a digit, one of the signs DOS allows or a character of code
// page 437 beyond ASCII; no blank, no dot.
bool dosNamePart(std::string_view utf8) {
  // Apart from letters and digits, these are the only ASCII characters accepted.
  constexpr std::string_view signs = "!#$%&'()-@^_`{}~";
  std::size_t count = 0, i = 0;
  while (i < utf8.size()) {
    // decodeUtf8 moves i past one character, so characters are counted, not bytes: "MÜLLER" counts
    // 6.
    const char32_t c = cp437::decodeUtf8(utf8, i);
    const bool ascii =
        c < 0x80 && (std::isalnum(static_cast<int>(c)) || signs.find(static_cast<char>(c)) != signs.npos);
    // A character beyond ASCII counts only when cp437::fromUnicode gives it a code of 0x80 or
    // above; a dot, a blank and other ASCII signs fail.
    if (!ascii && (c < 0x80 || cp437::fromUnicode(c) < 0x80)) return false;
    ++count;
  }
  // An empty name part fails, as does a ninth character.
  return count >= 1 && count <= 8;
}

// True for an empty text, too.
bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// An option that takes a value: "--fahrer NAME" or "--fahrer=NAME". False
// when args[i] is not that option; a missing value leaves value empty.
bool valueOption(const std::vector<std::string_view>& args, std::size_t& i, std::string_view name,
                 std::optional<std::string>& value) {
  std::string_view a = args[i];
  // "--fahrerin" passes this prefix test but fails the '=' test below.
  if (a.substr(0, name.size()) != name) return false;
  if (a.size() == name.size()) {
    // The separate form takes the next argument even if it starts with "-". At the end of args the
    // value is an empty string that is still set, so checkOptions reports a blank name.
    value = i + 1 < args.size() ? std::string(args[++i]) : std::string();
    return true;
  }
  if (a[name.size()] != '=') return false;
  value = std::string(a.substr(name.size() + 1));
  return true;
}

// Whether the call asks for the help or the version before anything else.
std::optional<int> standardRequest(const std::vector<std::string_view>& args) {
  for (std::string_view a : args) {
    // After "--", even "--help" is a file name.
    if (a == "--") break;
    if (auto status = cli::standardOption(importCommand, a)) return status;
  }
  return std::nullopt;
}

// Zirkano lists only files named in the form 8.3.
std::optional<int> checkName(const Options& o) {
  // With no '/', npos + 1 wraps to 0, so the whole name is taken.
  const std::string_view file = std::string_view(o.trainingFile).substr(o.trainingFile.find_last_of('/') + 1);
  // The last four characters are the extension checked before: "data/TRAINING.TRA" leaves
  // "TRAINING" (8, passes), while "TRAININGS.TRA" leaves 9 and is refused.
  if (dosNamePart(file.substr(0, file.size() - 4))) return std::nullopt;
  return cli::usageError(importCommand, std::string(o.tours ? "die Tourendatei" : "die Trainingsdatei") +
                                            " braucht einen Namen aus 1 bis 8 Buchstaben oder Ziffern vor " +
                                            (o.tours ? ".tou" : ".tra") +
                                            ", sonst zeigt Zirkano sie nicht: " + cli::quoted(o.trainingFile));
}

// A tour has no rider and no remark: its record has neither.
std::optional<int> checkTourOptions(const Options& o, const std::optional<std::string>& rider) {
  // An empty value still counts as given.
  if (rider || o.remark) {
    return cli::usageError(importCommand, "--fahrer und --bemerkung gelten nur für eine Trainingsdatei (.tra)");
  }
  if (auto status = checkName(o)) return status;
  if (o.activities.empty()) return cli::usageError(importCommand, "keine AKTIVITÄT angegeben");
  return std::nullopt;
}

std::optional<int> checkOptions(const Options& o, const std::optional<std::string>& rider) {
  if (o.tours) return checkTourOptions(o, rider);
  // A missing rider is reported before missing files.
  if (!rider) return cli::usageError(importCommand, "--fahrer NAME fehlt");
  if (blank(*rider)) return cli::usageError(importCommand, "--fahrer braucht einen Namen");
  if (o.trainingFile.empty()) return cli::usageError(importCommand, "DATEI.TRA und AKTIVITÄT fehlen");
  if (!endsWithExtension(o.trainingFile, ".tra")) {
    return cli::usageError(importCommand, "die Trainingsdatei muss auf .tra enden: " + cli::quoted(o.trainingFile));
  }
  if (auto status = checkName(o)) return status;
  if (o.activities.empty()) return cli::usageError(importCommand, "keine AKTIVITÄT angegeben");
  return std::nullopt;
}

}  // namespace

const cli::Command& command() { return importCommand; }

std::variant<Options, int> parseArguments(const std::vector<std::string_view>& args) {
  // Help and version win over any error, so "--help --unknown" shows the help.
  if (auto status = standardRequest(args)) return *status;
  Options o;
  std::optional<std::string> rider;
  std::vector<std::string> plain;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // A lone "-" is a plain word.
    if (optionsEnd || a.size() < 2 || a[0] != '-') {
      plain.emplace_back(a);
    } else if (a == "--") {
      optionsEnd = true;
    } else if (a == "--alle-sportarten") {
      o.allSports = true;
    } else if (a == "--probe") {
      o.probe = true;
    } else if (const bool again = rider.has_value(); valueOption(args, i, "--fahrer", rider)) {
      if (again) return cli::usageError(importCommand, "--fahrer mehrmals angegeben");
    } else if (!valueOption(args, i, "--bemerkung", o.remark)) {
      return cli::usageError(importCommand, "unbekannte Option " + cli::quoted(a));
    }
  }
  if (!plain.empty()) {
    // With no plain word the file name stays empty.
    o.trainingFile = plain.front();
    o.activities.assign(plain.begin() + 1, plain.end());
  }
  // Any name that does not end in .tou, in any case, takes the training path, which requires .tra.
  o.tours = endsWithExtension(o.trainingFile, ".tou");
  if (auto status = checkOptions(o, rider)) return *status;
  // Tours never have a rider, so it stays empty.
  o.rider = rider.value_or(std::string());
  return o;
}

}  // namespace zk::importer
