// One row of a query's result: its values in the statement's column order, with the column names
// shared by every row of the same result (so a row is one small vector, and a read by name looks
// through a handful of names). Plain data.
#pragma once

#include "app/quiz/sqlite_value.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ResultRow {
public:
  using Columns = std::shared_ptr<const std::vector<std::string>>;

  ResultRow() = default;
  ResultRow(Columns columns, std::vector<SqliteValue> values)
      : columns_(std::move(columns)), values_(std::move(values)) {}

  // No value (std::monostate) when the row has no such column.
  const SqliteValue& operator[](size_t index) const;
  const SqliteValue& operator[](std::string_view column) const;
  bool has(std::string_view column) const { return indexOf(column) < values_.size(); }
  size_t size() const { return values_.size(); }

private:
  // The column's index, or values_.size() when there is none of that name.
  size_t indexOf(std::string_view column) const;

  Columns columns_;
  std::vector<SqliteValue> values_;
};
