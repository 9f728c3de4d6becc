#pragma once

#include <string>
#include <variant>
#include <vector>

namespace skerra::cli {

// The arguments of `skerra-cli plan`.
struct PlanOptions {
    static constexpr int defaultWordsPerMinute = 300;

    int wordsPerMinute = defaultWordsPerMinute;
    std::string file = "-";

    // The options, or the reason the arguments are not valid. Reads nothing.
    static std::variant<PlanOptions, std::string> parse(const std::vector<std::string>& args);
};

} // namespace skerra::cli
