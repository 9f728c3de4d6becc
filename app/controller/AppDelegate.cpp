/*
 * Takes a reading session from trigger to playback: a shortcut press, a menu entry or a timer
 * starts a capture, and its answer is loaded into the model, shown in the reader and played after
 * a short delay. Start-up connects the model's callbacks, the tray menu and the global shortcut to
 * these steps. Late results are sorted out by generation_, which a new capture, a sample or
 * clipboard load and a dismissal all advance, so an answer or timer holding an older number knows
 * it has been overtaken. Closing the reader is the common reset and reaches its clean-up through
 * the panel's onDismiss hook.
 */
#include "skerra/app/controller/AppDelegate.h"

#include "system/Logging.h"
#include "skerra/app/shortcut/ShortcutStatus.h"
#include "ShortcutTexts.h"
#include "system/TrayIcon.h"
#include "skerra/capture/Uuid.h"
#include "skerra/core/ShortcutPolicy.h"
#include "skerra/core/Utf16.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <chrono>
#include <utility>

namespace skerra {

namespace {

using namespace std::chrono_literals;

// Built in a function so the constructor can pass a filled-in value from its initializer list.
ReadingDelays controllerDelays() {
    ReadingDelays delays;
    delays.settle = 1200ms;
    delays.notice = 1800ms;
    delays.repeat = 600ms;
    delays.sentence = 180ms;
    return delays;
}

// The pause between showing a captured passage and playing it. A looping read uses the shorter
// one.
constexpr auto playbackStartDelay = 350ms;
constexpr auto loopingPlaybackStartDelay = 100ms;
constexpr auto delayedCaptureWait = 2s;

} // namespace

// A capture task starts with only a token and gains a timer once its answer arrives, while a
// delayed capture has only a timer. Cancelling both covers whichever stage the task has reached.
void AppDelegate::Task::cancel() {
    if (token) {
        token->cancel();
    }
    timer.cancel();
}

// The model is built from services_, not from the parameter, which has already been moved from.
// This relies on services_ being declared before model_, since members are initialised in
// declaration order.
AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , model_(true, services_.preferences, services_.scheduler, controllerDelays()) {}

AppDelegate::~AppDelegate() {
    applicationWillTerminate();
}

// Creates the surface on first use and keeps it, so even a visibility check may build it. The
// actions hold a QPointer, which turns null when the delegate is destroyed, so a late click does
// nothing.
ReaderSurface& AppDelegate::reader() {
    if (!reader_) {
        QPointer<AppDelegate> self(this);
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
            if (self) {
                // Copies only the part read so far, unlike copyLastPassage(), which takes the
                // whole source.
                self->copyText(self->model_.textReadSoFar());
            }
        };
        reader_ = services_.makeReader(model_, std::move(actions));
    }
    return *reader_;
}

// MARK: start-up and shut-down

void AppDelegate::applicationDidFinishLaunching() {
    services_.diagnostics.pruneExisting();
    ReaderSurface& panel = reader();
    // dismissReader() calls this hook after taking the panel off screen, so the session's clean-up
    // hangs on the panel and not on each caller.
    panel.onDismiss = [self = QPointer<AppDelegate>(this)] {
        if (self) {
            self->dismissalCleanup();
        }
    };
    installCallbacks();
    createMenu();

    QPointer<AppDelegate> self(this);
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
    // Comes after createMenu(), because it also replaces the provisional tooltip set there with
    // one for the stored modes.
    registerShortcutAtStart();
    showSample();
}

void AppDelegate::registerShortcutAtStart() {
    const int status = shortcut_->registerShortcut(ShortcutPolicy::usesModifierChord(
        model_.pushToReadEnabled(), model_.modifierOnlyEnabled()));
    updateShortcutLabels();
    // A failed registration does not stop start-up, as the menu commands work without the
    // shortcut. The user is alerted here, whereas a failure in modeChanged() is only logged.
    if (status != ShortcutStatus::noError) {
        qCCritical(lcCapture, "Global shortcut registration failed: %d", status);
        services_.desktop.showAlert(
            QStringLiteral("A reading shortcut is unavailable"),
            QStringLiteral("Another app may already use Control–Alt–Space, or the desktop "
                           "stopped Skerra from watching Control–Alt. You can still use Read "
                           "under pointer from Skerra's menu."));
    }
}

