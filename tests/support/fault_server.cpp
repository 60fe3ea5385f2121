/*
 * Plays scripted responses to clients, one script per accepted connection, on a single thread that
 * handles them strictly in turn. The constructor binds and listens before it starts serve(), so a
 * client may connect as soon as the object exists. For each connection serve() reads the request,
 * records it, writes the response in pieces, then optionally streams or stalls before closing. The
 * test's thread shares only the atomics and the mutex-guarded request list with it, and the waits
 * for clients are cut into short slices so that the destructor's stop flag is noticed.
 */
#include "support/fault_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace qmtest {

namespace {

// Reads a request head (and a body sized by content-length) so that the client's write never
// meets a closed socket.
template <typename ReadFn> std::string readRequest(ReadFn readSome) {
  // Returns whatever has arrived if the client closes or the receive times out, so a recorded
  // request may be incomplete.
  std::string data;
  char buf[4096];
  size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    int n = readSome(buf, sizeof buf);
    if (n <= 0) return data;
    data.append(buf, static_cast<size_t>(n));
  }
  size_t bodyLength = 0;
  std::string lower = data.substr(0, headEnd);
  for (auto& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  // The leading newline makes the name match only at the start of a header line. The pattern is 16
  // characters long, hence at + 16 below, and stoul skips the space before the number.
  size_t at = lower.find("\ncontent-length:");
  if (at != std::string::npos) bodyLength = std::stoul(lower.substr(at + 16));
  // The first reads may already hold part of the body, so the total is compared: a head ending at
  // offset 100 with a length of 20 needs 124 bytes.
  while (data.size() < headEnd + 4 + bodyLength) {
    int n = readSome(buf, sizeof buf);
    if (n <= 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  return data;
}

// True once fd has data or the peer has closed, false when `end` is reached.
bool waitReadable(int fd, std::chrono::steady_clock::time_point end) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    int rc = ::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 50)));
    if (rc > 0) return true;
  }
}

} // namespace

FaultServer::FaultServer(std::vector<Script> scripts, const Tls& tls, std::chrono::seconds lifetime)
    : scripts_(std::move(scripts)), tls_(tls), end_(std::chrono::steady_clock::now() + lifetime) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // The port stays zero, so the system picks a free one; getsockname then tells which.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("fault server cannot listen");
  }
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Comes last because serve() uses the socket, the port and the scripts from its first moment.
  thread_ = std::thread([this] { serve(); });
}

namespace {

std::vector<FaultServer::Script> plainScripts(const std::vector<std::string>& responses) {
  std::vector<FaultServer::Script> scripts;
  // Sets only the response; the other fields keep their defaults, so there are no splits, no stall
  // and no endless body.
  for (const auto& r : responses) scripts.push_back({r});
  return scripts;
}

} // namespace

FaultServer::FaultServer(const std::vector<std::string>& responses) : FaultServer(plainScripts(responses)) {}

FaultServer::FaultServer(const Script& script, int connections)
    : FaultServer(std::vector<Script>(static_cast<size_t>(connections), script)) {}

FaultServer::~FaultServer() {
  // The thread must be joined before the listening socket is closed, as serve() still polls it.
  stop_ = true;
  thread_.join();
  ::close(listenFd_);
}

std::string FaultServer::url(const std::string& path) const {
  return (tls_.cert.empty() ? "http://127.0.0.1:" : "https://localhost:") + std::to_string(port_) + path;
}

std::vector<std::string> FaultServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void FaultServer::serve() {
  SSL_CTX* ctx = nullptr;
  if (!tls_.cert.empty()) {
    ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(ctx, tls_.cert.c_str());
    SSL_CTX_use_PrivateKey_file(ctx, tls_.key.c_str(), SSL_FILETYPE_PEM);
  }
  for (const Script& script : scripts_) {
    int fd = -1;
    while (!stop_ && std::chrono::steady_clock::now() < end_) {
      pollfd p{listenFd_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        break;
      }
    }
    // Stopped, out of lifetime, or accept failed: the remaining scripts are dropped.
    if (fd < 0) break;
    ++connections_;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A silent client holds up the thread for at most 5 seconds per read.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    SSL* ssl = nullptr;
    if (ctx != nullptr) {
      ssl = SSL_new(ctx);
      SSL_set_fd(ssl, fd);
      // A failed handshake still uses up its script and counts in connections(), but adds nothing
      // to requests().
      if (SSL_accept(ssl) != 1) { // a client that refused our certificate
        SSL_free(ssl);
        ::close(fd);
        continue;
      }
    }
    auto readSome = [&](char* buf, int n) {
      return ssl ? SSL_read(ssl, buf, n) : static_cast<int>(::recv(fd, buf, static_cast<size_t>(n), 0));
    };
    std::string request = readRequest(readSome);
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    std::string response = script.response;
    // Done before cutting, so the split offsets count in the text with the real port number.
    for (size_t at = response.find("@PORT@"); at != std::string::npos; at = response.find("@PORT@")) {
      response.replace(at, 6, std::to_string(port_));
    }
    std::vector<size_t> cuts = script.splits;
    cuts.push_back(response.size());
    size_t from = 0;
    bool first = true;
    for (size_t cut : cuts) {
      // Skips cuts that are out of order, repeated or past the end. With 100 bytes and splits 10
      // and 40 the pieces are 0-10, 10-40 and 40-100; an empty response writes nothing.
      if (cut <= from || cut > response.size()) continue;
      if (!first) std::this_thread::sleep_for(script.pause);
      first = false;
      const char* p = response.data() + from;
      size_t n = cut - from;
      const long sent =
          ssl ? SSL_write(ssl, p, static_cast<int>(n)) : static_cast<long>(::send(fd, p, n, MSG_NOSIGNAL));
      if (sent <= 0) break; // the client has gone: the rest of a slow script is not waited out
      from = cut;
    }
    while (!script.endless.empty() && !stop_ && std::chrono::steady_clock::now() < end_) {
      const int n = ssl ? SSL_write(ssl, script.endless.data(), static_cast<int>(script.endless.size()))
                        : static_cast<int>(::send(fd, script.endless.data(), script.endless.size(), MSG_NOSIGNAL));
      if (n <= 0) break;
    }
    if (script.holdOpen.count() > 0) {
      auto until = std::chrono::steady_clock::now() + script.holdOpen;
      while (!stop_ && std::chrono::steady_clock::now() < until) {
        // Ends early when the client gives up and closes.
        if (waitReadable(fd, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)))) {
          char c;
          // MSG_PEEK leaves any data in place; zero or an error means that the client has gone.
          if (::recv(fd, &c, 1, MSG_PEEK) <= 0) break;
        }
      }
    }
    if (ssl) {
      // Without this call the client sees the TCP stream end with no close_notify, which looks
      // like a truncated TLS connection.
      if (script.closeNotify) SSL_shutdown(ssl);
      SSL_free(ssl);
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
  }
  if (ctx != nullptr) SSL_CTX_free(ctx);
}

} // namespace qmtest
