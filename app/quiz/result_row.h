// One row of a query's result: column name to value. Plain data.
#pragma once

#include "app/quiz/sqlite_value.h"

#include <map>
#include <string>

class ResultRow {
public:
  void set(const std::string& column, SqliteValue value) { values_[column] = std::move(value); }
  // No value (std::monostate) when the row has no such column.
  const SqliteValue& operator[](const std::string& column) const;
  bool has(const std::string& column) const { return values_.count(column) != 0; }

private:
  std::map<std::string, SqliteValue> values_;
};
