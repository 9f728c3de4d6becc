// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/CaptureRecorder.h"

#include <gtest/gtest.h>

namespace skerra {
namespace {

// Drives CaptureRecorder through its public calls and checks the limits it sets on a trace: counts
// of notes, nodes, children and candidates, and the characters kept. A test starts a recording
// with begin, directly or through tracing(), feeds it elements and values, then reads trace() or
// the optional result of finish(). Elements are built from plain integers, so equal numbers mean
// the same element and node numbers can be predicted from the order of first use.
ax::Element element(std::uint64_t n) {
    return ax::Element(n);
}

// Returns a recorder whose begin has run with tracing on, so a test starts with no nodes and the
// whole character budget.
CaptureRecorder tracing() {
    CaptureRecorder recorder;
    recorder.begin(true, Uuid::random(), Point{1, 2}, std::chrono::system_clock::now());
    return recorder;
}

// With tracing off, no element gets a number, recording an attribute leaves nothing behind and
// finish returns no trace. Notes are kept apart from the trace, so they survive.
TEST(CaptureRecorder, WithoutTraceOnlyNotesAreKept) {
    CaptureRecorder recorder;
    recorder.begin(false, Uuid::random(), Point{}, std::chrono::system_clock::now());
    EXPECT_FALSE(recorder.nodeID(element(1)));
    recorder.recordAttribute(element(1), ax::Attribute::value, 0, ax::Value{std::u16string(u"x")});
    recorder.note("kept");
    EXPECT_EQ(recorder.notes(), std::vector<std::string>{"kept"});
    EXPECT_FALSE(recorder.finish(1, false));
}

// A repeated note takes no second slot. "same" fills index 0, so "note 0" lands at index 1 and
// "note 46" at index 47; the later ones are dropped, not the earliest.
TEST(CaptureRecorder, NotesAreDistinctAndAtMost48) {
    CaptureRecorder recorder = tracing();
    recorder.note("same");
    recorder.note("same");
    for (int i = 0; i < 60; ++i) {
        recorder.note("note " + std::to_string(i));
    }
    ASSERT_EQ(recorder.notes().size(), 48U);
    EXPECT_EQ(recorder.notes()[0], "same");
    EXPECT_EQ(recorder.notes()[47], "note 46");
}

// Numbers start at 0 in order of first sight, so element i gets i - 1. The limit applies to new
// elements only.
TEST(CaptureRecorder, At128NodesNewElementsGetNoID) {
    CaptureRecorder recorder = tracing();
    for (std::uint64_t i = 1; i <= 128; ++i) {
        EXPECT_EQ(recorder.nodeID(element(i)), static_cast<std::int64_t>(i - 1));
    }
    EXPECT_FALSE(recorder.nodeID(element(129)));
    EXPECT_EQ(recorder.nodeID(element(5)), 4); // known elements keep their number
    // The 129th is skipped among children and absent as a parent.
    recorder.recordAttribute(element(1), ax::Attribute::children, 0,
                             ax::Value{std::vector<ax::Element>{element(2), element(129)}});
    recorder.recordAttribute(element(1), ax::Attribute::parent, 0, ax::Value{element(129)});
    recorder.recordAttribute(element(129), ax::Attribute::value, 0,
                             ax::Value{std::u16string(u"lost")});
    const CaptureTrace trace = *recorder.finish(1, false);
    EXPECT_EQ(trace.nodes.size(), 128U);
    // element(2) was numbered 1 in the loop above, and element(129) leaves no placeholder in the
    // list.
    EXPECT_EQ(trace.nodes[0].children, std::vector<std::int64_t>{1});
    EXPECT_FALSE(trace.nodes[0].parent);
}

// The parent and its 64 kept children make 65 nodes, well under 128, so it is the child limit that
// is seen here and not the node limit.
TEST(CaptureRecorder, OnlyTheFirst64ChildrenAreRecorded) {
    CaptureRecorder recorder = tracing();
    std::vector<ax::Element> children;
    for (std::uint64_t i = 0; i < 70; ++i) {
        children.push_back(element(100 + i));
    }
    recorder.recordAttribute(element(1), ax::Attribute::children, 0, ax::Value{children});
    EXPECT_EQ(recorder.trace()->nodes[0].children->size(), 64U);
}

// Two limits are at work: a string over 4000 characters is left out whole, while one that exceeds
// the remaining budget is cut to what is left. In both cases the attribute is listed as truncated
// and its full length is kept.
TEST(CaptureRecorder, StringsAreCutByLengthAndBudget) {
    CaptureRecorder recorder = tracing();
    const std::u16string exact(4000, u'a');
    const std::u16string over(4001, u'b');
    recorder.recordAttribute(element(1), ax::Attribute::value, 0, ax::Value{exact});
    recorder.recordAttribute(element(1), ax::Attribute::title, 0, ax::Value{over});
    recorder.recordAttribute(element(1), ax::Attribute::description, -25204, std::nullopt);
    // A copy, so that the maps can be read with operator[], which may insert. The test for AXTitle
    // uses count for that reason: operator[] would create the very entry it looks for.
    AXNodeTrace node = recorder.trace()->nodes[0];
    EXPECT_EQ(node.strings["AXValue"], exact);
    EXPECT_EQ(node.strings.count("AXTitle"), 0U);
    EXPECT_EQ(node.stringLengths["AXTitle"], 4001);
    EXPECT_EQ(node.truncatedAttributes, std::vector<std::string>{"AXTitle"});
    EXPECT_EQ(node.errors["AXDescription"], -25204);

    // Spend the budget down to 10 characters.
    for (std::uint64_t i = 0; i < 14; ++i) {
        // The budget is 64000: 4000 are spent on the first value and none on the title left out,
        // then 14 * 4000 here and 3990 below, which leaves 10.
        recorder.recordAttribute(element(2 + i), ax::Attribute::value, 0, ax::Value{exact});
    }
    recorder.recordAttribute(element(20), ax::Attribute::value, 0,
                             ax::Value{std::u16string(3990, u'c')});
    ASSERT_EQ(recorder.remainingCharacters(), 10);
    recorder.recordAttribute(element(21), ax::Attribute::value, 0,
                             ax::Value{std::u16string(25, u'd')});
    // With nothing left, the attribute still appears, with an empty string and a truncation mark,
    // so a reader can tell it from one that was not read.
    recorder.recordAttribute(element(22), ax::Attribute::value, 0,
                             ax::Value{std::u16string(u"more")});
    const CaptureTrace trace = *recorder.finish(1, false);
    // Nodes stand in order of first sight, so element(21) is last but one and element(22) is last.
    const AXNodeTrace& cut = trace.nodes[trace.nodes.size() - 2];
    EXPECT_EQ(cut.strings.at("AXValue"), std::u16string(10, u'd'));
    EXPECT_EQ(cut.stringLengths.at("AXValue"), 25);
    EXPECT_EQ(cut.truncatedAttributes, std::vector<std::string>{"AXValue"});
    EXPECT_EQ(trace.nodes.back().strings.at("AXValue"), u"");
    EXPECT_EQ(trace.nodes.back().truncatedAttributes, std::vector<std::string>{"AXValue"});
}

// 32 candidates are offered and the first 24 stay. A fixture that does not fit the remaining
// budget is dropped whole, but its candidate is still listed.
TEST(CaptureRecorder, CandidatesAreCappedAndFixturesDrawOnTheBudget) {
    CaptureRecorder recorder = tracing();
    CaptureFixture big;
    big.operation = CaptureFixture::Operation::normalize;
    big.source = std::u16string(60000, u'x');
    recorder.recordCandidate("first", big, std::u16string(5000, u'y'), Rect{}, true);
    recorder.recordCandidate("second", big, std::nullopt, Rect{}, false);
    for (int i = 0; i < 30; ++i) {
        recorder.recordCandidate("more", std::nullopt, std::nullopt, Rect{}, false);
    }
    const CaptureTrace trace = *recorder.finish(1, false);
    ASSERT_EQ(trace.candidates.size(), 24U);
    EXPECT_TRUE(trace.candidates[0].fixture);
    EXPECT_EQ(trace.candidates[0].observedText->size(), 4000U);
    EXPECT_FALSE(trace.candidates[1].fixture); // 4000 characters left: too few
}

// The flag given to finish decides the result only when nothing was captured: false gives
// "unavailable", true gives "cancelled".
TEST(CaptureRecorder, ResultAtTheEnd) {
    CaptureRecorder recorder = tracing();
    EXPECT_EQ(recorder.finish(2.5, false)->result, "unavailable");
    recorder = tracing();
    EXPECT_EQ(recorder.finish(2.5, true)->result, "cancelled");
    recorder = tracing();
    // A recorded capture outranks the cancelled flag passed to finish below, and the result
    // becomes the method's name.
    recorder.captured(u"a", Rect{}, 1, "paragraph", 1);
    const CaptureTrace trace = *recorder.finish(2.5, true);
    EXPECT_EQ(trace.result, "paragraph");
    EXPECT_EQ(trace.elapsedMilliseconds, 2.5);
}

} // namespace
} // namespace skerra
