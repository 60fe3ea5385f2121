/*
 * Each builder lays out rows of vertices and joins them by index into triangles. Round shapes
 * repeat the first column at the end of a row, at the same place but with the other texture edge,
 * so the picture does not run backwards across the seam. Normals come from a formula where the
 * shape allows it and from the triangles otherwise. The last two functions change a finished mesh:
 * roughen() needs its normals already set, and merge() appends one mesh to another.
 */
#include "tools/explorer_models/shape_builder.h"

#include <cmath>
#include <map>
#include <tuple>

namespace {

constexpr float kPi = 3.14159265358979f;

// The curve passes through the control points themselves: f = 0 gives b and f = 1 gives c, while a
// and d only set the slopes. The list must not be empty.
glm::vec3 catmullRom(const std::vector<glm::vec3>& p, float t) {
  const float segments = static_cast<float>(p.size() - 1);
  // Stops just short of the end so that t = 1 still falls in the last segment: four points give s
  // = 2.9999, i = 2 and f close to 1.
  float s = std::min(t * segments, segments - 1e-4f);
  int i = static_cast<int>(std::floor(s));
  float f = s - static_cast<float>(i);
  // The first and last segments lack an outer neighbour, so the end point is used twice.
  auto at = [&](int k) { return p[static_cast<size_t>(std::clamp(k, 0, static_cast<int>(p.size()) - 1))]; };
  glm::vec3 a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
  return 0.5f * ((2.0f * b) + (-a + c) * f + (2.0f * a - 5.0f * b + 4.0f * c - d) * f * f +
                 (-a + 3.0f * b - 3.0f * c + d) * f * f * f);
}

// Smooth normals from the triangles, for shapes whose surface was bent.
void smoothNormals(GlbWriter::Primitive& p) {
  for (auto& v : p.vertices) v.normal = glm::vec3(0);
  for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
    auto& a = p.vertices[p.indices[i]];
    auto& b = p.vertices[p.indices[i + 1]];
    auto& c = p.vertices[p.indices[i + 2]];
    // The cross product is left at its full length, twice the triangle's area, so larger triangles
    // weigh more in the average.
    glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    a.normal += n;
    b.normal += n;
    c.normal += n;
  }
  // A vertex with no triangle, or only triangles without area, has no direction to normalise and
  // gets +y instead of NaN.
  for (auto& v : p.vertices) v.normal = glm::length(v.normal) > 1e-12f ? glm::normalize(v.normal) : glm::vec3(0, 1, 0);
}

// A grid of (columns + 1) × (rows + 1) vertices joined into quads.
void grid(GlbWriter::Primitive& p, uint32_t base, int columns, int rows) {
  const auto w = static_cast<uint32_t>(columns + 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      uint32_t i = base + static_cast<uint32_t>(r) * w + static_cast<uint32_t>(c);
      // Splits the quad along one diagonal. The order turns the face outward when the columns and
      // rows run as in ellipsoid(), so reversing either one turns the surface inside out.
      p.indices.insert(p.indices.end(), {i, i + w, i + 1, i + 1, i + w, i + w + 1});
    }
}

} // namespace

GlbWriter::Primitive ShapeBuilder::ellipsoid(glm::vec3 center, glm::vec3 radii, int segments, int rings,
                                             const std::function<glm::vec3(glm::vec3, glm::vec3)>& bend) {
  Primitive p;
  // Both counts are inclusive, giving (rings + 1) × (segments + 1) vertices. Each pole is a whole
  // row of vertices at one point, differing only in u.
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / static_cast<float>(rings);
    float lat = kPi * v;
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float lon = 2 * kPi * u;
      // The same mapping as PlanetPainter::surface(), so the two must change together or the
      // pictures shift on the sphere. A quarter of the way round, u = 0.25, faces +z.
      glm::vec3 unit(-std::cos(lon) * std::sin(lat), std::cos(lat), std::sin(lon) * std::sin(lat));
      glm::vec3 point = unit * radii;
      if (bend) point = bend(unit, point);
      // Dividing by the radii gives an ellipsoid's true normal: with radii (2, 1, 1), a unit
      // direction midway between x and y gets a normal leaning towards y. No radius may be zero.
      glm::vec3 normal = glm::normalize(unit / radii);
      p.vertices.push_back({center + point, normal, {u, v}});
    }
  }
  grid(p, 0, segments, rings);
  // Bending invalidates the normals computed above, so they are replaced from the moved triangles.
  if (bend) smoothNormals(p);
  return p;
}

