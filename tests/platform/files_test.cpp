// Reading files in large blocks: what lies beyond the block in view.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/disk.h"
#include "support/harness.h"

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

}  // namespace
}  // namespace zk
