// The application log: three levels, any number of sinks. Callable from any thread; sinks are
// called under the log's lock, one line at a time, in the order the lines were written. A line's
// control characters (a newline in a logged notification) reach standard error and every sink
// escaped ("\n", "\x1b"), so a text written as one line stays one line.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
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

// Keeps every line written while it lives; tests and the script driver read it.
class CapturingLogSink {
public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  CapturingLogSink();
  ~CapturingLogSink();
  CapturingLogSink(const CapturingLogSink&) = delete;
  CapturingLogSink& operator=(const CapturingLogSink&) = delete;

  std::vector<Line> lines() const;
  std::vector<std::string> texts() const;
  bool contains(std::string_view fragment) const;
  size_t count(std::string_view fragment) const;
  void clear();

private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  int token_ = 0;
};

} // namespace qm
