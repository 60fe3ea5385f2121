/*
 * Keeps a tree of named objects consistent while they are added, renamed, moved, switched on or
 * off and taken out. Each node owns its children in children_ and finds them by name through
 * childByName_, whose keys are views into the children's own name_ strings, so the two containers
 * and the names must change together. setActive, setParent and adoptChild lead to updateHierarchy,
 * which carries a change of activity down the tree and runs the components' steps. Those steps may
 * call back into the same object, so state is read again after them.
 */
#include "platform/core/scene_object.h"

#include "platform/core/guard.h"
#include "platform/core/main_thread.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/scene/type_registry.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <stdexcept>

namespace qm {

SceneObject::SceneObject(Engine& engine, std::string name, uint64_t id)
    : engine_(engine), id_(id), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  // Children first, then our own components (their destroy steps ran in the engine).
  childByName_.clear();
  // The name map is emptied before this because its keys point into strings that die with the
  // children.
  children_.clear();
  components_.clear();
}

void SceneObject::setName(std::string name) {
  QM_MAIN_THREAD_ONLY("SceneObject::setName");
  if (!parent_) {
    name_ = std::move(name);
    return;
  }
  // Renaming to the current name passes, because the sibling found is this object itself.
  if (SceneObject* other = parent_->child(name); other && other != this)
    throw std::invalid_argument("an object named " + name + " already exists under " + parent_->path());
  // The map key is a view of name_, so the entry has to go while the old text is still intact; it
  // is added again once name_ holds the new one.
  parent_->childByName_.erase(name_);
  name_ = std::move(name);
  parent_->childByName_.emplace(name_, this);
}

SceneObject* SceneObject::child(std::string_view name) const {
  auto it = childByName_.find(name);
  return it == childByName_.end() ? nullptr : it->second;
}

SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  if (!path.empty() && path.front() == '/') {
    while (at->parent_) at = at->parent_;
    path.remove_prefix(1);
  }
  // Empty parts and "." stay where they are, so "A//B/" finds the same object as "A/B", and an
  // empty path gives this object. A ".." at the root makes at null, which ends the search with
  // nullptr.
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (part == "..") {
      at = at->parent_;
    } else if (!part.empty() && part != ".") {
      at = at->child(part);
    }
    if (!at) return nullptr;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
  if (!parent_) return "/";
  std::string p;
  // Builds from the leaf upwards: for C under B under the root, p becomes "/C" and then "/B/C".
  // The root's own name is left out.
  for (const SceneObject* o = this; o->parent_; o = o->parent_) p = "/" + o->name_ + p;
  return p;
}

bool SceneObject::isDescendantOf(const SceneObject& other) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

void SceneObject::setTag(std::string tag) {
  QM_MAIN_THREAD_ONLY("SceneObject::setTag");
  tag_ = std::move(tag);
}

void SceneObject::setLayer(int layer) {
  QM_MAIN_THREAD_ONLY("SceneObject::setLayer");
  layer_ = layer;
}

void SceneObject::setActive(bool active) {
  QM_MAIN_THREAD_ONLY("SceneObject::setActive");
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  updateHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::updateHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // The root counts as active whatever its own flag says.
  if (!parent_) now = true;
  // Children depend on this object only through activeInHierarchy_, so if that stays the same
  // nothing below can change. Switching an object under an inactive parent therefore only records
  // activeSelf_.
  if (now == activeInHierarchy_) {
    return;
  }
  activeInHierarchy_ = now;
  engine_.activityChanged(*this);
  // Steps may add components: walk by index.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (now) {
      // awake runs once, the first time the object becomes active; later activations only reach
      // onEnable.
      if (!c->awoken_) {
        c->awoken_ = true;
        engine_.componentAwoken(c);
        guard("Creation step", c, [c] { c->awake(); });
      }
      // Tested again because awake may just have disabled the component or deactivated the object.
      if (c->enabled() && activeInHierarchy_) guard("Enable step", c, [c] { c->onEnable(); });
    } else {
      engine_.tasks.stopAll(c);
      if (c->awoken_ && c->enabled()) guard("Disable step", c, [c] { c->onDisable(); });
    }
    if (activeInHierarchy_ != now) return; // a step changed it again; that call finished the walk
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->updateHierarchy(activeInHierarchy_);
}

