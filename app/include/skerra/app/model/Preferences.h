// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/PreferenceStore.h"

#include <string_view>

namespace skerra {

// The keys of the stored preferences and how each is read back: a missing or mistyped value
// reads as its default, a stored number is brought within its limits.
namespace Preferences {

namespace Keys {
inline constexpr std::string_view readingSpeed = "readingSpeed";
inline constexpr std::string_view pushToRead = "pushToRead";
inline constexpr std::string_view wordTickEnabled = "wordTickEnabled";
inline constexpr std::string_view modifierOnly = "modifierOnly";
inline constexpr std::string_view translucentBackground = "translucentBackground";
inline constexpr std::string_view backgroundOpacity = "backgroundOpacity";
inline constexpr std::string_view recordCaptureDiagnostics = "recordCaptureDiagnostics";
inline constexpr std::string_view textCursorShortcut = "textCursorShortcut";
} // namespace Keys

inline constexpr int defaultWordsPerMinute = 260;
inline constexpr double defaultBackgroundOpacity = 0.72;
inline constexpr double minimumBackgroundOpacity = 0.35;
inline constexpr double maximumBackgroundOpacity = 0.95;

// The stored speed as an integer (a fractional number is cut toward zero), limited to the
// reading speeds. A missing, non-numeric or zero value gives the default speed.
int wordsPerMinute(const PreferenceStore& store);
// A switch that defaults to on: the stored boolean, true for a missing or mistyped value.
bool flag(const PreferenceStore& store, std::string_view key);
// The stored number limited to the opacity range; the default when missing, not a number
// or not finite.
double backgroundOpacity(const PreferenceStore& store);
// `opacity` limited to the opacity range (finite values only).
double clampedOpacity(double opacity);
// The capture diagnostics switch, which defaults to off: on only for a stored boolean true.
bool recordCaptureDiagnostics(const PreferenceStore& store);
// The second shortcut, Control–Alt–Enter, which reads at the text cursor (X11 only); off
// unless a boolean true is stored.
bool textCursorShortcut(const PreferenceStore& store);

} // namespace Preferences

} // namespace skerra
