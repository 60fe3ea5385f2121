// The captured log: every line by default; with Keep::Distinct a repeated line (same level and
// text) is kept once, while searches find what was written and the last line is the last written.
#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace {

TEST(CapturingLogSinkTest, DistinctKeepsEachLevelAndTextOnceAndStillKnowsTheLastLine) {
  qm::CapturingLogSink every;
  qm::CapturingLogSink distinct(qm::CapturingLogSink::Keep::Distinct);
  for (int round = 0; round < 3; ++round) {
    qm::Log::info("37");
    qm::Log::warning("37");
    qm::Log::info("Onload " + std::to_string(round));
  }
  qm::Log::info("37");
  EXPECT_EQ(every.lines().size(), 10u);
  ASSERT_EQ(distinct.lines().size(), 5u);
  EXPECT_EQ(distinct.lines()[1].level, qm::LogLevel::Warning);
  EXPECT_EQ(distinct.count("37"), 2u);
  EXPECT_TRUE(distinct.contains("Onload 2"));
  EXPECT_EQ(distinct.lastText(), "37");
  distinct.clear();
  qm::Log::info("37");
  EXPECT_EQ(distinct.lines().size(), 1u) << "a cleared capture keeps a line it had seen before";
}

} // namespace
