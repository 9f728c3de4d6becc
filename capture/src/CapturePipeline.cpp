// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/CapturePipeline.h"

#include "CaptureLimits.h"
#include "ElementRoleSets.h"
#include "skerra/core/AccessibilityText.h"
#include "skerra/core/CharacterClasses.h"
#include "skerra/core/InlineParagraph.h"
#include "skerra/core/TextBlockResolver.h"
#include "skerra/core/Utf16.h"

#include <algorithm>

namespace skerra {

namespace {

// Finds the text under a point in another application. run() locates the element there, builds the
// chain of its ancestors, and then tries a fixed series of strategies until one gives an outcome.
// chain_ and roles_ are filled together and share their indices; start_, point_, pid_ and
// anchorBounds_ are set before the strategies, which rely on them. Strategies that meet text but
// cannot place it leave flags behind, from which failure() picks the error to report.
constexpr std::size_t chainLimit = 12;
constexpr int inlineBudget = 64;

// A role as the notes name it.
std::string roleNote(ElementRole role) {
    return std::string(ElementRoles::name(role));
}

// Applications may answer a flag as a boolean or as a number, so 1.0 counts as true and 0.0 as
// false. A missing value or one of another type is false.
bool isTrue(const std::optional<ax::Value>& value) {
    if (!value) {
        return false;
    }
    if (const bool* flag = std::get_if<bool>(&*value)) {
        return *flag;
    }
    if (const double* number = std::get_if<double>(&*value)) {
        return *number != 0;
    }
    return false;
}

} // namespace

std::string CapturePipeline::chainRoleNote(std::size_t index) {
    if (roles_[index] != ElementRole::unknown) {
        return roleNote(roles_[index]);
    }
    // A role the capture does not tell apart keeps the platform's own name in the notes.
    const auto own = access_.string(chain_[index], ax::Attribute::roleDescription);
    return own && !own->empty() ? Utf16::toUtf8(*own) : "unknown";
}

CapturedText CapturePipeline::make(std::u16string text, const Rect& bounds, std::string method,
                                   std::int64_t blockCount) {
    return access_.recorder().captured(std::move(text), bounds, pid_, std::move(method),
                                       blockCount);
}

// Does nothing for a failure or a cancelled capture. The recorder is told as well, since the
// passage was already handed to it when it was made.
void CapturePipeline::addLanguage(CaptureOutcome& outcome) {
    auto* passage = std::get_if<CapturedText>(&outcome);
    if (passage == nullptr) {
        return;
    }
    // The element under the pointer speaks for the passage: applications give a block's
    // language to everything inside it, and a passage is cut from one block or its section.
    const std::optional<std::u16string> language = access_.string(start_, ax::Attribute::language);
    if (language && !language->empty()) {
        passage->language = Utf16::toUtf8(*language);
        access_.recorder().setLanguage(passage->language);
    }
}

std::optional<CapturedText> CapturePipeline::headingSection(bool enclosing,
                                                            std::optional<std::int64_t> count) {
    return sections_.headingSection(start_, point_, pid_, enclosing, count);
}

// The order of the steps matters: the process must be known before it can be prepared, and
// preparing comes before the final hit test and the chain, because it can change which elements
// the application publishes.
CaptureOutcome CapturePipeline::run(const CaptureRequest& request) {
    CaptureRecorder& recorder = access_.recorder();
    ax::AccessibilityApi& api = access_.api();
    point_ = request.point;

    // Permission.
    if (!api.isProcessTrusted()) {
        recorder.note("permission denied");
        return CaptureError::permission;
    }

    // The element under the pointer.
    const ax::Element root = request.sourceProcessID
                                 ? api.applicationElement(*request.sourceProcessID)
                                 : api.systemWideElement();
    // Set before the first question, so that an application that hangs cannot hold up the hit test
    // for longer than this limit.
    api.setMessagingTimeout(root, CaptureLimits::messagingTimeout);
    auto hit = access_.elementAt(point_, root);
    if (!hit) {
        return CaptureError::unavailable;
    }
    const ax::ProcessAnswer owner = api.processID(*hit);
    if (owner.status != ax::Statuses::success) {
        recorder.note(ElementAccess::statusNote("processID", owner.status));
        return CaptureError::unavailable;
    }
    pid_ = owner.processID;
    // A request tied to one process does not accept text from another one whose element was hit.
    if (request.sourceProcessID && pid_ != *request.sourceProcessID) {
        return CaptureError::unavailable;
    }
    recorder.setProcessID(pid_);
    // Text in this program's own windows is not captured.
    if (pid_ == ownProcessID_) {
        return CaptureError::unavailable;
    }

    // Prepare the application.
    application_ = api.applicationElement(pid_);
    api.setMessagingTimeout(application_, CaptureLimits::messagingTimeout);
    // Switching on accessibility can make the application publish deeper elements, so the same
    // point is asked for again afterwards and the new answer is taken if its frame holds the
    // point.
    prepare(application_, *hit);
    // The same element again needs no frame: only another one is checked.
    if (const auto again = access_.elementAt(point_, application_);
        again && *again != *hit && access_.frame(*again).contains(point_)) {
        hit = again;
    }

    // The start element.
    const ax::Element target = selection_.descendant(point_, *hit);
    const ElementRole targetRole = access_.role(target);
    start_ = target;
    // When the hit is not itself a text field, a focused field may be the better start. The search
    // gets the point and the process and may find nothing, in which case the target stays.
    if (!isOneOf(targetRole,
                 {ElementRole::textField, ElementRole::comboBox, ElementRole::textArea})) {
        if (const auto field = selection_.focusedField(point_, application_, pid_)) {
            recorder.note("focused field recovery");
            start_ = *field;
        }
    }

    // The chain.
    auto built = chain(start_);
    // No value means a secure field was met on the way up, which ends the capture before any
    // strategy reads text. An empty chain is a different case and goes on.
    if (!built) {
        return CaptureError::protectedField;
    }
    chain_ = std::move(*built);
    std::string joined;
    for (std::size_t i = 0; i < roles_.size(); ++i) {
        joined += (i == 0 ? "" : ">") + chainRoleNote(i);
    }
    recorder.setAncestors(chain_);
    recorder.note("roles=" + joined);
    // Kept only when the start is static text, as the position of the run the pointer is on;
    // beforeFields() and the field strategies use it.
    if (!chain_.empty() && roles_[0] == ElementRole::staticText) {
        anchorBounds_ = access_.frame(start_);
    }

    // The order is part of the result: the first step to return something ends the search, even if
    // what it returns is a failure, as afterFields() does. An empty result passes on to the next
    // step.
    for (const auto step :
         {&CapturePipeline::beforeFields, &CapturePipeline::pageText, &CapturePipeline::fieldLoop,
          &CapturePipeline::afterFields, &CapturePipeline::inlineLoop,
          &CapturePipeline::staticTexts, &CapturePipeline::controlText}) {
        if (Result result = (this->*step)(request)) {
            addLanguage(*result);
            return std::move(*result);
        }
    }
    return failure();
}

// Asks the application to publish its accessibility tree by switching on attributes of the
// application and of the hit element's window. Every question may have to wait for the other
// process, so access_ is checked again between them.
void CapturePipeline::prepare(const ax::Element& application, const ax::Element& hit) {
    ax::AccessibilityApi& api = access_.api();
    const auto enable = [&](const ax::Element& element, ax::Attribute name) {
        // An attribute is written only if it can be set and is not on already, which spares the
        // application a needless change.
        const ax::SettableAnswer settable = api.isAttributeSettable(element, name);
        if (settable.status != ax::Statuses::success || !settable.settable) {
            return;
        }
        if (isTrue(access_.attribute(element, name))) {
            return;
        }
        // The status goes into the notes and nowhere else: a refused write does not end the
        // capture.
        const ax::Status status = api.setAttributeValue(element, name, ax::Value{true});
        access_.recorder().note("enable " + std::string(ax::Attributes::name(name)) + "=" +
                                std::to_string(status));
    };
    if (!access_.open()) {
        return;
    }
    enable(application, ax::Attribute::manualAccessibility);
    if (!access_.open()) {
        return;
    }
    enable(application, ax::Attribute::enhancedUserInterface);
    if (!access_.open()) {
        return;
    }
    if (const auto window = access_.elementAttribute(hit, ax::Attribute::window)) {
        if (!access_.open()) {
            return;
        }
        enable(*window, ax::Attribute::enhancedUserInterface);
    }
}

// Walks from the start element through its parents and fills roles_ in step with the returned
// elements. Windows and applications are left out, while a web area or heading is included and
// ends the walk. Static text in a paragraph in a web area in a window gives three elements.
std::optional<std::vector<ax::Element>> CapturePipeline::chain(const ax::Element& start) {
    std::vector<ax::Element> elements;
    roles_.clear();
    std::optional<ax::Element> current = start;
    // The limit of 12 also ends the walk when an application reports parents in a circle.
    for (std::size_t i = 0; i < chainLimit && current; ++i) {
        const ElementRole role = access_.role(*current);
        if (role == ElementRole::window || role == ElementRole::application) {
            break;
        }
        // Checked before the element is added, at each level: one secure field among the ancestors
        // refuses the whole chain.
        if (access_.subrole(*current) == ElementSubrole::secureTextField) {
            return std::nullopt;
        }
        elements.push_back(*current);
        roles_.push_back(role);
        if (role == ElementRole::webArea || role == ElementRole::heading) {
            break;
        }
        current = access_.elementAttribute(*current, ax::Attribute::parent);
    }
    return elements;
}

// Handles what takes precedence over the text of fields. In automatic scope that is a selection
// first, then a section when the pointer is at a heading; in blocks scope it is a run of blocks.
// Paragraph and section scopes pass straight on.
CapturePipeline::Result CapturePipeline::beforeFields(const CaptureRequest& request) {
    switch (request.scope.kind) {
    case CaptureScope::Kind::automatic: {
        if (auto selected = selection_.selectedText(application_, chain_, pid_)) {
            return CaptureOutcome{std::move(*selected)};
        }
        bool nearHeading = false;
        // Only the three nearest elements count, so a heading level further up does not turn body
        // text into a section. min() covers shorter chains.
        for (std::size_t i = 0; i < std::min<std::size_t>(3, chain_.size()) && !nearHeading; ++i) {
            nearHeading = sections_.headingLevel(chain_[i]).has_value();
        }
        if (nearHeading) {
            if (auto section = headingSection(false, std::nullopt)) {
                return CaptureOutcome{std::move(*section)};
            }
        }
        // An editor may show a heading as plain static text without a level. A run 28 high with 40
        // characters is tried as one; a run 18 high, or one of 200 characters, is not.
        const bool inTextArea =
            std::find(roles_.begin(), roles_.end(), ElementRole::textArea) != roles_.end();
        if (inTextArea && anchorBounds_ && anchorBounds_->height() >= 20 &&
            anchorBounds_->height() <= 80 && access_.textValue(start_, true).size() <= 160) {
            if (auto section = headingSection(false, std::nullopt)) {
                return CaptureOutcome{std::move(*section)};
            }
        }
        return std::nullopt;
    }
    case CaptureScope::Kind::blocks:
        if (auto stack = headingSection(false, request.scope.count)) {
            return CaptureOutcome{std::move(*stack)};
        }
        return std::nullopt;
    case CaptureScope::Kind::paragraph:
    case CaptureScope::Kind::section:
        return std::nullopt;
    }
    return std::nullopt;
}

CapturePipeline::Result CapturePipeline::pageText(const CaptureRequest& request) {
    const auto page = std::find(roles_.begin(), roles_.end(), ElementRole::page);
    if (page == roles_.end()) {
        return std::nullopt;
    }
    // The position found in roles_ is the index of the same element in chain_.
    const ax::Element& element = chain_[static_cast<std::size_t>(page - roles_.begin())];
    if (auto text = pages_.read(element, point_, pid_, request.scope)) {
        return CaptureOutcome{std::move(*text)};
    }
    // The page did not yield a passage, but a page was there. The flag turns a later general
    // failure from unavailable into positionUnavailable.
    sawText_ = true;
    return std::nullopt;
}

// Tries the text fields of the chain from the innermost outwards, with the strategy that fits the
// scope, and stops at the first passage.
CapturePipeline::Result CapturePipeline::fieldLoop(const CaptureRequest& request) {
    const CaptureScope::Kind scope = request.scope.kind;
    CaptureRecorder& recorder = access_.recorder();
    const FieldStrategies::Around around{point_, pid_, start_, anchorBounds_};
    for (std::size_t i = 0; i < chain_.size(); ++i) {
        const ElementRole role = roles_[i];
        if (!isOneOf(role,
                     {ElementRole::textArea, ElementRole::textField, ElementRole::comboBox})) {
            continue;
        }
        FieldStrategies::Field field{chain_[i], role, {}, {}, std::nullopt};
        // The answer is not used here; the attribute is read for the sake of the trace.
        if (recorder.tracing()) {
            access_.attribute(field.element, ax::Attribute::selectedTextRange);
        }
        // A long text area is first read around the point only. A trace keeps the whole text
        // of what it reads, so it is read whole then.
        if (role == ElementRole::textArea && !recorder.tracing() &&
            (scope == CaptureScope::Kind::automatic || scope == CaptureScope::Kind::paragraph)) {
            // If the windows around the point give no passage, the code goes on below and reads
            // the whole value.
            if (auto passage = fields_.paragraphInWindow(field, around,
                                                         scope == CaptureScope::Kind::automatic)) {
                sawText_ = true;
                return CaptureOutcome{std::move(*passage)};
            }
        }
        // A value that is missing or not text becomes an empty one. The raw text is kept beside
        // the normalized one for the strategies.
        field.raw = access_.string(field.element, ax::Attribute::value).value_or(u"");
        field.value = AccessibilityText::normalizeNullCells(field.raw);
        if (!field.value.empty()) {
            sawText_ = true;
        }
        recorder.note(roleNote(role) + " length=" + std::to_string(field.value.size()));

        // Each scope has its strategy; one that finds nothing in this field goes on to the
        // next field of the chain.
        std::optional<CapturedText> passage;
        switch (scope) {
        case CaptureScope::Kind::blocks:
            passage = fields_.paragraphStack(field, around, request.scope.count);
            break;
        case CaptureScope::Kind::section:
            passage = fields_.markdownSection(field, around, false, true);
            break;
        case CaptureScope::Kind::automatic:
            // A Markdown section around the point wins over the plain paragraph, which is the
            // second choice.
            passage = fields_.markdownSection(field, around, true, false);
            if (!passage) {
                passage = fields_.paragraph(field, around);
            }
            break;
        case CaptureScope::Kind::paragraph:
            passage = fields_.paragraph(field, around);
            break;
        }
        if (passage) {
            return CaptureOutcome{std::move(*passage)};
        }
        // Remembered for failure(), while the loop still tries the outer fields. A field of 5000
        // units without a passage leads to tooLarge if nothing later succeeds; one of 3000 leads
        // to positionUnavailable.
        if (scope != CaptureScope::Kind::blocks && scope != CaptureScope::Kind::section &&
            field.value.size() > CaptureLimits::passageLimit) {
            sawLongText_ = true;
        }
    }
    return std::nullopt;
}

// Blocks and section scopes end here, with a passage or a failure, so the steps that follow serve
// automatic and paragraph scopes. Those must not answer a request for several blocks with a single
// line.
CapturePipeline::Result CapturePipeline::afterFields(const CaptureRequest& request) {
    switch (request.scope.kind) {
    case CaptureScope::Kind::blocks:
        return failure(CaptureError::positionUnavailable);
    case CaptureScope::Kind::section:
        if (auto section = headingSection(true, std::nullopt)) {
            return CaptureOutcome{std::move(*section)};
        }
        return failure(CaptureError::positionUnavailable);
    case CaptureScope::Kind::automatic:
        // Looks at the whole chain, unlike the check in beforeFields(), which stops after three
        // elements.
        if (std::find(roles_.begin(), roles_.end(), ElementRole::heading) != roles_.end()) {
            if (auto section = headingSection(false, std::nullopt)) {
                return CaptureOutcome{std::move(*section)};
            }
        }
        return std::nullopt;
    case CaptureScope::Kind::paragraph:
        return std::nullopt;
    }
    return std::nullopt;
}

CapturePipeline::Result CapturePipeline::inlineLoop(const CaptureRequest&) {
    for (std::size_t i = 0; i < chain_.size(); ++i) {
        if (!isOneOf(roles_[i],
                     {ElementRole::paragraph, ElementRole::group, ElementRole::heading})) {
            continue;
        }
        const Rect f = access_.frame(chain_[i]);
        // A tall container is more likely a pane than a paragraph: a group 400 high is passed
        // over, one 60 high around the point is read.
        if (!f.contains(point_) || f.height() > CaptureLimits::inlineHeightLimit) {
            continue;
        }
        // The budget starts afresh for each element, so a large one does not use up the share of
        // the next.
        int budget = inlineBudget;
        InlineTextNode tree = access_.inlineTree(chain_[i], 0, budget);
        // Must run before the tree is moved into the fixture below. The candidate is recorded
        // whether or not it gave text, so a trace also shows the attempts that failed.
        auto text = InlineParagraph::text(tree, point_);
        CaptureFixture fixture;
        fixture.operation = CaptureFixture::Operation::inlineText;
        fixture.root = std::move(tree);
        fixture.point = point_;
        access_.recorder().recordCandidate("inline paragraph", std::move(fixture), text, f,
                                           text.has_value());
        if (text) {
            return CaptureOutcome{make(std::move(*text), f, "inline paragraph", 1)};
        }
    }
    return std::nullopt;
}

// Tries the most precise reading first: the line made of neighbouring texts, then the paragraph at
// the point within one text, and last the whole text of the element.
CapturePipeline::Result CapturePipeline::staticTexts(const CaptureRequest&) {
    if (!chain_.empty() && roles_[0] == ElementRole::staticText) {
        if (auto line = lines_.siblingLine(start_, point_, pid_)) {
            return CaptureOutcome{std::move(*line)};
        }
    }
    for (std::size_t i = 0; i < chain_.size(); ++i) {
        if (roles_[i] != ElementRole::staticText) {
            continue;
        }
        std::u16string value = access_.textValue(chain_[i], true);
        if (auto paragraph =
                selection_.positionedParagraph(chain_[i], value, point_, pid_, std::nullopt)) {
            return CaptureOutcome{std::move(*paragraph)};
        }
        // The whole text is taken only if it is not blank, has at most 4000 units and its frame
        // holds the point. At 4001 units it is refused and marks the capture as too large.
        if (!CharacterClasses::trimmed(value).empty() &&
            value.size() <= CaptureLimits::passageLimit) {
            const Rect f = access_.frame(chain_[i]);
            if (f.contains(point_)) {
                return CaptureOutcome{make(std::move(value), f, "text element", 1)};
            }
        }
        if (value.size() > CaptureLimits::passageLimit) {
            sawLongText_ = true;
        }
    }
    return std::nullopt;
}

// The last resort is the label of a control. It looks at the first element of the chain alone, so
// text inside a button is not replaced by the label of the button around it.
CapturePipeline::Result CapturePipeline::controlText(const CaptureRequest&) {
    if (chain_.empty() || !isOneOf(roles_[0], {ElementRole::button, ElementRole::link,
                                               ElementRole::helpTag, ElementRole::menuItem})) {
        return std::nullopt;
    }
    const Rect f = access_.frame(chain_[0]);
    if (!f.contains(point_)) {
        return std::nullopt;
    }
    std::u16string text = access_.textValue(chain_[0], roles_[0] != ElementRole::link);
    if (!text.empty() && text.size() <= CaptureLimits::passageLimit) {
        return CaptureOutcome{make(std::move(text), f, "control text", 1)};
    }
    return std::nullopt;
}

// Chooses the outcome when there is no passage. Cancellation comes first, then the error the
// caller gave, then tooLarge, then positionUnavailable if text was seen, and otherwise
// unavailable. With both flags set the answer is tooLarge. A passed deadline is noted but does not
// change the error.
CaptureOutcome CapturePipeline::failure(std::optional<CaptureError> error) {
    if (access_.cancelled()) {
        return CaptureCancelled{};
    }
    if (!access_.beforeDeadline()) {
        access_.recorder().note("capture deadline reached");
    }
    if (error) {
        return *error;
    }
    if (sawLongText_) {
        return CaptureError::tooLarge;
    }
    return sawText_ ? CaptureError::positionUnavailable : CaptureError::unavailable;
}

} // namespace skerra
