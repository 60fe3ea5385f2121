#include "platform/net/network_config.h"
#include "platform/net/web_fetch.h"
#include "support/nginx_server.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

// The server tests need cpp-httplib linked through its pkg-config target, whose flags carry the
// feature switches the Debian library was built with (they change its classes).
#if defined(CPPHTTPLIB_OPENSSL_SUPPORT)
#include <httplib.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using qm::WebFetch;
using testing::HasSubstr;
using Bytes = std::vector<uint8_t>;

std::shared_ptr<WebFetch> fetch(const std::string& url, WebFetch::Headers headers = {}) {
  auto f = WebFetch::get(url, std::move(headers));
  EXPECT_TRUE(qmtest::waitFor([&] { return f->isDone(); })) << url << " never finished";
  return f;
}

std::string fileUrl(const std::filesystem::path& p) { return "file://" + p.string(); }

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
  const Bytes jpeg = smallJpeg(32, 16);
  // The path goes after "file://" as it is: a space is not escaped.
  qmtest::writeFile(dir / "Earth 2.jpeg", std::string(jpeg.begin(), jpeg.end()));
  qmtest::writeFile(dir / "test.txt", "line 1\nline 2");
  qmtest::writeFile(dir / "empty", "");

  auto picture = fetch(fileUrl(dir / "Earth 2.jpeg"));
  EXPECT_EQ(picture->error(), "");
  EXPECT_EQ(picture->bytes(), jpeg);
  EXPECT_EQ(picture->progress(), 1.0f);
  EXPECT_EQ(picture->statusCode(), 0);
  EXPECT_TRUE(picture->responseHeaders().empty());
  auto texture = picture->texture();
  EXPECT_EQ(texture->width(), 32);
  EXPECT_EQ(texture->height(), 16);
  EXPECT_EQ(picture->texture(), texture) << "decoded once";

  auto text = fetch(fileUrl(dir / "test.txt"));
  EXPECT_EQ(text->error(), "");
  EXPECT_EQ(text->text(), "line 1\nline 2");
  EXPECT_EQ(text->texture()->width(), 8) << "text is no picture";

  auto empty = fetch(fileUrl(dir / "empty"));
  EXPECT_EQ(empty->error(), "");
  EXPECT_TRUE(empty->bytes().empty());
}

TEST(FileFetchThreads, UnreadableFilesEndWithAnError) {
  qmtest::TempDir dir;
  for (const auto& path : {dir / "absent.jpeg", dir.path()}) {
    SCOPED_TRACE(path);
    auto f = fetch(fileUrl(path));
    EXPECT_EQ(f->error(), "Cannot open file " + path.string());
    EXPECT_TRUE(f->bytes().empty());
    EXPECT_EQ(f->progress(), 1.0f);
    EXPECT_EQ(f->texture()->width(), 8);
    EXPECT_EQ(f->texture()->name, "");
  }
}

// The local content server's own authority is trusted on top of the system's; the certificate
// and the host name are still checked.
TEST(TlsFetchThreads, TrustsTheConfiguredAuthorityAndStillChecksThePeer) {
  const auto& certs = qmtest::TestCertificates::get();
  struct Reset {
    ~Reset() { qm::NetworkConfig::setCaFile(""); }
  } reset;
  struct Case {
    std::string name;
    qmtest::TestCertificates::Pair server;
    std::filesystem::path caFile;
    std::string error; // empty: success
  };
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
    qmtest::NginxServer nginx(options);
    qmtest::writeFile(nginx.root() / "test.txt", "ok");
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

#if defined(CPPHTTPLIB_OPENSSL_SUPPORT)

// A server on 127.0.0.1 for the life of the object, on a port of its own choosing.
class Running {
public:
  explicit Running(httplib::Server& server, std::string scheme = "http") : server_(server), scheme_(std::move(scheme)) {
    server_.set_read_timeout(5, 0);
    server_.set_write_timeout(5, 0);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    EXPECT_TRUE(qmtest::waitFor([this] { return server_.is_running(); }));
  }
  ~Running() {
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return scheme_ + "://" + host + ":" + std::to_string(port_) + path;
  }

private:
  httplib::Server& server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
};

Bytes bigBody(int n) {
  Bytes b(300000);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(n)) % 251);
  return b;
}

// The content server's answers the engine meets: a cacheable object with validators, its
// revalidation, a redirect, a missing object, large bodies and a transfer that never ends.
class WebFetchThreads : public testing::Test {
protected:
  void SetUp() override {
    server.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex);
        seen.push_back(req.headers);
      }
      res.set_header("ETag", "\"v1\"");
      if (req.get_header_value("If-None-Match") == "\"v1\"") {
        res.status = 304;
        return;
      }
      res.set_header("Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT");
      res.set_header("Cache-Control", "max-age=60");
      res.set_header("X-Part", "a");
      res.set_header("X-Part", "b");
      res.set_content("hello", "text/plain");
    });
    server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    server.Get("/big", [](const httplib::Request& req, httplib::Response& res) {
      const Bytes b = bigBody(std::stoi(req.get_param_value("n")));
      res.set_content(std::string(b.begin(), b.end()), "application/octet-stream");
    });
    server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider(
          "text/plain",
          [this](size_t, httplib::DataSink& sink) {
            streaming = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return sink.write("x", 1);
          },
          [this](bool) { endlessEnded = true; });
    });
  }

  size_t requestsSeen() {
    std::lock_guard lock(mutex);
    return seen.size();
  }

  httplib::Server server;
  std::mutex mutex;
  std::vector<httplib::Headers> seen;
  std::atomic<bool> streaming{false}, endlessEnded{false};
};

