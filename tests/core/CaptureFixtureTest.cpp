// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/CaptureFixture.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace skerra {
namespace {

using nlohmann::json;
using Operation = CaptureFixture::Operation;

// Checks that capture fixtures survive the way from JSON to a `CaptureFixture` and back, that
// resolving them gives the recorded text, and that malformed JSON is refused with a reason.
// `decoded` serves the tests that need a valid fixture: a failure to decode is recorded against
// the running test, and a default fixture is returned so that the caller can go on.
// `decodingError` serves those that expect a refusal. The resolve cases are rows of a
// parameterised suite and share the constant blocks and trees defined ahead of it.
CaptureFixture decoded(const json& object) {
    CaptureFixture::Decoded result = CaptureFixture::decode(object);
    if (const auto* reason = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << "decoding failed: " << *reason;
        return {};
    }
    return std::get<CaptureFixture>(result);
}

// Hands the reason back as a result and records no test failure, unlike `decoded`, since a refusal
// is what its callers want.
std::string decodingError(const json& object) {
    CaptureFixture::Decoded result = CaptureFixture::decode(object);
    if (const auto* reason = std::get_if<std::string>(&result)) {
        return *reason;
    }
    return "";
}

// `name` becomes part of the test's name, so it must be unique among the rows and hold only
// characters GoogleTest accepts there, with no spaces. `expected` is nullopt where the fixture is
// valid but the resolver must find no passage.
struct ResolveCase {
    const char* name;
    json fixture;
    std::optional<std::u16string> expected;
};

class CaptureFixtureResolve : public testing::TestWithParam<ResolveCase> {};

// A row that expects nullopt cannot pass on a fixture that fails to decode: `decoded` has by then
// recorded a failure, whatever the default fixture resolves to.
TEST_P(CaptureFixtureResolve, ReplaysTheRecordedResolver) {
    EXPECT_EQ(decoded(GetParam().fixture).resolve(), GetParam().expected);
}

// Rectangles are origin, then size, so the blocks fill y 0 to 20, 20 to 40 and 40 to 60. A point
// at y 5 is on the heading, 25 on "A" and 45 on "B". That is why a section asked for at 45 needs
// `enclosing` to reach up to the heading, while a stack of 2 from 25 gives "A" and "B". This
// constant must stay above `headingInputs`, which copies from it during initialisation.
const json headingBlocks = json::array({
    {{"text", "Intro"}, {"headingLevel", 2}, {"bounds", {{0, 0}, {100, 20}}}},
    {{"text", "A"}, {"bounds", {{0, 20}, {100, 20}}}},
    {{"text", "B"}, {"bounds", {{0, 40}, {100, 20}}}},
});

// The same content in another shape: the heading as a block, "A" and "B" as one field over y 20 to
// 60. Both shapes must resolve to the same section. The empty list needs `json::array()`, because
// empty braces do not make an array.
const json headingInputs = json::array({
    {{"block", {{"_0", headingBlocks[0]}}}},
    {{"field",
      {{"source", "A\n\nB"},
       {"bounds", {{0, 20}, {100, 40}}},
       {"paragraphBounds", json::array()}}}},
});

// Neither run holds a space and the parent's text is empty, so the space in "Hello world" can come
// only from the gap between the boxes: the first ends at x 40, the second starts at 44. The point
// at x 50 is on the link, yet the whole line is expected.
const json twoRuns = {
    {"role", "AXParagraph"},
    {"text", ""},
    {"bounds", {{0, 0}, {84, 20}}},
    {"complete", true},
    {"children",
     {{{"role", "AXStaticText"},
       {"text", "Hello"},
       {"bounds", {{0, 0}, {40, 20}}},
       {"children", json::array()},
       {"complete", true}},
      {{"role", "AXLink"},
       {"text", "world"},
       {"bounds", {{44, 0}, {40, 20}}},
       {"children", json::array()},
       {"complete", true}}}},
};

// The pieces span x 0 to 50, 55 to 85 and 90 to 130, with gaps of 5. A point at x 60 hits only
// "two", and its siblings on both sides must join it.
const json threePieces = {
    {"role", "AXGroup"},
    {"text", ""},
    {"bounds", {{0, 0}, {130, 18}}},
    {"complete", true},
    {"children",
     {{{"role", "AXStaticText"},
       {"text", "one"},
       {"bounds", {{0, 0}, {50, 18}}},
       {"children", json::array()},
       {"complete", true}},
      {{"role", "AXStaticText"},
       {"text", "two"},
       {"bounds", {{55, 0}, {30, 18}}},
       {"children", json::array()},
       {"complete", true}},
      {{"role", "AXStaticText"},
       {"text", "three"},
       {"bounds", {{90, 0}, {40, 18}}},
       {"children", json::array()},
       {"complete", true}}}},
};

// Many rows differ from a neighbour in one field, to show what that field decides. Bounds that
// miss the point refuse the paragraph, but without a point the same bounds do not. In
// "First.\n\nSecond one." index 10 is inside the second paragraph and index 7 on the blank line.
// Selection range {2, 4} is start and length, so it cuts "word" out of "  word  ". In
// `selectionSpaced` the space comes from the gap between x 40 and 46. The `normalize` source is
// given its length of 3, since a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Operations, CaptureFixtureResolve,
    testing::Values(
        ResolveCase{
            "normalize", {{"operation", "normalize"}, {"source", std::string("a\0b", 3)}}, u"a b"},
        ResolveCase{
            "paragraphSecond",
            {{"operation", "paragraph"}, {"source", "First.\n\nSecond one."}, {"index", 10}},
            u"Second one."},
        ResolveCase{"paragraphOnBlankLine",
                    {{"operation", "paragraph"}, {"source", "First.\n\nSecond one."}, {"index", 7}},
                    std::nullopt},
        ResolveCase{"paragraphWithoutIndex",
                    {{"operation", "paragraph"}, {"source", "First."}},
                    std::nullopt},
        ResolveCase{"paragraphBoundsMissPoint",
                    {{"operation", "paragraph"},
                     {"source", "First."},
                     {"index", 1},
                     {"point", {500, 500}},
                     {"bounds", {{0, 0}, {10, 10}}}},
                    std::nullopt},
        ResolveCase{"paragraphBoundsWithoutPoint",
                    {{"operation", "paragraph"},
                     {"source", "First."},
                     {"index", 1},
                     {"bounds", {{0, 0}, {10, 10}}}},
                    u"First."},
        ResolveCase{"paragraphWholePaneRefused",
                    {{"operation", "paragraph"},
                     {"source", "First."},
                     {"index", 1},
                     {"point", {20, 15}},
                     {"bounds", {{0, 0}, {500, 1000}}},
                     {"containerBounds", {{0, 0}, {500, 1000}}},
                     {"anchorBounds", {{10, 10}, {400, 20}}}},
                    std::nullopt},
        ResolveCase{"fieldInside",
                    {{"operation", "field"},
                     {"source", "  one line  "},
                     {"point", {5, 5}},
                     {"bounds", {{0, 0}, {100, 20}}}},
                    u"one line"},
        ResolveCase{
            "fieldWithoutPoint",
            {{"operation", "field"}, {"source", "one line"}, {"bounds", {{0, 0}, {100, 20}}}},
            std::nullopt},
        ResolveCase{"inlineWithPoint",
                    {{"operation", "inline"}, {"root", twoRuns}, {"point", {50, 10}}},
                    u"Hello world"},
        ResolveCase{"inlineWithoutRoot", {{"operation", "inline"}}, std::nullopt},
        ResolveCase{"siblingLine",
                    {{"operation", "siblingLine"}, {"root", threePieces}, {"point", {60, 9}}},
                    u"one two three"},
        ResolveCase{"sectionFromInputsCompleteByDefault",
                    {{"operation", "section"}, {"point", {5, 5}}, {"contextInputs", headingInputs}},
                    u"Intro\n\nA\n\nB"},
        ResolveCase{"sectionIncomplete",
                    {{"operation", "section"},
                     {"point", {5, 5}},
                     {"contextInputs", headingInputs},
                     {"complete", false}},
                    std::nullopt},
        ResolveCase{"sectionFromBlocksEnclosing",
                    {{"operation", "section"},
                     {"point", {5, 45}},
                     {"blocks", headingBlocks},
                     {"enclosing", true}},
                    u"Intro\n\nA\n\nB"},
        ResolveCase{"sectionNotOnHeading",
                    {{"operation", "section"}, {"point", {5, 45}}, {"blocks", headingBlocks}},
                    std::nullopt},
        ResolveCase{"markdownSection",
                    {{"operation", "markdownSection"},
                     {"source", "# Title\nBody\n# Next\nEnd"},
                     {"index", 9},
                     {"enclosing", true}},
                    u"# Title\nBody"},
        ResolveCase{"markdownByHeadingText",
                    {{"operation", "markdownSection"},
                     {"source", "# Title\nBody\n# Next\nEnd"},
                     {"headingText", "Next"}},
                    u"# Next\nEnd"},
        ResolveCase{
            "selectionWhole", {{"operation", "selection"}, {"source", "  word  "}}, u"  word  "},
        ResolveCase{
            "selectionRange",
            {{"operation", "selection"}, {"source", "  word  "}, {"selectionRange", {2, 4}}},
            u"word"},
        ResolveCase{"selectionSpaced",
                    {{"operation", "selection"},
                     {"source", "Helloworld"},
                     {"root",
                      {{"role", "AXGroup"},
                       {"text", ""},
                       {"bounds", {{0, 0}, {91, 20}}},
                       {"complete", true},
                       {"children",
                        {{{"role", "AXStaticText"},
                          {"text", "Hello"},
                          {"bounds", {{0, 0}, {40, 20}}},
                          {"children", json::array()},
                          {"complete", true}},
                         {{"role", "AXStaticText"},
                          {"text", "world"},
                          {"bounds", {{46, 0}, {45, 20}}},
                          {"children", json::array()},
                          {"complete", true}}}}}},
                     {"bounds", {{0, 0}, {91, 20}}}},
                    u"Hello world"},
        ResolveCase{"stack",
                    {{"operation", "paragraphStack"},
                     {"point", {5, 25}},
                     {"blocks", headingBlocks},
                     {"blockCount", 2}},
                    u"A\n\nB"},
        ResolveCase{
            "stackWithoutCount",
            {{"operation", "paragraphStack"}, {"point", {5, 25}}, {"blocks", headingBlocks}},
            std::nullopt}),
    [](const testing::TestParamInfo<ResolveCase>& row) { return std::string(row.param.name); });

