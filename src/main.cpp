/*
 * Starts the program: the command line is checked before the terminal is touched, then the program
 * runs on the terminal with a printer chosen from the environment.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cli.h"
#include "print/printers.h"
#include "shell/shell.h"
#include "terminal/terminal.h"

namespace {

// Name, help text and environment lines that the cli helpers print for the standard options and
// for usage errors.
const zk::cli::Command command{"zirkano",
                               {""},
                               "Entfaltungsrechner, Trainingsbuch, Tourendatenbank und Checklisten für\n"
                               "Radfahrer: ein Programm für das Terminal (mindestens 80 x 25 Zeichen), das ganz\n"
                               "mit der Tastatur bedient wird. Es arbeitet im Verzeichnis, in dem es gestartet\n"
                               "wird. F1 zeigt die Hilfe zur Lage, F10 bricht ab, „Prg-Ende“ beendet das\n"
                               "Programm.",
                               {},
                               "Umgebung:\n"
                               "  ZIRKANO_PRINTER       Ziel der Berichte: file:PFAD, pdf:VERZ, lp oder\n"
                               "                        lp:WARTESCHLANGE; ohne sie die Datei ZIRKANO.PRN\n"
                               "  ZIRKANO_DRIVES        weitere Laufwerke, etwa\n"
                               "                        \"D=/home/anna/touren;E=/media/stick\"\n"
                               "\n"
                               "Exit-Status: 0 normales Ende, 1 kein Terminal oder ein Fehler, 2 Aufruffehler,\n"
                               "128+n Ende durch das Signal n."};

// The arguments are read before anything touches the terminal, so that
// --help and --version print plain text wherever their output goes. Gives
// the exit status when the command line ends the program.
std::optional<int> commandLine(int argc, char** argv) {
  // Without arguments the program runs; only argv[1] is ever looked at.
  if (argc < 2) return std::nullopt;
  std::string_view arg = argv[1];
  // An argument the cli helper handles as a standard option ends the program with the status it
  // returns.
  if (auto status = zk::cli::standardOption(command, arg)) return status;
  // A lone "-" counts as an argument, not an option: "-x" is reported as an unknown option, "-" or
  // "touren" as an unexpected argument.
  bool option = arg.size() > 1 && arg[0] == '-';
  // Any other first argument ends the program with a usage error; the help text gives 2 as the
  // exit status for these.
  return zk::cli::usageError(command,
                             (option ? "unbekannte Option " : "unerwartetes Argument ") + zk::cli::quoted(arg));
}

}  // namespace

int main(int argc, char** argv) {
  // The status is returned as it is, before any terminal setup.
  if (auto status = commandLine(argc, argv)) return *status;
  // Reports go where ZIRKANO_PRINTER says, to the spool file without it.
  auto printer = [](const zk::Disk& disk) {
    // An unset variable is passed on as an empty mapping; the help text names the file ZIRKANO.PRN
    // for that case.
    const char* mapping = std::getenv("ZIRKANO_PRINTER");
    return zk::makePrinter(disk, mapping ? mapping : "");
  };
  // The environment is read each time the lambda is called with a Disk, not here; the exit status
  // is the one runOnTerminal returns.
  return zk::runOnTerminal(printer, [](zk::Host& host) { zk::runProgram(host); });
}
