// Where every widget of the shown canvases is, this frame. Screen-space canvases are laid out
// at their reference resolution (1920×1080 by default) and scaled into the largest rectangle of
// that shape that fits the window, centred (letter-boxed); world-space canvases keep their own
// units and are placed by their object's transform. Built from the scene on the main thread;
// the renderer draws the items in order and the input mapper hit-tests them in reverse.
#pragma once

#include "platform/ui/rect_transform.h"

#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace qm {
class Canvas;
class Engine;
class SceneObject;
} // namespace qm

class UiLayout {
public:
  // The part of the window (pixels, origin bottom left) a reference rectangle is drawn in.
  struct Letterbox {
    float x = 0, y = 0, width = 0, height = 0;
    float scale = 1; // window pixels per reference pixel
  };
  static Letterbox letterbox(glm::vec2 window, glm::vec2 reference);
  static constexpr glm::vec2 kReference{1920.0f, 1080.0f};

  struct CanvasInfo {
    qm::Canvas* canvas = nullptr;
    bool world = false;
    Letterbox box;         // screen space: canvas units to window pixels
    glm::mat4 model{1.0f}; // world space: canvas units to world
  };
  struct Item {
    qm::SceneObject* object = nullptr;
    int canvas = 0;               // index into canvases()
    qm::Rect rect;                // canvas units (reference pixels for screen space), origin bottom left
    std::optional<qm::Rect> clip; // a scroll view's viewport, canvas units
    bool toggleBox = false;       // a toggle with no "Checkmark" object of its own: the host draws a box
  };

  void build(qm::Engine& engine, glm::vec2 windowPixels);

  const std::vector<CanvasInfo>& canvases() const { return canvases_; }
  // Screen canvases come in drawing order (sorting order, then scene order); world ones first.
  const std::vector<Item>& items() const { return items_; }
  const Item* itemOf(const qm::SceneObject* object) const;

  // A window point (pixels, origin bottom left) in a screen canvas's units.
  static glm::vec2 toCanvas(const CanvasInfo& c, glm::vec2 windowPoint);
  static glm::vec2 toWindow(const CanvasInfo& c, glm::vec2 canvasPoint);
  static qm::Rect toWindow(const CanvasInfo& c, const qm::Rect& r);

private:
  void visit(qm::SceneObject& o, int canvas, const qm::Rect& parent, std::optional<qm::Rect> clip,
             bool checkmarkHidden);

  std::vector<CanvasInfo> canvases_;
  std::vector<Item> items_;
  std::vector<const qm::SceneObject*> viewports_;
};
