// The error the SQLite access layer raises: a failed open, a statement SQLite will not prepare
// or run (carrying SQLite's own message). Plain data.
#pragma once

#include <stdexcept>
#include <string>

class SqliteError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
