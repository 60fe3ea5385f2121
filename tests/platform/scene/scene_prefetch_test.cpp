#include "support/engine_fixture.h"

#include "platform/render/renderer.h"
#include "platform/scene/scene_prefetch.h"

#include <cstring>
#include <gmock/gmock.h>

namespace {

// One triangle in a .gltf with its buffer inline; a last index past its vertices breaks it.
std::string triangle(uint16_t lastIndex = 2) {
  std::vector<uint8_t> bin(44, 0);
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const uint16_t indices[3] = {0, 1, lastIndex};
  std::memcpy(bin.data(), positions, sizeof positions);
  std::memcpy(bin.data() + 36, indices, sizeof indices);
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string data;
  for (size_t i = 0; i < bin.size(); i += 3) {
    uint32_t n = static_cast<uint32_t>(bin[i]) << 16;
    if (i + 1 < bin.size()) n |= static_cast<uint32_t>(bin[i + 1]) << 8;
    if (i + 2 < bin.size()) n |= bin[i + 2];
    data += table[(n >> 18) & 63];
    data += table[(n >> 12) & 63];
    data += i + 1 < bin.size() ? table[(n >> 6) & 63] : '=';
    data += i + 2 < bin.size() ? table[n & 63] : '=';
  }
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Tri", "mesh": 0}], "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
    "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,)" +
         data + R"("}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                  {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
}

class ScenePrefetchTest : public EngineTest {
protected:
  ScenePrefetchTest() {
    asset("templates/style.json", R"({"params": {"ink": "#102030"}})");
    asset("templates/card.json", R"({"params": {"title": "?"}, "object": {"name": "Card",
        "components": [{"type": "Renderer", "model": "models/tri.gltf#Tri"}],
        "children": [{"template": "templates/label.json", "params": {"text": "${title}"}}]}})");
    asset("templates/label.json", R"({"params": {"text": ""}, "object": {"name": "Label", "tag": "${text}"}})");
    asset("models/tri.gltf", triangle());
    asset("models/broken.gltf", triangle(9));
    asset("templates/bad.json", R"({"object": {"name": "Bad",)");
  }

  // A fresh engine (nothing read yet) loads `scene`, with a prefetch when asked (waited for
  // until it has read all it found, when asked), and tells what came of it: the objects made,
  // or the error.
  std::string load(const std::filesystem::path& scene, bool prefetch, bool waitForWorker = false) {
    qm::Paths paths = engine->paths;
    engine.reset();
    engine = std::make_unique<qm::Engine>(paths);
    std::shared_ptr<qm::ScenePrefetch> ahead;
    if (prefetch) {
      ahead = std::make_shared<qm::ScenePrefetch>(paths.assetsDir, scene);
      if (waitForWorker) ahead->waitUntilIdle();
      engine->resources.setPrefetch(ahead);
    }
    std::string outcome;
    try {
      qm::SceneLoader(*engine).loadScene(scene);
      outcome = "made";
      std::function<void(const qm::SceneObject&)> list = [&](const qm::SceneObject& o) {
        for (auto& child : o.children()) {
          outcome += " " + child->path() + "(" + child->tag() + ")";
          list(*child);
        }
      };
      list(engine->root());
    } catch (const qm::SceneError& e) {
      // A failed load leaves the scene as it was: empty.
      outcome = std::string("error: ") + e.what() + ", " + std::to_string(engine->root().children().size()) + " left";
    }
    engine->resources.setPrefetch(nullptr);
    return outcome;
  }

  std::filesystem::path scene(const std::string& objects) {
    return asset("scenes/s" + std::to_string(++scenes_) + ".json", R"({"objects": [)" + objects + "]}");
  }

private:
  int scenes_ = 0;
};

