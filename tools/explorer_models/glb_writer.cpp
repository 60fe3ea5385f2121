/*
 * Collects materials, pictures and nodes in memory, then lays them out as one binary buffer with a
 * JSON description and saves both as a single .glb. The two add methods only append to the
 * writer's vectors; the layout happens in the write step, which leaves those vectors unchanged.
 * Primitives refer to materials by index, so the order of adding is the order in the file.
 * Geometry enters the buffer first and pictures after it, and the JSON is turned into text only
 * once the buffer's final length is known.
 */
#include "tools/explorer_models/glb_writer.h"

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

using nlohmann::json;

int GlbWriter::addMaterial(const std::string& name, glm::vec4 color, const std::vector<uint8_t>& png, bool blend,
                           bool unlit) {
  int image = -1;
  // With no picture the index stays -1, which write() reads as "no texture". Each picture gets its
  // own entry, even if the same bytes were added before.
  if (!png.empty()) {
    image = static_cast<int>(images_.size());
    images_.push_back(png);
  }
  materials_.push_back({name, color, image, blend, unlit});
  return static_cast<int>(materials_.size() - 1);
}

void GlbWriter::addNode(const std::string& name, glm::vec3 translation, const std::vector<Primitive>& primitives) {
  nodes_.push_back({name, translation, primitives});
}

namespace {

// glTF needs 4-byte components to start at multiples of 4. A buffer of 5 bytes grows to 8; one of
// 8 stays as it is.
void pad(std::vector<uint8_t>& bin) {
  while (bin.size() % 4) bin.push_back(0);
}

// Copies the elements' raw bytes, so T must be a plain type such as float or uint32_t. The offset
// is taken after padding and so points at the data itself. An empty vector is not copied, as its
// data() may be null.
template <class T> size_t append(std::vector<uint8_t>& bin, const std::vector<T>& data) {
  pad(bin);
  size_t at = bin.size();
  bin.resize(at + data.size() * sizeof(T));
  if (!data.empty()) std::memcpy(bin.data() + at, data.data(), data.size() * sizeof(T));
  return at;
}

json vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

} // namespace

