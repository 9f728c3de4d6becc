// SPDX-License-Identifier: GPL-3.0-or-later
// Captures recorded from the real applications (tests/desktop/record-fixtures.sh), answered
// again from their fixtures with no desktop: the backend's own handling of each toolkit's
// answers, checked below the desktop.
#include "skerra/capture/AccessibilityCapture.h"
#include "skerra/capture/CaptureDiagnostics.h"
#include "skerra/capture/atspi/AtspiAccessibilityApi.h"
#include "skerra/capture/atspi/AtspiFixture.h"
#include "skerra/core/BootClock.h"
#include "skerra/core/MemoryPreferenceStore.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace skerra::atspi {
namespace {

std::filesystem::path fixturePath(const std::string& name) {
    const char* data = std::getenv("SKERRA_TEST_DATA");
    return std::filesystem::path(data != nullptr ? data : "tests/data") / "atspi" / name;
}

struct Replayed {
    CaptureOutcome outcome;
    std::vector<std::string> notes;
    std::vector<std::string> unanswered;
    std::vector<std::string> unasked;
};

Replayed replay(const AtspiFixture& fixture) {
    auto api = AtspiAccessibilityApi::replaying(fixture.calls, fixture.compositor);
    if (const auto* error = std::get_if<std::string>(&api)) {
        ADD_FAILURE() << *error;
        return {};
    }
    AtspiAccessibilityApi& backend = *std::get<std::unique_ptr<AtspiAccessibilityApi>>(api);
    BootClock clock;
    MemoryPreferenceStore preferences;
    NullLogSink log;
    CaptureDiagnostics diagnostics(std::filesystem::temp_directory_path() / "skerra-unused", log);
    AccessibilityCapture service(backend, clock, preferences, diagnostics, log, 1);
    CaptureRequest request{fixture.at, std::chrono::seconds(3), Uuid::random(), std::nullopt,
                           CaptureScope::automatic()};
    request.target = fixture.textCursor ? CaptureTarget::textCursor : CaptureTarget::pointer;
    Replayed replayed{service.capture(request).get(), {}, {}, {}};
    replayed.notes = service.lastDiagnostics();
    replayed.unanswered = backend.unansweredRequests();
    replayed.unasked = backend.unaskedRequests();
    return replayed;
}

Replayed replay(const std::string& name) {
    auto fixture = AtspiFixture::read(fixturePath(name));
    if (const auto* error = std::get_if<std::string>(&fixture)) {
        ADD_FAILURE() << *error;
        return {};
    }
    return replay(std::get<AtspiFixture>(fixture));
}

bool noted(const std::vector<std::string>& notes, const std::string& note) {
    return std::find(notes.begin(), notes.end(), "backend: " + note) != notes.end();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

struct Recorded {
    const char* fixture;
    const char* method;
    const char* text;
    Rect bounds;
    // The chain's roles as the trace names them: a role outside the port's table by AT-SPI's
    // own name. At the text cursor, the focused element's role as the trace names it.
    const char* roles;
    // What the capture did for the toolkit (its profile, then each workaround that fired).
    std::vector<const char*> notes;
    // Whether every recorded request is made again. Not where the application gave an
    // element's role only in a later answer: the replay knows it from the start, and the
    // capture need not ask that element again.
    bool everyRequestMade = true;
};

class AtspiFixtureReplay : public testing::TestWithParam<Recorded> {};

TEST_P(AtspiFixtureReplay, ReadsWhatTheApplicationShowedWithTheSameRequests) {
    const Recorded& row = GetParam();
    const Replayed replayed = replay(row.fixture);
    const auto* captured = std::get_if<CapturedText>(&replayed.outcome);
    ASSERT_NE(captured, nullptr) << joined(replayed.notes) << joined(replayed.unanswered);
    EXPECT_EQ(captured->method, row.method);
    EXPECT_EQ(Utf16::toUtf8(captured->text), row.text);
    EXPECT_EQ(captured->bounds, row.bounds);
    EXPECT_NE(std::find(replayed.notes.begin(), replayed.notes.end(), row.roles),
              replayed.notes.end())
        << row.roles << "\nin:\n"
        << joined(replayed.notes);
    for (const char* note : row.notes) {
        EXPECT_TRUE(noted(replayed.notes, note)) << note << "\nin:\n" << joined(replayed.notes);
    }
    // The handling asks what it asked of the real application, all of it and nothing else: a
    // request whose answer is not used (Chromium's attributes, asked so that it publishes its
    // pages) is checked too.
    EXPECT_TRUE(replayed.unanswered.empty()) << joined(replayed.unanswered);
    if (row.everyRequestMade) {
        EXPECT_TRUE(replayed.unasked.empty()) << joined(replayed.unasked);
    }
}

// A row's name: its fixture's, without the extension.
std::string fixtureName(const testing::TestParamInfo<Recorded>& row) {
    std::string name = row.param.fixture;
    name = name.substr(0, name.find('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    RecordedCaptures, AtspiFixtureReplay,
    testing::Values(
        // GTK 3.24 descends one level per hit test, and a range's box is built from the boxes
        // of its end characters.
        Recorded{
            "gtk3-paragraph.json",
            "paragraph",
            "Skerra reads the paragraph under the pointer and flashes it word by word.",
            {{12, 146}, {479, 17}},
            "roles=AXTextArea>AXGroup",
            {"toolkit gtk: profile GTK 3", "range bounds from the boxes of its end characters"}},
        Recorded{
            "gtk3-label.json",
            "paragraph",
            "Status label of the fixture window",
            {{12, 12}, {219, 17}},
            "roles=AXStaticText>AXGroup",
            {"toolkit gtk: profile GTK 3", "range bounds from the boxes of its end characters"}},
        // Qt 6.4's text edit answers a hit test with its viewport, which has no text.
        Recorded{"qt6-paragraph.json",
                 "paragraph",
                 "Skerra reads the paragraph under the pointer and flashes it word by word.",
                 {{656, 112}, {447, 14}},
                 "roles=AXTextArea>AXGroup",
                 {"toolkit Qt: profile Qt 6",
                  "hit on an element without text in a text field: the field taken"}},
        // A Qt label has no Text interface: its text is its name.
        Recorded{"qt6-label.json",
                 "text element",
                 "Status label of the fixture window",
                 {{651, 11}, {598, 14}},
                 "roles=AXStaticText>AXGroup",
                 {"toolkit Qt: profile Qt 6"}},
        // Chromium's paragraph holds a link as an embedded object between static text leaves.
        Recorded{"chromium-links.json",
                 "inline paragraph",
                 "Old charts are kept in the harbour office next to the list of lights, and "
                 "anyone may read them.",
                 {{16, 263}, {729, 22}},
                 "roles=AXStaticText>AXLink>AXParagraph>AXLandmark>AXWebArea",
                 {"toolkit Chromium: profile Chromium", "focus found along the page"}},
        // The same capture with Chromium's first hit test answered as right after a load, by
        // the text leaf left of the link (edited by hand, see its "edited"): the hit test is
        // asked again, and the second answer read.
        Recorded{"chromium-stale-hit.json",
                 "inline paragraph",
                 "Old charts are kept in the harbour office next to the list of lights, and "
                 "anyone may read them.",
                 {{16, 263}, {729, 22}},
                 "roles=AXStaticText>AXLink>AXParagraph>AXLandmark>AXWebArea",
                 {"toolkit Chromium: profile Chromium",
                  "hit test asked again after a load: another answer"}},
        // Gecko (Firefox ESR 153) puts the paragraph's text in the paragraph, with U+FFFC for
        // the link: its runs are built between the embedded objects.
        Recorded{"firefox-links.json",
                 "inline paragraph",
                 "Old charts are kept in the harbour office next to the list of lights, and "
                 "anyone may read them.",
                 {{16, 262}, {730, 21}},
                 "roles=AXParagraph>AXLandmark>AXWebArea",
                 {"toolkit Gecko: profile Gecko"}},
        // Gecko counts UTF-16 units and marks each character outside the BMP with U+FEFF.
        Recorded{"firefox-astral.json",
                 "inline paragraph",
                 "Characters outside the basic plane \U0001F642 and \U0001D11E sit in this "
                 "paragraph, so code point and UTF-16 offsets differ after them.",
                 {{16, 514}, {730, 42}},
                 "roles=AXStaticText>AXParagraph>AXLandmark>AXWebArea",
                 {"toolkit Gecko: profile Gecko"}},
        // A heading's section over a paragraph with links and a list: Gecko holds the links
        // and the list's items as embedded objects in their parent's text, which is read in
        // runs between them.
        Recorded{"firefox-section.json",
                 "heading section",
                 "Charts and lights\n\nOld charts are kept in the harbour office next to the list "
                 "of lights, and anyone may read them.\n\nEach light has its own rhythm of "
                 "flashes, so a sailor who counts them knows which rock is ahead.\n\nWeather\n\n"
                 "Fog comes in from the sea on calm summer mornings and lifts by noon.\n\nCheck "
                 "the forecast before leaving.\n\nCarry a compass and a paper chart.\n\nTell "
                 "someone ashore when you will be back.",
                 {{16, 228}, {730, 237}},
                 "roles=AXStaticText>AXHeading",
                 {"toolkit Gecko: profile Gecko"}},
        // A selection over the paragraph with links, in both browsers: its text is read with
        // the links' text in place of their embedded objects, and its box around them.
        Recorded{"chromium-selection.json",
                 "selected text",
                 "Old charts are kept in the harbour office next to the list of lights, and "
                 "anyone may read them.",
                 {{16, 265}, {611, 18}},
                 "roles=AXStaticText>AXLink>AXParagraph>AXLandmark>AXWebArea",
                 {"toolkit Chromium: profile Chromium", "focus found along the page"},
                 false},
        Recorded{"firefox-selection.json",
                 "selected text",
                 "Old charts are kept in the harbour office next to the list of lights, and "
                 "anyone may read them.",
                 {{16, 263}, {703, 18}},
                 "roles=AXParagraph>AXLandmark>AXWebArea",
                 {"toolkit Gecko: profile Gecko"}},
        // At the text cursor in a rich text editor's box whose paragraph ends with a link: the
        // link's words are read in place of its mark, and the paragraph's box is built around
        // the link (Chromium's children list its text leaves too, and only the link stands
        // behind the mark); Gecko gives the pieces of an editable box's text no box, and the
        // box's frame stands for the paragraph's.
        Recorded{"chromium-editor.json",
                 "paragraph",
                 "Anyone may add a line to the log that is kept in the office by the jetty",
                 {{21, 176}, {453, 18}},
                 "text cursor in AXTextArea",
                 {"toolkit Chromium: profile Chromium",
                  "embedded objects' text written into the element's text",
                  "range bounds built around embedded objects"}},
        Recorded{"firefox-editor.json",
                 "paragraph",
                 "Anyone may add a line to the log that is kept in the office by the jetty",
                 {{16, 167}, {610, 31}},
                 "text cursor in AXTextArea",
                 {"toolkit Gecko: profile Gecko",
                  "embedded objects' text written into the element's text",
                  "range bounds around embedded objects: a piece of text without a box"}},
        // The pointer on the same box in Chromium, whose hit test ends in a text leaf of the
        // box: the box's paragraph, read as at the text cursor.
        Recorded{"chromium-editor-pointer.json",
                 "paragraph",
                 "Anyone may add a line to the log that is kept in the office by the jetty",
                 {{21, 176}, {453, 18}},
                 "roles=AXStaticText>AXTextArea>AXWebArea",
                 {"toolkit Chromium: profile Chromium",
                  "embedded objects' text written into the element's text",
                  "range bounds built around embedded objects"},
                 false},
        // Evince (GTK 3) shows a PDF page as one text with a line feed per printed line.
        Recorded{"evince-page.json",
                 "page paragraph",
                 "The supply boat leaves the harbour at seven on Mondays and Thursdays, weather "
                 "permitting, and the crossing takes a little under two hours. Bring your own "
                 "sleeping bag, dry clothes for three days and a torch with spare batteries; "
                 "everything else is kept in the cottage. When the boat comes alongside, hand "
                 "your luggage up first and step onto the jetty only when the skipper tells you "
                 "to, because the swell around the northern rocks is considerable even on calm "
                 "days.",
                 {{87, 433}, {438, 190}},
                 "roles=AXPage>document frame>AXScrollPane>AXGroup>AXGroup>split pane>AXGroup>"
                 "AXGroup",
                 {"toolkit gtk: profile GTK 3"}},
        // LibreOffice Writer 7.4 puts the hyphens of its layout into a paragraph's text.
        Recorded{
            "writer-paragraph.json",
            "inline paragraph",
            "This guide is written for the volunteers who keep the small lighthouse on "
            "Grundsk\u00e4r through the summer season. It collects what the older keepers "
            "used to tell newcomers on the jetty, together with the instructions of the "
            "harbourmaster, so that nobody has to learn the island\u2019s habits the hard "
            "way. Read it once from beginning to end before your first watch, and keep it "
            "in the drawer of the lamp room afterwards.",
            {{323, 291}, {560, 189}},
            "roles=AXStaticText>AXParagraph>AXGroup>AXScrollPane>AXGroup>root pane>AXGroup>"
            "AXGroup",
            {"toolkit gtk: profile GTK 3", "word processor paragraph: layout hyphens left out"}},
        // Mousepad's text cursor under xfwm4 (4.18), which lists a window of its own ahead of
        // the applications, active and empty: the focus is Mousepad's text view.
        Recorded{"mousepad-xfwm4-caret.json",
                 "paragraph",
                 "The sensor above the lamp room door failed twice after the thunderstorm on "
                 "Tuesday night, and the light had to be switched on by hand with the red key. "
                 "The technicians replaced the sensor on Friday; it has worked every evening "
                 "since.",
                 {{8, 207}, {2097, 21}},
                 "text cursor in AXTextArea",
                 {"range bounds from the boxes of its end characters"}},
        // Geany (GTK 3): the notebook's pages report no box, and the hit test stops there.
        Recorded{"geany-notebook.json",
                 "paragraph",
                 "The sensor above the lamp room door failed twice after the thunderstorm on "
                 "Tuesday night, and the light had to be switched on by hand with the red key. "
                 "The technicians replaced the sensor on Friday; it has worked every evening "
                 "since.",
                 {{211, 235}, {1864, 19}},
                 "roles=AXTextArea>AXGroup>page tab>page tab list>split pane>split pane>AXGroup",
                 {"toolkit gtk: profile GTK 3",
                  "hit test searched the children of an answer without a box"}},
        // Qt 5.15's plain-text view places every block's first line on the view's first and
        // answers no offset below it: the offset is found in its block, below the lines the
        // long blocks above wrap into, counted from their last characters' boxes asked all at
        // once.
        Recorded{"qt5-blocks.json",
                 "paragraph",
                 "Visitors may climb the tower only with a keeper beside them.",
                 {{4, 238}, {468, 18}},
                 "roles=AXTextArea>AXGroup>layered pane>AXGroup>split pane>AXGroup",
                 {"toolkit Qt: profile Qt 5", "offset at the point found in its block of text"}},
        // GTK 4.8 (gnome-text-editor, under a compositing window manager) gives its boxes
        // only relative to its window, inside the decorations' shadow, and lets the offset
        // at a point run into the timeout: the offset is searched in its character boxes.
        Recorded{"gtk4-window-boxes.json",
                 "paragraph",
                 "The sensor above the lamp room door failed twice after the thunderstorm on "
                 "Tuesday night, and the light had to be switched on by hand with the red key. "
                 "The technicians replaced the sensor on Friday; it has worked every evening "
                 "since.",
                 {{121, 348}, {700, 92}},
                 "roles=AXTextArea",
                 {"toolkit GTK: profile GTK 4",
                  "coordinates relative to the window, its origin from the X11 window",
                  "offset at the point searched in the character boxes"}},
        // VTE 0.70 (xfce4-terminal) after the radio log was printed: the prompt right after
        // its last line is a paragraph of its own.
        Recorded{"terminal-prompt.json",
                 "paragraph",
                 "Friday 7 July. The technicians came over with the morning boat and replaced the "
                 "door sensor of the lamp room. Radio check with the harbour office at 11:00, "
                 "loud and clear.",
                 {{0, 322}, {802, 69}},
                 "roles=AXTextArea>AXScrollPane>AXGroup>page tab>page tab list>AXGroup",
                 {"toolkit gtk: profile GTK 3"}},
        // A word selected by a double click, with rows of the log scrolled out above the
        // view: VTE reports the selection as many rows further down.
        Recorded{"terminal-selection.json",
                 "selected text",
                 "signal",
                 {{70, 230}, {60, 23}},
                 "roles=AXTextArea>AXScrollPane>AXGroup>page tab>page tab list>AXGroup",
                 {"toolkit gtk: profile GTK 3",
                  "terminal selection moved up by the 5 rows above the view: 680-686 to 428-434"}},
        // KTextEditor (KDE Frameworks 5.103, KWrite) answers the offset 0 at every point and
        // its character boxes flat, moved right by the line-number border.
        Recorded{"kwrite-flat-boxes.json",
                 "paragraph",
                 "The sensor above the lamp room door failed twice after the thunderstorm on "
                 "Tuesday night, and the light had to be switched on by hand with the red key. "
                 "The technicians replaced the sensor on Friday; it has worked every evening "
                 "since.",
                 {{56, 203}, {679, 54}},
                 "roles=AXTextArea>AXGroup>layered pane>AXGroup>split pane>AXGroup>split pane",
                 {"toolkit Qt: profile Qt 5",
                  "flat character boxes: placed a line tall, left by the border beside them",
                  "offset at the point searched in the placed flat boxes"}}),
    fixtureName);

// The paragraphs the Wayland captures read: the test window's second, and the first of the
// notes the compositor tiers open in the editors.
constexpr const char* secondFixtureParagraph =
    "The second paragraph is long enough to wrap across several lines of the text view, so a "
    "pointer resting on any of its lines still belongs to it: the harbour pilot counts the "
    "skerries along the coast one by one, the gulls circle the boat, and the lighthouse on the "
    "last rock comes slowly into view over the grey water.";
constexpr const char* editorNotesParagraph =
    "The sensor above the old pier reads the tide every ten minutes and writes it into the "
    "keepers' log.";

// Captures of native Wayland clients, with the compositor's report of their window: their
// coordinates start at their own window, at a corner each toolkit chooses, in pixels of the
// client's scale.
INSTANTIATE_TEST_SUITE_P(
    WaylandCaptures, AtspiFixtureReplay,
    testing::Values(
        // GTK 3.24 counts from its whole surface, the shadow of its decorations included.
        Recorded{"gnome-gtk-3-wayland.json",
                 "paragraph",
                 secondFixtureParagraph,
                 {{213, 292}, {596, 72}},
                 "roles=AXTextArea>AXGroup",
                 {"toolkit gtk: profile GTK 3",
                  "coordinates relative to the window, its origin at its whole surface in the "
                  "compositor's report, scale 1"}},
        // GTK 4.8 counts from its visible frame, inside the shadow.
        Recorded{"gnome-gtk-4-wayland.json",
                 "paragraph",
                 editorNotesParagraph,
                 {{161, 164}, {700, 44}},
                 "roles=AXTextArea",
                 {"toolkit GTK: profile GTK 4",
                  "coordinates relative to the window, its origin at its frame in the "
                  "compositor's report, scale 1",
                  "offset at the point searched in the character boxes"}},
        // Qt 6.4 counts from below the title bar and inside the border it draws itself.
        Recorded{"gnome-qt-6-wayland.json",
                 "paragraph",
                 secondFixtureParagraph,
                 {{217, 222}, {581, 56}},
                 "roles=AXTextArea>AXGroup",
                 {"toolkit Qt: profile Qt 6",
                  "coordinates relative to the window, its origin at its content below the "
                  "decorations in the compositor's report, scale 1"}},
        // On a monitor of scale 2, in a layout of physical pixels: a native client's pixel is
        // two of the layout's.
        Recorded{"gnome-gtk-3-wayland-at-scale-2.json",
                 "paragraph",
                 secondFixtureParagraph,
                 {{24, 546}, {1192, 144}},
                 "roles=AXTextArea>AXGroup",
                 {"toolkit gtk: profile GTK 3",
                  "coordinates relative to the window, its origin at its whole surface in the "
                  "compositor's report, scale 2"}},
        Recorded{"gnome-gtk-4-wayland-at-scale-2.json",
                 "paragraph",
                 editorNotesParagraph,
                 {{0, 186}, {1024, 88}},
                 "roles=AXTextArea",
                 {"toolkit GTK: profile GTK 4",
                  "coordinates relative to the window, its origin at its frame in the "
                  "compositor's report, scale 2"}},
        // Qt's border and title bar are what the frame has beyond its top-level's size in
        // pixels of scale 2.
        Recorded{"gnome-qt-6-wayland-at-scale-2.json",
                 "paragraph",
                 secondFixtureParagraph,
                 {{38, 404}, {954, 112}},
                 "roles=AXTextArea>AXGroup",
                 {"toolkit Qt: profile Qt 6",
                  "coordinates relative to the window, its origin at its content below the "
                  "decorations in the compositor's report, scale 2"}},
        // KWin draws the decorations around the client's surface: GTK 3's surface lies inside
        // the frame, and Qt's content is what KWin's frame has beyond its top-level.
        Recorded{"kwin-gtk-3-wayland.json",
                 "paragraph",
                 secondFixtureParagraph,
                 {{214, 280}, {596, 72}},
                 "roles=AXTextArea>AXGroup",
                 {"toolkit gtk: profile GTK 3",
                  "coordinates relative to the window, its origin at its whole surface in the "
                  "compositor's report, scale 1"}},
        Recorded{"kwin-qt-6-wayland.json",
                 "paragraph",
                 secondFixtureParagraph,
                 {{218, 216}, {581, 56}},
                 "roles=AXTextArea>AXGroup",
                 {"toolkit Qt: profile Qt 6",
                  "coordinates relative to the window, its origin at its content below the "
                  "decorations in the compositor's report, scale 1"}},
        // A GTK 3 window through Xwayland, which the compositor reports too: its coordinates
        // are the screen's, as on X11.
        Recorded{
            "gnome-gtk-3-xwayland.json",
            "paragraph",
            secondFixtureParagraph,
            {{213, 288}, {596, 68}},
            "roles=AXTextArea>AXGroup",
            {"toolkit gtk: profile GTK 3", "range bounds from the boxes of its end characters"}}),
    fixtureName);

struct Malformed {
    const char* name;
    const char* calls;
    const char* error;
};

class AtspiFixtureMalformed : public testing::TestWithParam<Malformed> {};

// A fixture that is not what a recording writes is refused whole, before anything is answered.
TEST_P(AtspiFixtureMalformed, IsRefusedInOneLineNamingTheCall) {
    const auto replay = AtspiAccessibilityApi::replaying(nlohmann::json::parse(GetParam().calls));
    const auto* error = std::get_if<std::string>(&replay);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(*error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AtspiFixtureMalformed,
    testing::Values(
        Malformed{"not_a_list", R"({"call": "get_desktop"})",
                  "\"calls\" is not a list of recorded calls"},
        Malformed{"no_name", R"([{"object": "", "args": [], "reply": null}])",
                  "call 0: no \"call\" name"},
        Malformed{"unknown_call",
                  R"([{"call": "get_desktop", "object": "", "args": [0], "reply": null},
                      {"call": "text_get_everything", "object": "", "args": [], "reply": 1}])",
                  "call 1: unknown call \"text_get_everything\""},
        Malformed{
            "arguments_not_a_list",
            R"([{"call": "accessible_get_role", "object": ":1.2 /a", "args": 3, "reply": 1}])",
            "call 0 (accessible_get_role): \"args\" is not a list"},
        Malformed{"count_beyond_32_bits",
                  R"([{"call": "accessible_get_child_count", "object": ":1.2 /a", "args": [],
                       "reply": 4294967296}])",
                  "call 0 (accessible_get_child_count): the reply is not what this call answers"},
        Malformed{"rect_of_three",
                  R"([{"call": "component_get_extents", "object": ":1.2 /a", "args": [0],
                       "reply": [1, 2, 3]}])",
                  "call 0 (component_get_extents): the reply is not what this call answers"},
        Malformed{"object_without_path",
                  R"([{"call": "accessible_get_parent", "object": ":1.2 /a", "args": [],
                       "reply": {"object": ":1.2"}}])",
                  "call 0 (accessible_get_parent): the reply is not what this call answers"},
        Malformed{"listing_with_text_role",
                  R"([{"call": "accessible_get_name", "object": ":1.2 /a", "args": [],
                       "reply": "x", "listed": {"role": "label"}}])",
                  "call 0 (accessible_get_name): \"listed\" is not what a listing says"}),
    [](const testing::TestParamInfo<Malformed>& row) { return std::string(row.param.name); });

