// zirkano-helpc [--strict] SOURCE OUTPUT
// Compiles a help source into a ".hlp" file. --strict makes topics that
// cannot be reached from topic 0 errors instead of warnings.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "helpc.h"
#include "platform/cli.h"

namespace {

const zk::cli::Command command{
    "zirkano-helpc",
    {"[--strict] QUELLE AUSGABE"},
    "Übersetzt den Hilfetext QUELLE (UTF-8) in die Hilfedatei AUSGABE (.hlp, Codepage 437),\n"
    "die Zirkano in seinem Hilfefenster zeigt.",
    {{"--strict", "nicht erreichbare Themen sind Fehler statt Warnungen"}},
    "Exit-Status: 0 Hilfedatei geschrieben, 1 Fehler in der Quelle oder beim Lesen oder Schreiben,\n"
    "2 Aufruffehler.",
};

struct Call {
  zk::helpc::Options opts;
  std::string in, out;
};

// The call, or the exit status when there is nothing to compile.
std::optional<Call> readArguments(int argc, char** argv, int& status) {
  Call call;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (auto s = zk::cli::standardOption(command, a)) {
      status = *s;
      return std::nullopt;
    }
    if (a == "--strict") {
      call.opts.strict = true;
    } else if (a.starts_with("--")) {
      status = zk::cli::usageError(command, "unbekannte Option " + a);
      return std::nullopt;
    } else if (call.in.empty()) {
      call.in = a;
    } else if (call.out.empty()) {
      call.out = a;
    } else {
      status = zk::cli::usageError(command, "zu viele Argumente");
      return std::nullopt;
    }
  }
  if (call.in.empty() || call.out.empty()) {
    status = zk::cli::usageError(command, "QUELLE und AUSGABE fehlen");
    return std::nullopt;
  }
  return call;
}

// Writes the file under a temporary name first, so that a failed write
// leaves an existing output as it was.
bool writeFile(const std::string& out, const std::string& bytes) {
  const std::string tmp = out + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!o.flush()) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  const std::optional<Call> call = readArguments(argc, argv, status);
  if (!call) return status;
  std::ifstream f(call->in, std::ios::binary);
  if (!f) {
    std::cerr << call->in << ": cannot read the file\n";
    return 1;
  }
  std::ostringstream src;
  src << f.rdbuf();
  auto r = zk::helpc::compile(src.str(), call->in, call->opts);
  for (const auto& m : r.messages) std::cerr << m.format() << '\n';
  if (!r.ok) return 1;
  if (!writeFile(call->out, r.bytes)) {
    std::cerr << call->out << ": cannot write the file\n";
    return 1;
  }
  return 0;
}
