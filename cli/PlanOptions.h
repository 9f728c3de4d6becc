// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace skerra::cli {

// The arguments of `skerra-cli plan`.
struct PlanOptions {
    static constexpr int defaultWordsPerMinute = 300;

    int wordsPerMinute = defaultWordsPerMinute;
    // The text's language tag; empty for the user's locale.
    std::string language;
    std::string file = "-";

    // The options, or the reason the arguments are not valid. Reads nothing.
    static std::variant<PlanOptions, std::string> parse(const std::vector<std::string>& args);
};

} // namespace skerra::cli
