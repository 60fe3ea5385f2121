/*
 * Runs WebFetch against files on disk and against servers started on loopback, then checks what a
 * finished fetch reports: error text, status, headers, bytes, progress and texture. Most tests go
 * through fetch(), which starts a transfer and blocks until it is done, so the expectations after
 * it read a settled result. The TLS tests also set the trusted authority file, which is static
 * state and has to be put back afterwards. The WebFetchThreads fixture starts its own nginx for
 * each test and prepares the objects that the tests ask for.
 */
#include "platform/net/network_config.h"
#include "platform/net/web_fetch.h"
#include "support/fault_server.h"
#include "support/nginx_server.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <memory>

namespace {

using qm::WebFetch;
using testing::HasSubstr;
using Bytes = std::vector<uint8_t>;

// A timeout is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The unfinished fetch is then still returned, and the caller's checks run on it.
std::shared_ptr<WebFetch> fetch(const std::string& url, WebFetch::Headers headers = {}) {
  auto f = WebFetch::get(url, std::move(headers));
  EXPECT_TRUE(qmtest::waitFor([&] { return f->isDone(); })) << url << " never finished";
  return f;
}

std::string fileUrl(const std::filesystem::path& p) { return "file://" + p.string(); }

// With `out` null and `size` 0, turbojpeg allocates the output itself. The buffer must therefore
// go back through tjFree, after its bytes have been copied into the vector. The pitch of 0 means
// tightly packed rows of w * 3 bytes.
Bytes smallJpeg(int w, int h) {
  Bytes rgb(static_cast<size_t>(w * h * 3), 90);
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0), 0);
  Bytes jpeg(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return jpeg;
}

TEST(FileFetchThreads, ReadsFilesByTheirPlainPath) {
  qmtest::TempDir dir;
  // The width of 32 differs from the 8 of the texture given for undecodable bytes, so checking the
  // width is enough to tell that the picture was decoded.
  const Bytes jpeg = smallJpeg(32, 16);
  // The path goes after "file://" as it is: a space is not escaped.
  qmtest::writeFile(dir / "Earth 2.jpeg", std::string(jpeg.begin(), jpeg.end()));
  qmtest::writeFile(dir / "test.txt", "line 1\nline 2");
  qmtest::writeFile(dir / "empty", "");

  auto picture = fetch(fileUrl(dir / "Earth 2.jpeg"));
  EXPECT_EQ(picture->error(), "");
  EXPECT_EQ(picture->bytes(), jpeg);
  EXPECT_EQ(picture->progress(), 1.0f);
  // No HTTP answer is involved in reading a file, so success shows as an empty error with status
  // 0, not as 200.
  EXPECT_EQ(picture->statusCode(), 0);
  EXPECT_TRUE(picture->responseHeaders().empty());
  auto texture = picture->texture();
  EXPECT_EQ(texture->width(), 32);
  EXPECT_EQ(texture->height(), 16);
  EXPECT_EQ(picture->texture(), texture) << "decoded once";
  // Decoded by the worker before done, so the main thread only takes the result.
  auto decoded = WebFetch::getPicture(fileUrl(dir / "Earth 2.jpeg"));
  decoded->wait(); // a tool's blocking wait ends with the worker's result in place
  EXPECT_TRUE(decoded->isDone());
  EXPECT_EQ(decoded->texture()->width(), 32);
  EXPECT_EQ(decoded->bytes(), jpeg);

  auto text = fetch(fileUrl(dir / "test.txt"));
  EXPECT_EQ(text->error(), "");
  EXPECT_EQ(text->text(), "line 1\nline 2");
  // Reading succeeded, so the error stays empty. Only the decoding fails, and texture() still
  // returns something usable, 8 wide.
  EXPECT_EQ(text->texture()->width(), 8) << "text is no picture";

  // Zero bytes is a valid result: an empty body alone must not be taken for a failure.
  auto empty = fetch(fileUrl(dir / "empty"));
  EXPECT_EQ(empty->error(), "");
  EXPECT_TRUE(empty->bytes().empty());
}

