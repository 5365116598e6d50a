// Correcting and deleting one record of a data file: every other byte kept,
// the previous version as .BAK, nothing written over a change made meanwhile
// or when the disk is full, and writers waiting meanwhile kept off the
// replaced file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "datafile/appender.h"
#include "datafile/datafile.h"
#include "datafile/recordfile.h"
#include "platform/errors.h"
#include "support/cases.h"
#include "support/child.h"
#include "support/harness.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string>;
using Outcome = RecordFile::Outcome;

// It has the same name as bernd but a different km value, "42.5" instead of "100", so correcting
// record 1 shows up in the bytes.
const Fields corrected = {"Bernd Meier", "02.05.2024", "42.5", "35.0", "99", "flach"};
// corrected as the appender writes a record, without and with its line end.
const std::string correctedFields = R"("Bernd Meier","02.05.2024","42.5","35.0","99","flach")";
const std::string correctedLine = correctedFields + "\r\n";

// Parses the bytes with readrecord, six fields per record, until atend, so a rewritten file can be
// checked for whether it still reads as the expected records.
std::vector<Fields> readBack(std::string_view bytes) {
  InFile f(bytes);
  std::vector<Fields> out;
  while (!atend(f)) out.push_back(readrecord(f, 6));
  return out;
}

// Every fixture holds the same four rides.
const Fields anna = {"Anna Schmidt", "01.05.2024", "40", "20.5", "80", "Regen"};
const Fields bernd = {"Bernd Meier", "02.05.2024", "100", "35.0", "99", "flach"};
const Fields carla = {"Carla Rossi", "03.05.2024", "55", "22.0", "85", "Wind, kalt"};
const Fields dieter = {"Dieter Wolf", "04.05.2024", "70", "28.0", "90", "Sonne"};
// Kept in the order of every fixture's records, so rides[1] is what record 1 must read as.
const Fields rides[4] = {anna, bernd, carla, dieter};

// The rides quoted, and unquoted but for a remark with a comma, without
// their line ends.
const std::string annaLine = R"("Anna Schmidt","01.05.2024","40","20.5","80","Regen")";
const std::string berndLine = R"("Bernd Meier","02.05.2024","100","35.0","99","flach")";
const std::string carlaLine = R"("Carla Rossi","03.05.2024","55","22.0","85","Wind, kalt")";
const std::string dieterLine = R"("Dieter Wolf","04.05.2024","70","28.0","90","Sonne")";
// The remark is quoted because an unquoted comma would split it into a seventh field.
const std::string carlaPlain = "Carla Rossi,03.05.2024,55,22.0,85,\"Wind, kalt\"";

struct FixtureCase {
  const char* what;
  std::string records[4];
  std::string tail;  // what follows the last record
  // The tests compare exact bytes, so each record string carries its own line end, and the last
  // may carry none when the tail provides the ending.
  std::string file() const { return records[0] + records[1] + records[2] + records[3] + tail; }
  friend void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.what; }
};

// Files as other programs write them.
const FixtureCase fixtures[] = {
    {"unquoted_fields",
     {"Anna Schmidt,01.05.2024,40,20.5,80,Regen\r\n", "Bernd Meier,02.05.2024,100,35.0,99,flach\r\n",
      carlaPlain + "\r\n", "Dieter Wolf,04.05.2024,70,28.0,90,Sonne\r\n"},
     ""},
    {"quoted_remark_with_a_comma",
     {"Anna Schmidt,01.05.2024,40,20.5,80,\"Regen\"\r\n", "Bernd Meier,02.05.2024,100,35.0,99,\"flach\"\r\n",
      carlaPlain + "\r\n", "Dieter Wolf,04.05.2024,70,28.0,90,\"Sonne\"\r\n"},
     ""},
    {"lf_only_line_ends", {annaLine + "\n", berndLine + "\n", carlaLine + "\n", dieterLine + "\n"}, ""},
    {"final_ctrl_z", {annaLine + "\r\n", berndLine + "\r\n", carlaLine + "\r\n", dieterLine + "\r\n"}, "\x1A"},
    {"no_final_line_end", {annaLine + "\r\n", berndLine + "\r\n", carlaLine + "\r\n", dieterLine}, ""},
    {"trailing_blank_lines",
     {"Anna Schmidt,01.05.2024,40,20.5,80,Regen\r\n", "Bernd Meier,02.05.2024,100,35.0,99,flach\r\n",
      carlaPlain + "\r\n", "Dieter Wolf,04.05.2024,70,28.0,90,Sonne\r\n"},
     "\r\n  \r\n\r\n"},
};

