// Plays named animation states and holds bool parameters. The states a designer lists are the
// ones that exist; playing an unknown one logs a warning. Every play is remembered, so tests and
// the renderer know what runs. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <map>
#include <string>
#include <vector>

namespace qm {

class Animator : public Component {
public:
  std::vector<std::string> states;
  std::string defaultState;

  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  bool getBool(const std::string& name) const;
  void play(const std::string& state);
  const std::string& currentState() const { return current_; }
  const std::vector<std::string>& played() const { return played_; }

  void awake() override;
  static void reflect(TypeBuilder<Animator>& t);

private:
  std::map<std::string, bool> bools_;
  std::string current_;
  std::vector<std::string> played_;
};

} // namespace qm
