// What a fallible call gives back: its value, or an error with a message saying why not.
// `return qm::fail("why");` converts to a Result of any type; `Result<void>` carries no value.
// A reader whose callers tell its errors apart names its own error type as the second argument:
// any type with a `message` string, usually with a code beside it (see AssetBundle::Failure).
// Operations that end with an exception where the design asks for one (the HTTP client, the
// SQLite layer, the scene loader's rejection of a file) keep their exceptions; everything else
// that can fail returns one of these. A plain value type: safe to hand between threads by copy.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace qm {

struct Error {
  std::string message;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

template <class T, class E = Error> class [[nodiscard]] Result {
public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  T valueOr(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }
  // Empty when ok.
  const std::string& error() const {
    static const std::string none;
    return ok() ? none : std::get<1>(state_).message;
  }
  // The whole error, code and all; only when not ok.
  const E& failure() const {
    assert(!ok());
    return std::get<1>(state_);
  }

private:
  std::variant<T, E> state_;
};

template <class E> class [[nodiscard]] Result<void, E> {
public:
  Result() = default;
  Result(E error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const {
    static const std::string none;
    return error_ ? error_->message : none;
  }
  // The whole error; only when not ok.
  const E& failure() const {
    assert(!ok());
    return *error_;
  }

private:
  std::optional<E> error_;
};

inline Result<void> success() { return {}; }

} // namespace qm
