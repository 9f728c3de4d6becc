// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiSession.h"
#include "FlatBoxPlacement.h"
#include "skerra/capture/atspi/ToolkitText.h"
#include "skerra/capture/atspi/ToolkitTextWindow.h"
#include "skerra/capture/ax/AccessibilityApi.h"
#include "skerra/core/EmbeddedObjectText.h"
#include "skerra/core/Geometry.h"
#include "skerra/core/TextRange.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skerra::atspi {

struct QtBlockView;

// An answer read from an application: a status and, on success, perhaps a value.
template <typename T>
struct Read {
    ax::Status status = ax::Statuses::success;
    std::optional<T> value;
};

struct Selection {
    TextRange range;     // UTF-16 indices of the element's text
    std::u16string text; // with the text of embedded objects in place of their marks
    Rect bounds;         // web elements: the union of what the selection takes; else null
};

// What an element handle of the backend holds: the remote object and what was read of it
// during the current capture. Nodes are shared by every handle to the same object within one
// capture, so each answer is asked for once.
struct AtspiNode {
    enum class Kind {
        systemWide,  // the desktop, for hit tests anywhere
        application, // an application by process, found on first use
        object,      // a remote accessible object
        textRun,     // a run of a web element's text between two embedded objects
        unreachable, // this process itself, or nothing: answers nothing, asks nothing
    };

    AtspiNode(Kind kind, std::shared_ptr<AtspiSession> session);
    ~AtspiNode();
    AtspiNode(const AtspiNode&) = delete;
    AtspiNode& operator=(const AtspiNode&) = delete;

    Kind kind;
    std::shared_ptr<AtspiSession> session;
    std::uint64_t identity = 0;
    std::int32_t processID = 0;
    ApplicationInfo app;              // object and textRun
    AccessiblePtr object;             // object; textRun: the owner's object
    std::shared_ptr<AtspiNode> owner; // textRun: the element whose text it is
    TextRange run;                    // textRun: its range in the owner's text

    // Answers of the current capture.
    std::optional<Read<AtspiRole>> role;
    std::optional<Read<std::uint64_t>> states;
    std::optional<Read<ToolkitText>> text;
    // A long text read in windows: the part read, and the toolkit's count of its characters.
    // Gone once the whole text is read, whose indices replace the window's.
    std::optional<ToolkitTextWindow> window;
    std::optional<Read<std::int64_t>> characterCount;
    std::optional<Read<Rect>> extents;
    std::optional<Read<std::vector<ax::Element>>> children;
    std::optional<Read<ax::Element>> parent;
    std::optional<Read<Selection>> selection;
    // The toolkit's caret offset, where it was read with other requests.
    std::optional<gint> caretOffset;
    // Once asked: the text with its embedded objects' text written in, where the port counts
    // that instead of the element's own (see AtspiWrittenText.h).
    std::optional<std::optional<EmbeddedObjectText>> writtenText;
    std::optional<Read<double>> headingLevel;
    std::map<std::pair<int, int>, Read<std::int64_t>> offsetsAtPoint;
    std::optional<bool> hasText;
    std::optional<bool> hasComponent;
    // A child whose parent was read as this node during the capture.
    AccessiblePtr childSeen;
    // A Qt 5 plain-text view, whose boxes are relative to their own block of text, and the
    // lines its blocks take as far as the capture counted them.
    bool blockRelativeBoxes = false;
    // Measured once the view answered the offset 0 at a point: how its flat character boxes
    // are placed, if they are flat.
    std::optional<std::optional<FlatBoxPlacement>> flatBoxes;
    std::shared_ptr<QtBlockView> qtBlocks;
};

using NodePtr = std::shared_ptr<AtspiNode>;

// The element of a remote object: the same node for the same object within a capture.
ax::Element elementOf(const std::shared_ptr<AtspiSession>& session, AccessiblePtr object);
ax::Element elementOf(const NodePtr& node);
// The node behind an element of this backend; null for an empty handle.
NodePtr nodeOf(const ax::Element& element);

