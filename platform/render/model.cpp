/*
 * Turns a glTF file, from disk or memory, into a flat list of named nodes with transforms relative
 * to the model and drawable parts. Both load() overloads check the size, let tinygltf parse while
 * loadPicture() gathers textures, then call build(), which walks the node tree through a Reader.
 * Parsing must come first, because materials look up the pictures gathered during it. The Reader
 * checks indices and byte ranges before it reads, and a broken rule or limit is thrown as a
 * ModelError, so no half-built model is returned.
 */
#include "platform/render/model.h"

#include "platform/net/picture_decoder.h"

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <stb_image.h>
#include <tiny_gltf.h>

namespace qm {

namespace {

constexpr int kTriangles = 4; // glTF primitive mode
constexpr int kFloat = 5126;  // glTF component types
constexpr int kUByte = 5121, kUShort = 5123, kUInt = 5125;

// Pictures are decoded by our own decoder, after their declared size is checked, so a huge
// picture inside a model is refused before any pixel memory is taken.
struct Pictures {
  // Borrowed from the caller of load(); it must be set before the loader runs, as loadPicture()
  // reads it unchecked.
  const Model::Limits* limits = nullptr;
  // Keyed by glTF image index, which is what a texture's source refers to.
  std::map<int, std::shared_ptr<Texture>> decoded;
};

// Called by tinygltf for each image it loads; returning false with a text in err makes the whole
// load fail.
bool loadPicture(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
  auto& pictures = *static_cast<Pictures*>(user);
  int w = 0, h = 0, n = 0;
  // Reads the size from the header without decoding any pixels.
  if (!stbi_info_from_memory(bytes, size, &w, &h, &n)) {
    *err += "picture " + std::to_string(index) + " cannot be decoded";
    return false;
  }
  // Widened before multiplying: 50000 × 50000 is 2.5 billion, more than a 32-bit int holds.
  if (static_cast<long long>(w) * h > pictures.limits->texturePixels) {
    *err += "picture " + std::to_string(index) + " is " + std::to_string(w) + "x" + std::to_string(h) +
            " pixels, more than " + std::to_string(pictures.limits->texturePixels) + " in all";
    return false;
  }
  // Decoded when first drawn (an explorer's model is loaded with the scene, shown much later);
  // a picture whose header cannot be read fails the model now.
  auto texture = PictureDecoder::decodeDeferred(std::vector<uint8_t>(bytes, bytes + size));
  // A nameless texture 8 wide, where the header gave another width, is taken as a failed decode.
  // This has to run before the name is set below.
  if (texture->name.empty() && texture->width() == 8 && w != 8) {
    *err += "picture " + std::to_string(index) + " cannot be decoded";
    return false;
  }
  texture->name = image->name.empty() ? "picture" + std::to_string(index) : image->name;
  texture->mipmaps = true;
  // tinygltf's image gets the size alone; the picture itself stays with the texture.
  image->width = w;
  image->height = h;
  pictures.decoded[index] = texture;
  return true;
}

// Reads one parsed file and keeps its materials and meshes by index, so nodes that use the same
// mesh share its vertex data. It holds references to the parsed model and the limits, and must not
// outlive them.
class Reader {
public:
  Reader(const tinygltf::Model& gltf, const std::string& file, const Model::Limits& limits)
      : gltf_(gltf), file_(file), limits_(limits) {}

  // walk() cuts the leading file name and ": " off this message, so the two must change together.
  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw ModelError(file_ + ": " + where + ": " + what);
  }

