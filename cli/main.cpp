// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr const char* usage =
    "usage: skerra-cli plan [--wpm N] [--language TAG] [FILE|-]\n"
    "       skerra-cli replay FILE...\n"
    "       skerra-cli capture --at X,Y|--text-cursor [--scene FILE] [--scope "
    "automatic|paragraph|section|blocks:N]\n"
    "                          [--pid N] [--timeout S] [--trace DIR] [--record FILE]\n"
    "       skerra-cli capture --fixture FILE [--scope ...] [--timeout S] [--trace DIR]\n";

} // namespace

// Picks the command by its first argument and returns that command's exit status unchanged. No
// arguments, an unknown command and an escaped exception all return 2.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    // argc is at least 2 here, so the range is valid; it is empty when only the command name was
    // given.
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Turns an exception thrown by a command into one error line and status 2, where it would
    // otherwise terminate the process.
    try {
        if (command == "plan") {
            return skerra::cli::runPlan(args);
        }
        if (command == "capture") {
            return skerra::cli::runCapture(args);
        }
        if (command == "replay") {
            return skerra::cli::runReplay(args);
        }
        // Help that was asked for goes to standard output with status 0, unlike the usage text
        // printed after a mistake.
        if (command == "--help" || command == "-h" || command == "help") {
            std::fputs(usage, stdout);
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "skerra-cli: %s\n", error.what());
        return 2;
    }
    std::fprintf(stderr, "skerra-cli: unknown command '%s'\n%s", command.c_str(), usage);
    return 2;
}
