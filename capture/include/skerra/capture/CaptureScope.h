// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace skerra {

// What a caller wants captured at a point.
struct CaptureScope {
    enum class Kind {
        blocks,    // `count` consecutive paragraphs from the one under the pointer
        automatic, // a selection wins; otherwise section or paragraph as the strategies decide
        paragraph, // the paragraph under the pointer; section strategies are skipped
        section,   // the heading section around the pointer; fails when there is none
    };

    Kind kind = Kind::automatic;
    std::int64_t count = 0; // only for `blocks`

    static constexpr CaptureScope blocks(std::int64_t n) { return {Kind::blocks, n}; }
    static constexpr CaptureScope automatic() { return {Kind::automatic, 0}; }
    static constexpr CaptureScope paragraph() { return {Kind::paragraph, 0}; }
    static constexpr CaptureScope section() { return {Kind::section, 0}; }
};

} // namespace skerra
