// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureTrace.h"
#include "skerra/capture/CapturedText.h"
#include "skerra/capture/ax/AccessibilityApi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skerra {

// The notes and, when diagnostics are on, the trace of one capture at a time. Bounded: at
// most 48 distinct notes, 128 nodes, 24 candidates, 4000 characters per stored string or
// candidate text, and 64,000 characters of attribute and fixture text per capture.
class CaptureRecorder {
public:
    static constexpr std::size_t maximumNotes = 48;
    static constexpr std::size_t maximumNodes = 128;
    static constexpr std::size_t maximumCandidates = 24;
    static constexpr std::size_t maximumStringCharacters = 4000;
    static constexpr std::int64_t characterBudget = 64000;
    static constexpr std::size_t maximumRecordedChildren = 64;

    // Starts a capture: clears the notes and the observed elements, resets the budget and
    // opens a trace when `traced`.
    void begin(bool traced, Uuid requestID, Point point,
               std::chrono::system_clock::time_point timestamp);
    // Ends the capture: the trace (when one was open) with its elapsed time, its events and
    // its result ("cancelled" or "unavailable" when no passage was built), and closes it.
    std::optional<CaptureTrace> finish(double elapsedMilliseconds, bool cancelled);

    bool tracing() const { return trace_.has_value(); }
    const std::vector<std::string>& notes() const { return notes_; }
    const std::optional<CaptureTrace>& trace() const { return trace_; }
    std::int64_t remainingCharacters() const { return remaining_; }

    // Adds a note unless it is already there or 48 are held.
    void note(std::string text);
    // The element's trace node number, giving it one when it is new and fewer than 128
    // elements have one; none without a trace.
    std::optional<std::int64_t> nodeID(const ax::Element& element);
    void recordAttribute(const ax::Element& element, ax::Attribute attribute, ax::Status status,
                         const std::optional<ax::Value>& value);
    void recordParameterFailure(const ax::Element& element, ax::Attribute attribute,
                                ax::Status status);
    void recordBounds(const ax::Element& element, const Rect& bounds);
    void recordAttributedKeys(const ax::Element& element, std::vector<std::string> keys);
    void recordCandidate(std::string method, std::optional<CaptureFixture> fixture,
                         const std::optional<std::u16string>& text, const Rect& bounds,
                         bool accepted);
    void setProcessID(std::int32_t processID);
    void setAncestors(const std::vector<ax::Element>& chain);
    void setResult(const std::string& method);
    void setLanguage(const std::string& language);
    // Builds a result passage (see `skerra::captured`) and records its method as the
    // trace's result.
    CapturedText captured(std::u16string text, const Rect& bounds, std::int32_t processID,
                          std::string method, std::int64_t blockCount);

private:
    AXNodeTrace* node(const ax::Element& element);

    std::vector<std::string> notes_;
    std::optional<CaptureTrace> trace_;
    std::vector<ax::Element> observed_;
    std::int64_t remaining_ = characterBudget;
};

} // namespace skerra
