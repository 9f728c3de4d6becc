// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/AccessibilityCapture.h"
#include "skerra/capture/ax/SceneAccessibilityApi.h"
#include "skerra/core/ManualClock.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace skerra::testing {

// Runs the real AccessibilityCapture against a scripted scene, so tests need no desktop and no
// waiting. A test loads or parses a scene, builds a SceneHarness on it, calls trace() first if it
// wants trace files, captures, and unwraps the outcome with text(). Delays in the scene move a
// ManualClock, so timeouts are reached in virtual time. Each harness writes to its own temporary
// folder and removes it at the end.
inline std::string scenePath(const std::string& name) {
    // Without the variable the path is relative, so the tests must then be started from the
    // directory that contains tests/data.
    const char* data = std::getenv("SKERRA_TEST_DATA");
    return std::string(data != nullptr ? data : "tests/data") + "/scenes/" + name;
}

// Log lines kept for inspection.
class RecordingLogSink final : public LogSink {
public:
    // Locked so that a line may be written from one thread while a test reads from another.
    void write(Level level, std::string_view category, std::string_view message) override {
        const std::lock_guard lock(mutex_);
        lines_.push_back((level == Level::error ? "error " : "info ") + std::string(category) +
                         ": " + std::string(message));
    }
    // Returns a copy made under the lock, so the caller can walk through it while more lines
    // arrive.
    std::vector<std::string> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A capture service over a scene, on virtual time: the scene's delays advance the clock.
class SceneHarness {
public:
    // The scene API's delay callback holds this and uses the clock and the token, so a harness
    // must stay at one address. The default process number 1 keeps the scene's applications from
    // counting as this program, whose own elements are not captured.
    explicit SceneHarness(const ax::Scene& scene, std::int32_t ownProcessID = 1)
        : folder_(std::filesystem::temp_directory_path() /
                  ("skerra-capture-test-" + Uuid::random().string()))
        , api_(scene, [this](std::chrono::nanoseconds d) { clock_.sleepFor(d, neverCancelled_); })
        , diagnostics_(folder_, log_)
        , capture_(std::make_unique<AccessibilityCapture>(api_, clock_, preferences_, diagnostics_,
                                                          log_, ownProcessID)) {}

    // The service goes first, while the clock, log and diagnostics it was given still exist and
    // before its folder is deleted. The error code overload keeps a failed removal from throwing
    // out of the destructor.
    ~SceneHarness() {
        capture_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A scene that fails to load marks the test as failed but yields an empty scene, because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    static ax::Scene load(const std::string& name) {
        auto loaded = ax::Scene::load(scenePath(name));
        EXPECT_TRUE(loaded.scene.has_value()) << loaded.error;
        return loaded.scene ? std::move(*loaded.scene) : ax::Scene{};
    }
    static ax::Scene parse(std::string_view json) {
        auto loaded = ax::Scene::parse(json);
        EXPECT_TRUE(loaded.scene.has_value()) << loaded.error;
        return loaded.scene ? std::move(*loaded.scene) : ax::Scene{};
    }

    // Affects the captures made after it, so call it before capture().
    void trace() { preferences_.setValue("recordCaptureDiagnostics", true); }

    // Leaves the request's point at its default and sets the target instead, so the focused
    // element decides what is read. Blocks until the outcome is there.
    CaptureOutcome captureTextCursor(CaptureScope scope = CaptureScope::automatic()) {
        CaptureRequest request{{}, std::chrono::seconds(3), Uuid::random(), std::nullopt, scope};
        request.target = CaptureTarget::textCursor;
        return capture_->capture(request).get();
    }

    // Blocks on the future, so the notes and files of this capture can be read as soon as it
    // returns. The timeout is measured on the manual clock, and the default token is null.
    CaptureOutcome capture(Point point, CaptureScope scope = CaptureScope::automatic(),
                           std::optional<std::int32_t> source = std::nullopt,
                           std::chrono::nanoseconds timeout = std::chrono::seconds(3),
                           std::shared_ptr<CancellationToken> token = {}) {
        return capture_
            ->capture(CaptureRequest{point, timeout, Uuid::random(), source, scope},
                      std::move(token))
            .get();
    }

    std::vector<std::string> notes() const { return capture_->lastDiagnostics(); }
    // Matches a whole note, not a part of one.
    bool noted(std::string_view note) const {
        const auto all = notes();
        return std::find(all.begin(), all.end(), note) != all.end();
    }
    // A folder that does not exist gives an empty list and not an exception. The order of the
    // files is unspecified.
    std::vector<std::filesystem::path> traceFiles() const {
        std::vector<std::filesystem::path> files;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored)) {
            files.push_back(entry.path());
        }
        return files;
    }

    ManualClock& clock() { return clock_; }
    ax::SceneAccessibilityApi& api() { return api_; }
    AccessibilityCapture& service() { return *capture_; }
    RecordingLogSink& log() { return log_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    // Members are built in this order and destroyed in reverse: the folder, clock, token,
    // preferences and log must precede the API, diagnostics and service that refer to them.
    std::filesystem::path folder_;
    ManualClock clock_;
    CancellationToken neverCancelled_;
    MemoryPreferenceStore preferences_;
    RecordingLogSink log_;
    ax::SceneAccessibilityApi api_;
    CaptureDiagnostics diagnostics_;
    std::unique_ptr<AccessibilityCapture> capture_;
};

inline CapturedText text(const CaptureOutcome& outcome) {

    if (const auto* captured = std::get_if<CapturedText>(&outcome)) {
        return *captured;
    }
    ADD_FAILURE() << "capture failed: "
                  << (std::holds_alternative<CaptureFailure>(outcome)
                          ? std::string(
                                CaptureErrors::name(std::get<CaptureFailure>(outcome).error))
                          : std::string("cancelled"));
    return CapturedText{};
}

} // namespace skerra::testing
