// Tour checklists: reading, atomic saving, the save-name guard, printouts.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>

#include "datafile/datafile.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "screenkit/windows.h"
#include "shell/checklist.h"
#include "support/harness.h"

namespace zk {
namespace {

using test::at;

// Holds the shell values that checklist() takes by reference: printer switch, loaded-file flag and
// name, save name and its flag; tests set them before run() and read savefile after it.
struct Checklists : ::testing::Test {
  test::TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit{host};
  int16_t printeron = 0, fileloaded = 0, savenamed = 0;
  std::string loadedfile, savefile;

  std::vector<std::string> readall(const std::string& name) {
    // Reads every field through the host's disk, whose names match regardless of case, as the
    // tests save liste.lst and read back LISTE.LST.
    InFile in(host.disk(), name);
    std::vector<std::string> fields;
    while (!atend(in)) fields.push_back(readfield(in));
    return fields;
  }
  // A checklist file of n fields "F1", "F2", ...
  void writefields(const std::string& name, int n) {
    std::string bytes;
    // Each field is quoted and ends in CR LF: n = 2 gives "F1" CR LF "F2" CR LF.
    for (int i = 1; i <= n; ++i) bytes += "\"F" + std::to_string(i) + "\"\r\n";
    dir.write(name, bytes);
  }
  // Fields written, then the file loaded as the file list leaves it: its
  // name in capitals, padded to eight letters before the point.
  void loadfields(const std::string& name, int n, const std::string& tail = "") {
    writefields(name, n);
    // The tail goes after the last field, like blank lines or text added by hand.
    if (!tail.empty()) dir.write(name, dir.read(name) + tail);
    // Every caller passes a name with a point; the padding below depends on it.
    const std::size_t dot = name.find('.');
    std::string shown = name.substr(0, dot);
    // f.lst becomes "F       .LST": the part before the point is padded with blanks to eight
    // places, then the whole name is raised.
    shown.resize(8, ' ');
    shown += name.substr(dot);
    for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    fileloaded = 1;
    loadedfile = shown;
  }
  void run() { checklist(kit, printeron, loadedfile, fileloaded, savefile, savenamed); }
};

// Sixty items cycle through five awkward kinds: k = 1 holds a double quote, 2 leading and trailing
// blanks, 3 a code page 437 text cut to 16 bytes, 4 an umlaut with its number, and 5 an empty
// text.
std::vector<std::string> awkwardItems() {
  std::vector<std::string> items;
  for (int k = 1; k <= 60; ++k) {
    switch (k % 5) {
      case 0: items.push_back(""); break;
      case 1: items.push_back("Schlauch, 28\""); break;  // quote cannot be stored
      case 2: items.push_back("  Pumpe   "); break;
      case 3: items.push_back(std::string("Flickzeug, Reifenheber"_cp).substr(0, 16)); break;
      default: items.push_back("Öl " + std::to_string(k)); break;
    }
  }
  return items;
}

// Two header fields and 60 items give 62 fields; the header keeps its blanks and comma, and each
// item's double quotes come back as apostrophes.
TEST_F(Checklists, SavedListReadsBackAsTheSame62Fields) {
  auto items = awkwardItems();
  checksave(kit, "liste.lst", " Alpen, Sommer ", "Reschenpass", items, 60);
  auto fields = readall("LISTE.LST");
  ASSERT_EQ(fields.size(), 62u);
  EXPECT_EQ(fields[0], " Alpen, Sommer ");
  EXPECT_EQ(fields[1], "Reschenpass");
  for (int k = 1; k <= 60; ++k) {
    std::string want = items[static_cast<std::size_t>(k - 1)];
    for (auto& c : want)
      if (c == '"') c = '\'';
    EXPECT_EQ(fields[static_cast<std::size_t>(k + 1)], want) << "item " << k;
  }
}

// The save writes .<name>.<pid>.tmp beside the list first; when that fails it raises a runtime
// error and the old file keeps its bytes.
TEST_F(Checklists, FailedSaveLeavesThePreviousFileIntact) {
  checksave(kit, "alt.lst", "Alt", "Tour", std::vector<std::string>(60, "x"), 60);
  std::string before = dir.read("alt.lst");
  // The temporary file cannot be created: a directory stands in its way.
  std::filesystem::create_directory(dir.path / (".alt.lst." + std::to_string(::getpid()) + ".tmp"));
  EXPECT_NE(
      test::runTimeErrorOf([&] { checksave(kit, "alt.lst", "Neu", "Tour", std::vector<std::string>(60, "y"), 60); }), 0)
      << "save should fail";
  EXPECT_EQ(dir.read("alt.lst"), before);
}

// The pid of a process that has ended.
pid_t deadPid() {
  // The child exits at once and waitpid reaps it, so the returned pid belongs to no running
  // process.
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// Only a regular file named .alt.lst.<pid>.tmp, whose pid is written without a leading zero and
// belongs to an ended process, is removed; the live parent's pid, a non-number, a leading zero, an
// extra suffix, another list's name or a name without the leading point all stay.
TEST_F(Checklists, SaveRemovesOnlyTemporaryFilesOfEndedProcesses) {
  checksave(kit, "alt.lst", "Alt", "Tour", std::vector<std::string>(60, "x"), 60);
  const std::string dead = std::to_string(deadPid());
  const std::string live = std::to_string(::getppid());
  const std::string name = ".alt.lst.";
  struct Left {
    std::string file;
    bool removed;
  };
  const Left left[] = {
      {name + dead + ".tmp", true},        {name + live + ".tmp", false},     {name + "12a4.tmp", false},
      {name + "0" + dead + ".tmp", false}, {name + dead + ".tmp.bak", false}, {".ander.lst." + dead + ".tmp", false},
      {"alt.lst." + dead + ".tmp", false},
  };
  for (const auto& l : left) dir.write(l.file, "halb");
  // Neither a directory nor a link of that name is a file left behind.
  std::filesystem::create_directory(dir.path / (".alt.lst." + std::to_string(deadPid()) + ".tmp"));
  const std::string link = ".alt.lst." + std::to_string(deadPid()) + ".tmp";
  std::filesystem::create_symlink("alt.lst", dir.path / link);

  // The upper-case name reaches alt.lst, and the leftovers are swept during this save.
  checksave(kit, "ALT.LST", "Neu", "Tour", std::vector<std::string>(60, "y"), 60);
  for (const auto& l : left) EXPECT_EQ(std::filesystem::exists(dir.path / l.file), !l.removed) << l.file;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path / link));
  EXPECT_EQ(readall("alt.lst")[0], "Neu");
  std::size_t dirs = 0;
  // One directory remains, the planted one, so the sweep left it alone too.
  for (const auto& e : std::filesystem::directory_iterator(dir.path)) dirs += e.is_directory();
  EXPECT_EQ(dirs, 1u);
}

// When this process's own temporary name is already a link, the save fails with permissionDenied
// rather than writing through it; the link, its target and the old list all stay as they were.
TEST_F(Checklists, PlantedTemporaryLinkIsNeverWrittenThrough) {
  checksave(kit, "alt.lst", "Alt", "Tour", std::vector<std::string>(60, "x"), 60);
  const std::string before = dir.read("alt.lst");
  dir.write("fremd.txt", "nicht anfassen");
  const std::string temp = ".alt.lst." + std::to_string(::getpid()) + ".tmp";
  std::filesystem::create_symlink("fremd.txt", dir.path / temp);
  EXPECT_RUNTIME_ERROR(err::permissionDenied,
                       checksave(kit, "ALT.LST", "Neu", "Tour", std::vector<std::string>(60, "y"), 60));
  EXPECT_EQ(dir.read("fremd.txt"), "nicht anfassen");
  EXPECT_EQ(dir.read("alt.lst"), before);
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path / "alt.lst"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path / temp));
}

