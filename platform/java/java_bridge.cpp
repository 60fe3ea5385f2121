/*
 * Looks up plugin classes by name and runs their registered functions. Static calls, static fields
 * and new objects first go through resolve(), which runs a deferred class's load, then find(),
 * which throws when there is still no class. mutex_ guards the tables and is not recursive, so
 * loads, methods, constructors and close() run after it is released and may use the bridge
 * themselves. engineMutex_ separately guards the engine pointer and, unlike mutex_, stays held
 * while a message is handed over.
 */
#include "platform/java/java_bridge.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/java/java_exception.h"

namespace qm {

JavaBridge& JavaBridge::global() {
  static JavaBridge bridge;
  return bridge;
}

void JavaBridge::registerClass(JavaClass cls) {
  std::lock_guard lock(mutex_);
  std::string name = cls.name;
  // A pending load of this name is dropped, or a later call would still run it.
  deferred_.erase(name);
  classes_[name] = std::move(cls);
}

void JavaBridge::registerSingleton(const std::string& name, std::function<std::shared_ptr<JavaObject>()> make) {
  // Shared by copies of the lambda, since callStatic() copies it before each call and they must
  // all see the same object.
  auto holder = std::make_shared<std::shared_ptr<JavaObject>>();
  JavaClass cls{name, {}, {}};
  cls.staticMethods["getInstance"] = [this, holder, make](const JavaArgs&) -> JavaValue {
    // If make throws or gives null, the holder stays empty and the next call tries again.
    if (!*holder) {
      *holder = make();
      std::lock_guard lock(mutex_);
      made_.push_back(*holder);
    }
    return JavaValue(*holder);
  };
  registerClass(std::move(cls));
}

void JavaBridge::registerDeferred(const std::string& name, std::function<void()> load) {
  std::lock_guard lock(mutex_);
  if (classes_.count(name) == 0) deferred_[name] = std::move(load);
}

void JavaBridge::unregisterClass(const std::string& name) {
  std::lock_guard lock(mutex_);
  classes_.erase(name);
  deferred_.erase(name);
}

bool JavaBridge::hasClass(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return classes_.count(name) > 0 || deferred_.count(name) > 0;
}

bool JavaBridge::isDeferred(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return deferred_.count(name) > 0;
}

void JavaBridge::clear() {
  std::lock_guard lock(mutex_);
  classes_.clear();
  deferred_.clear();
}

void JavaBridge::resolve(const std::string& name) {
  std::function<void()> load;
  {
    std::lock_guard lock(mutex_);
    auto it = deferred_.find(name);
    if (it == deferred_.end()) return;
    load = std::move(it->second);
    // Erased before the load runs, so a failed load is not retried and a nested call for this name
    // does not start it again.
    deferred_.erase(it);
  }
  try {
    load();
  } catch (const std::exception& e) {
    Log::error(std::string("Java class ") + name + " unavailable: " + e.what());
    throw JavaException(std::string("Java class ") + name + " unavailable: " + e.what());
  }
}

void JavaBridge::closeObjects() {
  std::vector<std::weak_ptr<JavaObject>> made;
  {
    std::lock_guard lock(mutex_);
    // Taking the list leaves made_ empty, so a second call closes nothing twice; objects already
    // gone are skipped by lock().
    made.swap(made_);
  }
  for (auto it = made.rbegin(); it != made.rend(); ++it)
    if (auto object = it->lock()) object->close();
}

// Call with mutex_ held; the reference is good just while the class stays registered.
const JavaClass& JavaBridge::find(const std::string& name) const {
  auto it = classes_.find(name);
  if (it == classes_.end()) throw JavaException("Java class not found: " + name);
  return it->second;
}

JavaValue JavaBridge::callStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
  resolve(className);
  std::function<JavaValue(const JavaArgs&)> body;
  {
    std::lock_guard lock(mutex_);
    const JavaClass& cls = find(className);
    auto it = cls.staticMethods.find(method);
    if (it == cls.staticMethods.end()) throw JavaException("Java static method not found: " + className + "." + method);
    // Copied so it can run unlocked: a singleton's getInstance locks mutex_ itself and would
    // deadlock.
    body = it->second;
  }
  return body(args);
}

JavaValue JavaBridge::getStatic(const std::string& className, const std::string& field) {
  resolve(className);
  std::lock_guard lock(mutex_);
  const JavaClass& cls = find(className);
  auto it = cls.staticFields.find(field);
  if (it == cls.staticFields.end()) throw JavaException("Java static field not found: " + className + "." + field);
  return it->second;
}

std::shared_ptr<JavaObject> JavaBridge::newObject(const std::string& className, const JavaArgs& args) {
  resolve(className);
  std::function<std::shared_ptr<JavaObject>(const JavaArgs&)> construct;
  {
    std::lock_guard lock(mutex_);
    construct = find(className).construct;
  }
  if (!construct) throw JavaException("Java class has no constructor: " + className);
  auto obj = construct(args);
  if (!obj) throw JavaException("new " + className + " gave no object");
  return obj;
}

std::shared_ptr<JavaObject> JavaBridge::instance(const std::string& className) {
  auto obj = callStatic(className, "getInstance").asObject();
  if (!obj) throw JavaException(className + ".getInstance returned null");
  return obj;
}

void JavaBridge::setEngine(Engine* engine) {
  std::lock_guard lock(engineMutex_);
  engine_ = engine;
}

void JavaBridge::sendMessage(const std::string& objectName, const std::string& operation, const std::string& text) {
  std::unique_lock lock(engineMutex_);
  if (!engine_) {
    lock.unlock();
    Log::warning("Plugin message " + operation + " to " + objectName + " dropped: no engine");
    return;
  }
  // Still under engineMutex_, so the engine must not call back into setEngine() or sendMessage()
  // from here.
  engine_->sendMessage(objectName, operation, text);
}

} // namespace qm
