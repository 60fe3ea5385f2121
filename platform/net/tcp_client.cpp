#include "platform/net/tcp_client.h"

#include "platform/net/network_config.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace qm {

namespace {

std::string errnoText(int err) { return std::strerror(err); }

timeval toTimeval(std::chrono::milliseconds ms) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
  return tv;
}

} // namespace

// Non-blocking connect so that an unanswered SYN gives up after the time-out, not the kernel's
// two minutes; it waits in short slices so that an interrupt is seen within one.
int TcpClient::connectOne(const void* addressInfo, std::chrono::milliseconds timeout, int& err) {
  const auto* ai = static_cast<const addrinfo*>(addressInfo);
  int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      err = errno;
      ::close(fd);
      return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int rc;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (interrupted_.load()) {
        err = ECANCELED;
        ::close(fd);
        return -1;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      rc = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, 50)));
      if (rc < 0 && errno == EINTR) continue;
      if (rc != 0 || left.count() <= 0) break;
    }
    if (rc == 0) {
      err = ETIMEDOUT;
      ::close(fd);
      return -1;
    }
    int soError = 0;
    socklen_t len = sizeof soError;
    if (rc < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
      err = rc < 0 ? errno : (soError != 0 ? soError : errno);
      ::close(fd);
      return -1;
    }
  }
  int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

TcpClient::~TcpClient() { close(); }

void TcpClient::connect(const std::string& host, int port, std::chrono::milliseconds connectTimeout,
                        std::chrono::milliseconds ioTimeout) {
  close();
  // On a transfer worker, stopping the pool interrupts this connection (connecting or not).
  cancelHook_ = ThreadPool::onCancel([this] { interrupt(); });
  peer_ = host + ":" + std::to_string(port);
  if (host.empty() || port <= 0 || port > 65535) {
    throw std::runtime_error("Cannot connect to " + peer_ + ": bad host or port");
  }
  if (NetworkConfig::offline()) throw std::runtime_error("Offline: no connection to " + peer_ + " is made");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) {
    throw std::runtime_error("Cannot resolve " + host + ": " + ::gai_strerror(rc));
  }
  int err = ECONNREFUSED;
  int fd = -1;
  for (addrinfo* ai = list; ai != nullptr && fd < 0 && !interrupted_.load(); ai = ai->ai_next) {
    fd = connectOne(ai, connectTimeout, err);
  }
  ::freeaddrinfo(list);
  if (fd >= 0) {
    std::lock_guard lock(fdMutex_);
    fd_ = fd;
    // An interrupt that came while connecting found no socket to shut down.
    if (interrupted_.load()) ::shutdown(fd, SHUT_RDWR);
  }
  if (interrupted_.load()) {
    close();
    throw std::runtime_error("Connection to " + peer_ + " was cancelled");
  }
  if (fd_ < 0) {
    throw std::runtime_error("Cannot connect to " + peer_ + ": " + errnoText(err));
  }
  // The kernel enforces the time-out without a byte, so a read costs one system call.
  timeval tv = toTimeval(ioTimeout);
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

size_t TcpClient::read(void* buffer, size_t size) {
  if (fd_ < 0) throw std::runtime_error("Read on a closed connection");
  for (;;) {
    ssize_t n = ::recv(fd_, buffer, size, 0);
    // A stop of the pool shuts the socket: that end of the stream is not the server's.
    if (ThreadPool::cancelRequested()) throw std::runtime_error("Read from " + peer_ + " cancelled");
    if (n >= 0) return static_cast<size_t>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      throw std::runtime_error("Read from " + peer_ + " timed out");
    }
    throw std::runtime_error("Read from " + peer_ + " failed: " + errnoText(errno));
  }
}

void TcpClient::writeAll(const void* data, size_t size) {
  if (fd_ < 0) throw std::runtime_error("Write on a closed connection");
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::send(fd_, p, size, MSG_NOSIGNAL);
    if (ThreadPool::cancelRequested()) throw std::runtime_error("Write to " + peer_ + " cancelled");
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        throw std::runtime_error("Write to " + peer_ + " timed out");
      }
      throw std::runtime_error("Write to " + peer_ + " failed: " + errnoText(errno));
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
}

void TcpClient::close() {
  cancelHook_.reset(); // before taking the lock the interrupt takes
  std::lock_guard lock(fdMutex_);
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

void TcpClient::interrupt() {
  interrupted_ = true;
  std::lock_guard lock(fdMutex_);
  // Wakes a read or write waiting on the socket; the owner still closes it.
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

} // namespace qm
