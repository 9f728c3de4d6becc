// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/ApplicationFacts.h"
#include "skerra/capture/ax/Attribute.h"
#include "skerra/capture/ax/Element.h"
#include "skerra/capture/ax/Value.h"
#include "skerra/core/Geometry.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace skerra::ax {

// The status of a request, with the accessibility service's own numbering: 0 is success.
using Status = std::int32_t;

namespace Statuses {
inline constexpr Status success = 0;
inline constexpr Status failure = -25200;
inline constexpr Status illegalArgument = -25201;
inline constexpr Status invalidElement = -25202;
inline constexpr Status cannotComplete = -25204; // also what a messaging timeout gives
inline constexpr Status attributeUnsupported = -25205;
inline constexpr Status notImplemented = -25208;
inline constexpr Status apiDisabled = -25211;
inline constexpr Status noValue = -25212;
inline constexpr Status parameterizedAttributeUnsupported = -25213;
} // namespace Statuses

// A status and, on success, a value (which may itself be absent).
struct ValueAnswer {
    Status status = Statuses::failure;
    std::optional<Value> value;
};

struct ElementAnswer {
    Status status = Statuses::failure;
    std::optional<Element> element;
};

struct ProcessAnswer {
    Status status = Statuses::failure;
    std::int32_t processID = 0;
};

// What the reads that follow a read-ahead ask of each element: its frame, or its frame and its
// text.
enum class ReadAhead { frames, framesAndTexts };

struct SettableAnswer {
    Status status = Statuses::failure;
    bool settable = false;
};

// The accessibility port: exactly the platform operations the capture relies on. Every
// request may block until the other application answers, bounded by the messaging timeout
// of the element it goes through. Attributes, roles and subroles are the port's own
// (`Attribute`, `ElementRole`); a backend translates its vocabulary into them. Called from
// one thread at a time.
class AccessibilityApi {
public:
    virtual ~AccessibilityApi() = default;

    // True when this process may inspect other applications.
    virtual bool isProcessTrusted() = 0;
    // Asks the system to offer the user the permission; the outcome is not reported.
    virtual void requestTrust() = 0;

    // An element through which a hit test at any screen point reaches whichever
    // application is there.
    virtual Element systemWideElement() = 0;
    // The root element of the application with the given process identifier.
    virtual Element applicationElement(std::int32_t processID) = 0;
    // Every later request through `element` gives up after `seconds` with a failure
    // status instead of blocking longer.
    virtual Status setMessagingTimeout(const Element& element, float seconds) = 0;

    // The deepest element under the point; any status but success means no element.
    virtual ElementAnswer elementAtPosition(const Element& root, float x, float y) = 0;
    // The process that owns the element.
    virtual ProcessAnswer processID(const Element& element) = 0;

    virtual ValueAnswer attributeValue(const Element& element, Attribute attribute) = 0;
    virtual ValueAnswer parameterizedAttributeValue(const Element& element, Attribute attribute,
                                                    const Value& parameter) = 0;
    virtual SettableAnswer isAttributeSettable(const Element& element, Attribute attribute) = 0;
    virtual Status setAttributeValue(const Element& element, Attribute attribute,
                                     const Value& value) = 0;

    // The frames (and texts) of `elements` are about to be read, one element after another: a
    // backend whose every request waits for its answer may ask them all at once instead. It
    // asks nothing those reads would not, and what they read stays the same.
    virtual void readAhead(const std::vector<Element>& elements, ReadAhead what) {
        static_cast<void>(elements);
        static_cast<void>(what);
    }

    // What the desktop knows of the application whose window is under the point, asked only
    // after a capture there found nothing: its process and name, whether it is on the
    // accessibility bus and publishes anything, its toolkit and when it started. Needs no
    // accessibility bus. Absent where the backend cannot tell (no window there, or a backend
    // without processes of its own).
    virtual std::optional<ApplicationFacts> applicationFactsAt(Point point) {
        static_cast<void>(point);
        return std::nullopt;
    }
};

} // namespace skerra::ax
