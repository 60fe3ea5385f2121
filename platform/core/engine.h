// The engine: owns the scene tree and runs the frame loop. One frame, in order:
//   1. advance time; deliver main-thread work and plugin messages;
//   2. the fixed-rate steps the elapsed (scaled) time calls for, 0.02 s each;
//   3. start steps that are due;  4. per-frame steps;
//   5. resume tasks whose wait is over;  6. destroy what was marked.
// Components reach it through Component::engine() or Engine::current(). The scene tree and
// every step belong to the main thread (the thread that made the engine); post() and
// sendMessage() may be called from any thread.
#pragma once

#include "platform/core/application.h"
#include "platform/core/guard.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/paths.h"
#include "platform/core/random.h"
#include "platform/core/settings.h"
#include "platform/core/task_scheduler.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/resources.h"
#include "platform/speech/speech_service.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace qm {

class SceneObject;
class Component;
template <class T> class WeakRef;

class Engine {
public:
  explicit Engine(Paths paths = Paths::defaults());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine made last on this process (tests make one per fixture).
  static Engine& current();
  static bool exists();

  Time time;
  Random random;
  Settings settings;
  Paths paths;
  Application application;
  Input input;
  TaskScheduler tasks{time};
  Resources resources{paths.assetsDir};
  // Reads texts aloud (its worker and the speech library start with the first text).
  SpeechService speech{settings};

  SceneObject& root() { return *root_; }
  // A new object under `parent` (the scene root when null). Its name must be free there.
  SceneObject& createObject(const std::string& name, SceneObject* parent = nullptr);
  SceneObject* find(std::string_view path) const;
  // The first object active in hierarchy with this name, depth-first.
  SceneObject* findByName(std::string_view name) const;
  SceneObject* findById(uint64_t id) const;
  // Objects active in hierarchy carrying the tag, depth-first.
  std::vector<SceneObject*> findWithTag(std::string_view tag) const;

  void frame(float unscaledDeltaTime);
  // Destroys at once instead of at the end of the frame (an aborted load).
  void destroyImmediate(SceneObject& o) { destroyNow(&o); }
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  // From any thread.
  void post(std::function<void()> work) { queue_.post(std::move(work)); }
  template <class T, class F> void post(WeakRef<T> target, F work, std::string what = "work") {
    queue_.post([target, work = std::move(work), what = std::move(what)]() mutable {
      if (T* t = target.get()) guard(what, static_cast<const Component*>(t), [&] { work(*t); });
      else logDropped(what);
    });
  }
  // A plugin's callback message: delivered at the start of the next frame to every component
  // of the named object that has an operation of that name.
  void sendMessage(std::string objectName, std::string operation, std::string text);

  bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }
  size_t componentCount() const { return liveComponents_; }

  // Called by scene objects.
  void registerComponent(Component* c);
  void unregisterComponent(Component* c);
  // The component's creation step ran: it waits for its start step.
  void componentAwoken(Component* c);
  // The object went into or out of the active hierarchy: its components' step entries follow.
  void activityChanged(const SceneObject& o);
  void registerObject(SceneObject* o);
  void unregisterObject(SceneObject* o);
  void markForDestroy(SceneObject* o);
  void markForDestroy(Component* c);
  uint64_t nextObjectId() { return ++lastObjectId_; }

private:
  struct Message {
    std::string object, operation, text;
  };
  static void logDropped(const std::string& what);
  void deliverMessages();
  void destroyMarked();
  void destroyNow(SceneObject* o);
  // The step lists: awoken components waiting for their start step, and started ones that have a
  // per-frame or a fixed-rate step. Each in registration order; a removed entry stays null until
  // the list is compacted, between passes. An entry carries whether its object is active in
  // hierarchy, so a pass skips hidden objects without reaching into them, and reads of a running
  // component stay in the component.
  enum StepList { kStarting, kUpdating, kFixed, kStepLists };
  struct StepEntry {
    Component* component;
    bool active;
  };
  template <class Step> void runSteps(StepList l, Step step);
  void runStarts();
  void addToList(StepList l, Component* c);
  void removeFromList(StepList l, Component* c);
  void compactList(StepList l, bool always);
  void orderList(StepList l);

  std::unique_ptr<SceneObject> root_;
  MainThreadQueue queue_;
  std::mutex messagesMutex_;
  std::vector<Message> messages_;
  std::vector<Message> delivering_;
  std::vector<Component*> components_; // registration order; null where one was destroyed
  size_t liveComponents_ = 0;
  size_t deadSlots_ = 0;
  std::vector<StepEntry> stepLists_[kStepLists];
  size_t stepListDead_[kStepLists] = {};
  std::unordered_map<uint64_t, SceneObject*> objects_;
  std::vector<uint64_t> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  double fixedAccumulator_ = 0;
  uint64_t lastObjectId_ = 0;
  bool paused_ = false;
  std::thread::id mainThread_;
  Engine* previous_ = nullptr;
};

inline Engine& engine() { return Engine::current(); }

} // namespace qm

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
