/*
 * Runs a state machine over animation clips. Entering a state, by play() or as the default in
 * awake(), and setting a parameter both end in followTransitions(), which walks on while a
 * transition matches. update() advances the elapsed time and has apply() write the sampled tracks
 * into transforms, active flags, colours and material floats. clip_ points into the clips vector,
 * so that vector must not change while a state plays.
 */
#include "platform/render/animator.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

#include <algorithm>

namespace qm {

namespace {

// The tinted things of an object: its renderers' materials, image, raw image and text label.
// Alpha also reaches everything below the object, as a fade of a whole panel or model expects;
// a colour stays on the object (a button's colour, not its label's).
template <class F> void eachColor(SceneObject& o, bool below, const F& f) {
  // material() gives the renderer its own copy, so a tint does not reach others sharing the
  // material; a renderer with neither material nor model is passed over.
  for (auto* r : o.getComponents<Renderer>())
    if (r->drawnMaterial() || r->model) f(r->material().color);
  if (auto* i = o.getComponent<Image>()) f(i->color);
  if (auto* i = o.getComponent<RawImage>()) f(i->color);
  if (auto* t = o.getComponent<Text>()) f(t->color);
  if (below)
    for (auto& child : o.children()) eachColor(*child, below, f);
}

} // namespace

bool Animator::getBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::setBool(const std::string& name, bool value) {
  bools_[name] = value;
  followTransitions();
}

const AnimationClip* Animator::clip(const std::string& state) const {
  for (const auto& c : clips)
    if (c.name == state) return &c;
  return nullptr;
}

bool Animator::hasState(const std::string& state) const {
  return clip(state) || std::find(states.begin(), states.end(), state) != states.end();
}

void Animator::play(const std::string& state) {
  if (!hasState(state) && !(states.empty() && clips.empty())) {
    if (reported_.insert(state).second) Log::warning("Animator on " + gameObject().path() + " has no state " + state);
    return;
  }
  // Only names asked for through play() are recorded, not states reached by a transition or as the
  // default.
  played_.push_back(state);
  enter(state);
}

void Animator::enter(const std::string& state) {
  current_ = state;
  clip_ = clip(state);
  elapsed_ = 0;
  // A state without a clip, or with one of no length, is a single pose, so update() has nothing to
  // advance.
  resting_ = !clip_ || clip_->duration <= 0;
  if (clip_) apply(*clip_, 0);
  followTransitions();
}

void Animator::followTransitions() {
  // A bounded walk: transitions that lead round in a circle stop after one pass.
  for (size_t hops = 0; clip_ && hops <= clips.size(); ++hops) {
    const AnimationClip::Transition* taken = nullptr;
    // The first match in list order wins. An unset parameter reads as false and so matches a
    // transition whose value is false. A transition to the current state is skipped, or it would
    // restart the clip.
    for (const auto& t : clip_->transitions)
      if (getBool(t.parameter) == t.value && t.to != current_) {
        taken = &t;
        break;
      }
    if (!taken) return;
    if (!hasState(taken->to)) {
      if (reported_.insert(taken->to).second)
        Log::warning("Animator on " + gameObject().path() + " has no state " + taken->to);
      return;
    }
    current_ = taken->to;
    clip_ = clip(current_);
    elapsed_ = 0;
    resting_ = !clip_ || clip_->duration <= 0;
    if (clip_) apply(*clip_, 0);
  }
}

void Animator::apply(const AnimationClip& c, float t) {
  using P = AnimationClip::Property;
  for (const auto& track : c.tracks) {
    SceneObject* target = track.path.empty() ? &gameObject() : gameObject().find(track.path);
    if (!target) {
      // The slash keeps object paths apart from state names in the one set of reported names.
      if (reported_.insert("/" + track.path).second)
        Log::warning("Animator on " + gameObject().path() + " finds no object " + track.path + " for clip " + c.name);
      continue;
    }
    glm::vec4 v = AnimationClip::sample(track, t);
    Transform& tr = target->transform();
    switch (track.property) {
    case P::Position: tr.setLocalPosition(glm::vec3(v)); break;
    case P::Rotation: tr.setLocalEulerAngles(glm::vec3(v)); break;
    case P::Scale: tr.setLocalScale(glm::vec3(v)); break;
    case P::Active:
      // At 0.4 the object is inactive, at 0.5 active; setActive() is called only on a change.
      if (target->activeSelf() != (v.x >= 0.5f)) target->setActive(v.x >= 0.5f);
      break;
    // A colour track sets alpha too, so when the object also has an alpha track, the later one in
    // the list wins.
    case P::Color: eachColor(*target, false, [&](Color& col) { col = {v.r, v.g, v.b, v.a}; }); break;
    case P::Alpha: eachColor(*target, true, [&](Color& col) { col.a = v.x; }); break;
    case P::Float:
      for (auto* r : target->getComponents<Renderer>())
        if (r->drawnMaterial()) r->material().setFloat(track.name, v.x);
      break;
    }
  }
}

void Animator::awake() {
  for (const auto& c : clips)
    for (const auto& t : c.transitions)
      if (!hasState(t.to) && reported_.insert(t.to).second)
        Log::warning("Animator on " + gameObject().path() + " has no state " + t.to);
  // A state played before awake() is kept.
  if (current_.empty() && !defaultState.empty()) enter(defaultState);
}

void Animator::update() {
  if (resting_ || !clip_) return;
  elapsed_ += engine().time.deltaTime();
  apply(*clip_, clip_->clipTime(elapsed_));
  // Tested after apply(), so the frame that passes the end still writes its pose.
  if (clip_->finished(elapsed_)) resting_ = true;
}

void Animator::reflect(TypeBuilder<Animator>& t) {
  t.field("states", &Animator::states).field("clips", &Animator::clips).field("defaultState", &Animator::defaultState);
}

} // namespace qm
