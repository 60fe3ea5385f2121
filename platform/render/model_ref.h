// Which part of a model a renderer draws, written in a scene as "models/file.glb#Node" (a whole
// model without "#Node"). Reading it loads the model (once per file) and checks that the node
// exists, so a broken model or a wrong node name is a scene fault at load. Main thread only.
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
    v.model = c.model(text.substr(0, hash));
    if (hash != std::string::npos) {
      v.node = text.substr(hash + 1);
      if (!v.model->node(v.node)) c.fail("model " + text.substr(0, hash) + " has no node " + v.node);
    }
  }
};

} // namespace qm
