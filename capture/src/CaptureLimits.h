// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// The limits the pointer and text-cursor captures and their strategies share.
namespace skerra::CaptureLimits {

// How long one request may wait for the other application, in seconds.
inline constexpr float messagingTimeout = 0.5F;
// The longest passage read whole, in UTF-16 code units: a longer text is cut to the paragraph
// at the point or reported as too large.
inline constexpr std::size_t passageLimit = 4000;
// The longest run of several paragraphs read together (a blocks scope), in UTF-16 code units.
inline constexpr std::size_t stackLimit = 16000;
// The text read on either side of a paragraph or selection cut out of a long text, in UTF-16
// code units.
inline constexpr std::int64_t excerptMargin = 256;
// The most paragraphs a text is cut into when the paragraph at a point is looked for.
inline constexpr std::int64_t paragraphLimit = 64;
// A text area longer than this, in UTF-16 code units, is read in windows around the point
// instead of whole, for the paragraph at the point.
inline constexpr std::int64_t windowedTextLength = 32768;
// The first window reads this much on either side of the point; each widening doubles a side
// up to `windowReach`, past which the text is read whole.
inline constexpr std::int64_t firstWindowReach = 2048;
inline constexpr std::int64_t windowReach = 16384;
// The tallest element, in pixels, still taken for a line or an inline run.
inline constexpr double inlineHeightLimit = 320;

} // namespace skerra::CaptureLimits
