/*
 * Turns a model reference into borrowed node pointers, good only while the model lives; an unknown
 * name yields none.
 */
#include "platform/render/model_ref.h"

namespace qm {

std::vector<const Model::Node*> ModelRef::nodes() const {
  std::vector<const Model::Node*> out;
  if (!model) return out;
  if (!node.empty()) {
    if (auto* n = model->node(node)) out.push_back(n);
    return out;
  }
  for (const auto& n : model->nodes()) out.push_back(&n);
  return out;
}

} // namespace qm
