// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureOptions.h"
#include "Commands.h"
#include "skerra/capture/AccessibilityCapture.h"
#include "skerra/capture/CaptureDiagnostics.h"
#include "skerra/capture/atspi/AtspiAccessibilityApi.h"
#include "skerra/capture/atspi/AtspiFixture.h"
#include "skerra/capture/ax/SceneAccessibilityApi.h"
#include "skerra/core/BootClock.h"
#include "skerra/core/CaptureRetry.h"
#include "skerra/core/MemoryPreferenceStore.h"
#include "skerra/core/Utf16.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <unistd.h>

namespace skerra::cli {

namespace {

using nlohmann::json;

// Error lines of the capture library; its info lines are left out of the command's output.
class StderrErrorLog final : public LogSink {
public:
    // A string_view need not end in a NUL, so each one is printed with an explicit length through
    // %.*s, which takes that length as an int. Messages at every other level are dropped without
    // output.
    void write(Level level, std::string_view category, std::string_view message) override {
        if (level == Level::error) {
            std::fprintf(stderr, "skerra-cli: %.*s: %.*s\n", static_cast<int>(category.size()),
                         category.data(), static_cast<int>(message.size()), message.data());
        }
    }
};

// Prints the reason on standard error and returns exit status 2, so a caller can report and leave
// in one return statement.
int badInput(const std::string& message) {
    std::fprintf(stderr, "skerra-cli: capture: %s\n", message.c_str());
    return 2;
}

// Gives the shape [[x, y], [width, height]]. A rectangle at 10,20 that is 300 wide and 40 high
// becomes [[10,20],[300,40]] when its numbers are whole.
json rect(const Rect& r) {
    return json::array(
        {json::array({r.origin.x, r.origin.y}), json::array({r.size.width, r.size.height})});
}

} // namespace

// Chooses where the accessibility answers come from, runs the capture against that source, saves a
// recording if one was asked for, and prints one JSON line on standard output. A capture that
// fails or times out still prints JSON there and returns 1. Invalid arguments, an unreadable
// fixture or scene, and a recording that cannot be written return 2 with a line on standard error
// and no JSON.
int runCapture(const std::vector<std::string>& args) {
    auto parsed = CaptureOptions::parse(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        return badInput(*error);
    }
    // Not const, because a fixture overwrites the point and the text cursor flag below.
    CaptureOptions& options = std::get<CaptureOptions>(parsed);
    // A scene or a recorded fixture when one is given, else the live desktop through AT-SPI.
    std::unique_ptr<ax::AccessibilityApi> api;
    // Does not own the object: ownership moves into api, which lives until the function returns,
    // so the pointer is still valid after the capture. It stays null unless a live capture is
    // being recorded.
    atspi::AtspiAccessibilityApi* recording = nullptr;
    if (options.fixturePath) {
        auto fixture = atspi::AtspiFixture::read(*options.fixturePath);
        if (const auto* error = std::get_if<std::string>(&fixture)) {
            return badInput(*error);
        }
        const auto& read = std::get<atspi::AtspiFixture>(fixture);
        // The capture must ask for the same place as the recorded one. CaptureOptions::parse
        // refuses --at and --text-cursor next to --fixture, so nothing the user gave is
        // overwritten here.
        options.at = read.at;
        options.textCursor = read.textCursor;
        auto replay = atspi::AtspiAccessibilityApi::replaying(read.calls, read.compositor);
        if (const auto* error = std::get_if<std::string>(&replay)) {
            return badInput(*options.fixturePath + ": " + *error);
        }
        api = std::move(std::get<std::unique_ptr<atspi::AtspiAccessibilityApi>>(replay));
    } else if (options.scenePath) {
        ax::Scene::Loaded loaded = ax::Scene::load(*options.scenePath);
        if (!loaded.scene) {
            return badInput(loaded.error);
        }
        api = std::make_unique<ax::SceneAccessibilityApi>(std::move(*loaded.scene));
    } else {
        auto live =
            std::make_unique<atspi::AtspiAccessibilityApi>(static_cast<std::int32_t>(::getpid()));
        if (options.compositor) {
            live->useCompositorWindows();
            live->noteCompositorWindow(*options.compositor);
        }
        // Recording has to start before the capture below sends its requests, or their answers
        // would be absent from the fixture.
        if (options.recordPath) {
            live->startRecording();
            recording = live.get();
        }
        api = std::move(live);
    }
    BootClock clock;
    MemoryPreferenceStore preferences;
    if (options.traceFolder) {
        // --trace records this capture whatever the stored setting says.
        preferences.setValue(CaptureDiagnostics::settingKey, true);
    }
    StderrErrorLog log;
    // Without --trace the default folder is used, and the setting key is left unset in the new
    // preference store.
    CaptureDiagnostics diagnostics(options.traceFolder ? std::filesystem::path(*options.traceFolder)
                                                       : CaptureDiagnostics::defaultFolder(),
                                   log);
    // Declared after the objects passed to it, so it is destroyed before them.
    AccessibilityCapture service(*api, clock, preferences, diagnostics, log,
                                 static_cast<std::int32_t>(::getpid()));

    // Rounds instead of truncating, so a product such as 0.12 * 1e9 that lands just below a whole
    // number still gives 120000000 ns. The longest timeout, 3600 s, is 3.6e12 ns and fits easily
    // in 64 bits.
    const auto seconds = [](double s) {
        return std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(s * 1e9)));
    };
    // Made once, outside the attempt, so that every retry of this command carries the same
    // identifier.
    const Uuid requestID = Uuid::random();
    using Outcome = CaptureRetryOutcome<CapturedText, CaptureFailure>;
    // Makes one capture and waits for its result. The service's outcome is mapped to the type
    // CaptureRetry works with: text is a success, a CaptureFailure is a failure, and whatever
    // remains counts as cancelled.
    const auto attempt = [&](CaptureScope captureScope,
                             std::chrono::nanoseconds budget) -> Outcome {
        CaptureRequest request{options.at, budget, requestID, options.pid, captureScope};
        request.target = options.textCursor ? CaptureTarget::textCursor : CaptureTarget::pointer;
        const CaptureOutcome outcome = service.capture(request).get();
        if (const auto* captured = std::get_if<CapturedText>(&outcome)) {
            return Outcome::success(*captured);
        }
        if (const auto* failed = std::get_if<CaptureFailure>(&outcome)) {
            return Outcome::failure(*failed);
        }
        return Outcome::cancelled();
    };

    // A starting value only; both branches below replace it.
    Outcome outcome = Outcome::cancelled();
    // An explicit scope gets a single attempt with the whole timeout, 3 seconds by default, and no
    // retry. Even `--scope automatic` therefore behaves differently from leaving the option out.
    if (options.scope) {
        outcome = attempt(*options.scope, seconds(options.timeout.value_or(3)));
    } else {
        // The pointer capture of the application: retried while the other application may
        // still be building its tree.
        const std::array<std::chrono::nanoseconds, 3> delays{seconds(0.12), seconds(0.25),
                                                             seconds(0.5)};
        // Nothing cancels this token, so the retries can end only by their result or their time.
        const CancellationToken never;
        outcome = CaptureRetry::run(
            delays, seconds(options.timeout.value_or(3)),
            [](const CaptureFailure& failure) {
                // Only these two errors are worth another attempt; any other failure is handed
                // back as it is.
                return failure.error == CaptureError::unavailable ||
                       failure.error == CaptureError::positionUnavailable;
            },
            [&](std::chrono::nanoseconds remaining) {
                // The attempt gets the time handed over by the retry loop as its budget, not the
                // full timeout again.
                return attempt(CaptureScope::automatic(), remaining);
            },
            clock, never);
    }

    // Done before the outcome is examined, so a failed or timed-out capture can be saved as a
    // fixture too. A non-null pointer implies that recordPath is set, which makes the dereference
    // below valid.
    if (recording != nullptr) {
        const atspi::AtspiFixture fixture{options.at, options.textCursor,
                                          recording->takeRecording(), options.compositor};
        if (const auto error = fixture.write(*options.recordPath)) {
            std::fprintf(stderr, "skerra-cli: capture: %s\n", error->c_str());
            return 2;
        }
    }

    if (outcome.hasValue()) {
        const CapturedText& captured = outcome.value();
        json out{{"text", Utf16::toUtf8(captured.text)},
                 {"method", captured.method},
                 {"scope", std::string(ReadingScopes::rawValue(captured.scope))},
                 {"blockCount", captured.blockCount},
                 {"bounds", rect(captured.bounds)},
                 {"processID", captured.processID}};
        // The key is left out when the language is unknown, so readers of the output must treat it
        // as optional.
        if (!captured.language.empty()) {
            out["language"] = captured.language;
        }
        std::cout << out.dump() << '\n';
        return 0;
    }
    if (outcome.hasError()) {
        const CaptureFailure& failure = outcome.error();
        json out{{"error", std::string(CaptureErrors::name(failure.error))},
                 {"message", std::string(CaptureErrors::description(failure.error))}};
        // Present only for failures that carry a diagnosis; the key is otherwise absent, not null.
        if (const auto& diagnosis = failure.diagnosis) {
            out["diagnosis"] = {{"kind", std::string(ApplicationDiagnoses::name(diagnosis->kind))},
                                {"processID", diagnosis->processID},
                                {"name", diagnosis->name}};
        }
        std::cout << out.dump() << '\n';
        return 1;
    }
    // Timed out (or, without a way to cancel, never): shown as the application shows it.
    std::cout << json{{"error", "timedOut"},
                      {"message",
                       std::string(CaptureErrors::description(CaptureError::unavailable))}}
                     .dump()
              << '\n';
    return 1;
}

} // namespace skerra::cli
