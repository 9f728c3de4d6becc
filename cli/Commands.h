// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace skerra::cli {

// Each command takes its arguments (without the command name) and returns the exit
// status: 0 on success, 1 when a check the command reports failed, 2 for bad input.
int runPlan(const std::vector<std::string>& args);
int runReplay(const std::vector<std::string>& args);
int runCapture(const std::vector<std::string>& args);

} // namespace skerra::cli