  // The bytes of an accessor's elements, checked against its buffer view and buffer.
  struct View {
    // Points into the parsed buffer without owning it; element i starts at data + i * stride.
    const uint8_t* data = nullptr;
    size_t count = 0, stride = 0;
    int componentType = 0;
  };
  View view(int index, int type, std::vector<int> componentTypes, const std::string& where) const {
    if (index < 0 || static_cast<size_t>(index) >= gltf_.accessors.size())
      fail(where, "accessor " + std::to_string(index) + " does not exist");
    const auto& a = gltf_.accessors[static_cast<size_t>(index)];
    const std::string at = where + ", accessor " + std::to_string(index);
    if (a.type != type) fail(at, "has the wrong element type");
    if (std::find(componentTypes.begin(), componentTypes.end(), a.componentType) == componentTypes.end())
      fail(at, "has the wrong component type");
    if (a.sparse.isSparse) fail(at, "is sparse, which models here do not use");
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= gltf_.bufferViews.size())
      fail(at, "has no buffer view");
    const auto& bv = gltf_.bufferViews[static_cast<size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= gltf_.buffers.size()) fail(at, "names a missing buffer");
    const auto& buffer = gltf_.buffers[static_cast<size_t>(bv.buffer)].data;
    const size_t components = static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)));
    const size_t element =
        components * static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)));
    // A stride of zero means the elements are packed: 12 bytes apart for three floats.
    const size_t stride = bv.byteStride ? bv.byteStride : element;
    if (stride < element) fail(at, "has a stride smaller than its elements");
    // Compares by subtraction, because offset + length could wrap round for huge values; the first
    // test keeps the subtraction from going below zero.
    if (bv.byteOffset > buffer.size() || bv.byteLength > buffer.size() - bv.byteOffset)
      fail(at, "its buffer view lies outside the buffer");
    // The last element needs its own size, not a full stride: 3 elements of 12 bytes at stride 16
    // need 2 × 16 + 12 = 44 bytes. The division comes first so that the multiplication after it
    // cannot overflow.
    if (a.count > 0 && (a.byteOffset > bv.byteLength || (a.count - 1) > (bv.byteLength - a.byteOffset) / stride ||
                        (a.count - 1) * stride + element > bv.byteLength - a.byteOffset))
      fail(at, "reads past the end of its buffer view");
    return {buffer.data() + bv.byteOffset + a.byteOffset, a.count, stride, a.componentType};
  }

  template <int N> std::vector<glm::vec<N, float>> floats(int index, const std::string& where) const {
    View v = view(index, N == 2 ? TINYGLTF_TYPE_VEC2 : TINYGLTF_TYPE_VEC3, {kFloat}, where);
    std::vector<glm::vec<N, float>> out(v.count);
    for (size_t i = 0; i < v.count; ++i) {
      // Copied as bytes, since an element in the buffer need not be aligned for a float.
      std::memcpy(&out[i], v.data + i * v.stride, sizeof(float) * N);
      // Infinity is refused as well as NaN, so later sums and transforms start from finite values.
      for (int k = 0; k < N; ++k)
        if (!std::isfinite(out[i][k]))
          fail(where, "accessor " + std::to_string(index) + " holds a value that is not a number");
    }
    return out;
  }

  std::vector<uint32_t> indices(int index, size_t vertices, const std::string& where) const {
    View v = view(index, TINYGLTF_TYPE_SCALAR, {kUByte, kUShort, kUInt}, where);
    std::vector<uint32_t> out(v.count);
    // One loop per element size, then the check over all of them.
    auto copy = [&](auto element) {
      // The argument of copy serves only to give the element type; narrower indices are widened to
      // 32 bits.
      for (size_t i = 0; i < v.count; ++i) {
        decltype(element) e;
        std::memcpy(&e, v.data + i * v.stride, sizeof e);
        out[i] = e;
      }
    };
    if (v.componentType == kUByte) copy(uint8_t{});
    else if (v.componentType == kUShort) copy(uint16_t{});
    else copy(uint32_t{});
    // flatNormals() uses these indices on the positions unchecked, so one out of range has to be
    // stopped here.
    for (uint32_t i : out)
      if (i >= vertices)
        fail(where, "index " + std::to_string(i) + " is beyond its " + std::to_string(vertices) + " vertices");
    return out;
  }

  std::shared_ptr<const Material> material(int index, const Pictures& pictures, const std::string& where) {
    // Primitives with the same material index share one Material. A negative index, meaning none,
    // gets a white lit material that is kept in the same way.
    if (auto it = materials_.find(index); it != materials_.end()) return it->second;
    auto m = std::make_shared<Material>();
    m->shader = "lit";
    if (index >= 0) {
      if (static_cast<size_t>(index) >= gltf_.materials.size())
        fail(where, "material " + std::to_string(index) + " does not exist");
      const auto& g = gltf_.materials[static_cast<size_t>(index)];
      m->name = g.name;
      const auto& pbr = g.pbrMetallicRoughness;
      // Without four factors the colour stays white.
      if (pbr.baseColorFactor.size() == 4)
        m->color = {static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                    static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
      if (g.extensions.count("KHR_materials_unlit")) m->shader = "unlit";
      if (int t = pbr.baseColorTexture.index; t >= 0) {
        if (static_cast<size_t>(t) >= gltf_.textures.size())
          fail(where, "texture " + std::to_string(t) + " does not exist");
        // A texture names an image by its source, and that index finds the picture stored while
        // parsing; a texture with no source ends in the error below.
        auto it = pictures.decoded.find(gltf_.textures[static_cast<size_t>(t)].source);
        if (it == pictures.decoded.end()) fail(where, "texture " + std::to_string(t) + " has no picture");
        m->mainTexture = it->second;
      }
      if (g.alphaMode == "BLEND") m->setFloat("blend", 1);
    }
    // Stored once complete, as a failure above throws before reaching this.
    materials_[index] = m;
    return m;
  }

  std::vector<Model::Part> mesh(int index, const Pictures& pictures) {
    // The copied parts still point to the same meshes, and a mesh used by several nodes counts
    // once towards the vertex and triangle limits.
    if (auto it = meshes_.find(index); it != meshes_.end()) return it->second;
    if (index < 0 || static_cast<size_t>(index) >= gltf_.meshes.size())
      fail("mesh " + std::to_string(index), "does not exist");
    const auto& g = gltf_.meshes[static_cast<size_t>(index)];
    std::vector<Model::Part> parts;
    for (size_t p = 0; p < g.primitives.size(); ++p) {
      const auto& prim = g.primitives[p];
      const std::string where =
          "mesh " + (g.name.empty() ? std::to_string(index) : g.name) + ", primitive " + std::to_string(p);
      // A mode of -1 is taken as unset, for which glTF's default is triangles.
      if (prim.mode != kTriangles && prim.mode != -1)
        fail(where, "draws no triangles (mode " + std::to_string(prim.mode) + ")");
      // Gives -1 for an attribute the primitive does not have.
      auto attr = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
      };
      if (attr("POSITION") < 0) fail(where, "has no positions");
      auto mesh = std::make_shared<Mesh>();
      mesh->name = g.name;
      mesh->positions = floats<3>(attr("POSITION"), where);
      // A running total over the whole model, so many small primitives meet the same limit as one
      // large one.
      vertices_ += mesh->positions.size();
      if (vertices_ > limits_.vertices)
        fail(where, "the model has more than " + std::to_string(limits_.vertices) + " vertices");
      if (attr("NORMAL") >= 0) mesh->normals = floats<3>(attr("NORMAL"), where);
      if (attr("TEXCOORD_0") >= 0) mesh->uvs = floats<2>(attr("TEXCOORD_0"), where);
      // Empty normals are allowed here and filled in below; any that are given must match the
      // positions one to one.
      if (!mesh->normals.empty() && mesh->normals.size() != mesh->positions.size())
        fail(where, "has a normal count unlike its position count");
      if (!mesh->uvs.empty() && mesh->uvs.size() != mesh->positions.size())
        fail(where, "has a texture-coordinate count unlike its position count");
      // Without indices the vertices are used in order, so 0, 1, 2 form the first triangle and 3,
      // 4, 5 the next.
      if (prim.indices >= 0) mesh->indices = indices(prim.indices, mesh->positions.size(), where);
      else
        for (uint32_t i = 0; i < mesh->positions.size(); ++i) mesh->indices.push_back(i);
      if (mesh->indices.size() % 3) fail(where, "has an index count that is not a multiple of three");
      triangles_ += mesh->triangleCount();
      if (triangles_ > limits_.triangles)
        fail(where, "the model has more than " + std::to_string(limits_.triangles) + " triangles");
      // Has to follow the index checks, because it reads positions through the indices.
      if (mesh->normals.empty()) flatNormals(*mesh);
      parts.push_back({mesh, material(prim.material, pictures, where)});
    }
    meshes_[index] = parts;
    return parts;
  }

  // Adds each triangle's normal to its three corners, so vertices shared between triangles come
  // out smoothed and unshared ones flat. The cross product is as long as twice the triangle's
  // area, so larger triangles weigh more: legs of 2 and 3 along x and y give (0, 0, 6).
  static void flatNormals(Mesh& m) {
    m.normals.assign(m.positions.size(), glm::vec3(0));
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
      glm::vec3 n = glm::cross(b - a, c - a);
      for (size_t k = 0; k < 3; ++k) m.normals[m.indices[i + k]] += n;
    }
    // The sum is zero for a vertex no triangle uses, for triangles without area, or when normals
    // cancel out; normalising it would give NaN, so it points up instead.
    for (auto& n : m.normals) n = glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
  }

  // A full matrix takes precedence; translation, rotation and scale are read only without one.
  static glm::mat4 localMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
      glm::mat4 m;
      // Both sides store columns first: element 12 goes to m[3][0], the x of the translation.
      for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
      return m;
    }
    // Built as translation × rotation × scale, so a point is scaled first and moved last. A
    // missing part leaves the matrix as it was.
    glm::mat4 m(1.0f);
    if (n.translation.size() == 3)
      m = glm::translate(m, glm::vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                      static_cast<float>(n.translation[2])));
    // glTF stores a quaternion as x, y, z, w, while this constructor takes w first.
    if (n.rotation.size() == 4)
      m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                    static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3)
      m = glm::scale(
          m, glm::vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])));
    return m;
  }

  // Adds the node before its children, so out is in depth-first order. A node reached by two paths
  // is added once for each, with its own transform.
  void walk(int index, const glm::mat4& parent, const Pictures& pictures, std::vector<Model::Node>& out, int depth) {
    if (index < 0 || static_cast<size_t>(index) >= gltf_.nodes.size())
      fail("node " + std::to_string(index), "does not exist");
    // Roots have depth 0, so 65 levels are allowed. This also ends the recursion when a node is,
    // directly or not, its own child.
    if (depth > 64 || out.size() >= limits_.nodes)
      fail("node " + std::to_string(index), "the node tree is too deep or too large");
    const auto& n = gltf_.nodes[static_cast<size_t>(index)];
    Model::Node node;
    node.name = n.name.empty() ? "node" + std::to_string(index) : n.name;
    node.transform = parent * localMatrix(n);
    if (n.mesh >= 0) {
      try {
        node.parts = mesh(n.mesh, pictures);
      } catch (const ModelError& e) {
        // Name the node too: that is what a scene refers to.
        std::string what = e.what();
        // Removes the file name and ": " before putting them back with the node: "a.glb: mesh 7:
        // does not exist" becomes "a.glb: node door, mesh 7: does not exist".
        throw ModelError(file_ + ": node " + node.name + ", " + what.substr(file_.size() + 2));
      }
    }
    // Copied out because node is moved from on the next line, and a reference into out could
    // dangle once the children are added.
    glm::mat4 transform = node.transform;
    out.push_back(std::move(node));
    for (int child : n.children) walk(child, transform, pictures, out, depth + 1);
  }

