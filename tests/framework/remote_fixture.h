// A framework engine beside a real nginx over TLS on loopback, for the remote picture and
// bundle components: locations with and without Cache-Control, ETag and Last-Modified, and a
// slow one; the test authority trusted by the web fetch; frames driven until a condition holds.
#pragma once

#include "framework/frelo_http_cache.h"
#include "framework_fixture.h"
#include "platform/net/network_config.h"
#include "support/nginx_server.h"
#include "support/test_certificates.h"

#include <chrono>
#include <memory>
#include <sys/time.h>
#include <thread>

class RemoteFixture : public FrameworkTest {
protected:
  // Every file nginx serves is dated this, so its Last-Modified is known.
  static constexpr const char* kLastModified = "Mon, 01 Jan 2024 00:00:00 GMT";
  static constexpr time_t kMtime = 1704067200;

  static void SetUpTestSuite() {
    const auto& certs = qmtest::TestCertificates::get();
    const std::string config = "    location /cc/ { add_header Cache-Control \"max-age=60\"; }\n"
                               "    location /noetag/ { etag off; add_header Cache-Control \"max-age=60\"; }\n"
                               "    location /nocc/ { }\n"
                               // SSI drops Last-Modified (and ETag) from the answer.
                               "    location /nolm/ { add_header Cache-Control \"max-age=60\"; ssi on; ssi_types *; }\n"
                               "    location /slow/ { add_header Cache-Control \"max-age=60\"; limit_rate 64k; }\n";
    server = new qmtest::NginxServer({certs.localhost.cert, certs.localhost.key, config});
    qm::NetworkConfig::setCaFile(certs.caFile.string());
  }
  static void TearDownTestSuite() {
    qm::NetworkConfig::setCaFile("");
    delete server;
    server = nullptr;
  }

  // Puts a file on the server, dated kMtime (or `mtime`).
  static std::string serve(const std::string& path, const std::string& bytes, time_t mtime = kMtime) {
    auto file = server->root() / path;
    std::filesystem::create_directories(file.parent_path());
    qmtest::writeFile(file, bytes);
    const timeval times[2] = {{mtime, 0}, {mtime, 0}};
    ::utimes(file.c_str(), times);
    return server->tlsUrl("/" + path);
  }
  // An address where nothing listens.
  static std::string unreachable(const std::string& path) {
    return "https://localhost:" + std::to_string(qmtest::freeLoopbackPort()) + path;
  }

  std::string cacheBase(const std::string& url) const {
    return Frelo::FreloHttpCache::BasePath(engine->paths.cacheDir, url);
  }
  std::filesystem::path preloadFile(const std::string& url, const std::string& extension) const {
    return engine->paths.packageDir / "PreloadCache" / (Frelo::FreloHttpCache::Key(url) + extension);
  }
  void putFile(const std::filesystem::path& file, const std::string& bytes) const {
    std::filesystem::create_directories(file.parent_path());
    qmtest::writeFile(file, bytes);
  }
  std::string fileText(const std::filesystem::path& file) const {
    return std::filesystem::exists(file) ? qmtest::readFile(file) : "<none>";
  }

  // Runs frames until `done` holds (true) or ten seconds pass (false).
  bool until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      engine->frame(0.02f);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Frames for a while, to show that nothing more happens.
  void settle(int frames = 30) {
    for (int i = 0; i < frames; ++i) {
      engine->frame(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  static qmtest::NginxServer* server;
};

inline qmtest::NginxServer* RemoteFixture::server = nullptr;
