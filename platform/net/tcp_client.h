// A blocking TCP connection with a connect time-out and a read/write time-out (the time allowed
// without a single byte moving). One owner thread at a time; close() may not race with read().
// interrupt() is the exception: any thread may call it, at any moment, to end the connection's
// use — a connect in progress gives up, a waiting read sees the end of the stream. On a worker of
// a ThreadPool, stopping that pool interrupts the connection the same way.
#pragma once

#include "platform/core/thread_pool.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <cstddef>
#include <string>

namespace qm {

class TcpClient {
public:
  TcpClient() = default;
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Tries every address of the host in turn; throws std::runtime_error naming host and port
  // when none answers within the time-out.
  void connect(const std::string& host, int port, std::chrono::milliseconds connectTimeout,
               std::chrono::milliseconds ioTimeout);
  // Reads at most `size` bytes; returns 0 at the end of the stream. Throws on error or time-out.
  size_t read(void* buffer, size_t size);
  // Writes every byte or throws.
  void writeAll(const void* data, size_t size);
  void close();
  // Stops this connection for good (see above); later connects fail at once.
  void interrupt();
  bool interrupted() const { return interrupted_.load(); }

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& peer() const { return peer_; }

private:
  int connectOne(const void* addressInfo, std::chrono::milliseconds timeout, int& err);

  std::atomic<int> fd_{-1};
  std::atomic<bool> interrupted_{false};
  // Guards shutting the socket down against its closing.
  std::mutex fdMutex_;
  std::string peer_;
  ThreadPool::CancelHook cancelHook_;
};

} // namespace qm
