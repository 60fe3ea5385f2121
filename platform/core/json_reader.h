// Reads JSON from outside the program (settings, scenes and templates, a video service's player
// configuration) with limits the plain parser lacks: nesting at most maxDepth arrays and objects
// deep, so that neither parsing nor the recursive code that walks the document can run out of
// stack, and every number within the range of a double (1e999 is an error, not infinity). Errors
// name the line and column. Stateless; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qm {

class JsonReadError : public std::runtime_error {
public:
  explicit JsonReadError(const std::string& message) : std::runtime_error(message) {}
};

class JsonReader {
public:
  // Far deeper than any document of ours (a scene nests objects a dozen levels).
  static constexpr int kMaxDepth = 256;

  // Throws JsonReadError "line L, column C: ..." for bad JSON or a limit passed.
  static nlohmann::json parse(std::string_view text, bool allowComments = false, int maxDepth = kMaxDepth);
  // The limit check alone: where the text first nests too deeply or holds a number beyond
  // double, as "line L, column C: ..."; nothing when it does not. Strings and comments are
  // skipped as the parser skips them; other syntax is left to the parser.
  static std::optional<std::string> limitProblem(std::string_view text, bool allowComments, int maxDepth = kMaxDepth);
};

} // namespace qm
