// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiTree.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>

namespace skerra::atspi::AtspiTree {
namespace {

// Walks the accessibility tree through libatspi: from a process to its application, then to the
// window under a screen point, down to the deepest element there, and up again to the nearest one
// that holds text. Text, offsets and boxes are then read from that element. A second group of
// functions searches or visits a whole subtree. Failed calls come back as empty pointers, empty
// optionals, empty strings or a count of 0, so callers check results rather than errors. Returned
// elements are owned references, and this depth limit, with the child limit and the budgets, keeps
// walks finite.
constexpr int maximumDepth = 64;
// Children past this index are not looked at, in searches as in the descent. The limit also holds
// for the desktop, whose children are the applications.
constexpr int maximumChildrenSearched = 512;

AccessiblePtr child(AtspiAccessible* parent, int index) {
    ErrorSlot error;
    return AccessiblePtr(atspi_accessible_get_child_at_index(parent, index, error.out()));
}

// A failed call counts as no children, so loops over the result simply do not run. A parent with
// 2000 children reports 512.
int childCount(AtspiAccessible* parent) {
    ErrorSlot error;
    const int count = atspi_accessible_get_child_count(parent, error.out());
    return error ? 0 : std::min(count, maximumChildrenSearched);
}

bool isShowing(AtspiAccessible* element) {
    const StateSetPtr states(atspi_accessible_get_state_set(element));
    return states && atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING);
}

// Must come before any use of the rectangle's fields, since it also covers the missing one.
bool usable(const std::optional<ScreenRect>& rect) {
    return rect && rect->width > 0 && rect->height > 0;
}

// The first matching child in tree order wins, whatever is stacked on top on screen. The box is
// tested before the state, so the state is asked only of children that contain the point.
AccessiblePtr childContaining(AtspiAccessible* parent, int x, int y) {
    const int count = childCount(parent);
    for (int i = 0; i < count; ++i) {
        AccessiblePtr candidate = child(parent, i);
        if (!candidate) {
            continue;
        }
        const auto rect = extents(candidate.get());
        if (usable(rect) && rect->contains(x, y) && isShowing(candidate.get())) {
            return candidate;
        }
    }
    return {};
}

// The answer may be the element itself or empty, and descend() treats both as the end of the path.
AccessiblePtr hitTest(AtspiAccessible* element, int x, int y) {
    const ComponentPtr component(atspi_accessible_get_component_iface(element));
    if (!component) {
        return {};
    }
    ErrorSlot error;
    return AccessiblePtr(atspi_component_get_accessible_at_point(
        component.get(), x, y, ATSPI_COORD_TYPE_SCREEN, error.out()));
}

AccessiblePtr parentOf(AtspiAccessible* element) {
    ErrorSlot error;
    return AccessiblePtr(atspi_accessible_get_parent(element, error.out()));
}

} // namespace

// An application that fails to give its process id is passed over and the search goes on. If
// several share the id, the first one listed is returned.
AccessiblePtr applicationOfProcess(pid_t processID) {
    const AccessiblePtr desktop(atspi_get_desktop(0));
    if (!desktop) {
        return {};
    }
    const int count = childCount(desktop.get());
    for (int i = 0; i < count; ++i) {
        AccessiblePtr application = child(desktop.get(), i);
        if (!application) {
            continue;
        }
        ErrorSlot error;
        const guint process = atspi_accessible_get_process_id(application.get(), error.out());
        if (!error && static_cast<pid_t>(process) == processID) {
            return application;
        }
    }
    return {};
}

AccessiblePtr windowAt(AtspiAccessible* application, int x, int y) {
    return childContaining(application, x, y);
}

