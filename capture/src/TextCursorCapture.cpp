// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/TextCursorCapture.h"

#include "CaptureLimits.h"
#include "TextWindowReads.h"
#include "skerra/core/AccessibilityText.h"
#include "skerra/core/CharacterClasses.h"
#include "skerra/core/Graphemes.h"
#include "skerra/core/MarkdownSections.h"
#include "skerra/core/TextBlockResolver.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace skerra {

namespace {

// The paragraph holding the caret. A caret right after a paragraph's last character (where
// typing leaves it) still belongs to that paragraph.
std::optional<TextBlock> paragraphAt(const std::u16string& value, std::int64_t caret) {
    if (auto paragraph = TextBlockResolver::paragraph(value, caret)) {
        return paragraph;
    }
    if (caret > 0) {
        return TextBlockResolver::paragraph(value, caret - 1);
    }
    return std::nullopt;
}

// Whether the caret stands on white space only (a blank line), rather than in a paragraph too
// long to read.
bool onBlank(const std::u16string& value, std::int64_t caret) {
    // Positions outside the text count as blank. In "a\n\nb" caret 2 has a break on both sides and
    // is blank, while caret 1 follows the "a" and is not.
    const auto at = [&](std::int64_t i) {
        return i < 0 || i >= static_cast<std::int64_t>(value.size()) ||
               CharacterClasses::isWhiteSpaceOrLineBreak(value[static_cast<std::size_t>(i)]);
    };
    return at(caret) && at(caret - 1);
}

// `value` around `range`, widened by a margin and then to whole characters, and where it
// starts: what a trace keeps of a long text.
std::pair<std::u16string, std::int64_t> excerpt(const std::u16string& value, TextRange range) {
    const auto length = static_cast<std::int64_t>(value.size());
    const std::int64_t from =
        std::max<std::int64_t>(range.location - CaptureLimits::excerptMargin, 0);
    const std::int64_t to =
        std::min<std::int64_t>(range.end() + CaptureLimits::excerptMargin, length);
    const std::vector<std::size_t> boundaries = Graphemes::boundaries(value);
    // The start moves back to the last boundary at or before `from`, and the end moves on to the
    // first one at or after `to`, so no character is split. With boundaries 0, 1, 3, 4, a `from`
    // of 2 becomes 1 and a `to` of 2 becomes 3.
    const auto startIt =
        std::upper_bound(boundaries.begin(), boundaries.end(), static_cast<std::size_t>(from));
    const std::size_t start = startIt == boundaries.begin() ? 0 : *std::prev(startIt);
    const auto endIt =
        std::lower_bound(boundaries.begin(), boundaries.end(), static_cast<std::size_t>(to));
    const std::size_t end = endIt == boundaries.end() ? value.size() : *endIt;
    return {value.substr(start, end - start), static_cast<std::int64_t>(start)};
}

} // namespace

// Uses `pid_`, so `run` must have found the focused element's process first.
CapturedText TextCursorCapture::make(std::u16string text, const Rect& bounds, std::string method,
                                     std::int64_t blockCount) {
    return access_.recorder().captured(std::move(text), bounds, pid_, std::move(method),
                                       blockCount);
}

// Cancellation takes the place of whatever error the caller had. A passed deadline only adds a
// note, and the caller's error still goes back.
CaptureOutcome TextCursorCapture::failure(CaptureError error) {
    if (access_.cancelled()) {
        return CaptureCancelled{};
    }
    if (!access_.beforeDeadline()) {
        access_.recorder().note("capture deadline reached");
    }
    return error;
}

