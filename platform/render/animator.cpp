#include "platform/render/animator.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

#include <algorithm>

namespace qm {

bool Animator::getBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::play(const std::string& state) {
  if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) {
    Log::warning("Animator on " + gameObject().path() + " has no state " + state);
    return;
  }
  current_ = state;
  played_.push_back(state);
}

void Animator::awake() {
  if (current_.empty() && !defaultState.empty()) current_ = defaultState;
}

void Animator::reflect(TypeBuilder<Animator>& t) {
  t.field("states", &Animator::states).field("defaultState", &Animator::defaultState);
}

} // namespace qm
