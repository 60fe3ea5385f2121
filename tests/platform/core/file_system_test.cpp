// File operations report what failed and why, and an atomic write that fails leaves the file as
// it was and no temporary file beside it.
#include "platform/core/file_system.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(FileSystem, FailuresNameTheFileAndTheReason) {
  qmtest::TempDir dir;
  qmtest::writeFile(dir.path() / "plain", "x");
  // plain is a file, so a path that uses it as a folder cannot be created.
  const fs::path missing = dir.path() / "missing.txt", underAFile = dir.path() / "plain" / "inside.txt";
  struct Row {
    const char* what;
    std::string error;
    const char* reason;
  };
  // The operations run while this array is built, before the loop checks their messages. The last
  // two rows look for the name of the blocking file instead of the system's wording.
  const Row rows[] = {
      {"read of a missing file", qm::FileSystem::readText(missing).error(), "No such file"},
      {"bytes of a missing file", qm::FileSystem::readBytes(missing).error(), "No such file"},
      {"read of a folder", qm::FileSystem::readText(dir.path()).error(), "Is a directory"},
      {"write below a file", qm::FileSystem::writeText(underAFile, "y").error(), "Not a directory"},
      {"atomic write below a file", qm::FileSystem::writeAtomically(underAFile, "y").error(), "plain"},
      {"folder below a file", qm::FileSystem::ensureDirectory(underAFile).error(), "plain"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The temporary folder's path in the message shows that it says which file was meant, not just
    // why it failed.
    EXPECT_NE(r.error.find(dir.path().string()), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(r.reason), std::string::npos) << r.error;
  }
}

TEST(FileSystem, AFailedAtomicWriteKeepsTheOldFileAndLeavesNoTemporary) {
  qmtest::TempDir dir;
  const fs::path target = dir.path() / "settings.json";
  ASSERT_TRUE(qm::FileSystem::writeAtomically(target, "old"));
  ASSERT_TRUE(qm::FileSystem::readText(target));
  EXPECT_EQ(*qm::FileSystem::readText(target), "old");
  // The rename cannot replace a folder: the write fails after its temporary file was written.
  const fs::path folder = dir.path() / "taken";
  // The child makes the folder non-empty. It lies one level down, so the count below does not
  // include it.
  fs::create_directories(folder / "child");
  const auto failed = qm::FileSystem::writeAtomically(folder, "new");
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.error().find("cannot replace"), std::string::npos) << failed.error();
  size_t entries = 0;
  // The iterator does not descend, so exactly two entries are expected, settings.json and taken; a
  // leftover temporary file would raise the count even if its name lacked .tmp.
  for (const auto& e : fs::directory_iterator(dir.path())) {
    ++entries;
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
  }
  EXPECT_EQ(entries, 2u);
  // The failed write to another target must not have touched this file.
  EXPECT_EQ(*qm::FileSystem::readText(target), "old");
}

} // namespace
