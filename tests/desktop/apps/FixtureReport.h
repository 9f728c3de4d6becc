// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The geometry report both fixture applications write once their window is laid out: the
// screen rectangle of each widget and of each paragraph of the text view, in X11 screen
// coordinates, so tests pick their points from what the application itself drew.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace skerra::fixture {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    ScreenRect united(const ScreenRect& other) const {
        if (width <= 0 || height <= 0) {
            return other;
        }
        if (other.width <= 0 || other.height <= 0) {
            return *this;
        }
        const int left = std::min(x, other.x);
        const int top = std::min(y, other.y);
        const int right = std::max(x + width, other.x + other.width);
        const int bottom = std::max(y + height, other.y + other.height);
        return {left, top, right - left, bottom - top};
    }
};

// [[x, y], [width, height]], the rectangle form of the command-line tools.
inline nlohmann::json toJson(const ScreenRect& rect) {
    return nlohmann::json::array({nlohmann::json::array({rect.x, rect.y}),
                                  nlohmann::json::array({rect.width, rect.height})});
}

inline nlohmann::json widgetJson(std::string_view role, std::string_view text,
                                 const ScreenRect& bounds) {
    return {{"role", role}, {"text", text}, {"bounds", toJson(bounds)}};
}

inline nlohmann::json paragraphJson(std::string_view text, const ScreenRect& bounds,
                                    const ScreenRect& firstLine) {
    return {{"text", text}, {"bounds", toJson(bounds)}, {"firstLine", toJson(firstLine)}};
}

// Writes next to the target and renames, so a reader polling for the file never sees half of
// it. Returns false, with the reason on standard error, when it cannot.
inline bool writeReport(const std::string& path, const nlohmann::json& report) {
    const std::string temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << report.dump(2) << '\n';
        if (!out) {
            std::perror(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

struct FixtureOptions {
    std::string reportPath;
    std::optional<std::pair<int, int>> position;
};

// Reads "--report FILE" (not --geometry: QApplication takes that one as the X11 option) and
// "--position X,Y"; anything else is an error message.
inline std::optional<std::string> parseFixtureOptions(int argc, char** argv,
                                                      FixtureOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument != "--report" && argument != "--position") {
            return "unknown option " + std::string(argument);
        }
        if (i + 1 >= argc) {
            return "missing value after " + std::string(argument);
        }
        const std::string value = argv[++i];
        if (argument == "--report") {
            options.reportPath = value;
        } else {
            int x = 0;
            int y = 0;
            char tail = 0;
            if (std::sscanf(value.c_str(), "%d,%d%c", &x, &y, &tail) != 2) {
                return "--position takes X,Y, got \"" + value + "\"";
            }
            options.position = std::pair{x, y};
        }
    }
    return std::nullopt;
}

} // namespace skerra::fixture