// Finds the focused element, then tries the narrowest reading first: the selection, then a
// paragraph from a window of a long text, then the whole value through `atCaret`. It sets `pid_`,
// `focused_` and `role_`, which the other methods rely on, so none of them can run before it.
CaptureOutcome TextCursorCapture::run(const CaptureRequest& request) {
    CaptureRecorder& recorder = access_.recorder();
    ax::AccessibilityApi& api = access_.api();
    if (!api.isProcessTrusted()) {
        recorder.note("permission denied");
        return CaptureError::permission;
    }

    // The focused element, wherever it is on the desktop.
    const ax::Element desktop = api.systemWideElement();
    api.setMessagingTimeout(desktop, CaptureLimits::messagingTimeout);
    const auto focused = access_.elementAttribute(desktop, ax::Attribute::focusedUIElement);
    if (!focused) {
        recorder.note("no focused element");
        return failure(CaptureError::unavailable);
    }
    const ax::ProcessAnswer owner = api.processID(*focused);
    if (owner.status != ax::Statuses::success) {
        recorder.note(ElementAccess::statusNote("processID", owner.status));
        return failure(CaptureError::unavailable);
    }
    pid_ = owner.processID;
    // The program's own process is refused, and so is any process other than the requested one
    // when the request names it.
    if (pid_ == ownProcessID_ || (request.sourceProcessID && pid_ != *request.sourceProcessID)) {
        return failure(CaptureError::unavailable);
    }
    recorder.setProcessID(pid_);
    focused_ = *focused;
    const ax::Element application = api.applicationElement(pid_);
    api.setMessagingTimeout(application, CaptureLimits::messagingTimeout);
    role_ = access_.role(focused_);
    recorder.setAncestors({focused_});
    recorder.note("text cursor in " + std::string(ElementRoles::name(role_)));
    // This check stands before the selection and the value are read, so a secure field's text is
    // not asked for.
    if (access_.subrole(focused_) == ElementSubrole::secureTextField) {
        return failure(CaptureError::protectedField);
    }

    // A selection is read as it was chosen.
    if (request.scope.kind == CaptureScope::Kind::automatic) {
        if (auto selected = selection_.selectedText(application, {focused_}, pid_)) {
            return CaptureOutcome{std::move(*selected)};
        }
    }
    // Otherwise the caret: the selection's start, or the insertion point.
    auto range =
        ElementAccess::cfRange(access_.attribute(focused_, ax::Attribute::selectedTextRange));
    if (!range) {
        recorder.note("no caret");
        return failure(CaptureError::unavailable);
    }
    // Only text areas are tried by window; every other role goes straight to the whole value.
    const bool isLong =
        role_ == ElementRole::textArea && TextWindowReads::isLong(access_, focused_);
    if (isLong) {
        // An empty answer here is no failure: the whole text is read below and decides.
        if (auto paragraph = paragraphInWindow(request, range->location)) {
            return CaptureOutcome{std::move(*paragraph)};
        }
    }
    const std::u16string value = AccessibilityText::normalizeNullCells(
        access_.string(focused_, ax::Attribute::value).value_or(u""));
    if (isLong) {
        // The caret of a long text may have been numbered from the start of a window of it:
        // asked again, now that the whole text is read, in the whole text's numbers.
        range =
            ElementAccess::cfRange(access_.attribute(focused_, ax::Attribute::selectedTextRange));
        if (!range) {
            recorder.note("no caret");
            return failure(CaptureError::unavailable);
        }
    }
    // Text of white space only stops here, so `atCaret` is given at least one visible character.
    if (CharacterClasses::trimmed(value).empty()) {
        recorder.note("no text at the caret");
        return failure(CaptureError::unavailable);
    }
    return atCaret(request, value, range->location);
}

