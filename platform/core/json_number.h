// Reading JSON numbers the way the plugins write them: a number written without a decimal point
// is a 32-bit integer. Pure functions; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace qm {

// The value as a 32-bit integer: only for a whole number written without a decimal point and in
// range; nothing for anything else (a decimal, a text, an out-of-range number).
std::optional<int32_t> jsonInt32(const nlohmann::json& value);

} // namespace qm
