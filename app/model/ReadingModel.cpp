// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/model/ReadingModel.h"

#include "skerra/app/model/Preferences.h"
#include "skerra/core/ReadingPace.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>
#include <utility>

namespace skerra {

namespace {

// How late a playback step may fire and still keep the absolute schedule: one frame at
// 60 Hz. A later step (the event loop was blocked, the machine slept) starts the next wait
// from the moment it actually ran, so the word it shows keeps its full time and is never
// replaced in the pass that showed it; words are not raced through to catch up.
constexpr Scheduler::Duration catchUpLimit = std::chrono::milliseconds(17);

// Assigns `value` to `field` and reports whether it changed.
template <typename T>
bool assign(T& field, T value) {
    // Equal values leave the field alone and return false. The setters below emit only on true, so
    // an observer that writes the same value back does not set off another round of signals.
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

} // namespace

// Stored preferences go straight into the fields, so construction emits no change signals. With
// persistPreferences false the store is neither read here nor written by persist(), and changes
// last only as long as the model.
ReadingModel::ReadingModel(bool persistPreferences, PreferenceStore& defaults, Scheduler& scheduler,
                           ReadingDelays delays, QObject* parent)
    : QObject(parent)
    , persistPreferences_(persistPreferences)
    , store_(defaults)
    , scheduler_(scheduler)
    , delays_(delays)
    , wordsPerMinute_(Preferences::defaultWordsPerMinute)
    , pushToReadEnabled_(false)
    , wordTickEnabled_(true)
    , modifierOnlyEnabled_(false)
    , translucentBackgroundEnabled_(true)
    , backgroundOpacity_(Preferences::defaultBackgroundOpacity) {
    if (persistPreferences_) {
        wordsPerMinute_ = Preferences::wordsPerMinute(store_);
        pushToReadEnabled_ = Preferences::flag(store_, Preferences::Keys::pushToRead);
        wordTickEnabled_ = Preferences::flag(store_, Preferences::Keys::wordTickEnabled);
        modifierOnlyEnabled_ = Preferences::flag(store_, Preferences::Keys::modifierOnly);
        translucentBackgroundEnabled_ =
            Preferences::flag(store_, Preferences::Keys::translucentBackground);
        backgroundOpacity_ = Preferences::backgroundOpacity(store_);
    }
}

ReadingModel::~ReadingModel() = default;

// Operations

void ReadingModel::load(std::u16string passage, const QString& source, bool looping,
                        std::string language) {
    // Stops the old passage before its tokens are replaced: the step timer is cancelled and the
    // ticks announced for its words are withdrawn.
    pause();
    dismissal_.cancel();
    language_ = std::move(language);
    setDocument(ReadingDocument(std::move(passage), language_));
    // tick() is silent while the model is not presented, so the first word's tick is owed here and
    // paid by setPresented(true). An empty passage owes none.
    needsInitialTick_ = tokenCount() > 0;
    // The document signals have already gone out with the old index. With index 40 and a new
    // passage of 10 words, word() returns an empty string to those observers until this line
    // resets the index.
    setIndex(0);
    setFinished(false);
    setLooping(looping);
    setControlsExpanded(false);
    setSourceName(source);
    setIssue(std::nullopt);
    setScopeMessage(std::nullopt);
    setContextBlockCount(1);
    // Closing the controls above re-plans the dismissal while the previous passage's error
    // is still set; a notice timer started then must not dismiss the new passage.
    dismissal_.cancel();
}

void ReadingModel::pause() {
    playback_.cancel();
    withdrawTick();
    setPlaying(false);
}

void ReadingModel::play() {
    if (tokenCount() == 0) {
        return;
    }
    // Calling this during playback is a restart: the current word gets its full time again and the
    // ticks of the old schedule are withdrawn. changeSpeed() relies on that.
    playback_.cancel();
    withdrawTick();
    dismissal_.cancel();
    // A finished passage replays from its first word. The tick is sounded here because setIndex()
    // makes no sound, and emits nothing at all when a one-word passage is already at index 0.
    if (isFinished_) {
        setIndex(0);
        setFinished(false);
        tick();
    }
    setPlaying(true);
    // scheduleStep() adds its wait to this deadline, so it has to start at the present moment: at
    // 1000 ms, a word lasting 200 ms is over at 1200 ms. announceNext() then reads that new
    // deadline and must come last.
    stepDeadline_ = scheduler_.now();
    scheduleStep(wordDuration(), &ReadingModel::wordTimeOver);
    announceNext();
}

void ReadingModel::moveWord(std::int64_t step) {
    // The step is compared with the distance left before anything is added, so a huge step cannot
    // overflow. With 10 words at index 7, a step of 5 exceeds the 2 left and lands on 9, and a
    // step of -9 lands on 0. Without words last is -1, and the final clamp gives 0.
    const std::int64_t last = tokenCount() - 1;
    std::int64_t target = 0;
    if (step > 0) {
        target = step > last - index_ ? last : index_ + step;
    } else {
        target = step < -index_ ? 0 : index_ + step;
    }
    moveAndPause(std::max<std::int64_t>(std::min(target, last), 0));
}

void ReadingModel::previousSentence() {
    moveAndPause(document_.previousSentence(index_));
}

void ReadingModel::nextSentence() {
    moveAndPause(document_.nextSentence(index_));
}

void ReadingModel::changeSpeed(int wordsPerMinute) {
    setWordsPerMinute(ReadingPace::clamped(wordsPerMinute));
    // Stores the field, which holds the clamped speed, and not the argument.
    persist(Preferences::Keys::readingSpeed, wordsPerMinute_);
    if (isPlaying_) {
        play();
    }
}

void ReadingModel::changeBackgroundOpacity(double opacity) {
    // NaN has no place in a range and is unequal even to itself, so assign() would report a change
    // each time it was set.
    if (!std::isfinite(opacity)) {
        return;
    }
    setBackgroundOpacity(Preferences::clampedOpacity(opacity));
    persist(Preferences::Keys::backgroundOpacity, backgroundOpacity_);
}

void ReadingModel::setPresented(bool presented) {
    setPresentedValue(presented);
    if (presented) {
        if (needsInitialTick_) {
            // Cleared before the tick goes out, so that an observer presenting the model again
            // from within the signal does not sound it twice.
            needsInitialTick_ = false;
            tick();
        }
    } else {
        // Hiding resets what belongs to one showing. The presented flag is already false, so the
        // dismissal planning these setters trigger only cancels the timer.
        pause();
        setControlsExpanded(false);
        setHovered(false);
    }
    scheduleDismissal();
}

void ReadingModel::scheduleDismissal() {
    // The old timer goes first, so at most one dismissal is pending and each call starts the wait
    // afresh.
    dismissal_.cancel();
    if (!isPresented_) {
        return;
    }
    // A notice is an error that leaves by itself. A permission error or one with a diagnosis
    // stays, since the condition below returns for it. Without an error the passage must be
    // finished, not looping, not hovered and have its controls closed.
    const bool notice =
        issue_.has_value() && *issue_ != CaptureError::permission && !diagnosis_.has_value();
    if (!notice &&
        (issue_.has_value() || !isFinished_ || isLooping_ || isHovered_ || controlsExpanded_)) {
        return;
    }
    dismissal_ = scheduler_.scheduleAfter(notice ? delays_.notice : delays_.settle, this,
                                          [this, notice] { finishDismissal(notice); });
}

QString ReadingModel::word() const {
    if (index_ < 0 || index_ >= tokenCount()) {
        return {};
    }
    return QString::fromStdU16String(document_.tokens()[static_cast<std::size_t>(index_)].text);
}

QString ReadingModel::textReadSoFar() const {
    if (index_ < 0 || index_ >= tokenCount()) {
        return {};
    }
    // The text runs from the start of the source through the end of the current word, including
    // what stands between words: a word at location 4 with length 5 gives the first 9 UTF-16
    // units. The end is then capped at the source's size.
    const TextRange& range = document_.tokens()[static_cast<std::size_t>(index_)].range;
    const auto end =
        static_cast<std::size_t>(std::max<std::int64_t>(range.location + range.length, 0));
    const std::u16string& source = document_.source();
    return QString::fromStdU16String(source.substr(0, std::min(end, source.size())));
}

QString ReadingModel::scopeLabel() const {
    // Whole labels, so that each language words and declines them its own way.
    switch (scope_) {
    case ReadingScope::sentence:
        return tr("Sentence");
    case ReadingScope::paragraph:
        return tr("Paragraph");
    case ReadingScope::section:
        return tr("Section");
    case ReadingScope::selection:
        return tr("Selection");
    case ReadingScope::context:
        // Qt replaces %n with the count and picks the plural form of the installed translation by
        // it.
        return tr("%n blocks", nullptr, static_cast<int>(contextBlockCount_));
    }
    return {};
}

// Playback

std::int64_t ReadingModel::tokenCount() const {
    return static_cast<std::int64_t>(document_.tokens().size());
}

Scheduler::Duration ReadingModel::wordDuration() const {
    return wordDuration(index_);
}

Scheduler::Duration ReadingModel::wordDuration(std::int64_t index) const {
    // An index outside the passage is timed as empty text instead of reading past the tokens.
    const std::u16string_view text =
        index >= 0 && index < tokenCount()
            ? std::u16string_view(document_.tokens()[static_cast<std::size_t>(index)].text)
            : std::u16string_view();
    const std::chrono::duration<double> seconds(ReadingPace::duration(text, wordsPerMinute_));
    // Rounds to the nearest unit of the scheduler's clock; a plain cast would cut every word short
    // by its fraction.
    return std::chrono::round<Scheduler::Duration>(seconds);
}

void ReadingModel::tick(bool announced) {
    if (!wordTickEnabled_ || !isPresented_ || tokenCount() == 0) {
        return;
    }
    // The announced flag tells the receiver that wordTickDue already went out for this word, so
    // the two signals can be matched.
    emit wordTick(document_.isSentenceEnd(index_) ? ReadingTick::ending : ReadingTick::word,
                  announced);
}

std::optional<std::pair<std::int64_t, Scheduler::TimePoint>>
ReadingModel::following(std::int64_t word, Scheduler::TimePoint over) const {
    // The pause after a sentence or before a repeat comes before the next word.
    if (word + 1 < tokenCount()) {
        return std::pair{word + 1, over + (document_.isSentenceEnd(word) ? delays_.sentence
                                                                         : Scheduler::Duration{})};
    }
    // The last word gets the repeat delay alone, even when it ends a sentence. When not looping
    // nothing follows, which also ends the look-ahead in announceFrom().
    if (isLooping_) {
        return std::pair{std::int64_t{0}, over + delays_.repeat};
    }
    return std::nullopt;
}

void ReadingModel::announceFrom(std::int64_t next, Scheduler::TimePoint shownAt) {
    if (!wordTickEnabled_ || !isPresented_ || !isPlaying_ || !playback_.isActive()) {
        return;
    }
    // On the schedule as it stands: the next words show when the words before them are over.
    for (std::size_t n = 0; n < ticksAhead; ++n) {
        // The showing time identifies an announcement, so repeated calls only top up the list. If
        // ticksAhead were 3 and 1400 and 1600 ms were already announced, a call starting at 1400
        // would add just 1800. This needs following() to add the same delays as scheduleStep().
        if (std::find(announced_.begin(), announced_.end(), shownAt) == announced_.end()) {
            announced_.push_back(shownAt);
            // The schedule runs on the scheduler's clock and the signal carries a steady_clock
            // time, so only the remaining distance is carried over: shown at 1400 ms with the
            // scheduler at 1250 ms means 150 ms from now.
            const auto wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                shownAt - scheduler_.now());
            emit wordTickDue(document_.isSentenceEnd(next) ? ReadingTick::ending
                                                           : ReadingTick::word,
                             std::chrono::steady_clock::now() + wait);
        }
        const auto after = following(next, shownAt + wordDuration(next));
        if (!after) {
            return;
        }
        std::tie(next, shownAt) = *after;
    }
}

void ReadingModel::announceNext() {
    // Valid only while stepDeadline_ is the end of the current word. During a sentence or repeat
    // pause the deadline is already the next word's showing time, so wordTimeOver() calls
    // announceFrom() directly.
    if (const auto next = following(index_, stepDeadline_)) {
        announceFrom(next->first, next->second);
    }
}

void ReadingModel::withdrawTick() {
    // One signal takes back all outstanding ticks, and none is sent when nothing was announced.
    if (!announced_.empty()) {
        announced_.clear();
        emit wordTickWithdrawn();
    }
}

void ReadingModel::moveTo(std::int64_t target) {
    // A move that ends on the same word, such as going back from the first one, makes no sound.
    if (target != index_) {
        setIndex(target);
        tick();
    }
}

void ReadingModel::moveAndPause(std::int64_t target) {
    pause();
    dismissal_.cancel();
    moveTo(target);
    // Without this, play() after stepping back from the end would start over at the first word
    // instead of at the target.
    setFinished(false);
}

void ReadingModel::scheduleStep(Scheduler::Duration wait, void (ReadingModel::*step)()) {
    const Scheduler::TimePoint now = scheduler_.now();
    // With a deadline of 1200 ms and a wait of 200, a step run at 1210 is 10 ms late and the next
    // stays at 1400, so small delays do not add up. Run at 1230 it is over the limit, and the next
    // moves to 1430. The second test covers short waits: 5 ms from 1200 would already be past at
    // 1210.
    if (now - stepDeadline_ > catchUpLimit || stepDeadline_ + wait <= now) {
        stepDeadline_ = now;
        // The words after it move, and the ticks announced for them with them.
        withdrawTick();
    }
    stepDeadline_ += wait;
    playback_ = scheduler_.scheduleAt(stepDeadline_, this, [this, step] {
        if (isPlaying_) {
            (this->*step)();
        }
    });
}

void ReadingModel::wordTimeOver() {
    // The current word has had its time. A sentence end inside the passage keeps the word on show
    // for the pause; other words give way at once.
    if (index_ + 1 < tokenCount()) {
        if (document_.isSentenceEnd(index_)) {
            // Scheduling comes before announcing, because it may move stepDeadline_, which is the
            // time the next word shows.
            scheduleStep(delays_.sentence, &ReadingModel::pauseOver);
            announceFrom(index_ + 1, stepDeadline_);
        } else {
            showWord(index_ + 1);
        }
    } else if (isLooping_) {
        scheduleStep(delays_.repeat, &ReadingModel::repeatOver);
        announceFrom(0, stepDeadline_);
    } else {
        // Finished is set before playing is cleared, so observers of the stop can tell an end from
        // a pause, and scheduleDismissal() needs it to plan the closing.
        setFinished(true);
        setPlaying(false);
        scheduleDismissal();
    }
}

void ReadingModel::pauseOver() {
    // The index has not moved during the pause, since every move goes through pause() and cancels
    // this step.
    showWord(index_ + 1);
}

void ReadingModel::repeatOver() {
    showWord(0);
}

void ReadingModel::showWord(std::int64_t target) {
    // The timer that shows the word fires at the deadline its tick was announced for.
    const bool announced = !announced_.empty() && announced_.front() == stepDeadline_;
    if (announced) {
        announced_.erase(announced_.begin());
    } else {
        // Nothing was announced for this deadline, so whatever remains belongs to another
        // schedule; announceNext() below announces afresh.
        withdrawTick();
    }
    // The index moves first because tick() and wordDuration() both read the word at it.
    setIndex(target);
    tick(announced);
    // An observer or the tick may have paused or restarted playback meanwhile.
    if (isPlaying_ && !playback_.isActive()) {
        scheduleStep(wordDuration(), &ReadingModel::wordTimeOver);
        announceNext();
    }
}

void ReadingModel::finishDismissal(bool notice) {
    if (!isPresented_) {
        return;
    }
    // Tested again when the timer fires, because looping, for one, can be switched on without
    // re-planning the dismissal. The model only asks to be dismissed; its presented flag changes
    // through setPresented().
    const bool finishedAndIdle = isFinished_ && !isLooping_ && !isHovered_ && !controlsExpanded_;
    if (notice || finishedAndIdle) {
        emit dismissRequested();
    }
}

// Property assignments

void ReadingModel::setDocument(ReadingDocument document) {
    // A document is made from its source alone: equal sources make equal documents.
    if (document.source() == document_.source()) {
        return;
    }
    document_ = std::move(document);
    emit documentChanged();
    // The new document can have another word at the same index, and setIndex() stays silent when
    // the index does not change.
    emit wordChanged();
}

void ReadingModel::setIndex(std::int64_t index) {
    if (assign(index_, index)) {
        emit indexChanged();
        emit wordChanged();
    }
}

void ReadingModel::setPlaying(bool playing) {
    if (assign(isPlaying_, playing)) {
        emit isPlayingChanged();
    }
}

void ReadingModel::setFinished(bool finished) {
    if (assign(isFinished_, finished)) {
        emit isFinishedChanged();
    }
}

void ReadingModel::setPresentedValue(bool presented) {
    if (assign(isPresented_, presented)) {
        emit isPresentedChanged();
    }
}

void ReadingModel::setLooping(bool looping) {
    if (assign(isLooping_, looping)) {
        emit isLoopingChanged();
    }
}

void ReadingModel::setSourceName(const QString& name) {
    if (assign(sourceName_, name)) {
        emit sourceNameChanged();
    }
}

void ReadingModel::setIssue(std::optional<CaptureError> issue,
                            std::optional<ApplicationDiagnosis> diagnosis) {
    if (!issue) {
        diagnosis.reset();
    }
    // Kept in its own variable so that both fields are assigned before the one signal; written
    // directly into the condition, || could skip the second assignment.
    const bool diagnosisChanged = assign(diagnosis_, std::move(diagnosis));
    if (assign(issue_, issue) || diagnosisChanged) {
        emit issueChanged();
    }
}

void ReadingModel::setScope(ReadingScope scope) {
    if (assign(scope_, scope)) {
        emit scopeChanged();
        emit scopeLabelChanged();
    }
}

void ReadingModel::setContextBlockCount(std::int64_t count) {
    if (assign(contextBlockCount_, count)) {
        emit contextBlockCountChanged();
        // The count appears only in the context scope's label; the other labels do not depend on
        // it.
        if (scope_ == ReadingScope::context) {
            emit scopeLabelChanged();
        }
    }
}

void ReadingModel::setScopeMessage(const std::optional<QString>& message) {
    if (assign(scopeMessage_, message)) {
        emit scopeMessageChanged();
    }
}

void ReadingModel::setScopeIsChanging(bool changing) {
    if (assign(scopeIsChanging_, changing)) {
        emit scopeIsChangingChanged();
    }
}

void ReadingModel::setHovered(bool hovered) {
    if (assign(isHovered_, hovered)) {
        emit isHoveredChanged();
    }
    // Runs even when the value is unchanged. Entering holds off the closing of a finished passage,
    // and leaving gives it the whole settle delay again.
    scheduleDismissal();
}

void ReadingModel::requestScopeChange(int step) {
    // The scope itself stays as it is until setScope() is called; the step is only passed on.
    emit scopeChangeRequested(step);
}

void ReadingModel::requestContextChange(int steps) {
    emit contextChangeRequested(steps);
}

void ReadingModel::setControlsExpanded(bool expanded) {
    if (assign(controlsExpanded_, expanded)) {
        emit controlsExpandedChanged();
    }
    // Opening pauses reading and emits controlsOpened even when the controls were open already.
    // Closing does not resume playback.
    if (expanded) {
        pause();
        emit controlsOpened();
    }
    scheduleDismissal();
}

void ReadingModel::setPushToReadEnabled(bool enabled) {
    if (assign(pushToReadEnabled_, enabled)) {
        emit pushToReadEnabledChanged();
    }
    // Saving and the mode signal happen on every call, changed or not, so receivers of
    // shortcutModeChanged must cope with an unchanged mode.
    persist(Preferences::Keys::pushToRead, enabled);
    emit shortcutModeChanged();
}

void ReadingModel::setModifierOnlyEnabled(bool enabled) {
    if (assign(modifierOnlyEnabled_, enabled)) {
        emit modifierOnlyEnabledChanged();
    }
    persist(Preferences::Keys::modifierOnly, enabled);
    emit shortcutModeChanged();
}

void ReadingModel::setWordTickEnabled(bool enabled) {
    if (assign(wordTickEnabled_, enabled)) {
        emit wordTickEnabledChanged();
    }
    persist(Preferences::Keys::wordTickEnabled, enabled);
    emit soundPreferenceChanged();
}

void ReadingModel::setTranslucentBackgroundEnabled(bool enabled) {
    if (assign(translucentBackgroundEnabled_, enabled)) {
        emit translucentBackgroundEnabledChanged();
    }
    persist(Preferences::Keys::translucentBackground, enabled);
}

void ReadingModel::setWordsPerMinute(int wordsPerMinute) {
    if (assign(wordsPerMinute_, ReadingPace::clamped(wordsPerMinute))) {
        emit wordsPerMinuteChanged();
    }
}

void ReadingModel::setBackgroundOpacity(double opacity) {
    // Takes the value as given; changeBackgroundOpacity() has already refused non-finite values
    // and clamped the rest.
    if (assign(backgroundOpacity_, opacity)) {
        emit backgroundOpacityChanged();
    }
}

void ReadingModel::persist(std::string_view key, const nlohmann::json& value) {
    if (persistPreferences_) {
        store_.setValue(key, value);
    }
}

} // namespace skerra