// The destructor calls this as well, so the flag makes a second call do nothing. Pending work is
// cancelled before the model is paused, which keeps a waiting start timer from playing again
// afterwards.
void AppDelegate::applicationWillTerminate() {
    if (terminated_) {
        return;
    }
    terminated_ = true;
    captureTask_.cancel();
    scopeTask_.cancel();
    model_.pause();
    stopWordTick();
    // Null if start-up never ran.
    if (shortcut_) {
        shortcut_->unregister();
    }
}

void AppDelegate::installCallbacks() {
    QPointer<AppDelegate> self(this);
    // Wraps a member function as a callback that forwards whatever arguments the model passes and
    // does nothing once the delegate is gone. The same helper therefore serves members with and
    // without parameters.
    const auto weakly = [self](auto member) {
        return [self, member](auto... args) {
            if (self) {
                (self.data()->*member)(args...);
            }
        };
    };
    model_.onScopeChange = weakly(&AppDelegate::changeScope);
    model_.onContextChange = weakly(&AppDelegate::changeContext);
    model_.onWordTick = [self](ReadingTick tick) {
        if (self) {
            self->services_.wordTick.play(tick);
        }
    };
    model_.onSoundPreferenceChanged = weakly(&AppDelegate::soundPreferenceChanged);
    model_.onDismissRequested = weakly(&AppDelegate::dismissReader);
    model_.onControlsExpanded = weakly(&AppDelegate::controlsExpanded);
    model_.onModeChanged = weakly(&AppDelegate::modeChanged);
}

// Sets the check mark from the model, so it stays right whichever control changed the preference.
// The item is null until the menu has been built.
void AppDelegate::soundPreferenceChanged() {
    if (wordTickItem_) {
        wordTickItem_->setChecked(model_.wordTickEnabled());
    }
    if (!model_.wordTickEnabled()) {
        stopWordTick();
    }
}

void AppDelegate::controlsExpanded() {
    // When letting go of the shortcut would close the reader, opening the controls pins it
    // instead. Looping is then switched off and a dismissal scheduled, since the release no longer
    // ends the session.
    if (triggerState_.releaseWouldDismiss()) {
        triggerState_.pin();
        model_.setLooping(false);
        model_.scheduleDismissal();
    }
}

void AppDelegate::modeChanged() {
    // A press begun in the old mode must not be completed by a release in the new one, so the
    // trigger state and the open session are cleared before the shortcut is registered again.
    triggerState_.reset();
    dismissReader();
    if (holdModeItem_) {
        holdModeItem_->setChecked(model_.pushToReadEnabled());
    }
    if (modifierOnlyItem_) {
        modifierOnlyItem_->setChecked(model_.modifierOnlyEnabled());
    }
    if (shortcut_) {
        const int status = shortcut_->registerShortcut(ShortcutPolicy::usesModifierChord(
            model_.pushToReadEnabled(), model_.modifierOnlyEnabled()));
        // The new mode stays selected even if its shortcut could not be registered, and the labels
        // below follow the preferences, not the result.
        if (status != ShortcutStatus::noError) {
            qCCritical(lcCapture, "Shortcut update failed: %d", status);
        }
    }
    updateShortcutLabels();
}

// MARK: dismissal

void AppDelegate::dismissReader() {
    model_.setPresented(false);
    ReaderSurface& panel = reader();
    panel.orderOut();
    // The hook is empty until start-up assigns it, although the reader itself can be created
    // earlier.
    if (panel.onDismiss) {
        panel.onDismiss();
    }
}

void AppDelegate::dismissalCleanup() {
    // Makes any answer still on its way stale, even if the capture finishes despite being
    // cancelled.
    ++generation_;
    captureTask_.cancel();
    // Has to be cleared here, because captureAnswered() leaves the flag alone when an answer is
    // stale.
    isCapturing_ = false;
    stopWordTick();
    // The scope task, its busy flag, the revision and the wanted context count are reset together,
    // as in capturePointer(), so nothing of an old scope request carries over into the next
    // passage.
    scopeTask_.cancel();
    model_.setScopeIsChanging(false);
    ++scopeRevision_;
    desiredContextCount_.reset();
}

void AppDelegate::stopWordTick() {
    services_.wordTick.stop();
}

