// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace skerra::IntegerConversion {

// `value` cut toward zero as a T, or nothing when it is not finite or its whole part does not
// fit: converting such a double is undefined, so every number read from outside passes here
// before it becomes an integer.
template <std::signed_integral T>
std::optional<T> truncated(double value) {
    // −2^(N−1) and 2^(N−1) are exact doubles for every width N.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    const double whole = std::trunc(value);
    if (!(whole >= lowest && whole < -lowest)) {
        return std::nullopt;
    }
    return static_cast<T>(whole);
}

// `value` rounded half away from zero (as std::lround) as a T, or nothing when the result
// does not fit.
template <std::signed_integral T>
std::optional<T> rounded(double value) {
    return truncated<T>(std::round(value));
}

// `value` cut toward zero and held within the range of T; 0 when it is not a number.
template <std::signed_integral T>
T saturated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (const std::optional<T> whole = truncated<T>(value)) {
        return *whole;
    }
    return value < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

// `value` as a T when it is a whole number that fits.
template <std::signed_integral T>
std::optional<T> exact(double value) {
    const std::optional<T> whole = truncated<T>(value);
    return whole && static_cast<double>(*whole) == value ? whole : std::nullopt;
}

} // namespace skerra::IntegerConversion
