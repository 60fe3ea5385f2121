// A value crossing the bridge to a native plugin: null, boolean, int, long, float, double,
// string or a plugin object. The typed getters throw JavaException on a different kind, so a
// bridge that expects an int from a method returning a string fails loudly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace qm {

class JavaObject;

class JavaValue {
public:
  using Storage =
      std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, std::shared_ptr<JavaObject>>;

  JavaValue() = default;
  JavaValue(bool v) : v_(v) {}
  JavaValue(int32_t v) : v_(v) {}
  JavaValue(int64_t v) : v_(v) {}
  JavaValue(float v) : v_(v) {}
  JavaValue(double v) : v_(v) {}
  JavaValue(std::string v) : v_(std::move(v)) {}
  JavaValue(const char* v) : v_(std::string(v)) {}
  JavaValue(std::shared_ptr<JavaObject> v) : v_(std::move(v)) {}

  bool isObject() const { return std::holds_alternative<std::shared_ptr<JavaObject>>(v_); }
  bool asBool() const;
  int32_t asInt() const;
  int64_t asLong() const; // an int widens
  float asFloat() const;
  double asDouble() const; // a float widens
  const std::string& asString() const;
  std::shared_ptr<JavaObject> asObject() const;
  // "int", "string", ... for messages and call records.
  const char* kind() const;
  std::string toString() const;

  const Storage& storage() const { return v_; }
  bool operator==(const JavaValue& o) const { return v_ == o.v_; }

private:
  Storage v_;
};

} // namespace qm
