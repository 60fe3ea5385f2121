/*
 * Builds small bundles in memory, packs them and checks that they parse and place as expected, or
 * are refused with the right error and nothing left in the scene. All but the load budget test
 * start from the same six inputs, made afresh on each call, so a case can damage its copy without
 * touching the next. Bytes changed after packing exercise the table checks in parse, while inputs
 * changed before packing give a bundle that parses and fails only when SceneLoader places it. The
 * size limits are static settings that outlive a test, so the fixture puts the defaults back.
 */
#include "platform/render/animator.h"
#include "platform/render/renderer.h"
#include "platform/scene/asset_bundle.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/media_fixtures.h"

#include <cstring>

using qm::AssetBundle;
using qm::AssetBundleError;
using Kind = AssetBundle::Kind;

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// A triangle whose vertices live in a buffer file beside the model.
std::string triangleGltf(const std::string& bufferUri) {
  // The sizes here must agree with triangleBuffer: three VEC3 positions of 4-byte floats take 3 x
  // 3 x 4 = 36 bytes, stated for both the view and the buffer. The uri is pasted in without
  // escaping, so it must not hold quotes or backslashes.
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"name":"Tri","mesh":0}],
    "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
    "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],
    "bufferViews":[{"buffer":0,"byteLength":36}],"buffers":[{"uri":")" +
         bufferUri + R"(","byteLength":36}]})";
}

std::vector<uint8_t> triangleBuffer() {
  const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::vector<uint8_t> out(sizeof v);
  std::memcpy(out.data(), v, sizeof v);
  return out;
}

const char* kPlanetTemplate = R"({"object": {"name": "Planet", "position": [5, 5, 5], "components": [
    {"type": "Renderer", "model": "models/tri.gltf#Tri", "sharedMaterial": {"shader": "unlit", "mainTexture": "textures/skin.jpg"}},
    {"type": "Animator", "clips": ["clips/spin.clip.json"], "defaultState": "Spin"}],
  "children": [{"template": "templates/moon.json"}]}})";

