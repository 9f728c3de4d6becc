// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/DesktopExec.h"

#include <algorithm>

namespace skerra {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

std::string_view baseName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::optional<DesktopExec> DesktopExec::parse(std::string_view written) {
    // The string escapes, with each character's place in the value as written.
    std::string value;
    std::vector<std::size_t> place;
    for (std::size_t i = 0; i < written.size(); ++i) {
        char c = written[i];
        place.push_back(i);
        if (c == '\\' && i + 1 < written.size()) {
            const char next = written[i + 1];
            switch (next) {
            case 's':
                c = ' ';
                ++i;
                break;
            case 'n':
                c = '\n';
                ++i;
                break;
            case 't':
                c = '\t';
                ++i;
                break;
            case 'r':
                c = '\r';
                ++i;
                break;
            case '\\':
                c = '\\';
                ++i;
                break;
            default:
                break;
            }
        }
        value.push_back(c);
    }
    place.push_back(written.size());

    DesktopExec exec;
    std::size_t i = 0;
    while (i < value.size()) {
        if (blank(value[i])) {
            ++i;
            continue;
        }
        Argument argument;
        while (i < value.size() && !blank(value[i])) {
            if (value[i] == '"') {
                ++i;
                while (i < value.size() && value[i] != '"') {
                    if (value[i] == '\\' && i + 1 < value.size()) {
                        ++i;
                    }
                    argument.text.push_back(value[i]);
                    ++i;
                }
                if (i >= value.size()) {
                    return std::nullopt;
                }
                ++i;
            } else if (value[i] == '\\' && i + 1 < value.size()) {
                argument.text.push_back(value[i + 1]);
                i += 2;
            } else {
                argument.text.push_back(value[i]);
                ++i;
            }
        }
        argument.writtenEnd = place[i];
        exec.arguments.push_back(std::move(argument));
    }
    if (exec.arguments.empty()) {
        return std::nullopt;
    }
    return exec;
}

std::optional<std::size_t> DesktopExec::programIndex() const {
    if (arguments.empty()) {
        return std::nullopt;
    }
    if (baseName(arguments.front().text) != "env") {
        return 0;
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& text = arguments[i].text;
        if (text.empty() || text.front() == '-') {
            return std::nullopt;
        }
        if (text.find('=') == std::string::npos) {
            return i;
        }
    }
    return std::nullopt;
}

bool DesktopExec::has(std::string_view argument) const {
    return std::any_of(arguments.begin(), arguments.end(),
                       [argument](const Argument& a) { return a.text == argument; });
}

} // namespace skerra