// Whole objects are compared, so an unset field written as null would fail here just as a wrong
// value would.
TEST(CaptureFixture, EncodesOnlyPresentFields) {
    CaptureFixture fixture;
    fixture.operation = Operation::normalize;
    fixture.source = u"a/b";
    EXPECT_EQ(fixture.encode(), (json{{"operation", "normalize"}, {"source", "a/b"}}));
}

TEST(CaptureFixture, WritesRectanglesPointsAndRangesAsArrays) {
    CaptureFixture fixture;
    fixture.operation = Operation::selection;
    fixture.bounds = Rect{10, 20, 300, 40};
    fixture.point = Point{1.5, 2};
    fixture.selectionRange = TextRange{2, 4};
    const json encoded = fixture.encode();
    // The numbers compare by value, so it makes no difference whether the encoder writes 10 or
    // 10.0. The nesting does matter: origin and size are two pairs, not four numbers in a row.
    EXPECT_EQ(encoded["bounds"], json::parse("[[10, 20], [300, 40]]"));
    EXPECT_EQ(encoded["point"], json::parse("[1.5, 2]"));
    EXPECT_EQ(encoded["selectionRange"], json::parse("[2, 4]"));
}

TEST(CaptureFixture, RoundTripsEveryField) {
    // The values are picked to be told apart from defaults, not to resolve to anything: `complete`
    // is false because a missing key counts as true. The third context input adds the "line" kind,
    // which `headingInputs` does not have.
    const json object = {
        {"operation", "section"},
        {"root", twoRuns},
        {"source", "x"},
        {"index", 3},
        {"point", {1, 2}},
        {"bounds", {{1, 2}, {3, 4}}},
        {"containerBounds", {{0, 0}, {9, 9}}},
        {"anchorBounds", {{1, 1}, {2, 2}}},
        {"blocks", json::array({{{"text", "T"},
                                 {"headingLevel", 1},
                                 {"bounds", {{0, 0}, {1, 1}}},
                                 {"textBounds", {{0, 0}, {1, 1}}},
                                 {"textHeight", 12.5},
                                 {"singleRun", true}}})},
        {"complete", false},
        {"enclosing", true},
        {"headingText", "T"},
        {"selectionRange", {0, 1}},
        {"inferLayout", true},
        {"blockCount", 2},
        {"contextInputs",
         json::array({headingInputs[0], headingInputs[1], {{"line", {{"_0", threePieces}}}}})},
    };
    const CaptureFixture fixture = decoded(object);
    // Comparing with the original JSON catches a key that decoding drops. The comparison below
    // could not, as both of its sides would lack the field; it checks that the encoder's own
    // output can be read back.
    EXPECT_EQ(fixture.encode(), object);
    EXPECT_EQ(decoded(fixture.encode()), fixture);
}

