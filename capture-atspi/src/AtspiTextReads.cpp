// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiTextReads.h"

#include "ApplicationShapes.h"
#include "AtspiAnswers.h"
#include "AtspiReadAhead.h"
#include "AtspiWrittenText.h"
#include "TerminalScreen.h"
#include "skerra/core/IntegerConversion.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace skerra::atspi {

namespace {

namespace Statuses = ax::Statuses;

// Answers questions about an element's text: its selection, visible range, value, attributes and
// language. Text comes from NodeReads, toolkit offsets are turned into UTF-16 indices or back, and
// a failed read reaches the caller as a status without a value. The selection is the recursive
// part: selectionOf finds the range, flattened swaps each embedded-object mark for that object's
// words, and the child's own selectionOf or wholeText supplies them. A depth limit and one budget
// passed by reference bound that recursion.
constexpr int flattenBudget = 200;
// The selected element is at depth 0 and each embedded object one deeper. Marks in a text at depth
// 8 are dropped without asking their objects for anything.
constexpr int flattenDepth = 8;
// One UTF-16 unit that holds the place of one embedded object, so the n-th mark in a text belongs
// to the n-th embedded object.
constexpr char16_t embeddedObject = u'\uFFFC';

// The text of `node` in `range` with the text of each embedded object in place of its mark:
// the object's own selection when it has one, else all of its text.
// `bounds` gathers the screen rectangles of what it takes.
std::u16string flattened(AtspiNode& node, TextRange range, int depth, int& budget, Rect& bounds);

Read<Selection> selectionOf(AtspiNode& node, int depth, int& budget);

// Takes the element's frame as its rectangle, so the rectangles of its pieces and of deeper
// objects go into a throwaway. An element without readable text contributes its name instead, or
// nothing when that is missing too.
std::u16string wholeText(AtspiNode& node, int depth, int& budget, Rect& bounds) {
    if (const auto rect = NodeReads::extents(node); rect.value) {
        bounds = bounds.united(*rect.value);
    }
    const auto content = NodeReads::text(node);
    if (!content.value) {
        return Utf16::fromUtf8(NodeReads::name(node).value.value_or(""));
    }
    const auto size = static_cast<std::int64_t>(content.value->text().size());
    Rect ignored = Rect::null();
    return flattened(node, TextRange{0, size}, depth, budget, ignored);
}

std::u16string flattened(AtspiNode& node, TextRange range, int depth, int& budget, Rect& bounds) {
    const auto content = NodeReads::text(node);
    if (!content.value) {
        return {};
    }
    const std::u16string& text = content.value->text();
    // Both ends are clamped into the text before the casts to unsigned: a range at -3 with length
    // 5 becomes [0, 2), and an end past the text stops at its size.
    const auto from = static_cast<std::size_t>(std::max<std::int64_t>(range.location, 0));
    const auto to =
        std::min(static_cast<std::size_t>(std::max<std::int64_t>(range.end(), 0)), text.size());
    // Copies one stretch between marks and adds its rectangle to the bounds. An empty stretch, as
    // between two adjacent marks, returns early and so costs no request for its extents.
    const auto plain = [&](std::size_t start, std::size_t end) {
        if (start >= end) {
            return std::u16string();
        }
        const TextRange piece{static_cast<std::int64_t>(start),
                              static_cast<std::int64_t>(end - start)};
        if (const auto rect = NodeReads::rangeExtents(node, piece); rect.value) {
            bounds = bounds.united(*rect.value);
        }
        return text.substr(start, end - start);
    };
    // Without a mark in the range the embedded objects need not be asked for. A search that finds
    // nothing gives npos, which also counts as being at or past the end.
    if (from >= to || text.find(embeddedObject, from) >= to) {
        return plain(from, to);
    }
    const std::vector<NodePtr> embedded = NodeReads::embeddedObjects(node, text);
    // The embedded objects are numbered from the start of the whole text, so the marks before the
    // range are counted first. With marks at 1 and 3 and a range starting at 2, the count is 1 and
    // the mark at 3 takes the second object.
    std::size_t index = static_cast<std::size_t>(
        std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(from), embeddedObject));
    std::u16string result;
    std::size_t pieceStart = from;
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] != embeddedObject) {
            continue;
        }
        // The text before the mark is flushed and the next piece starts after it, so the mark
        // itself stays out of the result even when its object is skipped below.
        result += plain(pieceStart, i);
        pieceStart = i + 1;
        // Advances for skipped objects too; otherwise every later mark would be paired with the
        // wrong object.
        const std::size_t k = index++;
        // The budget is charged only for an object that is listed and not too deep. From 200, the
        // 200th object brings it to 0 and is still read; the 201st brings it to -1 and is left
        // out, while the plain text around it is still taken.
        if (k >= embedded.size() || depth >= flattenDepth || --budget < 0) {
            continue;
        }
        AtspiNode& child = *embedded[k];
        // A selection that reaches into a child is held by the child itself, so its selected part
        // goes in. A child with no selection, a failed one or an empty one counts as selected
        // whole.
        const auto own = selectionOf(child, depth + 1, budget);
        if (own.value && own.value->range.length > 0) {
            result += own.value->text;
            bounds = bounds.united(own.value->bounds);
        } else {
            result += wholeText(child, depth + 1, budget, bounds);
        }
    }
    // The tail after the last mark, which the loop leaves unflushed.
    result += plain(pieceStart, to);
    return result;
}

