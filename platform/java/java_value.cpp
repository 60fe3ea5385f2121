/*
 * Reads the variant behind a Java value. Each typed getter returns the alternative it finds or
 * ends in wrongKind, which throws naming the wanted and the actual kind; only the long, double and
 * object getters accept a second alternative. kind() and toString() switch on the variant's index
 * instead, so their case numbers must follow the order of the types in Storage.
 */
#include "platform/java/java_value.h"

#include "platform/java/java_exception.h"
#include "platform/java/java_object.h"

namespace qm {

namespace {
[[noreturn]] void wrongKind(const char* wanted, const JavaValue& v) {
  throw JavaException(std::string("expected a Java ") + wanted + ", got " + v.kind());
}
} // namespace

bool JavaValue::asBool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  wrongKind("boolean", *this);
}

int32_t JavaValue::asInt() const {
  if (auto* i = std::get_if<int32_t>(&v_)) return *i;
  wrongKind("int", *this);
}

int64_t JavaValue::asLong() const {
  if (auto* l = std::get_if<int64_t>(&v_)) return *l;
  // Widening keeps the exact value; nothing narrows, so asInt() throws even for a long of 5.
  if (auto* i = std::get_if<int32_t>(&v_)) return *i;
  wrongKind("long", *this);
}

float JavaValue::asFloat() const {
  if (auto* f = std::get_if<float>(&v_)) return *f;
  wrongKind("float", *this);
}

double JavaValue::asDouble() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* f = std::get_if<float>(&v_)) return *f;
  wrongKind("double", *this);
}

const std::string& JavaValue::asString() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  wrongKind("String", *this);
}

std::shared_ptr<JavaObject> JavaValue::asObject() const {
  // A null fits any object type, so it reads as an empty pointer instead of throwing.
  if (std::holds_alternative<std::monostate>(v_)) return nullptr;
  if (auto* o = std::get_if<std::shared_ptr<JavaObject>>(&v_)) return *o;
  wrongKind("object", *this);
}

const char* JavaValue::kind() const {
  switch (v_.index()) {
  case 0: return "null";
  case 1: return "boolean";
  case 2: return "int";
  case 3: return "long";
  case 4: return "float";
  case 5: return "double";
  case 6: return "String";
  default: return "object";
  }
}

std::string JavaValue::toString() const {
  switch (v_.index()) {
  case 0: return "null";
  case 1: return std::get<bool>(v_) ? "true" : "false";
  case 2: return std::to_string(std::get<int32_t>(v_));
  case 3: return std::to_string(std::get<int64_t>(v_));
  case 4: return std::to_string(std::get<float>(v_));
  case 5: return std::to_string(std::get<double>(v_));
  // The quotes keep a string holding null apart from a null value.
  case 6: return "\"" + std::get<std::string>(v_) + "\"";
  default: {
    auto& o = std::get<std::shared_ptr<JavaObject>>(v_);
    return o ? o->className() : "null";
  }
  }
}

} // namespace qm
