/*
 * Caches one GPU mesh per model mesh, keyed by address, with a weak pointer that exposes an
 * address reused by a newer mesh.
 */
#include "host/window/gl_model_meshes.h"

const GlMesh& GlModelMeshes::get(const std::shared_ptr<const qm::Mesh>& mesh) {
  auto it = entries_.find(mesh.get());
  if (it == entries_.end() || it->second.source.expired())
    it = entries_.insert_or_assign(mesh.get(), Entry{mesh, GlMesh::fromMesh(*mesh)}).first;
  return *it->second.mesh;
}

void GlModelMeshes::endFrame() {
  for (auto it = entries_.begin(); it != entries_.end();)
    it = it->second.source.expired() ? entries_.erase(it) : std::next(it);
}
