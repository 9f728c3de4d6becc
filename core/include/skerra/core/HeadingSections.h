// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"
#include "skerra/core/ReadingSection.h"
#include "skerra/core/SectionBlock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace skerra {

// Reads a passage out of a page flattened into blocks in reading order: the heading
// section under the pointer, or a stack of paragraphs starting at it. `complete` tells
// whether the blocks cover the whole rest of the page; when it is false, a passage that
// might continue past the last block is refused rather than cut short.
namespace HeadingSections {

// The longest passage returned, in UTF-16 code units.
inline constexpr std::size_t maximumLength = 16'000;

// The section from a heading down to the next heading of the same or a higher rank (a
// level of 0 ends, and is ended by, every heading). Without `enclosing` the pointer has to
// be on the heading itself; with it, the nearest heading before the pointed block is
// taken. With `inferLayout`, headings are first inferred from text sizes.
std::optional<ReadingSection> section(const std::vector<SectionBlock>& blocks, Point point,
                                      bool enclosing, bool complete, bool inferLayout);

// `count` (1 to 32) blocks with text, starting at the block under the pointer.
std::optional<ReadingSection> stack(const std::vector<SectionBlock>& blocks, Point point,
                                    std::int64_t count, bool complete);

// The same blocks, with single-run short texts set noticeably larger than the body text
// promoted to headings: the tallest size is level 1, each smaller size one level lower,
// down to level 6.
std::vector<SectionBlock> inferredHeadings(const std::vector<SectionBlock>& blocks);

} // namespace HeadingSections

} // namespace skerra