TEST(FileFetchThreads, UnreadableFilesEndWithAnError) {
  qmtest::TempDir dir;
  // The second path is the directory itself. It exists, but must end with the same error text as
  // an absent file.
  for (const auto& path : {dir / "absent.jpeg", dir.path()}) {
    SCOPED_TRACE(path);
    auto f = fetch(fileUrl(path));
    EXPECT_EQ(f->error(), "Cannot open file " + path.string());
    EXPECT_TRUE(f->bytes().empty());
    // Progress reaches 1 on failure too, so code waiting for a full bar does not hang.
    EXPECT_EQ(f->progress(), 1.0f);
    EXPECT_EQ(f->texture()->width(), 8);
    EXPECT_EQ(f->texture()->name, "");
  }
}

// The local content server's own authority is trusted on top of the system's; the certificate
// and the host name are still checked.
TEST(TlsFetchThreads, TrustsTheConfiguredAuthorityAndStillChecksThePeer) {
  const auto& certs = qmtest::TestCertificates::get();
  // Restores the setting however the test ends. Without it, later tests in the process would
  // inherit the last case's path, which names a file that does not exist.
  struct Reset {
    ~Reset() { qm::NetworkConfig::setCaFile(""); }
  } reset;
  struct Case {
    std::string name;
    qmtest::TestCertificates::Pair server;
    std::filesystem::path caFile;
    std::string error; // empty: success
  };
  // The first two cases share a server certificate and differ only in the authority file, so that
  // file alone turns failure into success. The next three keep the authority and change the
  // certificate.
  const Case cases[] = {
      {"authority not configured", certs.localhost, "", "unable to get local issuer certificate"},
      {"trusted authority", certs.localhost, certs.caFile, ""},
      {"other host name", certs.wrongHost, certs.caFile, "target host name 'localhost'"},
      {"expired", certs.expired, certs.caFile, "certificate has expired"},
      {"self-signed", certs.selfSigned, certs.caFile, "self-signed certificate"},
      {"authority file missing", certs.localhost, certs.directory / "absent.pem",
       "Cannot load trusted authorities from " + (certs.directory / "absent.pem").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qmtest::NginxServer::Options options;
    options.tlsCert = c.server.cert;
    options.tlsKey = c.server.key;
    options.lifetime = std::chrono::seconds(60);
    // The certificate is fixed when the server is constructed, so each case starts its own nginx.
    qmtest::NginxServer nginx(options);
    qmtest::writeFile(nginx.root() / "test.txt", "ok");
    // Set on every pass, before the fetch that is to use it. The first case passes an empty path,
    // which leaves no extra authority configured.
    qm::NetworkConfig::setCaFile(c.caFile.string());
    auto f = fetch(nginx.tlsUrl("/test.txt"));
    if (c.error.empty()) {
      EXPECT_EQ(f->error(), "");
      EXPECT_EQ(f->text(), "ok");
      EXPECT_EQ(f->statusCode(), 200);
    } else {
      EXPECT_THAT(f->error(), HasSubstr(c.error));
      EXPECT_TRUE(f->bytes().empty());
    }
  }
}

// The plain server would answer 200 with "ok", so a followed redirect would show up as a success
// with a body.
TEST(TlsFetchThreads, RedirectToPlainHttpIsNotFollowed) {
  const auto& certs = qmtest::TestCertificates::get();
  struct Reset {
    ~Reset() { qm::NetworkConfig::setCaFile(""); }
  } reset;
  qm::NetworkConfig::setCaFile(certs.caFile.string());
  // Constructed before the TLS server, whose scripted Location header needs this one's URL.
  qmtest::FaultServer plain(std::vector<std::string>{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
  qmtest::FaultServer tls({qmtest::FaultServer::Script{"HTTP/1.1 302 Found\r\nLocation: " + plain.url("/x") +
                                                       "\r\nContent-Length: 0\r\n\r\n"}},
                          {certs.localhost.cert, certs.localhost.key});
  auto f = fetch(tls.url("/x"));
  EXPECT_THAT(f->error(), HasSubstr("not supported"));
  EXPECT_TRUE(f->bytes().empty());
  // An error alone could also arise after contact; the zero count shows that the plain server was
  // never reached.
  EXPECT_EQ(plain.connections(), 0);
}

// The values step by 7 modulo 251 and `n` shifts them: body 0 starts 0, 7, 14 and body 1 starts 1,
// 8, 15. Bytes mixed up between two transfers therefore fail the comparison.
Bytes bigBody(int n) {
  Bytes b(300000);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(n)) % 251);
  return b;
}

// The content server's answers the engine meets, from a real nginx: a cacheable object with
// validators (nginx answers its revalidation with 304 itself), a redirect, a missing object,
// large bodies, and a transfer slow enough never to end within a test.
class WebFetchThreads : public testing::Test {
protected:
  WebFetchThreads() : nginx(options(logs)) {
    qmtest::writeFile(nginx.root() / "hello.txt", "hello");
    for (int n = 0; n < 12; ++n) {
      const Bytes b = bigBody(n);
      qmtest::writeFile(nginx.root() / ("big" + std::to_string(n)), std::string(b.begin(), b.end()));
    }
    // 50 MiB at the 20 KiB per second set below takes 2560 seconds, about 43 minutes.
    qmtest::writeFile(nginx.root() / "endless", std::string(50 << 20, 'x'));
  }

  // Static because it runs in the constructor's initialiser list, before `nginx` exists; it needs
  // nothing but the log directory.
  static qmtest::NginxServer::Options options(const qmtest::TempDir& logs) {
    qmtest::NginxServer::Options o;
    o.lifetime = std::chrono::seconds(60);
    // X-Seen-* echo the validators the request carried.
    o.serverConfig = R"(
    location = /hello.txt {
      add_header Cache-Control "max-age=60";
      add_header X-Part a;
      add_header X-Part b;
      add_header X-Seen-If-Modified-Since "$http_if_modified_since";
      add_header X-Seen-If-None-Match "$http_if_none_match";
    }
    location = /moved { return 302 /hello.txt; }
    location = /missing { return 404 "no such page"; }
    location = /endless { limit_rate 20k; access_log )" +
                     (logs / "endless.log").string() + R"(; }
)";
    return o;
  }

  // Must stay declared before `nginx`: the server's options are built from its path, and members
  // are destroyed in reverse order, so the directory outlasts the server that writes there.
  qmtest::TempDir logs;
  qmtest::NginxServer nginx;
};

