/*
 * Loads glTF models from the source tree and from small texts built here, and checks both what is
 * read and what is refused. triangle writes a one-triangle .gltf whose buffer base64 turns into a
 * data URI, and each of its arguments can spoil one part of it. The texts are saved through the
 * fixture's asset call and loaded either directly, where a failure is a ModelError, or through a
 * scene that names the model, where it is a SceneError that also gives the object.
 */
#include "support/engine_fixture.h"

#include "platform/render/model.h"
#include "platform/render/renderer.h"

#include <cmath>
#include <cstring>

namespace {

// Three bytes make 24 bits, written as four characters of 6 bits each. A short last group is
// filled up with zero bits and marked with '='. The single byte 1 gives n = 0x010000, then the
// table indices 0 and 16, so the result is "AQ==".
std::string base64(const std::vector<uint8_t>& bytes) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += table[(n >> 18) & 63];
    out += table[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? table[n & 63] : '=';
  }
  return out;
}

// One triangle in a .gltf with its buffer inline; `index`, `position` and `count` break it.
std::string triangle(uint16_t lastIndex = 2, float firstX = 0, int positionCount = 3) {
  // The 44 bytes are nine floats (36), three 16-bit indices (6) and two bytes of padding. The
  // buffer views in the JSON repeat these offsets and lengths as plain text, so a change of layout
  // has to be made in both places.
  std::vector<uint8_t> bin(44, 0);
  const float positions[9] = {firstX, 0, 0, 1, 0, 0, 0, 1, 0};
  const uint16_t indices[3] = {0, 1, lastIndex};
  std::memcpy(bin.data(), positions, sizeof positions);
  std::memcpy(bin.data() + 36, indices, sizeof indices);
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Tri", "mesh": 0, "translation": [1, 2, 3]}],
    "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
    "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,)" +
         base64(bin) + R"("}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" +
         std::to_string(positionCount) + R"(, "type": "VEC3",
                   "min": [0, 0, 0], "max": [1, 1, 0]},
                  {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
}

class ModelTest : public EngineTest {
protected:
  // Points into the source tree and not at the files a test writes with asset(), so the tests
  // using it need the real models to be there.
  std::filesystem::path models = std::filesystem::path(QM_SOURCE_DIR) / "assets" / "models";
};

TEST_F(ModelTest, TheExplorersModelsLoadWithTheirNodesNormalsAndPictures) {
  auto body = qm::Model::load(models / "human_body.glb");
  for (const char* name :
       {"Body", "Oesophagus", "Stomach", "Liver", "Pancreas", "SmallIntestine", "LargeIntestine", "Rectum"}) {
    SCOPED_TRACE(name);
    const qm::Model::Node* node = body->node(name);
    // Fatal checks here, because the lines after them dereference the node and its first part.
    ASSERT_NE(node, nullptr);
    ASSERT_FALSE(node->parts.empty());
    const qm::Mesh& mesh = *node->parts[0].mesh;
    EXPECT_GT(mesh.triangleCount(), 100u);
    // Normals and uvs run parallel to the positions, one of each per vertex.
    EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
    EXPECT_EQ(mesh.uvs.size(), mesh.positions.size());
  }
  EXPECT_LT(body->node("Body")->parts[0].material->color.a, 1.0f); // the outline lets the organs show
  EXPECT_LT(body->node("Liver")->transform[3].x, 0.0f);            // on the figure's right

  auto solar = qm::Model::load(models / "solar_system.glb");
  for (const char* name :
       {"Sun", "Mercury", "Venus", "Earth", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"}) {
    SCOPED_TRACE(name);
    const qm::Model::Node* node = solar->node(name);
    ASSERT_NE(node, nullptr);
    // Looks at the first part only; Saturn's second part is counted further down.
    auto texture = node->parts[0].material->mainTexture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 2 * texture->height());
  }
  EXPECT_EQ(solar->node("Saturn")->parts.size(), 2u); // and its ring
}

