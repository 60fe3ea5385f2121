// HTTP::Request against a real nginx on loopback, plain and TLS: byte-identical bodies in memory
// and in files, progress, cancel mid-body, redirect chains and their limit, 404 bodies, the
// presented server certificate, and twelve transfers at once.
#include "media/client_settings.h"
#include "media/request.h"
#include "platform/core/log.h"
#include "support/nginx_server.h"
#include "support/request_outcome.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>

namespace {

using HTTP::Request;

// Lower-case hex digest, high half of each byte first: 0xAF becomes "af". Comparing digests keeps
// a failure message at 64 characters instead of megabytes of binary.
std::string sha256(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < len; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

// The same seed gives the same bytes on every run. Each 64-bit draw fills eight bytes, lowest
// first, and the inner bound drops what is left of the last one: a size of 3158073 leaves one byte
// for the final draw.
std::string randomBytes(size_t size, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::string s(size, '\0');
  for (size_t i = 0; i < size; i += 8) {
    uint64_t v = rng();
    for (size_t k = 0; k < 8 && i + k < size; ++k) s[i + k] = static_cast<char>(v >> (8 * k));
  }
  return s;
}

using Outcome = qmtest::RequestOutcome;

class HttpNginx : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    const auto& certs = qmtest::TestCertificates::get();
    std::string config;
    // /chain/0 to /chain/8 each redirect to the next number. The chain is longer than Request
    // follows, so the limit ends it, not a missing page.
    for (int i = 0; i <= 8; ++i) {
      // @PORT@ and @TLSPORT@ stand in for ports that are not known here, since the server is
      // created after this text is built.
      config += "    location = /chain/" + std::to_string(i) + " { return 302 http://127.0.0.1:@PORT@/chain/" +
                std::to_string(i + 1) + "; }\n";
    }
    config += "    location = /r301 { return 301 http://127.0.0.1:@PORT@/small.txt; }\n";
    // This one leads from plain HTTP to TLS, so following it also needs the CA file set below.
    config += "    location = /r302 { return 302 https://localhost:@TLSPORT@/small.txt; }\n";
    config += "    location = /r307 { return 307 /small.txt; }\n";
    // At 512 KiB a second the 8 MiB file takes about 16 seconds, which leaves ample time to cancel
    // it midway.
    config += "    location /slow/ { limit_rate 512k; }\n";
    server = new qmtest::NginxServer({certs.localhost.cert, certs.localhost.key, config});
    medium = randomBytes(3 * 1024 * 1024 + 12345, 7);
    qmtest::writeFile(server->root() / "small.txt", "small file\n");
    qmtest::writeFile(server->root() / "medium.bin", medium);
    std::filesystem::create_directories(server->root() / "slow");
    qmtest::writeFile(server->root() / "slow" / "big.bin", randomBytes(8 * 1024 * 1024, 3));
    // The setting is static and not tied to one Request: it covers every TLS request of the suite,
    // and TearDownTestSuite clears it so that later suites do not inherit it.
    HTTP::ClientSettings::setCaFile(certs.caFile.string());
  }
  static void TearDownTestSuite() {
    HTTP::ClientSettings::setCaFile("");
    delete server;
    server = nullptr;
  }

  static qmtest::NginxServer* server;
  static std::string medium;
  qmtest::TempDir dir;
};

qmtest::NginxServer* HttpNginx::server = nullptr;
std::string HttpNginx::medium;