// Works from cheap to costly: the kept answer, the number of selections, the text, then the
// offsets. The answer is stored on the node, failures of the selection requests included, so
// asking again for the same node repeats none of them.
Read<Selection> selectionOf(AtspiNode& node, int depth, int& budget) {
    // Tested before the kept answer and before any selection request, so a password field's
    // selection is not asked for.
    if (node.kind != AtspiNode::Kind::object || !NodeReads::hasText(node) || isPassword(node)) {
        return {Statuses::attributeUnsupported, std::nullopt};
    }
    if (node.selection) {
        return *node.selection;
    }
    // Most elements hold no selection: asked first, so that their text is not read for it.
    // A word processor's focused paragraph holds the selection or the caret, and either needs
    // its text: the three are asked at once.
    const TextPtr textInterface(node.session->calls().accessible_get_text_iface(node.object.get()));
    // Focused as the search for the focus listed it, where its states were not read.
    const std::optional<int> readAhead =
        !node.text && NodeReads::stateInHand(node, ATSPI_STATE_FOCUSED).value_or(false) &&
                ApplicationShapes::isWordProcessorParagraph(node)
            ? selectionCountWithCaretAndText(node)
            : std::nullopt;
    // Stays empty when the count was read ahead; the check below then passes and the count is used
    // as it is.
    ErrorSlot error;
    const int count =
        readAhead ? *readAhead
                  : node.session->calls().text_get_n_selections(textInterface.get(), error.out());
    if (error) {
        node.selection = Read<Selection>{Statuses::cannotComplete, std::nullopt};
        return *node.selection;
    }
    // Having no selection is kept as an answer as well, and the text is not read for it here.
    if (count < 1) {
        node.selection = Read<Selection>{Statuses::noValue, std::nullopt};
        return *node.selection;
    }
    // A failed text read is returned with its own status and is not stored as the node's
    // selection.
    const auto content = NodeReads::text(node);
    if (!content.value) {
        return {content.status, std::nullopt};
    }
    // Only the first selection is read, also where the element reports several.
    const RangePtr range(
        node.session->calls().text_get_selection(textInterface.get(), 0, error.out()));
    // Still in the toolkit's units. A terminal's offsets are first mapped by selectionOnScreen, as
    // they cannot be applied to its text directly.
    std::optional<std::pair<int, int>> offsets;
    if (range && !error) {
        offsets = ApplicationShapes::isTerminalScreen(node)
                      ? selectionOnScreen(node, textInterface.get(), range->start_offset,
                                          range->end_offset)
                      : std::pair{range->start_offset, range->end_offset};
    }
    // Where the toolkit counts code points, offsets 1 to 2 in a text whose second character is an
    // emoji become UTF-16 indices 1 to 3, a length of 2.
    const auto start = offsets ? content.value->toUtf16(offsets->first) : std::nullopt;
    const auto end = offsets ? content.value->toUtf16(offsets->second) : std::nullopt;
    // A failed request is cannotComplete; a missing range, an offset that does not convert or a
    // reversed pair is noValue. Equal ends pass and give a successful selection of length 0, which
    // is why flattened tests the length.
    if (error || !start || !end || *end < *start) {
        node.selection =
            Read<Selection>{error ? Statuses::cannotComplete : Statuses::noValue, std::nullopt};
        return *node.selection;
    }
    // The range counts the element's own text, marks included, while the flattened string can have
    // another length: a range of 3 over a letter, a link reading "here" and a letter gives 6
    // characters. Without flattening the bounds stay null.
    Selection selection{TextRange{*start, *end - *start}, {}, Rect::null()};
    selection.text = node.app.profile->text.selectionAcrossEmbeddedObjects
                         ? flattened(node, selection.range, depth, budget, selection.bounds)
                         : content.value->text().substr(static_cast<std::size_t>(*start),
                                                        static_cast<std::size_t>(*end - *start));
    node.selection = Read<Selection>{Statuses::success, std::move(selection)};
    return *node.selection;
}

} // namespace

