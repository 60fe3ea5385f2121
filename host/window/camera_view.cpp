/*
 * Turns scene cameras into the matrices and viewports a window draws with, and maps points between
 * window and world. drawing() picks and orders the cameras; eyes() is the common base, giving one
 * viewport and matrix pair per eye. ray() inverts those matrices for a window point and project()
 * applies them to a world point, so both agree with the picture as long as eyes() gets the same
 * area.
 */
#include "host/window/camera_view.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"

#include <algorithm>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>

namespace {

void collect(qm::SceneObject& o, std::vector<qm::Camera*>& out) {
  for (auto& c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    for (auto* cam : c->getComponents<qm::Camera>())
      if (cam->enabled()) out.push_back(cam);
    collect(*c, out);
  }
}

// The eye is moved along the camera's own right axis, so the offset follows its rotation. The
// object's scale is left out of the matrix.
glm::mat4 viewOf(const qm::Camera& camera, float eyeOffset) {
  const qm::Transform& t = camera.gameObject().transform();
  glm::vec3 position = t.position() + t.right() * eyeOffset;
  glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(t.rotation());
  // The mirror is applied after the inverse, in camera space: a point 5 ahead has z = 5 there and
  // becomes -5, in front for OpenGL.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

} // namespace

std::vector<qm::Camera*> CameraView::drawing(qm::Engine& engine) {
  std::vector<qm::Camera*> out;
  collect(engine.root(), out);
  // Stable, so cameras of equal depth keep their scene order and do not swap between frames.
  std::stable_sort(out.begin(), out.end(), [](qm::Camera* a, qm::Camera* b) { return a->depth < b->depth; });
  return out;
}

float CameraView::eyeSeparation(qm::Engine& engine) {
  const std::string text = engine.settings.getString("InterpupillaryDistance");
  if (text.empty()) return kDefaultEyeSeparation;
  char* end = nullptr;
  double mm = std::strtod(text.c_str(), &end);
  // Leftover characters reject input such as "64mm", and the negated range test also rejects NaN,
  // for which both comparisons are false.
  if (*end || !(mm >= 0 && mm <= 100)) {
    static bool warned = false;
    if (!warned)
      qm::Log::warning("InterpupillaryDistance must be millimetres from 0 to 100, not \"" + text + "\"; using 64");
    warned = true;
    return kDefaultEyeSeparation;
  }
  // Millimetres to metres: 64 becomes 0.064.
  return static_cast<float>(mm / 1000.0);
}

std::vector<CameraView::Eye> CameraView::eyes(const qm::Camera& camera, const UiLayout::Letterbox& area,
                                              float eyeSeparation) {
  std::vector<Eye> out;
  int count = camera.stereo ? 2 : 1;
  // The limits keep the projection finite: an angle of 0 or 180 degrees or equal planes would
  // divide by zero or blow up. The far plane is at least twice the near one.
  float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
  float nearPlane = std::max(camera.nearClipPlane, 1e-4f), farPlane = std::max(camera.farClipPlane, nearPlane * 2);
  for (int i = 0; i < count; ++i) {
    Eye e;
    e.viewport = area;
    e.viewport.width = area.width / static_cast<float>(count);
    // For an area 1000 wide at x = 0, the stereo viewports start at 0 and 500, each 500 wide; the
    // aspect below is taken from that half.
    e.viewport.x = area.x + e.viewport.width * static_cast<float>(i);
    float offset = count == 1 ? 0.0f : (i == 0 ? -eyeSeparation / 2 : eyeSeparation / 2);
    e.view = viewOf(camera, offset);
    float aspect = e.viewport.height > 0 ? e.viewport.width / e.viewport.height : 1.0f;
    e.projection = glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane);
    out.push_back(e);
  }
  return out;
}

std::optional<qm::Ray> CameraView::ray(const qm::Camera& camera, const UiLayout::Letterbox& area, glm::vec2 p) {
  for (const Eye& e : eyes(camera, area)) {
    const auto& v = e.viewport;
    if (p.x < v.x || p.x > v.x + v.width || p.y < v.y || p.y > v.y + v.height) continue;
    // With the right viewport from 500 to 1000, x = 750 gives 250 / 500 * 2 - 1 = 0, its middle.
    glm::vec2 ndc{(p.x - v.x) / v.width * 2 - 1, (p.y - v.y) / v.height * 2 - 1};
    glm::mat4 inv = glm::inverse(e.projection * e.view);
    // The same point on the near (-1) and far (1) plane; after the division by w, the line between
    // them is the ray, which starts on the near plane.
    glm::vec4 a = inv * glm::vec4(ndc, -1, 1), b = inv * glm::vec4(ndc, 1, 1);
    glm::vec3 from = glm::vec3(a) / a.w, to = glm::vec3(b) / b.w;
    return qm::Ray{from, glm::normalize(to - from)};
  }
  return std::nullopt;
}

std::optional<glm::vec2> CameraView::project(const qm::Camera& camera, const UiLayout::Letterbox& area,
                                             const glm::vec3& world) {
  // For a stereo camera this is the left eye.
  Eye e = eyes(camera, area).front();
  glm::vec4 clip = e.projection * e.view * glm::vec4(world, 1);
  // Here w is the distance in front of the eye; at or below 0 the division would fail or mirror
  // the point. A point in front but out of view still gets a position, outside the viewport.
  if (clip.w <= 0) return std::nullopt;
  glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return glm::vec2{e.viewport.x + (ndc.x + 1) / 2 * e.viewport.width,
                   e.viewport.y + (ndc.y + 1) / 2 * e.viewport.height};
}
