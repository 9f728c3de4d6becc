// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/Utf16.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace skerra::Utf16 {

// Converts between UTF-8 and UTF-16 through ICU and reads single code points. Both conversions
// size the output for the worst case, replace ill-formed input with U+FFFD and shrink to the
// length ICU reports, or to empty on failure.
std::u16string fromUtf8(std::string_view utf8) {
    std::u16string out;
    if (utf8.empty()) {
        return out;
    }
    out.resize(utf8.size());
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::string toUtf8(std::u16string_view utf16) {
    std::string out;
    if (utf16.empty()) {
        return out;
    }
    // A single unit needs at most three bytes, U+FFFD included; a surrogate pair needs four for
    // its two units.
    out.resize(utf16.size() * 3);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf16.data(),
                       static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

// `index` must be below text.size(). An unpaired surrogate is returned as it stands, with a length
// of one unit.
char32_t codePointAt(std::u16string_view text, std::size_t index, std::size_t* units) {
    const char16_t lead = text[index];
    if (U16_IS_LEAD(lead) && index + 1 < text.size() && U16_IS_TRAIL(text[index + 1])) {
        if (units != nullptr) {
            *units = 2;
        }
        return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(lead, text[index + 1]));
    }
    if (units != nullptr) {
        *units = 1;
    }
    return lead;
}

} // namespace skerra::Utf16
