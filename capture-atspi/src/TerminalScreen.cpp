// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalScreen.h"

#include "skerra/core/PromptLines.h"

#include <cstdint>
#include <vector>

namespace skerra::atspi {

ToolkitText terminalScreen(std::string_view utf8, ToolkitText content, OffsetUnits units) {
    const std::vector<std::int64_t> breaks = PromptLines::breaksAround(content.text());
    if (breaks.empty()) {
        return content;
    }
    std::vector<std::int64_t> offsets;
    offsets.reserve(breaks.size());
    for (const std::int64_t index : breaks) {
        if (const auto offset = content.fromUtf16(index)) {
            offsets.push_back(*offset);
        }
    }
    return ToolkitText(utf8, units, {}, offsets);
}

} // namespace skerra::atspi
