// SPDX-License-Identifier: GPL-3.0-or-later
// skerra-capture-latency: times the paragraph capture at a screen point through the AT-SPI
// backend and the whole capture pipeline, side by side with the raw libatspi floor at the same
// point (the window, the descent to the element, its text and the offset under the point,
// nothing else). The two are measured alternately, so both see the same load, and each
// goes first in every other pair, so neither always finds the application just woken by the
// other. Both run on a worker thread the caller waits for: the capture on the service's (as in
// the tray application), the floor on one of its own handed over the same way.
//   skerra-capture-latency --at X,Y [--runs N] [--only capture|floor] [--first floor|none]
// Prints one JSON object: the first capture (this process's first, with its look-ups), the
// warm median and 95th percentile of each, and the captured text and method. `--only` runs
// one of the two after the first capture, for counting a run's requests from outside.
// `--first floor` times the floor's first read instead (the window under the point, the
// application of its process and the read) and stops there: its application must be as
// fresh as the one a first capture is timed in. `--first none` stops before either, once
// libatspi is up: the requests of a first capture are those of a run that makes it less
// those of one that does not.

#include "AtspiTree.h"
#include "FloorWorker.h"
#include "PipelineCapture.h"
#include "skerra/capture/atspi/X11WindowLookup.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using Milliseconds = std::chrono::duration<double, std::milli>;

double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(
        std::max(1.0, std::ceil(fraction * static_cast<double>(samples.size()))));
    return samples[std::min(rank, samples.size()) - 1];
}

json summary(const std::vector<double>& samples) {
    return {{"medianMs", percentile(samples, 0.5)},
            {"p95Ms", percentile(samples, 0.95)},
            {"minMs", percentile(samples, 0.0)},
            {"runs", samples.size()}};
}

namespace AtspiTree = skerra::atspi::AtspiTree;

// The floor: what any reader of the text under the point must ask libatspi for, once it knows
// the application. A text with embedded objects (a web paragraph's links) has a mark for each:
// their text is read into their places, or the paragraph would not have been read.
bool rawRead(AtspiAccessible* application, int x, int y) {
    if (application == nullptr) {
        return false;
    }
    const auto top = AtspiTree::windowAt(application, x, y);
    if (!top) {
        return false;
    }
    const auto descent = AtspiTree::descend(top.get(), x, y, AtspiTree::isChromium(application));
    const auto owner = AtspiTree::textOwner(descent.element.get());
    if (!owner || !AtspiTree::textWithEmbeddedObjects(owner.get())) {
        return false;
    }
    // An offset of -1 is an answer of no character there (Qt 5's plain-text views give it at
    // every point): the text under the point was not found.
    const auto offset = AtspiTree::offsetAtPoint(owner.get(), x, y);
    return offset && *offset >= 0;
}

} // namespace