// What the worker reads ahead is what the loader would have read: the same objects, and for a
// broken file the same error, whoever read the file.
const char* const kScenes[] = {
    R"({"template": "templates/card.json", "name": "One", "params": {"title": "first"}},
       {"template": "templates/card.json", "name": "Two"}, {"name": "Plain", "tag": "Untagged"})",
    R"({"name": "Thing", "components": [{"type": "Renderer", "model": "models/broken.gltf#Tri"}]}, {"name": "After"})",
    R"({"name": "Thing", "components": [{"type": "Renderer", "model": "models/none.glb"}]})",
    R"({"name": "Thing", "components": [{"type": "Renderer", "model": "models/tri.gltf#Square"}]})",
    R"({"name": "Before"}, {"template": "templates/bad.json"})",
    R"({"template": "templates/missing.json"})",
    R"({"name": "Before", "children": [{"template": "templates/card.json"}]}, {"name": 5})",
};

TEST_F(ScenePrefetchTest, ALoadTakingFilesFromThePrefetchMakesWhatItMakesWithoutOrFailsAlike) {
  for (const char* objects : kScenes) {
    SCOPED_TRACE(objects);
    auto file = scene(objects);
    const std::string alone = load(file, false);
    EXPECT_EQ(load(file, true, /*waitForWorker=*/true), alone);
  }
  EXPECT_THAT(load(scene(kScenes[0]), false),
              ::testing::HasSubstr("/One(Untagged) /One/Label(first) /Two(Untagged) /Two/Label(?)"));
  // A broken model fails the load once the tree is built, naming its object and field.
  EXPECT_THAT(load(scene(kScenes[1]), true),
              ::testing::AllOf(::testing::HasSubstr("object /Thing: field 'Renderer.model': broken.gltf: node Tri"),
                               ::testing::EndsWith(", 0 left")));
}

TEST_F(ScenePrefetchTest, ReadsAheadOnlyTemplatesAndModelsNamedWholeInsideTheAssetsFolder) {
  qmtest::writeFile(dir / "outside.json", R"({"object": {"name": "Out"}})");
  asset("templates/chosen.json", R"({"object": {"name": "Chosen"}})");
  asset("textures/dot.png", "not a picture");
  auto file = scene(R"({"template": "templates/card.json"}, {"template": "templates/${which}.json"},
                       {"template": "../outside.json"}, {"name": "Model", "tag": "models/broken.gltf"},
                       {"name": "Dot", "tag": "textures/dot.png"}, {"name": "None", "tag": "textures/none.png"})");
  qm::ScenePrefetch ahead(engine->paths.assetsDir, file);
  ahead.waitUntilIdle();
  // The scene, the style, card, label, the two models and dot.png; not chosen.json, outside.json
  // or the missing picture.
  EXPECT_EQ(ahead.readAhead(), 7u);
  EXPECT_EQ(ahead.picture("textures/dot.png"), ahead.picture("textures/dot.png"));
  // A broken model read ahead fails only when asked for, and always alike.
  for (int i = 0; i < 2; ++i) EXPECT_THROW(ahead.model("models/broken.gltf"), qm::ModelError);
  // A file no one named is read by the one who asks.
  EXPECT_TRUE(ahead.document(engine->paths.assetsDir / "templates/chosen.json")->contains("object"));
  EXPECT_EQ(ahead.readAhead(), 7u);
}

// The loader and the worker reach for the same files at the same time; run under the thread
// sanitizer, this shows their hand-off.
TEST_F(ScenePrefetchTest, ALoadRacingTheWorkerMakesTheSameSceneThreads) {
  for (const char* objects : {kScenes[0], kScenes[1], kScenes[4]}) {
    SCOPED_TRACE(objects);
    auto file = scene(objects);
    const std::string alone = load(file, false);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(load(file, true), alone);
  }
}

TEST_F(ScenePrefetchTest, APrefetchDroppedWhileReadingStopsAndJoins) {
  auto file = scene(kScenes[0]);
  for (int i = 0; i < 20; ++i) qm::ScenePrefetch ahead(engine->paths.assetsDir, file);
  qm::ScenePrefetch missing(engine->paths.assetsDir, dir / "no-such-scene.json");
  missing.waitUntilIdle();
  EXPECT_THROW(missing.document(dir / "no-such-scene.json"), qm::SceneError);
}

} // namespace