// Gives the paragraph that `atCaret` would find, without reading the whole text. It returns
// nullopt whenever the window cannot settle the matter, and `run` then takes the longer way.
std::optional<CapturedText> TextCursorCapture::paragraphInWindow(const CaptureRequest& request,
                                                                 std::int64_t caret) {
    const CaptureScope::Kind scope = request.scope.kind;
    // A trace keeps the whole text it reads.
    if (access_.recorder().tracing() ||
        (scope != CaptureScope::Kind::automatic && scope != CaptureScope::Kind::paragraph) ||
        caret < 0) {
        return std::nullopt;
    }
    // As `atCaret` reads it: no Markdown heading holds the caret, and the paragraph holds it or
    // ends right before it.
    WindowAnswer<TextBlock> paragraph;
    // For the paragraph scope this stays as it is: no heading, and no wish to widen on either
    // side.
    WindowAnswer<bool> heading{false, false, false};
    // The callback runs again for each wider window and overwrites both answers, so once `around`
    // returns they belong to the window it returned.
    const auto window =
        TextWindowReads::around(access_, focused_, caret, [&](const TextWindow& read) {
            // Once the window reaches the end of the text, a caret beyond it is pulled back to the
            // end. Before that the end is unknown, so the caret stays as given.
            const std::int64_t at = read.atTextEnd ? std::min(caret, read.end()) : caret;
            heading = scope == CaptureScope::Kind::automatic
                          ? MarkdownSections::mayHoldHeading(read, at)
                          : WindowAnswer<bool>{false, false, false};
            paragraph = TextBlockResolver::paragraph(read, at);
            // The character before the caret is tried only when the answer at the caret is settled
            // as none. An unsettled answer may still turn into a paragraph in a wider window, and
            // stepping back too early could pick the wrong one.
            if (paragraph.settled() && !paragraph.answer && at > 0) {
                paragraph = TextBlockResolver::paragraph(read, at - 1);
            }
            // Either reading can ask for more text on a side, and the window is accepted only when
            // neither does.
            return TextWindowReads::Need{paragraph.widenBefore || heading.widenBefore,
                                         paragraph.widenAfter || heading.widenAfter};
        });
    // The window is tested first because the answers can be relied on only when one came back. A
    // possible heading also goes to the whole text, where the full section can be found.
    if (!window || *heading.answer || !paragraph.answer) {
        return std::nullopt;
    }
    access_.recorder().note("caret=" + std::to_string(caret) + " in a window of the text");
    const Rect bounds =
        access_.rangeBounds(focused_, paragraph.answer->range).value_or(access_.frame(focused_));
    return make(paragraph.answer->text, bounds, "paragraph", 1);
}

// Chooses the reading by scope and role: a stack of blocks, a Markdown section, a one-line field,
// then the paragraph at the caret. The automatic scope falls through from one to the next, while
// an explicit section request does not.
CaptureOutcome TextCursorCapture::atCaret(const CaptureRequest& request,
                                          const std::u16string& value, std::int64_t caret) {
    CaptureRecorder& recorder = access_.recorder();
    // The length itself is allowed, since a caret can stand after the last character. In a text of
    // 10 units, 14 becomes 10 and -1 becomes 0.
    caret = std::clamp<std::int64_t>(caret, 0, static_cast<std::int64_t>(value.size()));
    recorder.note("caret=" + std::to_string(caret) + " length=" + std::to_string(value.size()));
    const CaptureScope::Kind scope = request.scope.kind;
    if (scope == CaptureScope::Kind::blocks) {
        return paragraphStack(value, caret, request.scope.count);
    }

    if (scope == CaptureScope::Kind::automatic || scope == CaptureScope::Kind::section) {
        const bool enclosing = scope == CaptureScope::Kind::section;
        if (auto section = MarkdownSections::section(value, caret, std::nullopt, enclosing)) {
            const Rect bounds =
                access_.rangeBounds(focused_, section->range).value_or(access_.frame(focused_));
            CaptureFixture fixture;
            fixture.operation = CaptureFixture::Operation::markdownSection;
            fixture.source = value;
            fixture.index = caret;
            fixture.enclosing = enclosing;
            recorder.recordCandidate("markdown section", std::move(fixture), section->text, bounds,
                                     true);
            // The paragraphs are counted before the section's text is moved into the result. A
            // split that fails or finds nothing counts as 1.
            const auto paragraphs = TextBlockResolver::paragraphs(section->text, std::nullopt, 64);
            const std::int64_t count =
                paragraphs
                    ? std::max<std::int64_t>(static_cast<std::int64_t>(paragraphs->size()), 1)
                    : 1;
            return CaptureOutcome{
                make(std::move(section->text), bounds, "markdown section", count)};
        }
        // Someone who asked for a section gets an error rather than a mere paragraph.
        if (scope == CaptureScope::Kind::section) {
            return failure(CaptureError::positionUnavailable);
        }
    }

    // A one-line field reads whole.
    if (role_ == ElementRole::textField || role_ == ElementRole::comboBox) {
        const std::u16string line(CharacterClasses::trimmed(value));
        // Trimming comes first, so a break at either end does not matter: "name\n" reads as
        // "name". A break inside sends the field on to the paragraph reading below.
        if (!CharacterClasses::containsLineBreak(line)) {
            if (line.size() > CaptureLimits::passageLimit) {
                return failure(CaptureError::tooLarge);
            }
            CaptureFixture fixture;
            fixture.operation = CaptureFixture::Operation::normalize;
            fixture.source = line;
            const Rect bounds = access_.frame(focused_);
            recorder.recordCandidate("single-line field", std::move(fixture), line, bounds, true);
            return CaptureOutcome{make(line, bounds, "single-line field", 1)};
        }
    }

    const std::optional<TextBlock> paragraph = paragraphAt(value, caret);
    // No paragraph has two causes, told apart here: a caret on a blank line has nothing to read,
    // while one beside visible text stands in a paragraph that is too long.
    if (!paragraph) {
        return failure(onBlank(value, caret) ? CaptureError::positionUnavailable
                                             : CaptureError::tooLarge);
    }
    const Rect bounds =
        access_.rangeBounds(focused_, paragraph->range).value_or(access_.frame(focused_));
    auto [source, start] = excerpt(value, paragraph->range);
    CaptureFixture fixture;
    fixture.operation = CaptureFixture::Operation::paragraph;
    fixture.source = std::move(source);
    // The index is counted from the start of the excerpt, not of the whole text. A paragraph at
    // 5000 in an excerpt starting at 4900 gets index 100.
    fixture.index = paragraph->range.location - start;
    recorder.recordCandidate("paragraph", std::move(fixture), paragraph->text, bounds, true);
    return CaptureOutcome{make(paragraph->text, bounds, "paragraph", 1)};
}

