// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/CaptureTraceJson.h"

#include "SceneHarness.h"
#include "skerra/capture/PrettyJson.h"
#include "skerra/core/Graphemes.h"
#include "skerra/core/Utf16.h"

#include <fstream>
#include <sys/stat.h>

namespace skerra {
namespace {

using nlohmann::json;

// Checks the JSON form of a capture trace from both ends: the exact text written for a small trace
// built by hand, and the files that real captures leave on disk. The file tests switch tracing on
// in a SceneHarness, capture, parse the file found in the harness folder, then decode its fixtures
// and resolve them again. A fixture must therefore hold enough to reproduce the captured text
// without the scene.
TEST(CaptureTraceJson, WrittenFormat) {
    CaptureTrace trace;
    trace.id = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    trace.requestID = *Uuid::parse("00000000-0000-4000-8000-00000000000A");
    // The last three digits are milliseconds and must come back as ".123" in the UTC text, so the
    // writer may not round to seconds.
    trace.timestamp =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(1740837909123));
    trace.point = Point{10.5, 20};
    AXNodeTrace node;
    // Holds a slash and quotes to show both escapes: the slash is written as \/ and each quote as
    // \".
    node.strings["AXValue"] = u"a/b \"q\"";
    trace.nodes.push_back(node);
    trace.events = {"roles=AXTextArea"};
    const std::string written = CaptureTraceJson::write(trace);
    // Compared character by character: keys are sorted, empty containers stay on one line, UUIDs
    // are in upper case, unset optional members such as a node's parent are left out, and the text
    // ends with a line feed.
    EXPECT_EQ(written, R"({
  "ancestors" : [],
  "candidates" : [],
  "events" : [
    "roles=AXTextArea"
  ],
  "id" : "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
  "nodes" : [
    {
      "errors" : {},
      "id" : 0,
      "stringLengths" : {},
      "strings" : {
        "AXValue" : "a\/b \"q\""
      },
      "truncatedAttributes" : []
    }
  ],
  "point" : [
    10.5,
    20
  ],
  "requestID" : "00000000-0000-4000-8000-00000000000A",
  "schemaVersion" : 1,
  "timestamp" : "2025-03-01T14:05:09.123Z"
}
)");
}

// Every trace a scene capture writes is a valid file whose accepted candidates replay to
// their observed text.
TEST(CaptureTraceJson, SceneTracesReplay) {
    // The same point appears with several scopes, so that different capture methods each have to
    // write a fixture that replays.
    const struct {
        const char* scene;
        Point point;
        CaptureScope scope;
    } rows[] = {
        {"text-editor.json", {30, 60}, CaptureScope::automatic()},
        {"text-editor.json", {30, 60}, CaptureScope::blocks(3)},
        {"text-editor.json", {100, 430}, CaptureScope::automatic()},
        {"web-article.json", {50, 70}, CaptureScope::automatic()},
        {"web-article.json", {50, 70}, CaptureScope::section()},
        {"web-article.json", {50, 70}, CaptureScope::blocks(2)},
        {"web-article.json", {30, 150}, CaptureScope::automatic()},
        {"web-article.json", {50, 305}, CaptureScope::automatic()},
    };
    for (const auto& row : rows) {
        testing::SceneHarness harness(testing::SceneHarness::load(row.scene));
        // Must come before capture, since the trace file is written as part of it.
        harness.trace();
        const CapturedText captured = testing::text(harness.capture(row.point, row.scope));
        const auto files = harness.traceFiles();
        ASSERT_EQ(files.size(), 1U) << row.scene;
        struct stat status {};
        ASSERT_EQ(::stat(files[0].c_str(), &status), 0);
        // The mask strips the file type bits. Traces hold text read from the screen, so the file
        // is for its owner alone, and so is the folder checked below.
        EXPECT_EQ(status.st_mode & 0777, 0600U);
        ASSERT_EQ(::stat(harness.folder().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700U);
        EXPECT_EQ(files[0].filename().string().size(), 78U);

        const json trace = json::parse(std::ifstream(files[0]));
        EXPECT_EQ(trace["result"], captured.method) << row.scene;
        EXPECT_EQ(trace["processID"], captured.processID);
        int replayed = 0;
        for (const json& candidate : trace["candidates"]) {
            // Rejected candidates have no agreed text to compare, and a candidate may lack a
            // fixture when the recorder's budget did not allow one.
            if (!candidate["accepted"].get<bool>() || !candidate.contains("fixture")) {
                continue;
            }
            const auto decoded = CaptureFixture::decode(candidate["fixture"]);
            ASSERT_TRUE(std::holds_alternative<CaptureFixture>(decoded));
            const auto text = std::get<CaptureFixture>(decoded).resolve();
            ASSERT_TRUE(text) << candidate["method"];
            // The observed text is limited to 4000, so the replayed text is cut in the same way,
            // at a grapheme boundary, before the two are compared.
            EXPECT_EQ(Utf16::toUtf8(Graphemes::prefix(*text, 4000)), candidate["observedText"])
                << row.scene << " " << candidate["method"];
            ++replayed;
        }
        // Without this check a trace whose candidates were all skipped above would pass without
        // testing anything.
        EXPECT_GE(replayed, 1) << row.scene << " " << captured.method;
    }
}

// The text area holds over 10000 characters, but the fixture must keep only the surroundings of
// the paragraph and still resolve to it.
TEST(CaptureTraceJson, PositionedParagraphKeepsAnExcerpt) {
    std::u16string value(5000, u'a');
    value += u"\n\nThe paragraph under the pointer.\n\n";
    value += std::u16string(5000, u'b');
    json scene = {
        {"applications",
         json::array({{{"processID", 300},
                       {"windows", json::array({{{"role", "AXWindow"},
                                                 {"frame", {{0, 0}, {1000, 800}}},
                                                 {"children", json::array({{
                                                                  {"role", "AXTextArea"},
                                                                  {"frame", {{0, 0}, {800, 2400}}},
                                                                  {"layout", {{"wrapColumn", 100}}},
                                                                  {"value", Utf16::toUtf8(value)},
                                                              }})}}})}}})}};
    testing::SceneHarness harness(testing::SceneHarness::parse(scene.dump()));
    harness.trace();
    // Line 52 of the wrapped text holds the paragraph (5000 / 100 = 50 lines, then a blank).
    const CapturedText captured =
        testing::text(harness.capture({20, 51 * 20 + 5}, CaptureScope::paragraph()));
    EXPECT_EQ(Utf16::toUtf8(captured.text), "The paragraph under the pointer.");
    const json trace = json::parse(std::ifstream(harness.traceFiles().at(0)));
    const json& fixture = trace["candidates"][0]["fixture"];
    // The paragraph has 32 characters and 256 are kept on either side of it. The text is ASCII, so
    // the byte count of the UTF-8 string equals the number of UTF-16 units.
    EXPECT_EQ(fixture["source"].get<std::string>().size(), 256U + 32 + 256);
    const auto decoded = std::get<CaptureFixture>(CaptureFixture::decode(fixture));
    // The excerpt has to give the paragraph by itself, although it no longer starts where the full
    // text did.
    EXPECT_EQ(decoded.resolve(), captured.text);
}

} // namespace
} // namespace skerra
