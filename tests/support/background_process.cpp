/*
 * Runs a server under `timeout` as the leader of its own process group and watches it through its
 * exit status and its log file. The constructor forks and execs, the wait functions poll until the
 * server is ready or dead, and stop() ends the whole group. pid_ is the shared state: it is -1
 * once the child has been reaped, and running() and stop() then do nothing more.
 */
#include "support/background_process.h"

#include "support/test_support.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qmtest {

bool loopbackPortOpen(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, const std::filesystem::path& logFile,
                                     std::chrono::seconds lifetime)
    : logFile_(logFile) {
  // With the default lifetime this runs "timeout -k 5 300 nginx ...": TERM after 300 seconds, and
  // KILL 5 seconds later if the server is still there.
  std::vector<std::string> full = {"timeout", "-k", "5", std::to_string(lifetime.count())};
  full.insert(full.end(), argv.begin(), argv.end());
  // Made before the fork: the child may not allocate before exec (another thread may have held
  // the allocator's lock at the fork).
  std::vector<char*> args;
  // These pointers lead into the strings of `full`, so `full` must not change from here until the
  // exec.
  for (auto& a : full) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // Parent and child both call setpgid, so the group exists whichever runs first; stop() signals
  // it by the negative pid. A failed exec ends the child with 127, which the next running()
  // notices.
  if (pid_ == 0) {
    ::setpgid(0, 0);
    // dup2 does not copy the close-on-exec flag, so the server keeps descriptors 0 to 2 but not
    // these originals.
    int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devnull >= 0) ::dup2(devnull, 0);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::setpgid(pid_, pid_);
}

BackgroundProcess::~BackgroundProcess() { stop(); }

bool BackgroundProcess::running() {
  if (pid_ < 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    // The child is reaped and its pid may be reused, so it must be forgotten before stop() could
    // signal it.
    pid_ = -1;
    return false;
  }
  return true;
}

void BackgroundProcess::stop() {
  if (pid_ < 0) return;
  ::kill(-pid_, SIGTERM);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      ::kill(-pid_, SIGKILL); // anything left in the group, e.g. an nginx worker
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(-pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

void BackgroundProcess::waitForPort(int port, std::chrono::milliseconds deadline) {
  // Also ends when the process dies, so a crash is reported at once. The second running() check
  // matters when another program answers on the port.
  bool up = waitFor([&] { return !running() || loopbackPortOpen(port); }, deadline);
  if (!up || !running()) {
    throw std::runtime_error("server did not come up on port " + std::to_string(port) + ":\n" + log());
  }
}

void BackgroundProcess::waitForOutput(const std::string& text, std::chrono::milliseconds deadline) {
  bool seen = waitFor([&] { return log().find(text) != std::string::npos || !running(); }, deadline);
  // A process that printed the text and then exited still counts as success.
  if (!seen || log().find(text) == std::string::npos) {
    throw std::runtime_error("server did not print \"" + text + "\":\n" + log());
  }
}

std::string BackgroundProcess::log() const { return readFile(logFile_); }

} // namespace qmtest
