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

nlohmann::json JsonReader::parse(std::string_view text, bool allowComments, int maxDepth) {
  if (auto problem = limitProblem(text, allowComments, maxDepth)) throw JsonReadError(*problem);
  try {
    return nlohmann::json::parse(text, nullptr, true, allowComments);
  } catch (const nlohmann::json::parse_error& e) {
    // The library's message names the line and column after "parse error".
    const std::string what = e.what();
    const auto from = what.find("parse error");
    throw JsonReadError(from == std::string::npos ? what : what.substr(from));
  }
}

} // namespace qm
