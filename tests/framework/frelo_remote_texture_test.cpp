/*
 * Loads pictures through FreloRemoteTexture over TLS and checks the picture shown, the callback
 * code and the cache files left behind. Each case prepares up to three sources, namely the server,
 * a stored pair of .etag and .image files and a preload copy, then runs the engine until the load
 * ends or reaches the sub-state under test. The picture's width shows which source won. Cache and
 * package folders persist between the steps of a test, so cases that need a clean start empty them
 * first.
 */
#include "framework/frelo_remote_texture.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "remote_fixture.h"
#include "support/fault_server.h"
#include "support/media_fixtures.h"

using namespace Frelo;
using LS = FreloRemoteTextureBase::LOAD_STATUS;
using SS = FreloRemoteTextureBase::LOAD_SUB_STATUS;

namespace {

// What the callbacks of one load saw.
struct Seen {
  // At most one of the counters should move in a load; code is written by either callback.
  int loads = 0, errors = 0;
  int32_t code = 0;
  std::string message;
  // Stays 0 if the load callback never ran and becomes -1 if it ran without a texture, so the two
  // failures look different.
  int width = 0;
};

// Pictures told apart by their width: from the server, the stored copy, the preload copy.
const std::string kNetwork = qmtest::jpegPicture(40, 20, 1);
const std::string kStored = qmtest::jpegPicture(30, 30, 2);
// A width of 20 is also how the outcome table recognises the rows that must log the use of a
// preload copy.
const std::string kPreload = qmtest::jpegPicture(20, 40, 3);

class FreloRemoteTextureThreads : public RemoteFixture {
protected:
  // The rectangle and the image are attached before the component, whose start step runs in the
  // frame below.
  FreloRemoteTexture& make(const std::string& name = "Picture") {
    auto& o = engine->createObject(name);
    o.addComponent<qm::RectTransform>();
    o.addComponent<qm::RawImage>();
    auto& t = o.addComponent<FreloRemoteTexture>();
    engine->frame(0.02f); // its start step, with no address yet
    return t;
  }
  // The callbacks keep a reference to the Seen, so declare it in a scope that lasts until the load
  // can no longer call back.
  std::pair<FreloRemoteTextureBase::LoadDelegate, FreloRemoteTextureBase::ErrorDelegate> watch(Seen& seen) {
    FreloRemoteTextureBase::LoadDelegate onLoad;
    onLoad.add([&seen](std::shared_ptr<qm::Texture> t, int32_t code) {
      ++seen.loads;
      seen.code = code;
      seen.width = t ? t->width() : -1;
    });
    FreloRemoteTextureBase::ErrorDelegate onError;
    onError.add([&seen](int32_t code, std::string message) {
      ++seen.errors;
      seen.code = code;
      seen.message = std::move(message);
    });
    return {onLoad, onError};
  }
  // Counts only LOADED and ERROR as an end. A paused or cancelled load would make this wait run
  // out.
  bool ended(const FreloRemoteTexture& t) {
    return until([&] { return t.Status == LS::LOADED || t.Status == LS::ERROR; });
  }
};

} // namespace

