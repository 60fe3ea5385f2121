// What a statement returns: the result column names in statement order and the rows in the
// order SQLite stepped them. Plain data.
#pragma once

#include "app/quiz/result_row.h"

#include <string>
#include <vector>

class ResultTable {
public:
  std::vector<std::string> Columns;
  std::vector<ResultRow> Rows;

  size_t rowCount() const { return Rows.size(); }
};
