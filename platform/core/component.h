// Base of every component: a piece of behaviour attached to a scene object. The frame loop calls
// its steps while the object is active in hierarchy and the component is enabled:
//   awake()   once, when the object first becomes active in hierarchy (at load, or when shown);
//   start()   once, before its first per-frame step;
//   update()  every frame; fixedUpdate() at the fixed rate (0.02 s);
//   onEnable()/onDisable() each time the object enters or leaves the active hierarchy;
//   onApplicationPause(paused) when the application goes to the background and back;
//   onDestroy() when the object (or the component) is destroyed, if awake() ran.
// Operations may be called on a component whose object is inactive. Main thread only.
#pragma once

#include "platform/core/component_memory.h"
#include "platform/core/main_thread.h"
#include "platform/core/task.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace qm {

class SceneObject;
class Engine;
struct ComponentType;

class Component {
public:
  Component() : alive_(std::make_shared<bool>(true)) {}
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  // Components of one class sit next to each other (see ComponentMemory).
  static void* operator new(std::size_t size) { return ComponentMemory::allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { ComponentMemory::release(p, size); }
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    (void)size;
    ::operator delete(p, align);
  }

  virtual void awake() {}
  virtual void start() {}
  // A class that does not override a step is called once and then no more: the engine keeps
  // lists of the components that have each step, so a frame costs only what runs in it.
  virtual void update() { noUpdate_ = true; }
  virtual void fixedUpdate() { noFixedUpdate_ = true; }
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onApplicationPause(bool paused) { (void)paused; }
  virtual void onDestroy() {}

  SceneObject& gameObject() const { return *owner_; }
  Engine& engine() const { return *engine_; }
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return !*alive_; }
  // The registered type of this component (null for unregistered classes).
  const ComponentType* type() const;
  std::string typeName() const;

  template <class T> T* getComponent() const;

  // Starts a resumable task owned by this component; it runs at once up to its first wait.
  // Refused (with a warning) while the object is not active in hierarchy. Returns a task id.
  uint64_t startTask(Task task);
  void stopTask(uint64_t id);
  void stopAllTasks();

  // A weak token: expires when the component is destroyed. Posted work checks it.
  std::weak_ptr<bool> aliveToken() const { return alive_; }

  // Steps run only while enabled (and the object active in hierarchy). Set on the main thread.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) {
    QM_MAIN_THREAD_ONLY("Component::setEnabled");
    enabled_ = enabled;
  }

private:
  friend class SceneObject;
  friend class Engine;
  static constexpr uint32_t kNoSlot = static_cast<uint32_t>(-1);
  // What the frame loop reads of every component sits next to the vtable pointer and `enabled_`,
  // in the object's first cache line; the step itself usually needs nothing else of the base.
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool markedForDestroy_ = false;
  bool noUpdate_ = false;
  bool noFixedUpdate_ = false;
  uint32_t slot_ = kNoSlot;                             // place in the engine's registration order
  uint32_t stepSlots_[3] = {kNoSlot, kNoSlot, kNoSlot}; // places in the engine's step lists
  SceneObject* owner_ = nullptr;
  Engine* engine_ = nullptr; // the owner's, kept here so a step reaching it stays in this object
  mutable const ComponentType* type_ = nullptr;
  std::shared_ptr<bool> alive_;
};

// A handle to a component that may be destroyed meanwhile; get() is null once it is gone.
template <class T> class WeakRef {
public:
  WeakRef() = default;
  explicit WeakRef(T* c) : ptr_(c), token_(c ? c->aliveToken() : std::weak_ptr<bool>()) {}
  // Main thread only: what it points to may die at any moment elsewhere.
  T* get() const {
    QM_MAIN_THREAD_ONLY("WeakRef::get", nullptr);
    auto t = token_.lock();
    return t && *t ? ptr_ : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }

private:
  T* ptr_ = nullptr;
  std::weak_ptr<bool> token_;
};

} // namespace qm

#include "platform/core/scene_object.h"

template <class T> T* qm::Component::getComponent() const { return owner_->getComponent<T>(); }
