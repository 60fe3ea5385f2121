// A digest of everything a frame's drawing reads: the window size, the laid-out widgets with
// their looks (texts, colours, pictures and their versions, pressed and focus marks) and the
// shown cameras, lights and renderers (world matrices, models, materials, pictures, video
// frames). Two frames with the same digest draw the same pixels, so the window skips drawing the
// second one.
// Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace qm {
class Engine;
class SceneObject;
} // namespace qm

class UiLayout;

class FrameSignature {
public:
  static uint64_t of(qm::Engine& engine, const UiLayout& layout, glm::ivec2 size, const qm::SceneObject* focus,
                     const qm::SceneObject* held);
};
