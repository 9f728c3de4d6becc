// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/Uuid.h"
#include "skerra/core/CaptureFixture.h"
#include "skerra/core/Geometry.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skerra {

// What a traced capture read from one accessibility element.
struct AXNodeTrace {
    std::int64_t id = 0;
    std::map<std::string, std::u16string> strings;
    std::map<std::string, std::int64_t> stringLengths; // UTF-16 code units
    std::map<std::string, std::int32_t> errors;
    std::vector<std::string> truncatedAttributes;
    std::optional<Rect> bounds;
    std::optional<std::vector<std::int64_t>> children;
    std::optional<std::int64_t> parent;
    std::optional<std::int64_t> focusedElement;
    std::optional<std::array<std::int64_t, 2>> selectedTextRange;
    std::optional<std::vector<std::string>> attributedKeys;

    friend bool operator==(const AXNodeTrace&, const AXNodeTrace&) = default;
};

// One passage a strategy produced, accepted or not, with the inputs that rebuild it.
struct CaptureCandidateTrace {
    std::string method;
    std::optional<CaptureFixture> fixture;
    std::optional<std::u16string> observedText;
    Rect bounds;
    bool accepted = false;

    friend bool operator==(const CaptureCandidateTrace&, const CaptureCandidateTrace&) = default;
};

// The record of one capture: request, elements read, candidates, notes and outcome.
struct CaptureTrace {
    std::int64_t schemaVersion = 1;
    Uuid id;
    Uuid requestID;
    std::chrono::system_clock::time_point timestamp;
    Point point;
    std::optional<std::int32_t> processID;
    std::vector<std::int64_t> ancestors;
    std::vector<AXNodeTrace> nodes;
    std::vector<CaptureCandidateTrace> candidates;
    std::vector<std::string> events;
    std::optional<std::string> result;
    std::optional<std::string> language; // of the result's text, when the application gave one
    std::optional<double> elapsedMilliseconds;

    friend bool operator==(const CaptureTrace&, const CaptureTrace&) = default;
};

} // namespace skerra
