/*
 * Wraps JsonReader for callers that want an empty result instead of an exception, and narrows JSON
 * integers to 32 bits without wrapping.
 */
#include "platform/core/json_read.h"

#include "platform/core/json_reader.h"

#include <limits>

namespace qm {

std::optional<nlohmann::json> parseJsonObject(std::string_view text, int maxDepth) {
  try {
    nlohmann::json decoded = JsonReader::parse(text, false, maxDepth);
    if (!decoded.is_object()) return std::nullopt;
    return decoded;
  } catch (const JsonReadError&) {
    return std::nullopt;
  }
}

std::optional<int32_t> jsonInt32(const nlohmann::json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  // The library keeps signed and unsigned integers apart, so each is compared in its own type
  // before the cast: 2147483648 gives nothing, not a negative number.
  if (value.is_number_unsigned()) {
    auto v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  auto v = value.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(v);
}

} // namespace qm
