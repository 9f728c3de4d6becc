// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/controller/CaptureClient.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/app/reader/ReaderSurface.h"
#include "skerra/app/reader/SourceOutline.h"
#include "skerra/app/shortcut/GlobalShortcut.h"
#include "skerra/app/shortcut/ShortcutMonitor.h"
#include "skerra/app/sound/TickPlayer.h"
#include "skerra/app/system/Desktop.h"
#include "skerra/app/system/ReadableLaunchers.h"
#include "skerra/app/timing/Scheduler.h"
#include "skerra/app/timing/TimerHandle.h"
#include "skerra/capture/CaptureDiagnostics.h"
#include "skerra/capture/CaptureScope.h"
#include "skerra/capture/ReadingScope.h"
#include "skerra/core/PreferenceStore.h"
#include "skerra/core/ReadingTrigger.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QMenu;
class QSystemTrayIcon;

namespace skerra {

class TrayMenu;

// The application controller: owns the reading model, the reader panel, the global shortcut
// and the tray menu (TrayMenu), and is the one place where they and the services it is handed
// (capture, outline, tick sound, desktop) are connected. Main thread only.
class Controller final : public QObject {
    Q_OBJECT

public:
    // The services the entry point creates for the controller; they outlive it.
    struct Services {
        PreferenceStore& preferences;
        Scheduler& scheduler;
        CaptureClient& capture;
        CaptureDiagnostics& diagnostics;
        ShortcutMonitor& shortcutMonitor;
        SourceOutline& highlight;
        TickPlayer& wordTick;
        Desktop& desktop;
        ReaderFactory makeReader;
        // The third-party notices document, when installed.
        std::optional<std::filesystem::path> notices;
        // False: no tray icon is made (a desktop without a tray, or tests).
        bool trayIcon = true;
        // False where the global pointer and key grabs do not reach (a Wayland session):
        // the shortcut is not started and reading goes through the text cursor only.
        bool pointerReading = true;
        // The second hot key, Control–Alt–Enter, that reads at the text cursor when the
        // preference turns it on; null where there is none.
        ShortcutMonitor* textCursorShortcut = nullptr;
        // False where the shortcut's presses are told but not its releases (KWin): it toggles
        // whatever the preferences say, and holding it is not offered.
        bool shortcutReleases = true;
    };

    explicit Controller(Services services, QObject* parent = nullptr);
    ~Controller() override;

    // Start-up: prunes the capture logs, makes the panel, installs the callbacks, builds the
    // menu, registers the shortcut (alerting when it cannot) and shows the welcome sample.
    void start();
    // Shut-down: cancels pending work, pauses, silences the tick, unregisters the shortcut.
    void shutdown();

    // The shortcut's press and release.
    void shortcutPressed();
    void shortcutReleased();
    // Where a stroke that reads takes its text from.
    enum class ReadSource { pointer, textCursor };
    void handle(ReadingTrigger::Action action, ReadSource source = ReadSource::pointer);
    // `skerra --read`: a toggle-mode stroke of the shortcut, whatever the reading mode (a
    // command has no release): reads when the reader is hidden, dismisses it when shown.
    // Without pointer reading it only dismisses.
    void readFromCommand();
    void capturePointer(bool looping);
    // `skerra --read-focus` and the second hot key: reads at the text cursor when the reader
    // is hidden, dismisses it when shown.
    void readAtTextCursorFromCommand();
    // Reads the focused text element's selection, or the passage at its caret.
    void captureTextCursor();
    // Whether reading under the pointer works in this session.
    bool pointerReading() const { return services_.pointerReading; }
    // Whether the shortcut is held to read, as the preference says and the session allows.
    bool pushToRead() const;
    bool modifierOnly() const;

    // Scope and context changes of the passage on screen.
    void changeScope(int step);
    void changeContext(int step);
    void loadScope(std::u16string text, ReadingScope scope, std::int64_t count);
    void resetScopeSource();

