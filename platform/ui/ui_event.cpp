/*
 * Reads bindings from JSON in two stages and runs them when an event is raised. read() checks the
 * shape and copies the names at once, but defers the target, whose callback finds the component
 * and operation and checks the argument against the kind the operation takes. invoke() looks both
 * up again by name on each call, then passes the event's value to the listeners.
 */
#include "platform/ui/ui_event.h"

#include "platform/core/engine.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"

namespace qm {

void FieldCodec<Binding>::read(const nlohmann::json& j, Binding& b, FieldContext& c) {
  if (!j.is_object()) c.fail("expected a binding {target, component, method, arg}, found " + jsonKind(j));
  for (auto& [key, value] : j.items())
    if (key != "target" && key != "component" && key != "method" && key != "arg")
      c.fail("unknown key '" + key + "' in a binding");
  if (!j.contains("target") || !j["target"].is_string()) c.fail("a binding needs a \"target\" object path");
  if (!j.contains("component") || !j["component"].is_string()) c.fail("a binding needs a \"component\" type name");
  if (!j.contains("method") || !j["method"].is_string()) c.fail("a binding needs a \"method\" name");
  b.component = j["component"].get<std::string>();
  b.method = j["method"].get<std::string>();
  // A missing "arg" becomes JSON null, so leaving it out and writing null mean the same below.
  nlohmann::json arg = j.contains("arg") ? j["arg"] : nlohmann::json();
  // The deferred callback writes through these pointers, so the binding and the context must stay
  // at their addresses until references are resolved. The JSON argument is captured as a copy.
  Binding* slot = &b;
  FieldContext* ctx = &c;
  c.deferReference(j["target"].get<std::string>(), [slot, arg, ctx](SceneObject* target) -> Result<void> {
    slot->target = target;
    Component* comp = target->getComponent(slot->component);
    if (!comp) return fail("binding target " + target->path() + " has no component " + slot->component);
    const OperationInfo* op = comp->type()->operation(slot->method);
    if (!op) return fail("component " + slot->component + " has no operation " + slot->method);
    auto mismatch = [&] {
      return fail("operation " + slot->method + " takes " + argKindName(op->arg) + ", the binding gives " +
                  jsonKind(arg));
    };
    switch (op->arg) {
    case ArgKind::None:
      if (!arg.is_null()) return mismatch();
      break;
    case ArgKind::Bool:
      // Without a fixed argument, a Bool operation receives the event's own value, such as a
      // toggle's new state.
      if (arg.is_null()) slot->dynamic = true;
      else if (arg.is_boolean()) slot->arg = arg.get<bool>();
      else return mismatch();
      break;
    case ArgKind::Int:
      if (!arg.is_number_integer()) return mismatch();
      slot->arg = arg.get<int>();
      break;
    case ArgKind::Float:
      // Whole numbers pass here too, so 2 suits a Float operation, while the Int case refuses 2.0.
      if (!arg.is_number()) return mismatch();
      slot->arg = arg.get<float>();
      break;
    case ArgKind::Text:
      if (!arg.is_string()) return mismatch();
      slot->arg = arg.get<std::string>();
      break;
    case ArgKind::Object:
      // An object argument may be left out, which leaves the binding's default argument in place.
      if (arg.is_null()) break;
      if (!arg.is_string()) return mismatch();
      // The argument is an object path as well, so it needs a deferred reference of its own.
      ctx->deferReference(arg.get<std::string>(), [slot](SceneObject* o) {
        slot->arg = o;
        return success();
      });
      break;
    }
    return success();
  });
}

void UiEvent::invoke(const OpArg& value) const {
  for (auto& b : bindings) {
    if (!b.target) continue;
    Component* comp = b.target->getComponent(b.component);
    if (!comp) {
      Log::warning("Binding to " + b.component + "." + b.method + ": no such component on " + b.target->path());
      continue;
    }
    const OperationInfo* op = comp->type()->operation(b.method);
    if (!op) continue;
    const OpArg& arg = b.dynamic ? value : b.arg;
    guard(b.method.c_str(), comp, [&] { op->invoke(*comp, arg); });
  }
  if (listeners_.empty()) return;
  // The loop walks a copy, so a listener may add or remove listeners while it runs; one removed
  // during the call is still called this time.
  auto snapshot = listeners_;
  for (auto& entry : snapshot) {
    auto& listener = entry.second;
    guard("Listener", "a button listener", [&] { listener(value); });
  }
}

} // namespace qm
