// MediaDownload against scripted servers: answers that must never be stored under the final name
// (one table, pictures and videos), redirects that would leave TLS, cancels in every phase of a
// transfer, and resuming a cut video from its part file.
#include "media/client_settings.h"
#include "media/content_manifest.h"
#include "media/media_download.h"
#include "media/request.h"
#include "platform/net/picture_decoder.h"
#include "support/fault_server.h"
#include "support/media_fixtures.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

using qmtest::FaultServer;

// What a download reported, read after done() holds.
struct Result {
  // Set last by the completion and polled by the test thread. Once it reads true, the outcome
  // written before it is visible too, so the tests read the fields without the mutex.
  std::atomic<bool> finished{false};
  std::mutex mutex;
  MediaDownload::Outcome outcome;
  // Percentages in the order they were reported.
  std::vector<int32_t> progress;

  // The callback captures this object, so a Result has to live until its transfer has reported.
  MediaDownload::Completion completion() {
    return [this](const MediaDownload::Outcome& o) {
      {
        std::lock_guard lock(mutex);
        outcome = o;
      }
      // Raised only after the outcome is written; the other way round, a waiting test could read
      // an outcome that is still being assigned.
      finished = true;
    };
  }
  MediaDownload::Progress onProgress() {
    return [this](int32_t p) {
      std::lock_guard lock(mutex);
      progress.push_back(p);
    };
  }
  bool done(std::chrono::milliseconds deadline = std::chrono::milliseconds(10000)) {
    return qmtest::waitFor([&] { return finished.load(); }, deadline);
  }
};

// The head is the status and, where a case needs them, further header lines joined by CRLF, as in
// "200 OK\r\nContent-Encoding: gzip". The length is counted from the body, so a case that needs a
// wrong or missing length writes its answer out by hand.
std::string answer(const std::string& head, const std::string& body) {
  return "HTTP/1.1 " + head + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Sends the whole body as one chunk, with its size in hexadecimal as the coding demands: 4096
// bytes go out under "1000". The head has to name the Transfer-Encoding itself. An empty body
// would already read as the closing chunk.
std::string chunked(const std::string& head, const std::string& body) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx", body.size());
  return "HTTP/1.1 " + head + "\r\n\r\n" + size + "\r\n" + body + "\r\n0\r\n\r\n";
}

// A JPEG whose header claims `side` x `side` pixels around the data of an 8x8 picture.
std::string claimedSize(int side) {
  std::string bytes = qmtest::jpegPicture(8, 8);
  // Finds the baseline frame header. After the two marker bytes come two of length and one of
  // precision, so the height is at offsets 5 and 6 and the width at 7 and 8, high byte first. A
  // side of 16384 is 0x4000 and is written as 0x40, 0x00.
  const size_t sof = bytes.find("\xFF\xC0");
  bytes[sof + 5] = static_cast<char>(side >> 8);
  bytes[sof + 6] = static_cast<char>(side & 0xFF);
  bytes[sof + 7] = static_cast<char>(side >> 8);
  bytes[sof + 8] = static_cast<char>(side & 0xFF);
  return bytes;
}

class MediaDownloadTest : public ::testing::Test {
protected:
  // New for each test, but shared by the cases of a table, which is why every loop removes its
  // target before the next case.
  qmtest::TempDir dir;
  std::string file(const std::string& name) const { return (dir / name).string(); }
  bool stored(const std::string& name) const { return std::filesystem::exists(dir / name); }
  // Counts whatever is in the folder, part and validator files included, so a count of 0 or 1 also
  // shows that no helper file was left beside the target.
  size_t fileCount() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
  }
};

