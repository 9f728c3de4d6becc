// SPDX-License-Identifier: GPL-3.0-or-later
// Scope and context changes of the passage on screen: narrowing to a sentence and back on
// the loaded text, and every other change as a new capture at the point of the last
// successful one, accepted only while it still matches the passage on screen.
#include "ScopeText.h"
#include "skerra/app/controller/Controller.h"
#include "skerra/capture/Uuid.h"

#include <algorithm>
#include <chrono>

namespace skerra {

namespace {

// Moves the passage on screen between sentence, paragraph, section and a chosen number of context
// blocks. A step either reloads text already held or sends a capture whose answer is loaded only
// if generation_ and scopeRevision_ are unchanged, the token is live, the panel is visible and the
// old and new texts still overlap. changeScope() refuses a step while another change is pending,
// whereas changeContext() replaces the pending one. Both pause the reading first.
constexpr std::chrono::seconds requeryTimeout{3};
// Upper end of the range for changeContext(); the lower end is one block. At 32 blocks a further
// step up is clamped back to 32 and sends no request.
constexpr std::int64_t maximumContextBlocks = 32;

} // namespace

void Controller::setScopeMessage(const QString& message) {
    model_.setScopeMessage(message);
}

// Swaps the text but carries over the source name, looping and language of the current passage.
// The controls are opened again so the user can keep adjusting the range.
void Controller::loadScope(std::u16string text, ReadingScope scope, std::int64_t count) {
    model_.load(std::move(text), model_.sourceName(), model_.isLooping(), model_.language());
    model_.setScope(scope);
    model_.setContextBlockCount(count);
    model_.setControlsExpanded(true);
    model_.setPresented(true);
}

// sourcePoint_ must be set, as it is dereferenced without a test; both callers check it first. The
// process id is sent along so the request names the application the passage came from.
CaptureRequest Controller::sourceRequest(CaptureScope scope) const {
    CaptureRequest request{*sourcePoint_, requeryTimeout, Uuid::random(), sourceProcessID_, scope};
    // A passage read at the text cursor is re-read there, wherever the pointer is.
    request.target = sourceAtTextCursor_ ? CaptureTarget::textCursor : CaptureTarget::pointer;
    return request;
}

// Leaves the model at paragraph scope. Such text can still be narrowed to a sentence, which needs
// no source, while widening it reports that no section is available.
void Controller::resetScopeSource() {
    scopeTask_.cancel();
    ++scopeRevision_;
    desiredContextCount_.reset();
    sourcePoint_.reset();
    sourceProcessID_.reset();
    sourceAtTextCursor_ = false;
    sentenceParent_.reset();
    model_.setScope(ReadingScope::paragraph);
    model_.setScopeIsChanging(false);
}

// Only the sign of step matters. From a paragraph, -1 cuts out the current sentence locally and +1
// captures the section; from a section, -1 captures the paragraph. A selection or a context can
// only be narrowed to a sentence here.
void Controller::changeScope(int step) {
    if (model_.scopeIsChanging() || isCapturing_ || model_.document().tokens().empty()) {
        return;
    }
    // No capture is running at this point, but its delayed playback start may still be pending and
    // would undo the pause below.
    captureTask_.cancel();
    model_.pause();
    model_.setControlsExpanded(true);
    model_.setScopeMessage(std::nullopt);

    const QString smallest = tr("This is the smallest reading scope.");
    const QString largest = tr("This is the largest reading scope.");
    const QString fullSelection = tr("The selection is the full chosen range.");
    switch (model_.scope()) {
    case ReadingScope::sentence:
        // Widening restores the saved passage without a capture. A context of 3 blocks narrowed to
        // a sentence comes back as a context of 3 blocks.
        if (step > 0 && sentenceParent_) {
            const SentenceParent parent = *sentenceParent_;
            loadScope(parent.text, parent.scope, parent.count);
        } else {
            setScopeMessage(step > 0 ? largest : smallest);
        }
        return;
    case ReadingScope::paragraph:
        if (step < 0) {
            narrowToSentence();
        } else if (step > 0) {
            requeryScope(CaptureScope::section(), step);
        } else {
            setScopeMessage(smallest);
        }
        return;
    case ReadingScope::section:
        if (step < 0) {
            requeryScope(CaptureScope::paragraph(), step);
        } else {
            setScopeMessage(step > 0 ? largest : smallest);
        }
        return;
    case ReadingScope::selection:
        if (step < 0) {
            narrowToSentence();
        } else {
            setScopeMessage(fullSelection);
        }
        return;
    case ReadingScope::context:
        if (step < 0) {
            narrowToSentence();
        } else {
            setScopeMessage(step > 0 ? largest : smallest);
        }
        return;
    }
}

// Reads the sentence and saves its parent before loadScope() replaces the document that both come
// from. The sentence is the one at the current reading position.
void Controller::narrowToSentence() {
    std::u16string sentence = model_.document().sentenceText(model_.index());
    sentenceParent_ =
        SentenceParent{model_.document().source(), model_.scope(), model_.contextBlockCount()};
    loadScope(std::move(sentence), ReadingScope::sentence, 1);
}

void Controller::requeryScope(CaptureScope target, int step) {
    static_cast<void>(step); // the sign only chose the target; the answer decides by content
    // Sample and clipboard text has no source, so there is nowhere to capture again.
    if (!sourcePoint_ || !sourceProcessID_) {
        setScopeMessage(tr("Section context is unavailable for this source."));
        return;
    }
    const std::int64_t rev = ++scopeRevision_;
    const std::int64_t gen = generation_;
    // Taken when the request is made, so the answer is compared with the passage the user asked to
    // change.
    std::u16string current = ScopeText::normalized(model_.document().source());
    model_.setScopeIsChanging(true);

    auto token = std::make_shared<CancellationToken>();
    scopeTask_.cancel();
    scopeTask_ = Task{token, {}};
    QPointer<Controller> self(this);
    // Decides the direction of the later comparison: a narrower text must lie within the current
    // one, a wider text must contain it.
    const bool narrowing = target.kind == CaptureScope::Kind::paragraph;
    services_.capture.captureOnce(
        sourceRequest(target), token, this,
        [self, gen, rev, token, current = std::move(current), narrowing](CaptureAnswer answer) {
            if (self) {
                self->scopeAnswered(std::move(answer), gen, rev, token, current, narrowing);
            }
        });
}

void Controller::scopeAnswered(CaptureAnswer answer, std::int64_t gen, std::int64_t rev,
                               const std::shared_ptr<CancellationToken>& token,
                               const std::u16string& current, bool narrowing) {
    const bool stillCurrent = generation_ == gen && scopeRevision_ == rev;
    if (auto* captured = std::get_if<CapturedText>(&answer)) {
        if (!token->isCancelled() && stillCurrent && reader().isVisible()) {
            const std::u16string fresh = ScopeText::normalized(captured->text);
            // Widening "B" accepts "A B C" but rejects "A D C", where the passage has changed.
            // Both sides are normalised, so a moved line break alone does not cause a rejection.
            const bool accepted = narrowing ? ScopeText::contains(current, fresh)
                                            : ScopeText::contains(fresh, current);
            if (accepted) {
                loadScope(captured->text, captured->scope, captured->blockCount);
                services_.highlight.show(services_.desktop.desktopRect(captured->bounds));
            } else {
                setScopeMessage(
                    tr("The source text changed. Capture it again to adjust its scope."));
            }
        }
    } else if (!std::holds_alternative<CaptureCancelled>(answer) && stillCurrent) {
        setScopeMessage(
            tr("The source app did not expose that scope. The current passage is unchanged."));
    }
    // Only the newest request may clear the flag; a stale answer would otherwise open the controls
    // to new steps while a later request is still running.
    if (stillCurrent) {
        model_.setScopeIsChanging(false);
    }
}

void Controller::changeContext(int step) {
    if (isCapturing_ || model_.document().tokens().empty()) {
        return;
    }
    captureTask_.cancel();
    model_.pause();
    model_.setControlsExpanded(true);
    // A sentence has no blocks to add, so one step up restores its parent passage. A step down
    // goes on to the clamp, where 1 - 1 gives 0, is raised to 1, matches the current count and
    // ends there.
    if (model_.scope() == ReadingScope::sentence && step > 0) {
        changeScope(1);
        return;
    }
    if (model_.scope() == ReadingScope::selection || !sourcePoint_ || !sourceProcessID_) {
        setScopeMessage(tr("The chosen text has no surrounding context available."));
        return;
    }
    // Quick steps add up. With 2 blocks on screen, the first +1 asks for 3; a second one before
    // the answer starts from that 3 and asks for 4, although the model still holds 2.
    const std::int64_t base = desiredContextCount_.value_or(model_.contextBlockCount());
    const std::int64_t target = std::clamp<std::int64_t>(base + step, 1, maximumContextBlocks);
    // A target equal to the count on screen needs no request unless a change is pending. After
    // asking for 3 and stepping back to 2, the request for 3 must still be replaced.
    if (target == model_.contextBlockCount() && !model_.scopeIsChanging()) {
        return;
    }
    desiredContextCount_ = target;
    const std::int64_t rev = ++scopeRevision_;
    const std::int64_t gen = generation_;
    scopeTask_.cancel();
    model_.setScopeIsChanging(true);
    model_.setScopeMessage(std::nullopt);
    std::u16string current = ScopeText::normalized(model_.document().source());

    auto token = std::make_shared<CancellationToken>();
    scopeTask_ = Task{token, {}};
    QPointer<Controller> self(this);
    services_.capture.captureOnce(
        sourceRequest(CaptureScope::blocks(target)), token, this,
        [self, gen, rev, token, target, current = std::move(current)](CaptureAnswer answer) {
            if (self) {
                self->contextAnswered(std::move(answer), gen, rev, token, target, current);
            }
        });
}

void Controller::contextAnswered(CaptureAnswer answer, std::int64_t gen, std::int64_t rev,
                                 const std::shared_ptr<CancellationToken>& token,
                                 std::int64_t target, const std::u16string& current) {
    if (auto* captured = std::get_if<CapturedText>(&answer)) {
        if (!token->isCancelled() && generation_ == gen && scopeRevision_ == rev &&
            reader().isVisible()) {
            const std::u16string fresh = ScopeText::normalized(captured->text);
            // Accepts overlap in either direction, because a step may have added or removed
            // blocks.
            if (ScopeText::contains(fresh, current) || ScopeText::contains(current, fresh)) {
                loadScope(captured->text,
                          captured->blockCount == 1 ? ReadingScope::paragraph
                                                    : ReadingScope::context,
                          captured->blockCount);
                services_.highlight.show(services_.desktop.desktopRect(captured->bounds));
                // Asked for 5 blocks and given 4, the source has run out; the shorter text is
                // still loaded.
                if (captured->blockCount < target) {
                    setScopeMessage(tr("End of the available text."));
                }
            } else {
                setScopeMessage(
                    tr("The source text changed. Capture it again to adjust its context."));
            }
        }
    } else if (!std::holds_alternative<CaptureCancelled>(answer) && scopeRevision_ == rev &&
               generation_ == gen) {
        setScopeMessage(tr("More text is unavailable here. The current passage is unchanged."));
    }
    // The revision alone is enough, since the places that raise generation_ raise scopeRevision_
    // too. The wanted count is dropped even after a failure, so the next step starts from what is
    // really on screen.
    if (scopeRevision_ == rev) {
        model_.setScopeIsChanging(false);
        desiredContextCount_.reset();
    }
}

} // namespace skerra
