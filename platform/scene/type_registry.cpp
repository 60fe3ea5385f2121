/*
 * Holds the component classes' tables and answers lookups by registered name or by C++ type.
 * insert() gives ownership to byName_, while hashed_ and byType_ only point at what byName_ owns,
 * so the three must change together. Each type links to its base, and member lookups climb that
 * chain until a name matches. Nothing here locks, so registration must be over before other
 * threads look anything up.
 */
#include "platform/scene/type_registry.h"

namespace qm {

const char* argKindName(ArgKind kind) {
  switch (kind) {
  case ArgKind::None: return "nothing";
  case ArgKind::Bool: return "a boolean";
  case ArgKind::Int: return "an integer";
  case ArgKind::Float: return "a number";
  case ArgKind::Text: return "a text";
  case ArgKind::Object: return "an object";
  }
  return "?";
}

// A name in the derived table hides the same name in a base. The result points into the fields
// vector, so registering the class again invalidates it.
const FieldInfo* ComponentType::field(std::string_view n) const {
  for (const ComponentType* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::operation(std::string_view n) const {
  for (const ComponentType* t = this; t; t = t->base)
    for (auto& o : t->operations)
      if (o.name == n) return &o;
  return nullptr;
}

bool ComponentType::isA(std::string_view typeName) const {
  for (const ComponentType* t = this; t; t = t->base)
    if (t->name == typeName) return true;
  return false;
}

TypeRegistry& TypeRegistry::global() {
  static TypeRegistry registry;
  return registry;
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
  auto it = hashed_.find(name);
  return it == hashed_.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [n, t] : byName_) out.push_back(n);
  return out;
}

void TypeRegistry::clear() {
  byType_.clear();
  hashed_.clear();
  // Last, because the keys in hashed_ are views of names owned here.
  byName_.clear();
}

void TypeRegistry::insert(std::unique_ptr<ComponentType> type) {
  // Registering again (a second engine in one process) replaces the table in place, so
  // components that cached the old pointer keep a valid one.
  if (auto it = byName_.find(type->name); it != byName_.end()) {
    hashed_.erase(it->second->name); // its key is the text about to be replaced
    *it->second = std::move(*type);
    byType_[it->second->type] = it->second.get();
    hashed_[it->second->name] = it->second.get();
    return;
  }
  byType_[type->type] = type.get();
  // Taken before the move empties type; the hashed_ key must view the name inside the stored
  // object.
  const ComponentType* made = type.get();
  byName_.emplace(type->name, std::move(type));
  hashed_[made->name] = made;
}

} // namespace qm