TEST(AtspiFixture, FilesThatAreNoFixtureAreRefusedInOneLineNamingTheFile) {
    const auto folder = std::filesystem::temp_directory_path() / "skerra-atspi-fixture-test";
    std::filesystem::create_directories(folder);
    const std::vector<std::pair<std::string, std::string>> rows{
        {"{\"at\": [1, 2], \"calls\": [", "not JSON"},
        {"[]", "not a fixture (expected an object with \"at\" and \"calls\")"},
        {R"({"at": [1], "calls": []})", "\"at\" is not a point [x, y]"},
        {R"({"at": [1, 2], "textCursor": 1, "calls": []})", "\"textCursor\" is not true or false"},
        {R"({"at": [1, 2]})", "\"calls\" is not a list of recorded calls"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto path = folder / ("bad-" + std::to_string(i) + ".json");
        std::ofstream(path) << rows[i].first;
        const auto read = AtspiFixture::read(path);
        const auto* error = std::get_if<std::string>(&read);
        ASSERT_NE(error, nullptr) << rows[i].first;
        EXPECT_EQ(*error, path.string() + ": " + rows[i].second);
    }
    const auto missing = AtspiFixture::read(folder / "missing.json");
    EXPECT_EQ(std::get<std::string>(missing),
              (folder / "missing.json").string() + ": cannot be read");
    std::filesystem::remove_all(folder);
}

// What is written reads back the same.
TEST(AtspiFixture, WrittenFixturesReadBack) {
    const auto path = std::filesystem::temp_directory_path() / "skerra-atspi-fixture-written.json";
    AtspiFixture fixture{{10.5, 20}, true, nlohmann::json::parse(R"([
        {"call": "get_desktop", "object": "", "args": [0], "reply": null}])")};
    ASSERT_FALSE(fixture.write(path).has_value());
    const auto read = AtspiFixture::read(path);
    std::filesystem::remove(path);
    const auto* back = std::get_if<AtspiFixture>(&read);
    ASSERT_NE(back, nullptr) << std::get<std::string>(read);
    EXPECT_EQ(back->at, fixture.at);
    EXPECT_TRUE(back->textCursor);
    EXPECT_EQ(back->calls, fixture.calls);
}

// The compositor's report a fixture keeps reads back as it was written, and one that is not a
// report is refused in one line naming the file and what is wrong.
TEST(AtspiFixture, CompositorReportsReadBackAndMalformedOnesAreRefused) {
    const auto path = std::filesystem::temp_directory_path() / "skerra-atspi-fixture-wayland.json";
    AtspiFixture fixture{{300, 200}};
    fixture.compositor = PointerContext{
        {300.5, 200},
        2,
        false,
        CompositorWindow{
            7, 1234, ClientKind::wayland, {{40, 30}, {600, 400}}, {{14, 4}, {652, 452}}}};
    ASSERT_FALSE(fixture.write(path).has_value());
    const auto read = AtspiFixture::read(path);
    const auto* back = std::get_if<AtspiFixture>(&read);
    ASSERT_NE(back, nullptr) << std::get<std::string>(read);
    EXPECT_EQ(back->compositor, fixture.compositor);

    const std::string window =
        R"("id": 7, "processID": 1234, "client": "wayland", "frame": [[0, 0], [10, 10]])";
    const std::vector<std::pair<std::string, std::string>> rows{
        {R"("compositor": 1)", "not an object with \"pointer\", \"scale\" and \"logicalLayout\""},
        {R"("compositor": {"pointer": [1], "scale": 1, "logicalLayout": true})",
         "\"pointer\" is not a point [x, y]"},
        {R"("compositor": {"pointer": [1, 2], "scale": 0, "logicalLayout": true})",
         "\"scale\" is not a number above 0"},
        {R"("compositor": {"pointer": [1, 2], "scale": 1, "logicalLayout": "yes"})",
         "\"logicalLayout\" is not true or false"},
        {R"("compositor": {"pointer": [1, 2], "scale": 1, "logicalLayout": true, "window": 3})",
         "\"window\" is not an object"},
        {R"("compositor": {"pointer": [1, 2], "scale": 1, "logicalLayout": true,
            "window": {"id": -1, "processID": 1, "client": "x11"}})",
         "\"window\" has no \"id\" (a whole number of 0 or more)"},
        {R"("compositor": {"pointer": [1, 2], "scale": 1, "logicalLayout": true,
            "window": {"id": 7, "processID": 0, "client": "x11"}})",
         "\"window\" has no \"processID\" (a process identifier)"},
        {R"("compositor": {"pointer": [1, 2], "scale": 1, "logicalLayout": true,
            "window": {"id": 7, "processID": 1, "client": "mir"}})",
         "\"window\" has no \"client\" (\"wayland\" or \"x11\")"},
        {R"("compositor": {"pointer": [1, 2], "scale": 1, "logicalLayout": true,
            "window": {)" +
             window + R"(, "buffer": [[0, 0], [-1, 10]]}})",
         "\"window\" has no \"buffer\" (a rectangle [[x, y], [width, height]])"},
    };
    for (const auto& [member, error] : rows) {
        std::ofstream(path) << R"({"at": [1, 2], )" << member << R"(, "calls": []})";
        const auto malformed = AtspiFixture::read(path);
        const auto* refused = std::get_if<std::string>(&malformed);
        ASSERT_NE(refused, nullptr) << member;
        EXPECT_EQ(*refused, path.string() + ": \"compositor\": " + error);
    }
    std::filesystem::remove(path);
}

} // namespace
} // namespace skerra::atspi