// The window must not be null. The extra reference lets the result own its element while the
// caller keeps its own, so the result holds at least the window itself, at depth 0.
Descent descend(AtspiAccessible* window, int x, int y, bool askTwice) {
    Descent descent{AccessiblePtr(static_cast<AtspiAccessible*>(g_object_ref(window))), 0};
    while (descent.depth < maximumDepth) {
        AccessiblePtr next = hitTest(descent.element.get(), x, y);
        // With askTwice the first answer only shows that something is there, and the second
        // replaces it. If the second is empty, the descent stops here.
        if (askTwice && next) {
            next = hitTest(descent.element.get(), x, y);
        }
        // An element without a usable box cannot be confirmed under the point, so the direct
        // children are tried by their own boxes instead. If none contains the point, the descent
        // ends at the current element.
        if (next && !usable(extents(next.get()))) {
            next = childContaining(descent.element.get(), x, y);
        }
        // An element that answers with itself has nothing deeper to offer. Without this test the
        // loop would repeat the same question up to the depth limit and count false steps.
        if (!next || next.get() == descent.element.get()) {
            break;
        }
        descent.element = std::move(next);
        ++descent.depth;
    }
    return descent;
}

// Tries the element, its parent and its grandparent, in that order, because a hit can end on a
// part inside a text that has no text interface of its own. The element must not be null.
AccessiblePtr textOwner(AtspiAccessible* element) {
    AccessiblePtr current(static_cast<AtspiAccessible*>(g_object_ref(element)));
    for (int level = 0; level <= 2 && current; ++level) {
        if (const TextPtr textInterface{atspi_accessible_get_text_iface(current.get())}) {
            return current;
        }
        current = parentOf(current.get());
    }
    return {};
}

// Empty or negative sizes are passed on as reported, so callers that need an area check with
// usable().
std::optional<ScreenRect> extents(AtspiAccessible* element) {
    const ComponentPtr component(atspi_accessible_get_component_iface(element));
    if (!component) {
        return std::nullopt;
    }
    ErrorSlot error;
    const RectPtr rect(
        atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, error.out()));
    if (!rect || error) {
        return std::nullopt;
    }
    return ScreenRect{rect->x, rect->y, rect->width, rect->height};
}

// An empty text is a valid answer and differs from no value, which means no text interface, a
// failed call or a length that never settled.
std::optional<std::string> text(AtspiAccessible* element) {
    const TextPtr textInterface(atspi_accessible_get_text_iface(element));
    if (!textInterface) {
        return std::nullopt;
    }
    // The length and the text are two calls, and a text that changes between them (the
    // reader's current word, several times a second) would come back cut to the old length:
    // the pair is read again until the length held still across it.
    ErrorSlot error;
    int count = atspi_text_get_character_count(textInterface.get(), error.out());
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Covers the first count as well as a failed recount from the previous round, which
        // arrives here with the error still set.
        if (error || count < 0) {
            return std::nullopt;
        }
        auto content = takeString(atspi_text_get_text(textInterface.get(), 0, count, error.out()));
        if (error) {
            return std::nullopt;
        }
        const int after = atspi_text_get_character_count(textInterface.get(), error.out());
        if (!error && after == count) {
            return content;
        }
        // If the length went from 40 to 42 during the read, the next round asks for 42 characters.
        // After five unsettled rounds the caller gets no value rather than a cut text.
        count = after;
    }
    return std::nullopt;
}

namespace {

constexpr std::string_view objectMark = "\xEF\xBF\xBC"; // U+FFFC in UTF-8

// `content` with the text of the child each mark stands for in its place.
std::string withEmbeddedObjects(AtspiAccessible* element, std::string content, int levels) {
    std::string read;
    // The nth mark belongs to the nth child. The index moves on at each mark even when the child
    // has no text, or later texts would land in the wrong places.
    int index = 0;
    for (std::size_t at = 0;;) {
        const std::size_t mark = content.find(objectMark, at);
        // After the last mark the count is larger than what remains, and substr stops at the end,
        // so the tail is added before the return.
        read += content.substr(at, mark - at);
        if (mark == std::string::npos) {
            return read;
        }
        const AccessiblePtr embedded = child(element, index++);
        const TextPtr textInterface(embedded ? atspi_accessible_get_text_iface(embedded.get())
                                             : nullptr);
        ErrorSlot error;
        // An end of -1 reads to the end of the child's text in one call.
        auto inner = textInterface
                         ? takeString(atspi_text_get_text(textInterface.get(), 0, -1, error.out()))
                         : std::nullopt;
        // Each level down uses up one of the levels. At the last one the child's text goes in as
        // it is, with its own marks left standing.
        if (inner && levels > 1) {
            inner = withEmbeddedObjects(embedded.get(), std::move(*inner), levels - 1);
        }
        // A child without text leaves nothing in place of its mark: "a", mark, "b", mark with
        // children "x" and an image gives "axb". Offsets into the result therefore do not match
        // the element's own offsets.
        read += inner.value_or("");
        at = mark + objectMark.size();
    }
}

} // namespace

