// Status and Result<T>: the one way fallible functions report expected failures across module
// boundaries. Not for programming errors (those assert) and not for HTTP mapping (http/ does that).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace lumeric {

enum class StatusCode {
  kOk,
  kNotFound,
  kInvalidArgument,
  kAlreadyExists,
  kPermissionDenied,
  kUnauthenticated,
  kFailedPrecondition,
  kUnavailable,
  kInternal,
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}

  static Status Ok() { return {}; }
  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  const std::string& message() const { return message_; }

 private:
  StatusCode code_ = StatusCode::kOk;
  std::string message_;
};

// A value or an error (a Status unless a layer has its own error type, like the REST engine's
// ApiError). Accessing value() on an error, or error() on a value, is a programming error.
template <typename T, typename E = Status>
class [[nodiscard]] Result {
 public:
  Result(T value) : data_(std::move(value)) {}  // NOLINT: implicit by design, like absl::StatusOr
  Result(E error) : data_(std::move(error)) {}  // NOLINT

  bool ok() const { return data_.index() == 0; }
  const E& error() const { return std::get<1>(data_); }
  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

 private:
  std::variant<T, E> data_;
};

// The error of a failed Status or Result, to hand on as it is.
inline const Status& ErrorOf(const Status& status) { return status; }
template <typename T, typename E>
const E& ErrorOf(const Result<T, E>& result) {
  return result.error();
}

}  // namespace lumeric

// Returns from the enclosing function with the error of `expr` (a Status or Result) when it
// failed; its value, if any, is dropped.
#define RETURN_IF_ERROR(...)                                                    \
  do {                                                                          \
    if (const auto& lumeric_checked_ = (__VA_ARGS__); !lumeric_checked_.ok()) { \
      return ::lumeric::ErrorOf(lumeric_checked_);                              \
    }                                                                           \
  } while (false)

// `ASSIGN_OR_RETURN(auto row, ReadRow(...));`: returns from the enclosing function with the
// error of the Result when it failed, else moves its value into `lhs` (a declaration or a
// variable).
#define ASSIGN_OR_RETURN(lhs, ...) \
  LUMERIC_ASSIGN_OR_RETURN_(LUMERIC_CONCAT_(lumeric_result_, __LINE__), lhs, __VA_ARGS__)
#define LUMERIC_ASSIGN_OR_RETURN_(result, lhs, ...)    \
  auto result = (__VA_ARGS__);                         \
  if (!result.ok()) return ::lumeric::ErrorOf(result); \
  lhs = std::move(result).value()
#define LUMERIC_CONCAT_(a, b) LUMERIC_CONCAT_INNER_(a, b)
#define LUMERIC_CONCAT_INNER_(a, b) a##b
