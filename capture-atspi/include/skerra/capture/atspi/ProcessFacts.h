// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/ApplicationFacts.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skerra::atspi {

// What the process table says about a program, for an application that shows no text: its
// name, the toolkit it draws with (from the libraries and data files it has mapped), whether
// it was started with Chromium's accessibility option, and when it started.
struct ProcessFacts {
    std::string name;
    ApplicationToolkit toolkit = ApplicationToolkit::unknown;
    bool webAccessibilityForced = false;
    // On the boot clock (CLOCK_BOOTTIME), as the kernel counts a process's start.
    std::optional<std::chrono::nanoseconds> started;

    // Reads /proc/PID (under `procRoot`, for tests); fields that cannot be read stay unknown.
    static ProcessFacts read(std::int32_t processID, const std::string& procRoot = "/proc");

    // The toolkit from the text of /proc/PID/maps; `none` when it names none of them.
    static ApplicationToolkit toolkitFromMaps(std::string_view maps);
    // The program's name from /proc/PID/comm, or from its command line where the kernel cut
    // the name short (15 bytes).
    static std::string nameFrom(std::string_view comm, std::string_view commandLine);
    // The start from /proc/PID/stat, in clock ticks since boot (field 22, after the name in
    // parentheses, which may itself hold spaces and parentheses).
    static std::optional<std::uint64_t> startTicksFromStat(std::string_view stat);
};

} // namespace skerra::atspi