// Each call from outside starts at depth 0 with a fresh budget, shared by everything embedded
// below this node.
Read<Selection> selectionOf(AtspiNode& node) {
    int budget = flattenBudget;
    return selectionOf(node, 0, budget);
}

// Hit-tests two points just inside opposite corners of the frame and takes the text between them.
// For a frame from 100 to 300 across, the points lie at 101 and 298; saturating keeps extreme
// coordinates within int.
Read<TextRange> visibleRange(AtspiNode& node) {
    const auto content = NodeReads::text(node);
    const auto frame = NodeReads::extents(node);
    if (!content.value || !frame.value) {
        return {content.value ? frame.status : content.status, std::nullopt};
    }
    const Rect& f = *frame.value;
    const auto length = static_cast<std::int64_t>(content.value->text().size());
    using IntegerConversion::saturated;
    const auto first =
        NodeReads::offsetAtPoint(node, saturated<int>(f.minX() + 1), saturated<int>(f.minY() + 1));
    const auto last =
        NodeReads::offsetAtPoint(node, saturated<int>(f.maxX() - 2), saturated<int>(f.maxY() - 2));
    // A corner that hits no character widens the range to that end of the text instead of failing.
    const std::int64_t start = first.value.value_or(0);
    // The end is exclusive, and two past the hit index leaves room for a character of two UTF-16
    // units. A hit at 40 ends at 42, or at 41 in a text of length 41.
    const std::int64_t end = last.value ? std::min(*last.value + 2, length) : length;
    if (end < start) {
        return {Statuses::noValue, std::nullopt};
    }
    return {Statuses::success, TextRange{start, end - start}};
}

// The role decides which kind of value is given, and text comes first: a field that also has a
// value interface answers with its text, not its number.
ax::ValueAnswer valueOf(AtspiNode& node) {
    const std::optional<ElementRole> role = NodeReads::elementRole(node);
    if (isField(role) || role == ElementRole::staticText ||
        ApplicationShapes::isPrintedPage(node)) {
        // Answered before the text is touched, so a password field reports no value rather than
        // its contents.
        if (isPassword(node)) {
            return {Statuses::noValue, std::nullopt};
        }
        if (!NodeReads::hasText(node)) {
            return unsupported();
        }
        const auto content = NodeReads::text(node);
        if (!content.value) {
            return {content.status, std::nullopt};
        }
        // Preferred over the raw text, in which embedded objects are only marks.
        if (const EmbeddedObjectText* written = writtenText(node)) {
            return {Statuses::success, ax::Value{written->text()}};
        }
        return {Statuses::success, ax::Value{content.value->text()}};
    }
    if (role == ElementRole::heading) {
        return toAnswer(NodeReads::headingLevel(node));
    }
    // Kinds other than object have no accessible to ask; they get null here and end as
    // unsupported.
    const ValueInterfacePtr value(
        node.kind == AtspiNode::Kind::object
            ? node.session->calls().accessible_get_value_iface(node.object.get())
            : nullptr);
    if (value) {
        ErrorSlot error;
        const double current =
            node.session->calls().value_get_current_value(value.get(), error.out());
        if (error) {
            return {Statuses::cannotComplete, std::nullopt};
        }
        return {Statuses::success, ax::Value{current}};
    }
    return unsupported();
}

