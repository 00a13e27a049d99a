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

}  // namespace lumeric
