/*
 * Loads asset bundles through FreloRemoteAsset from a local server and checks what is placed in
 * the scene, what lands in the cache and what the callbacks report. Each test builds a bundle,
 * serves it at a path whose first folder selects how the server answers, attaches a component and
 * runs the engine until the load ends or reaches a chosen sub-state. Bundles are told apart by
 * template name and picture width, so the placed clone reveals whether the network, stored or
 * preload copy was used. Callback results collect in a Seen, which has to outlive its load.
 */
#include "framework/frelo_remote_asset.h"
#include "platform/ui/raw_image.h"
#include "remote_fixture.h"
#include "support/media_fixtures.h"

using namespace Frelo;
using qm::AssetBundle;
using LS = FreloRemoteAssetBase::LOAD_STATUS;
using SS = FreloRemoteAssetBase::LOAD_SUB_STATUS;

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// A bundle whose template is named `name` and shows a picture `width` pixels wide; `filler`
// bytes of data make it as large as a test needs.
std::string bundle(const std::string& name, int width, size_t filler = 0, const std::string& component = "RawImage") {
  // The template refers to its picture by entry name, so "skin.jpg" must match in both entries.
  // Its position of (7, 7, 7) is there to be overridden: a clone found at (0, -2, 0) was moved by
  // the component.
  std::vector<AssetBundle::Input> in = {
      {AssetBundle::Kind::Template, "main.json",
       bytesOf(R"({"object": {"name": ")" + name + R"(", "rotation": [0, 90, 0], "position": [7, 7, 7],
                   "components": [{"type": ")" +
               component + R"(", "texture": "skin.jpg"}]}})")},
      {AssetBundle::Kind::Picture, "skin.jpg", bytesOf(qmtest::jpegPicture(width, 8))}};
  if (filler) in.push_back({AssetBundle::Kind::Data, "filler.bin", std::vector<uint8_t>(filler, 7)});
  auto packed = AssetBundle::pack(in, 0);
  return std::string(packed.begin(), packed.end());
}

// Both callbacks write code, so loads and errors tell which one ran. Holding asset also keeps the
// bundle alive after the component drops it.
struct Seen {
  int loads = 0, errors = 0;
  int32_t code = 0;
  std::string message;
  FreloRemoteAssetBase::AssetBundlePtr asset;
};

class FreloRemoteAssetThreads : public RemoteFixture {
protected:
  FreloRemoteAsset& make(const std::string& name) {
    auto& t = engine->createObject(name).addComponent<FreloRemoteAsset>();
    engine->frame(0.02f); // its start step, with no address yet
    return t;
  }
  // The delegates refer to the caller's Seen instead of copying it, so it must stay in scope for
  // as long as the load may call back.
  std::pair<FreloRemoteAssetBase::LoadDelegate, FreloRemoteAssetBase::ErrorDelegate> watch(Seen& seen) {
    FreloRemoteAssetBase::LoadDelegate onLoad;
    onLoad.add([&seen](FreloRemoteAssetBase::AssetBundlePtr b, int32_t code) {
      ++seen.loads;
      seen.code = code;
      seen.asset = std::move(b);
    });
    FreloRemoteAssetBase::ErrorDelegate onError;
    onError.add([&seen](int32_t code, std::string message) {
      ++seen.errors;
      seen.code = code;
      seen.message = std::move(message);
    });
    return {onLoad, onError};
  }
  // CANCELLED is not an end here, so a stopped load has to be checked with settle instead. False
  // means the wait ran out.
  bool ended(const FreloRemoteAsset& t) {
    return until([&] { return t.Status == LS::LOADED || t.Status == LS::ERROR; });
  }
  // A missing image and a missing texture both give 0, a width no test picture has.
  static int shownWidth(const qm::SceneObject& clone) {
    auto* image = clone.getComponent<qm::RawImage>();
    return image && image->texture ? image->texture->width() : 0;
  }
};

} // namespace