// An explicit null must neither be refused as a wrong type nor become a text.
TEST(CaptureFixture, NullReadsAsAbsent) {
    const CaptureFixture fixture = decoded({{"operation", "normalize"}, {"source", nullptr}});
    EXPECT_FALSE(fixture.source.has_value());
}

TEST(CaptureFixture, DecodingFailuresCarryTheirReason) {
    // Reasons carry the path to the faulty value, with array positions from 0: in `{{0, 0}, {1}}`
    // the second pair is short, hence "bounds[1]". The number rows sit at or beyond the edges of a
    // signed 64-bit integer: 9223372036854775808.0 is one more than the largest, and
    // 18446744073709551615 fits only an unsigned one. Converting such a double to an integer is
    // undefined in C++, so the range has to be checked first. Infinity and NaN can be tested only
    // because the objects are built in memory; JSON text has no form for them.
    const struct {
        json object;
        const char* reason;
    } rows[] = {
        {{{"source", "x"}}, "missing key \"operation\""},
        {{{"operation", "summarise"}}, "unrecognised operation \"summarise\""},
        {{{"operation", 3}}, "operation: expected a string"},
        {json::array(), "expected an object"},
        {{{"operation", "inline"},
          {"root",
           {{"role", "AXGroup"},
            {"text", ""},
            {"bounds", {{0, 0}, {1, 1}}},
            {"children", json::array()}}}},
         "root: missing key \"complete\""},
        {{{"operation", "field"}, {"bounds", {{0, 0}, {1}}}},
         "bounds[1]: expected an array of two elements"},
        {{{"operation", "section"},
          {"contextInputs", json::array({{{"block", {{"_0", headingBlocks[0]}}},
                                          {"line", {{"_0", threePieces}}}}})}},
         "contextInputs[0]: Invalid number of keys found, expected one."},
        {{{"operation", "section"}, {"contextInputs", json::array({{{"other", 1}}})}},
         "Invalid number of keys found, expected one."},
        {{{"operation", "normalize"}, {"index", 1.5}}, "index: expected an integer"},
        {{{"operation", "page"}, {"reach", "chapter"}},
         "reach: expected \"paragraph\", \"automatic\", \"section\" or \"blocks\""},
        {{{"operation", "page"}, {"lineBounds", json::array({{{0, 0}}})}},
         "lineBounds[0]: expected an array of two elements"},
        // Numbers outside what the fields hold are refused before any conversion.
        {{{"operation", "section"},
          {"blocks",
           json::array(
               {{{"text", "Intro"}, {"bounds", {{0, 0}, {100, 20}}}, {"headingLevel", 1.3e53}}})}},
         "blocks[0].headingLevel: integer out of range"},
        {{{"operation", "normalize"}, {"index", -9223372036854775808.0 * 2}},
         "index: integer out of range"},
        {{{"operation", "normalize"}, {"index", 18446744073709551615U}},
         "index: integer out of range"},
        {{{"operation", "paragraphStack"}, {"blockCount", 9223372036854775808.0}},
         "blockCount: integer out of range"},
        {{{"operation", "selection"}, {"selectionRange", {0, 1e19}}},
         "selectionRange[1]: integer out of range"},
        {{{"operation", "section"}, {"point", {std::numeric_limits<double>::infinity(), 0}}},
         "point[0]: expected a finite number"},
        {{{"operation", "section"},
          {"blocks", json::array({{{"text", "Intro"},
                                   {"bounds", {{0, 0}, {100, 20}}},
                                   {"textHeight", std::numeric_limits<double>::quiet_NaN()}}})}},
         "blocks[0].textHeight: expected a finite number"},
    };
    for (const auto& row : rows) {
        // A reason need only occur somewhere in the message, so a row may leave out the path in
        // front of it. An object that decodes after all fails too, as its result contains no
        // reason. In the printed object an infinity or NaN shows as null, because `dump` writes
        // them that way.
        EXPECT_NE(decodingError(row.object).find(row.reason), std::string::npos)
            << row.object.dump() << " gave: " << decodingError(row.object);
    }
}

// What must be exactly one is the number of known case keys, not of all keys: "block" beside
// "note" is accepted, while "block" beside "line", or "other" alone, is refused in the table
// above.
TEST(CaptureFixture, UnknownKeyBesideOneCaseKeyIsIgnored) {
    const CaptureFixture fixture = decoded(
        {{"operation", "section"},
         {"contextInputs", json::array({{{"block", {{"_0", headingBlocks[0]}}}, {"note", 1}}})}});
    // Has to hold before the next line dereferences the optional.
    ASSERT_TRUE(fixture.contextInputs.has_value());
    EXPECT_EQ(fixture.contextInputs->size(), 1U);
}

} // namespace
} // namespace skerra