private:
  const tinygltf::Model& gltf_;
  std::string file_;
  const Model::Limits& limits_;
  std::map<int, std::shared_ptr<const Material>> materials_;
  std::map<int, std::vector<Model::Part>> meshes_;
  size_t vertices_ = 0, triangles_ = 0;
};

} // namespace

namespace {

void build(const tinygltf::Model& gltf, const std::string& name, const Model::Limits& limits,
           std::vector<Model::Node>& nodes, const Pictures& pictures) {
  // Buffers may come from files beside the model, which the size check on the main file does not
  // cover.
  for (const auto& b : gltf.buffers)
    if (b.data.size() > limits.fileBytes)
      throw ModelError(name + ": buffer " + b.name + " is larger than " + std::to_string(limits.fileBytes) + " bytes");
  Reader reader(gltf, name, limits);
  std::vector<int> roots;
  // Takes the default scene if it is valid, otherwise the first scene; with no scenes at all, each
  // node is used as a root.
  if (gltf.defaultScene >= 0 && static_cast<size_t>(gltf.defaultScene) < gltf.scenes.size())
    roots = gltf.scenes[static_cast<size_t>(gltf.defaultScene)].nodes;
  else if (!gltf.scenes.empty()) roots = gltf.scenes[0].nodes;
  else
    for (size_t i = 0; i < gltf.nodes.size(); ++i) roots.push_back(static_cast<int>(i));
  for (int root : roots) reader.walk(root, glm::mat4(1.0f), pictures, nodes, 0);
}

// Trims the trailing newlines of the loader's text, and puts "unreadable" in its place when
// nothing is left.
[[noreturn]] void refuse(const std::string& name, std::string err) {
  while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
  throw ModelError(name + ": not a valid glTF 2.0 file: " + (err.empty() ? "unreadable" : err));
}

// File access for a model in memory: only what the FileSource gives, by normalised relative path.
struct MemoryFiles {
  Model::FileSource files;
  // Keeps files already fetched, so exists() followed by readWhole() asks the source once. Map
  // entries do not move, so pointers given out by find() stay valid as more files are added.
  std::map<std::string, std::vector<uint8_t>> read;

