// A node of the scene tree: name, tag, layer, active flag, transform, parent, children and
// components. Active in hierarchy means this object and every ancestor are active. Objects are
// owned by their parent; the invisible scene root (path "/") belongs to the engine. Names are
// unique among siblings; paths read "/Canvas/Plain/MainMenu". Main thread only.
#pragma once

#include "platform/core/transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm {

class Component;
class Engine;

class SceneObject {
public:
  SceneObject(Engine& engine, std::string name, uint64_t id);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Engine& engine() const { return engine_; }
  uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  bool isSceneRoot() const { return parent_ == nullptr; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject* child(std::string_view name) const;
  // A path below this object ("A/B"), or from the scene root when it starts with "/".
  SceneObject* find(std::string_view path) const;
  std::string path() const;
  // Moves this object under a new parent; keepWorld keeps its world placement.
  void setParent(SceneObject& newParent, bool keepWorld = true);
  bool isDescendantOf(const SceneObject& other) const;

  template <class T, class... A> T& addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    attachComponent(std::move(c));
    return ref;
  }
  Component& attachComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T> T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T> T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // By registered type name ("Text", "managerPlain").
  Component* getComponent(std::string_view typeName) const;

  // Destroyed at the end of the frame, with everything below it.
  void destroy();

private:
  friend class Engine;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  void updateHierarchy(bool parentActive);
  SceneObject* adoptChild(std::unique_ptr<SceneObject> child);
  std::unique_ptr<SceneObject> releaseChild(SceneObject& child);

  Engine& engine_;
  uint64_t id_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool markedForDestroy_ = false;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  // The children by name (views of their own names), so that finding or adding one by name does
  // not walk every sibling: loading a scene of many objects stays linear.
  std::unordered_map<std::string_view, SceneObject*> childByName_;
  std::vector<std::unique_ptr<Component>> components_;
};

} // namespace qm
