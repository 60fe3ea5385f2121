// `quillmere fetch` through runFetchCommand against nginx: files and standard output, several
// URLs at once into a folder (two for one name refused), -v, --ca-file, failures — error statuses, bodies not known whole, cut transfers — with exit 1 and
// no file, OUT that is a device or a FIFO (written in place, never replaced) or a folder (refused),
// and bad arguments (exit 2).
#include "host/fetch_command.h"
#include "support/fault_server.h"
#include "support/nginx_server.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Sends a descriptor (standard output or error) into a file while it lives.
class CapturedFd {
public:
  CapturedFd(int fd, const std::filesystem::path& file) : fd_(fd), file_(file) {
    std::fflush(nullptr);
    saved_ = ::dup(fd);
    int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(target, fd);
    ::close(target);
  }
  ~CapturedFd() { restore(); }
  std::string text() {
    restore();
    return qmtest::readFile(file_);
  }

private:
  void restore() {
    if (saved_ < 0) return;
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

Run fetch(const std::vector<std::string>& args, const qmtest::TempDir& dir) {
  CapturedFd out(1, dir / "stdout");
  CapturedFd err(2, dir / "stderr");
  int code = runFetchCommand(args);
  return {code, out.text(), err.text()};
}

class HttpFetch : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    const auto& certs = qmtest::TestCertificates::get();
    server = new qmtest::NginxServer({certs.localhost.cert, certs.localhost.key, ""});
    std::string body;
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
  EXPECT_NE(r.err.find(server->tlsUrl("/test.txt") + ": Cannot load CA file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(server->tlsUrl("/VideoEarth.mp4") + ": Cannot load CA file"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "test.txt"));
}

TEST_F(HttpFetch, FailuresExitOneAndLeaveNoFile) {
  const std::string cut = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(5000, 'x');
  qmtest::FaultServer unsized(std::vector<std::string>{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nsome bytes"});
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
    EXPECT_FALSE(std::filesystem::exists(dir / "v.mp4.part"));
  }
  // To standard output as well: no error page passes for the object.
  auto r = fetch({cutter.url("/v.mp4")}, dir);
  EXPECT_EQ(r.exit, 1);
  r = fetch({server->url("/missing.txt")}, dir);
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
}

// Several URLs at once into a folder, each under its path's last segment; one that fails is
// named, leaves no file and makes the exit 1 while the others arrive whole.
TEST_F(HttpFetch, SeveralAtOnceIntoAFolder) {
  const auto& certs = qmtest::TestCertificates::get();
  auto r = fetch({"--ca-file", certs.caFile.string(), "--output-dir", dir.str(), server->tlsUrl("/VideoEarth.mp4"),
                  server->url("/test.txt?lang=es"), server->url("/missing.txt")},
                 dir);
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(qmtest::readFile(dir / "VideoEarth.mp4"), qmtest::readFile(server->root() / "VideoEarth.mp4"));
  EXPECT_EQ(qmtest::readFile(dir / "test.txt"), "hola\n");
  EXPECT_NE(r.err.find(server->url("/missing.txt") + ": the server answered 404"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.txt"));
  EXPECT_EQ(r.err.find("%"), std::string::npos) << "no progress bar for several: " << r.err;

  r = fetch({"--output-dir", dir.str(), server->url("/test.txt"), server->url("/VideoEarth.mp4")}, dir);
  EXPECT_EQ(r.exit, 0) << r.err;
}

// An OUT that exists and is not a regular file gets the body written into it and stays what it
// was: a FIFO's reader receives the whole body (an error answer sends it nothing), and a device
// node (a private /dev/null, made where root may make one) is still that device afterwards.
TEST_F(HttpFetch, WritesIntoAFifoOrADeviceWithoutReplacingIt) {
  const auto fifo = dir / "pipe", keep = dir / "pipe-kept";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  // A second name for the FIFO, so that its reader can be let go even if "pipe" were replaced.
  ASSERT_EQ(::link(fifo.c_str(), keep.c_str()), 0) << std::strerror(errno);
  auto isFifo = [](const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
  };
  auto readAll = [&fifo] { return std::async(std::launch::async, [&fifo] { return qmtest::readFile(fifo); }); };
  const struct {
    std::string what, url;
    int exit;
    std::string body;
  } cases[] = {
      {"whole", server->url("/VideoEarth.mp4"), 0, qmtest::readFile(server->root() / "VideoEarth.mp4")},
      {"not found", server->url("/missing.txt"), 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto reader = readAll();
    auto r = fetch({c.url, fifo.string()}, dir);
    const bool stillFifo = isFifo(fifo);
    // Until the reader is done, a writer that comes and goes lets it go should nothing have
    // written into the FIFO (an error answer, or "pipe" replaced).
    while (reader.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
      if (const int fd = ::open(keep.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    EXPECT_EQ(r.exit, c.exit) << r.err;
    const std::string got = reader.get();
    EXPECT_EQ(got.size(), c.body.size());
    EXPECT_TRUE(got == c.body);
    EXPECT_TRUE(stillFifo);
    EXPECT_FALSE(std::filesystem::exists(dir / "pipe.part"));
  }

  const auto device = dir / "null";
  if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node here (" << std::strerror(errno) << "); needs root";
  }
  auto r = fetch({server->url("/VideoEarth.mp4"), device.string()}, dir);
  EXPECT_EQ(r.exit, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(::stat(device.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, ::makedev(1, 3));
  EXPECT_FALSE(std::filesystem::exists(dir / "null.part"));
}

// A folder as OUT is refused before anything is fetched, and stays as it was.
TEST_F(HttpFetch, RefusesAFolderAsOut) {
  std::filesystem::create_directory(dir / "folder");
  qmtest::writeFile(dir / "folder" / "kept.txt", "kept");
  auto r = fetch({server->url("/test.txt"), (dir / "folder").string()}, dir);
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find((dir / "folder").string() + " is a folder"), std::string::npos) << r.err;
  EXPECT_EQ(qmtest::readFile(dir / "folder" / "kept.txt"), "kept");
  EXPECT_FALSE(std::filesystem::exists(dir / "folder.part"));
  // The same for a name in --output-dir that is a folder there.
  std::filesystem::create_directory(dir / "test.txt");
  r = fetch({"--output-dir", dir.str(), server->url("/test.txt")}, dir);
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "test.txt"));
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
    EXPECT_EQ(r.exit, 2) << (args.empty() ? "(none)" : args[0]);
    EXPECT_NE(r.err.find("usage: quillmere fetch"), std::string::npos);
  }
}

} // namespace