// kette.lst links to alt.lst, which links to listen/pack.lst; the save writes the final target,
// keeps both links, and leaves no temporary file in listen.
TEST_F(Checklists, LinkedChecklistIsSavedAtItsTargetAndStaysALink) {
  std::filesystem::create_directory(dir.path / "listen");
  checksave(kit, "listen\\pack.lst", "Alt", "Tour", std::vector<std::string>(60, "x"), 60);
  std::filesystem::create_symlink("listen/pack.lst", dir.path / "alt.lst");
  std::filesystem::create_symlink("alt.lst", dir.path / "kette.lst");
  checksave(kit, "KETTE.LST", "Neu", "Tour", std::vector<std::string>(60, "y"), 60);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "kette.lst"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "alt.lst"));
  EXPECT_EQ(readall("listen\\pack.lst")[0], "Neu");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path / "listen"), {}), 1);
}

// The owner, group and mode of a file, and which file it is.
struct Owner {
  uid_t uid;
  gid_t gid;
  mode_t mode;
  ino_t inode;
};
// stat follows links; the mode is masked to the permission and special bits, and the inode tells
// whether the path now names a new file.
Owner ownerOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_ino};
}

// The list gets a group other than the one a new file would get, and mode 0604; after the save it
// is a new file that still carries that group and mode.
TEST_F(Checklists, SavedChecklistKeepsItsGroupAndMode) {
  checksave(kit, "alt.lst", "Alt", "Tour", std::vector<std::string>(60, "x"), 60);
  const auto path = dir.path / "alt.lst";
  // Another group than the one a new file gets, where the user has one.
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  // group ends as the last supplementary group that differs from the effective one; without such a
  // group a non-root user keeps the effective group, and root uses 4243.
  gid_t group = ::geteuid() == 0 ? 4243 : ::getegid();
  for (gid_t g : groups) group = g != ::getegid() ? g : group;
  ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), group), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  const Owner before = ownerOf(path);
  checksave(kit, "ALT.LST", "Neu", "Tour", std::vector<std::string>(60, "y"), 60);
  const Owner after = ownerOf(path);
  EXPECT_EQ(readall("alt.lst")[0], "Neu");
  EXPECT_NE(after.inode, before.inode) << "replaced in one step, not rewritten";
  EXPECT_EQ(after.uid, before.uid);
  EXPECT_EQ(after.gid, group);
  EXPECT_EQ(after.mode, 0604u);
}

