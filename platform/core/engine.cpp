#include "platform/core/engine.h"

#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/java/java_bridge.h"
#include "platform/net/network_config.h"
#include "platform/scene/type_registry.h"

#include <algorithm>
#include <cassert>
#include <exception>

namespace qm {

namespace {
Engine* currentEngine = nullptr;
} // namespace

Engine::Engine(Paths p)
    : settings(p.configDir.empty() ? std::filesystem::path() : p.configDir / "settings.json"), paths(std::move(p)) {
  MainThread::claim();
  NetworkConfig::initProcess();
  previous_ = currentEngine;
  currentEngine = this;
  root_ = std::make_unique<SceneObject>(*this, "", nextObjectId());
  root_->activeInHierarchy_ = true;
  registerObject(root_.get());
  settings.load();
  settings.loadSite(paths.siteSettings);
  JavaBridge::global().setEngine(this);
}

Engine::~Engine() {
  // Tasks go first, while the objects they may refer to still exist.
  tasks.clear();
  // Tear the tree down while the engine is still whole, last object first (each leaves its
  // parent's list from the back, so a large scene goes in linear time).
  for (auto c = root_->children_.rbegin(); c != root_->children_.rend(); ++c) markForDestroy(c->get());
  destroyMarked();
  root_.reset();
  if (currentEngine == this) currentEngine = previous_;
  JavaBridge::global().setEngine(currentEngine);
}

Engine& Engine::current() {
  assert(currentEngine && "no engine");
  return *currentEngine;
}

bool Engine::exists() { return currentEngine != nullptr; }

SceneObject& Engine::createObject(const std::string& name, SceneObject* parent) {
  QM_MAIN_THREAD_REQUIRED("Engine::createObject");
  SceneObject* p = parent ? parent : root_.get();
  auto obj = std::make_unique<SceneObject>(*this, name, nextObjectId());
  return *p->adoptChild(std::move(obj));
}

SceneObject* Engine::find(std::string_view path) const { return root_->find(path); }

namespace {
// Checks all children of o before descending into any of them, so a direct child wins over a
// deeper object under an earlier sibling. An inactive object hides its whole subtree.
SceneObject* findActiveByName(const SceneObject& o, std::string_view name) {
  for (auto& c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    if (c->name() == name) return c.get();
  }
  for (auto& c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    if (auto* f = findActiveByName(*c, name)) return f;
  }
  return nullptr;
}

void collectTagged(const SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out) {
  for (auto& c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    if (c->tag() == tag) out.push_back(c.get());
    collectTagged(*c, tag, out);
  }
}
} // namespace

SceneObject* Engine::findByName(std::string_view name) const { return findActiveByName(*root_, name); }

SceneObject* Engine::findById(uint64_t id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second;
}

std::vector<SceneObject*> Engine::findWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  collectTagged(*root_, tag, out);
  return out;
}

void Engine::frame(float dt) {
  QM_MAIN_THREAD_ONLY("Engine::frame");
  time.advance(dt);
  input.beginFrame();
  queue_.drain();
  deliverMessages();

  fixedAccumulator_ += time.deltaTime();
  const double fixed = Time::kFixedDeltaTime;
  while (fixedAccumulator_ + 1e-9 >= fixed) {
    fixedAccumulator_ -= fixed;
    runSteps(kFixed, [](Component* c) {
      guard("Fixed step", c, [c] { c->fixedUpdate(); });
      return c->noFixedUpdate_;
    });
  }

  runStarts();

  runSteps(kUpdating, [](Component* c) {
    guard("Update", c, [c] { c->update(); });
    return c->noUpdate_;
  });

  tasks.resumeDue();
  destroyMarked();
}

// One pass over a step list, in its order: the step of every enabled component whose object is
// active in hierarchy. Entries added meanwhile wait for the next pass, removed ones are skipped,
// and a component whose class turns out not to have the step (`step` returns true) leaves the list.
// The components a few entries ahead are fetched while the current one runs: they lie wherever
// they were made, so in a large scene each would otherwise be a wait on memory.
template <class Step> void Engine::runSteps(StepList l, Step step) {
  auto& list = stepLists_[l];
  const size_t n = list.size();
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const StepEntry& next = list[i + kAhead];
      if (next.active && next.component) {
        __builtin_prefetch(next.component);
        __builtin_prefetch(reinterpret_cast<const char*>(next.component) + 64);
      }
    }
    const StepEntry entry = list[i];
    Component* c = entry.component;
    if (!c || !entry.active || !c->enabled()) continue;
    if (step(c) && list[i].component == c) removeFromList(l, c);
  }
}

