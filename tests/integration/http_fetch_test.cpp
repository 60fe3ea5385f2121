// `quillmere fetch` through runFetchCommand against nginx: files and standard output, several
// URLs at once into a folder (two for one name refused), -v, --ca-file, failures — error statuses, bodies not known whole, cut transfers — with exit 1 and
// no file, and bad arguments (exit 2).
#include "host/fetch_command.h"
#include "support/fault_server.h"
#include "support/nginx_server.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Sends a descriptor (standard output or error) into a file while it lives.
class CapturedFd {
public:
  // Points fd at the file until restore() runs. The duplicate in saved_ keeps the original
  // destination open, as dup2 closes what fd referred to.
  CapturedFd(int fd, const std::filesystem::path& file) : fd_(fd), file_(file) {
    // Text still buffered from before the capture must leave through the old descriptor, or it
    // would land in the file.
    std::fflush(nullptr);
    saved_ = ::dup(fd);
    // O_TRUNC matters because a test may call fetch() several times with one folder: each run
    // starts from an empty file, not from the last run's output.
    int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(target, fd);
    ::close(target);
  }
  ~CapturedFd() { restore(); }
  // Ends the capture before reading, so the file holds everything written so far. Output after
  // this call goes to the original descriptor again.
  std::string text() {
    restore();
    return qmtest::readFile(file_);
  }

private:
  void restore() {
    // -1 means already restored, so the destructor does nothing after text().
    if (saved_ < 0) return;
    // Flushed while fd_ still leads to the file; after the dup2 the buffered rest would go to the
    // test's own output and be absent from text().
    std::fflush(nullptr);
    ::dup2(saved_, fd_);
    ::close(saved_);
    saved_ = -1;
  }
  int fd_;
  int saved_ = -1;
  std::filesystem::path file_;
};

struct Run {
  int exit;
  std::string out;
  std::string err;
};

// Runs the command inside the test process, so descriptors 1 and 2 themselves are redirected. The
// captures share the caller's folder with its downloads, under the names "stdout" and "stderr".
Run fetch(const std::vector<std::string>& args, const qmtest::TempDir& dir) {
  CapturedFd out(1, dir / "stdout");
  CapturedFd err(2, dir / "stderr");
  int code = runFetchCommand(args);
  // Braced initializers are evaluated left to right, and each text() puts its descriptor back, so
  // the caller's assertion messages are printed normally.
  return {code, out.text(), err.text()};
}