TEST_F(WebFetchThreads, ReportsHeadersUpperCaseWithTheStatusLine) {
  auto first = fetch(nginx.url("/hello.txt"));
  EXPECT_EQ(first->error(), "");
  EXPECT_EQ(first->statusCode(), 200);
  EXPECT_EQ(first->text(), "hello");
  EXPECT_EQ(first->progress(), 1.0f);
  auto headers = first->responseHeaders();
  EXPECT_EQ(headers["STATUS"], "HTTP/1.1 200 OK");
  EXPECT_EQ(headers["CACHE-CONTROL"], "max-age=60");
  // nginx sends X-Part twice; repeated headers are joined in the order received.
  EXPECT_EQ(headers["X-PART"], "a, b");
  // operator[] also yields an empty string for an absent name, so this holds whether the header
  // came back empty or not at all.
  EXPECT_EQ(headers["X-SEEN-IF-NONE-MATCH"], "");
  EXPECT_EQ(headers.count("Cache-Control"), 0u);
  // Copied out because `headers` is overwritten by the second answer below.
  const std::string etag = headers["ETAG"], lastModified = headers["LAST-MODIFIED"];
  ASSERT_FALSE(etag.empty());
  ASSERT_FALSE(lastModified.empty());

  // Revalidation: the validators reach the server and a 304 is an answer, not an error.
  auto second = fetch(nginx.url("/hello.txt"), {{"If-None-Match", etag}, {"If-Modified-Since", lastModified}});
  EXPECT_EQ(second->error(), "");
  EXPECT_EQ(second->statusCode(), 304);
  headers = second->responseHeaders();
  EXPECT_EQ(headers["STATUS"], "HTTP/1.1 304 Not Modified");
  EXPECT_EQ(headers["X-SEEN-IF-NONE-MATCH"], etag);
  EXPECT_EQ(headers["X-SEEN-IF-MODIFIED-SINCE"], lastModified);
  EXPECT_TRUE(second->bytes().empty());
}