struct RewriteFixture : ::testing::Test {
  test::TempDir dir;
  fs::path path() const { return dir.path / "LOG.TRA"; }
  std::string now() const { return dir.read("LOG.TRA"); }
  std::string backup() const { return dir.read("LOG.BAK"); }
};

struct FixtureFiles : RewriteFixture, ::testing::WithParamInterface<FixtureCase> {};

TEST_P(FixtureFiles, CorrectingRecord2KeepsEveryOtherByte) {
  const auto& c = GetParam();
  dir.write("LOG.TRA", c.file());
  RecordFile file(path(), 6);
  ASSERT_EQ(file.size(), 4u);
  const StoredRecord old = file.record(1);
  // A record's bytes are its exact text in the file, including its line end, whether its fields
  // were quoted or not.
  EXPECT_EQ(old.bytes, c.records[1]);
  EXPECT_EQ(old.fields, rides[1]);
  EXPECT_EQ(file.replace(old, corrected), Outcome::done);
  // Only record 1 changes. Its replacement is always the quoted form with CR LF, even in the
  // lf_only fixture, while the other records and the tail stay byte for byte.
  EXPECT_EQ(now(), c.records[0] + correctedLine + c.records[2] + c.records[3] + c.tail);
  EXPECT_EQ(readBack(now()), (std::vector<Fields>{anna, corrected, carla, dieter}));
  // The backup holds the whole file as it was before the change.
  EXPECT_EQ(backup(), c.file());
  // The list is read again: the corrected record in its place.
  EXPECT_EQ(file.size(), 4u);
  // After a successful replace the list has been read again, so record 1 now returns the corrected
  // fields.
  EXPECT_EQ(file.record(1).fields, corrected);
}