// Stored with Last-Modified alone, revalidated to 304 from the stored copy, placed under the
// component at (0, -2, 0) with its scale each time, and unloaded with everything placed.
TEST_F(FreloRemoteAssetThreads, StoresRevalidatesPlacesAndUnloads) {
  const std::string url = serve("nocc/planet.qmbundle", bundle("Planet", 24));
  auto& t = make("Holder");
  t.scale = {2, 2, 2};
  Seen first;
  auto [a, b] = watch(first);
  t.Load(url, a, b);
  ASSERT_TRUE(ended(t));
  EXPECT_EQ(first.code, 200);
  ASSERT_TRUE(first.asset);
  EXPECT_EQ(t.Asset(), first.asset);
  // Packing the same input again must give the same bytes, which lets a fresh bundle stand for the
  // served body.
  EXPECT_EQ(fileText(cacheBase(url) + ".qmbundle"), bundle("Planet", 24)) << "stored without Cache-Control";
  // An HTTP date is 29 characters long, so the comparison leaves out any entity tag stored after
  // it.
  EXPECT_EQ(fileText(cacheBase(url) + ".etag").substr(0, 29), kLastModified);
  EXPECT_TRUE(log.contains("guardado en -> " + cacheBase(url)));
  auto* clone = t.gameObject().child("Planet(Clone)");
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->transform().position(), glm::vec3(0, -2, 0));
  EXPECT_EQ(clone->transform().localScale, glm::vec3(2, 2, 2));
  EXPECT_EQ(shownWidth(*clone), 24);
  EXPECT_EQ(t.GetProgress(), 0.0f);

  Seen second;
  auto [c, d] = watch(second);
  t.Load(url, c, d);
  ASSERT_TRUE(ended(t));
  EXPECT_EQ(second.code, 304);
  EXPECT_TRUE(log.contains("usar cache!!!"));
  EXPECT_TRUE(log.contains("load from -> file://" + cacheBase(url) + ".qmbundle"));
  // The first Seen still holds the old bundle, so the two pointers cannot match through reuse of
  // freed memory.
  EXPECT_EQ(second.asset, t.Asset());
  EXPECT_NE(second.asset, first.asset) << "the stored copy, read again";
  EXPECT_TRUE(t.gameObject().child("Planet(Clone) 1")) << "each load places a clone";
  EXPECT_FALSE(t.cacheFetch == nullptr) << "the stored-bundle read stays referenced";

  // The clones are looked for only after a frame has run.
  t.Unload();
  engine->frame(0.02f);
  EXPECT_TRUE(t.gameObject().children().empty());
  EXPECT_FALSE(t.Asset());

  // The bundle's twin of force-cache only sets the address.
  log.clear();
  // Status is still LOADED after several rounds, which shows that no new load began.
  t.LoadForceCache("https://localhost/other.qmbundle");
  settle(5);
  EXPECT_EQ(t.Url, "https://localhost/other.qmbundle");
  EXPECT_TRUE(log.contains("place url -> https://localhost/other.qmbundle"));
  EXPECT_EQ(t.Status, LS::LOADED);
  auto& made = FreloRemoteAssetBase::CreateAsset();
  EXPECT_EQ(made.gameObject().name(), "RemoteAsset");
}

