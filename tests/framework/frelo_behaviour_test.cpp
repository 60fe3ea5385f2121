/*
 * Runs FreloBehaviour's animations with chosen frame lengths and checks the ticks, end calls and
 * list entries that result. The fixture's animate starts a linear animation whose callbacks write
 * to the shared ticks and ends, and nothing is delivered until frames advances the engine. Tests
 * that play several rounds must therefore reset those two themselves where they matter. The last
 * tests cover the behaviour's random ranges, event sending and error logging.
 */
#include "framework/frelo_behaviour.h"
#include "framework_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using Frelo::FRELO_ANIMATION_TYPE;
using Frelo::FRELO_CURVE;
using Frelo::GenericAnimation;

namespace {

// What one tick callback received: the time that counted for the animation, the eased position and
// the play's number, starting at 0.
struct TickRecord {
  float delta, position;
  int repeat;
};

class FreloBehaviourTest : public FrameworkTest {
protected:
  // This initializer runs after the FrameworkTest constructor, so the component classes are
  // registered by the time attach needs them.
  Frelo::FreloBehaviour& b = attach<Frelo::FreloBehaviour>();
  std::vector<TickRecord> ticks;
  int ends = 0;

  Frelo::TickDelegate recordTicks() {
    Frelo::TickDelegate t;
    t.add([this](float d, float p, int r) { ticks.push_back({d, p, r}); });
    return t;
  }
  Frelo::EndDelegate countEnds() {
    Frelo::EndDelegate e;
    e.add([this] { ++ends; });
    return e;
  }
  // Leaving out the end callback is more than a silent end: such an animation is not finished by
  // time or by StopAnimation, and goes on ticking.
  std::shared_ptr<GenericAnimation> animate(float delay, float duration, float repeat, bool withEnd = true,
                                            FRELO_ANIMATION_TYPE type = FRELO_ANIMATION_TYPE::ONCE) {
    return b.Animate(type, FRELO_CURVE::LINEAR, delay, duration, repeat, recordTicks(),
                     withEnd ? countEnds() : Frelo::EndDelegate());
  }
  // Gives 0 both before the list exists and when it is empty; tests that care about the difference
  // look at ListAnimations itself.
  size_t listed() const { return b.ListAnimations ? b.ListAnimations->size() : 0; }
};

TEST_F(FreloBehaviourTest, TheListAppearsWithTheFirstAnimation) {
  EXPECT_FALSE(b.ListAnimations.has_value());
  animate(0, 1, 1);
  ASSERT_TRUE(b.ListAnimations.has_value());
  EXPECT_GE(b.ListAnimations->capacity(), 2u);
  EXPECT_TRUE(ticks.empty()); // the first tick comes with the next frame
}

TEST_F(FreloBehaviourTest, DelayEatsTheStartOfTheFrameItRunsOutIn) {
  animate(0.5f, 2, 1);
  frames(2, 0.2f);
  EXPECT_TRUE(ticks.empty());
  // Two frames use 0.4 s of the delay. The third spends 0.1 s on the rest of it and passes only
  // the other 0.1 s to the play, giving position 0.1 / 2 = 0.05.
  frames(1, 0.2f);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_NEAR(ticks[0].delta, 0.1f, 1e-5f);
  EXPECT_NEAR(ticks[0].position, 0.1f / 2, 1e-5f);
}

TEST_F(FreloBehaviourTest, RepeatedPlaysCountTheirLoopsAndEndOnceOnAFrameWithoutTick) {
  auto a = animate(0, 1, 3);
  // 0.125 is exact in binary, so eight frames make exactly one second and the 24th reaches 3 s
  // without rounding. Tick 10 falls at 1.375 s, in the second play, which is number 1.
  frames(23, 0.125f);
  ASSERT_EQ(ticks.size(), 23u);
  EXPECT_EQ(ticks[3].repeat, 0);
  EXPECT_EQ(ticks[10].repeat, 1);
  EXPECT_EQ(ticks[20].repeat, 2);
  EXPECT_EQ(ends, 0);
  frames(1, 0.125f); // reaches 3 s
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(ticks.size(), 23u) << "the frame that ends it delivers no tick";
  EXPECT_TRUE(a->Ended);
  EXPECT_EQ(listed(), 0u);
  frames(3, 0.125f);
  EXPECT_EQ(ends, 1);
}

TEST_F(FreloBehaviourTest, RepeatOfOneOrLessPlaysOnce) {
  for (float repeat : {1.0f, 0.0f, -2.0f}) {
    SCOPED_TRACE(repeat);
    ticks.clear();
    ends = 0;
    animate(0, 1, repeat);
    frames(12, 0.1f);
    EXPECT_EQ(ends, 1);
    // Ten additions of 0.1 may land just under or just on 1 s, so the tenth frame may or may not
    // tick.
    EXPECT_LE(ticks.size(), 10u);
    for (auto& t : ticks) EXPECT_EQ(t.repeat, 0);
  }
}

TEST_F(FreloBehaviourTest, AFrameOverrunningAPlayAddsOnlyOnePlayAndEnds) {
  auto a = animate(0, 0.1f, 5);
  frames(1, 0.25f);
  // The time left goes from 0.1 to -0.15, and one further play brings it to -0.05. Still below
  // zero, the animation ends although Repeat has 4 left.
  EXPECT_NEAR(a->CurrentDuration, -0.05f, 1e-5f);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(a->Ended);
  EXPECT_FLOAT_EQ(a->Repeat, 4);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(FreloBehaviourTest, EndlessAnimationLoopsUntilStoppedAndEndsOnce) {
  auto a = animate(0, 1, std::numeric_limits<float>::infinity());
  // 3.5 s lies in the middle of the fourth play, so rounding in the frame lengths cannot change
  // the loop number.
  frames(35, 0.1f);
  EXPECT_EQ(a->CurrentLoop, 3);
  EXPECT_EQ(ends, 0);
  b.StopAnimation(a);
  // The first stop already called the end callback, without waiting for a frame; the second must
  // not call it again.
  b.StopAnimation(a);
  EXPECT_EQ(ends, 1);
  size_t seen = ticks.size();
  frames(1, 0.1f);
  EXPECT_EQ(ticks.size(), seen) << "a stopped animation leaves without another tick";
  EXPECT_EQ(listed(), 0u);
}

TEST_F(FreloBehaviourTest, WithoutEndCallbackItHoldsItsLastValueAndIgnoresStop) {
  auto a = animate(0, 0.5f, 1, false, FRELO_ANIMATION_TYPE::PINGPONG);
  frames(1, 0.125f);
  frames(1, 0.125f);
  frames(1, 0.125f);
  ASSERT_EQ(ticks.size(), 3u);
  // PINGPONG goes up in the first half of the play and back in the second: 0.125 of 0.5 s is a
  // quarter of the way and already gives 0.5, the middle gives 1.
  EXPECT_NEAR(ticks[0].position, 0.5f, 1e-5f);
  EXPECT_NEAR(ticks[1].position, 1.0f, 1e-5f);
  EXPECT_NEAR(ticks[2].position, 0.5f, 1e-5f);
  b.StopAnimation(a);
  EXPECT_FALSE(a->Ended);
  frames(5, 0.125f);
  EXPECT_EQ(ticks.size(), 8u);
  EXPECT_NEAR(ticks.back().position, 0.0f, 1e-5f);
  EXPECT_EQ(listed(), 1u);
  a->Ended = true; // a caller may still let it go
  frames(1, 0.125f);
  EXPECT_EQ(listed(), 0u);
}

TEST_F(FreloBehaviourTest, APlayOfNoLengthDeliversTheFinalValueNotNaN) {
  animate(0, 0, 1, false);
  frames(1, 0.0f); // 0 ÷ 0 without care
  frames(1, 0.1f);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0].position, 1.0f);
  EXPECT_EQ(ticks[1].position, 1.0f);
}

