// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlanOptions.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace skerra::cli {

namespace {

// A decimal integer with an optional sign; values beyond int saturate, since any speed
// outside the reader's range is clamped anyway.
std::optional<int> parseInteger(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Refuses an empty text and a sign on its own.
    if (i == text.size()) {
        return std::nullopt;
    }
    long long value = 0;
    // One above the largest int, so that after negation the smallest int can still be reached.
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        // Capping after each digit keeps the next multiplication far below the long long limit.
        // The loop goes on after the cap, so "99999999999x" is still refused for its last
        // character.
        value = std::min(value * 10 + (text[i] - '0'), limit);
    }
    value = negative ? -value : value;
    // A positive value at the cap, 2147483648, comes down to 2147483647; its negative is already
    // the smallest int and stays.
    value = std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max());
    return static_cast<int>(value);
}

// Sets the speed from the text of a --wpm value; on bad input returns the reason.
std::optional<std::string> applySpeed(const std::string& text, PlanOptions& options) {
    const std::optional<int> value = parseInteger(text);
    if (!value) {
        return "--wpm needs an integer, got '" + text + "'";
    }
    options.wordsPerMinute = *value;
    return std::nullopt;
}

} // namespace

std::variant<PlanOptions, std::string> PlanOptions::parse(const std::vector<std::string>& args) {
    PlanOptions options;
    bool haveFile = false;
    // Set by "--", after which arguments that start with a hyphen are taken as file names.
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Filled by the two --wpm forms and checked once at the end of the pass.
        std::optional<std::string> error;
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--wpm") {
            if (i + 1 == args.size()) {
                return "--wpm needs a number of words per minute";
            }
            error = applySpeed(args[++i], options);
        } else if (!optionsEnded && arg.rfind("--wpm=", 0) == 0) {
            // "--wpm=300" leaves "300"; "--wpm=" leaves an empty text, which parseInteger()
            // refuses.
            error = applySpeed(arg.substr(6), options);
        } else if (!optionsEnded && arg == "--language") {
            // The end of the list is tested first, so `args[i + 1]` is not read past it.
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return std::string("--language needs a language tag such as 'de' or 'en-GB'");
            }
            options.language = args[++i];
        } else if (!optionsEnded && arg.rfind("--language=", 0) == 0) {
            options.language = arg.substr(11);
            if (options.language.empty()) {
                return std::string("--language needs a language tag such as 'de' or 'en-GB'");
            }
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // Reached once the known options have been ruled out. A lone "-" is too short to match
            // and goes on as the name for standard input.
            return "unknown option '" + arg + "' for plan";
        } else if (arg.empty()) {
            // Applies after "--" as well.
            return std::string("plan takes a FILE name or -, got an empty argument");
        } else if (haveFile) {
            return "plan takes at most one FILE, got '" + options.file + "' and '" + arg + "'";
        } else {
            // Without a file argument, `options.file` keeps its default.
            options.file = arg;
            haveFile = true;
        }
        if (error) {
            return *error;
        }
    }
    return options;
}

} // namespace skerra::cli
