/*
 * Finds methods and fields by name in maps each object holds, so a method runs only if a body was
 * stored under exactly that name.
 */
#include "platform/java/java_object.h"

#include "platform/java/java_exception.h"

namespace qm {

JavaValue JavaObject::call(const std::string& name, const JavaArgs& args) {
  auto it = methods_.find(name);
  if (it == methods_.end()) throw JavaException("Java method not found: " + className_ + "." + name);
  return it->second(args);
}

JavaValue JavaObject::getField(const std::string& name) const {
  auto it = fields_.find(name);
  if (it == fields_.end()) throw JavaException("Java field not found: " + className_ + "." + name);
  return it->second;
}

// Compares only the count; an argument of the wrong kind throws later, when a typed getter reads
// it.
void JavaObject::expectArgs(const std::string& name, const JavaArgs& args, size_t count) const {
  if (args.size() != count)
    throw JavaException(className_ + "." + name + " takes " + std::to_string(count) + " arguments, got " +
                        std::to_string(args.size()));
}

} // namespace qm