void GlbWriter::write(const std::string& path) const {
  std::vector<uint8_t> bin;
  json doc = {{"asset", {{"version", "2.0"}, {"generator", "quillmere explorer_models"}}}, {"scene", 0}};
  json views = json::array(), accessors = json::array(), meshes = json::array(), nodes = json::array(),
       sceneNodes = json::array();
  auto view = [&](size_t offset, size_t length, int target) {
    json v = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
    // A target of 0 leaves the key out, as for pictures, which are neither vertex nor index data.
    if (target) v["target"] = target;
    views.push_back(v);
    return static_cast<int>(views.size() - 1);
  };
  for (const Node& node : nodes_) {
    json prims = json::array();
    for (const Primitive& p : node.primitives) {
      std::vector<float> positions, normals, uvs;
      // The bounds start inside out, so the first vertex replaces both. glTF requires min and max
      // on the position accessor.
      glm::vec3 lo(1e30f), hi(-1e30f);
      for (const Vertex& v : p.vertices) {
        positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
        normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
        uvs.insert(uvs.end(), {v.uv.x, v.uv.y});
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
      }
      const size_t n = p.vertices.size();
      int pv = view(append(bin, positions), positions.size() * 4, 34962);
      int nv = view(append(bin, normals), normals.size() * 4, 34962);
      int uv = view(append(bin, uvs), uvs.size() * 4, 34962);
      int iv = view(append(bin, p.indices), p.indices.size() * 4, 34963);
      // The four accessors below must be pushed in this order, because the primitive finds them by
      // counting from base. For a second primitive base is 4: normals are 5, texture coordinates 6
      // and indices 7.
      int base = static_cast<int>(accessors.size());
      accessors.push_back({{"bufferView", pv},
                           {"componentType", 5126},
                           {"count", n},
                           {"type", "VEC3"},
                           {"min", vec(lo)},
                           {"max", vec(hi)}});
      accessors.push_back({{"bufferView", nv}, {"componentType", 5126}, {"count", n}, {"type", "VEC3"}});
      accessors.push_back({{"bufferView", uv}, {"componentType", 5126}, {"count", n}, {"type", "VEC2"}});
      accessors.push_back(
          {{"bufferView", iv}, {"componentType", 5125}, {"count", p.indices.size()}, {"type", "SCALAR"}});
      prims.push_back({{"attributes", {{"POSITION", base}, {"NORMAL", base + 1}, {"TEXCOORD_0", base + 2}}},
                       {"indices", base + 3},
                       {"material", p.material},
                       {"mode", 4}});
    }
    meshes.push_back({{"name", node.name}, {"primitives", prims}});
    nodes.push_back({{"name", node.name}, {"mesh", meshes.size() - 1}, {"translation", vec(node.translation)}});
    sceneNodes.push_back(nodes.size() - 1);
  }
  json images = json::array(), textures = json::array(), materials = json::array();
  bool unlit = false;
  for (const auto& png : images_) {
    images.push_back({{"bufferView", view(append(bin, png), png.size(), 0)}, {"mimeType", "image/png"}});
    // The size is read before the push, so texture i names image i, and a material's image index
    // can serve as its texture index.
    textures.push_back({{"source", textures.size()}, {"sampler", 0}});
  }
  for (const Material& m : materials_) {
    json pbr = {{"baseColorFactor", json::array({m.color.r, m.color.g, m.color.b, m.color.a})},
                {"metallicFactor", 0.0},
                {"roughnessFactor", 0.9}};
    if (m.image >= 0) pbr["baseColorTexture"] = {{"index", m.image}};
    // Blended materials are drawn from both sides, so a thin translucent sheet is visible from
    // behind too.
    json j = {{"name", m.name}, {"pbrMetallicRoughness", pbr}, {"doubleSided", m.blend}};
    if (m.blend) j["alphaMode"] = "BLEND";
    if (m.unlit) {
      j["extensions"] = {{"KHR_materials_unlit", json::object()}};
      unlit = true;
    }
    materials.push_back(j);
  }
  // Padding comes before the length is recorded, so the JSON and the chunk header state the same
  // size.
  pad(bin);
  doc["buffers"] = json::array({{{"byteLength", bin.size()}}});
  doc["bufferViews"] = views;
  doc["accessors"] = accessors;
  doc["meshes"] = meshes;
  doc["nodes"] = nodes;
  doc["scenes"] = json::array({{{"nodes", sceneNodes}}});
  doc["materials"] = materials;
  if (unlit) doc["extensionsUsed"] = json::array({"KHR_materials_unlit"});
  // glTF does not allow empty arrays, so these keys appear only when there is a picture.
  if (!images.empty()) {
    doc["images"] = images;
    doc["textures"] = textures;
    doc["samplers"] = json::array({{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 10497}, {"wrapT", 33071}}});
  }
  std::string text = doc.dump();
  while (text.size() % 4) text.push_back(' ');
  // Shifting writes the low byte first on any host, as the format demands: 2 becomes 02 00 00 00.
  auto u32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  std::vector<uint8_t> file;
  u32(file, 0x46546C67); // "glTF"
  u32(file, 2);
  // The total counts the 12-byte file header and an 8-byte header per chunk: 400 bytes of JSON and
  // 1000 of data give 1428.
  u32(file, static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
  u32(file, static_cast<uint32_t>(text.size()));
  u32(file, 0x4E4F534A); // "JSON"
  file.insert(file.end(), text.begin(), text.end());
  u32(file, static_cast<uint32_t>(bin.size()));
  u32(file, 0x004E4942); // "BIN"
  file.insert(file.end(), bin.begin(), bin.end());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // A failed open or write leaves the stream in a failed state, so this one check covers those as
  // well as the flush.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}