TEST_F(MediaDownloadTest, WrongAnswersAreNeverStored) {
  const std::string picture = qmtest::jpegPicture(64, 32);
  const std::string movie = qmtest::mp4Movie(4096);
  const std::string html = "<!DOCTYPE html><html><body>Service unavailable</body></html>";
  // The length is given because the data holds zero bytes; without it the string would end at the
  // first one.
  const std::string gzipped(
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x4b\x4c\x4a\x06\x00\xc2\x41\x24\x35\x03\x00\x00\x00", 23);
  // The size is the picture's own and only the hash is wrong, so this entry gets past a size
  // comparison and has to be caught by the hash. The table's last entry does the opposite, with a
  // size of 5 and no hash.
  const auto pictureEntry = ContentManifest::Entry{picture.size(), std::string(64, 'a')};
  const struct Case {
    const char* what;
    const char* name;
    std::string response;
    std::string error; // empty: stored
    // In order: the size limit in bytes, the manifest's entry for the file, and whether a part
    // file may be resumed.
    MediaDownload::Options options = {};
  } cases[] = {
      {"picture", "Water1.jpeg", answer("200 OK", picture), ""},
      {"video, \"Chunked\" in another case", "VideoEarth.mp4", chunked("200 OK\r\nTransfer-Encoding: Chunked", movie),
       ""},
      {"empty 200", "Water1.jpeg", answer("200 OK", ""), "empty body"},
      {"length -1", "Water1.jpeg", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n" + picture,
       "invalid Content-Length \"-1\""},
      {"no length", "Water1.jpeg", "HTTP/1.1 200 OK\r\n\r\n" + picture, "no content-length"},
      {"206 nobody asked for", "Water1.jpeg", answer("206 Partial Content\r\nContent-Range: bytes 0-9/99", picture),
       "A 206 answer came to a request for the whole file"},
      {"two lengths", "Water1.jpeg",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(picture.size()) + "\r\nContent-Length: 5\r\n\r\n" +
           picture,
       "Conflicting Content-Length values"},
      {"gzip not asked for", "VideoEarth.mp4", answer("200 OK\r\nContent-Encoding: gzip", gzipped),
       "Content-Encoding \"gzip\" was not asked for"},
      {"gzip transfer coding", "VideoEarth.mp4", chunked("200 OK\r\nTransfer-Encoding: gzip, chunked", gzipped),
       "Transfer coding \"gzip\" is not supported"},
      {"HTML page as picture", "Water1.jpeg", answer("200 OK\r\nContent-Type: text/html", html), "not a JPEG picture"},
      {"HTML page as video", "VideoEarth.mp4", answer("200 OK", html), "not an MP4 file"},
      {"playlist as video", "VideoEarth.mp4", answer("200 OK", "#EXTM3U\n#EXTINF:1,\nfile:///etc/passwd\n"),
       "not an MP4 file"},
      {"cut movie sized as whole", "VideoEarth.mp4", answer("200 OK", movie.substr(0, 3000)), "not a whole MP4 file"},
      {"cut picture sized as whole", "Water1.jpeg", answer("200 OK", picture.substr(0, picture.size() / 2)),
       "damaged JPEG data"},
      {"picture bomb", "Water1.jpeg", answer("200 OK", claimedSize(16384)), "is over the limit of"},
      {"not found", "Water1.jpeg", answer("404 Not Found", picture), "status 404 Not Found"},
      {"over the size limit",
       "VideoEarth.mp4",
       answer("200 OK", movie),
       "larger than the limit of 4000 bytes",
       {4000, std::nullopt, false}},
      {"chunked over the size limit",
       "VideoEarth.mp4",
       chunked("200 OK\r\nTransfer-Encoding: chunked", movie),
       "larger than the limit of 4000 bytes",
       {4000, std::nullopt, false}},
      {"not the manifest's hash",
       "Water1.jpeg",
       answer("200 OK", picture),
       "is not the manifest's",
       {0, pictureEntry, false}},
      {"not the manifest's size",
       "Water1.jpeg",
       answer("200 OK", picture),
       "length " + std::to_string(picture.size()) + " is not the manifest's 5",
       {0, ContentManifest::Entry{5, ""}, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new server for each case, scripted with that case's single answer.
    FaultServer server(std::vector<std::string>{c.response});
    Result result;
    auto download = MediaDownload::start(server.url(std::string("/quillmere360/") + c.name), file(c.name),
                                         result.completion(), result.onProgress(), c.options);
    ASSERT_TRUE(download);
    ASSERT_TRUE(result.done());
    EXPECT_EQ(result.outcome.stored, c.error.empty());
    // An empty string is found at position 0 of any text, so this line checks nothing for the
    // stored cases; the comparison of the stored flag covers those.
    EXPECT_NE(result.outcome.error.find(c.error), std::string::npos) << result.outcome.error;
    EXPECT_EQ(stored(c.name), c.error.empty());
    EXPECT_EQ(fileCount(), c.error.empty() ? 1u : 0u) << "no part or validator is left";
    // Asked straight after the completion has reported, so the path must have been released before
    // the completion is called.
    EXPECT_FALSE(MediaDownload::isRunning(file(c.name)));
    // The next case often uses the same name and counts the files from zero. For a refused answer
    // there is nothing to remove, which is not an error.
    std::filesystem::remove(file(c.name));
  }
}

TEST_F(MediaDownloadTest, RedirectFromHttpsToPlainHttpIsNotFollowed) {
  const auto& certs = qmtest::TestCertificates::get();
  // Makes the client accept the test server's certificate. Without it the handshake would fail and
  // the redirect would never be read.
  HTTP::ClientSettings::setCaFile(certs.caFile.string());
  // Serves a good picture, so that following the redirect would store a file and show up in the
  // checks below.
  FaultServer plain(std::vector<std::string>{answer("200 OK", qmtest::jpegPicture(16, 8))});
  FaultServer tls({FaultServer::Script{"HTTP/1.1 302 Found\r\nLocation: " + plain.url("/Water1.jpeg") +
                                       "\r\nContent-Length: 0\r\n\r\n"}},
                  {certs.localhost.cert, certs.localhost.key});
  Result result;
  auto download = MediaDownload::start(tls.url("/Water1.jpeg"), file("Water1.jpeg"), result.completion(), nullptr);
  ASSERT_TRUE(result.done());
  // The setting is not part of the fixture and would otherwise carry over into later tests.
  HTTP::ClientSettings::setCaFile("");
  EXPECT_FALSE(result.outcome.stored);
  EXPECT_NE(result.outcome.error.find("Redirect from https to \"http://127.0.0.1:"), std::string::npos)
      << result.outcome.error;
  // The stronger check: the redirect was refused before a connection was opened, not after the
  // plain answer had been read.
  EXPECT_EQ(plain.connections(), 0);
  EXPECT_EQ(fileCount(), 0u);
}

// Adds nothing to the fixture. The second suite name lets a test filter pick out the tests that
// cancel a transfer while its worker is busy.
class MediaDownloadThreads : public MediaDownloadTest {};

// Each phase is held by the server far longer than the test waits; the cancel must end it.
TEST_F(MediaDownloadThreads, CancelEndsEveryPhaseAndFreesTheFileAtOnce) {
  using namespace std::chrono_literals;
  // Four times the 5 seconds allowed for the completion below, so a worker that waits for the
  // server instead of reacting to the cancel fails the test.
  const auto hold = 20s;
  const struct Case {
    const char* what;
    FaultServer::Script script;
    bool https; // over a server that never answers the handshake
    // Tells from the server's side or from the part file that the transfer has entered the phase
    // the case is about.
    std::function<bool(FaultServer&, const std::string& part)> reached;
  } cases[] = {
      {"waiting for the headers",
       {"", {}, 20ms, hold},
       false,
       [](FaultServer& s, const std::string&) { return !s.requests().empty(); }},
      {"in the handshake",
       {"", {}, 20ms, hold},
       true,
       [](FaultServer& s, const std::string&) { return s.connections() > 0; }},
      {"in a sized body",
       {"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nftyp", {}, 20ms, hold},
       false,
       [](FaultServer&, const std::string& part) { return std::filesystem::exists(part); }},
      {"in an endless chunked body",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
        {},
        20ms,
        hold,
        true,
        std::string("2000\r\n") + std::string(0x2000, 'x') + "\r\n"},
       false,
       [](FaultServer&, const std::string& part) {
         std::error_code ec;
         return std::filesystem::file_size(part, ec) > 100000;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FaultServer server({c.script}, {}, std::chrono::seconds(25));
    const std::string target = file("VideoEarth.mp4");
    std::string url = server.url("/VideoEarth.mp4");
    // The server has no certificate and its script sends nothing, so an https address leaves the
    // client waiting for the answer to its first handshake message.
    if (c.https) url = "https://localhost:" + std::to_string(server.port()) + "/VideoEarth.mp4";
    Result result;
    auto started = MediaDownload::start(url, target, result.completion(), nullptr);
    ASSERT_TRUE(started) << started.error();
    auto download = *started;
    // Cancelling before this holds would only test an earlier phase.
    ASSERT_TRUE(qmtest::waitFor([&] { return c.reached(server, MediaDownload::partPath(target)); }));
    const auto cancelled = std::chrono::steady_clock::now();
    download->cancel();
    // Free at once: no part, and the same file can be asked for again.
    EXPECT_FALSE(MediaDownload::isRunning(target));
    // Checked without waiting for the worker: cancel() itself has to remove the part and release
    // the path before it returns.
    EXPECT_FALSE(std::filesystem::exists(MediaDownload::partPath(target)));
    // The completion still comes after a cancel, with "cancelled" as its error, so a caller that
    // waits for it is not left hanging.
    ASSERT_TRUE(result.done(5s));
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 5s);
    EXPECT_EQ(result.outcome.error, "cancelled");
    // Counted again after the worker has reported, as it could have written a file once more after
    // the cancel removed the part.
    EXPECT_EQ(fileCount(), 0u);
  }
}

TEST_F(MediaDownloadThreads, CancelledDownloadStartsAnewWhileTheOldWorkerWindsDown) {
  const std::string movie = qmtest::mp4Movie(200000);
  // Promises 200000 bytes, sends 5000 and then holds the connection, so the old worker is in the
  // middle of the body when it is cancelled.
  FaultServer first({FaultServer::Script{"HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n" + movie.substr(0, 5000),
                                         {},
                                         std::chrono::milliseconds(20),
                                         std::chrono::seconds(20)}});
  // A server of its own for the second download, so the bytes of the two transfers come from
  // separate connections and scripts.
  FaultServer second(std::vector<std::string>{answer("200 OK", movie)});
  const std::string target = file("VideoWater.mp4");
  Result old, fresh;
  // A start that failed becomes a null handle, which the next line catches.
  auto a = MediaDownload::start(first.url("/v.mp4"), target, old.completion(), nullptr).valueOr(nullptr);
  ASSERT_TRUE(a);
  ASSERT_TRUE(qmtest::waitFor([&] { return std::filesystem::exists(MediaDownload::partPath(target)); }));
  a->cancel();
  // Started with no wait after the cancel, and for the same target. It is refused if the cancel
  // leaves the path taken, and its part is at risk if the old worker cleans up by name when it
  // ends.
  auto b = MediaDownload::start(second.url("/v.mp4"), target, fresh.completion(), nullptr);
  ASSERT_TRUE(b);
  // Both have to finish before the file is read, so that a late cleanup by the old worker would be
  // noticed.
  ASSERT_TRUE(old.done());
  ASSERT_TRUE(fresh.done());
  EXPECT_TRUE(fresh.outcome.stored) << fresh.outcome.error;
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 200000-byte movies on a
  // mismatch.
  EXPECT_TRUE(qmtest::readFile(target) == movie);
}

TEST_F(MediaDownloadTest, CutVideoResumesFromItsPartWithTheFirstAnswersValidator) {
  const std::string movie = qmtest::mp4Movie(10000, 3);
  // Has the same length as the first movie, so a mixture of the two versions would have the right
  // size and only the content comparison can reveal it.
  const std::string other = qmtest::mp4Movie(10000, 4); // a newer version on the server
  const std::string head200 = "HTTP/1.1 200 OK\r\nETag: \"v1\"\r\nContent-Length: 10000\r\n\r\n";
  const std::string cut = head200 + movie.substr(0, 4000); // then the connection drops
  // Builds a 206 answer. The last position in Content-Range is inclusive: from 4000 of 10000 gives
  // "bytes 4000-9999/10000" with a Content-Length of 6000.
  auto partial = [&](size_t from, const std::string& bytes, size_t total) {
    return "HTTP/1.1 206 Partial Content\r\nETag: \"v1\"\r\nContent-Range: bytes " + std::to_string(from) + "-" +
           std::to_string(total - 1) + "/" + std::to_string(total) +
           "\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
  };
  const struct Case {
    const char* what;
    std::string second;
    bool stored;
    std::string expected;
  } cases[] = {
      {"206 from the end of the part", partial(4000, movie.substr(4000), 10000), true, movie},
      {"200: the server has another version", answer("200 OK\r\nETag: \"v2\"", other), true, other},
      {"206 from elsewhere", partial(3000, movie.substr(3000), 10000), false, ""},
  };
  // The last value turns resuming on. Both starts of a case use it: the first leaves its part
  // behind and the second picks it up.
  const MediaDownload::Options resume{0, std::nullopt, true};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = file("VideoEarth.mp4");
    {
      FaultServer server(std::vector<std::string>{cut});
      Result result;
      // The returned handle is dropped at the end of this statement; the transfer has to run on to
      // its completion without it.
      ASSERT_TRUE(MediaDownload::start(server.url("/VideoEarth.mp4"), target, result.completion(), nullptr, resume));
      ASSERT_TRUE(result.done());
      EXPECT_FALSE(result.outcome.stored);
      // Exactly the bytes that arrived before the cut. The validator beside them is the ETag with
      // its quotes, since it is sent back in that form.
      EXPECT_EQ(qmtest::readFile(MediaDownload::partPath(target)), movie.substr(0, 4000));
      EXPECT_EQ(qmtest::readFile(MediaDownload::validatorPath(target)), "\"v1\"");
    }
    // The first server is gone by now, so what the second start knows of the cut transfer comes
    // from the two files on disk.
    FaultServer server(std::vector<std::string>{c.second});
    Result result;
    ASSERT_TRUE(
        MediaDownload::start(server.url("/VideoEarth.mp4"), target, result.completion(), result.onProgress(), resume));
    ASSERT_TRUE(result.done());
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    // Positions count from 0, so a part of 4000 bytes holds 0 to 3999 and the request begins at
    // 4000.
    EXPECT_NE(request.find("\r\nrange:bytes=4000-\r\n"), std::string::npos) << request;
    // If-Range asks for the rest only while the ETag still matches; otherwise the server sends the
    // whole object with a 200. The second case plays that out, and there the old 4000 bytes must
    // not stay in front of the new movie.
    EXPECT_NE(request.find("\r\nif-range:\"v1\"\r\n"), std::string::npos) << request;
    EXPECT_EQ(result.outcome.stored, c.stored) << result.outcome.error;
    if (c.stored) {
      EXPECT_TRUE(qmtest::readFile(target) == c.expected);
      // Percentages are of the whole object: a resumed transfer starts at 40, not at 0.
      if (c.expected == movie) {
        // The second report is the one checked, and at() throws if there were fewer than two. The
        // part is 4000 of 10000 bytes, which is 40 percent.
        EXPECT_GE(result.progress.at(1), 40);
      }
    } else {
      // The answer starts at 3000 while the part ends at 4000; appending it would repeat 1000
      // bytes, so it is refused.
      EXPECT_NE(result.outcome.error.find("does not continue the file at byte 4000"), std::string::npos);
    }
    // Removed before the count, which then sees only what the transfer itself left. In the refused
    // case too the part is gone, so a later start would not resume from it.
    std::filesystem::remove(target);
    EXPECT_EQ(fileCount(), 0u) << "part and validator are gone once the transfer has ended";
  }
}

// A part that holds every byte already (a start killed before its rename) is answered 416 with
// "bytes */N": when N is its size it is checked like a whole body (size, what its name says, the
// manifest's hash) and stored, without reading the 416's body into it; otherwise it goes.
TEST_F(MediaDownloadTest, WholePartAnswered416IsCheckedAndStored) {
  const std::string movie = qmtest::mp4Movie(10000, 3);
  // The hash function takes a path, so the movie is written to a file for it and removed again
  // below, or it would add one to the file counts.
  const std::string hash = *ContentManifest::sha256OfFile([&] {
    qmtest::writeFile(dir / "movie", movie);
    return dir / "movie";
  }());
  std::filesystem::remove(dir / "movie");
  const std::string page = "<html>Range Not Satisfiable</html>";
  // The range argument is a whole header line with its CRLF, or empty to leave the header out. The
  // length is that of the HTML page, which must not end up in the video.
  auto refused = [&](const std::string& range) {
    return "HTTP/1.1 416 Range Not Satisfiable\r\n" + range + "Content-Length: " + std::to_string(page.size()) +
           "\r\n\r\n" + page;
  };
  const struct Case {
    const char* what;
    std::string answer;
    std::optional<ContentManifest::Entry> manifest;
    std::string error; // empty: stored
  } cases[] = {
      {"the part's size", refused("Content-Range: bytes */10000\r\n"), std::nullopt, ""},
      {"the part's size and the manifest's hash", refused("Content-Range: bytes */10000\r\n"),
       ContentManifest::Entry{10000, hash}, ""},
      {"not the manifest's hash", refused("Content-Range: bytes */10000\r\n"),
       ContentManifest::Entry{10000, std::string(64, 'a')}, "is not the manifest's"},
      {"the server's object is longer", refused("Content-Range: bytes */12000\r\n"), std::nullopt, "status 416"},
      {"no Content-Range", refused(""), std::nullopt, "status 416"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = file("VideoEarth.mp4");
    // The part and validator are written by hand in place of a first transfer, so each case needs
    // one request only.
    qmtest::writeFile(MediaDownload::partPath(target), movie);
    qmtest::writeFile(MediaDownload::validatorPath(target), "\"v1\"");
    FaultServer server(std::vector<std::string>{c.answer});
    Result result;
    ASSERT_TRUE(MediaDownload::start(server.url("/VideoEarth.mp4"), target, result.completion(), result.onProgress(),
                                     {0, c.manifest, true}));
    ASSERT_TRUE(result.done());
    ASSERT_EQ(server.requests().size(), 1u);
    // The part already holds bytes 0 to 9999, so the request asks for the first position past the
    // end, which a server with a 10000-byte object answers with 416.
    EXPECT_NE(server.requests()[0].find("\r\nrange:bytes=10000-\r\n"), std::string::npos);
    EXPECT_EQ(result.outcome.stored, c.error.empty()) << result.outcome.error;
    EXPECT_NE(result.outcome.error.find(c.error), std::string::npos) << result.outcome.error;
    if (c.error.empty()) {
      EXPECT_TRUE(qmtest::readFile(target) == movie);
      // Progress still has to end at 100 although no byte of the video was transferred.
      EXPECT_EQ(result.progress.back(), 100);
    }
    EXPECT_EQ(fileCount(), c.error.empty() ? 1u : 0u) << "no part or validator is left";
    std::filesystem::remove(target);
  }
}

// A server that slows to a drip mid-video is given up by the low-speed limit like a cut: the
// part and its validator stay, and the next start asks only for the rest.
TEST_F(MediaDownloadTest, VideoGivenUpAsTooSlowResumes) {
  // The limits are shared settings outside the fixture, so the old values are kept and set again
  // once both transfers are over.
  const auto savedBytes = HTTP::ClientSettings::lowSpeedBytes();
  const auto savedTime = HTTP::ClientSettings::lowSpeedTime();
  // Set low so that the drip below is given up quickly, while an answer sent in one piece is not.
  HTTP::ClientSettings::setLowSpeedBytes(64);
  HTTP::ClientSettings::setLowSpeedTime(std::chrono::milliseconds(150));
  const std::string movie = qmtest::mp4Movie(10000, 3);
  FaultServer::Script slow{"HTTP/1.1 200 OK\r\nETag: \"v1\"\r\nContent-Length: 10000\r\n\r\n" + movie};
  // The answer's size less the movie's is the length of the headers; adding 4000 gives the place
  // in the answer where the first 4000 bytes of the movie end.
  const size_t fastPart = slow.response.size() - movie.size() + 4000;
  // A split before each of the last 6000 bytes makes the server send them one at a time.
  for (size_t at = fastPart; at < slow.response.size(); ++at) slow.splits.push_back(at);
  const std::string target = file("VideoEarth.mp4");
  const MediaDownload::Options resume{0, std::nullopt, true};
  {
    FaultServer server({slow});
    Result result;
    ASSERT_TRUE(MediaDownload::start(server.url("/VideoEarth.mp4"), target, result.completion(), nullptr, resume));
    ASSERT_TRUE(result.done());
    EXPECT_FALSE(result.outcome.stored);
    EXPECT_NE(result.outcome.error.find("too slow"), std::string::npos) << result.outcome.error;
  }
  // How many dripped bytes arrived depends on timing, so the second answer is built from the
  // part's real size. With 4010 bytes kept it would be "bytes 4010-9999/10000", a length of 5990
  // and the movie from 4010 on.
  const uint64_t kept = std::filesystem::file_size(MediaDownload::partPath(target));
  EXPECT_GE(kept, 4000u);
  EXPECT_EQ(qmtest::readFile(MediaDownload::validatorPath(target)), "\"v1\"");
  FaultServer server(std::vector<std::string>{
      "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(kept) +
      "-9999/10000\r\nContent-Length: " + std::to_string(10000 - kept) + "\r\n\r\n" + movie.substr(kept)});
  Result result;
  ASSERT_TRUE(MediaDownload::start(server.url("/VideoEarth.mp4"), target, result.completion(), nullptr, resume));
  ASSERT_TRUE(result.done());
  // Only now, as the resumed transfer runs under the low limits as well.
  HTTP::ClientSettings::setLowSpeedBytes(savedBytes);
  HTTP::ClientSettings::setLowSpeedTime(savedTime);
  EXPECT_NE(server.requests().at(0).find("\r\nrange:bytes=" + std::to_string(kept) + "-\r\n"), std::string::npos);
  EXPECT_TRUE(result.outcome.stored) << result.outcome.error;
  EXPECT_TRUE(qmtest::readFile(target) == movie);
}

} // namespace
