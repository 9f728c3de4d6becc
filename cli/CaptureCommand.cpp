#include "Commands.h"
#include "skerra/capture/AccessibilityCapture.h"
#include "skerra/capture/CaptureDiagnostics.h"
#include "skerra/capture/atspi/AtspiAccessibilityApi.h"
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
    void write(Level level, std::string_view category, std::string_view message) override {
        if (level == Level::error) {
            std::fprintf(stderr, "skerra-cli: %.*s: %.*s\n", static_cast<int>(category.size()),
                         category.data(), static_cast<int>(message.size()), message.data());
        }
    }
};

int badInput(const std::string& message) {
    std::fprintf(stderr, "skerra-cli: capture: %s\n", message.c_str());
    return 2;
}

std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<CaptureScope> scope(std::string_view text) {
    if (text == "automatic") {
        return CaptureScope::automatic();
    }
    if (text == "paragraph") {
        return CaptureScope::paragraph();
    }
    if (text == "section") {
        return CaptureScope::section();
    }
    if (text.rfind("blocks:", 0) == 0) {
        std::int64_t count = 0;
        const std::string_view digits = text.substr(7);
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        if (result.ec == std::errc() && result.ptr == digits.data() + digits.size() && count >= 1) {
            return CaptureScope::blocks(count);
        }
    }
    return std::nullopt;
}

json rect(const Rect& r) {
    return json::array(
        {json::array({r.origin.x, r.origin.y}), json::array({r.size.width, r.size.height})});
}

} // namespace

int runCapture(const std::vector<std::string>& args) {
    std::optional<std::string> scenePath;
    std::optional<Point> at;
    std::optional<CaptureScope> requestedScope;
    std::optional<std::int32_t> pid;
    std::optional<double> timeout;
    std::optional<std::string> traceFolder;
    bool textCursor = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--text-cursor") {
            textCursor = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            return badInput("option " + option + " needs a value (or is unknown)");
        }
        const std::string& value = args[++i];
        if (option == "--scene") {
            scenePath = value;
        } else if (option == "--at") {
            const auto comma = value.find(',');
            const auto x = comma == std::string::npos
                               ? std::nullopt
                               : number(std::string_view(value).substr(0, comma));
            const auto y = comma == std::string::npos
                               ? std::nullopt
                               : number(std::string_view(value).substr(comma + 1));
            if (!x || !y) {
                return badInput("--at expects X,Y, got '" + value + "'");
            }
            at = Point{*x, *y};
        } else if (option == "--scope") {
            requestedScope = scope(value);
            if (!requestedScope) {
                return badInput("--scope expects automatic, paragraph, section or blocks:N, got '" +
                                value + "'");
            }
        } else if (option == "--pid") {
            std::int32_t parsed = 0;
            const auto result = std::from_chars(value.data(), value.data() + value.size(), parsed);
            if (result.ec != std::errc() || result.ptr != value.data() + value.size() ||
                parsed <= 0) {
                return badInput("--pid expects a process identifier, got '" + value + "'");
            }
            pid = parsed;
        } else if (option == "--timeout") {
            timeout = number(value);
            if (!timeout || *timeout <= 0) {
                return badInput("--timeout expects a number of seconds above 0, got '" + value +
                                "'");
            }
        } else if (option == "--trace") {
            traceFolder = value;
        } else {
            return badInput("unknown option " + option);
        }
    }
    if (!at && !textCursor) {
        return badInput("--at X,Y or --text-cursor is required");
    }
    if (at && textCursor) {
        return badInput("give --at X,Y or --text-cursor, not both");
    }
    // A scene when one is given, else the live desktop through AT-SPI.
    std::unique_ptr<ax::AccessibilityApi> api;
    if (scenePath) {
        ax::Scene::Loaded loaded = ax::Scene::load(*scenePath);
        if (!loaded.scene) {
            return badInput(loaded.error);
        }
        api = std::make_unique<ax::SceneAccessibilityApi>(std::move(*loaded.scene));
    } else {
        api = std::make_unique<atspi::AtspiAccessibilityApi>(static_cast<std::int32_t>(::getpid()));
    }
    BootClock clock;
    MemoryPreferenceStore preferences;
    if (traceFolder) {
        // --trace records this capture whatever the stored setting says.
        preferences.setValue(CaptureDiagnostics::settingKey, true);
    }
    StderrErrorLog log;
    CaptureDiagnostics diagnostics(traceFolder ? std::filesystem::path(*traceFolder)
                                               : CaptureDiagnostics::defaultFolder(),
                                   log);
    AccessibilityCapture service(*api, clock, preferences, diagnostics, log,
                                 static_cast<std::int32_t>(::getpid()));

    const auto seconds = [](double s) {
        return std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(s * 1e9)));
    };
    const Uuid requestID = Uuid::random();
    using Outcome = CaptureRetryOutcome<CapturedText, CaptureError>;
    const auto attempt = [&](CaptureScope captureScope,
                             std::chrono::nanoseconds budget) -> Outcome {
        CaptureRequest request{at.value_or(Point{}), budget, requestID, pid, captureScope};
        request.target = textCursor ? CaptureTarget::textCursor : CaptureTarget::pointer;
        const CaptureOutcome outcome = service.capture(request).get();
        if (const auto* captured = std::get_if<CapturedText>(&outcome)) {
            return Outcome::success(*captured);
        }
        if (const auto* failed = std::get_if<CaptureError>(&outcome)) {
            return Outcome::failure(*failed);
        }
        return Outcome::cancelled();
    };

    Outcome outcome = Outcome::cancelled();
    if (requestedScope) {
        outcome = attempt(*requestedScope, seconds(timeout.value_or(3)));
    } else {
        // The pointer capture of the application: retried while the other application may
        // still be building its tree.
        const std::array<std::chrono::nanoseconds, 3> delays{seconds(0.12), seconds(0.25),
                                                             seconds(0.5)};
        const CancellationToken never;
        outcome = CaptureRetry::run(
            delays, seconds(timeout.value_or(3)),
            [](const CaptureError& error) {
                return error == CaptureError::unavailable ||
                       error == CaptureError::positionUnavailable;
            },
            [&](std::chrono::nanoseconds remaining) {
                return attempt(CaptureScope::automatic(), remaining);
            },
            clock, never);
    }

    if (outcome.hasValue()) {
        const CapturedText& captured = outcome.value();
        std::cout << json{{"text", Utf16::toUtf8(captured.text)},
                          {"method", captured.method},
                          {"scope", std::string(ReadingScopes::rawValue(captured.scope))},
                          {"blockCount", captured.blockCount},
                          {"bounds", rect(captured.bounds)},
                          {"processID", captured.processID}}
                         .dump()
                  << '\n';
        return 0;
    }
    if (outcome.hasError()) {
        const CaptureError error = outcome.error();
        std::cout << json{{"error", std::string(CaptureErrors::name(error))},
                          {"message", std::string(CaptureErrors::description(error))}}
                         .dump()
                  << '\n';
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
