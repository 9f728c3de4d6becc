// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzInput.h"

#include "skerra/core/Utf16.h"

#include <cstdlib>
#include <sanitizer/common_interface_defs.h>

namespace skerra::fuzz {

std::u16string text(std::string_view input) {
    if (input.empty() || static_cast<unsigned char>(input.front()) != 0xFF) {
        return Utf16::fromUtf8(input);
    }
    input.remove_prefix(1);
    std::u16string units(input.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(input[2 * i]) |
                                         static_cast<unsigned char>(input[2 * i + 1]) << 8);
    }
    return units;
}

std::int64_t takeIndex(std::string_view& input) {
    std::int64_t value = 0;
    for (int i = 0; i < 2 && !input.empty(); ++i) {
        value = value << 8 | static_cast<unsigned char>(input.back());
        input.remove_suffix(1);
    }
    // 0xFFxx stands for the far end of the range of positions.
    return value >= 0xFF00 ? (std::int64_t{1} << 62) - (value & 0xFF) : value - 16;
}

void fail(const std::string& reason) {
    // Through the sanitizers' report channel, which libFuzzer keeps open when it silences
    // the target's own output.
    __sanitizer_report_error_summary(("property violated: " + reason).c_str());
    std::abort();
}

} // namespace skerra::fuzz
