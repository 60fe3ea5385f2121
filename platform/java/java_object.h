// A native plugin object as the bridge sees it: methods called by name with typed arguments,
// and fields by name. Plugins derive from it and list their methods in the constructor; a call
// to a method that is not listed, or a read of a field never set, throws JavaException naming
// class and member. Which thread may call is the
// plugin's contract; the bridge itself adds no locking.
#pragma once

#include "platform/java/java_value.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qm {

using JavaArgs = std::vector<JavaValue>;

class JavaObject {
public:
  explicit JavaObject(std::string className) : className_(std::move(className)) {}
  virtual ~JavaObject() = default;

  const std::string& className() const { return className_; }
  virtual JavaValue call(const std::string& method, const JavaArgs& args);
  // Ends whatever the object runs on threads of its own (players, connections) and lets go of
  // what it holds in other registries; the host's shutdown calls it once through
  // JavaBridge::closeObjects(), on the main thread. The object stays callable afterwards.
  virtual void close() {}
  bool hasMethod(const std::string& method) const { return methods_.count(method) > 0; }
  JavaValue getField(const std::string& name) const;
  void setField(const std::string& name, JavaValue value) { fields_[name] = std::move(value); }

protected:
  void method(const std::string& name, std::function<JavaValue(const JavaArgs&)> body) {
    methods_[name] = std::move(body);
  }
  // Throws unless args has `count` values.
  void expectArgs(const std::string& method, const JavaArgs& args, size_t count) const;

private:
  std::string className_;
  std::map<std::string, std::function<JavaValue(const JavaArgs&)>> methods_;
  std::map<std::string, JavaValue> fields_;
};

} // namespace qm
