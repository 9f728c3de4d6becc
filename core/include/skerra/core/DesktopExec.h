// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skerra {

// The Exec value of a desktop entry, read as a launcher reads it: the string escapes of the
// value (\s \n \t \r \\) first, then the arguments, split at unquoted blanks, with
// double-quoted arguments whose \" \` \$ \\ stand for the character. Field codes (%U) are
// arguments of their own and stay as written.
struct DesktopExec {
    struct Argument {
        std::string text;
        // Where the argument ends in the value as written: an option inserted there becomes
        // the next argument without touching the quoting or escapes of any other.
        std::size_t writtenEnd = 0;
    };

    std::vector<Argument> arguments;

    // Absent for a value a launcher would refuse (an unterminated quote, no program).
    static std::optional<DesktopExec> parse(std::string_view written);

    // The index of the program among the arguments: the first, or the one after `env` and
    // its NAME=VALUE assignments. Absent when `env` takes options this does not follow.
    std::optional<std::size_t> programIndex() const;
    bool has(std::string_view argument) const;
};

} // namespace skerra
