#include "Commands.h"
#include "InputFiles.h"
#include "skerra/core/FocalPoint.h"
#include "skerra/core/ReadingDocument.h"
#include "skerra/core/ReadingPace.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace skerra::cli {

namespace {

constexpr int defaultWordsPerMinute = 300;

struct PlanOptions {
    int wordsPerMinute = defaultWordsPerMinute;
    // The text's language tag; empty for the user's locale.
    std::string language;
    std::string file = "-";
};

int fail(const std::string& message) {
    std::fprintf(stderr, "skerra-cli: %s\n", message.c_str());
    return 2;
}

// A decimal integer with an optional sign; values beyond int saturate, since any speed
// outside the reader's range is clamped anyway.
std::optional<int> parseInteger(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    long long value = 0;
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = std::min(value * 10 + (text[i] - '0'), limit);
    }
    value = negative ? -value : value;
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

// Parses the arguments into `options`; on bad input returns the reason.
std::optional<std::string> parseArguments(const std::vector<std::string>& args,
                                          PlanOptions& options) {
    bool haveFile = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::optional<std::string> error;
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--wpm") {
            if (i + 1 == args.size()) {
                return "--wpm needs a number of words per minute";
            }
            error = applySpeed(args[++i], options);
        } else if (!optionsEnded && arg.rfind("--wpm=", 0) == 0) {
            error = applySpeed(arg.substr(6), options);
        } else if (!optionsEnded && arg == "--language") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return "--language needs a language tag such as 'de' or 'en-GB'";
            }
            options.language = args[++i];
        } else if (!optionsEnded && arg.rfind("--language=", 0) == 0) {
            options.language = arg.substr(11);
            if (options.language.empty()) {
                return "--language needs a language tag such as 'de' or 'en-GB'";
            }
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return "unknown option '" + arg + "' for plan";
        } else if (haveFile) {
            return "plan takes at most one FILE, got '" + options.file + "' and '" + arg + "'";
        } else {
            options.file = arg;
            haveFile = true;
        }
        if (error) {
            return error;
        }
    }
    return std::nullopt;
}

} // namespace

int runPlan(const std::vector<std::string>& args) {
    PlanOptions options;
    if (const auto error = parseArguments(args, options)) {
        return fail(*error);
    }
    const std::optional<std::string> bytes = readInput(options.file);
    if (!bytes) {
        return 2;
    }

    const ReadingDocument document(Utf16::fromUtf8(*bytes), options.language);
    const int speed = ReadingPace::clamped(options.wordsPerMinute);
    std::string out;
    std::int64_t index = 0;
    for (const ReadingToken& token : document.tokens()) {
        nlohmann::ordered_json line;
        line["index"] = index;
        line["text"] = Utf16::toUtf8(token.text);
        line["range"] = {token.range.location, token.range.length};
        line["sentence"] = token.sentence;
        line["sentenceEnd"] = document.isSentenceEnd(index);
        line["duration"] = ReadingPace::duration(token.text, speed);
        line["focal"] = FocalPoint::index(token.text);
        out += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out += '\n';
        ++index;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0) {
        return fail(std::string("cannot write the plan: ") + std::strerror(errno));
    }
    return 0;
}

} // namespace skerra::cli