void SceneObject::setParent(SceneObject& newParent, bool keepWorld) {
  QM_MAIN_THREAD_ONLY("SceneObject::setParent");
  if (&newParent == parent_) return;
  if (&newParent == this || newParent.isDescendantOf(*this))
    throw std::invalid_argument("cannot move " + path() + " below itself");
  if (!parent_) throw std::invalid_argument("the scene root has no parent");
  if (newParent.child(name_))
    throw std::invalid_argument("an object named " + name_ + " already exists under " + newParent.path());
  // World placement depends on the chain of parents, so it is read before the object is detached.
  glm::mat4 world = transform_.worldMatrix();
  glm::quat rot = transform_.rotation();
  auto owned = parent_->releaseChild(*this);
  newParent.children_.push_back(std::move(owned));
  newParent.childByName_.emplace(name_, this);
  parent_ = &newParent;
  if (keepWorld) {
    transform_.setPosition(glm::vec3(world[3]));
    transform_.setRotation(rot);
    glm::vec3 parentScale = newParent.isSceneRoot() ? glm::vec3(1) : newParent.transform_.lossyScale();
    glm::vec3 worldScale(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                         glm::length(glm::vec3(world[2])));
    glm::vec3 scale;
    // A world scale of 6 under a parent scale of 2 needs a local scale of 3. On an axis where the
    // parent scale is 0 the world value is kept, which avoids the division.
    for (int i = 0; i < 3; ++i) scale[i] = parentScale[i] != 0 ? worldScale[i] / parentScale[i] : worldScale[i];
    transform_.setLocalScale(scale);
  }
  updateHierarchy(newParent.activeInHierarchy_);
}

Component& SceneObject::attachComponent(std::unique_ptr<Component> component) {
  QM_MAIN_THREAD_REQUIRED("SceneObject::attachComponent");
  Component* c = component.get();
  c->owner_ = this;
  c->engine_ = &engine_;
  components_.push_back(std::move(component));
  engine_.registerComponent(c);
  // On an inactive object the component is only registered; updateHierarchy wakes it when the
  // object first becomes active.
  if (activeInHierarchy_) {
    c->awoken_ = true;
    engine_.componentAwoken(c);
    guard("Creation step", c, [c] { c->awake(); });
    if (c->enabled() && activeInHierarchy_) guard("Enable step", c, [c] { c->onEnable(); });
  }
  return *c;
}

Component* SceneObject::getComponent(std::string_view typeName) const {
  for (auto& c : components_) {
    // Climbs the chain of base types, so asking for a base type's name also finds a component
    // derived from it. The earliest attached match wins.
    for (const ComponentType* t = c->type(); t; t = t->base)
      if (t->name == typeName) return c.get();
  }
  return nullptr;
}

void SceneObject::destroy() {
  QM_MAIN_THREAD_ONLY("SceneObject::destroy");
  engine_.markForDestroy(this);
}

SceneObject* SceneObject::adoptChild(std::unique_ptr<SceneObject> child) {
  QM_MAIN_THREAD_REQUIRED("SceneObject::adoptChild");
  if (this->child(child->name_))
    throw std::invalid_argument("an object named " + child->name_ + " already exists under " + path());
  SceneObject* c = child.get();
  c->parent_ = this;
  children_.push_back(std::move(child));
  childByName_.emplace(c->name_, c);
  engine_.registerObject(c);
  c->updateHierarchy(activeInHierarchy_);
  return c;
}

std::unique_ptr<SceneObject> SceneObject::releaseChild(SceneObject& child) {
  // From the back: taking children down last first (a whole tree, a failed load) stays linear.
  auto back = std::find_if(children_.rbegin(), children_.rend(), [&](auto& p) { return p.get() == &child; });
  assert(back != children_.rend());
  // A reverse iterator's base() is one position further on, so stepping back gives the child
  // itself. For the last of three children base() is end(), and the erase shifts nothing.
  auto it = std::prev(back.base());
  childByName_.erase(child.name_);
  std::unique_ptr<SceneObject> owned = std::move(*it);
  children_.erase(it);
  return owned;
}

} // namespace qm