TEST_F(FreloBehaviourTest, FractionalRepeatPlaysItsWholeLengthFromBelowZero) {
  animate(0, 1, 1.5f, false);
  frames(10, 0.1f);
  frames(1, 0.1f);
  // The extra play lasts 1.5 s and starts near position 1 - 1.5.
  EXPECT_EQ(ticks.back().repeat, 1);
  // The first play ends at 1 s and 1.5 s are added. At 1.1 s there are 1.4 s left, and position is
  // counted back from the end of a 1 s play: 1 - 1.4 = -0.4. The curve must not clamp negative
  // time for this to come through.
  EXPECT_NEAR(ticks.back().position, -0.4f, 1e-4f);
}

TEST_F(FreloBehaviourTest, AnimationsRunInRealTimeWhateverTheTimeScale) {
  for (float scale : {0.5f, 0.0f}) {
    SCOPED_TRACE(scale);
    ends = 0;
    engine->time.setTimeScale(scale);
    animate(0, 2, 1);
    // 1.9 s pass without an end and 2.1 s bring it, at either scale. If scaled time were used,
    // scale 0 would never finish.
    frames(19, 0.1f);
    EXPECT_EQ(ends, 0);
    frames(2, 0.1f);
    EXPECT_EQ(ends, 1);
  }
  engine->time.setTimeScale(0.5f);
  EXPECT_FLOAT_EQ(b.RealTime(2), 1);
}

