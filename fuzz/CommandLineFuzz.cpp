// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments of skerra-cli's commands, one per NUL-separated piece of the input, the
// first naming the command ("plan", "capture"; anything else goes to both): each parse
// gives options within their promised limits or a reason, and touches nothing.
#include "CaptureOptions.h"
#include "FuzzInput.h"
#include "PlanOptions.h"

#include <cmath>
#include <variant>

using namespace skerra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args = fuzz::arguments(fuzz::bytes(data, size));
    const std::string command = args.front();
    if (command == "plan" || command == "capture") {
        args.erase(args.begin());
    }

    const auto plan = cli::PlanOptions::parse(args);
    if (const auto* reason = std::get_if<std::string>(&plan)) {
        fuzz::check(!reason->empty(), "a refused plan command says why");
    } else {
        fuzz::check(!std::get<cli::PlanOptions>(plan).file.empty(), "plan reads a named input");
    }
    if (command == "plan") {
        return 0;
    }

    const auto capture = cli::CaptureOptions::parse(args);
    if (const auto* reason = std::get_if<std::string>(&capture)) {
        fuzz::check(!reason->empty(), "a refused capture command says why");
    } else {
        const auto& options = std::get<cli::CaptureOptions>(capture);
        fuzz::check(std::isfinite(options.at.x) && std::isfinite(options.at.y),
                    "the capture point is finite");
        fuzz::check(!options.pid || *options.pid > 0, "a process identifier is positive");
        fuzz::check(!options.timeout ||
                        (*options.timeout > 0 && *options.timeout <= options.maximumTimeout),
                    "a timeout is a positive number of seconds, at most an hour");
        fuzz::check(std::abs(options.at.x) < 2147483648.0 && std::abs(options.at.y) < 2147483648.0,
                    "the capture point is a screen position");
        fuzz::check(!options.scope || options.scope->kind != CaptureScope::Kind::blocks ||
                        options.scope->count >= 1,
                    "a block scope counts at least one block");
    }
    return 0;
}
