// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiCalls.h"

#include <atspi/atspi.h>
#include <optional>
#include <vector>

namespace skerra::atspi {

// The boxes of the characters at many toolkit offsets of one text in coordinates `type`
// (on the screen or relative to the window), asked all at once on the object's own D-Bus
// connection, as LibatspiCalls::characterExtentsAtOnce answers them: every request is sent
// before the first answer is awaited, so the application answers them one after another
// without a round trip between them. Each box is as the application answered it, as
// atspi_text_get_character_extents gives it. An entry is absent where its request failed or
// timed out (after `timeoutMilliseconds`); all are absent where the object's connection
// cannot be had.
std::vector<std::optional<AtspiRect>> pipelinedCharacterExtents(AtspiAccessible* object,
                                                                const std::vector<int>& offsets,
                                                                AtspiCoordType type,
                                                                int timeoutMilliseconds);

// The answers to `reads`, sent all at once the same way, each on its object's own connection.
std::vector<BatchedAnswer> pipelinedReads(const std::vector<BatchedRead>& reads,
                                          int timeoutMilliseconds);

} // namespace skerra::atspi
