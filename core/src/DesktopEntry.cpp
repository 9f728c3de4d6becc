// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/DesktopEntry.h"

namespace skerra {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

DesktopEntry DesktopEntry::parse(std::string_view text) {
    DesktopEntry entry;
    std::string group;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::string_view content = trimmed(line);
        if (content.size() >= 2 && content.front() == '[' && content.back() == ']') {
            group = std::string(content.substr(1, content.size() - 2));
            entry.lines_.push_back({std::string(line), {}});
            continue;
        }
        entry.lines_.push_back({std::string(line), group});
    }
    return entry;
}

std::string_view DesktopEntry::keyOf(std::string_view line) {
    if (line.empty() || line.front() == '#') {
        return {};
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    return trimmed(line.substr(0, equals));
}

std::string_view DesktopEntry::valueOf(std::string_view line) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    std::string_view value = line.substr(equals + 1);
    const auto first = value.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : value.substr(first);
}

std::optional<std::string> DesktopEntry::value(std::string_view group, std::string_view key) const {
    for (const Line& line : lines_) {
        if (line.group == group && keyOf(line.text) == key) {
            return std::string(valueOf(line.text));
        }
    }
    return std::nullopt;
}

void DesktopEntry::add(std::string_view group, std::string_view key, std::string_view value) {
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        if (it->group.empty() && trimmed(it->text) == "[" + std::string(group) + "]") {
            lines_.insert(it + 1,
                          {std::string(key) + '=' + std::string(value), std::string(group)});
            return;
        }
    }
}

void DesktopEntry::comment(std::string_view text) {
    lines_.insert(lines_.begin(), {"# " + std::string(text), {}});
}

std::string DesktopEntry::text() const {
    std::string result;
    for (const Line& line : lines_) {
        result += line.text;
        result += '\n';
    }
    return result;
}

} // namespace skerra