TEST_F(ModelTest, BrokenAndOversizedModelsAreRefusedWithTheirPlace) {
  struct Case {
    const char* name;
    std::string text;
    qm::Model::Limits limits;
    // Empty when the model must load, otherwise a fragment of the expected message.
    const char* error;
  };
  qm::Model::Limits few;
  // One less than the triangle has, so a valid text is refused for its vertex count alone.
  few.vertices = 2;
  const Case cases[] = {
      {"good", triangle(), {}, ""},
      {"index", triangle(7), {}, "node Tri, mesh Tri, primitive 0: index 7 is beyond its 3 vertices"},
      {"nan", triangle(2, std::nanf("")), {}, "holds a value that is not a number"},
      {"count", triangle(2, 0, 9), {}, "accessor 0: reads past the end of its buffer view"},
      {"json", "{\"asset\": {\"version\": \"2.0\"", {}, "not a valid glTF 2.0 file"},
      {"vertices", triangle(), few, "the model has more than 2 vertices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = asset(std::string("models/") + c.name + ".gltf", c.text);
    try {
      auto model = qm::Model::load(file, c.limits);
      // Reached only after a successful load, so a row that expects an error fails here.
      EXPECT_STREQ(c.error, "");
      // glm matrices are indexed by column, and column 3 holds the node's translation.
      EXPECT_EQ(model->node("Tri")->transform[3], glm::vec4(1, 2, 3, 1));
      EXPECT_EQ(model->node("Tri")->parts[0].mesh->normals[0], glm::vec3(0, 0, 1)); // made from the faces when missing
    } catch (const qm::ModelError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(c.name) + ".gltf: "), std::string::npos) << e.what();
      // An empty fragment is found in every string, so without this check the "good" row would
      // pass even when its load threw.
      EXPECT_NE(*c.error, '\0') << e.what();
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }

  // A picture too large is refused from its header, a file too large from its size.
  qm::Model::Limits small;
  small.texturePixels = 100 * 100;
  // The inner try checks the message and then throws again, so that EXPECT_THROW still sees the
  // exception. The picture has 256 x 128 = 32768 pixels against a limit of 10000.
  EXPECT_THROW(
      try { qm::Model::load(models / "solar_system.glb", small); } catch (const qm::ModelError& e) {
        EXPECT_NE(std::string(e.what()).find("is 256x128 pixels, more than 10000"), std::string::npos) << e.what();
        throw;
      },
      qm::ModelError);
  // Puts the pixel limit back to its default, so the next refusal comes from the file size.
  small = {};
  small.fileBytes = 1000;
  EXPECT_THROW(qm::Model::load(models / "human_body.glb", small), qm::ModelError);
}

TEST_F(ModelTest, ASceneNamingABrokenModelOrAMissingNodeFailsToLoad) {
  asset("models/tri.gltf", triangle());
  asset("models/broken.gltf", triangle(9));
  struct Case {
    const char* model;
    const char* error;
  };
  // The part after '#' picks a node of the model. The rows fail at different stages: finding the
  // node, reading the model, finding the file, and checking the path.
  const Case cases[] = {
      {"models/tri.gltf#Tri", ""},
      {"models/tri.gltf#Square", "field 'Renderer.model': model models/tri.gltf has no node Square"},
      {"models/broken.gltf#Tri", "field 'Renderer.model': broken.gltf: node Tri, mesh Tri, primitive 0: index 9"},
      {"models/none.glb", "no model at models/none.glb"},
      {"../tri.gltf", "leaves the assets folder"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    auto file = asset("scene" + std::to_string(n++) + ".json",
                      std::string(R"({"objects": [{"name": "Thing", "components": [{"type": "Renderer", "model": ")") +
                          c.model + "\"}]}]}");
    try {
      qm::SceneLoader(*engine).loadScene(file);
      EXPECT_STREQ(c.error, "");
      auto* r = engine->find("/Thing")->getComponent<qm::Renderer>();
      ASSERT_EQ(r->model.nodes().size(), 1u);
      // Every row names its object Thing, and a scene refuses a second sibling of the same name,
      // so the loaded one is destroyed and a frame is run before the next row.
      engine->find("/Thing")->destroy();
      frames(1);
    } catch (const qm::SceneError& e) {
      EXPECT_NE(*c.error, '\0') << e.what();
      EXPECT_NE(std::string(e.what()).find("object /Thing"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

} // namespace