// MARK: the shortcut

void AppDelegate::shortcutPressed() {
    // The mode is looked up at each press, so a changed preference counts from the next one.
    const auto mode =
        model_.pushToReadEnabled() ? ReadingTrigger::Mode::hold : ReadingTrigger::Mode::toggle;
    handle(triggerState_.press(mode, reader().isVisible(), isCapturing_));
}

void AppDelegate::readFromCommand() {
    // A command has no key release to follow it. A temporary trigger in toggle mode keeps it from
    // disturbing triggerState_, which may be tracking a held shortcut.
    ReadingTrigger stroke;
    handle(stroke.press(ReadingTrigger::Mode::toggle, reader().isVisible(), isCapturing_));
}

void AppDelegate::shortcutReleased() {
    handle(triggerState_.release());
}

void AppDelegate::handle(ReadingTrigger::Action action) {
    switch (action.kind()) {
    case ReadingTrigger::Action::Kind::none:
        return;
    case ReadingTrigger::Action::Kind::dismiss:
        dismissReader();
        return;
    case ReadingTrigger::Action::Kind::read:
        // Closes the old session first, so its highlight of state, sound and pending tasks is
        // reset before the new capture takes its own generation.
        if (reader().isVisible()) {
            dismissReader();
        }
        capturePointer(action.looping());
        return;
    }
}

// MARK: the capture flow

void AppDelegate::capturePointer(bool looping) {
    // Two positions are kept: the desktop one places the reader panel, and the one converted below
    // tells the capture service where to look.
    const Point mouse = services_.desktop.pointerLocation();
    if (model_.wordTickEnabled()) {
        services_.wordTick.prepare();
    }
    // Claims a new generation before the old task is cancelled. If request 4 is still running,
    // this one becomes 5, and an answer carrying 4 is recognised as stale.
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
    // Stored before the service is called, so that cancelling reaches this token, and an answer
    // that came at once would put its timer on this task and not have it overwritten.
    captureTask_ = Task{token, {}};
    QPointer<AppDelegate> self(this);
    services_.capture.capturePointer(
        point, requestID, token, this,
        [self, g, token, looping, mouse, point](CaptureAnswer answer) {
            if (self) {
                self->captureAnswered(std::move(answer), {g, token, looping, mouse, point});
            }
        });
}