class HttpFetch : public ::testing::Test {
protected:
  // One server serves the whole suite, while each test gets a fresh dir of its own.
  static void SetUpTestSuite() {
    const auto& certs = qmtest::TestCertificates::get();
    server = new qmtest::NginxServer({certs.localhost.cert, certs.localhost.key, ""});
    std::string body;
    // The step of 7 is odd, so the bytes run through all 256 values before repeating (i = 37 gives
    // 259, stored as 3). Zero bytes and line ends are among them, which would expose any text
    // handling.
    for (int i = 0; i < 200000; ++i) body += static_cast<char>(i * 7);
    qmtest::writeFile(server->root() / "VideoEarth.mp4", body);
    qmtest::writeFile(server->root() / "test.txt", "hola\n");
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  static qmtest::NginxServer* server;
  qmtest::TempDir dir;
};

qmtest::NginxServer* HttpFetch::server = nullptr;

TEST_F(HttpFetch, StreamsIntoAFileWithAProgressBar) {
  auto r = fetch({server->url("/VideoEarth.mp4"), (dir / "v.mp4").string()}, dir);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(qmtest::readFile(dir / "v.mp4"), qmtest::readFile(server->root() / "VideoEarth.mp4"));
  // Progress and status belong on standard error; standard output stays empty when a file is
  // named.
  EXPECT_NE(r.err.find("100 %"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("200 OK"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(HttpFetch, WritesTheBodyToStandardOutputOverTls) {
  const auto& certs = qmtest::TestCertificates::get();
  auto r = fetch({"--ca-file", certs.caFile.string(), "-v", server->tlsUrl("/test.txt")}, dir);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "hola\n");
  EXPECT_NE(r.err.find("200 OK\n"), std::string::npos) << r.err;
  // The newline in the pattern pins the whole value: 5 is the length of "hola\n", and 50 would not
  // match.
  EXPECT_NE(r.err.find("content-length: 5\n"), std::string::npos) << r.err;

  // The same server without its CA: the certificate is refused, exit 1 with the reason.
  r = fetch({server->tlsUrl("/test.txt")}, dir);
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("was rejected"), std::string::npos) << r.err;

  // A CA file that holds no certificate: each transfer fails with the reason, none goes unchecked.
  qmtest::writeFile(dir / "not-a-ca.pem", "hola\n");
  r = fetch({"--ca-file", (dir / "not-a-ca.pem").string(), "--output-dir", dir.str(), server->tlsUrl("/test.txt"),
             server->tlsUrl("/VideoEarth.mp4")},
            dir);
  EXPECT_EQ(r.exit, 1);
  // With --output-dir each failure is prefixed with its URL, so both transfers have to report the
  // unusable CA file separately.
  EXPECT_NE(r.err.find(server->tlsUrl("/test.txt") + ": Cannot load CA file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(server->tlsUrl("/VideoEarth.mp4") + ": Cannot load CA file"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "test.txt"));
}

TEST_F(HttpFetch, FailuresExitOneAndLeaveNoFile) {
  // The header promises 100000 bytes and 5000 follow, hence "after 5000 of 100000" in the expected
  // error.
  const std::string cut = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(5000, 'x');
  // With neither a length nor chunks, the end of the connection is the only end mark, and a cut
  // body would look the same as a whole one.
  qmtest::FaultServer unsized(std::vector<std::string>{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nsome bytes"});
  // Two copies, one for each request made to it: the "cut" case in the loop and the standard
  // output run after it.
  qmtest::FaultServer cutter(std::vector<std::string>{cut, cut});
  const struct {
    std::string what, url, error;
  } cases[] = {
      {"not found", server->url("/missing.txt"), "the server answered 404 Not Found"},
      {"no length", unsized.url("/v.mp4"), "the answer has neither a Content-Length nor a chunked body"},
      {"cut", cutter.url("/v.mp4"), "Connection closed after 5000 of 100000 body bytes"},
      {"refused", "http://127.0.0.1:" + std::to_string(qmtest::freeLoopbackPort()) + "/", "Cannot connect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = fetch({c.url, (dir / "v.mp4").string()}, dir);
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("fetch: " + c.error), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "v.mp4"));
    // Partial data must not stay under the .part name either. All cases share v.mp4, so a leftover
    // would also fail the cases after it.
    EXPECT_FALSE(std::filesystem::exists(dir / "v.mp4.part"));
  }
  // To standard output as well: no error page passes for the object.
  auto r = fetch({cutter.url("/v.mp4")}, dir);
  // The exit code alone is checked here, as body bytes already sent to standard output cannot be
  // taken back.
  EXPECT_EQ(r.exit, 1);
  r = fetch({server->url("/missing.txt")}, dir);
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
}

// Several URLs at once into a folder, each under its path's last segment; one that fails is
// named, leaves no file and makes the exit 1 while the others arrive whole.
TEST_F(HttpFetch, SeveralAtOnceIntoAFolder) {
  const auto& certs = qmtest::TestCertificates::get();
  // The query is not part of the file name: /test.txt?lang=es is saved as test.txt. TLS and plain
  // URLs are mixed in one run.
  auto r = fetch({"--ca-file", certs.caFile.string(), "--output-dir", dir.str(), server->tlsUrl("/VideoEarth.mp4"),
                  server->url("/test.txt?lang=es"), server->url("/missing.txt")},
                 dir);
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(qmtest::readFile(dir / "VideoEarth.mp4"), qmtest::readFile(server->root() / "VideoEarth.mp4"));
  EXPECT_EQ(qmtest::readFile(dir / "test.txt"), "hola\n");
  EXPECT_NE(r.err.find(server->url("/missing.txt") + ": the server answered 404"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.txt"));
  EXPECT_EQ(r.err.find("%"), std::string::npos) << "no progress bar for several: " << r.err;

  // Both files exist from the run above, so this also shows that existing targets do not make the
  // command fail.
  r = fetch({"--output-dir", dir.str(), server->url("/test.txt"), server->url("/VideoEarth.mp4")}, dir);
  EXPECT_EQ(r.exit, 0) << r.err;
}

// Two URLs whose paths end in the same name would write both bodies into one file: the second
// is refused before anything is fetched.
TEST_F(HttpFetch, TwoUrlsForOneNameAreRefusedUpFront) {
  qmtest::FaultServer other(std::vector<std::string>{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nadios"});
  auto r = fetch({"--output-dir", dir.str(), server->url("/test.txt"), other.url("/otra/test.txt?lang=en")}, dir);
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find(other.url("/otra/test.txt?lang=en") + " and " + server->url("/test.txt") +
                       " would both be written to test.txt"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(other.connections(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "test.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "test.txt.part"));
}

TEST_F(HttpFetch, BadArgumentsExitTwo) {
  // A CA file that does not exist is a bad argument (2), whereas one that exists but holds no
  // certificate fails the transfers (1).
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-x", server->url("/test.txt")},
      {server->url("/test.txt"), "out", "extra"},
      {"--ca-file"},
      {"--ca-file", "/no/such/ca.pem", server->url("/test.txt")},
      {"not a url"},
      {"ftp://127.0.0.1/file"},
      {"--output-dir", "/no/such/folder", server->url("/test.txt")},
      {"--output-dir"},
  };
  for (const auto& args : cases) {
    auto r = fetch(args, dir);
    // The first case has no args[0] to print.
    EXPECT_EQ(r.exit, 2) << (args.empty() ? "(none)" : args[0]);
    EXPECT_NE(r.err.find("usage: quillmere fetch"), std::string::npos);
  }
}

} // namespace
