/*
 * Feeds a table of JSON payloads to TourCommand::parse and compares the result with the expected
 * command. A rejected payload must give an empty optional; an accepted one is then compared field
 * by field.
 */
#include "push/tour_command.h"

#include <gtest/gtest.h>

namespace {

TEST(TourCommand, Parse) {
  struct Case {
    // When valid is false the other expectations are not compared, so those rows just hold
    // fillers.
    std::string payload;
    bool valid, ended;
    std::string picture;
    std::optional<std::pair<float, float>> point;
  };
  // A null field counts as absent: null for both picture and point still gives a valid command
  // that has not ended. A yaw of 200 rejects the whole payload instead of dropping only the point.
  const std::vector<Case> cases = {
      {"", true, true, "", std::nullopt}, // the retained command cleared
      {R"({"end": true})", true, true, "", std::nullopt},
      {R"({"picture": "Earth2"})", true, false, "Earth2", std::nullopt},
      {R"({"picture": "Earth2", "point": null})", true, false, "Earth2", std::nullopt},
      {R"({"picture": "Water1", "point": {"yaw": -45.5, "pitch": 10}})", true, false, "Water1", {{-45.5f, 10.0f}}},
      {R"({"picture": null, "point": null})", true, false, "", std::nullopt},
      {R"({"end": false, "picture": "Plants3"})", true, false, "Plants3", std::nullopt},
      // A picture name goes into a file path: nothing but a plain name.
      {R"({"picture": "../../config/settings"})", false, false, "", std::nullopt},
      {R"({"picture": "Earth2.jpeg"})", false, false, "", std::nullopt},
      {R"({"picture": 3})", false, false, "", std::nullopt},
      {R"({"picture": "Earth2", "point": {"yaw": 200, "pitch": 0}})", false, false, "", std::nullopt},
      {R"({"picture": "Earth2", "point": {"yaw": 0}})", false, false, "", std::nullopt},
      {R"({"picture": "Earth2", "point": [0, 0]})", false, false, "", std::nullopt},
      {"[1, 2]", false, false, "", std::nullopt},
      {"{not json", false, false, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    auto command = TourCommand::parse(c.payload);
    // ASSERT leaves the whole test on a mismatch, which keeps the dereferences below from touching
    // an empty optional.
    ASSERT_EQ(command.has_value(), c.valid);
    if (!command) continue;
    EXPECT_EQ(command->ended, c.ended);
    EXPECT_EQ(command->picture, c.picture);
    ASSERT_EQ(command->point.has_value(), c.point.has_value());
    if (c.point) {
      EXPECT_FLOAT_EQ(command->point->yaw, c.point->first);
      EXPECT_FLOAT_EQ(command->point->pitch, c.point->second);
    }
  }
}

} // namespace