// A text run has no text of its own, so its owner is asked and the range is moved into the owner's
// text. The attributes at the range's start are then put on one run that covers the whole string.
ax::ValueAnswer attributedString(AtspiNode& node, TextRange range) {
    AtspiNode& holder = node.kind == AtspiNode::Kind::textRun ? *node.owner : node;
    if (!NodeReads::hasText(holder)) {
        return {Statuses::parameterizedAttributeUnsupported, std::nullopt};
    }
    const auto content = NodeReads::text(holder);
    if (!content.value) {
        return {content.status, std::nullopt};
    }
    // A range at 5 in a run that starts at 40 becomes 45 in the owner's text. For other nodes
    // ownRange does the conversion and may find no counterpart.
    const std::optional<TextRange> shifted =
        node.kind == AtspiNode::Kind::textRun
            ? TextRange{range.location + node.run.location, range.length}
            : ownRange(holder, range);
    const auto start = shifted ? content.value->fromUtf16(shifted->location) : std::nullopt;
    // Out-of-range input is refused here, before the substr and the attribute request that rely on
    // these indices.
    if (!shifted || shifted->location < 0 || shifted->length < 0 || !start ||
        shifted->end() > static_cast<std::int64_t>(content.value->text().size())) {
        return {Statuses::noValue, std::nullopt};
    }
    // The string as the port counts the range.
    const EmbeddedObjectText* written =
        node.kind == AtspiNode::Kind::object ? writtenText(holder) : nullptr;
    const std::u16string string =
        written != nullptr
            ? written->text().substr(static_cast<std::size_t>(range.location),
                                     static_cast<std::size_t>(range.length))
            : content.value->text().substr(static_cast<std::size_t>(shifted->location),
                                           static_cast<std::size_t>(shifted->length));
    ax::AttributedString result;
    if (holder.app.profile->text.leafHeadingFromParent &&
        NodeReads::role(holder).value == ATSPI_ROLE_STATIC) {
        // A web page's text leaf (Chromium 156, Firefox ESR 153) carries no heading of its
        // own: its heading is the element around it, whose level answers without asking for
        // the text's attributes. Goes when a leaf states its heading level.
        result.string = string;
        ax::AttributedString::Run run{TextRange{0, static_cast<std::int64_t>(result.string.size())},
                                      {}};
        // A parent or level that cannot be read only leaves the heading out; the string is still
        // returned as a success.
        if (const auto up = NodeReads::parent(holder); up.value) {
            if (const auto level = NodeReads::headingLevel(*nodeOf(*up.value)); level.value) {
                run.attributes[ax::AttributedString::headingLevelKey] = *level.value;
            }
        }
        result.runs.push_back(std::move(run));
        return {Statuses::success, ax::Value{std::move(result)}};
    }
    const TextPtr textInterface(
        holder.session->calls().accessible_get_text_iface(holder.object.get()));
    ErrorSlot error;
    gint runStart = 0;
    gint runEnd = 0;
    // FALSE leaves out attributes that merely have their default value. The offset is in the
    // toolkit's units, hence the converted start rather than the UTF-16 index.
    const HashTablePtr attributes(holder.session->calls().text_get_attribute_run(
        textInterface.get(), static_cast<gint>(*start), FALSE, &runStart, &runEnd, error.out()));
    if (error) {
        return {Statuses::cannotComplete, std::nullopt};
    }
    result.string = string;
    ax::AttributedString::Run run{TextRange{0, static_cast<std::int64_t>(result.string.size())},
                                  {}};
    if (attributes) {
        GHashTableIter iterator;
        gpointer key = nullptr;
        gpointer value = nullptr;
        g_hash_table_iter_init(&iterator, attributes.get());
        while (g_hash_table_iter_next(&iterator, &key, &value)) {
            const auto* text = static_cast<const gchar*>(value);
            char* end = nullptr;
            const double number = std::strtod(text, &end);
            // Only a value that parses to its last character becomes a number: "12" is stored as
            // 12, while "12pt" and an empty value stay text.
            if (end != text && *end == '\0') {
                run.attributes[static_cast<const gchar*>(key)] = number;
            } else {
                run.attributes[static_cast<const gchar*>(key)] = Utf16::fromUtf8(text);
            }
        }
    }
    // Set after the loop, so the element's level replaces an attribute of the same key.
    if (holder.kind == AtspiNode::Kind::object) {
        if (const auto level = NodeReads::headingLevel(holder); level.value) {
            run.attributes[ax::AttributedString::headingLevelKey] = *level.value;
        }
    }
    result.runs.push_back(std::move(run));
    return {Statuses::success, ax::Value{std::move(result)}};
}

} // namespace skerra::atspi

