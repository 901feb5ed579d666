#pragma once
// Result<T>: either a value or an error message, for operations whose failure the caller
// must see (file access, parsing). Messages are complete sentences fit for the log: they
// name the input and the reason.

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

/// The failure half of a Result: a human-readable message naming the input and the reason.
struct Error {
    std::string message;
};

/// Thrown only when code reads the value of a Result that holds an error (a programming error).
class BadResultAccess : public std::logic_error {
public:
    explicit BadResultAccess(const std::string& message)
        : std::logic_error("value of a failed Result was read: " + message) {}
};

template <class T>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<std::remove_cv_t<T>, Error>, "Result<Error> is ambiguous");

public:
    /// A successful result holding `value`.
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    /// A failed result holding `error`.
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    /// True when a value is held.
    [[nodiscard]] bool ok() const noexcept { return state_.index() == 0; }
    /// Same as ok().
    explicit operator bool() const noexcept { return ok(); }

    /// The held value; throws BadResultAccess when this holds an error.
    [[nodiscard]] T& value() & { Check(); return std::get<0>(state_); }
    [[nodiscard]] const T& value() const& { Check(); return std::get<0>(state_); }
    [[nodiscard]] T&& value() && { Check(); return std::get<0>(std::move(state_)); }
    /// value(), with the same check.
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    /// The error message; empty when this holds a value.
    [[nodiscard]] const std::string& error() const noexcept {
        static const std::string none;
        return ok() ? none : std::get<1>(state_).message;
    }

private:
    void Check() const {
        if (!ok()) throw BadResultAccess(std::get<1>(state_).message);
    }

    std::variant<T, Error> state_;
};

/// Result of an operation that produces nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
public:
    /// A success.
    Result() = default;
    /// A failure holding `error`.
    Result(Error error) : error_(std::move(error.message)), failed_(true) {}

    /// True on success.
    [[nodiscard]] bool ok() const noexcept { return !failed_; }
    /// Same as ok().
    explicit operator bool() const noexcept { return ok(); }
    /// The error message; empty on success.
    [[nodiscard]] const std::string& error() const noexcept { return error_; }

private:
    std::string error_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace engine
