// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/ContextBlockInput.h"
#include "skerra/core/SectionBlock.h"

#include <optional>
#include <span>
#include <vector>

// Turns the inputs gathered while walking a document into the blocks that heading sections
// and paragraph stacks are read from.
namespace skerra::ContextBlocks {

// The blocks of one input: none for a blank block, one per paragraph of a field, one for a
// line. Absent when the input cannot serve as context (a field with too many or too long
// paragraphs or bounds that do not match them, a line that does not hold together).
std::optional<std::vector<SectionBlock>> blocks(const ContextBlockInput& input);

// The blocks of every input, in order; absent as soon as one input gives absent.
std::optional<std::vector<SectionBlock>> blocks(std::span<const ContextBlockInput> inputs);

} // namespace skerra::ContextBlocks
