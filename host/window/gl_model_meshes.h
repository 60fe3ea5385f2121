// The GPU copies of model meshes, made when a mesh is first drawn and kept while its model
// lives (models stay loaded for the run, as the scene loader keeps them). Needs a current
// OpenGL context; main thread only.
#pragma once

#include "host/window/gl_mesh.h"
#include "platform/render/mesh.h"

#include <map>
#include <memory>

class GlModelMeshes {
public:
  const GlMesh& get(const std::shared_ptr<const qm::Mesh>& mesh);
  // Drops the copies of meshes whose model is gone.
  void endFrame();

private:
  struct Entry {
    std::weak_ptr<const qm::Mesh> source;
    std::unique_ptr<GlMesh> mesh;
  };
  std::map<const qm::Mesh*, Entry> entries_;
};
