// SPDX-License-Identifier: GPL-3.0-or-later
// skerra-warm-captures: captures each point in turn, round after round, in one process, as
// the running application does: from the second capture on, what the backend keeps between
// captures is in use. Prints one JSON object a line per capture, in the shape of
// `skerra-cli capture`'s answer, with the round, the point and the backend's notes:
//   skerra-warm-captures --at X,Y [--at X,Y ...] [--rounds N]

#include "PipelineCapture.h"
#include "skerra/core/Utf16.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

json rect(const skerra::Rect& r) {
    return json::array(
        {json::array({r.origin.x, r.origin.y}), json::array({r.size.width, r.size.height})});
}

} // namespace

int main(int argc, char** argv) {
    constexpr const char* usage = "usage: skerra-warm-captures --at X,Y [--at X,Y ...] "
                                  "[--rounds N]\n";
    std::vector<std::pair<int, int>> points;
    int rounds = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        int x = -1;
        int y = -1;
        if (option == "--at" && std::sscanf(argv[i + 1], "%d,%d", &x, &y) == 2 && x >= 0 &&
            y >= 0) {
            points.emplace_back(x, y);
            continue;
        }
        if (option == "--rounds" && std::sscanf(argv[i + 1], "%d", &rounds) == 1 && rounds > 0) {
            continue;
        }
        std::cerr << usage;
        return 2;
    }
    if (points.empty() || argc % 2 == 0) {
        std::cerr << usage;
        return 2;
    }

    PipelineCapture pipeline;
    skerra::AccessibilityCapture& service = pipeline.service;
    for (int round = 1; round <= rounds; ++round) {
        for (const auto& [x, y] : points) {
            const skerra::CaptureRequest request{
                skerra::Point{static_cast<double>(x), static_cast<double>(y)},
                std::chrono::seconds(3), skerra::Uuid::random(), std::nullopt,
                skerra::CaptureScope::automatic()};
            const skerra::CaptureOutcome outcome = service.capture(request).get();
            json out{{"round", round}, {"at", std::to_string(x) + "," + std::to_string(y)}};
            if (const auto* captured = std::get_if<skerra::CapturedText>(&outcome)) {
                out["text"] = skerra::Utf16::toUtf8(captured->text);
                out["method"] = captured->method;
                out["bounds"] = rect(captured->bounds);
            } else if (const auto* failed = std::get_if<skerra::CaptureFailure>(&outcome)) {
                out["error"] = std::string(skerra::CaptureErrors::name(failed->error));
            } else {
                out["error"] = "cancelled";
            }
            out["notes"] = service.lastDiagnostics();
            std::cout << out.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        }
    }
    return 0;
}