// With levels below 1 the text is returned with its marks in place.
std::optional<std::string> textWithEmbeddedObjects(AtspiAccessible* element, int levels) {
    auto content = text(element);
    if (!content || content->find(objectMark) == std::string::npos || levels < 1) {
        return content;
    }
    return withEmbeddedObjects(element, std::move(*content), levels);
}

// A negative offset is handed on as the application's answer, apart from the empty result of a
// failed call, so callers must test for both.
std::optional<int> offsetAtPoint(AtspiAccessible* element, int x, int y) {
    const TextPtr textInterface(atspi_accessible_get_text_iface(element));
    if (!textInterface) {
        return std::nullopt;
    }
    ErrorSlot error;
    const int offset = atspi_text_get_offset_at_point(textInterface.get(), x, y,
                                                      ATSPI_COORD_TYPE_SCREEN, error.out());
    if (error) {
        return std::nullopt;
    }
    return offset;
}

// The range runs from start up to but not including end, in characters.
std::optional<ScreenRect> rangeExtents(AtspiAccessible* element, int start, int end,
                                       AtspiCoordType coordinates) {
    const TextPtr textInterface(atspi_accessible_get_text_iface(element));
    if (!textInterface) {
        return std::nullopt;
    }
    // Frees the rectangle whether or not it is accepted, so each one may be passed in only once
    // and not used afterwards.
    const auto take = [](AtspiRect* rect, bool failed) -> std::optional<ScreenRect> {
        std::optional<ScreenRect> result;
        if (!failed && rect != nullptr && rect->width > 0 && rect->height > 0) {
            result = ScreenRect{rect->x, rect->y, rect->width, rect->height};
        }
        g_free(rect);
        return result;
    };
    ErrorSlot error;
    AtspiRect* range =
        atspi_text_get_range_extents(textInterface.get(), start, end, coordinates, error.out());
    if (auto whole = take(range, static_cast<bool>(error))) {
        return whole;
    }
    // GTK 4.8 has no range extents: the first and last characters' boxes (on one line).
    ErrorSlot firstError;
    const auto first = take(
        atspi_text_get_character_extents(textInterface.get(), start, coordinates, firstError.out()),
        static_cast<bool>(firstError));
    ErrorSlot lastError;
    const auto last = take(atspi_text_get_character_extents(textInterface.get(), end - 1,
                                                            coordinates, lastError.out()),
                           static_cast<bool>(lastError));
    // Two boxes on different lines do not span one rectangle, so the first character's box stands
    // for the range, or nothing if that is missing too.
    if (!first || !last || last->y != first->y) {
        return first;
    }
    // A first box at x 10 and a last one at x 50, 6 wide, give a width of 50+6-10 = 46.
    return ScreenRect{first->x, first->y, last->x + last->width - first->x, first->height};
}

// A box of zero height is accepted here, unlike in rangeExtents(), but one of zero width is not.
std::optional<ScreenRect> characterBox(AtspiAccessible* element, int offset) {
    const TextPtr textInterface(atspi_accessible_get_text_iface(element));
    if (!textInterface) {
        return std::nullopt;
    }
    ErrorSlot error;
    AtspiRect* rect = atspi_text_get_character_extents(textInterface.get(), offset,
                                                       ATSPI_COORD_TYPE_SCREEN, error.out());
    std::optional<ScreenRect> result;
    if (!error && rect != nullptr && rect->width > 0 && rect->height >= 0) {
        result = ScreenRect{rect->x, rect->y, rect->width, rect->height};
    }
    g_free(rect);
    return result;
}

std::string roleName(AtspiAccessible* element) {
    ErrorSlot error;
    return takeString(atspi_accessible_get_role_name(element, error.out())).value_or("");
}

// An unnamed element and a failed call both give an empty string.
std::string name(AtspiAccessible* element) {
    ErrorSlot error;
    return takeString(atspi_accessible_get_name(element, error.out())).value_or("");
}

