// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/controller/ReadingDelays.h"
#include "skerra/app/model/ReadingTick.h"
#include "skerra/app/timing/Scheduler.h"
#include "skerra/app/timing/TimerHandle.h"
#include "skerra/capture/ApplicationDiagnosis.h"
#include "skerra/capture/CaptureError.h"
#include "skerra/capture/ReadingScope.h"
#include "skerra/core/PreferenceStore.h"
#include "skerra/core/ReadingDocument.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skerra {

// The one reading state of the application: the passage, the current word, playback,
// speed, what the reader panel shows, and the reading preferences. The panel and the view
// observe its properties; each change signal is emitted only when the value really changes.
// Used on the main thread only; its timers run there through the scheduler.
class ReadingModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(skerra::ReadingDocument document READ document NOTIFY documentChanged)
    Q_PROPERTY(std::int64_t index READ index NOTIFY indexChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY isFinishedChanged)
    Q_PROPERTY(bool isLooping READ isLooping WRITE setLooping NOTIFY isLoopingChanged)
    Q_PROPERTY(bool isPresented READ isPresented WRITE setPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(
        int wordsPerMinute READ wordsPerMinute WRITE setWordsPerMinute NOTIFY wordsPerMinuteChanged)
    Q_PROPERTY(QString sourceName READ sourceName WRITE setSourceName NOTIFY sourceNameChanged)
    Q_PROPERTY(
        std::optional<skerra::CaptureError> issue READ issue WRITE setIssue NOTIFY issueChanged)
    Q_PROPERTY(skerra::ReadingScope scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(std::int64_t contextBlockCount READ contextBlockCount WRITE setContextBlockCount
                   NOTIFY contextBlockCountChanged)
    Q_PROPERTY(std::optional<QString> scopeMessage READ scopeMessage WRITE setScopeMessage NOTIFY
                   scopeMessageChanged)
    Q_PROPERTY(bool scopeIsChanging READ scopeIsChanging WRITE setScopeIsChanging NOTIFY
                   scopeIsChangingChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setHovered NOTIFY isHoveredChanged)
    Q_PROPERTY(bool controlsExpanded READ controlsExpanded WRITE setControlsExpanded NOTIFY
                   controlsExpandedChanged)
    Q_PROPERTY(bool pushToReadEnabled READ pushToReadEnabled WRITE setPushToReadEnabled NOTIFY
                   pushToReadEnabledChanged)
    Q_PROPERTY(bool wordTickEnabled READ wordTickEnabled WRITE setWordTickEnabled NOTIFY
                   wordTickEnabledChanged)
    Q_PROPERTY(bool modifierOnlyEnabled READ modifierOnlyEnabled WRITE setModifierOnlyEnabled NOTIFY
                   modifierOnlyEnabledChanged)
    Q_PROPERTY(bool translucentBackgroundEnabled READ translucentBackgroundEnabled WRITE
                   setTranslucentBackgroundEnabled NOTIFY translucentBackgroundEnabledChanged)
    Q_PROPERTY(double backgroundOpacity READ backgroundOpacity WRITE setBackgroundOpacity NOTIFY
                   backgroundOpacityChanged)
    Q_PROPERTY(QString word READ word NOTIFY wordChanged)
    Q_PROPERTY(QString textReadSoFar READ textReadSoFar NOTIFY wordChanged)
    Q_PROPERTY(QString scopeLabel READ scopeLabel NOTIFY scopeLabelChanged)

public:
    // Reads the preferences from `defaults` when `persistPreferences` is true, and writes
    // every change of them back there; otherwise `defaults` is never touched.
    ReadingModel(bool persistPreferences, PreferenceStore& defaults, Scheduler& scheduler,
                 ReadingDelays delays = {}, QObject* parent = nullptr);
    ~ReadingModel() override;

    // Asks whoever owns the capture for a narrower (-1) or wider (+1) scope.
    void requestScopeChange(int step);
    // Asks for 1 to 8 more context blocks (positive) or fewer (negative).
    void requestContextChange(int steps);

    // Replaces the passage (paused at its first word); does not start playback. `language`
    // is the passage's language tag, whose abbreviations do not end a sentence; empty for
    // the user's locale.
    void load(std::u16string passage, const QString& source, bool looping,
              std::string language = {});
    // Starts or restarts playback from the current word; from a finished passage, from the
    // first word. Does nothing for a passage without words.
    void play();
    // Stops playback and keeps the position.
    void pause();
    // Pauses and moves by `step` words, staying within the passage.
    void moveWord(std::int64_t step);
    void previousSentence();
    void nextSentence();
    // Limits `wordsPerMinute` to the reading speeds, stores and persists it; while playing,
    // the current word's time starts again at the new speed.
    void changeSpeed(int wordsPerMinute);
    // Limits a finite `opacity` to the opacity range, stores and persists it; ignores
    // anything not finite.
    void changeBackgroundOpacity(double opacity);
    // Records that the panel was shown or hidden.
    void setPresented(bool presented);
    // Starts the dismissal timer when the panel should go away by itself: an error notice
    // (other than a permission error), or a finished passage nobody is looking at.
    void scheduleDismissal();

    const ReadingDocument& document() const { return document_; }
    std::int64_t index() const { return index_; }
    bool isPlaying() const { return isPlaying_; }
    bool isFinished() const { return isFinished_; }
    bool isLooping() const { return isLooping_; }
    bool isPresented() const { return isPresented_; }
    int wordsPerMinute() const { return wordsPerMinute_; }
    const QString& sourceName() const { return sourceName_; }
    // The language tag the passage was loaded with; empty for the user's locale.
    const std::string& language() const { return language_; }
    std::optional<CaptureError> issue() const { return issue_; }
    // What the user can do about the application that gave the issue, when that is known.
    const std::optional<ApplicationDiagnosis>& diagnosis() const { return diagnosis_; }
    ReadingScope scope() const { return scope_; }
    std::int64_t contextBlockCount() const { return contextBlockCount_; }
    const std::optional<QString>& scopeMessage() const { return scopeMessage_; }
    bool scopeIsChanging() const { return scopeIsChanging_; }
    bool isHovered() const { return isHovered_; }
    bool controlsExpanded() const { return controlsExpanded_; }
    bool pushToReadEnabled() const { return pushToReadEnabled_; }
    bool wordTickEnabled() const { return wordTickEnabled_; }
    bool modifierOnlyEnabled() const { return modifierOnlyEnabled_; }
    bool translucentBackgroundEnabled() const { return translucentBackgroundEnabled_; }
    double backgroundOpacity() const { return backgroundOpacity_; }

    // The current word; empty when the index is outside the passage.
    QString word() const;
    // The passage up to and including the current word; empty when the index is outside it.
    QString textReadSoFar() const;
    // "Sentence", "Paragraph", "Section", "Selection", or "<n> blocks" in context scope.
    QString scopeLabel() const;

    void setLooping(bool looping);
    void setSourceName(const QString& name);
    // A diagnosed issue stays on screen until it is dismissed, like the permission notice:
    // it asks the user to do something.
    void setIssue(std::optional<CaptureError> issue,
                  std::optional<ApplicationDiagnosis> diagnosis = std::nullopt);
    void setScope(ReadingScope scope);
    void setContextBlockCount(std::int64_t count);
    void setScopeMessage(const std::optional<QString>& message);
    void setScopeIsChanging(bool changing);
    // Both re-plan the dismissal; opening the controls also pauses.
    void setHovered(bool hovered);
    void setControlsExpanded(bool expanded);
    // Each assignment, equal or not, persists and calls its callback.
    void setPushToReadEnabled(bool enabled);
    void setWordTickEnabled(bool enabled);
    void setModifierOnlyEnabled(bool enabled);
    void setTranslucentBackgroundEnabled(bool enabled);
    // Direct assignments that persist nothing (the speed is still kept within its limits).
    void setWordsPerMinute(int wordsPerMinute);
    void setBackgroundOpacity(double opacity);

signals:
    void documentChanged();
    void indexChanged();
    void isPlayingChanged();
    void isFinishedChanged();
    void isLoopingChanged();
    void isPresentedChanged();
    void wordsPerMinuteChanged();
    void sourceNameChanged();
    void issueChanged();
    void scopeChanged();
    void contextBlockCountChanged();
    void scopeMessageChanged();
    void scopeIsChangingChanged();
    void isHoveredChanged();
    void controlsExpandedChanged();
    void pushToReadEnabledChanged();
    void wordTickEnabledChanged();
    void modifierOnlyEnabledChanged();
    void translucentBackgroundEnabledChanged();
    void backgroundOpacityChanged();
    void wordChanged();
    void scopeLabelChanged();

    // Requests and events for the controller.
    // The passage is over (or a notice was shown long enough): hide the reader.
    void dismissRequested();
    // The user opened the settings; playback has paused.
    void controlsOpened();
    // "Push to read" or "Hold Control–Alt only" was set (changed or not).
    void shortcutModeChanged();
    // A word became current while ticks are on and the reader is shown. `announced`: its
    // tick was announced by `wordTickDue` for this very moment, and is not to be played again.
    void wordTick(ReadingTick tick, bool announced);
    // While playing, the tick of one of the next words: it is due at `deadline` unless
    // withdrawn before. Each deadline is announced once.
    void wordTickDue(ReadingTick tick, std::chrono::steady_clock::time_point deadline);
    // The ticks announced are not due after all (playback paused, moved, changed speed or the
    // schedule moved).
    void wordTickWithdrawn();
    // "Word tick" was set (changed or not).
    void soundPreferenceChanged();
    void scopeChangeRequested(int step);
    void contextChangeRequested(int steps);

private:
    std::int64_t tokenCount() const;
    Scheduler::Duration wordDuration() const;
    // Announces the current word with a tick when ticks are on and the panel is shown.
    void tick(bool announced = false);
    Scheduler::Duration wordDuration(std::int64_t index) const;
    // The word shown after `word` once its time is over at `over`, and when.
    std::optional<std::pair<std::int64_t, Scheduler::TimePoint>>
    following(std::int64_t word, Scheduler::TimePoint over) const;
    // Announces the ticks of the next `ticksAhead` words the playback timer shows, from `next`
    // at `shownAt` on, each at its deadline and once.
    void announceFrom(std::int64_t next, Scheduler::TimePoint shownAt);
    // The same from the word after the current one, once the current one's time is set.
    void announceNext();
    void withdrawTick();
    void moveTo(std::int64_t target);
    void moveAndPause(std::int64_t target);
    // Playback: each wait ends at an absolute deadline, the previous one plus this wait.
    void scheduleStep(Scheduler::Duration wait, void (ReadingModel::*step)());
    void wordTimeOver();
    void pauseOver();
    void repeatOver();
    void showWord(std::int64_t target);
    void finishDismissal(bool notice);

    void setDocument(ReadingDocument document);
    void setIndex(std::int64_t index);
    void setPlaying(bool playing);
    void setFinished(bool finished);
    void setPresentedValue(bool presented);
    void persist(std::string_view key, const nlohmann::json& value);

    const bool persistPreferences_;
    PreferenceStore& store_;
    Scheduler& scheduler_;
    const ReadingDelays delays_;

    ReadingDocument document_;
    std::int64_t index_ = 0;
    bool isPlaying_ = false;
    bool isFinished_ = false;
    bool isLooping_ = false;
    bool isPresented_ = false;
    int wordsPerMinute_;
    QString sourceName_ = QStringLiteral("Skerra");
    std::string language_;
    std::optional<CaptureError> issue_;
    std::optional<ApplicationDiagnosis> diagnosis_;
    ReadingScope scope_ = ReadingScope::paragraph;
    std::int64_t contextBlockCount_ = 1;
    std::optional<QString> scopeMessage_;
    bool scopeIsChanging_ = false;
    bool isHovered_ = false;
    bool controlsExpanded_ = false;
    bool pushToReadEnabled_;
    bool wordTickEnabled_;
    bool modifierOnlyEnabled_;
    bool translucentBackgroundEnabled_;
    double backgroundOpacity_;

    bool needsInitialTick_ = false;
    // Ticks are announced this many words ahead: a click then waits in the sound server's
    // queue for two words' time, and a machine busy for a word's time does not lose it.
    static constexpr std::size_t ticksAhead = 2;
    // The deadlines of the ticks announced and not yet shown or withdrawn, earliest first.
    std::vector<Scheduler::TimePoint> announced_;
    // The deadline of the last playback wait, or the instant playback started. Each wait is
    // added to it, so a timer that fires up to a frame late does not delay the words after
    // it; a later one moves it to the moment the step ran.
    Scheduler::TimePoint stepDeadline_;
    TimerHandle playback_;
    TimerHandle dismissal_;
};

} // namespace skerra