TEST_P(FixtureFiles, DeletingRecord3KeepsEveryOtherByte) {
  const auto& c = GetParam();
  dir.write("LOG.TRA", c.file());
  RecordFile file(path(), 6);
  EXPECT_EQ(file.remove(file.record(2)), Outcome::done);
  // Deleting removes exactly the record's bytes, line end included; the tail after the last record
  // stays.
  EXPECT_EQ(now(), c.records[0] + c.records[1] + c.records[3] + c.tail);
  EXPECT_EQ(readBack(now()), (std::vector<Fields>{anna, bernd, dieter}));
  EXPECT_EQ(backup(), c.file());
  EXPECT_EQ(file.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(OtherPrograms, FixtureFiles, ::testing::ValuesIn(fixtures), test::CaseName());

// The last record: the file ends after the change as it ended before.
struct LastCase {
  // For the last record, the ending of the file is carried over from the old record, not made up.
  const char* what;
  std::string before;
  std::string afterCorrection;  // of the last record
  std::string afterDeletion;    // of the last record
  friend void PrintTo(const LastCase& c, std::ostream* os) { *os << c.what; }
};

// Correcting keeps the old record's ending: no line end, LF, or CR LF followed by blank lines.
// Deleting also drops the line end of the record before, so "no_final_line_end" becomes annaLine
// without its CR LF and "unquoted_ended_by_a_line_feed" ends in Bernd's LF. If the record is the
// only one, deleting it leaves just the Ctrl-Z.
const LastCase lastCases[] = {
    {"no_final_line_end", annaLine + "\r\n" + berndLine, annaLine + "\r\n" + correctedFields, annaLine},
    {"ctrl_z_right_behind_it", annaLine + "\r\n" + berndLine + "\x1A", annaLine + "\r\n" + correctedFields + "\x1A",
     annaLine + "\x1A"},
    {"lf_only", annaLine + "\n" + berndLine + "\n", annaLine + "\n" + correctedFields + "\n", annaLine + "\n"},
    {"blank_lines_behind_it", annaLine + "\r\n" + berndLine + "\r\n\r\n\r\n",
     annaLine + "\r\n" + correctedLine + "\r\n\r\n", annaLine + "\r\n\r\n\r\n"},
    // Blanks at the end of an unquoted field belong to it.
    {"unquoted_with_blanks_at_its_end", "Anna Schmidt,01.05.2024,40,20.5,80,Regen  \r\nBernd,02.05.2024,1,2,3,x  ",
     "Anna Schmidt,01.05.2024,40,20.5,80,Regen  \r\n" + correctedFields, "Anna Schmidt,01.05.2024,40,20.5,80,Regen  "},
    {"unquoted_ended_by_a_line_feed", "Anna,1,2,3,4,5\r\nBernd,1,2,3,4,x\n",
     "Anna,1,2,3,4,5\r\n" + correctedFields + "\n", "Anna,1,2,3,4,5\n"},
    {"the_only_record", berndLine + "\r\n\x1A", correctedLine + "\x1A", "\x1A"},
};

struct LastRecord : RewriteFixture, ::testing::WithParamInterface<LastCase> {};

TEST_P(LastRecord, CorrectedTheFileEndsAsBefore) {
  dir.write("LOG.TRA", GetParam().before);
  RecordFile file(path(), 6);
  // size() - 1 is the last record; these cases all hold at least one, so the index cannot wrap.
  EXPECT_EQ(file.replace(file.record(file.size() - 1), corrected), Outcome::done);
  EXPECT_EQ(now(), GetParam().afterCorrection);
  EXPECT_EQ(readBack(now()).back(), corrected);
}

TEST_P(LastRecord, DeletedTheFileEndsAsBefore) {
  dir.write("LOG.TRA", GetParam().before);
  RecordFile file(path(), 6);
  const std::size_t records = file.size();
  // The count is taken before the removal, because the list is read again afterwards and size()
  // then answers with one less.
  EXPECT_EQ(file.remove(file.record(records - 1)), Outcome::done);
  EXPECT_EQ(now(), GetParam().afterDeletion);
  EXPECT_EQ(readBack(now()).size(), records - 1);
}

INSTANTIATE_TEST_SUITE_P(Rewrite, LastRecord, ::testing::ValuesIn(lastCases), test::CaseName());

// Anna's ride appears twice, so removing record 0 twice in a row leaves a file that still differs
// from its backup.
const std::string threeRides = annaLine + "\r\n" + berndLine + "\r\n" + annaLine + "\r\n";

// The rewrite goes through the link to its target. The link stays a link, the target keeps its
// mode, and the backup lands beside the target.
TEST_F(RewriteFixture, ALinkStaysALinkAndTheModeStays) {
  fs::create_directory(dir.path / "daten");
  dir.write("daten/fahrten.tra", threeRides);
  ::chmod((dir.path / "daten/fahrten.tra").c_str(), 0640);
  fs::create_symlink("daten/fahrten.tra", path());
  RecordFile file(path(), 6);
  EXPECT_EQ(file.replace(file.record(1), corrected), Outcome::done);
  EXPECT_TRUE(fs::is_symlink(path()));
  EXPECT_EQ(dir.read("daten/fahrten.tra"), annaLine + "\r\n" + correctedLine + annaLine + "\r\n");
  // The backup beside the file replaced, named in its letters.
  EXPECT_EQ(dir.read("daten/fahrten.bak"), threeRides);
  EXPECT_FALSE(fs::exists(dir.path / "LOG.BAK"));
  struct stat st {};
  ::stat((dir.path / "daten/fahrten.tra").c_str(), &st);
  // The mask 07777 compares all permission bits, including setuid, setgid and sticky, so any
  // change to the mode would show.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(RewriteFixture, AnOlderBackupIsReplaced) {
  dir.write("LOG.TRA", threeRides);
  dir.write("LOG.BAK", "older");
  RecordFile file(path(), 6);
  ASSERT_EQ(file.remove(file.record(0)), Outcome::done);
  ASSERT_EQ(file.remove(file.record(0)), Outcome::done);
  // One step back: the version before the second deletion.
  EXPECT_EQ(backup(), berndLine + "\r\n" + annaLine + "\r\n");
  EXPECT_EQ(now(), annaLine + "\r\n");
}

// The extension becomes BAK or bak, following the case of the examples given. A name without an
// extension gets ".BAK", and a name that already ends in .bak gets another ".bak", so the backup
// never has the file's own name.
TEST(BackupName, NeverTheFileItself) {
  EXPECT_EQ(backupName("/d/TRAINING.TRA"), "TRAINING.BAK");
  EXPECT_EQ(backupName("/d/touren.tou"), "touren.bak");
  EXPECT_EQ(backupName("/d/rides"), "rides.BAK");
  EXPECT_EQ(backupName("/d/alt.bak"), "alt.bak.bak");
}

// ---- changed meanwhile ---------------------------------------------------------

TEST_F(RewriteFixture, ARideAppendedByAnotherProgramMeanwhileIsNotOverwritten) {
  dir.write("LOG.TRA", threeRides);
  RecordFile file(path(), 6);
  const StoredRecord old = file.record(1);
  // Another process appends a ride between reading the list and saving.
  ASSERT_EQ(test::inChild([] {}, [&] { saverecord(Disk(dir.path.string()), "LOG.TRA", bernd); }), 0);
  const std::string appended = now();
  ASSERT_NE(appended, threeRides);
  // Because the file differs from the list that old came from, replace refuses: the bytes stay as
  // the child left them, no backup is made, and the list is read again.
  EXPECT_EQ(file.replace(old, corrected), Outcome::changedMeanwhile);
  EXPECT_EQ(now(), appended);
  EXPECT_FALSE(fs::exists(dir.path / "LOG.BAK"));
  // The list was read again and holds the appended ride.
  EXPECT_EQ(file.size(), 4u);
  EXPECT_EQ(file.record(3).fields, bernd);
}

TEST_F(RewriteFixture, ARecordChangedInPlaceWithTheOldTimeIsNotOverwritten) {
  dir.write("LOG.TRA", threeRides);
  RecordFile file(path(), 6);
  const StoredRecord old = file.record(1);
  struct stat st {};
  ::stat(path().c_str(), &st);
  std::string changed = threeRides;
  // The change keeps the length the same, and the modification time is then put back below. The
  // refusal therefore cannot rest on size and time alone.
  changed.replace(changed.find("flach"), 5, "Flach");
  dir.write("LOG.TRA", changed);
  // times[0] is the access time and times[1] the modification time, both as they were when the
  // list was read.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ::utimensat(AT_FDCWD, path().c_str(), times, 0);
  EXPECT_EQ(file.remove(old), Outcome::changedMeanwhile);
  EXPECT_EQ(now(), changed);
}

TEST_F(RewriteFixture, AFileRemovedMeanwhileIsNotMadeAgain) {
  dir.write("LOG.TRA", threeRides);
  RecordFile file(path(), 6);
  const StoredRecord old = file.record(0);
  fs::remove(path());
  // The file is gone, so remove raises fileNotFound instead of writing a new file under that name.
  EXPECT_RUNTIME_ERROR(err::fileNotFound, file.remove(old));
  EXPECT_FALSE(fs::exists(path()));
}

TEST_F(RewriteFixture, ALinkWhoseFileWasRemovedMeanwhileStays) {
  dir.write("fahrten.tra", threeRides);
  fs::create_symlink("fahrten.tra", path());
  RecordFile file(path(), 6);
  const StoredRecord old = file.record(0);
  fs::remove(dir.path / "fahrten.tra");
  EXPECT_RUNTIME_ERROR(err::fileNotFound, file.remove(old));
  // The link that now points nowhere is left as it is, and its target is not recreated.
  EXPECT_TRUE(fs::is_symlink(path()));
  EXPECT_FALSE(fs::exists(dir.path / "fahrten.tra"));
}

// ---- failures --------------------------------------------------------------------

TEST_F(RewriteFixture, AFullDiskLeavesTheFileAsItWas) {
  dir.write("LOG.TRA", threeRides);
  // The child may write files of only half the data file's size, so writing the new version fails
  // partway, and the child reports err::diskFull.
  const int error = test::inChildWithSizeLimit(threeRides.size() / 2, [&] {
    RecordFile file(path(), 6);
    file.replace(file.record(1), corrected);
  });
  EXPECT_EQ(error, err::diskFull);
  EXPECT_EQ(now(), threeRides);
  // Nothing left beside it: neither a backup nor the new version.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST_F(RewriteFixture, AFolderThatCannotBeWrittenLeavesTheFileAsItWas) {
  dir.write("LOG.TRA", threeRides);
  // The lock needs the file open for writing; the folder takes no new file.
  ::chmod(path().c_str(), 0666);
  ::chmod(dir.path.c_str(), 0555);
  const int error = test::inChild(
      [] {
        // The superuser writes every folder: the rewrite runs as nobody.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(254);
      },
      [&] {
        RecordFile file(path(), 6);
        file.remove(file.record(1));
      });
  ::chmod(dir.path.c_str(), 0700);
  EXPECT_EQ(error, err::permissionDenied);
  EXPECT_EQ(now(), threeRides);
  EXPECT_FALSE(fs::exists(dir.path / "LOG.BAK"));
}

// ---- a companion file kept in step -------------------------------------------------

struct Steps : Companion {
  // It reads the data file while each step runs, so the log shows whether prepare and commit came
  // before or after the new version was put in place.
  const RewriteFixture& fixture;
  std::vector<std::string> steps;
  bool failToPrepare = false;
  explicit Steps(const RewriteFixture& f) : fixture(f) {}
  void lock() override { steps.push_back("lock"); }
  // before[0] is the name field of the old record. A null after means the record is being removed,
  // not corrected.
  void record(std::span<const std::string> before, const std::vector<std::string>* after) override {
    steps.push_back("record " + before[0] + " -> " + (after ? (*after)[0] : std::string("removed")));
  }
  void prepare() override {
    // The data file's new version is written but not in place yet.
    steps.push_back(fixture.now() == threeRides ? "prepare" : "prepare too late");
    // Raising here simulates a companion that cannot write its own new version.
    if (failToPrepare) raiseError(err::diskFull);
  }
  void commit() override { steps.push_back(fixture.now() == threeRides ? "commit too early" : "commit"); }
};

TEST_F(RewriteFixture, ACompanionIsToldEveryStepInOrder) {
  dir.write("LOG.TRA", threeRides);
  RecordFile file(path(), 6);
  Steps companion(*this);
  // Only a pointer is handed over, so companion must live as long as file keeps calling it; here
  // both are locals of the same test.
  file.keepInStep(&companion);
  ASSERT_EQ(file.replace(file.record(1), corrected), Outcome::done);
  // The lock comes first, then one record call for the changed record, then prepare while LOG.TRA
  // is still the old version, then commit after it was replaced.
  EXPECT_EQ(companion.steps,
            (std::vector<std::string>{"lock", "record Bernd Meier -> Bernd Meier", "prepare", "commit"}));
  companion.steps.clear();
  dir.write("LOG.TRA", threeRides);
  // The file was written anew by the test, so the list is read again before the next change, to
  // match the bytes on disk.
  file.reread();
  ASSERT_EQ(file.remove(file.record(0)), Outcome::done);
  EXPECT_EQ(companion.steps[1], "record Anna Schmidt -> removed");
}

TEST_F(RewriteFixture, ACompanionHearsNothingOfARefusedChange) {
  dir.write("LOG.TRA", threeRides);
  RecordFile file(path(), 6);
  const StoredRecord old = file.record(1);
  dir.write("LOG.TRA", threeRides + annaLine + "\r\n");
  Steps companion(*this);
  file.keepInStep(&companion);
  EXPECT_EQ(file.replace(old, corrected), Outcome::changedMeanwhile);
  // The change is refused before the lock is taken, so the companion is not called at all, not
  // even to lock.
  EXPECT_TRUE(companion.steps.empty());
}

TEST_F(RewriteFixture, ACompanionThatFailsLeavesTheDataFileAsItWas) {
  dir.write("LOG.TRA", threeRides);
  RecordFile file(path(), 6);
  Steps companion(*this);
  companion.failToPrepare = true;
  file.keepInStep(&companion);
  EXPECT_RUNTIME_ERROR(err::diskFull, file.replace(file.record(1), corrected));
  // The error from prepare ends the rewrite, so commit is never called, the data file keeps its
  // bytes, and no backup is left.
  EXPECT_EQ(companion.steps.back(), "prepare");
  EXPECT_EQ(now(), threeRides);
  EXPECT_FALSE(fs::exists(dir.path / "LOG.BAK"));
}

// ---- writers that waited for the lock ------------------------------------------------

// A companion that holds the rewrite under the lock until a writer waits.
struct Holding : Companion {
  // This is the write end of a pipe to the parent. lock() sends one byte once the lock is held,
  // then sleeps 300 ms so the parent's appender runs into the lock.
  int told;
  explicit Holding(int fd) : told(fd) {}
  void lock() override {
    char b = 'y';
    [[maybe_unused]] auto w = ::write(told, &b, 1);
    ::usleep(300 * 1000);
  }
  void record(std::span<const std::string>, const std::vector<std::string>*) override {}
  void prepare() override {}
  void commit() override {}
};

TEST_F(RewriteFixture, AWriterThatWaitedAppendsToTheNewVersion) {
  dir.write("LOG.TRA", threeRides);
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(held[0]);
    int code = 1;
    try {
      RecordFile file(path(), 6);
      Holding companion(held[1]);
      file.keepInStep(&companion);
      // The child exits with 0 when the replace succeeds, with 2 when it gives another outcome,
      // and with 1 when anything is thrown.
      code = file.replace(file.record(1), corrected) == Outcome::done ? 0 : 2;
    } catch (...) {
    }
    ::_exit(code);
  }
  ::close(held[1]);
  char b = 'n';
  // This blocks until the child's lock() writes. The parent has closed its own write end, so a
  // child that exits without writing makes read return 0 and fails the assertion instead of
  // hanging.
  ASSERT_EQ(::read(held[0], &b, 1), 1);
  ::close(held[0]);
  // The rewrite holds the lock: this writer waits, then finds the name
  // given to the new version.
  RecordAppender out(path());
  out.append(encodeRecord(carla));
  out.finish();
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Carla's ride follows the corrected version, so the waiting appender wrote to the new file and
  // not to the one it replaced.
  EXPECT_EQ(now(), annaLine + "\r\n" + correctedLine + annaLine + "\r\n" + carlaLine + "\r\n");
  EXPECT_EQ(backup(), threeRides);
}

}  // namespace
}  // namespace zk
