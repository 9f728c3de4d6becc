// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skerra {

// A 128-bit identifier written in its canonical 36-character upper-case form.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // A new random (version 4) identifier.
    static Uuid random();
    // Reads the canonical hyphenated form, in either case.
    static std::optional<Uuid> parse(std::string_view text);
    // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string string() const;

    friend bool operator==(const Uuid&, const Uuid&) = default;
};

} // namespace skerra
