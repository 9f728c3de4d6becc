// SPDX-License-Identifier: GPL-3.0-or-later
// Recorded AT-SPI captures (skerra-cli capture --fixture): a malformed fixture is refused with
// a reason; one that loads is captured by the real backend and pipeline, answered from the
// fixture alone (and the compositor's window report it keeps), in each scope and at its point,
// without faults.
#include "FuzzInput.h"
#include "skerra/capture/AccessibilityCapture.h"
#include "skerra/capture/CaptureDiagnostics.h"
#include "skerra/capture/LogSink.h"
#include "skerra/capture/atspi/AtspiAccessibilityApi.h"
#include "skerra/capture/atspi/PointerContextJson.h"
#include "skerra/core/BootClock.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

using namespace skerra;

// Turns one JSON object into recorded answers for the AT-SPI backend and runs captures against
// them. The compositor report is decoded first, then handed with the recorded calls to
// `replaying`, and only a backend that comes back from it reaches the capture service. Input that
// is not a JSON object, or that either decoder refuses, ends the run early with 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json document = nlohmann::json::parse(fuzz::bytes(data, size), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return 0;
    }
    std::optional<PointerContext> compositor;
    if (const auto report = document.find("compositor"); report != document.end()) {
        auto read = atspi::PointerContextJson::fromJson(*report);
        if (const auto* reason = std::get_if<std::string>(&read)) {
            fuzz::check(!reason->empty(), "a refused compositor report says why");
            return 0;
        }
        compositor = std::get<PointerContext>(read);
    }
    const auto calls = document.find("calls");
    // A document without "calls" passes a null JSON value on, so `replaying` decides what to make
    // of it. Likewise `compositor` stays empty when the document has no report, which is not a
    // refusal here.
    auto api = atspi::AtspiAccessibilityApi::replaying(
        calls != document.end() ? *calls : nlohmann::json(), compositor);
    if (const auto* reason = std::get_if<std::string>(&api)) {
        fuzz::check(!reason->empty(), "a refused fixture says why");
        return 0;
    }
    // A missing or malformed "at" does not refuse the fixture: [5, 7] gives (5, 7), while [5] or
    // ["5", 7] leaves (10, 10).
    Point at{10, 10};
    if (const auto point = document.find("at"); point != document.end() && point->is_array() &&
                                                point->size() == 2 && (*point)[0].is_number() &&
                                                (*point)[1].is_number()) {
        at = Point{(*point)[0].get<double>(), (*point)[1].get<double>()};
    }
    // `api` still owns the backend, and `service` works through this reference, so `api` has to be
    // declared before `service` to outlive it.
    auto& backend = *std::get<std::unique_ptr<atspi::AtspiAccessibilityApi>>(api);
    BootClock clock;
    MemoryPreferenceStore preferences;
    NullLogSink log;
    CaptureDiagnostics diagnostics(std::filesystem::temp_directory_path() / "skerra-fuzz-unused",
                                   log);
    AccessibilityCapture service(backend, clock, preferences, diagnostics, log, 1);
    for (const CaptureScope scope : {CaptureScope::automatic(), CaptureScope::section()}) {
        CaptureRequest request{at, std::chrono::milliseconds(200), Uuid::random(), std::nullopt,
                               scope};
        // Taking the result here ends one scope's capture before the next one starts on the same
        // backend.
        service.capture(request).get();
    }
    return 0;
}
