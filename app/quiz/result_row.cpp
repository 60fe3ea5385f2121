/*
 * Looks up columns; absent ones share one static empty value.
 */
#include "app/quiz/result_row.h"

const SqliteValue& ResultRow::operator[](const std::string& column) const {
  static const SqliteValue none;
  auto it = values_.find(column);
  return it == values_.end() ? none : it->second;
}