// Bodies that are no bundle, templates that cannot be placed, broken stored and preload copies:
// each ends with a code and a message, nothing half placed and nothing stored.
TEST_F(FreloRemoteAssetThreads, BrokenBundlesEndInErrorWithACode) {
  // A stored value also puts a validator in place, so the request is answered with 304 and the
  // broken copy is read. The code then depends on the preload: a good one keeps 304, a broken one
  // turns it into 404.
  struct Row {
    const char* what;
    std::string body;
    std::optional<std::string> stored; // with a validator that gets a 304
    std::optional<std::string> preload;
    LS status;
    int32_t code;
    const char* message;
  };
  // Taking 10 bytes off the end leaves the start intact, so this body fails on its length and not
  // as something foreign.
  auto cut = bundle("Planet", 24);
  cut.resize(cut.size() - 10);
  const std::vector<Row> rows = {
      {"body not a bundle", "<html>not a bundle</html>", {}, {}, LS::ERROR, 415, "Not an asset bundle: "},
      {"body cut off", cut, {}, {}, LS::ERROR, 415, "bytes, the file has"},
      {"template with an unknown component",
       bundle("Planet", 24, 0, "NoSuchThing"),
       {},
       {},
       LS::ERROR,
       422,
       "Asset bundle cannot be placed: "},
      {"stored copy broken, preload good", bundle("Planet", 24), std::string("junk"), bundle("Preloaded", 16),
       LS::LOADED, 304, ""},
      {"stored copy broken, preload broken", bundle("Planet", 24), std::string("junk"), std::string("junk"), LS::ERROR,
       404, "Image not found"},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Both folders are emptied and every row gets a numbered address, so no row can pass on a copy
    // left by another.
    std::filesystem::remove_all(engine->paths.cacheDir);
    std::filesystem::remove_all(engine->paths.packageDir);
    const std::string url = serve("cc/broken" + std::to_string(n++) + ".qmbundle", row.body);
    if (row.stored) {
      putFile(cacheBase(url) + ".etag", kLastModified);
      putFile(cacheBase(url) + ".qmbundle", *row.stored);
    }
    if (row.preload) putFile(preloadFile(url, ".qmbundle"), *row.preload);
    auto& t = make(row.what);
    Seen seen;
    auto [a, b] = watch(seen);
    t.Load(url, a, b);
    ASSERT_TRUE(ended(t));
    settle(5);
    EXPECT_EQ(t.Status, row.status);
    EXPECT_EQ(seen.code, row.code);
    // Exactly one callback in total, whether the load succeeds or fails.
    EXPECT_EQ(seen.loads + seen.errors, 1);
    // Rows that succeed have an empty message, and searching for an empty string always finds it
    // at 0.
    EXPECT_NE(seen.message.find(row.message), std::string::npos) << seen.message;
    if (row.status == LS::ERROR) {
      EXPECT_TRUE(t.gameObject().children().empty());
      EXPECT_FALSE(t.Asset());
      // Rows that began with a validator are left out, because the test itself put that file
      // there.
      if (!row.stored) {
        EXPECT_EQ(fileText(cacheBase(url) + ".etag"), "<none>");
      }
    } else {
      EXPECT_TRUE(t.gameObject().child("Preloaded(Clone)"));
      EXPECT_TRUE(log.contains("Has preload for " + url));
    }
  }
}

// A 105 KB bundle that would expand to nearly 1 GiB is refused by the load's byte budget; with
// no error callback set, the refusal is still logged.
TEST_F(FreloRemoteAssetThreads, ABundleBombIsRefusedAndLoggedWithoutAnErrorCallback) {
  const std::string url = serve("cc/bomb.qmbundle", qmtest::bundleBomb(100 * 1000));
  auto& t = make("Bomb holder");
  t.Load(url);
  ASSERT_TRUE(ended(t));
  EXPECT_EQ(t.Status, LS::ERROR);
  EXPECT_TRUE(t.gameObject().children().empty());
  EXPECT_FALSE(t.Asset());
  EXPECT_TRUE(log.contains("Asset bundle " + url + " failed (422): Asset bundle cannot be placed: "));
  // The budget of 67108864 bytes is 64 MiB, so the load is refused long before the full expansion.
  EXPECT_TRUE(log.contains("the load writes more than 67108864 bytes of texts and arrays"));
}

