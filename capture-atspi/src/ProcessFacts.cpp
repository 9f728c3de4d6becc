// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/ProcessFacts.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace skerra::atspi {

namespace {

// Gathers a process's name, toolkit, start time and web accessibility option from its files under
// a proc directory. ProcessFacts::read loads the files and passes their text to parsers that touch
// no files themselves. Each fact is found on its own, so a file that cannot be read leaves its
// fact at the default and the rest are still filled in.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // Files in /proc report a size of 0, so the contents are streamed to the end, not read by
    // length.
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

bool mentions(std::string_view text, std::string_view what) {
    return text.find(what) != std::string_view::npos;
}

// Chromium and Electron map their resource packs and ICU data from beside their program
// (resources.pak, icudtl.dat); the browser process is found by that even under another
// program name (chrome, brave, msedge, code, slack).
bool mapsChromium(std::string_view maps) {
    return mentions(maps, "/resources.pak") && mentions(maps, "/icudtl.dat");
}

// The arguments are separated by NUL bytes; the option may carry a mode ("=complete").
bool forcesWebAccessibility(std::string_view commandLine) {
    constexpr std::string_view option = "--force-renderer-accessibility";
    while (!commandLine.empty()) {
        // The last argument may lack a NUL; find then gives npos, and the minimum makes the
        // argument end with the text.
        const auto end = std::min(commandLine.find('\0'), commandLine.size());
        const std::string_view argument = commandLine.substr(0, end);
        // The option must be the whole argument or be followed by "=": a longer option that merely
        // starts with the same text does not count.
        if (argument.substr(0, option.size()) == option &&
            (argument.size() == option.size() || argument[option.size()] == '=')) {
            return true;
        }
        // Steps over the NUL as well, but never past the end, which remove_prefix does not allow.
        commandLine.remove_prefix(std::min(end + 1, commandLine.size()));
    }
    return false;
}

} // namespace

ApplicationToolkit ProcessFacts::toolkitFromMaps(std::string_view maps) {
    // In this order: Chromium and Gecko load GTK for their dialogs, and Qt may load it for
    // its platform theme.
    if (mapsChromium(maps)) {
        return ApplicationToolkit::chromium;
    }
    if (mentions(maps, "/libxul.so")) {
        return ApplicationToolkit::gecko;
    }
    // Matching the start of the file name leaves the version open: "/libQt6Gui.so" is also found
    // in "/usr/lib/libQt6Gui.so.6".
    if (mentions(maps, "/libQt6Gui.so") || mentions(maps, "/libQt5Gui.so")) {
        return ApplicationToolkit::qt;
    }
    if (mentions(maps, "/libgtk-3.so") || mentions(maps, "/libgtk-4.so")) {
        return ApplicationToolkit::gtk;
    }
    return ApplicationToolkit::none;
}

// Linux cuts `comm` to 15 characters, so a name of that length may be incomplete and is looked up
// in the command line. "gnome-text-edit" with "/usr/bin/gnome-text-editor" gives
// "gnome-text-editor". When the program's file name does not continue `comm`, the short name
// stands.
std::string ProcessFacts::nameFrom(std::string_view comm, std::string_view commandLine) {
    // The file ends in a newline, which would otherwise count towards the 15 characters and spoil
    // the prefix comparison.
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == ' ')) {
        comm.remove_suffix(1);
    }
    if (comm.size() >= 15) {
        std::string_view program = commandLine.substr(0, commandLine.find('\0'));
        if (const auto slash = program.rfind('/'); slash != std::string_view::npos) {
            program.remove_prefix(slash + 1);
        }
        if (program.size() > comm.size() && program.substr(0, comm.size()) == comm) {
            return std::string(program);
        }
    }
    return std::string(comm);
}

std::optional<std::uint64_t> ProcessFacts::startTicksFromStat(std::string_view stat) {
    // The name stands in parentheses and may itself contain spaces or ")", so only the last ")"
    // reliably ends it.
    const auto close = stat.rfind(')');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // After the name: field 3 (the state) onwards; the start is field 22.
    std::string_view rest = stat.substr(close + 1);
    // The name was field 2, so the first word after it raises this to 3.
    int field = 2;
    while (!rest.empty()) {
        while (!rest.empty() && rest.front() == ' ') {
            rest.remove_prefix(1);
        }
        const auto end = std::min(rest.find(' '), rest.size());
        ++field;
        if (field == 22) {
            std::uint64_t ticks = 0;
            const std::string_view digits = rest.substr(0, end);
            const auto [last, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), ticks);
            // The whole word must be digits; a number followed by anything else is refused, as is
            // one too large for 64 bits.
            if (error != std::errc() || last != digits.data() + digits.size() || digits.empty()) {
                return std::nullopt;
            }
            return ticks;
        }
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

ProcessFacts ProcessFacts::read(std::int32_t processID, const std::string& procRoot) {
    ProcessFacts facts;
    const std::string base = procRoot + "/" + std::to_string(processID) + "/";
    const std::string commandLine = readFile(base + "cmdline").value_or(std::string());
    if (const auto comm = readFile(base + "comm")) {
        facts.name = nameFrom(*comm, commandLine);
    }
    if (const auto maps = readFile(base + "maps")) {
        facts.toolkit = toolkitFromMaps(*maps);
    }
    facts.webAccessibilityForced = forcesWebAccessibility(commandLine);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    // sysconf answers -1 on failure, and a rate of 0 would divide by zero below.
    if (const auto stat = readFile(base + "stat"); stat && ticksPerSecond > 0) {
        if (const auto ticks = startTicksFromStat(*stat)) {
            // At 100 ticks a second one tick is 10,000,000 ns, so 250 ticks become 2.5 s, counted
            // from boot. Dividing first keeps the intermediate product small.
            facts.started = std::chrono::nanoseconds(static_cast<std::int64_t>(
                *ticks * (1'000'000'000ULL / static_cast<std::uint64_t>(ticksPerSecond))));
        }
    }
    return facts;
}

} // namespace skerra::atspi