// Collects up to `count` paragraphs downwards from the one at the caret. Fewer are still a success
// when the text runs out, but a `count` of zero or less, or no paragraph at the caret, is a
// failure.
CaptureOutcome TextCursorCapture::paragraphStack(const std::u16string& value, std::int64_t caret,
                                                 std::int64_t count) {
    const auto size = static_cast<std::int64_t>(value.size());
    std::vector<TextBlock> stack;
    if (count > 0) {
        if (auto first = paragraphAt(value, caret)) {
            stack.push_back(std::move(*first));
        }
    }
    if (stack.empty()) {
        return failure(CaptureError::positionUnavailable);
    }
    while (static_cast<std::int64_t>(stack.size()) < count) {
        std::int64_t next = stack.back().range.end();
        // Skips the white space between paragraphs. In "ab\n\ncd", a first paragraph ending at 2
        // moves `next` to 4, where the following one starts.
        while (next < size &&
               CharacterClasses::isWhiteSpaceOrLineBreak(value[static_cast<std::size_t>(next)])) {
            ++next;
        }
        // The end of the text, or a paragraph that cannot be read, ends the stack and keeps what
        // was already found.
        auto following = next < size ? TextBlockResolver::paragraph(value, next) : std::nullopt;
        if (!following) {
            break;
        }
        stack.push_back(std::move(*following));
    }
    std::u16string text;
    Rect bounds = Rect::null();
    for (const TextBlock& paragraph : stack) {
        text += (text.empty() ? u"" : u"\n\n") + paragraph.text;
        // A paragraph without bounds still adds its text. The union covers only those that gave a
        // rectangle, and the element's frame stands in below if it stays empty.
        if (const auto rect = access_.rangeBounds(focused_, paragraph.range)) {
            bounds = bounds.united(*rect);
        }
    }
    // The limit applies to the joined text, so separators count too: two paragraphs of 100 units
    // make 202.
    if (text.size() > CaptureLimits::stackLimit) {
        return failure(CaptureError::tooLarge);
    }
    if (bounds.isEmpty()) {
        bounds = access_.frame(focused_);
    }
    access_.recorder().recordCandidate("paragraph stack", std::nullopt, text, bounds, true);
    return CaptureOutcome{
        make(std::move(text), bounds, "paragraph stack", static_cast<std::int64_t>(stack.size()))};
}

} // namespace skerra
