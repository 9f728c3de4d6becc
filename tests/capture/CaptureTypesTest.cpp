// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/CaptureError.h"
#include "skerra/capture/CapturedText.h"
#include "skerra/capture/ReadingScope.h"

#include <gtest/gtest.h>

namespace skerra {
namespace {

// Pins down the small value types of a capture: the scope derived from a method name, the cleaning
// of captured text, and the names and descriptions of scopes and errors. The tests call plain
// functions and need no scene or capture service.
TEST(CapturedText, ScopeFollowsMethod) {
    const struct {
        const char* method;
        ReadingScope scope;
    } rows[] = {
        {"selected text", ReadingScope::selection},
        {"markdown section", ReadingScope::section},
        {"heading section", ReadingScope::section},
        {"paragraph stack", ReadingScope::context},
        {"single-line field", ReadingScope::paragraph},
        {"inline paragraph", ReadingScope::paragraph},
        {"text element", ReadingScope::paragraph},
        {"control text", ReadingScope::paragraph},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(captured(u"x", Rect{}, 1, row.method, 1).scope, row.scope) << row.method;
    }
}

// A null becomes a space one for one, so the length and all offsets stay valid; leading spaces and
// the final line feed are not trimmed.
TEST(CapturedText, NullCellsBecomeSpacesAndNothingElseChanges) {
    // The explicit length 6 is needed: without it the string would end at the embedded null, after
    // " a".
    const CapturedText text = captured(std::u16string(u" a\0b \n", 6), Rect{}, 7, "paragraph", 1);
    EXPECT_EQ(text.text, u" a b \n");
    EXPECT_EQ(text.processID, 7);
}

// Text that differs only in case gives no value instead of a near match or a default, and so does
// empty text.
TEST(ReadingScope, RawValuesAreExactAndCaseSensitive) {
    EXPECT_EQ(ReadingScopes::fromRawValue("context"), ReadingScope::context);
    EXPECT_EQ(ReadingScopes::rawValue(ReadingScope::selection), "selection");
    EXPECT_EQ(ReadingScopes::fromRawValue("Paragraph"), std::nullopt);
    EXPECT_EQ(ReadingScopes::fromRawValue(""), std::nullopt);
}

// The description is a sentence for people, while the name is the enumerator's own spelling and
// can be turned back into the value.
TEST(CaptureError, DescriptionsAndNames) {
    EXPECT_EQ(CaptureErrors::description(CaptureError::tooLarge),
              "This app exposed a whole pane instead of a paragraph.");
    EXPECT_EQ(CaptureErrors::fromName("positionUnavailable"), CaptureError::positionUnavailable);
    EXPECT_EQ(CaptureErrors::name(CaptureError::protectedField), "protectedField");
}

} // namespace
} // namespace skerra
