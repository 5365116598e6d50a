// Reading files in large blocks: what lies beyond the block in view; the
// lock a writer waits for.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/disk.h"
#include "support/harness.h"
#include "support/lockholder.h"

namespace zk {
namespace {

TEST(InFile, PeekPastLooksAcrossBufferRefillsWithoutMoving) {
  test::TempDir dir;
  const std::string bytes = std::string(1, 'x').append(30000, ' ').append(1, 'y').append(10000, ' ');
  dir.write("T.TRA", bytes);
  Disk disk(dir.path);
  InFile f(disk, "T.TRA");
  EXPECT_EQ(f.peekPast(" "), 'x');
  EXPECT_EQ(f.get(), 'x');
  EXPECT_EQ(f.peekPast(" "), 'y');
  std::string rest;
  for (int c; (c = f.get()) >= 0;) rest.push_back(static_cast<char>(c));
  EXPECT_EQ(rest, bytes.substr(1));
  EXPECT_EQ(f.peekPast(" "), -1);
}

// Whether this process has the file open (the waiting writer has reached
// the lock).
bool openHere(const std::filesystem::path& file) {
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    if (std::filesystem::read_symlink(fd.path(), ec) == file) return true;
  }
  return false;
}

// The writer that held the lock removed the file: the one waiting must not
// write into the removed file, where its record would be lost, but into a
// new file under the name.
TEST(OpenLocked, FileRemovedWhileWaitingIsOpenedAnew) {
  test::TempDir dir;
  const auto path = dir.write("T.TRA", "alt");
  test::LockHolder other(path);
  auto waiting = std::async(std::launch::async, [&] { return openLocked(path); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!openHere(path) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(::unlink(path.c_str()), 0);
  other.letGo();
  LockedFile file = waiting.get();
  struct stat held {};
  struct stat named {};
  ASSERT_EQ(::fstat(file.fd.get(), &held), 0);
  ASSERT_EQ(::stat(path.c_str(), &named), 0) << "no file under the name";
  EXPECT_EQ(held.st_ino, named.st_ino);
  EXPECT_TRUE(file.created);
}

}  // namespace
}  // namespace zk
