// Plays named animation states and holds bool parameters. A state is one of the designer's
// `states` names or one of the `clips`; a clip moves the object and the objects below it while
// its state plays (see AnimationClip), advanced by the engine's frame time in update(), so a
// headless run poses the scene exactly as the window shows it. Entering a state poses its first
// frame at once, so even an animator on a hidden object shows the pose when its object is shown.
// A bool parameter that matches a transition of the playing state enters the transition's state.
// Playing an unknown state is a scene fault: logged once per name, nothing changes. Every play is
// remembered, so tests know what ran. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/animation_clip.h"
#include "platform/scene/type_registry.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qm {

class Animator : public Component {
public:
  std::vector<std::string> states;
  std::vector<AnimationClip> clips;
  std::string defaultState;

  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name) const;
  void play(const std::string& state);
  bool hasState(const std::string& state) const;
  const std::string& currentState() const { return current_; }
  const std::vector<std::string>& played() const { return played_; }
  // Seconds the current state has played.
  float stateTime() const { return elapsed_; }

  void awake() override;
  void update() override;
  static void reflect(TypeBuilder<Animator>& t);

private:
  const AnimationClip* clip(const std::string& state) const;
  void enter(const std::string& state);
  void apply(const AnimationClip& clip, float t);
  void followTransitions();

  std::map<std::string, bool> bools_;
  std::string current_;
  const AnimationClip* clip_ = nullptr;
  float elapsed_ = 0;
  bool resting_ = true; // the current pose cannot change until a play or a parameter does
  std::vector<std::string> played_;
  std::set<std::string> reported_;
};

} // namespace qm
