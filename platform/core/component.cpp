/*
 * Ties a component to its owner's active state, its registered type and the engine's task list.
 * Tasks are started under the component's own pointer, which is how stopAllTasks finds them.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/type_registry.h"

#include <typeindex>

namespace qm {

// Cleared for code that has already locked the token: its shared pointer keeps the flag readable
// after the component is gone.
Component::~Component() { *alive_ = false; }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

const ComponentType* Component::type() const {
  if (!type_) type_ = TypeRegistry::global().find(std::type_index(typeid(*this)));
  return type_;
}

std::string Component::typeName() const {
  const ComponentType* t = type();
  return t ? t->name : std::string(typeid(*this).name());
}

uint64_t Component::startTask(Task task) {
  // 0 is the id returned for a refused task.
  if (!owner_ || !owner_->activeInHierarchy()) {
    Log::warning("Task of " + typeName() + " not started: its object " + (owner_ ? owner_->path() : std::string("?")) +
                 " is inactive");
    return 0;
  }
  return engine().tasks.start(this, std::move(task));
}

void Component::stopTask(uint64_t id) { engine().tasks.stop(id); }

void Component::stopAllTasks() { engine().tasks.stopAll(this); }

} // namespace qm