// Runs fn in a child process as the user and group nobody (65534); the
// child's exit status.
int asNobody(const std::function<int()>& fn) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // Supplementary groups go first and the group before the user, since after setuid the child
    // can no longer change them; any failure exits with 99.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    ::_exit(fn());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Only the low eight bits of fn's result survive as the status; a child ended by a signal gives
  // -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// As root the new file keeps the old owner 4242, its group and its mode; the user nobody may write
// the world-writable file, but cannot give a new file to 4242, so that save fails with
// permissionDenied, the old file keeps its inode and no temporary file is left.
TEST_F(Checklists, ChecklistOfAnotherUserKeepsItsOwnerOrStaysAsItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  checksave(kit, "alt.lst", "Alt", "Tour", std::vector<std::string>(60, "x"), 60);
  const auto path = dir.path / "alt.lst";
  ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  // Root may give the new file the owner of the old one.
  checksave(kit, "ALT.LST", "Neu", "Tour", std::vector<std::string>(60, "y"), 60);
  Owner owner = ownerOf(path);
  EXPECT_EQ(readall("alt.lst")[0], "Neu");
  EXPECT_EQ(owner.uid, 4242u);
  EXPECT_EQ(owner.gid, 4242u);
  EXPECT_EQ(owner.mode, 0666u);

  // Anyone else may write the file but cannot keep its owner: it stays.
  std::filesystem::permissions(dir.path, std::filesystem::perms::all);
  const std::string before = dir.read("alt.lst");
  // The folder was opened to everyone just above, so the user nobody can create the temporary
  // file, and the failure comes from keeping the owner alone.
  EXPECT_EQ(asNobody([&] {
              return test::runTimeErrorOf(
                  [&] { checksave(kit, "ALT.LST", "Anders", "Tour", std::vector<std::string>(60, "z"), 60); });
            }),
            err::permissionDenied);
  EXPECT_EQ(dir.read("alt.lst"), before);
  EXPECT_EQ(ownerOf(path).inode, owner.inode);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1) << "a temporary file is left";
}

