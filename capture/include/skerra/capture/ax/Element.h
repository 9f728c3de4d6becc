// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace skerra::ax {

// An opaque, reference-counted handle to one node of another application's accessibility
// tree (the system-wide element and application elements included). Two handles are the
// same element when their identities are equal; the backend chooses identities so that
// this matches its own notion of object equality. The payload keeps the backend's object
// alive for as long as any handle to it exists.
class Element {
public:
    Element() = default;
    explicit Element(std::uint64_t identity, std::shared_ptr<const void> payload = {})
        : identity_(identity)
        , payload_(std::move(payload)) {}

    std::uint64_t identity() const { return identity_; }
    const std::shared_ptr<const void>& payload() const { return payload_; }

    friend bool operator==(const Element& a, const Element& b) {
        return a.identity_ == b.identity_;
    }

private:
    std::uint64_t identity_ = 0;
    std::shared_ptr<const void> payload_;
};

} // namespace skerra::ax

template <>
struct std::hash<skerra::ax::Element> {
    std::size_t operator()(const skerra::ax::Element& element) const noexcept {
        return std::hash<std::uint64_t>{}(element.identity());
    }
};
