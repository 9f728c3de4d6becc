// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/model/Preferences.h"

#include "skerra/core/ReadingPace.h"
#include "skerra/core/ShortcutPolicy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace skerra::Preferences {

namespace {

// The stored value read as an integer the way a typed store does: 0 when missing or not a
// number, fractions cut toward zero, out-of-range magnitudes saturated.
int storedInteger(const std::optional<nlohmann::json>& value) {
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    if (!value) {
        return 0;
    }
    // Must come before the signed test, which is also true for unsigned numbers: a huge unsigned
    // value read as signed would turn negative. Here 3000000000 becomes 2147483647.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(highest) ? highest : static_cast<int>(number);
    }
    if (value->is_number_integer()) {
        return static_cast<int>(
            std::clamp<std::int64_t>(value->get<std::int64_t>(), lowest, highest));
    }
    if (value->is_number_float()) {
        const double number = std::trunc(value->get<double>());
        // Clamping lets NaN through, and converting NaN to int is undefined. Infinities need no
        // such check, since the clamp brings them to the int limits.
        if (std::isnan(number)) {
            return 0;
        }
        return static_cast<int>(std::clamp(number, double{lowest}, double{highest}));
    }
    return 0;
}

} // namespace

int wordsPerMinute(const PreferenceStore& store) {
    const int stored = storedInteger(store.value(Keys::readingSpeed));
    // Zero stands for "nothing usable stored", so a missing value, a string and 0.4 all give the
    // default, while any other number is brought into the supported range.
    return stored == 0 ? defaultWordsPerMinute : ReadingPace::clamped(stored);
}

bool flag(const PreferenceStore& store, std::string_view key) {
    const std::optional<nlohmann::json> value = store.value(key);
    // A missing value is passed on as a null pointer, which leaves the choice of default to
    // ShortcutPolicy.
    return ShortcutPolicy::preference(value ? &*value : nullptr);
}

double backgroundOpacity(const PreferenceStore& store) {
    const std::optional<nlohmann::json> value = store.value(Keys::backgroundOpacity);
    const double stored =
        value && value->is_number() ? value->get<double>() : defaultBackgroundOpacity;
    // A finite number outside the limits moves to the nearest one. NaN and infinities fall back to
    // the default instead, as NaN would pass through the clamp unchanged.
    return std::isfinite(stored) ? clampedOpacity(stored) : defaultBackgroundOpacity;
}

double clampedOpacity(double opacity) {
    return std::clamp(opacity, minimumBackgroundOpacity, maximumBackgroundOpacity);
}

bool recordCaptureDiagnostics(const PreferenceStore& store) {
    const std::optional<nlohmann::json> value = store.value(Keys::recordCaptureDiagnostics);
    // Only a stored boolean true turns this on; the number 1 or the string "true" counts as off.
    return value && value->is_boolean() && value->get<bool>();
}

bool textCursorShortcut(const PreferenceStore& store) {
    const std::optional<nlohmann::json> value = store.value(Keys::textCursorShortcut);
    return value && value->is_boolean() && value->get<bool>();
}

} // namespace skerra::Preferences
