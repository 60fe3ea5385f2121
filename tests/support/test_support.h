// Helpers shared by the test programs: temporary directories, running commands with a deadline,
// free loopback ports, and waiting for a condition with a deadline.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qmtest {

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

struct CommandResult {
  int exitCode = -1; // -1 when it was killed at the deadline
  std::string out;
  std::string err;
};

// Runs argv[0] with the arguments (no shell), feeding `input` on standard input.
CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input = "",
                         std::chrono::seconds deadline = std::chrono::seconds(60));

// A loopback TCP port that was free a moment ago.
int freeLoopbackPort();

// Polls `done` until it holds or the deadline passes; returns whether it held.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::milliseconds(10000));

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace qmtest