GlbWriter::Primitive ShapeBuilder::tube(const std::vector<glm::vec3>& points, const std::function<float(float)>& radius,
                                        int samples, int sides) {
  Primitive p;
  glm::vec3 up(0, 0, 1);
  std::vector<glm::vec3> centres;
  for (int i = 0; i <= samples; ++i)
    centres.push_back(catmullRom(points, static_cast<float>(i) / static_cast<float>(samples)));
  for (int i = 0; i <= samples; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(samples);
    // Uses the neighbours on both sides, and at the two ends the end point itself with its one
    // neighbour. Centres that coincide would leave no direction to normalise.
    glm::vec3 tangent = glm::normalize(centres[static_cast<size_t>(std::min(i + 1, samples))] -
                                       centres[static_cast<size_t>(std::max(i - 1, 0))]);
    glm::vec3 side = glm::cross(tangent, up);
    // A tangent along z makes the cross product with up vanish, so the x axis stands in.
    if (glm::length(side) < 1e-4f) side = glm::cross(tangent, glm::vec3(1, 0, 0));
    side = glm::normalize(side);
    glm::vec3 other = glm::normalize(glm::cross(side, tangent));
    for (int s = 0; s <= sides; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
      glm::vec3 n = side * std::cos(a) + other * std::sin(a);
      // The normal points straight out from the centre line and ignores any change of radius along
      // the tube.
      p.vertices.push_back(
          {centres[static_cast<size_t>(i)] + n * radius(t), n, {static_cast<float>(s) / static_cast<float>(sides), t}});
    }
  }
  grid(p, 0, sides, samples);
  // Caps: a fan at each end.
  for (int end = 0; end < 2; ++end) {
    int ring = end == 0 ? 0 : samples;
    glm::vec3 c = centres[static_cast<size_t>(ring)];
    glm::vec3 n =
        glm::normalize(end == 0 ? centres[0] - centres[1]
                                : centres[static_cast<size_t>(samples)] - centres[static_cast<size_t>(samples - 1)]);
    auto centre = static_cast<uint32_t>(p.vertices.size());
    p.vertices.push_back({c, n, {0.5f, static_cast<float>(end)}});
    // The fan reuses the rim vertices of the tube's first or last row, so just the centre vertex
    // carries the cap's own normal. With 8 sides and 10 samples the last row starts at vertex 90.
    auto first = static_cast<uint32_t>(ring * (sides + 1));
    for (int s = 0; s < sides; ++s) {
      uint32_t a = first + static_cast<uint32_t>(s), b = a + 1;
      if (end == 0) p.indices.insert(p.indices.end(), {centre, b, a});
      else p.indices.insert(p.indices.end(), {centre, a, b});
    }
  }
  return p;
}

GlbWriter::Primitive ShapeBuilder::lathe(const std::vector<glm::vec2>& profile, float depthRatio, int sides,
                                         glm::vec3 offset) {
  Primitive p;
  // The profile needs at least two points, since rows is a divisor below.
  const int rows = static_cast<int>(profile.size()) - 1;
  for (int r = 0; r <= rows; ++r) {
    glm::vec2 q = profile[static_cast<size_t>(r)];
    for (int s = 0; s <= sides; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
      // The profile's x is the height and its y the half-width: (1, 0.5) with a depthRatio of 0.6
      // reaches 0.5 along x and 0.3 along z. Heights must rise along the profile for the faces to
      // point outward, and an end is closed only if its half-width is 0.
      glm::vec3 point(q.y * std::cos(a), q.x, q.y * depthRatio * std::sin(a));
      p.vertices.push_back(
          {offset + point,
           glm::vec3(0),
           {static_cast<float>(s) / static_cast<float>(sides), static_cast<float>(r) / static_cast<float>(rows)}});
    }
  }
  grid(p, 0, sides, rows);
  // The normals were stored as zero above and get their values here.
  smoothNormals(p);
  return p;
}

GlbWriter::Primitive ShapeBuilder::ring(float inner, float outer, int segments) {
  Primitive p;
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    glm::vec3 d(std::cos(a), 0, std::sin(a));
    float v = static_cast<float>(s) / static_cast<float>(segments);
    // Vertices come in pairs, inner at even and outer at odd indices, which the index loop below
    // relies on.
    p.vertices.push_back({d * inner, {0, 1, 0}, {0, v}});
    p.vertices.push_back({d * outer, {0, 1, 0}, {1, v}});
  }
  for (int s = 0; s < segments; ++s) {
    auto i = static_cast<uint32_t>(2 * s);
    p.indices.insert(p.indices.end(), {i, i + 1, i + 2, i + 2, i + 1, i + 3});
  }
  return p;
}

void ShapeBuilder::roughen(Primitive& p, const std::function<float(glm::vec3)>& offset) {
  // Moves along the old normals, so vertices sharing a place stay together only if their normals
  // agree as well.
  for (auto& v : p.vertices) v.position += v.normal * offset(v.position);
  smoothNormals(p);
  // Vertices at one place (a seam, a cap's rim) share the sum of their normals.
  auto key = [](glm::vec3 q) {
    return std::make_tuple(std::lround(q.x * 1e5f), std::lround(q.y * 1e5f), std::lround(q.z * 1e5f));
  };
  std::map<std::tuple<long, long, long>, glm::vec3> sums;
  // All sums are finished before any normal is overwritten; a single pass would mix old and new
  // values.
  for (const auto& v : p.vertices) sums[key(v.position)] += v.normal;
  for (auto& v : p.vertices) {
    glm::vec3 n = sums[key(v.position)];
    if (glm::length(n) > 1e-12f) v.normal = glm::normalize(n);
  }
}

void ShapeBuilder::merge(Primitive& a, const Primitive& b) {
  // Taken before the insert, because b's indices must shift by a's old vertex count: with 10
  // vertices in a, b's index 3 becomes 13. The two must be different meshes, as a grows while b is
  // read.
  auto base = static_cast<uint32_t>(a.vertices.size());
  a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
  for (uint32_t i : b.indices) a.indices.push_back(base + i);
}