TEST_F(WebFetchThreads, ReportsHeadersUpperCaseWithTheStatusLine) {
  Running running(server);
  auto first = fetch(running.url("/hello"));
  EXPECT_EQ(first->error(), "");
  EXPECT_EQ(first->statusCode(), 200);
  EXPECT_EQ(first->text(), "hello");
  EXPECT_EQ(first->progress(), 1.0f);
  auto headers = first->responseHeaders();
  EXPECT_EQ(headers["STATUS"], "HTTP/1.1 200 OK");
  EXPECT_EQ(headers["ETAG"], "\"v1\"");
  EXPECT_EQ(headers["LAST-MODIFIED"], "Wed, 21 Oct 2015 07:28:00 GMT");
  EXPECT_EQ(headers["CACHE-CONTROL"], "max-age=60");
  EXPECT_EQ(headers["X-PART"], "a, b");
  EXPECT_EQ(headers.count("ETag"), 0u);

  // Revalidation: the validators reach the server and a 304 is an answer, not an error.
  auto second = fetch(running.url("/hello"), {{"If-None-Match", "\"v1\""},
                                              {"If-Modified-Since", "Wed, 21 Oct 2015 07:28:00 GMT"}});
  EXPECT_EQ(second->error(), "");
  EXPECT_EQ(second->statusCode(), 304);
  EXPECT_EQ(second->responseHeaders()["STATUS"], "HTTP/1.1 304 Not Modified");
  EXPECT_TRUE(second->bytes().empty());
  std::lock_guard lock(mutex);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].find("If-Modified-Since")->second, "Wed, 21 Oct 2015 07:28:00 GMT");
  EXPECT_EQ(seen[0].count("If-None-Match"), 0u);
}

TEST_F(WebFetchThreads, FollowsRedirectsAndKeepsTheBodyOfErrorAnswers) {
  Running running(server);
  auto moved = fetch(running.url("/moved"));
  EXPECT_EQ(moved->error(), "");
  EXPECT_EQ(moved->statusCode(), 200);
  EXPECT_EQ(moved->text(), "hello");
  EXPECT_EQ(moved->responseHeaders()["STATUS"], "HTTP/1.1 200 OK");
  EXPECT_EQ(moved->responseHeaders().count("LOCATION"), 0u) << "headers of the last answer only";

  auto missing = fetch(running.url("/missing"));
  EXPECT_EQ(missing->error(), "404 Not Found");
  EXPECT_EQ(missing->statusCode(), 404);
  EXPECT_EQ(missing->responseHeaders()["STATUS"], "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing->text(), "no such page");
  EXPECT_EQ(missing->texture()->width(), 8);
}

TEST_F(WebFetchThreads, FailuresEndWithAnErrorText) {
  Running running(server);
  struct Case {
    std::string name, url;
    WebFetch::Headers headers;
    std::string error;
  };
  const Case cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(qmtest::freeLoopbackPort()) + "/x", {},
       "Couldn't connect to server"},
      {"other protocol", "ftp://127.0.0.1/x", {}, "ftp"},
      {"header with a line break", running.url("/hello"), {{"X-Tag", "a\r\nX-Injected: 1"}},
       "Invalid request header X-Tag"},
      {"header name with a colon", running.url("/hello"), {{"X-Tag: 1\r\nX", "a"}}, "Invalid request header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = fetch(c.url, c.headers);
    EXPECT_THAT(f->error(), HasSubstr(c.error));
    EXPECT_EQ(f->statusCode(), 0);
    EXPECT_TRUE(f->responseHeaders().empty());
    EXPECT_TRUE(f->bytes().empty());
  }
  EXPECT_EQ(requestsSeen(), 0u);
}

TEST_F(WebFetchThreads, TwelveAtOnce) {
  Running running(server);
  std::vector<std::shared_ptr<WebFetch>> fetches;
  for (int n = 0; n < 12; ++n) fetches.push_back(WebFetch::get(running.url("/big?n=" + std::to_string(n))));
  for (int n = 0; n < 12; ++n) {
    auto& f = fetches[static_cast<size_t>(n)];
    ASSERT_TRUE(qmtest::waitFor([&] { return f->isDone(); }));
    EXPECT_EQ(f->error(), "");
    EXPECT_EQ(f->bytes(), bigBody(n)) << "fetch " << n;
    EXPECT_EQ(f->progress(), 1.0f);
  }
}

TEST_F(WebFetchThreads, AbortingOrDroppingEndsTheTransfer) {
  Running running(server);
  for (bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "dropped" : "aborted");
    streaming = false;
    endlessEnded = false;
    auto f = WebFetch::get(running.url("/endless"));
    ASSERT_TRUE(qmtest::waitFor([&] { return streaming.load(); }));
    if (drop) {
      f.reset();
    } else {
      f->abort();
      EXPECT_TRUE(f->isDone());
      EXPECT_EQ(f->error(), "Aborted");
      EXPECT_TRUE(f->bytes().empty());
    }
    EXPECT_TRUE(qmtest::waitFor([&] { return endlessEnded.load(); })) << "the server still sends";
  }
}

#else

TEST(WebFetchServerThreads, AreBuilt) {
  FAIL() << "the local server tests of the web fetch are not built: link PkgConfig::HTTPLIB "
            "(pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)) to this test program";
}

#endif

} // namespace
