/*
 * Keeps one process-wide list of sinks and the standard error settings, guarded by one mutex.
 * Log::write escapes a line, then under that mutex prints it if its level passes and hands it to
 * each sink in token order. CapturingLogSink registers a sink that stores lines under its own
 * mutex, which its readers also take. The log's mutex is taken first, then the sink's, so code
 * holding a sink's mutex must not log.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <map>

namespace qm {

namespace {

struct LogState {
  std::mutex mutex;
  std::map<int, Log::Sink> sinks;
  int nextToken = 1;
  bool stderrEnabled = true;
  LogLevel stderrMinimum = LogLevel::Warning;
};

LogState& state() {
  static auto* s = new LogState; // never destroyed: workers may log while the process exits
  return *s;
}

// Lines carry outside text (a notification, a server's answer, a file name): its control
// characters are written as escapes, so none can end the line and start a forged one, nor
// steer a terminal. "\n", "\r" and "\t" by name, the others as "\xHH".
std::string escapeControls(std::string_view text) {
  auto control = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Unsigned, so that bytes from 0x80 up (UTF-8 text) do not compare as negative and count as
    // control characters.
    const auto c = static_cast<unsigned char>(ch);
    if (!control(c)) {
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      // High four bits, then low four: 0x1b gives '1' and 'b', written as "\x1b".
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

} // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
  case LogLevel::Info: return "info";
  case LogLevel::Warning: return "warning";
  case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::write(LogLevel level, std::string_view text) {
  auto& s = state();
  const std::string line = escapeControls(text);
  std::lock_guard lock(s.mutex);
  // The comparison relies on LogLevel being declared from least to most severe.
  if (s.stderrEnabled && level >= s.stderrMinimum) std::fprintf(stderr, "[%s] %s\n", logLevelName(level), line.c_str());
  // The mutex is not recursive and is held here, so a sink must not write to the log or add or
  // remove sinks.
  for (auto& [token, sink] : s.sinks) sink(level, line);
}

int Log::addSink(Sink sink) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  int token = s.nextToken++;
  s.sinks.emplace(token, std::move(sink));
  return token;
}

void Log::removeSink(int token) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(token);
}

void Log::setStderrLevel(LogLevel minimum, bool enabled) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.stderrMinimum = minimum;
  s.stderrEnabled = enabled;
}

CapturingLogSink::CapturingLogSink(Keep keep) {
  token_ = Log::addSink([this, keep](LogLevel level, const std::string& text) {
    std::lock_guard lock(mutex_);
    // Set before the duplicate check, so lastText() also reports lines that Distinct drops.
    last_ = text;
    if (keep == Keep::Distinct && !seen_.insert(std::string(logLevelName(level)) + ' ' + text).second) return;
    lines_.push_back({level, text});
  });
}

// Waits for the log's mutex, so no call into this object is running or can begin once its members
// are destroyed.
CapturingLogSink::~CapturingLogSink() { Log::removeSink(token_); }

std::vector<CapturingLogSink::Line> CapturingLogSink::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> CapturingLogSink::texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

bool CapturingLogSink::contains(std::string_view fragment) const { return count(fragment) > 0; }

size_t CapturingLogSink::count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

std::string CapturingLogSink::lastText() const {
  std::lock_guard lock(mutex_);
  return last_;
}

void CapturingLogSink::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
  seen_.clear();
  last_.clear();
}

} // namespace qm
