// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/AccessibilityCapture.h"
#include "skerra/capture/ax/SceneAccessibilityApi.h"
#include "skerra/core/BootClock.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::json;

// A web page of 1,000 elements: 200 paragraphs of four static-text runs, under headings
// every ten paragraphs; the pointer rests on the 100th paragraph.
skerra::ax::Scene pageOfThousandElements() {
    json children = json::array();
    double y = 0;
    // Headings, paragraphs and runs are counted, the enclosing window and web area are not. Ten
    // paragraphs and their heading add 1 + 10 * 5 = 51, so 19 such groups make 969; one more
    // heading and six paragraphs bring the count to exactly 1,000.
    int elements = 0;
    for (int p = 0; elements < 998; ++p) {
        if (p % 10 == 0) {
            children.push_back({{"role", "AXHeading"},
                                {"frame", {{20, y}, {600, 30}}},
                                {"attributes", {{"AXHeadingLevel", 2}}},
                                {"title", "Heading " + std::to_string(p / 10)}});
            // A heading advances y by 40 and a paragraph by 30. The pointer position in
            // captureOnThousandElementScene is worked out from these two steps, so they have to
            // change together.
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
    // The final y is the height of the window and the web area, so both enclose every child. The
    // explicit json::array calls keep the one-element lists from being read as objects.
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
    // Built outside the timed loop, so making and parsing the page is not measured. These locals
    // are declared before service and are therefore destroyed after it.
    skerra::ax::SceneAccessibilityApi api(pageOfThousandElements());
    skerra::BootClock clock;
    skerra::MemoryPreferenceStore preferences;
    skerra::NullLogSink log;
    skerra::CaptureDiagnostics diagnostics(std::filesystem::temp_directory_path() / "skerra-bench",
                                           log);
    skerra::AccessibilityCapture service(api, clock, preferences, diagnostics, log, 1);
    // The 100th paragraph, at the second run.
    const double y = 11 * 40 + 100 * 30 + 5;
    // Paragraph index 100 has 11 headings (0 to 100 in steps of ten) and 100 paragraphs above it,
    // so its top is 440 + 3000 = 3440 and 3445 lies within its height of 20. An x of 150 falls in
    // run 1, which covers 120 to 220.
    const skerra::CaptureRequest request{
        {150, y}, std::chrono::seconds(3), skerra::Uuid::random(), std::nullopt, scope};
    for (auto _ : state) {
        auto outcome = service.capture(request).get();
        // A capture that fails early would pass for a fast one, so it ends the run with an error.
        // SkipWithError does not leave the loop by itself, hence the break.
        if (!std::holds_alternative<skerra::CapturedText>(outcome)) {
            state.SkipWithError("the capture failed");
            break;
        }
        benchmark::DoNotOptimize(outcome);
    }
}

// An editor holding 1,000,000 UTF-16 units of one-line paragraphs, with a Markdown heading
// every ten paragraphs when `markdown`.
skerra::ax::Scene largeEditor(bool markdown) {
    std::string value;
    // The text is pure ASCII, so the string's byte count equals its count of UTF-16 units. The
    // loop overshoots and the resize below cuts the last paragraph short.
    for (int p = 0; value.size() < 1'000'000; ++p) {
        if (markdown && p % 10 == 0) {
            value += "## Part " + std::to_string(p / 10) + "\n\n";
        }
        value += "Paragraph " + std::to_string(p) + " of a long plain text in an editor.\n\n";
    }
    value.resize(1'000'000);
    const json scene = {
        {"applications",
         json::array({{{"processID", 600},
                       {"windows",
                        json::array({{{"role", "AXWindow"},
                                      {"frame", {{0, 0}, {800, 600}}},
                                      {"children",
                                       json::array({{
                                           {"role", "AXTextArea"},
                                           {"frame", {{10, 10}, {640, 400}}},
                                           {"layout", {{"characterWidth", 8}, {"lineHeight", 20}}},
                                           {"value", value},
                                       }})}}})}}})}};
    return *skerra::ax::Scene::parse(scene.dump()).scene;
}

// A pointer capture in the large editor, without diagnostics: the cost of resolving the
// paragraph, and of nothing made only for a trace.
void BM_CaptureLargeEditor(benchmark::State& state) {
    const bool markdown = state.range(0) != 0;
    skerra::ax::SceneAccessibilityApi api(largeEditor(markdown));
    skerra::BootClock clock;
    skerra::MemoryPreferenceStore preferences;
    skerra::NullLogSink log;
    skerra::CaptureDiagnostics diagnostics(std::filesystem::temp_directory_path() / "skerra-bench",
                                           log);
    skerra::AccessibilityCapture service(api, clock, preferences, diagnostics, log, 1);
    // The first heading's line in the Markdown text, the third paragraph in the plain one.
    const double y = markdown ? 15 : 10 + 4 * 20 + 5;
    const skerra::CaptureRequest request{{30, y},
                                         std::chrono::seconds(3),
                                         skerra::Uuid::random(),
                                         std::nullopt,
                                         skerra::CaptureScope::automatic()};
    for (auto _ : state) {
        auto outcome = service.capture(request).get();
        const auto* text = std::get_if<skerra::CapturedText>(&outcome);
        if (text == nullptr) {
            state.SkipWithError("the capture failed");
            break;
        }
        state.SetLabel(text->method);
        benchmark::DoNotOptimize(outcome);
    }
}

void BM_CaptureParagraph(benchmark::State& state) {
    captureOnThousandElementScene(state, skerra::CaptureScope::automatic());
}
// Page and pointer are those of BM_CaptureParagraph, so the two results differ by the cost of the
// scope alone.
void BM_CaptureSection(benchmark::State& state) {
    captureOnThousandElementScene(state, skerra::CaptureScope::section());
}

BENCHMARK(BM_CaptureParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureSection)->Unit(benchmark::kMicrosecond);
// Arg 0 is the plain text and 1 the Markdown. Wall time is used because CPU time of the benchmark
// thread would leave out whatever other threads do while get() waits.
BENCHMARK(BM_CaptureLargeEditor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
