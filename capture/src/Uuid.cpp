// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/Uuid.h"

#include <mutex>
#include <random>

namespace skerra {

// Makes, reads and prints 16-byte UUIDs. random() fills the bytes from one generator shared by the
// whole process, then sets the version and variant bits. parse() and string() convert from and to
// the 36-character form with hyphens. parse() takes both letter cases but string() writes upper
// case, so a round trip may change the text.
Uuid Uuid::random() {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    Uuid uuid;
    {
        // The generator's state is shared between threads, and drawing from it changes it.
        const std::lock_guard lock(mutex);
        for (std::size_t i = 0; i < 16; i += 8) {
            std::uint64_t word = generator();
            for (std::size_t j = 0; j < 8; ++j) {
                uuid.bytes[i + j] = static_cast<std::uint8_t>(word & 0xff);
                word >>= 8;
            }
        }
    }
    // Marks version 4 in the high half of byte 6 (0xAB becomes 0x4B) and the variant in the top
    // two bits of byte 8 (0xFF becomes 0xBF).
    uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0f) | 0x40);
    uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3f) | 0x80);
    return uuid;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    Uuid uuid;
    std::size_t byte = 0;
    // The body advances `i` itself, by one for a hyphen and by two for a byte.
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        int value = 0;
        for (std::size_t k = 0; k < 2; ++k, ++i) {
            const char c = text[i];
            int digit = -1;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            }
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + digit;
        }
        uuid.bytes[byte++] = static_cast<std::uint8_t>(value);
    }
    return uuid;
}

std::string Uuid::string() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Bytes 4, 6, 8 and 10 are those that follow the hyphens at text positions 8, 13, 18 and
        // 23.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out += '-';
        }
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0f];
    }
    return out;
}

} // namespace skerra
