// Server-certificate validation against `openssl s_server` on loopback: a valid chain for
// localhost is accepted only when its CA is trusted; self-signed, expired and wrong-host
// certificates are rejected through the failure path, and ServerCertificate holds what the
// server presented either way; an accepted session is resumed by a later connection that allows
// it, and a server at the same address that cannot resume it is validated afresh.
#include "media/client_settings.h"
#include "media/request.h"
#include "platform/net/network_config.h"
#include "platform/net/tcp_client.h"
#include "platform/net/tls_stream.h"
#include "support/background_process.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <atomic>
#include <cstdio>

namespace {

using HTTP::Request;

struct TlsCase {
  const char* name;
  const qmtest::TestCertificates::Pair* pair;
  bool trustTestCa;
  bool accepted;
  const char* reason; // OpenSSL's words for the rejection
};

X509* readCertificate(const std::filesystem::path& file) {
  FILE* f = std::fopen(file.c_str(), "r");
  X509* x = f ? PEM_read_X509(f, nullptr, nullptr, nullptr) : nullptr;
  if (f) std::fclose(f);
  return x;
}

TEST(HttpTls, CertificateValidation) {
  const auto& certs = qmtest::TestCertificates::get();
  const TlsCase cases[] = {
      {"valid chain", &certs.localhost, true, true, ""},
      {"CA not trusted", &certs.localhost, false, false, "unable to get local issuer certificate"},
      {"self-signed", &certs.selfSigned, true, false, "self-signed certificate"},
      {"expired", &certs.expired, true, false, "certificate has expired"},
      {"other host name", &certs.wrongHost, true, false, "hostname mismatch"},
  };
  for (const auto& c : cases) {
    qmtest::TempDir dir;
    const int port = qmtest::freeLoopbackPort();
    qmtest::BackgroundProcess server({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                                      c.pair->cert.string(), "-key", c.pair->key.string(), "-naccept", "1", "-www"},
                                     dir / "s_server.log", std::chrono::seconds(30));
    server.waitForOutput("ACCEPT");
    HTTP::ClientSettings::setCaFile(c.trustTestCa ? certs.caFile.string() : "");

    auto r = std::make_shared<Request>("GET", "https://localhost:" + std::to_string(port) + "/", false);
    std::atomic<int> calls{0};
    r->Send([&](const std::string&) { ++calls; });
    ASSERT_TRUE(qmtest::waitFor([&] { return r->isDone.load() && calls.load() == 1; })) << c.name;
    HTTP::ClientSettings::setCaFile("");

    if (c.accepted) {
      EXPECT_FALSE(r->exception()) << c.name << ": " << r->exceptionMessage();
      ASSERT_NE(r->response(), nullptr);
      EXPECT_EQ(r->response()->status, 200);
    } else {
      EXPECT_EQ(r->response(), nullptr) << c.name;
      EXPECT_NE(r->exceptionMessage().find("was rejected"), std::string::npos)
          << c.name << ": " << r->exceptionMessage();
      EXPECT_NE(r->exceptionMessage().find(c.reason), std::string::npos) << c.name << ": " << r->exceptionMessage();
    }
    X509* presented = readCertificate(c.pair->cert);
    ASSERT_NE(Request::ServerCertificate(), nullptr) << c.name;
    EXPECT_EQ(X509_cmp(Request::ServerCertificate().get(), presented), 0) << c.name;
    X509_free(presented);
  }
}

// A given CA file replaces the system's store unless the system's is asked back. The "system
// store" here is the test CA through OpenSSL's SSL_CERT_FILE; the given file is an unrelated
// certificate, so only the system's store can vouch for the server.
TEST(HttpTls, ACaFileReplacesTheSystemStoreUnlessItIsAddedBack) {
  const auto& certs = qmtest::TestCertificates::get();
  ::setenv("SSL_CERT_FILE", certs.caFile.c_str(), 1);
  for (bool alsoSystem : {false, true}) {
    qmtest::TempDir dir;
    const int port = qmtest::freeLoopbackPort();
    qmtest::BackgroundProcess server({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                                      certs.localhost.cert.string(), "-key", certs.localhost.key.string(), "-naccept",
                                      "1", "-www"},
                                     dir / "s_server.log", std::chrono::seconds(30));
    server.waitForOutput("ACCEPT");
    HTTP::ClientSettings::setCaFile(certs.selfSigned.cert.string());
    qm::NetworkConfig::setAlsoSystemStore(alsoSystem);

    auto r = std::make_shared<Request>("GET", "https://localhost:" + std::to_string(port) + "/", false);
    r->Send([](const std::string&) {});
    ASSERT_TRUE(qmtest::waitFor([&] { return r->isDone.load(); }));
    if (alsoSystem) {
      EXPECT_FALSE(r->exception()) << r->exceptionMessage();
    } else {
      EXPECT_NE(r->exceptionMessage().find("was rejected"), std::string::npos) << r->exceptionMessage();
    }
  }
  HTTP::ClientSettings::setCaFile("");
  qm::NetworkConfig::setAlsoSystemStore(false);
  ::unsetenv("SSL_CERT_FILE");
}

// One connection to localhost:port trusting the test CA: a request read to its end (which takes in
// the server's session tickets); whether it resumed a session, and what the hook was given.
struct Connection {
  bool resumed = false;
  bool presentedIsLocalhost = false;
  long verdict = -1;
};

Connection connectOnce(int port, bool mayResume) {
  const auto& certs = qmtest::TestCertificates::get();
  qm::TcpClient tcp;
  tcp.connect("localhost", port, std::chrono::seconds(5), std::chrono::seconds(5));
  qm::TlsStream tls(tcp);
  qm::TlsStream::Options options;
  options.host = "localhost";
  options.caFile = certs.caFile.string();
  options.mayResume = mayResume;
  Connection result;
  options.validate = [&](X509* certificate, STACK_OF(X509)*, long verdict) {
    X509* expected = readCertificate(certs.localhost.cert);
    result.presentedIsLocalhost = certificate != nullptr && X509_cmp(certificate, expected) == 0;
    X509_free(expected);
    result.verdict = verdict;
    return verdict == X509_V_OK;
  };
  tls.authenticateAsClient(options);
  result.resumed = tls.resumed();
  const std::string get = "GET / HTTP/1.0\r\n\r\n";
  tls.writeAll(get.data(), get.size());
  char buffer[4096];
  try {
    while (tls.read(buffer, sizeof buffer) > 0) {}
  } catch (const std::exception&) {
    // s_server may leave without close_notify; the page (and the tickets before it) are in.
  }
  return result;
}

TEST(HttpTls, AnAcceptedSessionIsResumedOnlyWhereItWasMadeAndNeverSkipsValidation) {
  const auto& certs = qmtest::TestCertificates::get();
  qmtest::TempDir dir;
  const int port = qmtest::freeLoopbackPort();
  {
    qmtest::BackgroundProcess server({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                                      certs.localhost.cert.string(), "-key", certs.localhost.key.string(), "-naccept",
                                      "3", "-www"},
                                     dir / "s_server.log", std::chrono::seconds(30));
    server.waitForOutput("ACCEPT");
    const Connection first = connectOnce(port, true);
    EXPECT_FALSE(first.resumed);
    EXPECT_TRUE(first.presentedIsLocalhost);
    // The next resumes it; the hook still gets the certificate validated when it was made.
    const Connection second = connectOnce(port, true);
    EXPECT_TRUE(second.resumed);
    EXPECT_TRUE(second.presentedIsLocalhost);
    EXPECT_EQ(second.verdict, X509_V_OK);
    // A connection that does not allow it makes a full handshake.
    EXPECT_FALSE(connectOnce(port, false).resumed);
  }
  // Another server at the same address cannot resume the session: its self-signed certificate
  // is checked and refused.
  qmtest::BackgroundProcess other({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                                   certs.selfSigned.cert.string(), "-key", certs.selfSigned.key.string(), "-naccept",
                                   "1", "-www"},
                                  dir / "s_server2.log", std::chrono::seconds(30));
  other.waitForOutput("ACCEPT");
  try {
    connectOnce(port, true);
    ADD_FAILURE() << "the self-signed server was accepted";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("was rejected"), std::string::npos) << e.what();
  }
}

} // namespace
