// SPDX-License-Identifier: GPL-3.0-or-later
// Scene files: a malformed scene is refused with a reason; a scene that loads is captured
// by the real pipeline, with a trace, at the middle of its first frames and in each scope,
// without faults, and the trace and its fixtures are written and replayed.
#include "FuzzInput.h"
#include "skerra/capture/CapturePipeline.h"
#include "skerra/capture/CaptureRecorder.h"
#include "skerra/capture/CaptureTraceJson.h"
#include "skerra/capture/ElementAccess.h"
#include "skerra/capture/ax/SceneAccessibilityApi.h"
#include "skerra/core/ManualClock.h"

#include <variant>

using namespace skerra;

namespace {

std::vector<Point> capturePoints(const ax::Scene& scene) {
    std::vector<Point> points;
    for (const ax::SceneNode& node : scene.nodes) {
        if (node.frame && points.size() < 3) {
            points.push_back(Point{node.frame->origin.x + node.frame->size.width / 2,
                                   node.frame->origin.y + node.frame->size.height / 2});
        }
    }
    points.push_back(Point{0, 0});
    return points;
}

void capture(ax::SceneAccessibilityApi& api, ManualClock& clock, Point point, CaptureScope scope) {
    static const Uuid requestID = Uuid::random();
    const CancellationToken token;
    CaptureRecorder recorder;
    recorder.begin(/*traced=*/true, requestID, point, std::chrono::system_clock::time_point{});
    const CaptureRequest request{point, std::chrono::seconds(3), requestID, std::nullopt, scope};
    ElementAccess access(api, clock, token, clock.now() + request.timeout, recorder);
    CapturePipeline pipeline(access, /*ownProcessID=*/1);
    const CaptureOutcome outcome = pipeline.run(request);
    if (const auto* captured = std::get_if<CapturedText>(&outcome)) {
        fuzz::check(!captured->text.empty(), "a captured passage is not empty");
    }
    const std::optional<CaptureTrace> trace = recorder.finish(0, /*cancelled=*/false);
    fuzz::check(trace.has_value(), "a traced capture leaves a trace");
    (void)CaptureTraceJson::write(*trace);
    for (const CaptureCandidateTrace& candidate : trace->candidates) {
        if (candidate.fixture) {
            (void)candidate.fixture->resolve();
            fuzz::check(std::get<CaptureFixture>(CaptureFixture::decode(
                            candidate.fixture->encode())) == *candidate.fixture,
                        "a recorded fixture survives its JSON form");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ax::Scene::Loaded loaded = ax::Scene::parse(fuzz::bytes(data, size));
    if (!loaded.scene) {
        fuzz::check(!loaded.error.empty(), "a refused scene says why");
        return 0;
    }
    const std::vector<Point> points = capturePoints(*loaded.scene);
    // The scene's delays pass on virtual time, so a slow application costs no real time.
    ManualClock clock;
    const CancellationToken never;
    ax::SceneAccessibilityApi api(std::move(*loaded.scene), [&](std::chrono::nanoseconds delay) {
        clock.sleepFor(delay, never);
    });
    for (const Point point : points) {
        for (const CaptureScope scope : {CaptureScope::automatic(), CaptureScope::paragraph(),
                                         CaptureScope::section(), CaptureScope::blocks(3)}) {
            capture(api, clock, point, scope);
        }
    }
    return 0;
}