// Reads of one node. They send requests only for what the capture has not asked yet.
namespace NodeReads {

bool hasText(AtspiNode& node);
bool hasComponent(AtspiNode& node);
// What a box the application answered for a node reads as: failed, unusable, or on the
// screen (moved there from its window's coordinates by `origin`).
Read<Rect> placedBox(const AtspiRect* rect, bool failedRead,
                     const std::optional<WindowMapping>& origin);
// The role without a request: read in this capture, remembered by the node's path, or listed
// by its application; nothing when it must be asked.
std::optional<AtspiRole> roleInHand(const AtspiNode& node);
Read<AtspiRole> role(AtspiNode& node);
// Keeps a role the application answered (or that was `remembered` by the object's path) as
// the node's role.
void takeRole(AtspiNode& node, AtspiRole value, bool failedRead, bool remembered);
bool hasState(AtspiNode& node, AtspiStateType state);
// Whether the node has `state`, as its states read in this capture or its application's
// listing of it say; absent where neither is in hand. Asks nothing.
std::optional<bool> stateInHand(const AtspiNode& node, AtspiStateType state);
// The port's role; nothing when it cannot be read.
std::optional<ElementRole> elementRole(AtspiNode& node);
Read<ToolkitText> text(AtspiNode& node);
// Keeps `utf8`, the object's whole text as the toolkit answered it, as its text: read as
// text() reads an answer (a word processor's layout hyphens left out, a terminal's soft wraps
// joined).
void takeText(AtspiNode& node, const std::string& utf8);
// Screen extents; absent when the element reports none or unusable ones.
Read<Rect> extents(AtspiNode& node);
// Extents relative to the element's window, asked anew.
Read<Rect> windowExtents(AtspiNode& node);
Read<ax::Element> parent(AtspiNode& node);
// The children, with a web element's text runs as text-run children in their place.
Read<std::vector<ax::Element>> children(AtspiNode& node);
// The children standing behind the embedded-object marks of `text` (the node's own), in the
// order of the marks.
std::vector<NodePtr> embeddedObjects(AtspiNode& node, const std::u16string& text);
// The UTF-16 index of the character at a screen point, in the node's own text.
Read<std::int64_t> offsetAtPoint(AtspiNode& node, int x, int y);
// The screen rectangle of a UTF-16 range of the node's own text.
Read<Rect> rangeExtents(AtspiNode& node, TextRange range);
// The screen box of one character by toolkit offset, asked of `textInterface` (the node's);
// a window-relative application's box is asked relative to its window and moved to the screen.
Read<Rect> characterBox(AtspiNode& node, AtspiText* textInterface, std::int64_t offset);
// The boxes of the characters at toolkit offsets, asked all at once (one round trip), each as
// characterBox gives it.
std::vector<Read<Rect>> characterBoxes(AtspiNode& node, AtspiText* textInterface,
                                       const std::vector<std::int64_t>& offsets);
Read<std::string> name(AtspiNode& node);
Read<std::string> description(AtspiNode& node);
Read<double> headingLevel(AtspiNode& node);

} // namespace NodeReads

// Where a window-relative application's window coordinates start on the screen, once its
// window was hit-tested in this capture; absent for one that answers in screen coordinates.
std::optional<WindowMapping> windowOrigin(const AtspiNode& node);

// The screen pixel holding a point, as AT-SPI and X11 take it (32-bit integers); absent for a
// point that is not finite or lies beyond them.
struct ScreenPixel {
    int x = 0;
    int y = 0;
};
std::optional<ScreenPixel> screenPixel(double x, double y);

// A rectangle of libatspi as the port's rectangle; absent when it is unusable (negative
// sizes, or the (-1, -1, -1, -1) of hidden elements).
std::optional<Rect> usableRect(const AtspiRect* rect);

} // namespace skerra::atspi
