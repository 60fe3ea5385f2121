#include "app/quiz/result_row.h"

namespace {
const SqliteValue none;
}

const SqliteValue& ResultRow::operator[](size_t index) const { return index < values_.size() ? values_[index] : none; }

const SqliteValue& ResultRow::operator[](std::string_view column) const { return (*this)[indexOf(column)]; }

size_t ResultRow::indexOf(std::string_view column) const {
  if (!columns_) return values_.size();
  // The first of that name, as SQLite's own lookup by name does.
  for (size_t i = 0; i < columns_->size() && i < values_.size(); ++i)
    if ((*columns_)[i] == column) return i;
  return values_.size();
}