// The first animation starts another from its tick, the second from its end, so the list grows
// while it is being walked. The walk has to cope with that growth and still reach the new entries
// in the same frame.
TEST_F(FreloBehaviourTest, AnimationsStartedFromCallbacksJoinTheSameWalk) {
  Frelo::TickDelegate spawnOnFirstTick;
  bool spawned = false;
  spawnOnFirstTick.add([&](float, float, int) {
    if (!spawned) {
      spawned = true;
      animate(0, 1, 1);
    }
  });
  b.Animate(FRELO_ANIMATION_TYPE::ONCE, FRELO_CURVE::LINEAR, 0, 1, 1, spawnOnFirstTick);
  Frelo::EndDelegate spawnOnEnd;
  spawnOnEnd.add([&] { animate(0, 1, 1, false); });
  b.Animate(FRELO_ANIMATION_TYPE::ONCE, FRELO_CURVE::LINEAR, 0, 0.05f, 1, {}, spawnOnEnd);
  frames(1, 0.1f);
  EXPECT_EQ(ticks.size(), 2u) << "both new animations ticked in the frame that made them";
  // The ended 0.05 s animation has left; the first animation and the two new ones remain.
  EXPECT_EQ(listed(), 3u);
}

TEST_F(FreloBehaviourTest, RandomRangeKeepsItsBounds) {
  engine->random.seed(7);
  for (int i = 0; i < 500; ++i) {
    // The integer range leaves out its upper bound, while the float range may return it.
    int n = b.RandomRange(0, 3);
    ASSERT_TRUE(n >= 0 && n < 3) << n;
    float f = b.RandomRange(0.0f, 1.0f);
    ASSERT_TRUE(f >= 0 && f <= 1) << f;
  }
}

TEST_F(FreloBehaviourTest, EmitPassesSenderAndArgumentAndErrorLogs) {
  Frelo::EventHandler ev;
  b.Emit(ev); // no callbacks: nothing happens
  qm::Component* sender = nullptr;
  int argument = 0;
  ev.add([&](qm::Component* s, const std::any& a) {
    sender = s;
    argument = a.has_value() ? std::any_cast<int>(a) : -1;
  });
  b.Emit(ev, 42);
  EXPECT_EQ(sender, &b);
  EXPECT_EQ(argument, 42);
  // Without an argument the handlers receive an empty std::any, which the callback above records
  // as -1; casting it to int would throw.
  b.Emit(ev);
  EXPECT_EQ(argument, -1);
  b.ERROR(12.5);
  EXPECT_TRUE(log.contains("12.5"));
}

} // namespace
