// SPDX-License-Identifier: GPL-3.0-or-later
#include "SceneHarness.h"
#include "skerra/core/Utf16.h"

#include <nlohmann/json.hpp>

namespace skerra {
namespace {

using nlohmann::json;
using testing::SceneHarness;

// Checks which passage, method name or error a capture at the text cursor gives. Case tables name
// the focused element, its selected range and the scope; each row builds a desktop as JSON, parses
// it into a scene, and runs `captureTextCursor` on a harness over that scene. Caret offsets are
// looked up from words of the text instead of being written as numbers, so they move along when
// the text is edited. The last test builds a scene of its own, with a long text whose value cannot
// be read whole.
constexpr const char* editorText = "# Notes\n\n"
                                   "First paragraph of the notes.\n\n"
                                   "Second paragraph, where the caret rests.\n"
                                   "It runs on over a second line.\n\n"
                                   "\n\n"
                                   "Third paragraph.\n\n"
                                   "## Later\n\n"
                                   "Closing words.";

// UTF-16 index of `part` in the editor's text.
std::int64_t at(const char* part) {
    // The byte index from `find` equals the UTF-16 index only while `editorText` is plain ASCII;
    // one wider character would shift the carets after it. The first match counts, and a part that
    // does not occur turns npos into -1 without failing the test here.
    return static_cast<std::int64_t>(std::string_view(editorText).find(part));
}

// A desktop whose focused element is `focused`, in an application (process 300) whose window
// holds a text area with the editor's text, a one-line field, a password field and a button.
ax::Scene desktop(const std::string& focused, json selectedRange) {
    // The three text elements share one range, so `focused` alone decides which of them is read;
    // the button has no range.
    const json editor = {
        {"id", "editor"},      {"role", "AXTextArea"},
        {"value", editorText}, {"frame", {{10, 10}, {600, 400}}},
        {"layout", true},      {"attributes", {{"AXSelectedTextRange", selectedRange}}}};
    // The spaces at both ends let the one-line case show that the passage comes back trimmed.
    const json field = {{"id", "field"},
                        {"role", "AXTextField"},
                        {"value", "  one line of a field  "},
                        {"frame", {{10, 420}, {300, 24}}},
                        {"attributes", {{"AXSelectedTextRange", selectedRange}}}};
    // The value and range are present as in the plain field; only the subrole marks it as a
    // password, and that has to be enough for `protectedField`.
    const json password = {{"id", "password"},
                           {"role", "AXTextField"},
                           {"subrole", "AXSecureTextField"},
                           {"value", "hunter2"},
                           {"frame", {{10, 450}, {300, 24}}},
                           {"attributes", {{"AXSelectedTextRange", selectedRange}}}};
    const json button = {{"id", "button"},
                         {"role", "AXButton"},
                         {"title", "Save"},
                         {"frame", {{10, 480}, {80, 24}}}};
    // `json::array` spells out that applications and windows are lists, because nlohmann reads a
    // brace list of pairs that start with a string as an object.
    json scene = {
        {"applications",
         json::array(
             {{{"processID", 300},
               {"windows", json::array({{{"role", "AXWindow"},
                                         {"frame", {{0, 0}, {1000, 800}}},
                                         {"children", {editor, field, password, button}}}})}}})}};
    // With no focus the key is left out altogether, not set to an id that matches no element.
    if (!focused.empty()) {
        scene["focused"] = focused;
    }
    return SceneHarness::parse(scene.dump());
}

// The pair is start and length, not start and end. Length 0 is a bare caret; `caret(at("caret
// rests"), 11)` starts at 68 and ends before 79, which leaves out the full stop.
json caret(std::int64_t index, std::int64_t length = 0) {
    return {{"range", {index, length}}};
}

TEST(TextCursorCapture, PassagesAtTheCaretAndTheSelection) {
    const struct {
        const char* name;
        const char* focused;
        json range;
        CaptureScope scope;
        const char* text;
        const char* method;
        // Blocks are parted by blank lines, not by single line feeds: the paragraph of two lines
        // counts 1, a heading with the paragraph below it 2. Asking for 5 blocks from "## Later"
        // gives 2, as no more follow.
        std::int64_t blockCount;
    } rows[] = {
        {"caret inside a paragraph", "editor", caret(at("where the caret")),
         CaptureScope::automatic(),
         "Second paragraph, where the caret rests.\nIt runs on over a second line.", "paragraph",
         1},
        {"caret just after the paragraph's last character", "editor", caret(at("\n\n\n\nThird")),
         CaptureScope::automatic(),
         "Second paragraph, where the caret rests.\nIt runs on over a second line.", "paragraph",
         1},
        {"caret on a heading line: its section", "editor", caret(at("Later")),
         CaptureScope::automatic(), "## Later\n\nClosing words.", "markdown section", 2},
        {"section scope: the nearest heading above the caret", "editor", caret(at("Closing") + 4),
         CaptureScope::section(), "## Later\n\nClosing words.", "markdown section", 2},
        {"two blocks from the caret's paragraph over blank lines", "editor",
         caret(at("First paragraph") + 3), CaptureScope::blocks(2),
         "First paragraph of the notes.\n\nSecond paragraph, where the caret rests.\n"
         "It runs on over a second line.",
         "paragraph stack", 2},
        {"more blocks than follow", "editor", caret(at("## Later")), CaptureScope::blocks(5),
         "## Later\n\nClosing words.", "paragraph stack", 2},
        {"a selection is read as selected", "editor", caret(at("caret rests"), 11),
         CaptureScope::automatic(), "caret rests", "selected text", 1},
        {"a selection in paragraph scope reads its paragraph", "editor",
         caret(at("caret rests"), 11), CaptureScope::paragraph(),
         "Second paragraph, where the caret rests.\nIt runs on over a second line.", "paragraph",
         1},
        {"a one-line field reads whole", "field", caret(3), CaptureScope::automatic(),
         "one line of a field", "single-line field", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SceneHarness harness(desktop(row.focused, row.range));
        const CaptureOutcome outcome = harness.captureTextCursor(row.scope);
        const auto* captured = std::get_if<CapturedText>(&outcome);
        // Stops the whole test, later rows included, because the checks below dereference the
        // pointer.
        ASSERT_NE(captured, nullptr);
        EXPECT_EQ(Utf16::toUtf8(captured->text), row.text);
        EXPECT_EQ(captured->method, row.method);
        EXPECT_EQ(captured->blockCount, row.blockCount);
        EXPECT_EQ(captured->processID, 300);
    }
}

// `unavailable` stands for a focus that gives no text to read, `positionUnavailable` for readable
// text with no passage at the caret. The blank-line row puts the caret at 111 + 2 = 113, the
// middle one of three empty lines, so it touches neither neighbouring paragraph.
TEST(TextCursorCapture, Errors) {
    const struct {
        const char* name;
        const char* focused;
        json range;
        // The process the harness takes for its own. 1 does not occur in the scene; 300 is the
        // scene's application, which turns an otherwise readable editor into a refused one.
        std::int32_t ownProcess;
        CaptureScope scope;
        CaptureError error;
    } rows[] = {
        {"nothing focused", "", caret(0), 1, CaptureScope::automatic(), CaptureError::unavailable},
        {"a control without text or caret", "button", nullptr, 1, CaptureScope::automatic(),
         CaptureError::unavailable},
        {"a password field, even with a selection", "password", caret(0, 4), 1,
         CaptureScope::automatic(), CaptureError::protectedField},
        {"this program's own field", "editor", caret(3), 300, CaptureScope::automatic(),
         CaptureError::unavailable},
        {"caret on blank lines", "editor", caret(at("\n\n\n\nThird") + 2), 1,
         CaptureScope::automatic(), CaptureError::positionUnavailable},
        {"section scope without a heading above", "field", caret(2), 1, CaptureScope::section(),
         CaptureError::positionUnavailable},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SceneHarness harness(desktop(row.focused, row.range), row.ownProcess);
        const CaptureOutcome outcome = harness.captureTextCursor(row.scope);
        const auto* failed = std::get_if<CaptureFailure>(&outcome);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->error, row.error);
    }
}

TEST(TextCursorCapture, LongTextAreaGivesTheCaretsParagraphFromAWindow) {
    // "AXValue" fails: the paragraph can come only from windows around the caret.
    std::u16string text;
    // The separator goes before each entry but the first, so the text ends in a full stop and a
    // caret at `text.size()` is right behind the last entry.
    for (int i = 0; i < 1500; ++i) {
        // The emoji takes 4 bytes in UTF-8 but 2 units in UTF-16. An offset counted in bytes would
        // be 1400 too far by entry 700, so a mix-up of the two lands in another paragraph.
        text += (i == 0 ? u"" : u"\n\n") +
                Utf16::fromUtf8("Entry " + std::to_string(i) + " \xF0\x9F\x98\x80 of the log.");
    }
    const auto index = [&](const char* part) {
        return static_cast<std::int64_t>(text.find(Utf16::fromUtf8(part)));
    };
    struct Row {
        const char* name;
        std::int64_t caret;
        const char* paragraph;
    };
    // Going back 2 from "Entry 701 " skips the two line feeds and puts the caret right behind
    // entry 700, which must still be the paragraph found.
    const Row rows[] = {
        {"inside a paragraph", index("Entry 700 ") + 4, "Entry 700 \xF0\x9F\x98\x80 of the log."},
        {"right after a paragraph's end", index("Entry 701 ") - 2,
         "Entry 700 \xF0\x9F\x98\x80 of the log."},
        {"at the text's end", static_cast<std::int64_t>(text.size()),
         "Entry 1499 \xF0\x9F\x98\x80 of the log."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const json editor = {
            {"id", "editor"},
            {"role", "AXTextArea"},
            {"value", Utf16::toUtf8(text)},
            {"frame", {{10, 10}, {600, 400}}},
            {"failures", {{"AXValue", -25204}}},
            {"attributes", {{"AXSelectedTextRange", {{"range", {row.caret, 0}}}}}}};
        const json scene = {
            {"focused", "editor"},
            {"applications",
             json::array({{{"processID", 300},
                           {"windows", json::array({{{"role", "AXWindow"},
                                                     {"frame", {{0, 0}, {1000, 800}}},
                                                     {"children", {editor}}}})}}})}};
        SceneHarness harness(SceneHarness::parse(scene.dump()));
        // A bare caret must give the same paragraph in both scopes, and the second capture runs on
        // the harness the first one used.
        for (const CaptureScope scope : {CaptureScope::automatic(), CaptureScope::paragraph()}) {
            const CapturedText read = testing::text(harness.captureTextCursor(scope));
            EXPECT_EQ(Utf16::toUtf8(read.text), row.paragraph);
            EXPECT_EQ(read.method, "paragraph");
        }
    }
}

} // namespace
} // namespace skerra
