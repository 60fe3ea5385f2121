// The component registry: each component class lists its designer fields and its bindable
// operations in a small table beside the class, in the builder style
//
//   void Banner::reflect(TypeBuilder<Banner>& t) {
//     t.field("title", &Banner::title).op("openBanner", &Banner::openBanner);
//   }
//   registry.add<Banner>("Banner");      // in the one central list of classes
//
// Scene files name classes, fields and operations by these names. Operations take nothing, a
// boolean, an integer, a number, a text or an object (a component argument is looked up on the
// object). Registration happens at start-up on the main thread; lookups are read-only after.
#pragma once

#include "platform/scene/field_codec.h"

#include <cassert>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

namespace qm {

enum class ArgKind { None, Bool, Int, Float, Text, Object };
const char* argKindName(ArgKind kind);

using OpArg = std::variant<std::monostate, bool, int, float, std::string, SceneObject*>;

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const nlohmann::json&, FieldContext&)> read;
};

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> invoke;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  const ComponentType* base = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  // Searched here, then in the base class's table.
  const FieldInfo* field(std::string_view name) const;
  const OperationInfo* operation(std::string_view name) const;
  bool isA(std::string_view typeName) const;
};

template <class T> class TypeBuilder {
public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  template <class F, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& field(const std::string& name, F C::*member) {
    static_assert(HasFieldCodec<F>, "no scene-file reader for this field type");
    type_.fields.push_back({name, [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                              FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx);
                            }});
    return *this;
  }

  // A field behind an accessor pair: read into a copy of its value, then set through the setter.
  template <class F, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& field(const std::string& name, F (C::*get)() const, void (C::*set)(F)) {
    static_assert(HasFieldCodec<F>, "no scene-file reader for this field type");
    type_.fields.push_back({name, [get, set](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                              T& self = static_cast<T&>(c);
                              F value = (self.*get)();
                              FieldCodec<F>::read(j, value, ctx);
                              (self.*set)(std::move(value));
                            }});
    return *this;
  }

  // Operations: void method() or void method(A) with A one of bool, int, float, text, an object
  // or a component pointer.
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& op(const std::string& name, void (C::*method)()) {
    type_.operations.push_back(
        {name, ArgKind::None, [method](Component& c, const OpArg&) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }
  template <class C, class A>
  requires std::is_base_of_v<C, T> TypeBuilder& op(const std::string& name, void (C::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    OperationInfo info{name, kindOf<Arg>(), nullptr};
    info.invoke = [method](Component& c, const OpArg& arg) { (static_cast<T&>(c).*method)(convert<Arg>(arg)); };
    type_.operations.push_back(std::move(info));
    return *this;
  }

private:
  template <class A> static constexpr ArgKind kindOf() {
    if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<A, int>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<A>) return ArgKind::Float;
    else if constexpr (std::is_same_v<A, std::string>) return ArgKind::Text;
    else {
      static_assert(std::is_pointer_v<A>, "unsupported operation argument");
      return ArgKind::Object;
    }
  }
  template <class A> static A convert(const OpArg& arg) {
    if constexpr (std::is_same_v<A, bool>) return std::holds_alternative<bool>(arg) ? std::get<bool>(arg) : false;
    else if constexpr (std::is_same_v<A, int>) return std::holds_alternative<int>(arg) ? std::get<int>(arg) : 0;
    else if constexpr (std::is_floating_point_v<A>)
      return std::holds_alternative<float>(arg) ? static_cast<A>(std::get<float>(arg))
             : std::holds_alternative<int>(arg) ? static_cast<A>(std::get<int>(arg))
                                                : A(0);
    else if constexpr (std::is_same_v<A, std::string>)
      return std::holds_alternative<std::string>(arg) ? std::get<std::string>(arg) : std::string();
    else {
      SceneObject* o = std::holds_alternative<SceneObject*>(arg) ? std::get<SceneObject*>(arg) : nullptr;
      using P = std::remove_pointer_t<A>;
      if constexpr (std::is_same_v<P, SceneObject>) return o;
      else return o ? o->getComponent<P>() : nullptr;
    }
  }

  ComponentType& type_;
};

class TypeRegistry {
public:
  static TypeRegistry& global();

  // T needs a default constructor and `static void reflect(TypeBuilder<T>&)`.
  // Base: a registered class T derives from, whose table T inherits (void: none).
  template <class T, class Base = void> void add(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    static_assert(std::is_void_v<Base> || (std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>),
                  "the base must be a class T derives from");
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->type = std::type_index(typeid(T));
    if constexpr (std::is_abstract_v<T>) type->create = nullptr;
    else type->create = [] { return std::make_unique<T>(); };
    if constexpr (!std::is_void_v<Base>) {
      type->base = find(std::type_index(typeid(Base)));
      assert(type->base && "register the base class first");
    }
    TypeBuilder<T> builder(*type);
    T::reflect(builder);
    insert(std::move(type));
  }

  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(std::type_index type) const;
  std::vector<std::string> names() const;
  void clear();

private:
  void insert(std::unique_ptr<ComponentType> type);
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  // byName_ hashed, for the loader's lookup of every component it makes; keys are the types' names.
  std::unordered_map<std::string_view, const ComponentType*> hashed_;
  std::map<std::type_index, const ComponentType*> byType_;
};

} // namespace qm
