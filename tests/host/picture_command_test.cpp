// `quillmere picture FILE`, a content maintainer's check that a picture can be shown.
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

std::string source(const char* relative) { return (std::filesystem::path(QM_SOURCE_DIR) / relative).string(); }

class PictureCommand : public ::testing::Test {
protected:
  // Puts the executable and the subcommand before the arguments, so an empty list runs the bare
  // subcommand.
  qmtest::CommandResult picture(std::vector<std::string> args) {
    args.insert(args.begin(), {QM_HOST_EXE, "picture"});
    return qmtest::runCommand(args);
  }
  qmtest::TempDir dir;
};

TEST_F(PictureCommand, PrintsTheSizeAndFormatOfAPictureTheApplicationCanShow) {
  const std::string jpeg = source("tests/host/tiny_panorama.jpeg");
  auto r = picture({jpeg});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The whole output is compared, so the path must come back exactly as it was given, followed by
  // one line with width, height and channels.
  EXPECT_EQ(r.out, jpeg + ": 64x32 RGB\n");
  const std::string png = source("assets/textures/ui/button.png");
  r = picture({png});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, png + ": 128x128 RGBA\n");
}

TEST_F(PictureCommand, ExitCodesTellPicturesItCannotShowFromBadCommandLines) {
  qmtest::writeFile(dir / "page.jpeg", "<html>404 Not Found</html>");
  // The length is given because the fifth byte is zero: built from the bare literal, the string
  // would stop after four bytes.
  qmtest::writeFile(dir / "broken.jpeg", std::string("\xFF\xD8\xFF\xE0\x00\x03\x09\x09\x09", 9));
  struct Case {
    std::string file;
    const char* message;
  };
  // A missing file and a folder both count as unreadable, while the other two can be read but not
  // shown. The exit code is 1 for all four, so only the message tells them apart.
  for (const Case& c : {Case{(dir / "missing.jpeg").string(), "cannot read"}, Case{dir.str(), "cannot read"},
                        Case{(dir / "page.jpeg").string(), "cannot be shown"},
                        Case{(dir / "broken.jpeg").string(), "cannot be shown"}}) {
    SCOPED_TRACE(c.file);
    auto r = picture({c.file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // No file, two files and an unknown option are faults of the command line, hence 2 and the usage
  // text.
  for (std::vector<std::string> bad : {std::vector<std::string>{}, {"a.jpeg", "b.jpeg"}, {"--frobnicate"}}) {
    auto r = picture(bad);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("usage: quillmere picture FILE"), std::string::npos);
  }
}

} // namespace
