#include "app/tour/direction_throttle.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectionThrottle, SendsOnlyTurnsOfMoreThanTwoDegreesAtMostFourTimesASecond) {
  DirectionThrottle throttle;
  struct Step {
    double at;
    float yaw, pitch;
    bool sent;
  };
  const std::vector<Step> steps = {
      {0.00, 0, 0, true},                              // the first always
      {0.10, 30, 0, false},                            // too soon
      {0.25, 30, 0, true},                             // a quarter of a second later
      {0.60, 31.5f, 1, false},                         // 1.8° from the last sent
      {0.70, 33, 0, true},                             // 3° from it
      {1.00, 33, 0, false},                            // held still
      {2.00, -179, 0, true},                           // across the back of the sphere
      {2.30, 179, 0, false},                           // 2° away, across yaw ±180
      {2.60, 179, 85, true},   {2.90, 160, 85, false}, // near the pole 19° of yaw is a turn of 1.7°
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.at);
    EXPECT_EQ(throttle.next({s.yaw, s.pitch}, s.at).has_value(), s.sent);
  }
  throttle.reset();
  EXPECT_TRUE(throttle.next({160, 85}, 2.95).has_value()); // a new picture: sent again
}

} // namespace
