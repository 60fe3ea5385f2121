// A widget's event: the bindings a designer set in the scene file (target object, component,
// operation, fixed argument) followed by listeners added in code. Main thread only.
#pragma once

#include "platform/scene/type_registry.h"

#include <functional>
#include <string>
#include <vector>

namespace qm {

struct Binding {
  SceneObject* target = nullptr;
  std::string component;
  std::string method;
  OpArg arg;            // the designer's fixed argument
  bool dynamic = false; // takes the event's own value (a toggle's state) instead
};

template <> struct FieldCodec<Binding> {
  // {"target": PATH, "component": TYPE, "method": NAME, "arg": VALUE?}; checked once the tree exists.
  static void read(const nlohmann::json& j, Binding& b, FieldContext& c);
};

class UiEvent {
public:
  std::vector<Binding> bindings;

  uint64_t addListener(std::function<void(const OpArg&)> listener) {
    listeners_.push_back({++lastToken_, std::move(listener)});
    return lastToken_;
  }
  void removeListener(uint64_t token) {
    std::erase_if(listeners_, [token](auto& l) { return l.first == token; });
  }
  size_t listenerCount() const { return listeners_.size(); }
  // Calls every binding, then every listener; `value` is the event's own value, if any.
  void invoke(const OpArg& value = {}) const;

private:
  std::vector<std::pair<uint64_t, std::function<void(const OpArg&)>>> listeners_;
  uint64_t lastToken_ = 0;
};

template <> struct FieldCodec<UiEvent> {
  static void read(const nlohmann::json& j, UiEvent& e, FieldContext& c) {
    FieldCodec<std::vector<Binding>>::read(j, e.bindings, c);
  }
};

} // namespace qm