// The order is part of the contract: tests damage inputs by index (0 main template, 1 moon, 2
// picture, 3 model, 4 buffer, 5 clip) and pass 0 to pack as the main entry. Add new inputs at the
// end.
std::vector<AssetBundle::Input> planetInputs() {
  const std::string jpeg = qmtest::jpegPicture(16, 8);
  return {
      {Kind::Template, "planet.json", bytesOf(kPlanetTemplate)},
      {Kind::Template, "templates/moon.json",
       bytesOf(
           R"({"object": {"name": "Moon", "components": [{"type": "RawImage", "texture": "textures/skin.jpg"}]}})")},
      {Kind::Picture, "textures/skin.jpg", bytesOf(jpeg)},
      {Kind::Model, "models/tri.gltf", bytesOf(triangleGltf("tri.bin"))},
      {Kind::Data, "models/tri.bin", triangleBuffer()},
      {Kind::Clip, "clips/spin.clip.json", bytesOf(R"({"name": "Spin", "duration": 1, "loop": true,
              "tracks": [{"property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]]}]})")}};
}

// Fails the test with the parse error and returns null, but does not stop the caller, so callers
// that go on to use the bundle assert on the result first. The default name matters as well, since
// later checks look for test.qmbundle in error messages.
std::shared_ptr<const AssetBundle> parsed(const std::vector<uint8_t>& bytes,
                                          const std::string& name = "test.qmbundle") {
  auto r = AssetBundle::parse(bytes, name);
  if (!r) ADD_FAILURE() << r.error();
  return r.valueOr(nullptr);
}

// Overwrites the low bytes of v in place, lowest first: 1000000 over 4 bytes becomes 40 42 0F 00
// in hex. It neither grows the vector nor checks the range, so at + bytes must lie within it.
void putLe(std::vector<uint8_t>& b, size_t at, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

class AssetBundleTest : public EngineTest {
protected:
  // Resetting here rather than at the end of a test also covers a test that an ASSERT leaves
  // early; otherwise a lowered limit would make later tests refuse good bundles.
  ~AssetBundleTest() override {
    AssetBundle::setMaxBytes(AssetBundle::kDefaultMaxBytes);
    qm::SceneLoader::setMaxLoadBytes(qm::SceneLoader::kDefaultMaxLoadBytes);
  }
};

} // namespace

TEST_F(AssetBundleTest, PlacesTheMainTemplateWithItsPicturesModelsClipsAndNestedTemplates) {
  auto bundle = parsed(AssetBundle::pack(planetInputs(), 0));
  ASSERT_TRUE(bundle);
  ASSERT_EQ(bundle->entries().size(), 6u);
  EXPECT_EQ(bundle->mainEntry()->name, "planet.json");

  auto& holder = engine->createObject("Holder");
  // The last argument replaces the name Planet from the template, as the path below shows.
  qm::SceneObject& planet = qm::SceneLoader(*engine).instantiate(*bundle, &holder, "Planet(Clone)");
  EXPECT_EQ(planet.path(), "/Holder/Planet(Clone)");
  auto* renderer = planet.getComponent<qm::Renderer>();
  ASSERT_TRUE(renderer && renderer->model);
  ASSERT_EQ(renderer->model.nodes().size(), 1u);
  EXPECT_EQ(renderer->model.nodes()[0]->parts[0].mesh->positions.size(), 3u);
  EXPECT_EQ(renderer->sharedMaterial->mainTexture->width(), 16);
  auto* animator = planet.getComponent<qm::Animator>();
  ASSERT_TRUE(animator);
  ASSERT_EQ(animator->clips.size(), 1u);
  EXPECT_EQ(animator->clips[0].name, "Spin");
  auto* moon = planet.find("Moon");
  ASSERT_TRUE(moon);
  // Pictures are decoded once per bundle and shared by everything that names them.
  EXPECT_EQ(moon->getComponent<qm::RawImage>()->texture, renderer->sharedMaterial->mainTexture);
}

// Each case breaks one field of a good bundle and expects the code for that field, so a check that
// fires too early or too late shows up as a wrong code.
TEST_F(AssetBundleTest, BrokenTablesAreRefusedWithTheirCode) {
  const auto good = AssetBundle::pack(planetInputs(), 0);
  const size_t firstEntry = AssetBundle::kHeaderBytes;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> mutate;
    AssetBundleError code;
  };
  // The numbers are byte offsets. In the header: version at 8, entry count at 12, main entry at
  // 16, table size at 20, total size at 24. Within an entry: kind at 0, name length at 2, data
  // offset at 8, data size at 16, name from 24. The replacement name ../../etc/x has 11
  // characters, just like planet.json, so the stored length stays right and only the path itself
  // can be the reason for refusal.
  const std::vector<Case> cases = {
      {"empty", [](auto& b) { b.clear(); }, AssetBundleError::NotABundle},
      {"a picture, not a bundle", [](auto& b) { b = bytesOf(qmtest::jpegPicture(8, 8)); },
       AssetBundleError::NotABundle},
      {"version 2", [](auto& b) { putLe(b, 8, 2, 4); }, AssetBundleError::UnsupportedVersion},
      {"claims 1 TiB", [](auto& b) { putLe(b, 24, 1ull << 40, 8); }, AssetBundleError::TooLarge},
      {"cut off", [](auto& b) { b.pop_back(); }, AssetBundleError::WrongLength},
      {"bytes appended", [](auto& b) { b.push_back(0); }, AssetBundleError::WrongLength},
      {"a million entries", [](auto& b) { putLe(b, 12, 1000000, 4); }, AssetBundleError::BadTable},
      {"more entries than the table holds", [](auto& b) { putLe(b, 12, 7, 4); }, AssetBundleError::BadTable},
      {"table past the end", [](auto& b) { putLe(b, 20, 0xFFFFFFFFu, 4); }, AssetBundleError::BadTable},
      {"unknown kind", [&](auto& b) { b[firstEntry] = 9; }, AssetBundleError::BadTable},
      {"padding set", [&](auto& b) { b[firstEntry + 5] = 1; }, AssetBundleError::BadTable},
      {"name leaves the bundle", [&](auto& b) { std::memcpy(&b[firstEntry + 24], "../../etc/x", 11); },
       AssetBundleError::BadTable},
      {"name too long for the table", [&](auto& b) { putLe(b, firstEntry + 2, 60000, 2); }, AssetBundleError::BadTable},
      {"offset past the end", [&](auto& b) { putLe(b, firstEntry + 8, b.size() + 1, 8); }, AssetBundleError::BadEntry},
      {"offset inside the table", [&](auto& b) { putLe(b, firstEntry + 8, 0, 8); }, AssetBundleError::BadEntry},
      {"size wraps around", [&](auto& b) { putLe(b, firstEntry + 16, ~0ull, 8); }, AssetBundleError::BadEntry},
      {"size runs into the next entry", [&](auto& b) { putLe(b, firstEntry + 16, 1000, 8); },
       AssetBundleError::BadEntry},
      {"main entry 99", [](auto& b) { putLe(b, 16, 99, 4); }, AssetBundleError::BadMainEntry},
  };
  for (const auto& c : cases) {
    // A fresh copy each time keeps the damage of one case out of the next.
    auto bytes = good;
    c.mutate(bytes);
    auto r = AssetBundle::parse(bytes, "x.qmbundle");
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.failure().code, c.code) << c.what << ": " << r.error();
    EXPECT_TRUE(r.error().starts_with("x.qmbundle: ")) << r.error();
  }
  // Repeated names cannot be packed, and are refused when a file has them anyway.
  auto twice = planetInputs();
  twice[1].name = "planet.json";
  EXPECT_THROW(AssetBundle::pack(twice, 0), std::invalid_argument);
  // pack refuses duplicates, so the names differ in their last letter until the bundle is packed.
  // Changing the byte at index 10 from X to n then makes two entries named planet.json without
  // moving any offset or length.
  twice[1].name = "planet.jsoX";
  auto bytes = AssetBundle::pack(twice, 0);
  const std::string marker = "planet.jsoX";
  auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  ASSERT_NE(at, bytes.end());
  *(at + 10) = 'n';
  auto r = AssetBundle::parse(bytes, "x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.failure().code, AssetBundleError::BadTable);
}

TEST_F(AssetBundleTest, TheSizeLimitIsASetting) {
  const auto bytes = AssetBundle::pack(planetInputs(), 0);
  // The limit is inclusive: a bundle of exactly that size parses, and one byte less of allowance
  // refuses it.
  AssetBundle::setMaxBytes(bytes.size());
  EXPECT_TRUE(parsed(bytes));
  AssetBundle::setMaxBytes(bytes.size() - 1);
  auto r = AssetBundle::parse(bytes, "x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.failure().code, AssetBundleError::TooLarge);
}

TEST_F(AssetBundleTest, ABrokenTemplateOrResourcePlacesNothingAndNamesTheFault) {
  struct Case {
    const char* what;
    std::function<void(std::vector<AssetBundle::Input>&)> mutate;
    const char* message;
  };
  qmtest::TempDir elsewhere;
  // This file really exists and has the 36 bytes the model expects, so a loader that did read it
  // would place the triangle and fail the test.
  const std::string outside = elsewhere.str() + "/secret.bin";
  const std::vector<Case> cases = {
      {"unknown component",
       [](auto& in) { in[0].bytes = bytesOf(R"({"object": {"name": "P", "components": [{"type": "Nope"}]}})"); },
       "unknown component type Nope"},
      {"template not JSON", [](auto& in) { in[1].bytes = bytesOf("{oops"); },
       "entry templates/moon.json is not valid JSON"},
      {"template nested 100000 deep",
       [](auto& in) {
         // The text before the brackets is 11 characters and its object is level 1, so 255 arrays
         // still fit. The 256th bracket, at column 11 + 256 = 267, opens level 257 and is the one
         // reported.
         in[1].bytes = bytesOf(R"({"object": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
       },
       "entry templates/moon.json is not valid JSON: line 1, column 267: nested deeper than 256 levels"},
      {"picture missing", [](auto& in) { in.erase(in.begin() + 2); }, "the bundle has no entry textures/skin.jpg"},
      {"picture not a picture", [](auto& in) { in[2].bytes = bytesOf("not a picture"); }, "is not a picture"},
      {"model buffer missing", [](auto& in) { in.erase(in.begin() + 4); }, "tri.bin"},
      // A model never reaches past the bundle to the file system.
      {"model buffer outside", [&](auto& in) { in[3].bytes = bytesOf(triangleGltf("../../.." + outside)); },
       "File not found"},
      {"clip of the wrong kind", [](auto& in) { in[5].kind = Kind::Data; }, "is a data, not a clip"},
  };
  qmtest::writeFile(outside, std::string(36, '\0'));
  for (const auto& c : cases) {
    auto inputs = planetInputs();
    c.mutate(inputs);
    // Parsing has to succeed even here, because the faults lie in the contents of entries or in
    // what they refer to, which come to light during placing.
    auto bundle = parsed(AssetBundle::pack(inputs, 0));
    ASSERT_TRUE(bundle) << c.what;
    // Holders stay in the scene for the whole test, and sibling names must be unique, so each
    // takes the name of its case.
    auto& holder = engine->createObject(std::string("Holder ") + c.what);
    try {
      qm::SceneLoader(*engine).instantiate(*bundle, &holder);
      ADD_FAILURE() << c.what << ": placed";
    } catch (const qm::SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("test.qmbundle"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(holder.children().empty()) << c.what;
  }
}

// A small bundle whose templates repeat one large parameter side x side times: within the
// instance limit, it is stopped by the load's byte budget (a setting) where the budget runs out,
// and nothing stays placed; the same shape with a short text loads whole.
TEST_F(AssetBundleTest, ABundleThatExpandsPastTheLoadBudgetIsRefused) {
  // The 9801 cells are 99 rows of 99. At 1000 bytes the texts alone come to about 9.8 MB, within
  // the default budget but far over 1 MiB; at 100 KB they come to about 980 MB.
  const struct {
    const char* what;
    size_t textBytes;
    uint64_t budget;
    bool placed;
  } cases[] = {
      {"9801 texts of 1000 bytes", 1000, qm::SceneLoader::kDefaultMaxLoadBytes, true},
      {"the same over a budget of 1 MiB", 1000, 1024 * 1024, false},
      {"9801 texts of 100 KB", 100 * 1000, qm::SceneLoader::kDefaultMaxLoadBytes, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qm::SceneLoader::setMaxLoadBytes(c.budget);
    const std::string packed = qmtest::bundleBomb(c.textBytes);
    // The text is not stored once per cell: the whole file stays within 20000 bytes of a single
    // copy.
    EXPECT_LT(packed.size(), c.textBytes + 20000);
    auto bundle = parsed(std::vector<uint8_t>(packed.begin(), packed.end()));
    ASSERT_TRUE(bundle);
    auto& holder = engine->createObject(std::string("Holder ") + c.what);
    try {
      qm::SceneObject& bomb = qm::SceneLoader(*engine).instantiate(*bundle, &holder);
      EXPECT_TRUE(c.placed) << "placed";
      // Rows and columns count from 0, so this is the last of the 99 x 99 cells, and finding it
      // shows that the load ran to its end.
      auto* cell = bomb.find("r98/c98");
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->getComponent<qm::Text>()->text.size(), c.textBytes);
    } catch (const qm::SceneError& e) {
      EXPECT_FALSE(c.placed) << e.what();
      const std::string budget = std::to_string(c.budget);
      EXPECT_NE(std::string(e.what()).find("test.qmbundle:cell.json: object /Holder "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("field 'Text.text': the load writes more than " + budget + " bytes"),
                std::string::npos)
          << e.what();
      EXPECT_TRUE(holder.children().empty());
    }
    holder.destroy();
    // destroy takes effect at the end of a frame, so this frame clears the placed cells before the
    // next case loads.
    engine->frame(0.02f);
  }
}

TEST_F(AssetBundleTest, ThePackingToolWritesABundleOnlyWhenEveryResourceLoads) {
  qmtest::TempDir src;
  for (const auto& in : planetInputs()) {
    std::filesystem::create_directories((src.path() / in.name).parent_path());
    qmtest::writeFile(src.path() / in.name, std::string(in.bytes.begin(), in.bytes.end()));
  }
  const auto out = dir / "planet.qmbundle";
  // The second run replaces argv[4], the output path, so keep the options in this order. The entry
  // names follow, relative to the folder given with -C, and the first becomes the main entry.
  std::vector<std::string> argv = {QM_PACK_BUNDLE_EXE, "-C", src.str(), "-o", out.string()};
  for (const auto& in : planetInputs()) argv.push_back(in.name);
  auto r = qmtest::runCommand(argv);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto bundle = parsed(bytesOf(qmtest::readFile(out)));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->mainEntry()->name, "planet.json");
  // The command line gives names without kinds, so these checks cover the kinds the tool chose
  // itself.
  EXPECT_EQ(bundle->find("textures/skin.jpg")->kind, Kind::Picture);
  EXPECT_EQ(bundle->find("clips/spin.clip.json")->kind, Kind::Clip);
  EXPECT_EQ(bundle->find("models/tri.bin")->kind, Kind::Data);

  qmtest::writeFile(src.path() / "textures/skin.jpg", "garbage");
  // A new output path is needed, since planet.qmbundle from the first run exists and would hide
  // whether the failed run wrote anything.
  const auto bad = dir / "bad.qmbundle";
  argv[4] = bad.string();
  r = qmtest::runCommand(argv);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("textures/skin.jpg"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(bad));
  // A lone picture with no template gets exit code 2, distinct from the 1 for a resource that
  // fails to load.
  EXPECT_EQ(qmtest::runCommand({QM_PACK_BUNDLE_EXE, "-o", bad.string(), "textures/skin.jpg"}).exitCode, 2);
}
