// Which part of a model a renderer draws, written in a scene as "models/file.glb#Node" (a whole
// model without "#Node"). Reading it loads the model (once per file) and checks that the node
// exists, once the load has built the whole tree and before it returns, so a broken model or a
// wrong node name is a scene fault at load. Main thread only.
#pragma once

#include "platform/render/model.h"
#include "platform/scene/field_codec.h"

#include <memory>
#include <string>

namespace qm {

struct ModelRef {
  std::shared_ptr<const Model> model;
  std::string node; // empty: every node of the model

  explicit operator bool() const { return model != nullptr; }
  // The nodes drawn: the named one, or all of them.
  std::vector<const Model::Node*> nodes() const;
};

template <> struct FieldCodec<ModelRef> {
  static void read(const nlohmann::json& j, ModelRef& v, FieldContext& c) {
    v = {};
    if (j.is_null()) return;
    if (!j.is_string()) c.fail("expected a model path \"file.glb#Node\", found " + jsonKind(j));
    std::string text = j.get<std::string>();
    auto hash = text.find('#');
    std::string file = text.substr(0, hash);
    std::string node = hash == std::string::npos ? std::string() : text.substr(hash + 1);
    ModelRef* slot = &v;
    c.deferModel(file, [slot, file, node](std::shared_ptr<const Model> model) -> Result<void> {
      if (!node.empty() && !model->node(node)) return fail("model " + file + " has no node " + node);
      slot->model = std::move(model);
      slot->node = node;
      return success();
    });
  }
};

} // namespace qm
