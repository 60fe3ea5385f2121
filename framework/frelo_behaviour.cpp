/*
 * Implements the shared base of the framework's components: thin helpers over the engine's clock,
 * random source, log and translations, and a small animation scheduler. Animate appends to
 * ListAnimations, update advances each entry once a frame and drops the finished ones, and
 * StopAnimation only marks an entry ended, leaving its removal to update.
 */
#include "framework/frelo_behaviour.h"

#include "framework/language.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace Frelo {

std::string FreloBehaviour::_(const std::string& Phrase) const { return Language::Instance().Translate(Phrase); }

void FreloBehaviour::logError(const std::string& text) { qm::Log::error(text); }

void FreloBehaviour::Emit(const EventHandler& Ev) { Emit(Ev, std::any()); }

void FreloBehaviour::Emit(const EventHandler& Ev, const std::any& Argument) {
  if (Ev.empty()) return;
  Ev(this, Argument);
}

// At a time scale of 0.5, 2 becomes 1: a scaled wait of 1 lasts 2 real seconds.
float FreloBehaviour::RealTime(float T) const { return T * engine().time.timeScale(); }

float FreloBehaviour::RandomRange(float min, float max) const { return engine().random.range(min, max); }

int32_t FreloBehaviour::RandomRange(int32_t min, int32_t max) const { return engine().random.range(min, max); }

std::shared_ptr<GenericAnimation> FreloBehaviour::Animate(FRELO_ANIMATION_TYPE Type, FRELO_CURVE Curve, float Delay,
                                                          float Duration, float Repeat, TickDelegate Tick,
                                                          EndDelegate End) {
  if (!ListAnimations) {
    ListAnimations.emplace();
    ListAnimations->reserve(2);
  }
  auto animation =
      std::make_shared<GenericAnimation>(Type, Curve, Delay, Duration, Repeat, std::move(Tick), std::move(End));
  ListAnimations->push_back(animation);
  return animation;
}

void FreloBehaviour::StopAnimation(const std::shared_ptr<GenericAnimation>& G) {
  if (!G || G->End.empty() || G->Ended) return;
  // Set before the callbacks run, so a callback that stops the same animation again returns at the
  // check above.
  G->Ended = true;
  G->End();
}

void FreloBehaviour::update() {
  if (!ListAnimations || ListAnimations->empty()) return;
  // Real seconds: the unscaled frame time, which is also defined when the time scale is 0.
  float realDelta = engine().time.unscaledDeltaTime();
  auto& list = *ListAnimations;
  // The count is read before every element: callbacks may add animations, which join this walk.
  for (size_t i = 0; i < list.size(); ++i) {
    // The shared pointer copy also keeps the animation alive while its own callbacks run.
    std::shared_ptr<GenericAnimation> animation = list[i]; // callbacks may grow the list
    if (animation->Ended || animation->NextTick(realDelta)) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      // Erasing moves the next animation into slot i, so the index steps back to avoid skipping
      // it. At i = 0 the unsigned value wraps, and the loop's ++i brings it back to 0.
      --i;
    }
  }
}

void FreloBehaviour::reflect(qm::TypeBuilder<FreloBehaviour>&) {}

} // namespace Frelo
