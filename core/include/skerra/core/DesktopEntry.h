// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skerra {

// A desktop entry file (freedesktop.org Desktop Entry Specification 1.5) kept line by line,
// so that a rewrite changes only the lines it means to and keeps comments, translations and
// unknown keys as they were.
class DesktopEntry {
public:
    static DesktopEntry parse(std::string_view text);

    // The value of KEY in GROUP as written (untranslated, escapes kept); absent when the group
    // or the key is missing.
    std::optional<std::string> value(std::string_view group, std::string_view key) const;
    // Replaces the value of every KEY line in the groups GROUPS accepts, through CHANGE (which
    // gets the value as written and returns it as it should be written).
    template <typename Accept, typename Change>
    void rewrite(std::string_view key, Accept groups, Change change);
    // Adds a KEY=VALUE line right after GROUP's header; nothing when the group is missing.
    void add(std::string_view group, std::string_view key, std::string_view value);
    // Adds a comment line at the top of the file.
    void comment(std::string_view text);

    std::string text() const;

private:
    struct Line {
        std::string text;
        std::string group;
    };
    // The key of a "Key=Value" line (spaces around '=' allowed), or empty.
    static std::string_view keyOf(std::string_view line);
    static std::string_view valueOf(std::string_view line);

    std::vector<Line> lines_;
};

template <typename Accept, typename Change>
void DesktopEntry::rewrite(std::string_view key, Accept groups, Change change) {
    for (Line& line : lines_) {
        if (!line.group.empty() && groups(std::string_view(line.group)) &&
            keyOf(line.text) == key) {
            line.text = std::string(key) + '=' + change(std::string(valueOf(line.text)));
        }
    }
}

} // namespace skerra
