/*
 * Writes each file's line on stdout and a progress bar on stderr, clearing the bar before every
 * line so the two never share a row on the terminal. The bar is redrawn in place with carriage
 * returns and remembered in drawn_, so clearBar knows how much to blank. summary turns the Counts
 * into the final sentence.
 */
#include "import/report.h"

#include <unistd.h>

#include <cstdio>

namespace zk::importer {

namespace {

// More files than this get a progress bar on a terminal.
constexpr std::size_t fewFiles = 5;
constexpr std::size_t barWidth = 30;

void put(std::FILE* f, std::string_view s) { std::fwrite(s.data(), 1, s.size(), f); }

// Names and texts from files may hold control characters; none of them
// reaches the terminal.
std::string printable(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // The cast keeps bytes from 0x80 up, so UTF-8 passes through unchanged.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
  // Only 1 takes the singular: "0 Dateien", "1 Datei".
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

Report::Report(std::size_t files, bool probe)
    : files_(files), probe_(probe), bar_(files > fewFiles && ::isatty(STDERR_FILENO) == 1) {}

void Report::clearBar() {
  if (drawn_.empty()) return;
  // Blanks over the bar rather than a terminal control sequence.
  put(stderr, std::string(1, '\r').append(drawn_.size(), ' ').append(1, '\r'));
  std::fflush(stderr);
  drawn_.clear();
}

void Report::line(std::string_view shown, const std::vector<std::string>& parts) {
  clearBar();
  std::string text(shown);
  text += ": ";
  for (std::size_t i = 0; i < parts.size(); ++i) text.append(i ? "; " : "").append(parts[i]);
  put(stdout, printable(text) + "\n");
  // While a bar is shown, the line is flushed before stderr redraws the bar.
  if (bar_) std::fflush(stdout);
}

void Report::detail(std::string_view text) {
  clearBar();
  put(stdout, "    " + printable(text) + "\n");
}

void Report::fatal(std::string_view name, std::string_view message) {
  clearBar();
  // stdout is flushed first, so the lines before the error show above it.
  std::fflush(stdout);
  put(stderr, "zirkano-import: " + printable(name) + ": " + printable(message) + "\n");
}

void Report::progress(std::size_t done) {
  if (!bar_) return;
  // Three of twelve files fill 3*30/12 = 7 of the 30 places; with no files, the bar is full.
  const std::size_t filled = files_ ? done * barWidth / files_ : barWidth;
  std::string bar(1, '[');
  bar.append(filled, '#').append(barWidth - filled, '.').append("] ").append(std::to_string(done));
  bar.append(1, '/').append(std::to_string(files_)).append(" Dateien");
  // An unchanged bar is not written again.
  if (bar == drawn_) return;
  put(stderr, std::string(1, '\r').append(bar));
  std::fflush(stderr);
  drawn_ = bar;
}

void Report::endProgress() { clearBar(); }

void Report::summary(const Counts& c, std::string_view trainingFile) {
  clearBar();
  // A probe says "Probe" even when it was aborted.
  std::string s = probe_ ? "Probe: " : c.aborted ? "Abgebrochen: " : "Fertig: ";
  // An aborted run counts against the files the report was made for: "3 von 12 Dateien".
  s += c.aborted ? std::to_string(c.files) + " von " + counted(files_, "Datei", "Dateien")
                 : counted(c.files, "Datei", "Dateien");
  s += " gelesen, " + counted(c.appended, "Satz", "Sätze");
  if (probe_) s += c.appended == 1 ? " würde" : " würden";
  s.append(" an ").append(trainingFile).append(" angehängt, ");
  const std::size_t skipped = c.otherSports + c.known + c.unusable;
  s += counted(skipped, "Aktivität", "Aktivitäten") + " übersprungen";
  // The breakdown appears only when something was skipped, and its third count only when it is not
  // zero.
  if (skipped > 0) {
    s += " (" + std::to_string(c.otherSports) + " keine Radfahrt, " + std::to_string(c.known) + " schon in der Datei";
    if (c.unusable > 0) s += ", " + std::to_string(c.unusable) + " aus anderem Grund";
    s += ")";
  }
  s += ", " + counted(c.failed, "Datei", "Dateien") + " mit Fehler";
  if (probe_) s += "; nichts geschrieben";
  s += ".\n";
  put(stdout, s);
  std::fflush(stdout);
}

}  // namespace zk::importer