// ENTER keeps the loaded list name and tour, ESC ends the item form and j answers the save
// question; the name is saved padded to 25 places and each item to 16, back under the loaded name.
TEST_F(Checklists, LoadedFileFillsTheFormAndSavesBack) {
  std::vector<std::string> items(60);
  for (int k = 1; k <= 60; ++k) items[static_cast<std::size_t>(k - 1)] = "Teil " + std::to_string(k);
  checksave(kit, "pack.lst", "Packliste", "Donau", items, 60);
  fileloaded = 1;
  loadedfile = "PACK    .LST";
  // list name and tour ENTER, the form ended with ESC, then save: yes
  host.keys("{Enter}{Enter}{Esc}j");
  run();
  EXPECT_EQ(savefile, "PACK    .LST");
  auto fields = readall("pack.lst");
  ASSERT_EQ(fields.size(), 62u);
  EXPECT_EQ(fields[0], "Packliste" + std::string(16, ' '));
  EXPECT_EQ(fields[2], "Teil 1" + std::string(10, ' '));
}

// Fields 1 and 2 are list and tour on rows 5 and 6, a ruler of 70 '=' fills row 7, and items run
// from row 8, four to a row from column 5 to 62, so F7 starts row 9; the keys run out while the
// item form waits.
TEST_F(Checklists, FieldsAppearWhereTheyBelong) {
  loadfields("f.lst", 7);
  host.keys("{Enter}{Enter}");
  EXPECT_THROW(run(), ScriptExhausted);  // stops in the item form
  EXPECT_EQ(at(kit.screen, 5, 10, 12), "Liste :   F1");
  EXPECT_EQ(at(kit.screen, 6, 10, 12), "Tour  :   F2");
  EXPECT_EQ(at(kit.screen, 8, 5, 2), "F3");
  EXPECT_EQ(at(kit.screen, 8, 62, 2), "F6");
  EXPECT_EQ(at(kit.screen, 9, 5, 2), "F7");
  EXPECT_EQ(at(kit.screen, 7, 5, 70), std::string(70, '='));
}

// 65 fields load, and the run is left with three ESC and a no to saving; a 66th field raises
// err::subscript.
TEST_F(Checklists, SixtyFiveFieldsLoadSixtySixAreAnIndexError) {
  loadfields("ok.lst", 65);
  host.keys("{Esc}{Esc}{Esc}n");
  run();
  loadfields("bad.lst", 66);
  EXPECT_RUNTIME_ERROR(err::subscript, run()) << "66 fields must not load";
}

// An empty file, blanks and empty lines alone, or an end-of-file Ctrl-Z each raise
// err::inputPastEnd.
TEST_F(Checklists, EmptyFileIsReadPastEnd) {
  // Blank lines alone, or a Ctrl-Z, hold no field either.
  for (std::string bytes : {std::string(""), std::string(" \r\n\r\n\t"), std::string("\r\n\x1A")}) {
    dir.write("leer.lst", bytes);
    fileloaded = 1;
    loadedfile = "LEER    .LST";
    EXPECT_RUNTIME_ERROR(err::inputPastEnd, run()) << testing::PrintToString(bytes);
  }
}

TEST_F(Checklists, BlankLinesAfterTheLastFieldAreNoField) {
  // 65 fields and the blank lines of a hand-edited file load; a 66th field
  // after them is still one too many.
  loadfields("ok.lst", 65, "\r\n  \r\n\r\n");
  host.keys("{Esc}{Esc}{Esc}n");
  run();
  // The blank lines before F66 do not end the reading, so F66 is still counted.
  loadfields("bad.lst", 65, "\r\n\r\nF66\r\n\r\n");
  EXPECT_RUNTIME_ERROR(err::subscript, run()) << "66 fields must not load";
}

