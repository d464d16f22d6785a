// A value or the error that prevented it; the game's operations that can
// fail return one of these (or a bare std::error_code when there is no value).
#pragma once

#include "check.h"

#include <optional>
#include <system_error>
#include <utility>

namespace tarvok {

template <class T>
class Expected {
public:
    Expected(T value) : value_(std::move(value)) {}
    Expected(std::error_code error) : error_(error) { TARVOK_ASSERT(error, "Expected: an error without a code"); }

    bool has_value() const { return value_.has_value(); }
    explicit operator bool() const { return has_value(); }

    const T& value() const
    {
        TARVOK_ASSERT(value_.has_value(), "Expected: no value");
        return *value_;
    }
    T& value()
    {
        TARVOK_ASSERT(value_.has_value(), "Expected: no value");
        return *value_;
    }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    std::error_code error() const { return error_; }

private:
    std::optional<T> value_;
    std::error_code error_;
};

}  // namespace tarvok
