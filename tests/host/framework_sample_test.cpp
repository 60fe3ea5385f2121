// The interface framework's sample scene played headless end to end, in both languages: its
// views, pop-up and pager walked by its script, its texts from the framework's catalogue, and
// the home view's line on the display's form from the stand-in's metrics (a phone's by default).
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

std::string source(const char* relative) { return (std::filesystem::path(QM_SOURCE_DIR) / relative).string(); }

struct SampleCase {
  const char* language;
  const char* title;
  const char* caption;
  const char* catalogue;
  const char* device; // the home view's last line
  bool tabletDisplay; // the stand-in's display set to a tablet's metrics
};

class FrameworkSample : public ::testing::TestWithParam<SampleCase> {
protected:
  qmtest::TempDir dir;
};

TEST_P(FrameworkSample, WalksTheViewsInTheDeviceLanguage) {
  const SampleCase& c = GetParam();
  std::vector<std::string> command{QM_HOST_EXE,
                                   "--headless",
                                   "--verbose",
                                   "--language",
                                   c.language,
                                   "--scene",
                                   source("assets/scenes/framework.json"),
                                   "--script",
                                   source("assets/scripts/framework.script"),
                                   "--data-dir",
                                   (dir / "data").string(),
                                   "--config-dir",
                                   (dir / "config").string(),
                                   "--cache-dir",
                                   (dir / "cache").string()};
  if (c.tabletDisplay)
    for (const char* s : {"DisplayWidthPixels=1536", "DisplayHeightPixels=2048", "DisplayXdpi=320", "DisplayYdpi=320"})
      command.insert(command.end(), {"--set", s});
  auto r = qmtest::runCommand(command);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(std::string("/Canvas/Views/Home/Content/Title text=\"") + c.title + "\""), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(std::string("/Strip/Page3/Water4/Caption text=\"") + c.caption + "\""), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(std::string("/Canvas/Views/Home/Content/Device text=\"") + c.device + "\""), std::string::npos)
      << r.out;
  EXPECT_NE(r.err.find(std::string("Detected device language ") + c.catalogue), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("entry skipped"), std::string::npos) << "the shipped catalogues read cleanly\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, FrameworkSample,
    ::testing::Values(SampleCase{"es", "Ciencias en 360°", "Ahorrar agua", "es_ES", "Vista de teléfono", false},
                      SampleCase{"en", "Science in 360°", "Saving water", "en_EN", "Shown as on a tablet", true},
                      // No French catalogue: the US English one stands in.
                      SampleCase{"fr", "Science in 360°", "Saving water", "fr_FR", "Shown as on a phone", false}),
    [](const auto& row) { return std::string(row.param.language); });

} // namespace