// A loaded training file (.TRA) gets a notice instead of the form, and the run waits at that
// notice until the keys run out.
TEST_F(Checklists, LoadedFileOfAnotherKindIsRefused) {
  fileloaded = 1;
  loadedfile = "ERIKA   .TRA";
  EXPECT_THROW(run(), ScriptExhausted);  // at the notice
  EXPECT_NE(test::screenText(kit.screen).find("Sie haben vergessen"), std::string::npos);
  EXPECT_EQ(test::screenText(kit.screen).find("C H E C K"), std::string::npos);
}

// With a .tra save name set, answering yes and leaving the name box with ESC must leave the
// training file's bytes unchanged.
TEST_F(Checklists, NeverOverwritesATrainingFile) {
  dir.write("erika.tra", "\"Erika\",\"1.5.2024\",\"  42\",\"  21\",\"85\",\"schön\"\r\n");
  const std::string before = dir.read("erika.tra");
  savenamed = 1;
  savefile = "erika   .tra";
  // ESC three times, save: yes, then the name box is left with ESC
  host.keys("{Esc}{Esc}{Esc}j{Esc}x");
  run();
  EXPECT_EQ(dir.read("erika.tra"), before);
}

// The name asked for a checklist follows the rule of the save-name dialog:
// no folder, drive or wildcard, not hidden.
TEST_F(Checklists, SaveNameWithAFolderIsRefusedAndAskedAgain) {
  savenamed = 1;
  savefile = "erika   .tra";
  host.keys("{Esc}{Esc}{Esc}j..\\pack{Enter}");
  EXPECT_THROW(run(), ScriptExhausted);  // at the notice
  EXPECT_NE(test::screenText(kit.screen).find("Unzulässiger Dateiname"), std::string::npos);

  // A new kit on the same host, as the first run stopped at the notice.
  Kit fresh(host);
  host.beeps = 0;
  // Each x answers a notice, so the names tried are ..\pack, /pack and pack; the first two beep,
  // and the third is saved as pack padded to eight places with .lst.
  host.keys("{Esc}{Esc}{Esc}j..\\pack{Enter}x/pack{Enter}xpack{Enter}");
  checklist(fresh, printeron, loadedfile, fileloaded, savefile, savenamed);
  EXPECT_EQ(host.beeps, 2);  // two notices
  EXPECT_EQ(savefile, "pack    .lst");
  EXPECT_EQ(readall("PACK.LST").size(), 62u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

// With no loaded file and no save name, three ESC end the run without a save question, and nothing
// is written.
TEST_F(Checklists, WithoutNameOrFileNothingIsAsked) {
  host.keys("{Esc}{Esc}{Esc}");
  run();  // no save question: the keys suffice
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

// The blank form starts with two CR LF, then ESC E and the title after 18 blanks, ending in CR;
// the page ends with CR CR LF, form feed and CR LF, and 25 rows carry two dotted fields of 21 dots
// each.
TEST_F(Checklists, BlankFormPrintout) {
  printeron = 1;
  host.keys("{Enter}");
  checkform(kit, printeron);
  const std::string& p = host.capture().bytes;
  test::expectGolden("shell/checkform.prn", p);
  EXPECT_EQ(p.substr(0, 4), "\r\n\r\n");
  EXPECT_EQ(p.substr(4, 2 + 18 + 28),
            "\x1B"
            "E" +
                std::string(18, ' ') + std::string("Check - Liste für Radtouren"_cp) + "\r");
  EXPECT_EQ(p.substr(p.size() - 6), "\r\r\n\f\r\n");
  std::size_t rows = 0, pos = 0;
  const std::string dotted = "       " + std::string(21, '.') + "    " + std::string(21, '.');
  while ((pos = p.find(dotted, pos)) != std::string::npos) ++rows, ++pos;
  EXPECT_EQ(rows, 25u);
}

// With printeron at 0 the message asks for the printer to be switched on and waits for a key, so
// the run stops there with nothing printed.
TEST_F(Checklists, PrinterOffGivesMessageSix) {
  EXPECT_THROW(checkform(kit, printeron), ScriptExhausted);
  EXPECT_TRUE(host.capture().bytes.empty());
  EXPECT_NE(test::screenText(kit.screen).find("auf 'ON' stellen !"), std::string::npos);
}

// ESC at the printer request cancels the printout.
TEST_F(Checklists, EscAtThePrinterRequestPrintsNothing) {
  printeron = 1;
  host.keys("{Esc}");
  checkform(kit, printeron);
  EXPECT_TRUE(host.capture().bytes.empty());
}

TEST_F(Checklists, PrinterRequestKeys) {
  // F1 shows the help (a beep where no help file is) and then prints.
  printeron = 1;
  host.keys("{F1}");
  checkform(kit, printeron);
  EXPECT_EQ(host.beeps, 1);
  test::expectGolden("shell/checkform.prn", host.capture().bytes);

  // F10 is the abort; nothing goes to the printer.
  HeadlessHost other(dir.path);
  Kit k(other);
  other.keys("{F10}");
  EXPECT_THROW(checkform(k, printeron), Abort);
  EXPECT_TRUE(other.capture().bytes.empty());
}

// Nothing was named or loaded, so no save question comes; the printout still goes out with a blank
// name of 25 places, and the main status line is drawn again afterwards.
TEST_F(Checklists, EmptyFormWithPrinterOnAsksNothingAndPrints) {
  printeron = 1;
  // list name, tour and form ended with ESC; no save question; the printer
  // request answered with ENTER
  host.keys("{Esc}{Esc}{Esc}{Enter}");
  run();
  const std::string& p = host.capture().bytes;
  EXPECT_NE(p.find("         Name : " + std::string(25, ' ') + "\r\n"), std::string::npos);
  EXPECT_EQ(p.substr(p.size() - 6), "\r\r\n\f\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
  EXPECT_EQ(at(kit.screen, 25, 5, 8), "F1-Hilfe");  // the main status line again
}

// F1 in the item form shows the help (a beep, as no help file exists) and ends the form; j saves,
// with F3 padded to 16 places and the items missing from the file left empty.
TEST_F(Checklists, HelpEndsTheFormAndTheSaveQuestionFollows) {
  loadfields("h.lst", 3);
  host.keys("{Enter}{Enter}{F1}j");
  run();
  EXPECT_EQ(host.beeps, 1);
  auto fields = readall("h.lst");
  ASSERT_EQ(fields.size(), 62u);
  EXPECT_EQ(fields[2], "F3" + std::string(14, ' '));
  EXPECT_EQ(fields[3], "");
  EXPECT_EQ(savefile, "H       .LST");
}

// checkprint takes the item count, name, tour and items; ENTER answers the printer request, items
// are indented four places, and a rule of four blanks and 71 dashes is printed.
TEST_F(Checklists, FilledPrintout) {
  std::vector<std::string> items(60, std::string(16, ' '));
  items[0] = "Pumpe           ";
  items[3] = "Regenjacke      ";
  items[4] = "Flickzeug       ";
  items[59] = "Karte           ";
  host.keys("{Enter}");
  checkprint(kit, 60, "Sommer 2024              ", "Elberadweg               ", items);
  const std::string& p = host.capture().bytes;
  test::expectGolden("shell/checkprint.prn", p);
  EXPECT_NE(p.find("         Name : Sommer 2024"), std::string::npos);
  EXPECT_NE(p.find("    Pumpe"), std::string::npos);
  EXPECT_NE(p.find(std::string(4, ' ') + std::string(41, '-') + std::string(30, '-') + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zk
