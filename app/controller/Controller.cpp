// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/controller/Controller.h"

#include "ShortcutTexts.h"
#include "TrayMenu.h"
#include "skerra/app/model/Preferences.h"
#include "skerra/app/shortcut/ShortcutStatus.h"
#include "skerra/capture/Uuid.h"
#include "skerra/core/ShortcutPolicy.h"
#include "skerra/core/Utf16.h"
#include "system/Logging.h"

#include <chrono>
#include <utility>

namespace skerra {

namespace {

using namespace std::chrono_literals;

// Turns shortcut presses, tray commands and panel actions into capture requests, then loads the
// answers into the reading model and shows them in the reader panel. Presses pass through a
// trigger that decides between reading, dismissing and doing nothing, and handle() carries that
// out. Answers come back later through callbacks, so new captures, sample or clipboard loads and
// dismissals raise generation_, and an answer carrying an older number is dropped. start() must
// run before the tray menu, the shortcuts and the dismissal cleanup exist. shutdown() takes effect
// once and also runs from the destructor.
ReadingDelays controllerDelays() {
    ReadingDelays delays;
    delays.settle = 1200ms;
    delays.notice = 1800ms;
    delays.repeat = 600ms;
    delays.sentence = 180ms;
    return delays;
}

// The wait between showing a captured passage and playing it. A looping read uses the shorter
// value below, so its words start 100 ms after the panel appears instead of 350 ms.
constexpr auto playbackStartDelay = 350ms;
constexpr auto loopingPlaybackStartDelay = 100ms;
// The pointer position is read after this wait, not before it, so what counts is where the pointer
// rests when the two seconds are over.
constexpr auto delayedCaptureWait = 2s;

} // namespace

// Stops both halves of a task: the token tells a running request to give up, and the timer holds
// work scheduled for later. The token may be null, as in delayedCapture(), which has only a timer.
void Controller::Task::cancel() {
    if (token) {
        token->cancel();
    }
    timer.cancel();
}

// The model is built from services_ and not from the parameter, which has already been moved from.
// This needs services_ to be declared before model_ in the class, since members are initialised in
// declaration order.
Controller::Controller(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , model_(true, services_.preferences, services_.scheduler, controllerDelays()) {}

// Null until start() has built the tray menu; the two accessors below handle that early state in
// the same way.
QMenu* Controller::menu() const {
    return trayMenu_ ? trayMenu_->menu() : nullptr;
}

QSystemTrayIcon* Controller::trayIcon() const {
    return trayMenu_ ? trayMenu_->icon() : nullptr;
}

QString Controller::trayToolTip() const {
    return trayMenu_ ? trayMenu_->toolTip() : QString();
}

// Runs while the members still exist, so the tasks and shortcut monitors can be released in order.
// After an earlier explicit shutdown() this does nothing.
Controller::~Controller() {
    shutdown();
}

// Builds the panel on first use and keeps it for later calls. The actions hold a QPointer instead
// of a bare this, so one that fires after the controller is gone does nothing.
ReaderSurface& Controller::reader() {
    if (!reader_) {
        QPointer<Controller> self(this);
        ReaderActions actions;
        actions.dismiss = [self] {
            if (self) {
                self->dismissReader();
            }
        };
        actions.enableAccess = [self] {
            if (self) {
                self->enableAccess();
            }
        };
        actions.copyReadText = [self] {
            // Copies only what has been read so far, unlike copyLastPassage(), which takes the
            // whole loaded text.
            if (self) {
                self->copyText(self->model_.textReadSoFar());
            }
        };
        actions.makeReadable = [self] {
            if (self) {
                self->makeReadable();
            }
        };
        reader_ = services_.makeReader(model_, std::move(actions));
    }
    return *reader_;
}

// ---- start-up and shut-down

void Controller::start() {
    services_.diagnostics.pruneExisting();
    ReaderSurface& panel = reader();
    // dismissReader() calls this hook after hiding the panel, which is how pending captures get
    // cancelled. Until it is set, a dismissal only hides the panel.
    panel.onDismiss = [self = QPointer<Controller>(this)] {
        if (self) {
            self->dismissalCleanup();
        }
    };
    // Connected before showSample() loads the first text, so signals the model sends from then on
    // reach the controller.
    installCallbacks();
    // The flag that joins two services is true only when the pointer can be read and key releases
    // are reported, since holding a key means nothing if its release never arrives.
    trayMenu_ = std::make_unique<TrayMenu>(*this, model_, services_.preferences, services_.trayIcon,
                                           services_.pointerReading,
                                           services_.pointerReading && services_.shortcutReleases,
                                           services_.textCursorShortcut != nullptr);
    updateShortcutLabels();

    // Without pointer reading no key is grabbed: the desktop's own shortcuts call
    // `skerra --read-focus`.
    if (services_.pointerReading) {
        QPointer<Controller> self(this);
        // Press and release are passed on separately because hold mode needs both: the press
        // starts the reading and the release can end it.
        shortcut_ = std::make_unique<GlobalShortcut>(
            services_.shortcutMonitor, services_.scheduler,
            [self] {
                if (self) {
                    self->shortcutPressed();
                }
            },
            [self] {
                if (self) {
                    self->shortcutReleased();
                }
            });
        registerShortcutAtStart();
    }
    updateTextCursorShortcut();
    showSample();
}

// Needs shortcut_ to exist already. A refused registration is not fatal: it is logged and shown to
// the user, and start() carries on, so reading from the menu still works.
void Controller::registerShortcutAtStart() {
    const ShortcutStatus status = shortcut_->registerShortcut(
        ShortcutPolicy::usesModifierChord(pushToRead(), modifierOnly()));
    updateShortcutLabels();
    if (status != ShortcutStatus::ok) {
        qCCritical(lcCapture, "Global shortcut registration failed: %s", describe(status));
        services_.desktop.showAlert(
            tr("A reading shortcut is unavailable"),
            tr("Another app may already use Control–Alt–Space, or the desktop "
               "stopped Skerra from watching Control–Alt. You can still use Read "
               "under pointer from Skerra's menu."));
    }
}

void Controller::shutdown() {
    if (terminated_) {
        return;
    }
    // Set before anything is released, so a later updateTextCursorShortcut() lets the key go
    // instead of grabbing it again.
    terminated_ = true;
    // The capture task goes before the pause because it may hold the timer that starts playback;
    // left running, that timer could call play() on the paused model.
    cancelCapture();
    scopeTask_.cancel();
    model_.pause();
    stopWordTick();
    if (shortcut_) {
        shortcut_->unregister();
    }
    if (ShortcutMonitor* monitor = services_.textCursorShortcut) {
        // The handler is removed before the key is released, so a key event arriving in between
        // finds nothing to call.
        monitor->onHotKey = nullptr;
        monitor->releaseHotKey();
    }
}

// Brings the key grab in line with the stored preference, both at start and after each toggle. A
// null monitor means this shortcut is not offered, and the method then does nothing.
void Controller::updateTextCursorShortcut() {
    ShortcutMonitor* monitor = services_.textCursorShortcut;
    if (monitor == nullptr) {
        return;
    }
    if (terminated_ || !Preferences::textCursorShortcut(services_.preferences)) {
        monitor->onHotKey = nullptr;
        monitor->releaseHotKey();
        return;
    }
    monitor->onHotKey = [self = QPointer<Controller>(this)](bool pressed) {
        // Only the press counts. The release is ignored because this shortcut works as a toggle
        // and has no hold mode.
        if (self && pressed) {
            self->readAtTextCursorFromCommand();
        }
    };
    const ShortcutStatus status = monitor->grabHotKey();
    if (status != ShortcutStatus::ok) {
        qCCritical(lcCapture, "Text cursor shortcut registration failed: %s", describe(status));
        services_.desktop.showAlert(
            tr("A reading shortcut is unavailable"),
            tr("Another app may already use Control–Alt–Enter. You can still use Read at text "
               "cursor from Skerra's menu."));
    }
}

void Controller::installCallbacks() {
    connect(&model_, &ReadingModel::scopeChangeRequested, this, &Controller::changeScope);
    connect(&model_, &ReadingModel::contextChangeRequested, this, &Controller::changeContext);
    // An announced tick is skipped here because wordTickDue below hands ticks to playAt() with
    // their deadline; playing it at this point too would sound it twice.
    connect(&model_, &ReadingModel::wordTick, this, [this](ReadingTick tick, bool announced) {
        if (!announced) {
            services_.wordTick.play(tick);
        }
    });
    connect(&model_, &ReadingModel::wordTickDue, this,
            [this](ReadingTick tick, std::chrono::steady_clock::time_point deadline) {
                services_.wordTick.playAt(tick, deadline);
            });
    connect(&model_, &ReadingModel::wordTickWithdrawn, this,
            [this] { services_.wordTick.withdraw(); });
    connect(&model_, &ReadingModel::soundPreferenceChanged, this,
            &Controller::soundPreferenceChanged);
    connect(&model_, &ReadingModel::dismissRequested, this, &Controller::dismissReader);
    connect(&model_, &ReadingModel::controlsOpened, this, &Controller::controlsExpanded);
    connect(&model_, &ReadingModel::shortcutModeChanged, this, &Controller::modeChanged);
}

// Only switching the sound off needs action at once. Switching it on takes effect when the next
// capture or load calls prepare().
void Controller::soundPreferenceChanged() {
    if (!model_.wordTickEnabled()) {
        stopWordTick();
    }
}

// Matters only while a held shortcut would dismiss the reader on release. Pinning lets the user
// release the keys and still use the controls; looping stops and the model's own timed dismissal
// takes over.
void Controller::controlsExpanded() {
    if (triggerState_.releaseWouldDismiss()) {
        triggerState_.pin();
        model_.setLooping(false);
        model_.scheduleDismissal();
    }
}

void Controller::modeChanged() {
    // Cleared first, so a key pressed under the old mode is not paired with a release under the
    // new one.
    triggerState_.reset();
    dismissReader();
    // shortcut_ is null without pointer reading. A failure here is only logged, whereas the one at
    // start also raises an alert.
    if (shortcut_) {
        const ShortcutStatus status = shortcut_->registerShortcut(
            ShortcutPolicy::usesModifierChord(pushToRead(), modifierOnly()));
        if (status != ShortcutStatus::ok) {
            qCCritical(lcCapture, "Shortcut update failed: %s", describe(status));
        }
    }
    updateShortcutLabels();
}

// ---- dismissal

void Controller::dismissReader() {
    // Runs the cleanup hook even when the panel is already hidden, so a capture still in flight
    // with nothing on screen is cancelled too. The reader() call creates the panel if there is
    // none yet.
    model_.setPresented(false);
    ReaderSurface& panel = reader();
    panel.hide();
    if (panel.onDismiss) {
        panel.onDismiss();
    }
}

// May run several times in a row, as it only cancels, clears and counts up. The changing flag has
// to be cleared here: raising scopeRevision_ makes a pending scope answer stale, and a stale
// answer leaves that flag alone.
void Controller::dismissalCleanup() {
    ++generation_;
    cancelCapture();
    stopWordTick();
    scopeTask_.cancel();
    model_.setScopeIsChanging(false);
    ++scopeRevision_;
    desiredContextCount_.reset();
}

// Does not raise generation_. Callers that need late answers to count as stale do that themselves,
// as prepareLoad() and dismissalCleanup() do.
void Controller::cancelCapture() {
    captureTask_.cancel();
    // A cancelled capture's late answer is stale and never clears the flag itself.
    isCapturing_ = false;
}

void Controller::stopWordTick() {
    services_.wordTick.stop();
}

// ---- the shortcut

bool Controller::pushToRead() const {
    // The stored preference counts only where releases are reported. Without them a held reading
    // would never see its end, so the shortcut falls back to toggling.
    return services_.shortcutReleases && model_.pushToReadEnabled();
}

bool Controller::modifierOnly() const {
    return services_.shortcutReleases && model_.modifierOnlyEnabled();
}

void Controller::shortcutPressed() {
    // Uses the lasting triggerState_, because shortcutReleased() must later be matched with this
    // press. The mode is read afresh for each press.
    const auto mode = pushToRead() ? ReadingTrigger::Mode::hold : ReadingTrigger::Mode::toggle;
    handle(triggerState_.press(mode, reader().isVisible(), isCapturing_));
}

void Controller::readFromCommand() {
    // Without pointer reading the command can still put away a reader on screen.
    if (!services_.pointerReading && !reader().isVisible()) {
        return;
    }
    // A command has no release, so it gets a trigger of its own that lives for this one stroke.
    // The state of a shortcut being held down is left untouched.
    ReadingTrigger stroke;
    handle(stroke.press(ReadingTrigger::Mode::toggle, reader().isVisible(), isCapturing_));
}

void Controller::readAtTextCursorFromCommand() {
    ReadingTrigger stroke;
    handle(stroke.press(ReadingTrigger::Mode::toggle, reader().isVisible(), isCapturing_),
           ReadSource::textCursor);
}

void Controller::shortcutReleased() {
    handle(triggerState_.release());
}

// The looping flag reaches only pointer captures; a read at the text cursor plays once.
void Controller::handle(ReadingTrigger::Action action, ReadSource source) {
    switch (action.kind()) {
    case ReadingTrigger::Action::Kind::none:
        return;
    case ReadingTrigger::Action::Kind::dismiss:
        dismissReader();
        return;
    case ReadingTrigger::Action::Kind::read:
        // The old passage must go before the new capture starts. The dismissal raises generation_
        // and cancels the capture task, so in the opposite order it would cancel the request just
        // made.
        if (reader().isVisible()) {
            dismissReader();
        }
        switch (source) {
        case ReadSource::pointer:
            capturePointer(action.looping());
            return;
        case ReadSource::textCursor:
            captureTextCursor();
            return;
        }
        return;
    }
}

// ---- the capture flow

void Controller::capturePointer(bool looping) {
    // The position is taken once and kept in two forms: mouse places the panel, and the converted
    // point tells the capture where to look.
    const Point mouse = services_.desktop.pointerLocation();
    if (model_.wordTickEnabled()) {
        services_.wordTick.prepare();
    }
    // The request keeps its own copy of the number. If this one gets 5 and a second press raises
    // generation_ to 6, the answer carrying 5 no longer matches and is dropped.
    const std::int64_t g = ++generation_;
    const Uuid requestID = Uuid::random();
    captureTask_.cancel();
    scopeTask_.cancel();
    model_.setScopeIsChanging(false);
    ++scopeRevision_;
    const Point point = services_.desktop.accessibilityPoint(mouse);
    desiredContextCount_.reset();
    isCapturing_ = true;

    auto token = std::make_shared<CancellationToken>();
    // Stored before the request goes out, so an answer finds its own task in place. The timer
    // stays empty until captureAnswered() schedules playback.
    captureTask_ = Task{token, {}};
    QPointer<Controller> self(this);
    services_.capture.capturePointer(
        point, requestID, token, this,
        [self, g, token, looping, mouse, point](CaptureAnswer answer) {
            if (self) {
                self->captureAnswered(std::move(answer), {g, token, looping, mouse, point});
            }
        });
}

void Controller::captureTextCursor() {
    // handle() has already dismissed a visible reader; this check covers a direct call.
    if (reader().isVisible()) {
        dismissReader();
    }
    // Only a fallback here: the panel goes to the pointer when the capture fails or the passage
    // has no bounds on screen.
    const Point mouse = services_.desktop.pointerLocation();
    if (model_.wordTickEnabled()) {
        services_.wordTick.prepare();
    }
    const std::int64_t g = ++generation_;
    captureTask_.cancel();
    scopeTask_.cancel();
    model_.setScopeIsChanging(false);
    ++scopeRevision_;
    desiredContextCount_.reset();
    isCapturing_ = true;

    auto token = std::make_shared<CancellationToken>();
    captureTask_ = Task{token, {}};
    QPointer<Controller> self(this);
    services_.capture.captureTextCursor(
        Uuid::random(), token, this, [self, g, token, mouse](CaptureAnswer answer) {
            if (self) {
                self->captureAnswered(std::move(answer), {g, token, false, mouse, {}, true});
            }
        });
}

// Handles three outcomes: text is loaded, shown and scheduled to play; a cancellation only tidies
// up; anything else becomes a notice in the panel. Only an answer to the newest request may change
// isCapturing_, since the flag otherwise belongs to a later capture.
void Controller::captureAnswered(CaptureAnswer answer, const CaptureRequestState& request) {
    const bool current = generation_ == request.generation;
    if (auto* captured = std::get_if<CapturedText>(&answer)) {
        // The token is checked as well as the number, because a task can be cancelled without
        // generation_ moving, as in shutdown().
        if (request.token->isCancelled() || !current) {
            if (current) {
                isCapturing_ = false;
            }
            return;
        }
        // The name the application gives itself, else its process's.
        QString name = QString::fromStdU16String(captured->applicationName).trimmed();
        if (name.isEmpty()) {
            name = services_.desktop.applicationName(captured->processID);
        }
        if (name.isEmpty()) {
            name = tr("Text");
        }
        model_.load(captured->text, name, request.looping, captured->language);
        model_.setScope(captured->scope);
        model_.setContextBlockCount(captured->blockCount);
        // Where the text came from is kept for sourceRequest(), which captures the same place
        // again when the scope or context changes. The saved sentence parent belongs to the
        // previous passage and is dropped.
        sourcePoint_ = request.point;
        sourceProcessID_ = captured->processID;
        sourceAtTextCursor_ = request.atTextCursor;
        sentenceParent_.reset();
        const Rect shown = services_.desktop.desktopRect(captured->bounds);
        services_.highlight.show(shown);
        // Read at the text cursor, the panel goes below the passage rather than the pointer.
        reader().present(request.atTextCursor && !shown.isEmpty()
                             ? Point{shown.minX(), shown.maxY()}
                             : request.mouse);
        // Cleared before playback begins, so scope and context changes are accepted during the
        // short delay. They cancel captureTask_, and with it the pending start.
        isCapturing_ = false;
        qCInfo(lcCapture, "Captured %lld words from %s using %s",
               static_cast<long long>(model_.document().tokens().size()), qUtf8Printable(name),
               captured->method.c_str());

        const std::int64_t g = request.generation;
        std::shared_ptr<CancellationToken> token = request.token;
        // Kept in captureTask_, so cancelling the capture also cancels the delayed start. The
        // callback still checks the token, the number and the panel, as the user may have
        // dismissed the reader meanwhile.
        captureTask_.timer = services_.scheduler.scheduleAfter(
            request.looping ? loopingPlaybackStartDelay : playbackStartDelay, this,
            [this, g, token] {
                if (!token->isCancelled() && generation_ == g && reader().isVisible()) {
                    model_.play();
                }
                if (generation_ == g) {
                    isCapturing_ = false;
                }
            });
        return;
    }
    if (std::holds_alternative<CaptureCancelled>(answer)) {
        // A stale cancellation must not stop the sound, because a newer request may already have
        // prepared it.
        if (current && !reader().isVisible()) {
            stopWordTick();
        }
        if (current) {
            isCapturing_ = false;
        }
        return;
    }
    if (!current) {
        return; // a stale request's failure says nothing
    }
    const auto* failed = std::get_if<CaptureFailure>(&answer);
    // An answer that holds neither text, a cancellation nor a failure means the capture ran out of
    // time, and is shown as unavailable.
    const CaptureError issue = failed != nullptr ? failed->error : CaptureError::unavailable;
    std::optional<ApplicationDiagnosis> diagnosis =
        failed != nullptr ? failed->diagnosis : std::nullopt;
    // The name is looked up from the process when the capture left it blank, because
    // makeReadable() later passes it on in its signal.
    if (diagnosis && diagnosis->name.empty()) {
        diagnosis->name = services_.desktop.applicationName(diagnosis->processID).toStdString();
    }
    // Loading empty text removes the old words. With no tokens left, changeScope() and
    // changeContext() return early while the notice is shown.
    model_.load(u"", QStringLiteral("Skerra"), false);
    model_.setIssue(issue, diagnosis);
    stopWordTick();
    reader().present(request.mouse);
    // A notice that asks the user to do something outlasts the held shortcut, as opened
    // controls do.
    if (diagnosis && triggerState_.releaseWouldDismiss()) {
        triggerState_.pin();
    }
    if (diagnosis) {
        qCInfo(lcCapture, "Capture unavailable: %s (%s: %s)",
               std::string(CaptureErrors::description(issue)).c_str(),
               std::string(ApplicationDiagnoses::name(diagnosis->kind)).c_str(),
               diagnosis->name.c_str());
    } else if (failed != nullptr) {
        qCInfo(lcCapture, "Capture unavailable: %s",
               std::string(CaptureErrors::description(issue)).c_str());
    } else {
        qCInfo(lcCapture, "Capture unavailable: the capture did not finish in time.");
    }
    isCapturing_ = false;
}

void Controller::delayedCapture() {
    // Must come before the timer is set, as the cleanup it triggers would cancel that timer.
    // isCapturing_ stays false during the wait, so a shortcut press can still start a reading,
    // which then replaces the delayed one.
    dismissReader();
    cancelCapture();
    captureTask_ = Task{nullptr, services_.scheduler.scheduleAfter(
                                     delayedCaptureWait, this, [this] { capturePointer(false); })};
}

void Controller::updateShortcutLabels() {
    if (trayMenu_) {
        trayMenu_->setToolTip(services_.pointerReading
                                  ? ShortcutTexts::tooltip(pushToRead(), modifierOnly())
                                  : ShortcutTexts::tooltipAtTextCursor());
    }
}

// For text that does not come from a capture. Raising generation_ keeps a late capture answer from
// replacing it, and clearing the source means it cannot be widened by capturing again.
void Controller::prepareLoad() {
    if (model_.wordTickEnabled()) {
        services_.wordTick.prepare();
    }
    ++generation_;
    cancelCapture();
    resetScopeSource();
}

// Shows the welcome text without playing it: no playback timer is set here, unlike after a
// capture.
void Controller::showSample() {
    prepareLoad();
    const QString text = services_.pointerReading
                             ? ShortcutTexts::welcomeSample(pushToRead(), modifierOnly())
                             : ShortcutTexts::welcomeSampleAtTextCursor();
    model_.load(text.toStdU16String(), tr("Sample"), false);
    reader().present(services_.desktop.pointerLocation());
}

void Controller::readClipboard() {
    prepareLoad();
    const QString text = services_.desktop.clipboardText().value_or(QString());
    // A clipboard without text and one holding only whitespace both lead to the notice. The
    // trimming is just for this test; the text is loaded as it was copied.
    if (!text.trimmed().isEmpty()) {
        model_.load(text.toStdU16String(), tr("Clipboard"), false);
    } else {
        model_.load(u"", QStringLiteral("Skerra"), false);
        model_.setIssue(CaptureError::unavailable);
    }
    reader().present(services_.desktop.pointerLocation());
}

// Takes the text as loaded now, so after narrowing to a sentence only that sentence is copied.
void Controller::copyLastPassage() {
    copyText(QString::fromStdU16String(model_.document().source()));
}

void Controller::copyText(const QString& text) {
    // Empty text leaves the clipboard as it was instead of wiping it.
    if (!text.isEmpty()) {
        services_.desktop.setClipboardText(text);
    }
}

void Controller::toggleHoldMode() {
    model_.setPushToReadEnabled(!model_.pushToReadEnabled());
}

// Switching this on also switches hold mode on, since the modifier chord depends on both settings.
// Switching it off leaves hold mode as it is.
void Controller::toggleModifierOnly() {
    model_.setModifierOnlyEnabled(!model_.modifierOnlyEnabled());
    if (model_.modifierOnlyEnabled()) {
        model_.setPushToReadEnabled(true);
    }
}

void Controller::toggleWordTick() {
    model_.setWordTickEnabled(!model_.wordTickEnabled());
}

void Controller::toggleDiagnostics() {
    const bool enabled = !CaptureDiagnostics::isEnabled(services_.preferences);
    services_.preferences.setValue(CaptureDiagnostics::settingKey, enabled);
    if (trayMenu_) {
        trayMenu_->setDiagnosticsChecked(enabled);
    }
}

void Controller::toggleTextCursorShortcut() {
    const bool enabled = !Preferences::textCursorShortcut(services_.preferences);
    // Written before updateTextCursorShortcut() runs, because that method reads the preference
    // back to choose between grabbing and releasing the key.
    services_.preferences.setValue(Preferences::Keys::textCursorShortcut, enabled);
    if (trayMenu_) {
        trayMenu_->setTextCursorShortcutChecked(enabled);
    }
    updateTextCursorShortcut();
}

void Controller::enableAccess() {
    services_.desktop.enableAccessibility();
}

// The changed names decide the headline. Errors go into the detail text whichever headline is
// chosen, so they are shown even when nothing was changed.
void Controller::makeApplicationsReadable() {
    const auto result = readableLaunchers_.make();
    QStringList names;
    for (const auto& change : result.changes) {
        names << change.name;
    }
    const QString message =
        names.isEmpty()
            ? tr("No installed application needed a change.")
            : tr("Start these applications again from the menu, and Skerra reads their pages: %1")
                  .arg(names.join(QStringLiteral(", ")));
    services_.desktop.showAlert(
        message,
        (ReadableLaunchers::describe(result, true) + result.errors).join(QLatin1Char('\n')));
}

void Controller::undoApplicationsReadable() {
    const auto result = readableLaunchers_.undo();
    services_.desktop.showAlert(
        result.changes.isEmpty() ? tr("Skerra had written no menu entries.")
                                 : tr("Skerra's menu entries were removed; the applications start "
                                      "as before."),
        (ReadableLaunchers::describe(result, false) + result.errors).join(QLatin1Char('\n')));
}

void Controller::makeReadable() {
    // Copied before the dismissal, so the values do not depend on what hiding the reader does to
    // the model. The change itself is left to whoever receives the signal.
    const std::optional<ApplicationDiagnosis> diagnosis = model_.diagnosis();
    dismissReader();
    if (diagnosis && diagnosis->kind == ApplicationDiagnosis::Kind::makeReadable) {
        emit makeReadableRequested(diagnosis->processID, QString::fromStdString(diagnosis->name));
    }
}

void Controller::showCaptureLogs() {
    services_.desktop.open(
        QUrl::fromLocalFile(QString::fromStdString(services_.diagnostics.folder().string())));
}

void Controller::showNotices() {
    // Does nothing when no path is set or the file does not exist.
    if (services_.notices && std::filesystem::exists(*services_.notices)) {
        services_.desktop.open(
            QUrl::fromLocalFile(QString::fromStdString(services_.notices->string())));
    }
}

void Controller::quit() {
    services_.desktop.quit();
}

} // namespace skerra
