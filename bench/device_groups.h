// The device groups of the MQTT benchmarks: child processes that each hold many devices, report
// one line per event on a pipe, and run until their control pipe is closed.
#pragma once

#include <cstddef>
#include <functional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

struct DeviceGroup {
  pid_t pid = -1;
  int events = -1;  // read end: the group's reports
  int control = -1; // write end: closed to end the group
  std::string pending;
};

// Forks one more group; the child runs `run(events, control)`, which never returns. False when
// the pipes cannot be made.
inline bool startDeviceGroup(std::vector<DeviceGroup>& groups, const std::function<void(int, int)>& run) {
  int events[2], control[2];
  if (::pipe(events) != 0 || ::pipe(control) != 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(events[0]);
    ::close(control[1]);
    for (auto& g : groups) ::close(g.control);
    run(events[1], control[0]);
  }
  ::close(events[1]);
  ::close(control[0]);
  groups.push_back({pid, events[0], control[1], {}});
  return true;
}

// Reads what the groups have reported, waiting up to `waitMs` for the first of it, and hands each
// whole line to `onLine`.
inline void readDeviceReports(std::vector<DeviceGroup>& groups, int waitMs,
                              const std::function<void(std::istringstream&)>& onLine) {
  std::vector<pollfd> fds;
  for (auto& g : groups) fds.push_back({g.events, POLLIN, 0});
  if (::poll(fds.data(), fds.size(), waitMs) <= 0) return;
  for (size_t k = 0; k < groups.size(); ++k) {
    if (!(fds[k].revents & POLLIN)) continue;
    char buffer[8192];
    const ssize_t got = ::read(groups[k].events, buffer, sizeof buffer);
    if (got <= 0) continue;
    groups[k].pending.append(buffer, static_cast<size_t>(got));
    for (size_t eol; (eol = groups[k].pending.find('\n')) != std::string::npos;) {
      std::istringstream line(groups[k].pending.substr(0, eol));
      groups[k].pending.erase(0, eol + 1);
      onLine(line);
    }
  }
}

// Ends every group: closes their control pipes, then waits for each.
inline void endDeviceGroups(std::vector<DeviceGroup>& groups) {
  for (auto& g : groups) ::close(g.control);
  for (auto& g : groups) {
    ::waitpid(g.pid, nullptr, 0);
    ::close(g.events);
  }
  groups.clear();
}

} // namespace bench
