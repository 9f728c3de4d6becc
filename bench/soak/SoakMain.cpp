// SPDX-License-Identifier: GPL-3.0-or-later
// skerra-soak: many captures through one capture service, with its resident memory measured
// after the first 100 and at the end. The service, its worker and its recorder live as long
// as the application does, so whatever a capture leaves behind adds up here.
//   skerra-soak --scene FILE --at X,Y [--captures N] [--diagnostics]   (default 10,000)
//   skerra-soak --live --at X,Y [--captures N] [--diagnostics]         (default 1,000)
// --live reads the desktop through AT-SPI; --diagnostics records every capture's trace (in a
// temporary folder, pruned as the application prunes its logs). Prints one JSON object with
// the figures; exit status 1 when memory grew by 1 MB or more after the first 100 captures
// or when a capture failed, 2 for bad arguments.

#include "skerra/capture/AccessibilityCapture.h"
#include "skerra/capture/CaptureDiagnostics.h"
#include "skerra/capture/atspi/AtspiAccessibilityApi.h"
#include "skerra/capture/ax/SceneAccessibilityApi.h"
#include "skerra/core/BootClock.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using namespace skerra;

constexpr std::int64_t warmUpCaptures = 100;
constexpr std::int64_t allowedGrowthKiB = 1024;

// The resident set of this process in KiB.
std::int64_t residentKiB() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0;
    std::int64_t resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Arguments {
    std::optional<std::string> scene;
    bool live = false;
    std::optional<Point> at;
    std::optional<std::int64_t> captures;
    bool diagnostics = false;
};

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        double x = 0;
        double y = 0;
        long long count = 0;
        if (option == "--live") {
            arguments.live = true;
        } else if (option == "--diagnostics") {
            arguments.diagnostics = true;
        } else if (option == "--scene" && hasValue) {
            arguments.scene = argv[++i];
        } else if (option == "--at" && hasValue && std::sscanf(argv[++i], "%lf,%lf", &x, &y) == 2) {
            arguments.at = Point{x, y};
        } else if (option == "--captures" && hasValue &&
                   std::sscanf(argv[++i], "%lld", &count) == 1 && count > warmUpCaptures) {
            arguments.captures = count;
        } else {
            return std::nullopt;
        }
    }
    if (arguments.live == arguments.scene.has_value() || !arguments.at) {
        return std::nullopt;
    }
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> arguments = parse(argc, argv);
    if (!arguments) {
        std::cerr << "usage: skerra-soak (--scene FILE | --live) --at X,Y [--captures N>100] "
                     "[--diagnostics]\n";
        return 2;
    }
    const auto ownProcess = static_cast<std::int32_t>(::getpid());
    std::unique_ptr<ax::AccessibilityApi> api;
    if (arguments->scene) {
        ax::Scene::Loaded loaded = ax::Scene::load(*arguments->scene);
        if (!loaded.scene) {
            std::cerr << "skerra-soak: " << loaded.error << '\n';
            return 2;
        }
        api = std::make_unique<ax::SceneAccessibilityApi>(std::move(*loaded.scene));
    } else {
        api = std::make_unique<atspi::AtspiAccessibilityApi>(ownProcess);
    }
    const std::int64_t captures = arguments->captures.value_or(arguments->live ? 1'000 : 10'000);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("skerra-soak-" + std::to_string(ownProcess));
    BootClock clock;
    MemoryPreferenceStore preferences;
    preferences.setValue(CaptureDiagnostics::settingKey, arguments->diagnostics);
    NullLogSink log;
    CaptureDiagnostics diagnostics(folder, log);
    std::int64_t failures = 0;
    std::int64_t afterWarmUp = 0;
    std::int64_t peak = 0;
    std::optional<std::string> firstFailure;
    const auto start = std::chrono::steady_clock::now();
    {
        AccessibilityCapture service(*api, clock, preferences, diagnostics, log, ownProcess);
        for (std::int64_t i = 0; i < captures; ++i) {
            const CaptureOutcome outcome =
                service
                    .capture(CaptureRequest{*arguments->at, std::chrono::seconds(3), Uuid::random(),
                                            std::nullopt, CaptureScope::automatic()})
                    .get();
            if (const auto* failed = std::get_if<CaptureFailure>(&outcome)) {
                ++failures;
                firstFailure =
                    firstFailure.value_or(std::string(CaptureErrors::name(failed->error)));
            }
            const std::int64_t resident = residentKiB();
            peak = std::max(peak, resident);
            if (i + 1 == warmUpCaptures) {
                afterWarmUp = resident;
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::int64_t end = residentKiB();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    const std::int64_t growth = peak - afterWarmUp;
    const bool flat = growth < allowedGrowthKiB;
    nlohmann::ordered_json report{{"source", arguments->live ? "live" : *arguments->scene},
                                  {"captures", captures},
                                  {"failures", failures},
                                  {"diagnostics", arguments->diagnostics},
                                  {"msPerCapture", seconds * 1000 / static_cast<double>(captures)},
                                  {"residentAfter100KiB", afterWarmUp},
                                  {"residentPeakKiB", peak},
                                  {"residentEndKiB", end},
                                  {"growthKiB", growth},
                                  {"flat", flat}};
    if (firstFailure) {
        report["firstFailure"] = *firstFailure;
    }
    std::cout << report.dump() << std::endl;
    return flat && failures == 0 ? 0 : 1;
}
