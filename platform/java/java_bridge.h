// The bridge to native plugins: classes registered by their Java names, static methods and
// fields by name ("getInstance" gives a plugin's object), new objects of plain classes, and the plugins' callback messages to
// named scene objects, which may come from any thread and reach the engine's main thread at the
// start of the next frame. A class may be registered as deferred: its plugin module is loaded on
// the first call that needs it, and registers the class then. Registration and calls: main
// thread; sendMessage: any thread.
#pragma once

#include "platform/java/java_object.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qm {

class Engine;

struct JavaClass {
  std::string name;
  std::map<std::string, std::function<JavaValue(const JavaArgs&)>> staticMethods;
  std::map<std::string, JavaValue> staticFields;
  // `new` of the class (a plain Java object such as android.util.DisplayMetrics); none: no `new`.
  std::function<std::shared_ptr<JavaObject>(const JavaArgs&)> construct;
};

class JavaBridge {
public:
  // The engine's own player class: its static field "currentActivity" is the running activity,
  // which the host provides.
  static constexpr const char* kPlayerClass = "com.quillmere.engine.QuillmerePlayer";

  static JavaBridge& global();

  void registerClass(JavaClass cls);
  // A class whose "getInstance" returns one object made on first call.
  void registerSingleton(const std::string& name, std::function<std::shared_ptr<JavaObject>()> make);
  // A class that `load` registers when first needed (it loads the plugin module). A load that
  // throws, or leaves the class unregistered, fails that call with a JavaException; later calls
  // find no class.
  void registerDeferred(const std::string& name, std::function<void()> load);
  void unregisterClass(const std::string& name);
  bool hasClass(const std::string& name) const; // registered or deferred
  bool isDeferred(const std::string& name) const;
  void clear();

  JavaValue callStatic(const std::string& className, const std::string& method, const JavaArgs& args = {});
  JavaValue getStatic(const std::string& className, const std::string& field);
  // A new object of the class; JavaException when the class has no constructor.
  std::shared_ptr<JavaObject> newObject(const std::string& className, const JavaArgs& args = {});
  // Shorthand for the plugin object behind a class's "getInstance".
  std::shared_ptr<JavaObject> instance(const std::string& className);
  // Part of the host's shutdown: close() on every object a singleton class has made, newest
  // first, while the registries they use still exist. Main thread.
  void closeObjects();

  // Where plugin messages go; the host points it at its engine. Waits for a message being handed
  // over at that moment, so an engine that clears itself here is never reached afterwards.
  void setEngine(Engine* engine);
  // From any thread. Dropped with a log line when no engine listens.
  void sendMessage(const std::string& objectName, const std::string& operation, const std::string& text);

private:
  const JavaClass& find(const std::string& name) const;
  // Runs a deferred class's load, outside the lock (the module registers through this bridge).
  void resolve(const std::string& name);
  // Before the classes: plugins, which may still send while they are destroyed with them, find
  // the engine's lock alive.
  std::mutex engineMutex_;
  Engine* engine_ = nullptr;
  mutable std::mutex mutex_;
  std::map<std::string, JavaClass> classes_;
  std::vector<std::weak_ptr<JavaObject>> made_;
  std::map<std::string, std::function<void()>> deferred_;
};

} // namespace qm
