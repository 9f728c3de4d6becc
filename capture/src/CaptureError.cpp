// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/CaptureError.h"

#include <array>

namespace skerra::CaptureErrors {

namespace {

// Ties each capture error to its stable name and the sentence shown for it. The functions below
// all search one table, by error or by name, so the two directions cannot disagree.
struct Entry {
    CaptureError error;
    std::string_view name;
    std::string_view description;
};

constexpr std::array<Entry, 5> entries{{
    {CaptureError::permission, "permission",
     "Allow Accessibility access to read text in other apps."},
    {CaptureError::unavailable, "unavailable",
     "This app did not expose a readable text block here."},
    {CaptureError::protectedField, "protectedField", "Protected text fields cannot be read."},
    {CaptureError::tooLarge, "tooLarge", "This app exposed a whole pane instead of a paragraph."},
    {CaptureError::positionUnavailable, "positionUnavailable",
     "Text is available, but Skerra could not locate the paragraph at the pointer."},
}};

// An error missing from the table is answered with the second entry, unavailable, so the order of
// the first two entries matters.
const Entry& entry(CaptureError error) {
    for (const Entry& e : entries) {
        if (e.error == error) {
            return e;
        }
    }
    return entries[1];
}

} // namespace

std::string_view description(CaptureError error) {
    return entry(error).description;
}

std::string_view name(CaptureError error) {
    return entry(error).name;
}

// The match is exact: "tooLarge" is found, "toolarge" gives nothing.
std::optional<CaptureError> fromName(std::string_view value) {
    for (const Entry& e : entries) {
        if (e.name == value) {
            return e.error;
        }
    }
    return std::nullopt;
}

} // namespace skerra::CaptureErrors
