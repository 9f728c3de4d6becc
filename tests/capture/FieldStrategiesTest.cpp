// SPDX-License-Identifier: GPL-3.0-or-later
// A text area too long to read whole is read in windows around the point: the passage is the
// one the whole text gives, and the whole text is read only where a window cannot settle it.
#include "SceneHarness.h"
#include "skerra/core/MarkdownSections.h"
#include "skerra/core/TextBlockResolver.h"
#include "skerra/core/Utf16.h"

#include <nlohmann/json.hpp>
#include <string>

namespace skerra {
namespace {

using nlohmann::json;
using testing::SceneHarness;

constexpr double lineHeight = 20;

// A long document of one-line paragraphs with, at `long` (when given), a paragraph of
// `longLength` characters laid out 100 to a line.
struct Document {
    std::u16string text;
    std::u16string longParagraph;
};

Document document(int paragraphs, int longAt = -1, std::size_t longLength = 0) {
    Document made;
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0) {
            made.text += u"\n\n";
        }
        if (i == longAt) {
            std::u16string words;
            while (words.size() < longLength) {
                words += u"word ";
            }
            words.resize(longLength);
            words.back() = u'.';
            made.longParagraph = words;
            made.text += words;
        } else {
            made.text += Utf16::fromUtf8("Paragraph " + std::to_string(i) +
                                         " tells the harbour log of its day.");
        }
    }
    return made;
}

ax::Scene sceneOf(const std::u16string& text, bool valueFails) {
    json area = {{"role", "AXTextArea"},
                 {"frame", {{0, 0}, {2000, 2000000}}},
                 {"layout", {{"wrapColumn", 100}}},
                 {"value", Utf16::toUtf8(text)}};
    if (valueFails) {
        area["failures"] = {{"AXValue", -25204}};
    }
    json scene = {
        {"applications",
         json::array({{{"processID", 300},
                       {"windows", json::array({{{"role", "AXWindow"},
                                                 {"frame", {{0, 0}, {2000, 2000000}}},
                                                 {"children", json::array({area})}}})}}})}};
    return SceneHarness::parse(scene.dump());
}

// The point on the visual line holding `index`, as the layout places it.
Point pointAt(const std::u16string& text, std::int64_t index) {
    double row = 0;
    std::int64_t column = 0;
    for (std::int64_t i = 0; i < index; ++i) {
        if (text[static_cast<std::size_t>(i)] == u'\n') {
            ++row;
            column = 0;
        } else if (++column == 100) {
            ++row;
            column = 0;
        }
    }
    return Point{4 + 8.0 * static_cast<double>(column), row * lineHeight + 5};
}

std::int64_t indexOf(const std::u16string& text, const std::u16string& part) {
    return static_cast<std::int64_t>(text.find(part));
}

TEST(FieldStrategies, LongTextAreaGivesTheWholeTextsParagraphWithoutReadingItWhole) {
    // "AXValue" fails: only the windows are read.
    const Document long4000 = document(1200, 600, 3500);
    struct Row {
        const char* name;
        std::u16string text;
        std::int64_t index;
    };
    const Document plain = document(1200);
    const std::u16string astral = u"\U0001F600\U0001F600 smiles\n\n" + plain.text;
    const Row rows[] = {
        {"the middle", plain.text, indexOf(plain.text, u"Paragraph 600 ") + 3},
        {"the first paragraph", plain.text, 2},
        {"the last paragraph", plain.text, indexOf(plain.text, u"Paragraph 1199 ") + 20},
        // A paragraph longer than the first window's reach after the point, and before it.
        {"a paragraph past the first window's end", long4000.text,
         indexOf(long4000.text, long4000.longParagraph) + 50},
        {"a paragraph before the first window's start", long4000.text,
         indexOf(long4000.text, long4000.longParagraph) + 3400},
        {"characters outside the BMP before it", astral, indexOf(astral, u"Paragraph 900 ") + 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_GT(row.text.size(), 32768U);
        SceneHarness harness(sceneOf(row.text, true));
        const CapturedText captured = testing::text(harness.capture(pointAt(row.text, row.index)));
        const auto whole = TextBlockResolver::paragraph(row.text, row.index);
        ASSERT_TRUE(whole);
        EXPECT_EQ(Utf16::toUtf8(captured.text), Utf16::toUtf8(whole->text));
        EXPECT_EQ(captured.method, "paragraph");
        for (const CaptureScope scope : {CaptureScope::paragraph()}) {
            EXPECT_EQ(testing::text(harness.capture(pointAt(row.text, row.index), scope)).text,
                      whole->text);
        }
    }
}

TEST(FieldStrategies, LongTextAreaIsReadWholeWhereAWindowCannotSettleThePassage) {
    struct Row {
        const char* name;
        std::u16string text;
        std::int64_t index;
        CaptureScope scope;
        const char* method; // the whole text's answer; empty for an error
    };
    const Document plain = document(1200);
    // A section whose heading lies far outside the first window around the point.
    std::u16string markdown = plain.text;
    markdown.insert(static_cast<std::size_t>(indexOf(markdown, u"Paragraph 700 ")), u"# Next\n\n");
    markdown.insert(static_cast<std::size_t>(indexOf(markdown, u"Paragraph 500 ")), u"# Log\n\n");
    // A heading line under the point could open a section: the code fences above decide.
    const std::u16string headed = plain.text.substr(0, 40000) +
                                  u"\n\n## Deep heading\n\nIts body.\n\n## After\n\n" + plain.text;
    const Document tooLong = document(1200, 600, 5000);
    const Row rows[] = {
        {"a section", markdown, indexOf(markdown, u"Paragraph 600 "), CaptureScope::section(),
         "markdown section"},
        {"a heading line", headed, indexOf(headed, u"Deep heading"), CaptureScope::automatic(),
         "markdown section"},
        {"a paragraph too long to read", tooLong.text,
         indexOf(tooLong.text, tooLong.longParagraph) + 4000, CaptureScope::paragraph(), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SceneHarness harness(sceneOf(row.text, false));
        const CaptureOutcome outcome = harness.capture(pointAt(row.text, row.index), row.scope);
        if (*row.method == '\0') {
            ASSERT_TRUE(std::holds_alternative<CaptureFailure>(outcome));
            EXPECT_EQ(std::get<CaptureFailure>(outcome).error, CaptureError::tooLarge);
            continue;
        }
        const CapturedText captured = testing::text(outcome);
        EXPECT_EQ(captured.method, row.method);
        const auto section = MarkdownSections::section(
            row.text, row.index, std::nullopt, row.scope.kind == CaptureScope::Kind::section);
        ASSERT_TRUE(section);
        EXPECT_EQ(captured.text, section->text);
    }
}

} // namespace
} // namespace skerra
