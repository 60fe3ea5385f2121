// Runs a piece of a benchmark in a child process of its own and reports its wall time, CPU time
// and peak memory, so two tools compared side by side are measured the same way.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

struct Usage {
  double seconds = 0;
  double cpu = 0;
  double rssMiB = 0;
  bool ok = false;

  // Sums of several runs: times add up, peak memory is the largest.
  void add(const Usage& run) {
    seconds += run.seconds;
    cpu += run.cpu;
    rssMiB = rssMiB > run.rssMiB ? rssMiB : run.rssMiB;
  }
};

inline std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

inline double toSeconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
}

// `child` returns the child's exit status (0: it worked).
template <typename ChildFn> Usage inChild(ChildFn child) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(child());
  int status = 0;
  rusage ru{};
  ::wait4(pid, &status, 0, &ru);
  Usage u;
  u.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  u.cpu = toSeconds(ru.ru_utime) + toSeconds(ru.ru_stime);
  u.rssMiB = static_cast<double>(ru.ru_maxrss) / 1024.0;
  u.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return u;
}

} // namespace bench
