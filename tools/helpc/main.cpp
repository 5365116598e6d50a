// zirkano-helpc [--strict] SOURCE OUTPUT
// Compiles a help source into a ".hlp" file. --strict makes topics that
// cannot be reached from topic 0 errors instead of warnings.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "helpc.h"
#include "platform/cli.h"

namespace {

const zk::cli::Command command{"zirkano-helpc",
                               {"[--strict] QUELLE AUSGABE"},
                               "Übersetzt den Hilfetext QUELLE (UTF-8) in die Hilfedatei AUSGABE (.hlp,\n"
                               "Codepage 437), die Zirkano in seinem Hilfefenster zeigt. AUSGABE wird erst\n"
                               "ersetzt, wenn die neue Datei vollständig geschrieben ist. Fehler und\n"
                               "Warnungen stehen als „datei:zeile: error: text“ auf der Standardfehlerausgabe.",
                               {{"--strict", "nicht erreichbare Themen sind Fehler statt Warnungen"}},
                               "Exit-Status: 0 Hilfedatei geschrieben, 1 Fehler in der Quelle oder beim Lesen\n"
                               "oder Schreiben, 2 Aufruffehler."};

struct Call {
  zk::helpc::Options opts;
  std::string in, out;
};

// Reads the arguments; gives the exit status when they end the program.
std::optional<int> commandLine(int argc, char** argv, Call& call) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (auto status = zk::cli::standardOption(command, arg)) return status;
    if (arg == "--strict") {
      call.opts.strict = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return zk::cli::usageError(command, "unbekannte Option " + zk::cli::quoted(arg));
    } else if (call.in.empty()) {
      call.in = arg;
    } else if (call.out.empty()) {
      call.out = arg;
    } else {
      return zk::cli::usageError(command, "zu viele Argumente: " + zk::cli::quoted(arg));
    }
  }
  if (call.in.empty()) return zk::cli::usageError(command, "QUELLE und AUSGABE fehlen");
  if (call.out.empty()) return zk::cli::usageError(command, "AUSGABE fehlt");
  return std::nullopt;
}

// Writes the file under a temporary name first, so that a failed write
// leaves an existing help file as it was.
int writeOutput(const std::string& out, const std::string& bytes) {
  std::string tmp = out + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!o.flush()) {
      std::cerr << out << ": cannot write the file\n";
      std::remove(tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::cerr << out << ": cannot write the file\n";
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Call call;
  if (auto status = commandLine(argc, argv, call)) return *status;
  std::ifstream f(call.in, std::ios::binary);
  if (!f) {
    std::cerr << call.in << ": cannot read the file\n";
    return 1;
  }
  std::ostringstream src;
  src << f.rdbuf();
  auto r = zk::helpc::compile(src.str(), call.in, call.opts);
  for (const auto& m : r.messages) std::cerr << m.format() << '\n';
  if (!r.ok) return 1;
  return writeOutput(call.out, r.bytes);
}
