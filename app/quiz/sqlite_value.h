// One value of a query's result: no value (SQL NULL, or a column the row does not have), a 32-bit
// integer, a double, a text or bytes. Plain data; safe to copy between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using SqliteValue = std::variant<std::monostate, int32_t, double, std::string, std::vector<uint8_t>>;

// Typed reads that give nothing when the value holds another kind (no conversion).
inline std::optional<int32_t> sqliteInt(const SqliteValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return *i;
  return std::nullopt;
}
inline std::optional<std::string> sqliteText(const SqliteValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return std::nullopt;
}