// Every row of the outcome table, with the cache files before and after.
TEST_F(FreloRemoteTextureThreads, OutcomesByValidatorAnswerAndMode) {
  const std::string fresh = serve("cc/net.jpeg", kNetwork);
  const std::string noHeaders = serve("nocc/net.jpeg", kNetwork);
  const std::string notPicture = serve("cc/garbage.jpeg", "this is not a picture");
  // Nothing is put at this path, so nginx itself answers 404.
  const std::string missing = server->tlsUrl("/cc/missing.jpeg");
  // Gives a 203 whose body is a valid picture, to show that such an answer is displayed but not
  // stored. Content-Length is taken from the picture, so the body counts as complete.
  qmtest::FaultServer other(
      {qmtest::FaultServer::Script{"HTTP/1.1 203 Non-Authoritative Information\r\nContent-Length: " +
                                   std::to_string(kNetwork.size()) + "\r\nConnection: close\r\n\r\n" + kNetwork}},
      {qmtest::TestCertificates::get().localhost.cert, qmtest::TestCertificates::get().localhost.key});
  const std::string offline = unreachable("/x.jpeg");

  // What the cache must hold after the load: the network picture with the server's date, the same
  // with a local date, whatever was there before, or nothing at all.
  enum class Files { Written, WrittenLocalTime, Unchanged, None };
  struct Row {
    const char* what;
    std::string url;
    std::optional<std::string> validator; // the validator file before the load
    std::optional<std::string> stored;    // the stored picture before the load
    bool preload = false;
    bool useCache = true;
    bool force = false;
    LS status;
    // Not always an HTTP status from the server: 0 means the stored copy was used without asking,
    // and -1 that the server could not be reached but a stored copy was shown.
    int32_t code;
    int width; // of the picture shown; 0 for none
    Files files;
  };
  // An older date than the served file's, so nginx answers 200 with the body, while kLastModified
  // matches and gives 304.
  const std::string stale = "Sat, 01 Jan 2000 00:00:00 GMT";
  // Compare the rows with the server down. With a validator and a stored picture, the load
  // succeeds with -1 and width 30. With only a preload copy, it succeeds with 304 and width 20.
  // With neither, it fails with 404. With UseCache off, even an existing preload copy is passed
  // over and the result is 404. In force mode both files are needed to skip the request; a
  // validator alone still leads to a download.
  const std::vector<Row> rows = {
      {"normal, no validator, 200", fresh, {}, {}, false, true, false, LS::LOADED, 200, 40, Files::Written},
      {"normal, stale validator, 200", fresh, stale, kStored, false, true, false, LS::LOADED, 200, 40, Files::Written},
      {"normal, validator, 304", fresh, kLastModified, kStored, false, true, false, LS::LOADED, 304, 30,
       Files::Unchanged},
      {"normal, validator, 404", missing, stale, kStored, false, true, false, LS::LOADED, 404, 30, Files::Unchanged},
      {"normal, validator, server down", offline, stale, kStored, false, true, false, LS::LOADED, -1, 30,
       Files::Unchanged},
      {"normal, validator, 304, no picture file, preload",
       fresh,
       kLastModified,
       {},
       true,
       true,
       false,
       LS::LOADED,
       304,
       20,
       Files::Unchanged},
      {"normal, validator, 304, no picture file",
       fresh,
       kLastModified,
       {},
       false,
       true,
       false,
       LS::ERROR,
       404,
       0,
       Files::Unchanged},
      {"normal, validator, 304, stored file no picture", fresh, kLastModified, std::string("junk"), true, true, false,
       LS::LOADED, 304, 20, Files::Unchanged},
      {"normal, no validator, 203 with a picture",
       other.url("/x.jpeg"),
       {},
       {},
       false,
       true,
       false,
       LS::LOADED,
       203,
       40,
       Files::None},
      {"normal, no validator, server down, preload",
       offline,
       {},
       {},
       true,
       true,
       false,
       LS::LOADED,
       304,
       20,
       Files::None},
      {"normal, no validator, server down", offline, {}, {}, false, true, false, LS::ERROR, 404, 0, Files::None},
      {"normal, no validator, 200 not a picture",
       notPicture,
       {},
       {},
       false,
       true,
       false,
       LS::ERROR,
       415,
       0,
       Files::None},
      {"normal, UseCache off, 200", fresh, {}, {}, false, false, false, LS::LOADED, 200, 40, Files::None},
      {"normal, UseCache off, server down", offline, {}, {}, true, false, false, LS::ERROR, 404, 0, Files::None},
      {"force, both files", offline, stale, kStored, false, true, true, LS::LOADED, 0, 30, Files::Unchanged},
      {"force, validator only", fresh, stale, {}, false, true, true, LS::LOADED, 200, 40, Files::Written},
      {"force, no files, no Cache-Control",
       noHeaders,
       {},
       {},
       false,
       true,
       true,
       LS::LOADED,
       200,
       40,
       Files::WrittenLocalTime},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row describes the complete starting state, so files left by the row before would
    // falsify it.
    std::filesystem::remove_all(engine->paths.cacheDir);
    std::filesystem::remove_all(engine->paths.packageDir);
    const std::string base = cacheBase(row.url);
    if (row.validator) putFile(base + ".etag", *row.validator);
    if (row.stored) putFile(base + ".image", *row.stored);
    if (row.preload) putFile(preloadFile(row.url, ".image"), kPreload);
    const std::string validatorBefore = fileText(base + ".etag"), pictureBefore = fileText(base + ".image");

    auto& t = make(row.what);
    // Set before the load starts, as the load decides by it whether to look at the cache.
    t.UseCache = row.useCache;
    Seen seen;
    auto [onLoad, onError] = watch(seen);
    if (row.force) t.LoadForceCache(row.url, onLoad, onError);
    else t.Load(row.url, onLoad, onError);
    ASSERT_TRUE(ended(t));
    settle(5);
    EXPECT_EQ(t.Status, row.status);
    EXPECT_EQ(seen.code, row.code);
    // A load that fell back from one source to the next must still report just once.
    EXPECT_EQ(seen.loads + seen.errors, 1);
    if (row.width) {
      ASSERT_TRUE(t.Image());
      EXPECT_EQ(t.Image()->width(), row.width);
      EXPECT_EQ(seen.width, row.width);
    } else {
      EXPECT_FALSE(t.Image());
      // Two failures occur in the table: 404 when no source had a picture, and 415 when the
      // server's body could not be decoded, which names the address.
      EXPECT_EQ(seen.message, row.code == 404 ? std::string("Image not found") : "Not a picture: " + row.url);
    }
    // The request that read the stored copy must be released once the load is over.
    EXPECT_FALSE(t.ResCache);
    const std::string validatorAfter = fileText(base + ".etag"), pictureAfter = fileText(base + ".image");
    switch (row.files) {
    case Files::Written:
    case Files::WrittenLocalTime: {
      EXPECT_EQ(pictureAfter, kNetwork);
      // The validator file holds the date on its first line and the entity tag, if there is one,
      // after the line feed.
      const auto lf = validatorAfter.find('\n');
      EXPECT_NE(lf, std::string::npos) << validatorAfter; // nginx sends an ETag
      EXPECT_TRUE(validatorAfter.substr(lf + 1).starts_with("\"")) << validatorAfter;
      if (row.files == Files::Written) {
        // The date has to be the server's own, or the next If-Modified-Since would not match it.
        EXPECT_EQ(validatorAfter.substr(0, lf), kLastModified);
      } else {
        // The exact time cannot be known in advance, so only the form is checked, and that it is
        // not the server's date.
        EXPECT_TRUE(validatorAfter.substr(0, lf).ends_with(" GMT") && validatorAfter.substr(0, lf) != kLastModified)
            << "the local time of the download: " << validatorAfter;
      }
      break;
    }
    case Files::Unchanged:
      EXPECT_EQ(validatorAfter, validatorBefore);
      EXPECT_EQ(pictureAfter, pictureBefore);
      break;
    case Files::None:
      EXPECT_EQ(validatorAfter, "<none>");
      EXPECT_EQ(pictureAfter, "<none>");
      break;
    }
    // Width 20 picks the rows that really fell back to the preload copy; merely having one on disk
    // is not enough.
    if (row.preload && row.status == LS::LOADED && row.width == 20) {
      EXPECT_TRUE(log.contains("Has preload for " + row.url));
    }
  }
}