  // Resolves "." and ".." by text alone: "tex/../a.png" becomes "a.png". A path that climbs above
  // its start, such as "../a.png", one that begins with a slash, or one that comes out empty gives
  // nothing.
  static std::optional<std::string> normal(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      std::string part = path.substr(start, end - start);
      if (part == "..") {
        if (parts.empty()) return std::nullopt;
        parts.pop_back();
      } else if (!part.empty() && part != ".") parts.push_back(part);
      start = end + 1;
    }
    if (parts.empty() || path.starts_with("/")) return std::nullopt;
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
  }
  const std::vector<uint8_t>* find(const std::string& path) {
    auto n = normal(path);
    if (!n) return nullptr;
    if (auto it = read.find(*n); it != read.end()) return &it->second;
    // With no source set, no side file is found. A miss is not remembered, so the source is asked
    // again next time.
    auto bytes = files ? files(*n) : std::nullopt;
    if (!bytes) return nullptr;
    return &read.emplace(*n, std::move(*bytes)).first->second;
  }
  static bool exists(const std::string& path, void* user) {
    return static_cast<MemoryFiles*>(user)->find(path) != nullptr;
  }
  // Hands the path on unchanged, so "~" or a variable in it is not expanded.
  static std::string expand(const std::string& path, void*) { return path; }
  static bool readWhole(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const auto* bytes = static_cast<MemoryFiles*>(user)->find(path);
    if (!bytes) {
      if (err) *err += "no file " + path + " beside the model\n";
      return false;
    }
    *out = *bytes;
    return true;
  }
  static bool writeWhole(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are never written\n";
    return false;
  }
};

} // namespace