std::string toolkitName(AtspiAccessible* element) {
    ErrorSlot error;
    return takeString(atspi_accessible_get_toolkit_name(element, error.out())).value_or("");
}

bool isChromium(AtspiAccessible* element) {
    std::string toolkit = toolkitName(element);
    // The parameter is unsigned because tolower is undefined for negative values, which plain char
    // can hold for bytes outside ASCII.
    std::transform(toolkit.begin(), toolkit.end(), toolkit.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return toolkit.find("chrom") != std::string::npos;
}

namespace {

// The name is used only when no text could be read. An element whose text is empty is not matched
// by its name.
bool mentions(AtspiAccessible* element, std::string_view needle) {
    const auto content = text(element);
    const std::string haystack = content ? *content : name(element);
    return haystack.find(needle) != std::string::npos;
}

// GTK 4.8 never sets the showing state below a window's first level; visible stands for it.
bool isVisibleInGtk4(AtspiAccessible* element) {
    ErrorSlot error;
    const AccessiblePtr application(atspi_accessible_get_application(element, error.out()));
    if (!application) {
        return false;
    }
    const auto version =
        takeString(atspi_accessible_get_toolkit_version(application.get(), error.out()))
            .value_or("");
    const StateSetPtr states(atspi_accessible_get_state_set(element));
    return version.starts_with("4.") && states &&
           atspi_state_set_contains(states.get(), ATSPI_STATE_VISIBLE);
}

// Children are searched before the element itself, so the deepest match comes first and a
// container whose text includes the needle is found only after them. Budget and skip are
// references shared by the whole walk, while depth belongs to each branch.
AccessiblePtr findBelow(AtspiAccessible* element, std::string_view needle, int& budget, int depth,
                        bool byName, int& skip) {
    if (budget-- <= 0 || depth > maximumDepth) {
        return {};
    }
    const int count = childCount(element);
    for (int i = 0; i < count; ++i) {
        const AccessiblePtr candidate = child(element, i);
        if (candidate) {
            if (AccessiblePtr found =
                    findBelow(candidate.get(), needle, budget, depth + 1, byName, skip)) {
                return found;
            }
        }
    }
    // A name must equal the needle, whereas a text only has to contain it.
    const bool matches = byName ? name(element) == needle : mentions(element, needle);
    // The skip count is tested last, so only matches that are on screen and have an area use it
    // up. With skip 1 the first such match lowers it to 0 and the second is returned.
    if (matches && (isShowing(element) || isVisibleInGtk4(element)) && usable(extents(element)) &&
        skip-- <= 0) {
        // The caller's pointer to this element is released when the search unwinds, so the result
        // needs a reference of its own.
        return AccessiblePtr(static_cast<AtspiAccessible*>(g_object_ref(element)));
    }
    return {};
}

} // namespace

AccessiblePtr findText(AtspiAccessible* root, std::string_view needle, int skip, int budget) {
    return findBelow(root, needle, budget, 0, false, skip);
}

AccessiblePtr findNamed(AtspiAccessible* root, std::string_view accessibleName, int budget) {
    int skip = 0;
    return findBelow(root, accessibleName, budget, 0, true, skip);
}

// Parents are visited before their children. The callback gets a borrowed element and must take
// its own reference to keep it.
void visitShowing(AtspiAccessible* root,
                  const std::function<void(AtspiAccessible*, int depth)>& visit, int budget) {
    const std::function<void(AtspiAccessible*, int)> walk = [&](AtspiAccessible* element,
                                                                int depth) {
        if (budget-- <= 0 || depth > maximumDepth) {
            return;
        }
        // The root is visited whatever its state. Below it, an element that is not showing cuts
        // off its whole subtree, though it has already used one unit of the budget.
        if (depth > 0 && !isShowing(element)) {
            return;
        }
        visit(element, depth);
        const int count = childCount(element);
        for (int i = 0; i < count; ++i) {
            if (const AccessiblePtr candidate = child(element, i)) {
                walk(candidate.get(), depth + 1);
            }
        }
    };
    walk(root, 0);
}

} // namespace skerra::atspi::AtspiTree
