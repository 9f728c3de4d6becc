// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Ways of reading a fuzzer's bytes as the inputs the targets take.
namespace skerra::fuzz {

// The bytes as they stand, for parsers of files.
inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A text as another application hands it over. Input starting with 0xFF is read as pairs of
// bytes, each a UTF-16 code unit, lone surrogates and NULs included; any other input as
// UTF-8, so that the seed documents are read as the texts they are.
std::u16string text(std::string_view input);

// A position taken from the end of the input, which then shrinks: mostly inside a short
// text, sometimes before it or far beyond it.
std::int64_t takeIndex(std::string_view& input);

// The input split at NUL bytes, as the arguments of a command line are.
inline std::vector<std::string> arguments(std::string_view input) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        result.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// Stops the fuzzer with the reason when a promised property does not hold.
[[noreturn]] void fail(const std::string& reason);

inline void check(bool condition, const char* what) {
    if (!condition) {
        fail(what);
    }
}

} // namespace skerra::fuzz
