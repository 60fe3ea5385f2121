// Base of the framework's components: the translation hook `_`, an error log, event emitting,
// real-time and random helpers, and a list of timed animations that the per-frame step
// advances. Derived components that override update() run FreloBehaviour::update() first.
// Main thread only; tick and end callbacks may start or stop animations during the walk.
#pragma once

#include "framework/event_handler.h"
#include "framework/generic_animation.h"
#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <any>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Frelo {

class FreloBehaviour : public qm::Component {
public:
  // Absent until the first Animate (then room for 2).
  std::optional<std::vector<std::shared_ptr<GenericAnimation>>> ListAnimations;

  // The catalogue's translation of `Phrase`, the phrase itself when it has none.
  std::string _(const std::string& Phrase) const;
  template <class T> void ERROR(const T& Message) const {
    std::ostringstream text;
    text << Message;
    logError(text.str());
  }
  void Emit(const EventHandler& Ev);
  void Emit(const EventHandler& Ev, const std::any& Argument);
  // `T` times the engine's time scale.
  float RealTime(float T) const;
  // A float in [min, max], both ends included.
  float RandomRange(float min, float max) const;
  // An integer in [min, max).
  int32_t RandomRange(int32_t min, int32_t max) const;

  // The first tick comes in the next per-frame step.
  std::shared_ptr<GenericAnimation> Animate(FRELO_ANIMATION_TYPE Type, FRELO_CURVE Curve, float Delay, float Duration,
                                            float Repeat, TickDelegate Tick, EndDelegate End = {});
  // Ends an animation that has end callbacks and has not ended; it leaves the list in the next
  // step without another tick. Does nothing for one without end callbacks.
  void StopAnimation(const std::shared_ptr<GenericAnimation>& G);

  void update() override;

  static void reflect(qm::TypeBuilder<FreloBehaviour>& t);

private:
  static void logError(const std::string& text);
};

} // namespace Frelo
