#include "platform/core/json_reader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qm {

namespace {

std::string at(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

bool numberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

} // namespace

std::optional<std::string> JsonReader::limitProblem(std::string_view text, bool allowComments, int maxDepth) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (allowComments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (allowComments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return at(text, i) + "nested deeper than " + std::to_string(maxDepth) + " levels";
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = i;
      while (end < text.size() && numberChar(text[end])) ++end;
      const std::string_view number = text.substr(i, end - i);
      double value = 0;
      // Only a number out of range needs a closer look: from_chars says so for tiny ones too,
      // which are read as zero and are fine.
      if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range) {
        const std::string copy(number);
        errno = 0;
        value = std::strtod(copy.c_str(), nullptr);
        if (errno == ERANGE && std::isinf(value))
          return at(text, i) + "number " + copy.substr(0, 40) + " is beyond the range of a double";
      }
      i = end - 1;
    }
  }
  return std::nullopt;
}

namespace {

// The document builder, watching the depth as the parser opens each array and object: it stops
// the parse at the first one too deep.
class LimitedBuilder {
public:
  using json = nlohmann::json;
  LimitedBuilder(json& into, int maxDepth) : dom_(into, true), maxDepth_(maxDepth) {}

  bool passed() const { return passed_; }

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return ++depth_ > maxDepth_ ? stop() : dom_.start_object(n); }
  bool key(json::string_t& v) { return dom_.key(v); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return ++depth_ > maxDepth_ ? stop() : dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  template <class Exception> bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
    return dom_.parse_error(at, token, e);
  }

private:
  bool stop() {
    passed_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  int maxDepth_;
  int depth_ = 0;
  bool passed_ = false;
};

} // namespace

nlohmann::json JsonReader::parse(std::string_view text, bool allowComments, int maxDepth) {
  // One pass: the limits are watched while the document is built. The text is scanned again only
  // when it fails, for the place of the first limit passed, which is the error even after a
  // syntax fault further on.
  nlohmann::json doc;
  LimitedBuilder builder(doc, maxDepth);
  try {
    nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true,
                              allowComments);
  } catch (const nlohmann::json::exception& e) {
    // The parser itself refuses a number beyond double; the scan names its place as for a limit.
    if (auto problem = limitProblem(text, allowComments, maxDepth)) throw JsonReadError(*problem);
    // The library's message names the line and column after "parse error".
    const std::string what = e.what();
    const auto from = what.find("parse error");
    throw JsonReadError(from == std::string::npos ? what : what.substr(from));
  }
  if (builder.passed()) {
    if (auto problem = limitProblem(text, allowComments, maxDepth)) throw JsonReadError(*problem);
    throw JsonReadError("nested deeper than " + std::to_string(maxDepth) + " levels");
  }
  return doc;
}

} // namespace qm