// Progress follows the download of a first load, is 0 during a revalidation until the stored
// copy is read, and 0 again after the load.
TEST_F(FreloRemoteAssetThreads, ProgressFollowsTheDownload) {
  // The 160 KiB of filler make the limited download last over many frames, enough to sample
  // progress on the way.
  const std::string url = serve("slow/big.qmbundle", bundle("Big", 16, 160 * 1024));
  auto& t = make("Slow");
  t.Load(url);
  std::vector<float> seen;
  ASSERT_TRUE(until([&] {
    seen.push_back(t.GetProgress());
    return t.Status == LS::LOADED;
  }));
  EXPECT_EQ(t.GetProgress(), 0.0f);
  const float most = *std::max_element(seen.begin(), seen.end());
  EXPECT_GT(most, 0.5f);
  // The check stops at the first maximum, since progress falls back to 0 afterwards. Equal
  // neighbours are allowed, as a frame may bring no new data.
  EXPECT_TRUE(std::is_sorted(seen.begin(), std::find(seen.begin(), seen.end(), most))) << "rises while it downloads";
  // A value strictly between the ends rules out a jump straight from 0 to 1.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.05f && p < 0.95f; }));

  t.Load(url);
  EXPECT_TRUE(t.HasCache || t.SubStatus == SS::FIND_CACHE);
  bool nonZeroBeforeStoredRead = false;
  ASSERT_TRUE(until([&] {
    // progressCache is null until the stored copy is being read. The flag gathers any early
    // progress across all rounds, so a brief one is not missed.
    if (!t.progressCache && t.GetProgress() != 0.0f) nonZeroBeforeStoredRead = true;
    return t.Status == LS::LOADED;
  }));
  EXPECT_FALSE(nonZeroBeforeStoredRead);
  EXPECT_EQ(t.Code, 304);
  EXPECT_EQ(t.GetProgress(), 0.0f);
}

// The bundle's twin of the state machine: paused while the stored copy is read, resumed, placed.
TEST_F(FreloRemoteAssetThreads, PausedAndResumedAroundTheStoredRead) {
  const std::string url = serve("cc/paused.qmbundle", bundle("Paused", 24));
  // This date matches the served file and brings a 304. The stored bundle has another name than
  // the served one, so the clone shows which was used.
  putFile(cacheBase(url) + ".etag", kLastModified);
  putFile(cacheBase(url) + ".qmbundle", bundle("Stored", 12));
  auto& t = make("PauseHolder");
  Seen seen;
  auto [a, b] = watch(seen);
  t.Load(url, a, b);
  ASSERT_TRUE(until([&] { return t.SubStatus == SS::WAITING_RESPONSE; }));
  t.Pause();
  // Pausing does not halt the fetch; it finishes and its answer waits to be handled.
  ASSERT_TRUE(until([&] { return t.Res && t.Res->isDone(); }));
  settle(3);
  // Resume takes up the waiting 304 and starts the stored read. The Pause right after it lets that
  // read finish but parks the load before anything is placed.
  t.Resume();
  t.Pause();
  ASSERT_TRUE(until([&] { return t.SubStatus == SS::ENDLOAD_CACHE; }));
  settle(3);
  EXPECT_EQ(seen.loads, 0);
  EXPECT_TRUE(t.gameObject().children().empty());
  t.Resume();
  ASSERT_TRUE(ended(t));
  EXPECT_EQ(seen.loads, 1);
  EXPECT_EQ(seen.code, 304);
  EXPECT_TRUE(t.gameObject().child("Stored(Clone)"));

  // Stopped during the download: released, cancelled, never called back.
  const std::string slow = serve("slow/stopped.qmbundle", bundle("Never", 16, 160 * 1024));
  Seen stopped;
  auto [c, d] = watch(stopped);
  t.Load(slow, c, d);
  ASSERT_TRUE(until([&] { return t.SubStatus == SS::WAITING_RESPONSE; }));
  t.Stop();
  // Stop lets go of the request at once, while CANCELLED is checked after settling, when a late
  // answer would have had time to call back.
  EXPECT_FALSE(t.Res);
  EXPECT_EQ(t.GetProgress(), 0.0f);
  settle();
  EXPECT_EQ(t.Status, LS::CANCELLED);
  EXPECT_EQ(stopped.loads + stopped.errors, 0);
  EXPECT_FALSE(t.gameObject().child("Never(Clone)"));
}