TEST_F(HttpNginx, SizedBodiesAreByteIdenticalInMemoryAndInFiles) {
  for (const std::string& url : {server->url("/medium.bin"), server->tlsUrl("/medium.bin")}) {
    auto inMemory = std::make_shared<Request>("GET", url, false);
    Outcome o1;
    o1.send(inMemory, std::nullopt);
    ASSERT_TRUE(o1.finished(inMemory));
    ASSERT_FALSE(inMemory->exception()) << inMemory->exceptionMessage();
    EXPECT_EQ(sha256(o1.text), sha256(medium)) << url;

    auto toFile = std::make_shared<Request>("GET", url, false);
    toFile->AddHeader("Content-Type", "text/xml;charset=UTF-8");
    Outcome o2;
    o2.send(toFile, (dir / "medium.bin").string());
    ASSERT_TRUE(o2.finished(toFile));
    ASSERT_FALSE(toFile->exception()) << toFile->exceptionMessage();
    // A body sent to a file is not delivered as text too, and response()->bytes stays unset.
    EXPECT_EQ(o2.text, "");
    EXPECT_EQ(sha256(qmtest::readFile(dir / "medium.bin")), sha256(medium)) << url;
    EXPECT_FALSE(toFile->response()->bytes.has_value());
    // 0 first, one report per read, never falling, 100 last.
    std::lock_guard lock(o2.mutex);
    // Three is the least that shows a start, a step between and an end.
    ASSERT_GE(o2.progress.size(), 3u);
    EXPECT_EQ(o2.progress.front(), 0);
    EXPECT_EQ(o2.progress.back(), 100);
    // Equal neighbours pass: one percent of this body is about 31 KB, so several reads can report
    // the same number.
    EXPECT_TRUE(std::is_sorted(o2.progress.begin(), o2.progress.end()));
  }
}

TEST_F(HttpNginx, CancelMidBodyEndsLikeACompleteDownload) {
  // Created before the request is sent, so that it sees the messages logged during the transfer.
  qm::CapturingLogSink log;
  auto r = std::make_shared<Request>("GET", server->url("/slow/big.bin"), false);
  Outcome o;
  o.send(r, (dir / "big.bin").string());
  // Waits for a first nonzero percentage, about 84 KB of 8 MiB, so the cancel falls inside the
  // body and not before it. The lock is needed because progress is filled while this thread polls.
  ASSERT_TRUE(qmtest::waitFor([&] {
    std::lock_guard lock(o.mutex);
    return !o.progress.empty() && o.progress.back() > 0;
  }));
  r->cancelDownload();
  ASSERT_TRUE(o.finished(r));
  EXPECT_FALSE(r->exception());
  EXPECT_EQ(o.text, "");
  // The flag set by cancelDownload() is down again once the request has finished.
  EXPECT_FALSE(r->response()->cancelDownload.load());
  EXPECT_TRUE(log.contains("out from while!"));
  auto size = std::filesystem::file_size(dir / "big.bin");
  // The partial file stays on disk. As no exception is raised either, a caller cannot take the
  // lack of one as proof of a whole file.
  EXPECT_GT(size, 0u);
  EXPECT_LT(size, 8u * 1024 * 1024);
}

TEST_F(HttpNginx, RedirectsAndTheirLimit) {
  for (const char* path : {"/r301", "/r302", "/r307"}) {
    auto r = std::make_shared<Request>("GET", server->url(path), false);
    Outcome o;
    o.send(r, std::nullopt);
    ASSERT_TRUE(o.finished(r));
    EXPECT_EQ(o.text, "small file\n") << path << " " << r->exceptionMessage();
  }
  auto chain = std::make_shared<Request>("GET", server->url("/chain/0"), false);
  Outcome o;
  o.send(chain, std::nullopt);
  ASSERT_TRUE(o.finished(chain));
  // Seven connections: /chain/0 … /chain/6; the last answer is the redirect to /chain/7.
  EXPECT_EQ(chain->response()->status, 302);
  // Six redirects are followed and the seventh is not, yet uri() already names its target.
  EXPECT_EQ(chain->uri().pathAndQuery(), "/chain/7");
}

// This suite puts no VideoEarth.mp4 under the server's root, hence the 404. To Request that is a
// finished answer like any other: no exception, and the error page is saved under the requested
// file name.
TEST_F(HttpNginx, NotFoundBodyGoesIntoTheFile) {
  auto r = std::make_shared<Request>("GET", server->url("/VideoEarth.mp4"), false);
  Outcome o;
  o.send(r, (dir / "VideoEarth.mp4").string());
  ASSERT_TRUE(o.finished(r));
  EXPECT_FALSE(r->exception());
  EXPECT_EQ(r->response()->status, 404);
  EXPECT_EQ(r->response()->message, "Not Found");
  EXPECT_NE(qmtest::readFile(dir / "VideoEarth.mp4").find("404 Not Found"), std::string::npos);
  EXPECT_EQ(o.progress.back(), 100);
}