// The cache headers decide what is stored; a second load sends the validators back and nginx
// answers 304 through each of them; a changed file comes again.
TEST_F(FreloRemoteTextureThreads, ValidatorsFromTheServerAndRevalidation) {
  struct Row {
    const char* path;
    bool stored;
    bool etag;
  };
  // The folder decides which headers are sent. In a normal load a picture without Cache-Control or
  // without Last-Modified is not stored, while a missing ETag only leaves the second line out.
  for (const Row& row : {Row{"cc/a.jpeg", true, true}, Row{"noetag/a.jpeg", true, false},
                         Row{"nocc/a.jpeg", false, true}, Row{"nolm/a.jpeg", false, false}}) {
    SCOPED_TRACE(row.path);
    const std::string url = serve(row.path, kNetwork);
    // Every step uses a new component, so what it knows about the address can only come from the
    // cache files.
    auto& first = make(std::string("First ") + row.path);
    Seen seen;
    auto [onLoad, onError] = watch(seen);
    first.Load(url, onLoad, onError);
    ASSERT_TRUE(ended(first));
    EXPECT_EQ(seen.code, 200);
    const std::string validator = fileText(cacheBase(url) + ".etag");
    if (!row.stored) {
      EXPECT_EQ(validator, "<none>");
      // With nothing stored there is nothing to revalidate, so the rest applies to the first two
      // rows.
      continue;
    }
    const auto headers = first.RequestHeaders;
    EXPECT_TRUE(headers.empty()) << "nothing stored before the first load";
    const auto lf = validator.find('\n');
    // Without a line feed, find gives npos and substr returns the whole text, so the same check
    // covers a file that holds the date alone.
    EXPECT_EQ(validator.substr(0, lf), kLastModified);
    EXPECT_EQ(lf != std::string::npos, row.etag);

    auto& second = make(std::string("Second ") + row.path);
    Seen again;
    auto [onLoad2, onError2] = watch(again);
    second.Load(url, onLoad2, onError2);
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(again.code, 304);
    EXPECT_TRUE(second.HasCache);
    EXPECT_EQ(second.RequestHeaders["If-Modified-Since"], kLastModified);
    // The tag is sent only if one was stored; an If-None-Match header without a tag would be wrong
    // for the noetag row.
    EXPECT_EQ(second.RequestHeaders.count("If-None-Match"), row.etag ? 1u : 0u);

    if (row.etag) {
      // The right date with another entity tag: nginx checks If-None-Match too and sends the body.
      putFile(cacheBase(url) + ".etag", std::string(kLastModified) + "\n\"other\"");
      auto& third = make(std::string("Third ") + row.path);
      Seen body;
      auto [onLoad3, onError3] = watch(body);
      third.Load(url, onLoad3, onError3);
      ASSERT_TRUE(ended(third));
      EXPECT_EQ(body.code, 200);
      // The made-up tag must be gone, replaced by exactly what the first load had written.
      EXPECT_EQ(fileText(cacheBase(url) + ".etag"), validator) << "stored again with the server's tag";
    }

    // The file changes on the server after the 304: the next load gets it and stores it.
    const std::string changed = qmtest::jpegPicture(48, 16, 9);
    // The file is dated 3600 seconds later, so the stored date no longer matches. That hour is
    // what turns 00:00:00 into the 01:00:00 expected below.
    serve(row.path, changed, kMtime + 3600);
    auto& fourth = make(std::string("Fourth ") + row.path);
    Seen fresh;
    auto [onLoad4, onError4] = watch(fresh);
    fourth.Load(url, onLoad4, onError4);
    ASSERT_TRUE(ended(fourth));
    EXPECT_EQ(fresh.code, 200);
    EXPECT_EQ(fresh.width, 48);
    EXPECT_EQ(fileText(cacheBase(url) + ".image"), changed);
    EXPECT_EQ(fileText(cacheBase(url) + ".etag").substr(0, 29), "Mon, 01 Jan 2024 01:00:00 GMT");
  }
}

