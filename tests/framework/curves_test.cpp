/*
 * Compares the easing curves with a table of expected values at four positions, first over the
 * unit range and then with a shifted start, a negative distance and a duration of two seconds. The
 * table must hold as many rows as kCount says, so raising that count without adding a row fails.
 * The last test reaches the curves through a behaviour's Animate with a number outside the
 * enumeration.
 */
#include "framework/frelo_curve.h"
#include "framework/frelo_behaviour.h"
#include "framework_fixture.h"

#include <gtest/gtest.h>

using Frelo::FRELO_CURVE;
using Frelo::FreloCurves;

namespace {

struct CurveCase {
  FRELO_CURVE curve;
  float at0, at25, at75, at1;
};

// Values from the closed forms of each curve, written out independently of the implementation.
const CurveCase kCurves[] = {
    {FRELO_CURVE::LINEAR, 0, 0.25f, 0.75f, 1},
    {FRELO_CURVE::EASEINQUAD, 0, 0.0625f, 0.5625f, 1},
    {FRELO_CURVE::EASEOUTQUAD, 0, 0.4375f, 0.9375f, 1},
    {FRELO_CURVE::EASEINOUTQUAD, 0, 0.125f, 0.875f, 1},
    {FRELO_CURVE::EASEINCUBIC, 0, 0.015625f, 0.421875f, 1},
    {FRELO_CURVE::EASEOUTCUBIC, 0, 0.578125f, 0.984375f, 1},
    {FRELO_CURVE::EASEINOUTCUBIC, 0, 0.0625f, 0.9375f, 1},
    {FRELO_CURVE::EASEINQUART, 0, 0.00390625f, 0.31640625f, 1},
    {FRELO_CURVE::EASEOUTQUART, 0, 0.68359375f, 0.99609375f, 1},
    {FRELO_CURVE::EASEINOUTQUART, 0, 0.03125f, 0.96875f, 1},
    {FRELO_CURVE::EASEINQUINT, 0, 0.0009765625f, 0.237304688f, 1},
    {FRELO_CURVE::EASEOUTQUINT, 0, 0.762695312f, 0.999023438f, 1},
    {FRELO_CURVE::EASEINOUTQUINT, 0, 0.015625f, 0.984375f, 1},
    {FRELO_CURVE::EASEINSINE, 0, 0.0761204675f, 0.617316568f, 1},
    {FRELO_CURVE::EASEOUTSINE, 0, 0.382683432f, 0.923879533f, 1},
    {FRELO_CURVE::EASEINOUTSINE, 0, 0.146446609f, 0.853553391f, 1},
    {FRELO_CURVE::EASEINEXPO, 0.0009765625f, 0.00552427173f, 0.176776695f, 1},
    {FRELO_CURVE::EASEOUTEXPO, 0, 0.823223305f, 0.994475728f, 0.9990234375f},
    {FRELO_CURVE::EASEINOUTEXPO, 0.00048828125f, 0.015625f, 0.984375f, 0.99951171875f},
    {FRELO_CURVE::EASEINCIRC, 0, 0.0317541634f, 0.338562172f, 1},
    {FRELO_CURVE::EASEOUTCIRC, 0, 0.661437828f, 0.968245837f, 1},
    {FRELO_CURVE::EASEINOUTCIRC, 0, 0.0669872981f, 0.933012702f, 1},
};

} // namespace

TEST(FreloCurves, EveryCurveAtItsEndsInsideAndPastTheEnd) {
  ASSERT_EQ(std::size(kCurves), static_cast<size_t>(FreloCurves::kCount));
  for (const auto& c : kCurves) {
    SCOPED_TRACE(static_cast<int>(c.curve));
    const float expected[] = {c.at0, c.at25, c.at75, c.at1};
    const float positions[] = {0, 0.25f, 0.75f, 1};
    for (int i = 0; i < 4; ++i) {
      // The arguments run curve, start, distance, elapsed time, duration. EASEINQUAD at 0.25 gives
      // 0.0625 here, and 10 - 4 * 0.0625 = 9.75 in the scaled check.
      EXPECT_NEAR(FreloCurves::evaluate(c.curve, 0, 1, positions[i], 1), expected[i], 1e-6f) << "at " << positions[i];
      // Start, distance and duration in their places: start 10, distance -4 over 2 seconds.
      EXPECT_NEAR(FreloCurves::evaluate(c.curve, 10, -4, 2 * positions[i], 2), 10 - 4 * expected[i], 1e-5f)
          << "scaled at " << positions[i];
    }
    // Past the end the curve holds its final value.
    EXPECT_NEAR(FreloCurves::evaluate(c.curve, 0, 1, 1.5f, 1), c.at1, 1e-6f);
  }
}

TEST(FreloCurves, NegativeElapsedTimeIsNotClamped) {
  EXPECT_FLOAT_EQ(FreloCurves::evaluate(FRELO_CURVE::LINEAR, 0, 1, -0.5f, 1), -0.5f);
  // Squaring turns -0.5 into 0.25, so a negative time does not always give a value below the
  // start.
  EXPECT_FLOAT_EQ(FreloCurves::evaluate(FRELO_CURVE::EASEINQUAD, 0, 1, -0.5f, 1), 0.25f);
}

class UnknownCurveTest : public FrameworkTest {};

TEST_F(UnknownCurveTest, EasesLinearlyWithOneWarning) {
  // The table has 22 curves, so counting from zero 22 is the first number past them; -1 checks the
  // lower side.
  EXPECT_FALSE(FreloCurves::isKnown(static_cast<FRELO_CURVE>(22)));
  EXPECT_FALSE(FreloCurves::isKnown(static_cast<FRELO_CURVE>(-1)));
  auto& b = attach<Frelo::FreloBehaviour>();
  std::vector<float> values;
  Frelo::TickDelegate tick;
  tick.add([&](float, float v, int) { values.push_back(v); });
  b.Animate(Frelo::FRELO_ANIMATION_TYPE::ONCE, static_cast<FRELO_CURVE>(99), 0, 1, 1, tick);
  // Three frames of a quarter second stop short of the one second duration, so each of them
  // delivers a tick.
  frames(3, 0.25f);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_NEAR(values[0], 0.25f, 1e-5f);
  EXPECT_NEAR(values[2], 0.75f, 1e-5f);
  // The curve was evaluated on three ticks, yet the warning may appear only once.
  EXPECT_EQ(log.count("Unknown animation curve 99"), 1u);
}
