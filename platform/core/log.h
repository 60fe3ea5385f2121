// The application log: three levels, any number of sinks. Callable from any thread; sinks are
// called under the log's lock, one line at a time, in the order the lines were written. A line's
// control characters (a newline in a logged notification) reach standard error and every sink
// escaped ("\n", "\x1b"), so a text written as one line stays one line.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qm {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);

class Log {
public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void info(std::string_view text) { write(LogLevel::Info, text); }
  static void warning(std::string_view text) { write(LogLevel::Warning, text); }
  static void error(std::string_view text) { write(LogLevel::Error, text); }
  static void write(LogLevel level, std::string_view text);

  // Returns a token for removeSink.
  static int addSink(Sink sink);
  static void removeSink(int token);
  // Standard error gets warnings and errors (and information too when verbose).
  static void setStderrLevel(LogLevel minimum, bool enabled = true);
};

// Keeps the lines written while it lives; tests and the script driver read it. Keep::Distinct
// keeps a line only the first time its level and text are written (a long scripted session
// repeats the same lines for hours: download percentages, the same screens' names), so memory
// and the time to search the lines follow what the session did that was new.
class CapturingLogSink {
public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  enum class Keep { Every, Distinct };

  explicit CapturingLogSink(Keep keep = Keep::Every);
  ~CapturingLogSink();
  CapturingLogSink(const CapturingLogSink&) = delete;
  CapturingLogSink& operator=(const CapturingLogSink&) = delete;

  std::vector<Line> lines() const;
  std::vector<std::string> texts() const;
  bool contains(std::string_view fragment) const;
  size_t count(std::string_view fragment) const;
  // The text of the last line written, kept or not; empty before any.
  std::string lastText() const;
  void clear();

private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  std::unordered_set<std::string> seen_; // Keep::Distinct: level name and text of each kept line
  std::string last_;
  int token_ = 0;
};

} // namespace qm