namespace skerra::atspi {

// Tries the text's own language attribute where the profile says pages carry one, then falls back
// to the locale of the whole application.
ax::ValueAnswer languageOf(AtspiNode& node) {
    AtspiNode& holder = node.kind == AtspiNode::Kind::textRun ? *node.owner : node;
    if (holder.kind != AtspiNode::Kind::object) {
        return unsupported();
    }
    if (holder.app.profile->text.languageAsTextAttribute && NodeReads::hasText(holder)) {
        // A page gives each text the language of its element ("lang"), as a text attribute,
        // asked at the text's start: an element's own is offset 0 in any units, a run's is
        // found in its owner's text, which the capture has read already.
        std::optional<std::int64_t> offset = 0;
        if (node.kind == AtspiNode::Kind::textRun) {
            const auto content = NodeReads::text(holder);
            // When the owner's text or the conversion fails, the offset is empty and the locale is
            // used instead.
            offset = content.value ? content.value->fromUtf16(node.run.location) : std::nullopt;
        }
        if (offset) {
            const TextPtr textInterface(
                holder.session->calls().accessible_get_text_iface(holder.object.get()));
            ErrorSlot error;
            // A writable array, because libatspi takes the attribute name as a non-const pointer.
            gchar name[] = "language";
            auto language = takeString(holder.session->calls().text_get_text_attribute_value(
                textInterface.get(), static_cast<gint>(*offset), name, error.out()));
            if (!error && language && !language->empty()) {
                return {ax::Statuses::success, ax::Value{Utf16::fromUtf8(*language)}};
            }
        }
    }
    // Elsewhere the application's locale, asked once per application: libatspi keeps an
    // answer on the application's object, but not a refusal (Qt states none).
    AtspiSession& session = *holder.session;
    const AccessiblePtr application = session.application(holder.processID, false);
    if (!application) {
        return {ax::Statuses::cannotComplete, std::nullopt};
    }
    auto known = session.knownLocale(application.get());
    if (!known) {
        // Starts its clock before the request and outlives it, so a request that runs into the
        // timeout marks the process silent.
        const SilenceWatch watch(session, holder.processID);
        ErrorSlot error;
        const gchar* locale =
            session.calls().accessible_get_object_locale(application.get(), error.out());
        // Copies the locale into a string of its own; a null locale without an error is stored as
        // empty, meaning that none is stated.
        known =
            AtspiSession::KnownLocale{error ? ax::Statuses::cannotComplete : ax::Statuses::success,
                                      !error && locale != nullptr ? locale : ""};
        // A refusal is the application's word only when it came at once; a request that ran
        // into the timeout is asked again next time.
        if (!error || std::chrono::steady_clock::now() - watch.started() <
                          std::chrono::milliseconds(session.timeoutMilliseconds() / 2)) {
            // With a timeout of 500 ms, a refusal after 10 ms is remembered and one after 250 ms
            // or more is not.
            session.rememberLocale(application.get(), *known);
        }
    }
    if (known->status != ax::Statuses::success) {
        return {known->status, std::nullopt};
    }
    if (known->locale.empty()) {
        return {ax::Statuses::noValue, std::nullopt};
    }
    return {ax::Statuses::success, ax::Value{Utf16::fromUtf8(known->locale)}};
}

} // namespace skerra::atspi