TEST_F(HttpNginx, ValidChainIsAcceptedAndKept) {
  const auto& certs = qmtest::TestCertificates::get();
  FILE* f = std::fopen(certs.localhost.cert.c_str(), "r");
  ASSERT_NE(f, nullptr);
  X509* expected = PEM_read_X509(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  // The same certificate has to be accepted for the address as well as for the name localhost.
  const std::string ipUrl = "https://127.0.0.1:" + std::to_string(server->tlsPort()) + "/small.txt";
  for (const std::string& url : {server->tlsUrl("/small.txt"), ipUrl}) {
    // A new sink for each URL, so that the exact count of "Null" below covers one request.
    qm::CapturingLogSink log;
    auto r = std::make_shared<Request>("GET", url, false);
    Outcome o;
    o.send(r, std::nullopt);
    ASSERT_TRUE(o.finished(r));
    EXPECT_EQ(o.text, "small file\n") << url << ": " << r->exceptionMessage();
    ASSERT_NE(Request::ServerCertificate(), nullptr);
    // ServerCertificate() is static, so it is read after one request has finished and before the
    // next is sent. X509_cmp returns 0 for equal certificates.
    EXPECT_EQ(X509_cmp(Request::ServerCertificate().get(), expected), 0);
    EXPECT_TRUE(log.contains("is https"));
    EXPECT_EQ(log.count("Null"), 2u); // no client certificate, logged twice
    EXPECT_TRUE(log.contains("Encrypted True mutuallyauthenticated False issigned True"));
  }
  X509_free(expected);
}

// Outside the fixture, so it starts its own server and sets and clears the CA file itself.
TEST(RequestThreads, TwelveAtOnce) {
  const auto& certs = qmtest::TestCertificates::get();
  qmtest::NginxServer server({certs.localhost.cert, certs.localhost.key, ""});
  HTTP::ClientSettings::setCaFile(certs.caFile.string());
  std::vector<std::string> contents;
  for (int i = 0; i < 12; ++i) {
    // Sizes differ by 977 bytes and seeds by one, so a body that ends up in another transfer's
    // file changes the digest.
    contents.push_back(randomBytes(1024 * 1024 + 977 * i, 500 + i));
    qmtest::writeFile(server.root() / ("p" + std::to_string(i)), contents.back());
  }
  qmtest::TempDir dir;
  std::vector<std::shared_ptr<Request>> requests;
  // Held by pointer because an Outcome contains a mutex and cannot be moved, and its address must
  // hold while the vector grows with transfers already running.
  std::vector<std::unique_ptr<Outcome>> outcomes;
  for (int i = 0; i < 12; ++i) {
    const std::string path = "/p" + std::to_string(i);
    // Odd numbers go over TLS and even ones over plain HTTP, six of each.
    requests.push_back(std::make_shared<Request>("GET", i % 2 ? server.tlsUrl(path) : server.url(path), false));
    outcomes.push_back(std::make_unique<Outcome>());
    outcomes.back()->send(requests.back(), (dir / ("f" + std::to_string(i))).string());
  }
  // Waiting starts only after all twelve have been sent; waiting inside the loop above would run
  // them one by one.
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(outcomes[i]->finished(requests[i])) << i;
    EXPECT_FALSE(requests[i]->exception()) << requests[i]->exceptionMessage();
    // The callback must have run exactly once per request, even with the others in progress.
    EXPECT_EQ(outcomes[i]->calls.load(), 1);
    EXPECT_EQ(sha256(qmtest::readFile(dir / ("f" + std::to_string(i)))), sha256(contents[i])) << i;
  }
  HTTP::ClientSettings::setCaFile("");
}

} // namespace