void Engine::setPaused(bool p) {
  if (p == paused_) return;
  paused_ = p;
  // Components registered by a callback lie beyond n and are not told of this change. Unlike the
  // frame steps, this one also reaches disabled components.
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->awoken_ && c->owner_->activeInHierarchy_) guard("Pause step", c, [c, p] { c->onApplicationPause(p); });
  }
}

void Engine::sendMessage(std::string objectName, std::string operation, std::string text) {
  std::lock_guard lock(messagesMutex_);
  messages_.push_back({std::move(objectName), std::move(operation), std::move(text)});
}

void Engine::deliverMessages() {
  {
    std::lock_guard lock(messagesMutex_);
    if (messages_.empty()) return;
    // Swapping keeps the lock short and lets a handler call sendMessage itself; such a message
    // lands in messages_ and waits for the next frame.
    delivering_.swap(messages_);
  }
  for (auto& m : delivering_) {
    SceneObject* target = findByName(m.object);
    if (!target) {
      Log::warning("Message " + m.operation + " dropped: no object named " + m.object);
      continue;
    }
    bool received = false;
    // Copy: a handler may add or remove components.
    std::vector<Component*> receivers;
    for (auto& c : target->components()) receivers.push_back(c.get());
    for (Component* c : receivers) {
      const ComponentType* type = c->type();
      const OperationInfo* op = type ? type->operation(m.operation) : nullptr;
      // An operation that takes another kind of argument is passed over and does not count as a
      // receiver.
      if (!op || (op->arg != ArgKind::Text && op->arg != ArgKind::None)) continue;
      received = true;
      OpArg arg = op->arg == ArgKind::Text ? OpArg(m.text) : OpArg();
      guard("Message handler", c, [&] { op->invoke(*c, arg); });
    }
    if (!received) Log::warning("Message " + m.operation + " to " + m.object + " has no receiver");
  }
  delivering_.clear();
}

void Engine::logDropped(const std::string& what) { Log::info("Dropped " + what + ": its target is gone"); }

void Engine::registerComponent(Component* c) {
  QM_MAIN_THREAD_REQUIRED("Engine::registerComponent");
  c->slot_ = static_cast<uint32_t>(components_.size());
  components_.push_back(c);
  ++liveComponents_;
}

void Engine::unregisterComponent(Component* c) {
  // Makes a second call for the same component harmless to the counts.
  if (c->slot_ == Component::kNoSlot) return;
  components_[c->slot_] = nullptr;
  c->slot_ = Component::kNoSlot;
  ++deadSlots_;
  --liveComponents_;
  for (int l = 0; l < kStepLists; ++l) removeFromList(StepList(l), c);
}

void Engine::componentAwoken(Component* c) { addToList(kStarting, c); }

// Call this after activeInHierarchy_ has changed, since the entries copy its value. Components
// that are on no list are skipped.
void Engine::activityChanged(const SceneObject& o) {
  for (auto& c : o.components_)
    for (int l = 0; l < kStepLists; ++l)
      if (const uint32_t slot = c->stepSlots_[l]; slot != Component::kNoSlot)
        stepLists_[l][slot].active = o.activeInHierarchy_;
}

// Appends at the end, so the list may be out of registration order until orderList runs.
void Engine::addToList(StepList l, Component* c) {
  c->stepSlots_[l] = static_cast<uint32_t>(stepLists_[l].size());
  stepLists_[l].push_back({c, c->owner_->activeInHierarchy_});
}

void Engine::removeFromList(StepList l, Component* c) {
  uint32_t& slot = c->stepSlots_[l];
  if (slot == Component::kNoSlot) return;
  stepLists_[l][slot].component = nullptr;
  slot = Component::kNoSlot;
  ++stepListDead_[l];
}

void Engine::compactList(StepList l, bool always) {
  auto& list = stepLists_[l];
  const size_t dead = stepListDead_[l];
  // Unless forced, compaction waits until over 64 entries are dead and they exceed a quarter of
  // the list: 100 dead of 300 compacts, 100 of 400 does not.
  if (dead == 0 || (!always && (dead <= 64 || dead * 4 <= list.size()))) return;
  uint32_t kept = 0;
  for (const StepEntry& e : list)
    if (e.component) {
      e.component->stepSlots_[l] = kept;
      // kept never passes the entry being read, so the list can be packed in place.
      list[kept++] = e;
    }
  list.resize(kept);
  stepListDead_[l] = 0;
}