    // The menu's commands.
    void delayedCapture();
    void showSample();
    void readClipboard();
    void copyLastPassage();
    void copyText(const QString& text);
    void toggleHoldMode();
    void toggleModifierOnly();
    void toggleWordTick();
    void toggleDiagnostics();
    void toggleTextCursorShortcut();
    void enableAccess();
    // Writes the user's menu entries that start the installed Chromium-based browsers and
    // Electron applications with their pages published (ReadableLaunchers), then tells the
    // user which applications to restart; for the tray menu and the reader's notice.
    void makeApplicationsReadable();
    // Removes the entries makeApplicationsReadable wrote, and says which.
    void undoApplicationsReadable();
    // The notice's "Make readable": dismisses it and asks, through makeReadableRequested,
    // for the launch option of the Chromium-based application it named.
    void makeReadable();
    void showCaptureLogs();
    void showNotices();
    void quit();

    ReadingModel& model() { return model_; }
    ReaderSurface& reader();
    // The tray menu, made by start-up; null before.
    QMenu* menu() const;
    QSystemTrayIcon* trayIcon() const;
    QString trayToolTip() const;

    std::int64_t generation() const { return generation_; }

signals:
    // The user asked to make the Chromium-based application running as `processID` (named
    // `application`) readable: whoever adds its launch option to the user's menu entry for it
    // listens here.
    void makeReadableRequested(std::int32_t processID, const QString& application);

public:
    std::int64_t scopeRevision() const { return scopeRevision_; }
    bool isCapturing() const { return isCapturing_; }

private:
    // A cancellable piece of work: a request on the capture worker, a wait, or both.
    struct Task {
        std::shared_ptr<CancellationToken> token;
        TimerHandle timer;
        void cancel();
    };

    // The reading parts of a passage before it was narrowed to a sentence.
    struct SentenceParent {
        std::u16string text;
        ReadingScope scope;
        std::int64_t count;
    };

    void installCallbacks();
    void updateShortcutLabels();
    void registerShortcutAtStart();
    void updateTextCursorShortcut();
    void modeChanged();
    void soundPreferenceChanged();
    void controlsExpanded();
    // The panel's dismiss sequence: the model hears it, the panel hides, the clean-up runs.
    void dismissReader();
    void dismissalCleanup();
    void prepareLoad();
    // Cancels the pending capture or playback start; no capture is outstanding afterwards.
    void cancelCapture();

    // What a capture task carries from its start to its answer.
    struct CaptureRequestState {
        std::int64_t generation;
        std::shared_ptr<CancellationToken> token;
        bool looping;
        Point mouse; // desktop coordinates: where the panel goes
        Point point; // accessibility coordinates: where the capture asked
        bool atTextCursor = false;
    };
    void captureAnswered(CaptureAnswer answer, const CaptureRequestState& request);
    void narrowToSentence();
    void requeryScope(CaptureScope target, int step);
    // A capture of the passage's source (its point, or the text cursor) in `scope`.
    CaptureRequest sourceRequest(CaptureScope scope) const;
    void scopeAnswered(CaptureAnswer answer, std::int64_t gen, std::int64_t rev,
                       const std::shared_ptr<CancellationToken>& token,
                       const std::u16string& current, bool narrowing);
    void contextAnswered(CaptureAnswer answer, std::int64_t gen, std::int64_t rev,
                         const std::shared_ptr<CancellationToken>& token, std::int64_t target,
                         const std::u16string& current);
    void setScopeMessage(const QString& message);
    void stopWordTick();

    Services services_;
    ReadableLaunchers readableLaunchers_ = ReadableLaunchers::fromEnvironment();
    ReadingModel model_;
    std::unique_ptr<ReaderSurface> reader_;
    std::unique_ptr<GlobalShortcut> shortcut_;
    std::unique_ptr<TrayMenu> trayMenu_;

    Task captureTask_;
    Task scopeTask_;
    std::optional<Point> sourcePoint_;
    std::optional<std::int32_t> sourceProcessID_;
    bool sourceAtTextCursor_ = false;
    std::optional<SentenceParent> sentenceParent_;
    std::int64_t scopeRevision_ = 0;
    std::optional<std::int64_t> desiredContextCount_;
    bool isCapturing_ = false;
    std::int64_t generation_ = 0;
    ReadingTrigger triggerState_;
    bool terminated_ = false;
};

} // namespace skerra
