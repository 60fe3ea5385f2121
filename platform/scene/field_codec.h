// Readers from scene-file JSON to the C++ types designer fields use. One specialisation per
// kind of value; a wrong kind of value fails through the context with a message naming the
// expected type. Enumerations read their names from an `enumNames(E*)` function found by ADL.
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/render/color.h"
#include "platform/scene/field_context.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qm {

class Texture;
class Material;
glm::quat eulerToQuat(const glm::vec3& degrees);

// The unnamed second parameter is there for std::enable_if_t, so one specialisation can serve a
// whole family: floating-point types, enumerations, pointers to components. The primary template
// has no body, so reading a type without a codec stops at compile time.
template <class T, class = void> struct FieldCodec; // no reader for this type: add one below

// Checks only that read() can be called, not its body: std::vector<T> satisfies it whatever T is,
// and an element type without a reader shows up when the vector's read() is instantiated.
template <class T>
concept HasFieldCodec = requires(const nlohmann::json& j, T& v, FieldContext& c) {
  FieldCodec<T>::read(j, v, c);
};

// Words the "found ..." half of the readers' messages. Signed, unsigned and floating-point values
// share the default, so 1.5 given to an int field is reported as "found a number".
inline std::string jsonKind(const nlohmann::json& j) {
  switch (j.type()) {
  case nlohmann::json::value_t::null: return "null";
  case nlohmann::json::value_t::boolean: return "a boolean";
  case nlohmann::json::value_t::string: return "a string";
  case nlohmann::json::value_t::array: return "an array";
  case nlohmann::json::value_t::object: return "an object";
  default: return "a number";
  }
}

template <> struct FieldCodec<bool> {
  static void read(const nlohmann::json& j, bool& v, FieldContext& c) {
    // fail() throws and does not return, so the get below runs only on a value of the right kind.
    // The other readers lean on this in the same way.
    if (!j.is_boolean()) c.fail("expected a boolean, found " + jsonKind(j));
    v = j.get<bool>();
  }
};

template <> struct FieldCodec<int> {
  static void read(const nlohmann::json& j, int& v, FieldContext& c) {
    // The test is on how the number is written: 3 passes, 3.0 is stored as a floating-point value
    // and is refused.
    if (!j.is_number_integer()) c.fail("expected an integer, found " + jsonKind(j));
    auto n = j.get<long long>();
    // The value is held in a wider type first, so 3000000000 is seen and refused here instead of
    // being narrowed by the cast.
    if (n < INT32_MIN || n > INT32_MAX) c.fail("integer out of range");
    v = static_cast<int>(n);
  }
};

template <class F> struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static void read(const nlohmann::json& j, F& v, FieldContext& c) {
    // Integers pass too, so a designer may write 2 for 2.0.
    if (!j.is_number()) c.fail("expected a number, found " + jsonKind(j));
    v = j.get<F>();
  }
};

template <> struct FieldCodec<std::string> {
  static void read(const nlohmann::json& j, std::string& v, FieldContext& c) {
    if (!j.is_string()) c.fail("expected a string, found " + jsonKind(j));
    v = j.get<std::string>();
  }
};

// `out` must have room for N floats. They are written one by one, so a bad third element throws
// with the first two already stored.
template <int N> inline void readFloats(const nlohmann::json& j, float* out, FieldContext& c) {
  if (!j.is_array() || j.size() != N)
    c.fail("expected an array of " + std::to_string(N) + " numbers, found " + jsonKind(j));
  for (int i = 0; i < N; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) c.fail("expected an array of " + std::to_string(N) + " numbers");
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
}

template <glm::length_t N> struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  static void read(const nlohmann::json& j, glm::vec<N, float, glm::defaultp>& v, FieldContext& c) {
    // Works because a glm vector keeps its components next to each other, so &v[0] can be filled
    // as an array.
    readFloats<N>(j, &v[0], c);
  }
};

