// Reading JSON that comes from outside (plugins, the push broker): an object parsed with a bound on
// its nesting, so that later recursive walks (dumps, copies) cannot exhaust the stack, and numbers
// read the way the plugins write them (without a decimal point: a 32-bit integer). Pure
// functions; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace qm {

inline constexpr int kJsonMaxDepth = 64;

// The text as a JSON object; nothing for bad syntax, another type, nesting beyond maxDepth or a
// number beyond the range of a double (JsonReader's limits).
std::optional<nlohmann::json> parseJsonObject(std::string_view text, int maxDepth = kJsonMaxDepth);

// The value as a 32-bit integer: only for a whole number written without a decimal point and in
// range; nothing for anything else (a decimal, a text, an out-of-range number).
std::optional<int32_t> jsonInt32(const nlohmann::json& value);

} // namespace qm
