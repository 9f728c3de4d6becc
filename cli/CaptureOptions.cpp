// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureOptions.h"

#include "skerra/capture/atspi/PointerContextJson.h"
#include "skerra/core/IntegerConversion.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace skerra::cli {

namespace {

// Accepts the text only if all of it is one finite number. from_chars stops at the first character
// it cannot use, so "12px" parses as 12 but leaves the end pointer short and is refused. It also
// reads "inf" and "nan", which the isfinite test turns away. Empty text and values out of range
// come back as an error code.
std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Returns nothing for an unknown name or a bad block count, and leaves the error message to parse.
std::optional<CaptureScope> parseScope(std::string_view text) {
    if (text == "automatic") {
        return CaptureScope::automatic();
    }
    if (text == "paragraph") {
        return CaptureScope::paragraph();
    }
    if (text == "section") {
        return CaptureScope::section();
    }
    if (text.rfind("blocks:", 0) == 0) {
        std::int64_t count = 0;
        // The prefix "blocks:" is 7 characters long, so "blocks:3" leaves "3". An empty count,
        // "0", "-1" and "2x" all fail the test below and fall through to the final nullopt.
        const std::string_view digits = text.substr(7);
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        if (result.ec == std::errc() && result.ptr == digits.data() + digits.size() && count >= 1) {
            return CaptureScope::blocks(count);
        }
    }
    return std::nullopt;
}

} // namespace

// Works in two passes: the loop checks each option's own value, then the tests after it check
// which options may stand together. Those tests come last so that the order of the arguments does
// not matter. The first problem found is returned as text, and a repeated option keeps its last
// value.
std::variant<CaptureOptions, std::string>
CaptureOptions::parse(const std::vector<std::string>& args) {
    CaptureOptions options;
    // Kept apart from options.at, whose default could not be told from a point the user really
    // gave.
    std::optional<Point> at;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // The one option without a value, so it is handled before the next argument is consumed.
        if (option == "--text-cursor") {
            options.textCursor = true;
            continue;
        }
        // Guards the read of args[++i] below. An unknown option in last place also ends here,
        // which is why the message mentions that case.
        if (i + 1 >= args.size()) {
            return std::string("option " + option + " needs a value (or is unknown)");
        }
        // Takes the next argument even if it begins with a dash, so that `--at -5,10` can name a
        // point with a negative coordinate.
        const std::string& value = args[++i];
        if (option == "--scene") {
            options.scenePath = value;
        } else if (option == "--at") {
            // Splits at the first comma: "10,20" gives 10 and 20, while "1,2,3" leaves "2,3" for
            // Y, which number refuses. Without a comma both halves are absent and the same message
            // is returned.
            const auto comma = value.find(',');
            const auto x = comma == std::string::npos
                               ? std::nullopt
                               : number(std::string_view(value).substr(0, comma));
            const auto y = comma == std::string::npos
                               ? std::nullopt
                               : number(std::string_view(value).substr(comma + 1));
            if (!x || !y) {
                return std::string("--at expects X,Y, got '" + value + "'");
            }
            // Tests only that each coordinate fits a 32-bit integer once truncated; 3000000000
            // does not. The converted values are discarded, and the point is built from the
            // numbers as parsed.
            if (!IntegerConversion::truncated<std::int32_t>(*x) ||
                !IntegerConversion::truncated<std::int32_t>(*y)) {
                return std::string("--at expects screen coordinates, got '" + value + "'");
            }
            at = Point{*x, *y};
        } else if (option == "--scope") {
            options.scope = parseScope(value);
            if (!options.scope) {
                return std::string(
                    "--scope expects automatic, paragraph, section or blocks:N, got '" + value +
                    "'");
            }
        } else if (option == "--pid") {
            std::int32_t parsed = 0;
            const auto result = std::from_chars(value.data(), value.data() + value.size(), parsed);
            if (result.ec != std::errc() || result.ptr != value.data() + value.size() ||
                parsed <= 0) {
                return std::string("--pid expects a process identifier, got '" + value + "'");
            }
            options.pid = parsed;
        } else if (option == "--timeout") {
            options.timeout = number(value);
            // The emptiness test must come first, since the comparisons dereference the value. The
            // cast in the message makes the limit print as 3600 and not 3600.000000.
            if (!options.timeout || *options.timeout <= 0 || *options.timeout > maximumTimeout) {
                return std::string("--timeout expects a number of seconds above 0 and at most " +
                                   std::to_string(static_cast<int>(maximumTimeout)) + ", got '" +
                                   value + "'");
            }
        } else if (option == "--trace") {
            options.traceFolder = value;
        } else if (option == "--record") {
            options.recordPath = value;
        } else if (option == "--fixture") {
            options.fixturePath = value;
        } else if (option == "--compositor") {
            // With exceptions turned off, malformed JSON yields a discarded value instead of a
            // throw, and fromJson is given that value like any other.
            auto report =
                atspi::PointerContextJson::fromJson(nlohmann::json::parse(value, nullptr, false));
            if (const auto* error = std::get_if<std::string>(&report)) {
                return std::string("--compositor expects the compositor's report as JSON: " +
                                   *error);
            }
            options.compositor = std::get<PointerContext>(report);
        } else {
            return std::string("unknown option " + option);
        }
    }
    // Returns early because the tests below would demand a point, which here comes from the
    // fixture. --scope, --pid, --timeout and --trace remain allowed.
    if (options.fixturePath) {
        if (at || options.textCursor || options.scenePath || options.recordPath ||
            options.compositor) {
            return std::string(
                "--fixture takes the point from its fixture: give none of --at, --text-cursor, "
                "--scene, --record and --compositor with it");
        }
        return options;
    }
    if (options.recordPath && options.scenePath) {
        return std::string("--record writes what the desktop answers: not with --scene");
    }
    if (options.compositor && options.scenePath) {
        return std::string("--compositor tells the desktop's windows: not with --scene");
    }
    if (!at && !options.textCursor) {
        return std::string("--at X,Y or --text-cursor is required");
    }
    if (at && options.textCursor) {
        return std::string("give --at X,Y or --text-cursor, not both");
    }
    // With --text-cursor there is no point, and a default one is stored.
    options.at = at.value_or(Point{});
    return options;
}

} // namespace skerra::cli