// A rotation: three Euler angles in degrees, or a quaternion [x, y, z, w].
template <> struct FieldCodec<glm::quat> {
  static void read(const nlohmann::json& j, glm::quat& v, FieldContext& c) {
    // The length picks the form. Anything but four elements goes on to the Euler reader, so a
    // wrong value is reported as "expected an array of 3 numbers".
    if (j.is_array() && j.size() == 4) {
      float f[4];
      readFloats<4>(j, f, c);
      // The glm constructor is given w first while the file has it last: [0, 0, 0, 2] becomes
      // quat(2, 0, 0, 0), and normalising makes that (1, 0, 0, 0), no rotation.
      v = glm::normalize(glm::quat(f[3], f[0], f[1], f[2]));
      return;
    }
    glm::vec3 e;
    readFloats<3>(j, &e[0], c);
    v = eulerToQuat(e);
  }
};

// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in [0, 1].
template <> struct FieldCodec<Color> {
  static void read(const nlohmann::json& j, Color& v, FieldContext& c) {
    if (j.is_string()) {
      if (!Color::parseHex(j.get<std::string>(), v)) c.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
      return;
    }
    // Three numbers mean an opaque colour, with alpha 1. Other non-string values fall through to
    // the four-number reader, whose message they get.
    if (j.is_array() && j.size() == 3) {
      float f[3];
      readFloats<3>(j, f, c);
      v = {f[0], f[1], f[2], 1};
      return;
    }
    float f[4];
    readFloats<4>(j, f, c);
    v = {f[0], f[1], f[2], f[3]};
  }
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void read(const nlohmann::json& j, E& v, FieldContext& c) {
    // The null pointer carries only the enumeration's type, to select the overload.
    const auto& names = enumNames(static_cast<E*>(nullptr));
    if (j.is_string()) {
      for (auto& [name, value] : names)
        if (j.get<std::string>() == name) {
          v = value;
          return;
        }
    }
    // Reached when no name matched exactly, or for a value that is not a string, so enumerators
    // cannot be given by number. With names A and B, "C" gives: expected one of A, B, found "C".
    std::string allowed;
    for (auto& [name, value] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(name);
    c.fail("expected one of " + allowed + ", found " +
           (j.is_string() ? "\"" + j.get<std::string>() + "\"" : jsonKind(j)));
  }
};

// A reference to another object by path; null for none.
template <> struct FieldCodec<SceneObject*> {
  static void read(const nlohmann::json& j, SceneObject*& v, FieldContext& c) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) c.fail("expected an object path, found " + jsonKind(j));
    // The target may not be built yet, so the field's address is kept and written at the end of
    // the load. The component must not move or be destroyed before then.
    SceneObject** slot = &v;
    c.deferReference(j.get<std::string>(), [slot](SceneObject* o) {
      *slot = o;
      return success();
    });
  }
};

// A reference to a component of type T on the object at a path.
template <class T> struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void read(const nlohmann::json& j, T*& v, FieldContext& c) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) c.fail("expected an object path, found " + jsonKind(j));
    T** slot = &v;
    c.deferReference(j.get<std::string>(), [slot](SceneObject* o) -> Result<void> {
      *slot = o->getComponent<T>();
      // The scene loader restores the referring object, file and field before it calls this, so
      // the error points at the reference and not at its target.
      if (!*slot) return fail("object " + o->path() + " has no component of the referenced type");
      return success();
    });
  }
};

template <> struct FieldCodec<std::shared_ptr<Texture>> {
  static void read(const nlohmann::json& j, std::shared_ptr<Texture>& v, FieldContext& c) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) c.fail("expected a picture path, found " + jsonKind(j));
    // During a scene load this fails when the picture does not exist, so a wrong path ends the
    // load instead of showing a placeholder.
    v = c.texture(j.get<std::string>());
  }
};

template <> struct FieldCodec<std::shared_ptr<Material>> {
  // The kind is checked by material(): in the scene loader a string shares the material of that
  // name in the current file, and an object makes a new one for this field.
  static void read(const nlohmann::json& j, std::shared_ptr<Material>& v, FieldContext& c) {
    v = j.is_null() ? nullptr : c.material(j);
  }
};

template <class T> struct FieldCodec<std::vector<T>> {
  static void read(const nlohmann::json& j, std::vector<T>& v, FieldContext& c) {
    if (!j.is_array()) c.fail("expected an array, found " + jsonKind(j));
    // Drops the defaults the component came with: three default elements and a one-element array
    // leave one element, freshly initialised.
    v.clear();
    // Size first: deferred references keep pointers into the elements.
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(j[i], v[i], c);
  }
};

} // namespace qm