// Pause, resume and stop in each sub-state: one callback at most, and only for the live load.
TEST_F(FreloRemoteTextureThreads, PauseResumeAndStopInEachSubState) {
  const std::string fast = serve("cc/fast.jpeg", kNetwork);
  const std::string slow = serve("slow/big.jpeg", qmtest::jpegPicture(400, 300, 4)); // about a second at 64 KiB/s
  // Guards the timing: 40000 bytes at 64 KiB/s take about 0.6 seconds, long enough to pause or
  // stop the fetch while it runs. A smaller picture could arrive first.
  ASSERT_GT(qmtest::readFile(server->root() / "slow/big.jpeg").size(), 40000u);

  { // FIND_CACHE: resumed while the validator read runs, the read continues the load.
    auto& t = make("FindCacheResumed");
    Seen seen;
    auto [a, b] = watch(seen);
    t.Load(fast, a, b);
    // No frame has run since Load, so the validator read cannot have been handled yet and the
    // sub-state is still FIND_CACHE.
    t.Pause();
    EXPECT_EQ(t.SubStatus, SS::FIND_CACHE);
    t.Resume();
    ASSERT_TRUE(ended(t));
    // Waits on after the end, so that a second callback from the resumed read would be counted.
    settle(5);
    EXPECT_EQ(seen.loads, 1);
  }
  { // FIND_CACHE, parked in REQUEST once the read is over; Resume makes the request.
    auto& t = make("FindCacheParked");
    Seen seen;
    auto [a, b] = watch(seen);
    t.Load(fast, a, b);
    t.Pause();
    ASSERT_TRUE(until([&] { return t.SubStatus == SS::REQUEST; }));
    settle(5);
    // Parking in REQUEST means the network has not been touched yet; there is no request object
    // until Resume.
    EXPECT_FALSE(t.Res);
    EXPECT_EQ(t.Status, LS::PAUSED);
    t.Resume();
    ASSERT_TRUE(ended(t));
    EXPECT_EQ(seen.loads, 1);
  }
  { // FIND_CACHE, stopped: no request and no callback.
    auto& t = make("FindCacheStopped");
    Seen seen;
    auto [a, b] = watch(seen);
    t.Load(fast, a, b);
    // Stopped before any frame, so the validator read ends after the load is cancelled and must
    // not go on to a request.
    t.Stop();
    settle();
    EXPECT_EQ(t.Status, LS::CANCELLED);
    EXPECT_FALSE(t.Res);
    EXPECT_EQ(seen.loads + seen.errors, 0);
  }
  { // WAITING_RESPONSE with the fetch running: Resume waits for it; one callback.
    auto& t = make("WaitingResumed");
    Seen seen;
    auto [a, b] = watch(seen);
    t.Load(slow, a, b);
    ASSERT_TRUE(until([&] { return t.SubStatus == SS::WAITING_RESPONSE; }));
    t.Pause();
    settle(3);
    // Ends the test if the fetch was already over, because Resume would then be tested in the
    // parked state, which has its own block below.
    ASSERT_TRUE(t.Res && !t.Res->isDone()) << "the slow fetch should still run";
    t.Resume();
    ASSERT_TRUE(ended(t));
    settle();
    EXPECT_EQ(seen.loads, 1);
    EXPECT_EQ(seen.width, 400);
  }
  { // WAITING_RESPONSE, parked after the answer came; Resume handles it.
    auto& t = make("WaitingParked");
    Seen seen;
    auto [a, b] = watch(seen);
    t.Load(fast, a, b);
    ASSERT_TRUE(until([&] { return t.SubStatus == SS::WAITING_RESPONSE; }));
    t.Pause();
    // Waits on the request itself, since a paused load does not change its sub-state when the
    // answer comes.
    ASSERT_TRUE(until([&] { return t.Res && t.Res->isDone(); }));
    settle(5);
    EXPECT_EQ(t.Status, LS::PAUSED);
    EXPECT_EQ(seen.loads, 0);
    t.Stop(); // a paused load cannot be stopped
    EXPECT_EQ(t.Status, LS::PAUSED);
    t.Resume();
    ASSERT_TRUE(ended(t));
    EXPECT_EQ(seen.loads, 1);
  }
  { // WAITING_RESPONSE, stopped: the fetch is released at once and nothing is called.
    auto& t = make("WaitingStopped");
    Seen seen;
    auto [a, b] = watch(seen);
    t.Load(slow, a, b);
    ASSERT_TRUE(until([&] { return t.SubStatus == SS::WAITING_RESPONSE; }));
    t.Stop();
    // Checked before any further frame, so the release has to happen inside Stop.
    EXPECT_FALSE(t.Res);
    settle();
    EXPECT_EQ(t.Status, LS::CANCELLED);
    EXPECT_EQ(seen.loads + seen.errors, 0);
  }
  { // ENDLOAD_CACHE and ENDLOAD_CACHE_ERROR: paused while the stored copy is read.
    for (bool pictureThere : {true, false}) {
      SCOPED_TRACE(pictureThere ? "ENDLOAD_CACHE" : "ENDLOAD_CACHE_ERROR");
      std::filesystem::remove_all(engine->paths.cacheDir);
      // The matching date makes the server answer 304, which sends the load to the stored picture.
      // With that file left out, the read fails and the load parks in ENDLOAD_CACHE_ERROR instead.
      putFile(cacheBase(fast) + ".etag", kLastModified);
      if (pictureThere) putFile(cacheBase(fast) + ".image", kStored);
      putFile(preloadFile(fast, ".image"), kPreload);
      auto& t = make(pictureThere ? "EndLoadCache" : "EndLoadCacheError");
      Seen seen;
      auto [a, b] = watch(seen);
      t.Load(fast, a, b);
      ASSERT_TRUE(until([&] { return t.SubStatus == SS::WAITING_RESPONSE; }));
      t.Pause();
      ASSERT_TRUE(until([&] { return t.Res && t.Res->isDone(); }));
      settle(3);
      t.Resume(); // handles the 304 and starts reading the stored copy ...
      t.Pause();  // ... which then parks the load
      // Both ways park after the read has finished but before its result is used, so no callback
      // may have come yet.
      ASSERT_TRUE(until([&] { return t.SubStatus == (pictureThere ? SS::ENDLOAD_CACHE : SS::ENDLOAD_CACHE_ERROR); }));
      settle(3);
      EXPECT_EQ(seen.loads, 0);
      t.Resume();
      ASSERT_TRUE(ended(t));
      EXPECT_EQ(seen.loads, 1);
      EXPECT_EQ(seen.code, 304);
      // 30 is the stored picture, 20 the preload copy that takes over when the stored one is
      // missing. The code is 304 in both cases.
      EXPECT_EQ(seen.width, pictureThere ? 30 : 20);
    }
  }
  { // Load while LOADING is ignored; Load while PAUSED starts a new load, and the old one's
    // fetch, when it ends, does nothing.
    std::filesystem::remove_all(engine->paths.cacheDir);
    // The block above left a preload copy for the fast address, and this test wants both pictures
    // to come from the server.
    std::filesystem::remove_all(engine->paths.packageDir);
    auto& t = make("Replaced");
    Seen old, ignored, replacement;
    auto [a, b] = watch(old);
    t.Load(slow, a, b);
    auto [c, d] = watch(ignored);
    t.Load(fast, c, d);
    EXPECT_EQ(t.Url, fast) << "the address is set even when the load is refused";
    // The refused call has overwritten the address of the load still running, so the slow one is
    // put back before its request is made.
    t.Url = slow;
    ASSERT_TRUE(until([&] { return t.SubStatus == SS::WAITING_RESPONSE; }));
    t.Pause();
    auto [e, f] = watch(replacement);
    // The pause is what lets this call through: the same call was refused above while the load was
    // in LOADING.
    t.Load(fast, e, f);
    ASSERT_TRUE(ended(t));
    // A longer wait than elsewhere, to leave room for the abandoned slow fetch to end and, if it
    // were still connected, to replace the picture.
    settle(60);
    EXPECT_EQ(replacement.loads, 1);
    EXPECT_EQ(replacement.width, 40);
    EXPECT_EQ(old.loads + old.errors + ignored.loads + ignored.errors, 0);
    EXPECT_EQ(t.Image()->width(), 40);
  }
}