TEST_F(WebFetchThreads, FollowsRedirectsAndKeepsTheBodyOfErrorAnswers) {
  auto moved = fetch(nginx.url("/moved"));
  EXPECT_EQ(moved->error(), "");
  EXPECT_EQ(moved->statusCode(), 200);
  EXPECT_EQ(moved->text(), "hello");
  EXPECT_EQ(moved->responseHeaders()["STATUS"], "HTTP/1.1 200 OK");
  EXPECT_EQ(moved->responseHeaders().count("LOCATION"), 0u) << "headers of the last answer only";

  auto missing = fetch(nginx.url("/missing"));
  // The status line becomes the error text, yet the body stays readable, unlike failures where no
  // answer arrived.
  EXPECT_EQ(missing->error(), "404 Not Found");
  EXPECT_EQ(missing->statusCode(), 404);
  EXPECT_EQ(missing->responseHeaders()["STATUS"], "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing->text(), "no such page");
  EXPECT_EQ(missing->texture()->width(), 8);
}

TEST_F(WebFetchThreads, FailuresEndWithAnErrorText) {
  struct Case {
    std::string name, url;
    WebFetch::Headers headers;
    std::string error;
  };
  // The last case would otherwise go out as two header lines, "X-Tag: 1" and "X: a".
  const Case cases[] = {
      {"refused",
       "http://127.0.0.1:" + std::to_string(qmtest::freeLoopbackPort()) + "/x",
       {},
       "Couldn't connect to server"},
      {"other protocol", "ftp://127.0.0.1/x", {}, "ftp"},
      // Refused before sending: nginx would answer such a request, so no answer proves it.
      {"header with a line break",
       nginx.url("/hello.txt"),
       {{"X-Tag", "a\r\nX-Injected: 1"}},
       "Invalid request header X-Tag"},
      {"header name with a colon", nginx.url("/hello.txt"), {{"X-Tag: 1\r\nX", "a"}}, "Invalid request header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = fetch(c.url, c.headers);
    EXPECT_THAT(f->error(), HasSubstr(c.error));
    EXPECT_EQ(f->statusCode(), 0);
    EXPECT_TRUE(f->responseHeaders().empty());
    EXPECT_TRUE(f->bytes().empty());
  }
}

TEST_F(WebFetchThreads, TwelveAtOnce) {
  std::vector<std::shared_ptr<WebFetch>> fetches;
  // All twelve are started before the first wait, so they overlap.
  for (int n = 0; n < 12; ++n) fetches.push_back(WebFetch::get(nginx.url("/big" + std::to_string(n))));
  for (int n = 0; n < 12; ++n) {
    auto& f = fetches[static_cast<size_t>(n)];
    ASSERT_TRUE(qmtest::waitFor([&] { return f->isDone(); }));
    EXPECT_EQ(f->error(), "");
    EXPECT_EQ(f->bytes(), bigBody(n)) << "fetch " << n;
    EXPECT_EQ(f->progress(), 1.0f);
  }
}

TEST_F(WebFetchThreads, AbortingOrDroppingEndsTheTransfer) {
  // nginx writes the access line of /endless when the connection is given up.
  auto ended = [&](size_t transfers) {
    const std::string log = qmtest::readFile(logs / "endless.log");
    return static_cast<size_t>(std::count(log.begin(), log.end(), '\n')) >= transfers;
  };
  // The log keeps growing across both passes: the first waits for one line, the second for two.
  size_t transfers = 0;
  for (bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "dropped" : "aborted");
    auto f = WebFetch::get(nginx.url("/endless"));
    // Waits for the first bytes, so that the abort or drop hits a running transfer and not one
    // still connecting.
    ASSERT_TRUE(qmtest::waitFor([&] { return f->progress() > 0.0f; }));
    EXPECT_FALSE(ended(transfers + 1));
    if (drop) {
      f.reset();
    } else {
      f->abort();
      f->wait();
      EXPECT_TRUE(f->isDone());
      EXPECT_EQ(f->error(), "Aborted");
      // Bytes that arrived before the abort are not handed out.
      EXPECT_TRUE(f->bytes().empty());
    }
    // Checked in the server's log because a fetch that calls itself done does not prove that the
    // connection was closed.
    EXPECT_TRUE(qmtest::waitFor([&] { return ended(transfers + 1); })) << "the server still sends";
    ++transfers;
  }
}

} // namespace