std::shared_ptr<const Model> Model::load(const std::filesystem::path& file, const Limits& limits) {
  const std::string name = file.filename().string();
  // The error_code form does not throw a filesystem error, so an unreadable file is reported as a
  // ModelError like other failures.
  std::error_code ec;
  auto bytes = std::filesystem::file_size(file, ec);
  if (ec) throw ModelError(name + ": cannot read the file");
  if (bytes > limits.fileBytes)
    throw ModelError(name + ": the file has " + std::to_string(bytes) + " bytes, more than " +
                     std::to_string(limits.fileBytes));

  tinygltf::TinyGLTF loader;
  Pictures pictures;
  pictures.limits = &limits;
  // Must be set before loading; pictures is a local that lasts through both the parse and build().
  loader.SetImageLoader(&loadPicture, &pictures);
  tinygltf::Model gltf;
  std::string err, warn;
  // Only the exact extension .glb selects the binary reader; other names are read as JSON text.
  bool binary = file.extension() == ".glb";
  bool ok = binary ? loader.LoadBinaryFromFile(&gltf, &err, &warn, file.string())
                   : loader.LoadASCIIFromFile(&gltf, &err, &warn, file.string());
  if (!ok) refuse(name, err);
  auto model = std::make_shared<Model>();
  // The model's name drops the extension, while error messages keep it: "door" against "door.glb".
  model->name_ = file.stem().string();
  build(gltf, name, limits, model->nodes_, pictures);
  return model;
}

std::shared_ptr<const Model> Model::load(const std::vector<uint8_t>& bytes, const std::string& name, FileSource files,
                                         const Limits& limits) {
  const std::string base = std::filesystem::path(name).filename().string();
  if (bytes.size() > limits.fileBytes)
    throw ModelError(base + ": the file has " + std::to_string(bytes.size()) + " bytes, more than " +
                     std::to_string(limits.fileBytes));
  tinygltf::TinyGLTF loader;
  Pictures pictures;
  pictures.limits = &limits;
  loader.SetImageLoader(&loadPicture, &pictures);
  // The callbacks below receive a pointer to this local, so it has to stay in place until loading
  // is done.
  MemoryFiles memory{std::move(files), {}};
  loader.SetFsCallbacks(
      {&MemoryFiles::exists, &MemoryFiles::expand, &MemoryFiles::readWhole, &MemoryFiles::writeWhole, &memory});
  tinygltf::Model gltf;
  std::string err, warn;
  // Side files are looked for from this folder: "models/a.gltf" naming "tex/b.png" asks for
  // "models/tex/b.png".
  const std::string dir = std::filesystem::path(name).parent_path().string();
  const bool binary = std::filesystem::path(name).extension() == ".glb";
  const auto length = static_cast<unsigned int>(bytes.size());
  bool ok =
      binary ? loader.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(), length, dir)
             : loader.LoadASCIIFromString(&gltf, &err, &warn, reinterpret_cast<const char*>(bytes.data()), length, dir);
  if (!ok) refuse(base, err);
  auto model = std::make_shared<Model>();
  model->name_ = std::filesystem::path(name).stem().string();
  build(gltf, base, limits, model->nodes_, pictures);
  return model;
}

// Names need not be unique; the first in depth-first order is returned, or null if none matches.
// The pointer is valid as long as the model lives.
const Model::Node* Model::node(const std::string& name) const {
  for (const auto& n : nodes_)
    if (n.name == name) return &n;
  return nullptr;
}

} // namespace qm
