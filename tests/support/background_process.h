// A server process for tests (nginx, openssl s_server): started without a shell in its own
// process group, always under `timeout` so it stops by itself, and stopped (TERM, then KILL)
// when the object goes, also when a test fails. Use from the test's own thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace qmtest {

class BackgroundProcess {
public:
  // Output goes to `logFile`. The process is killed after `lifetime` even if nobody stops it.
  BackgroundProcess(const std::vector<std::string>& argv, const std::filesystem::path& logFile,
                    std::chrono::seconds lifetime = std::chrono::seconds(300));
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  bool running();
  void stop();
  // Waits until something accepts connections on 127.0.0.1:port; throws with the log's
  // content when the process dies or the deadline passes first.
  void waitForPort(int port, std::chrono::milliseconds deadline = std::chrono::milliseconds(10000));
  // Waits until the process has written `text` to its log (e.g. openssl s_server's "ACCEPT").
  void waitForOutput(const std::string& text, std::chrono::milliseconds deadline = std::chrono::milliseconds(10000));
  std::string log() const;

private:
  int pid_ = -1;
  std::filesystem::path logFile_;
};

// Whether a TCP connection to 127.0.0.1:port is accepted right now.
bool loopbackPortOpen(int port);

} // namespace qmtest
