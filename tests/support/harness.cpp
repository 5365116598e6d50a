/*
 * Helpers shared by the tests: temporary directories and file access, running the program on a
 * headless host until it ends or its scripted keys run out, screen dumps, golden-file comparison
 * and capture of run-time error numbers. The program stops a scripted run by throwing
 * ScriptExhausted, and the runners here turn that into flags or return values.
 */
#include "support/harness.h"

#include "platform/errors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "shell/shell.h"

namespace zk::test {

// mkdtemp fills in the XXXXXX in place, so the template lives in a mutable string; failure throws.
TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zirkano-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

// Owner permissions are added first so remove_all can enter directories a test stripped of them;
// errors go into ec, so the destructor never throws.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path, ec);
}

// Parent directories are created, so names with subdirectories work, and the bytes are written
// exactly as given, "\r\n" included.
std::filesystem::path TempDir::write(const std::string& name, std::string_view bytes) const {
  auto p = path / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::string TempDir::read(const std::string& name) const { return readFile(path / name); }

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

ProgramRun runProgram(HeadlessHost& host) {
  ShellState ignored;
  return runProgram(host, ignored);
}

// The callback copies each state it is handed into last. A normal return sets ended;
// ScriptExhausted sets keysRanOut and keeps the screen carried by the exception. Any other
// exception propagates.
ProgramRun runProgram(HeadlessHost& host, ShellState& last) {
  ProgramRun r;
  try {
    runProgram(host, [&](const ShellState& st) { last = st; });
    r.ended = true;
  } catch (const ScriptExhausted& e) {
    r.keysRanOut = true;
    r.screenAtStop = e.screen;
  }
  return r;
}

// One space gets past the welcome window, and the keys then run out at the main menu, leaving in
// st the last state handed on.
ShellState shellAtStart() {
  TempDir dir;
  HeadlessHost host(dir.path);
  host.keys(" ");  // past the welcome window; the keys run out at the main menu
  ShellState st;
  runProgram(host, st);
  return st;
}

// Returns true when fn finished and false when the keys ran out; host and kit are not used.
bool runWithKit(HeadlessHost&, Kit&, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

std::string screenText(const Screen& s) { return s.dump(); }

// Each cell's attribute is two upper-case hex digits, so 0x17 becomes "17", with one text line per
// screen row; buf holds the two digits and the terminating NUL.
std::string screenAttrs(const Screen& s) {
  std::string out;
  char buf[4];
  for (int r = 1; r <= Screen::rows; ++r) {
    for (int c = 1; c <= Screen::cols; ++c) {
      std::snprintf(buf, sizeof buf, "%02X", s.get(r, c).attr);
      out += buf;
    }
    out += '\n';
  }
  return out;
}

// Reads n consecutive cells from the linear index of row and col, so a long n continues into the
// next row. The code-page bytes are converted to UTF-8 so tests compare with ordinary literals.
std::string at(const Screen& s, int row, int col, int n) {
  std::string cp;
  for (int i = 0; i < n; ++i) cp += static_cast<char>(s.getAt(Screen::index(row, col) + i).ch);
  return cp437::toUtf8(cp);
}

// With ZIRKANO_UPDATE_GOLDEN set to exactly "1", the file is rewritten and nothing is compared;
// otherwise the file must exist and match byte for byte.
void expectGolden(const std::string& name, const std::string& actual) {
  std::filesystem::path p = std::filesystem::path(ZIRKANO_GOLDEN_DIR) / name;
  const char* update = std::getenv("ZIRKANO_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << actual;
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(p)) << "missing golden file " << p << " (run with ZIRKANO_UPDATE_GOLDEN=1)";
  EXPECT_EQ(readFile(p), actual) << "golden file " << p << " differs";
}

// Returns the number of the RuntimeError fn raised, or 0 when fn returns; other exceptions pass
// through.
int runTimeErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const RuntimeError& e) {
    return e.number;
  }
  return 0;
}

}  // namespace zk::test