int main(int argc, char** argv) {
    constexpr const char* usage =
        "usage: skerra-capture-latency --at X,Y [--runs N] [--only capture|floor] "
        "[--first floor|none]\n";
    int x = -1;
    int y = -1;
    int runs = 30;
    std::string only;
    std::string firstRead;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--at" && std::sscanf(argv[i + 1], "%d,%d", &x, &y) == 2) {
            continue;
        }
        if (option == "--runs" && std::sscanf(argv[i + 1], "%d", &runs) == 1 && runs >= 0) {
            continue;
        }
        if (option == "--only" &&
            (std::string(argv[i + 1]) == "capture" || std::string(argv[i + 1]) == "floor")) {
            only = argv[i + 1];
            continue;
        }
        if (option == "--first" &&
            (std::string(argv[i + 1]) == "floor" || std::string(argv[i + 1]) == "none")) {
            firstRead = argv[i + 1];
            continue;
        }
        std::cerr << usage;
        return 2;
    }
    if (x < 0 || y < 0) {
        std::cerr << usage;
        return 2;
    }

    PipelineCapture pipeline;
    skerra::AccessibilityCapture& service = pipeline.service;
    const skerra::CaptureRequest request{
        skerra::Point{static_cast<double>(x), static_cast<double>(y)}, std::chrono::seconds(3),
        skerra::Uuid::random(), std::nullopt, skerra::CaptureScope::automatic()};
    const auto capture = [&](skerra::CaptureOutcome& outcome) {
        const auto start = std::chrono::steady_clock::now();
        outcome = service.capture(request).get();
        return Milliseconds(std::chrono::steady_clock::now() - start).count();
    };

    // Skerra is running already when an application starts: its own start (the bus check and
    // libatspi's) is not part of the first capture.
    if (!pipeline.api.isProcessTrusted()) {
        std::cout << json{{"error", "no accessibility bus"}}.dump() << std::endl;
        return 3;
    }
    if (firstRead == "none") {
        std::cout << json{{"firstMs", 0}}.dump() << std::endl;
        return 0;
    }
    FloorWorker floorWorker;
    if (firstRead == "floor") {
        const auto start = std::chrono::steady_clock::now();
        const bool read = floorWorker.run([&] {
            const auto under = skerra::x11::windowUnderPoint(x, y);
            const skerra::atspi::AccessiblePtr application =
                under.found ? AtspiTree::applicationOfProcess(under.found->processID) : nullptr;
            return rawRead(application.get(), x, y);
        });
        const double first = Milliseconds(std::chrono::steady_clock::now() - start).count();
        std::cout << json{{"firstMs", first}, {"floorRead", read}}.dump() << std::endl;
        return read ? 0 : 1;
    }
    skerra::CaptureOutcome outcome = skerra::CaptureError::unavailable;
    const double first = capture(outcome);
    json result;
    if (const auto* captured = std::get_if<skerra::CapturedText>(&outcome)) {
        result["text"] = skerra::Utf16::toUtf8(captured->text);
        result["method"] = captured->method;
    } else if (const auto* failed = std::get_if<skerra::CaptureFailure>(&outcome)) {
        result["error"] = static_cast<int>(failed->error);
    }
    result["firstMs"] = first;
    result["notes"] = service.lastDiagnostics();

    // The floor and the capture never run at once. The floor's libatspi calls are those of the
    // capture library's own connection: the service's worker has started libatspi by now.
    // Looked up only for warm runs: a run of none sends what the first capture sends.
    const auto window =
        runs > 0 ? skerra::x11::windowUnderPoint(x, y) : skerra::x11::LookupResult{};
    const skerra::atspi::AccessiblePtr application =
        window.found ? AtspiTree::applicationOfProcess(window.found->processID) : nullptr;
    std::vector<double> captures;
    std::vector<double> floors;
    bool floorRead = true;
    // A warm capture may read less than the first (a long text in windows): it must still
    // give the first one's passage.
    bool warmSame = true;
    const auto captureOnce = [&] {
        skerra::CaptureOutcome again = skerra::CaptureError::unavailable;
        captures.push_back(capture(again));
        const auto* warm = std::get_if<skerra::CapturedText>(&again);
        const auto* cold = std::get_if<skerra::CapturedText>(&outcome);
        warmSame = warmSame && (warm == nullptr) == (cold == nullptr) &&
                   (warm == nullptr || (warm->text == cold->text && warm->method == cold->method &&
                                        warm->bounds == cold->bounds));
    };
    const auto floorOnce = [&] {
        const auto start = std::chrono::steady_clock::now();
        floorRead = floorWorker.run([&] { return rawRead(application.get(), x, y); }) && floorRead;
        floors.push_back(Milliseconds(std::chrono::steady_clock::now() - start).count());
    };
    for (int i = 0; i < runs; ++i) {
        const bool captureFirst = i % 2 == 0;
        if (only != "floor" && captureFirst) {
            captureOnce();
        }
        if (only != "capture") {
            floorOnce();
        }
        if (only != "floor" && !captureFirst) {
            captureOnce();
        }
    }
    if (runs > 0 && only.empty()) {
        result["capture"] = summary(captures);
        result["floor"] = summary(floors);
        result["floorRead"] = floorRead;
        result["ratio"] = percentile(captures, 0.5) / std::max(percentile(floors, 0.5), 1e-9);
        result["warmSame"] = warmSame;
        result["warmNotes"] = service.lastDiagnostics();
    }
    std::cout << result.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
    return outcome.index() == 0 ? 0 : 1;
}
