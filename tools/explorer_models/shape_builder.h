// Triangle meshes for the generated models: spheres and ellipsoids (optionally bent by a
// function of the unit direction), tubes along a smooth curve through control points (closed
// with caps), bodies of revolution with an elliptic cross-section, flat rings, and uneven
// surfaces made from any of them. Pure
// functions of their arguments.
#pragma once

#include "tools/explorer_models/glb_writer.h"

#include <functional>
#include <vector>

class ShapeBuilder {
public:
  using Primitive = GlbWriter::Primitive;

  // Texture coordinates: u round the equator from -x, v from the north pole (0) to the south (1).
  static Primitive ellipsoid(glm::vec3 center, glm::vec3 radii, int segments, int rings,
                             const std::function<glm::vec3(glm::vec3 unit, glm::vec3 point)>& bend = {});
  // A tube along the Catmull-Rom curve through `points`, radius(t) with t from 0 to 1.
  static Primitive tube(const std::vector<glm::vec3>& points, const std::function<float(float)>& radius, int samples,
                        int sides);
  // A surface of revolution about the y axis: profile points (y, half-width); depth = width × depthRatio.
  static Primitive lathe(const std::vector<glm::vec2>& profile, float depthRatio, int sides,
                         glm::vec3 offset = glm::vec3(0));
  // A flat ring in the xz plane; u runs from the inner edge (0) to the outer (1).
  static Primitive ring(float inner, float outer, int segments);
  // Moves every vertex along its normal by offset(position), then recomputes smooth normals (the
  // same on both sides of a seam), for organs with an uneven surface.
  static void roughen(Primitive& p, const std::function<float(glm::vec3)>& offset);
  // Appends b's triangles to a (same material).
  static void merge(Primitive& a, const Primitive& b);
};
