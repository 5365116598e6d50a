// Test support: run the program or a piece of it on the headless host, and
// compare screens and printouts with golden files.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/headless.h"
#include "screenkit/kit.h"
#include "shell/state.h"

namespace zk::test {

// A temporary directory that is removed when the test ends.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
  // Writes a file (bytes as given) and returns its path.
  std::filesystem::path write(const std::string& name, std::string_view bytes) const;
  std::string read(const std::string& name) const;
};

// The bytes of a file ("" when it cannot be read).
std::string readFile(const std::filesystem::path& path);

// Runs the whole program with the keys scripted on host; returns normally
// when the program ends, and reports (without failing) whether the script
// ran out. Use expectEnded() to require a clean end.
struct ProgramRun {
  bool ended = false;        // "Prg-Ende" reached
  bool keysRanOut = false;   // stopped at a key wait with no keys left
  std::string screenAtStop;  // UTF-8 dump when the keys ran out
};
ProgramRun runProgram(HeadlessHost& host);
// The same, keeping the shell state as the main menu last saw it.
ProgramRun runProgram(HeadlessHost& host, ShellState& last);

// The shell state as the main menu first sees it: the menu definitions and
// status lines the program builds at start-up.
ShellState shellAtStart();

// Runs fn on a fresh kit; the keys running out ends fn (returns false).
bool runWithKit(HeadlessHost& host, Kit& kit, const std::function<void()>& fn);

// Screen as UTF-8 text lines, one per row (trailing blanks kept).
std::string screenText(const Screen& s);
// Screen attributes: one line per row of two hex digits per cell.
std::string screenAttrs(const Screen& s);
// Text of row `row` from column `col`, n cells, as UTF-8.
std::string at(const Screen& s, int row, int col, int n);

// The run-time error number fn raises, or 0 when it returns normally.
int runTimeErrorOf(const std::function<void()>& fn);
// Expects fn to raise run-time error `number`.
#define EXPECT_RUNTIME_ERROR(number, ...) EXPECT_EQ(::zk::test::runTimeErrorOf([&] { __VA_ARGS__; }), (number))

// Compares `actual` with tests/golden/<name>. With ZIRKANO_UPDATE_GOLDEN=1
// in the environment the golden file is (re)written instead.
void expectGolden(const std::string& name, const std::string& actual);

}  // namespace zk::test