// Components that joined out of registration order (a panel shown long after load) take their
// place in it, so steps keep running in the order the scene lists its objects.
void Engine::orderList(StepList l) {
  // Needs a list without null entries, because the comparison reads each component; callers run
  // compactList with always set first.
  auto& list = stepLists_[l];
  auto bySlot = [](const StepEntry& a, const StepEntry& b) { return a.component->slot_ < b.component->slot_; };
  if (std::is_sorted(list.begin(), list.end(), bySlot)) return;
  std::stable_sort(list.begin(), list.end(), bySlot);
  for (size_t i = 0; i < list.size(); ++i) list[i].component->stepSlots_[l] = static_cast<uint32_t>(i);
}

// Start steps that are due, in registration order. A component awoken by another's start step
// starts in the same pass when it was registered before the pass began; one that is disabled or
// on an inactive object waits.
void Engine::runStarts() {
  auto& starting = stepLists_[kStarting];
  if (starting.empty()) return;
  compactList(kStarting, true);
  orderList(kStarting);
  const size_t registered = components_.size();
  bool added = false;
  for (size_t i = 0; i < starting.size(); ++i) {
    const StepEntry entry = starting[i];
    Component* c = entry.component;
    if (!c || c->slot_ >= registered || !entry.active || !c->enabled()) continue;
    removeFromList(kStarting, c);
    c->started_ = true;
    addToList(kUpdating, c);
    addToList(kFixed, c);
    added = true;
    guard("Start", c, [c] { c->start(); });
  }
  compactList(kStarting, true);
  if (!added) return;
  for (StepList l : {kUpdating, kFixed}) {
    compactList(l, true);
    orderList(l);
  }
}

void Engine::registerObject(SceneObject* o) { objects_[o->id()] = o; }
void Engine::unregisterObject(SceneObject* o) { objects_.erase(o->id()); }

void Engine::markForDestroy(SceneObject* o) {
  QM_MAIN_THREAD_ONLY("Engine::markForDestroy");
  if (o->markedForDestroy_ || o->isSceneRoot()) return;
  o->markedForDestroy_ = true;
  destroyObjects_.push_back(o->id());
}

void Engine::markForDestroy(Component* c) {
  QM_MAIN_THREAD_ONLY("Engine::markForDestroy");
  if (c->markedForDestroy_) return;
  c->markedForDestroy_ = true;
  destroyComponents_.push_back(c);
}

void Engine::destroyMarked() {
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (Component* c : components) {
      SceneObject* o = c->owner_;
      auto& list = o->components_;
      auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
      if (it == list.end()) continue;
      std::unique_ptr<Component> owned = std::move(*it);
      list.erase(it);
      if (o->activeInHierarchy_ && c->awoken_ && c->enabled()) guard("Disable step", c, [c] { c->onDisable(); });
      if (c->awoken_) guard("Destroy step", c, [c] { c->onDestroy(); });
      tasks.stopAll(c);
      unregisterComponent(c);
    }
    auto ids = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (uint64_t id : ids)
      if (SceneObject* o = findById(id)) destroyNow(o);
  }
  if (deadSlots_ > 64 && deadSlots_ * 4 > components_.size()) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = static_cast<uint32_t>(i);
    deadSlots_ = 0;
  }
  compactList(kUpdating, false);
  compactList(kFixed, false);
}

void Engine::destroyNow(SceneObject* o) {
  // Leave the hierarchy first, so disable steps see a consistent tree.
  if (o->activeInHierarchy_) {
    // setActive(false) also clears the object's own setting, which is put back so that destroy
    // steps read the value it had.
    bool self = o->activeSelf_;
    o->setActive(false);
    o->activeSelf_ = self;
  }
  // Works from the leaves up: children are torn down before their parent's components. Nothing is
  // freed here, so every destroy step in the subtree can still reach the other objects in it.
  std::function<void(SceneObject*)> teardown = [&](SceneObject* x) {
    for (auto& ch : x->children_) teardown(ch.get());
    for (auto& c : x->components_) {
      if (c->awoken_) guard("Destroy step", c.get(), [&c] { c->onDestroy(); });
      tasks.stopAll(c.get());
      unregisterComponent(c.get());
    }
    unregisterObject(x);
  };
  teardown(o);
  // Ownership comes back from the parent, and the reset then frees the whole subtree at once.
  std::unique_ptr<SceneObject> owned = o->parent_->releaseChild(*o);
  owned.reset();
}

} // namespace qm