void AppDelegate::captureAnswered(CaptureAnswer answer, const CaptureRequestState& request) {
    // An answer may touch isCapturing_ only while it is current, because after that the flag
    // belongs to a newer request.
    const bool current = generation_ == request.generation;
    if (auto* captured = std::get_if<CapturedText>(&answer)) {
        if (request.token->isCancelled() || !current) {
            if (current) {
                isCapturing_ = false;
            }
            return;
        }
        QString name = services_.desktop.applicationName(captured->processID);
        if (name.isEmpty()) {
            name = QStringLiteral("Text");
        }
        // The scope and block count describe the loaded passage, so they follow the load, and the
        // panel is presented only when the model is complete.
        model_.load(captured->text, name, request.looping);
        model_.setScope(captured->scope);
        model_.setContextBlockCount(captured->blockCount);
        sourcePoint_ = request.point;
        sourceProcessID_ = captured->processID;
        sentenceParent_.reset();
        services_.highlight.show(services_.desktop.desktopRect(captured->bounds));
        reader().present(request.mouse);
        // Cleared before the playback delay, so a press during that pause is judged by the visible
        // reader and not as a capture in progress.
        isCapturing_ = false;
        qCInfo(lcCapture, "Captured %lld words from %s using %s",
               static_cast<long long>(model_.document().tokens().size()), qUtf8Printable(name),
               captured->method.c_str());

        const std::int64_t g = request.generation;
        std::shared_ptr<CancellationToken> token = request.token;
        // Kept in captureTask_, so a dismissal or a new capture also cancels the pending start.
        captureTask_.timer = services_.scheduler.scheduleAfter(
            request.looping ? loopingPlaybackStartDelay : playbackStartDelay, this,
            [this, g, token] {
                // Checked again when the timer fires. If generation 5 was captured and the reader
                // closed within the 350 ms, generation_ is already 6 and nothing plays.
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
        // The word tick may have been prepared for this capture. It is stopped only when no reader
        // is on screen that could still be using it.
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
    // Text and cancellation are handled above. What remains is an error with its own reason, or a
    // capture that ran out of time, which is shown as unavailable.
    const CaptureError issue = std::holds_alternative<CaptureError>(answer)
                                   ? std::get<CaptureError>(answer)
                                   : CaptureError::unavailable;
    // Loading empty text replaces the previous passage, so the issue is not shown beside old
    // words.
    model_.load(u"", QStringLiteral("Skerra"), false);
    model_.setIssue(issue);
    stopWordTick();
    reader().present(request.mouse);
    if (std::holds_alternative<CaptureError>(answer)) {
        qCInfo(lcCapture, "Capture unavailable: %s",
               std::string(CaptureErrors::description(issue)).c_str());
    } else {
        qCInfo(lcCapture, "Capture unavailable: the capture did not finish in time.");
    }
    isCapturing_ = false;
}

void AppDelegate::delayedCapture() {
    // The pointer is read when the timer fires, not when the menu entry is chosen, which leaves
    // two seconds to move it onto the text. No capture runs during the wait, so the task has no
    // token.
    dismissReader();
    captureTask_.cancel();
    captureTask_ = Task{nullptr, services_.scheduler.scheduleAfter(
                                     delayedCaptureWait, this, [this] { capturePointer(false); })};
}

// MARK: the tray menu

void AppDelegate::createMenu() {
    menu_ = std::make_unique<QMenu>();
    menu_->setTitle(QStringLiteral("Skerra"));
    // Adds an entry that calls a member without arguments, dropping the checked state that
    // triggered() carries. The state is taken from the preferences instead.
    const auto add = [this](const QString& title, void (AppDelegate::*action)()) {
        QAction* item = menu_->addAction(title);
        connect(item, &QAction::triggered, this, [this, action] { (this->*action)(); });
        return item;
    };
    add(QStringLiteral("Read under pointer in 2 seconds"), &AppDelegate::delayedCapture);
    add(QStringLiteral("Try sample"), &AppDelegate::showSample);
    add(QStringLiteral("Read clipboard"), &AppDelegate::readClipboard);
    add(QStringLiteral("Copy last passage"), &AppDelegate::copyLastPassage);
    holdModeItem_ = add(QStringLiteral("Push to read"), &AppDelegate::toggleHoldMode);
    modifierOnlyItem_ =
        add(QStringLiteral("Hold Control–Alt only"), &AppDelegate::toggleModifierOnly);
    wordTickItem_ = add(QStringLiteral("Word tick"), &AppDelegate::toggleWordTick);
    menu_->addSeparator();
    add(QStringLiteral("Enable Accessibility…"), &AppDelegate::enableAccess);
    diagnosticsItem_ = add(QStringLiteral("Record capture diagnostics (saves read text)"),
                           &AppDelegate::toggleDiagnostics);
    add(QStringLiteral("Open capture logs"), &AppDelegate::showCaptureLogs);
    add(QStringLiteral("Third-party notices"), &AppDelegate::showNotices);
    menu_->addSeparator();
    add(QStringLiteral("Quit Skerra"), &AppDelegate::quit);

    for (QAction* item : {holdModeItem_.data(), modifierOnlyItem_.data(), wordTickItem_.data(),
                          diagnosticsItem_.data()}) {
        // Check marks show only on checkable actions, so this precedes the initial states below.
        item->setCheckable(true);
    }
    holdModeItem_->setChecked(model_.pushToReadEnabled());
    modifierOnlyItem_->setChecked(model_.modifierOnlyEnabled());
    wordTickItem_->setChecked(model_.wordTickEnabled());
    diagnosticsItem_->setChecked(CaptureDiagnostics::isEnabled(services_.preferences));
    diagnosticsItem_->setToolTip(QStringLiteral(
        "Saves the text Skerra reads and the app's accessibility structure to files on this "
        "computer, for debugging. Records older than 7 days, and beyond the newest 200, are "
        "deleted."));
    // QMenu hides the tooltips of its actions by default, and the diagnostics entry needs its
    // explanation seen.
    menu_->setToolTipsVisible(true);

    toolTip_ = ShortcutTexts::tooltip(false, false);
    // Without a tray icon the menu and toolTip_ still exist. The icon does not take ownership of
    // the menu, so menu_ has to outlive its use there.
    if (services_.trayIcon) {
        statusItem_ = std::make_unique<QSystemTrayIcon>();
        statusItem_->setIcon(TrayIcon::make());
        statusItem_->setToolTip(toolTip_);
        statusItem_->setContextMenu(menu_.get());
        // A left click opens the same menu.
        connect(statusItem_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger) {
                        menu_->popup(QCursor::pos());
                    }
                });
        statusItem_->show();
    }
}

void AppDelegate::updateShortcutLabels() {
    toolTip_ = ShortcutTexts::tooltip(model_.pushToReadEnabled(), model_.modifierOnlyEnabled());
    if (statusItem_) {
        statusItem_->setToolTip(toolTip_);
    }
}

// Shared first step for text that needs no capture. Advancing the generation keeps a late capture
// answer from replacing the sample or clipboard text loaded next.
void AppDelegate::prepareLoad() {
    if (model_.wordTickEnabled()) {
        services_.wordTick.prepare();
    }
    ++generation_;
    captureTask_.cancel();
    resetScopeSource();
}

void AppDelegate::showSample() {
    prepareLoad();
    const QString text =
        ShortcutTexts::welcomeSample(model_.pushToReadEnabled(), model_.modifierOnlyEnabled());
    model_.load(text.toStdU16String(), QStringLiteral("Sample"), false);
    reader().present(services_.desktop.pointerLocation());
}

void AppDelegate::readClipboard() {
    prepareLoad();
    const QString text = services_.desktop.clipboardText().value_or(QString());
    // Missing, empty and whitespace-only clipboards all end in the same issue. Trimming is only
    // for the test, so the text itself is loaded with its spaces and line breaks.
    if (!text.trimmed().isEmpty()) {
        model_.load(text.toStdU16String(), QStringLiteral("Clipboard"), false);
    } else {
        model_.load(u"", QStringLiteral("Skerra"), false);
        model_.setIssue(CaptureError::unavailable);
    }
    reader().present(services_.desktop.pointerLocation());
}

void AppDelegate::copyLastPassage() {
    copyText(QString::fromStdU16String(model_.document().source()));
}

void AppDelegate::copyText(const QString& text) {
    // Empty text leaves the clipboard as it is instead of wiping what the user had there.
    if (!text.isEmpty()) {
        services_.desktop.setClipboardText(text);
    }
}

void AppDelegate::toggleHoldMode() {
    // Only the preference changes here. The check mark, the reset and the new registration belong
    // to modeChanged().
    model_.setPushToReadEnabled(!model_.pushToReadEnabled());
}

void AppDelegate::toggleModifierOnly() {
    model_.setModifierOnlyEnabled(!model_.modifierOnlyEnabled());
    // Holding the modifiers alone needs push to read, so switching it on switches that on too.
    // From both off, one click gives both on, and a second click turns off only this one, leaving
    // push to read on.
    if (model_.modifierOnlyEnabled()) {
        model_.setPushToReadEnabled(true);
    }
}

void AppDelegate::toggleWordTick() {
    model_.setWordTickEnabled(!model_.wordTickEnabled());
}

void AppDelegate::toggleDiagnostics() {
    // Flips the stored setting directly, as it does not pass through the model, so the check mark
    // must be updated here too.
    const bool enabled = !CaptureDiagnostics::isEnabled(services_.preferences);
    services_.preferences.setValue(CaptureDiagnostics::settingKey, enabled);
    if (diagnosticsItem_) {
        diagnosticsItem_->setChecked(enabled);
    }
}

void AppDelegate::enableAccess() {
    services_.desktop.enableAccessibility();
}

void AppDelegate::showCaptureLogs() {
    services_.desktop.open(
        QUrl::fromLocalFile(QString::fromStdString(services_.diagnostics.folder().string())));
}

void AppDelegate::showNotices() {
    // The notices path is optional. An unset path or a file that does not exist opens nothing.
    if (services_.notices && std::filesystem::exists(*services_.notices)) {
        services_.desktop.open(
            QUrl::fromLocalFile(QString::fromStdString(services_.notices->string())));
    }
}

void AppDelegate::quit() {
    services_.desktop.quit();
}

} // namespace skerra
