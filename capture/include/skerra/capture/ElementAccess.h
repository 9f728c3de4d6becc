// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureRecorder.h"
#include "skerra/capture/ax/AccessibilityApi.h"
#include "skerra/core/CancellationToken.h"
#include "skerra/core/Clock.h"
#include "skerra/core/InlineTextNode.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace skerra {

// The one layer through which a capture talks to another application. Every request first
// passes the gate (not cancelled, strictly before the deadline) and sends nothing when it is
// closed; answers of an unexpected kind become absent; failures leave a note
// ("AXValue=-25204") and, when tracing, an entry in the trace.
class ElementAccess {
public:
    ElementAccess(ax::AccessibilityApi& api, const Clock& clock, const CancellationToken& token,
                  std::chrono::nanoseconds deadline, CaptureRecorder& recorder)
        : api_(api)
        , clock_(clock)
        , token_(token)
        , deadline_(deadline)
        , recorder_(recorder) {}

    // Whether another request may be sent now.
    bool open() const;
    bool cancelled() const { return token_.isCancelled(); }
    bool beforeDeadline() const { return clock_.now() < deadline_; }
    ax::AccessibilityApi& api() { return api_; }
    CaptureRecorder& recorder() { return recorder_; }

    std::optional<ax::Value> attribute(const ax::Element& element, ax::Attribute attribute);
    // The whole answer, for a caller that tells "nothing there" (`noValue`) from "not
    // answered"; a closed gate answers `cannotComplete` without asking.
    ax::ValueAnswer answer(const ax::Element& element, ax::Attribute attribute);
    std::optional<std::u16string> string(const ax::Element& element, ax::Attribute attribute);
    std::optional<ax::Element> elementAttribute(const ax::Element& element,
                                                ax::Attribute attribute);
    // The element's role; `unknown` when it has none or it cannot be read.
    ElementRole role(const ax::Element& element);
    ElementSubrole subrole(const ax::Element& element);
    std::vector<ax::Element> children(const ax::Element& element);
    // The first non-empty of "AXValue" (when allowed), "AXTitle", "AXDescription", as read.
    std::u16string textValue(const ax::Element& element, bool allowValue);
    // The element's frame from "AXPosition" and "AXSize"; the zero rectangle without one.
    Rect frame(const ax::Element& element);
    std::optional<ax::Value> parameter(const ax::Element& element, ax::Attribute attribute,
                                       const ax::Value& value);
    std::optional<TextRange> characterRange(const ax::Element& element, Point point);
    std::optional<Rect> rangeBounds(const ax::Element& element, TextRange range);
    std::optional<ax::Element> elementAt(Point point, const ax::Element& root);
    // A copy of the inline text below `element`, read within `depth` <= 7 and a budget of
    // elements shared by the whole recursion; a part that does not fit is incomplete.
    InlineTextNode inlineTree(const ax::Element& element, int depth, int& budget);

    static std::optional<TextRange> cfRange(const std::optional<ax::Value>& value);
    // A packed rectangle that is neither empty nor infinite.
    static std::optional<Rect> rectangle(const std::optional<ax::Value>& value);
    static std::string statusNote(std::string_view name, ax::Status status);
    static std::string statusNote(ax::Attribute attribute, ax::Status status);

private:
    InlineTextNode leaf(ElementRole role, const ax::Element& element, bool allowValue,
                        const Rect& bounds);

    ax::AccessibilityApi& api_;
    const Clock& clock_;
    const CancellationToken& token_;
    std::chrono::nanoseconds deadline_;
    CaptureRecorder& recorder_;
};

} // namespace skerra
