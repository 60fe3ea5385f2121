/*
 * Turns PO text into a map in one pass over its lines. The reader cuts and trims each line and
 * hands it to a collector, which gathers a key and a value and stores them once both are
 * non-empty. A flag tells the collector whether a bare string line continues the value or the key.
 * Entries and warnings go straight into the caller's result.
 */
#include "framework/po_reader.h"

namespace Frelo {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The text between the quotes of `"..."`; false when `s` is not a quoted text.
bool quoted(std::string_view s, std::string_view& text) {
  // A lone quote is its own front and back; without the size check, size - 2 would wrap around.
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  text = s.substr(1, s.size() - 2);
  return true;
}

class EntryCollector {
public:
  EntryCollector(PoReader::Result& out, const std::string& file) : out_(out), file_(file) {}

  void line(std::string_view s, size_t number) {
    // A continued translation has no end mark, so the next msgid completes it. This must run
    // before the branches below overwrite the key.
    if (startsWith(s, "msgid ") && valueFlag_ && !key_.empty() && !value_.empty()) storePending();
    std::string_view text;
    if (startsWith(s, "msgid \"\"") && s.size() == 8) {
      // A continued key starts afresh: nothing of an unstored entry before it joins it.
      valueFlag_ = false;
      key_.clear();
      value_.clear();
    } else if (startsWith(s, "msgstr \"\"") && s.size() == 9) {
      valueFlag_ = true;
    } else if (startsWith(s, "\"")) {
      if (!quoted(s, text)) return refuse(number, "a string line must be a text between double quotes");
      (valueFlag_ ? value_ : key_).append(text);
    } else if (startsWith(s, "msgid ")) {
      if (!quoted(s.substr(6), text)) return refuse(number, "msgid must be followed by a text between double quotes");
      key_.assign(text);
      value_.clear();
      valueFlag_ = true;
    } else if (startsWith(s, "msgstr ")) {
      if (!quoted(s.substr(7), text)) return refuse(number, "msgstr must be followed by a text between double quotes");
      value_.assign(text);
      // The header has an empty key and so is not stored. A one-line translation is complete here
      // and is stored without waiting for the next msgid.
      if (!key_.empty() && !value_.empty()) {
        storePending();
        valueFlag_ = false;
      }
    }
  }

  void finish() {
    if (valueFlag_ && !key_.empty() && !value_.empty()) storePending();
  }

private:
  void storePending() {
    // try_emplace leaves an earlier equal key untouched. Unescaping waits until the pieces are
    // joined, and the key keeps its escapes as written.
    out_.entries.try_emplace(key_, PoReader::unescape(value_));
    key_.clear();
    value_.clear();
  }
  void refuse(size_t number, const char* why) {
    out_.warnings.push_back(file_ + ":" + std::to_string(number) + ": entry skipped: " + why);
    key_.clear();
    value_.clear();
    valueFlag_ = false;
  }

  PoReader::Result& out_;
  const std::string& file_;
  std::string key_, value_;
  bool valueFlag_ = false;
};

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a replacement is never scanned again.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

} // namespace

std::string PoReader::unescape(std::string value) {
  replaceAll(value, "\\\"", "\"");
  replaceAll(value, "\\n", "\n");
  return value;
}

PoReader::Result PoReader::read(std::string_view text, const std::string& file) {
  Result result;
  EntryCollector collector(result, file);
  size_t number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Files edited on other systems end lines with CR LF; trailing blanks carry no text either.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    collector.line(line, ++number);
  }
  // The last entry has no msgid after it, so a continued translation still pending is stored here.
  collector.finish();
  return result;
}

} // namespace Frelo
