#include "skerra/capture/AccessibilityCapture.h"
#include "skerra/capture/ax/SceneAccessibilityApi.h"
#include "skerra/core/BootClock.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// A web page of 1,000 elements: 200 paragraphs of four static-text runs, under headings
// every ten paragraphs; the pointer rests on the 100th paragraph.
skerra::ax::Scene pageOfThousandElements() {
    json children = json::array();
    double y = 0;
    int elements = 0;
    for (int p = 0; elements < 998; ++p) {
        if (p % 10 == 0) {
            children.push_back({{"role", "AXHeading"},
                                {"frame", {{20, y}, {600, 30}}},
                                {"attributes", {{"AXHeadingLevel", 2}}},
                                {"title", "Heading " + std::to_string(p / 10)}});
            y += 40;
            ++elements;
        }
        json runs = json::array();
        for (int r = 0; r < 4; ++r) {
            runs.push_back(
                {{"role", "AXStaticText"},
                 {"frame", {{20 + r * 100, y}, {100, 20}}},
                 {"value", "run " + std::to_string(r) + " of " + std::to_string(p) + " "}});
        }
        children.push_back(
            {{"role", "AXParagraph"}, {"frame", {{20, y}, {600, 20}}}, {"children", runs}});
        elements += 5;
        y += 30;
    }
    const json scene = {
        {"applications",
         json::array({{{"processID", 500},
                       {"windows", json::array({{{"role", "AXWindow"},
                                                 {"frame", {{0, 0}, {800, y}}},
                                                 {"children",
                                                  json::array({{{"role", "AXWebArea"},
                                                                {"frame", {{0, 0}, {800, y}}},
                                                                {"children", children}}})}}})}}})}};
    return *skerra::ax::Scene::parse(scene.dump()).scene;
}

void captureOnThousandElementScene(benchmark::State& state, skerra::CaptureScope scope) {
    skerra::ax::SceneAccessibilityApi api(pageOfThousandElements());
    skerra::BootClock clock;
    skerra::MemoryPreferenceStore preferences;
    skerra::NullLogSink log;
    skerra::CaptureDiagnostics diagnostics(std::filesystem::temp_directory_path() / "skerra-bench",
                                           log);
    skerra::AccessibilityCapture service(api, clock, preferences, diagnostics, log, 1);
    // The 100th paragraph, at the second run.
    const double y = 11 * 40 + 100 * 30 + 5;
    const skerra::CaptureRequest request{
        {150, y}, std::chrono::seconds(3), skerra::Uuid::random(), std::nullopt, scope};
    for (auto _ : state) {
        auto outcome = service.capture(request).get();
        if (!std::holds_alternative<skerra::CapturedText>(outcome)) {
            state.SkipWithError("the capture failed");
            break;
        }
        benchmark::DoNotOptimize(outcome);
    }
}

void BM_CaptureParagraph(benchmark::State& state) {
    captureOnThousandElementScene(state, skerra::CaptureScope::automatic());
}
void BM_CaptureSection(benchmark::State& state) {
    captureOnThousandElementScene(state, skerra::CaptureScope::section());
}

BENCHMARK(BM_CaptureParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureSection)->Unit(benchmark::kMicrosecond);

} // namespace