// Two components load the same address at once: both show it, and the stored pair is whole.
TEST_F(FreloRemoteTextureThreads, TwoComponentsOnOneAddress) {
  const std::string url = serve("cc/shared.jpeg", kNetwork);
  // The first round finds an empty cache and both components download; the second finds the pair
  // stored by the first, and both are answered with 304.
  for (int32_t expected : {200, 304}) {
    auto& a = make("A" + std::to_string(expected));
    auto& b = make("B" + std::to_string(expected));
    Seen sa, sb;
    auto [la, ea] = watch(sa);
    auto [lb, eb] = watch(sb);
    a.Load(url, la, ea);
    b.Load(url, lb, eb);
    // The engine runs both loads while the first is awaited, so the second may already be over
    // when its turn comes.
    ASSERT_TRUE(ended(a) && ended(b));
    EXPECT_EQ(sa.code, expected);
    EXPECT_EQ(sb.code, expected);
    // Both loads of the first round write the same two files, so the picture must be complete and
    // the date must belong to it.
    EXPECT_EQ(fileText(cacheBase(url) + ".image"), kNetwork);
    EXPECT_EQ(fileText(cacheBase(url) + ".etag").substr(0, 29), kLastModified);
  }
}

TEST_F(FreloRemoteTextureThreads, AutoFitKeepsTheAspectRatioInsideTheRectangle) {
  struct Row {
    int w, h;
    glm::vec3 scale;
  };
  // The rectangle is 100 by 100. A 200x100 picture keeps its full width and gets 100/200 = 0.5 in
  // height; 100x200 is the reverse. A square picture already fits, so the scale of 3 set
  // beforehand stays as it is.
  for (const Row& row : {Row{200, 100, {1, 0.5f, 1}}, Row{100, 200, {0.5f, 1, 1}}, Row{100, 100, {3, 3, 3}}}) {
    auto& t = make("Fit" + std::to_string(row.w) + "x" + std::to_string(row.h));
    t.gameObject().getComponent<qm::RectTransform>()->sizeDelta = {100, 100};
    // Starting from 3 shows that the other two rows replace the scale and do not multiply it.
    t.gameObject().transform().setLocalScale({3, 3, 3});
    // The picture is assigned directly, so the fit is tested without a load.
    t.Image(std::make_shared<qm::Texture>(row.w, row.h, qm::TextureFormat::RGB24));
    t.DoAutoFit();
    // Exact comparison is fine here, because 0.5, 1 and 3 have exact float values.
    EXPECT_EQ(t.gameObject().transform().localScale(), row.scale) << row.w << "x" << row.h;
    EXPECT_TRUE(log.contains("Do auto fit " + std::to_string(row.w) + "x" + std::to_string(row.h)));
  }
  auto& made = FreloRemoteTextureBase::CreateTexture();
  EXPECT_EQ(made.gameObject().name(), "RemoteTexture");
  EXPECT_TRUE(made.gameObject().getComponent<qm::RawImage>());
  // The well-known MD5 test value for "abc", which fixes the form as 32 lowercase hexadecimal
  // digits.
  EXPECT_EQ(made.MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}
