// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of the tray application and its one composition root: every service is
// created here in dependency order and handed to the controller.
#include "CommandLine.h"
#include "ReaderAdapters.h"
#include "UserTranslation.h"
#include "skerra/app/controller/Controller.h"
#include "skerra/app/controller/WorkerCaptureClient.h"
#include "skerra/app/model/JsonPreferenceStore.h"
#include "skerra/app/reader/ReaderView.h"
#include "skerra/app/shortcut/CompositorShortcutMonitor.h"
#include "skerra/app/shortcut/NoShortcutMonitor.h"
#include "skerra/app/system/GraphicalSession.h"
#include "skerra/app/system/KWinEye.h"
#include "skerra/app/system/PortalShortcut.h"
#include "skerra/app/system/QtDesktop.h"
#include "skerra/app/system/QtLogSink.h"
#include "skerra/app/system/ReadableLaunchers.h"
#include "skerra/app/system/ShellEye.h"
#include "skerra/app/system/SkerraService.h"
#include "skerra/app/system/X11PointerSource.h"
#include "skerra/app/timing/BootScheduler.h"
#include "skerra/app/x11/X11ShortcutMonitor.h"
#include "skerra/capture/AccessibilityCapture.h"
#include "skerra/capture/CaptureDiagnostics.h"
#include "skerra/capture/atspi/AccessibilityBus.h"
#include "skerra/capture/atspi/AtspiAccessibilityApi.h"
#include "skerra/core/BootClock.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTextStream>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

using namespace skerra;

constexpr const char* version = "0.1.0";

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

void printTo(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Calls `method` on the running instance. Exit status 0 on success, 1 when none runs.
int callRunningInstance(const QString& method) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        printTo(stderr, QStringLiteral("skerra: %1\n")
                            .arg(QCoreApplication::translate(
                                "main", "no session bus, so no running Skerra to reach")));
        return 1;
    }
    if (!bus.interface()->isServiceRegistered(QString::fromLatin1(SkerraService::serviceName))) {
        printTo(stderr, QStringLiteral("skerra: %1\n")
                            .arg(QCoreApplication::translate(
                                "main", "Skerra is not running; start it with 'skerra'")));
        return 1;
    }
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(SkerraService::serviceName),
                                       QString::fromLatin1(SkerraService::objectPath),
                                       QString::fromLatin1(SkerraService::interfaceName), method);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        printTo(stderr, QStringLiteral("skerra: %1\n").arg(reply.errorMessage()));
        return 1;
    }
    return 0;
}

// Skerra's part in this session's compositor, where one answers: GNOME Shell's extension
// (it appears once it has checked who holds Skerra's name), else KWin's script.
CompositorEye* findCompositorEye(ShellEye& shell, KWinEye& kwin) {
    if (shell.find(std::chrono::milliseconds(5000))) {
        return &shell;
    }
    QString error;
    if (kwin.load(&error)) {
        return &kwin;
    }
    if (!error.isEmpty()) {
        printTo(stderr, QStringLiteral("skerra: %1\n").arg(error));
    }
    return nullptr;
}

// The notices document: installed beside the program's data, or next to a built program.
std::optional<std::filesystem::path> noticesPath() {
    const QString name = QStringLiteral("THIRD_PARTY_NOTICES.md");
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QStringList candidates{programDir.filePath(QStringLiteral("../share/skerra/") + name),
                                 QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                        QStringLiteral("skerra/") + name),
                                 programDir.filePath(name)};
    for (const QString& candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
            return std::filesystem::path(QFileInfo(candidate).absoluteFilePath().toStdString());
        }
    }
    return std::nullopt;
}

// Without a tray the application is reachable only through its shortcut and the command
// line: say so on standard error and, where the desktop shows notifications, in one.
void announceWithoutTray() {
    const QString hint = QCoreApplication::translate(
        "main",
        "No system tray is available, so Skerra has no menu icon. Point at text and press "
        "Control–Alt–Space to read it, or run 'skerra --read' (bind it to a key of your "
        "desktop). 'skerra --read-focus' reads at the text cursor; 'skerra --read-clipboard', "
        "'skerra --sample' and 'skerra --quit' work too.");
    printTo(stderr, QStringLiteral("skerra: %1\n").arg(hint));
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    notify << QStringLiteral("Skerra") << 0U << QStringLiteral("skerra")
           << QCoreApplication::translate("main", "Skerra is running") << hint << QStringList()
           << QVariantMap() << -1;
    QDBusConnection::sessionBus().call(notify, QDBus::NoBlock);
}

} // namespace

int main(int argc, char** argv) {
    const QStringList arguments = argumentsOf(argc, argv);
    {
        // An application object of its own, so that the help and the errors come in the
        // user's language.
        QCoreApplication parsing(argc, argv);
        const UserTranslation parsingTranslation;
        QCoreApplication::setApplicationVersion(QString::fromLatin1(version));
        const CommandLine command = CommandLine::parse(arguments);
        if (command.error) {
            printTo(stderr, QStringLiteral("skerra: %1\n").arg(*command.error));
            return 2;
        }
        if (command.output) {
            printTo(stdout, *command.output);
            return 0;
        }
        if (command.remoteMethod) {
            return callRunningInstance(*command.remoteMethod);
        }
        if (command.makeReadable) {
            const auto launchers = ReadableLaunchers::fromEnvironment();
            const auto result = *command.makeReadable ? launchers.make() : launchers.undo();
            for (const QString& line : ReadableLaunchers::describe(result, *command.makeReadable)) {
                printTo(stdout, line + QLatin1Char('\n'));
            }
            for (const QString& error : result.errors) {
                printTo(stderr, QStringLiteral("skerra: %1\n").arg(error));
            }
            return result.errors.isEmpty() ? 0 : 1;
        }
        if (const std::optional<QString> missing = GraphicalSession::missingDisplay()) {
            printTo(stderr, QStringLiteral("skerra: %1\n").arg(*missing));
            return 1;
        }
    }
    // Qt puts each repaint of a window through a shared-memory image, and before it paints
    // over a region it put it waits for the X server to answer a request, so that the server
    // has read the image: a round trip, waking the main thread and Qt's X event thread, for
    // every word the reader shows. The reader's repaints are small enough for the X connection
    // to carry without an answer, so Skerra sends its images through it, unless the user's
    // environment chose already. The setting is Skerra's alone: the programs it starts do not
    // inherit it.
    const char* const imageTransfer = "QT_XCB_NO_MITSHM";
    const bool transferChosen = qEnvironmentVariableIsSet(imageTransfer);
    if (!transferChosen) {
        qputenv(imageTransfer, "1");
    }
    QApplication application(argc, argv);
    if (!transferChosen) {
        qunsetenv(imageTransfer);
    }
    const UserTranslation translation;
    QApplication::setApplicationName(QStringLiteral("skerra"));
    QApplication::setApplicationVersion(QString::fromLatin1(version));
    QApplication::setDesktopFileName(QStringLiteral("skerra"));
    // The reader panel comes and goes; only the menu ends the application.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto ownProcess = static_cast<std::int32_t>(::getpid());
    JsonPreferenceStore preferences(JsonPreferenceStore::defaultPath());
    if (const auto damaged = preferences.damagedCopy()) {
        printTo(stderr, QStringLiteral("skerra: %1\n")
                            .arg(QCoreApplication::translate(
                                     "main", "the preferences file was damaged; it was kept "
                                             "as %1 and the defaults apply")
                                     .arg(QString::fromStdString(damaged->string()))));
    }
    BootScheduler scheduler;
    BootClock clock;
    QtLogSink log;
    CaptureDiagnostics diagnostics(CaptureDiagnostics::defaultFolder(), log);
    // Anywhere but on Qt's X11 platform (a Wayland session) no X11 call is made: the
    // shortcuts, the reader's key grab and the outline are not started, and the reader is a
    // tool window the compositor places and focuses.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    atspi::AtspiAccessibilityApi accessibility(ownProcess);
    // Turned on at start, not at the first capture: GTK 4, Qt 6, Firefox and Chromium read
    // the desktop's accessibility switch when they start, so every application started from
    // now on publishes its text. The bus keeps the switch as
    // the desktop's toolkit-accessibility setting, for the next session too. Where the bus does
    // not answer, the capture's own step tries again and reports what is wrong.
    accessibility.turnSwitchOn();
    if (x11) {
        accessibility.openX11AtStart();
    }
    // In a Wayland session the compositor sees the pointer for Skerra through Skerra's part in
    // it: GNOME Shell's extension, which answers only the process holding Skerra's bus name (so
    // the name is claimed first), or KWin's script, which Skerra loads itself.
    X11PointerSource qtPointer;
    ShellEye shellEye;
    KWinEye kwinEye;
    CompositorEye* eye = nullptr;
    if (!x11) {
        QString claimError;
        if (SkerraService::claimName(&claimError) == SkerraService::PublishResult::alreadyRunning) {
            printTo(stderr, QStringLiteral("skerra: %1\n")
                                .arg(QCoreApplication::translate(
                                    "main", "Skerra is already running; use its tray "
                                            "menu or 'skerra --read'")));
            return 0;
        }
        eye = findCompositorEye(shellEye, kwinEye);
        if (eye) {
            accessibility.useCompositorWindows();
            eye->onContext = [&accessibility](const PointerContext& context) {
                accessibility.noteCompositorWindow(context);
            };
        }
    }
    // Reading under the pointer needs the global pointer and key grabs of X11, or the
    // compositor's eye; everything that offers it (the shortcut, its hold modes, the pointer's
    // menu entry) follows this alone.
    const bool pointerReading = x11 || eye;
    // Holding the shortcut needs its releases.
    const bool shortcutReleases = x11 || (eye && eye->tellsReleases());
    PointerSource& pointerSource = eye ? static_cast<PointerSource&>(*eye) : qtPointer;
    // Reading at the text cursor also finds the focus where the desktop marks none.
    accessibility.followFocus();
    AccessibilityCapture capture(accessibility, clock, preferences, diagnostics, log, ownProcess);
    WorkerCaptureClient captureClient(capture, clock);
    std::unique_ptr<ShortcutMonitor> shortcutMonitor;
    std::unique_ptr<ShortcutMonitor> textCursorShortcut;
    if (x11) {
        shortcutMonitor = std::make_unique<X11ShortcutMonitor>();
        textCursorShortcut =
            std::make_unique<X11ShortcutMonitor>(nullptr, X11ShortcutMonitor::Key::enter);
    } else if (eye) {
        auto hotKey = std::make_unique<CompositorShortcutMonitor>(
            *eye, QStringLiteral("<Control><Alt>space"));
        auto textCursorKey = std::make_unique<CompositorShortcutMonitor>(
            *eye, QStringLiteral("<Control><Alt>Return"));
        eye->onShortcut = [hotKey = hotKey.get(), textCursorKey = textCursorKey.get()](
                              const QString& accelerator, bool pressed) {
            for (CompositorShortcutMonitor* monitor : {hotKey, textCursorKey}) {
                if (monitor->accelerator() == accelerator) {
                    monitor->report(pressed);
                }
            }
        };
        shortcutMonitor = std::move(hotKey);
        textCursorShortcut = std::move(textCursorKey);
    } else {
        shortcutMonitor = std::make_unique<NoShortcutMonitor>();
    }
    SourceHighlight highlight(scheduler);
    HighlightOutline highlightOutline(highlight);
    NoOutline noOutline;
    QtDesktop desktop(pointerSource, eye ? QtDesktop::Layout::compositor : QtDesktop::Layout::x11);
    std::optional<CompositorOutline> compositorOutline;
    if (eye) {
        compositorOutline.emplace(*eye, desktop);
    }
    SourceOutline& outline = x11   ? static_cast<SourceOutline&>(highlightOutline)
                             : eye ? static_cast<SourceOutline&>(*compositorOutline)
                                   : noOutline;
    WordTickSound wordTick;
    TickSoundPlayer tickPlayer(wordTick);

    Controller controller(Controller::Services{
        preferences, scheduler, captureClient, diagnostics, *shortcutMonitor, outline, tickPlayer,
        desktop,
        [&scheduler, &desktop, x11, eye, pointerReading, shortcutReleases](ReadingModel& model,
                                                                           ReaderActions actions) {
            auto panel = std::make_unique<ReaderPanel>(
                model, scheduler, ReaderPanel::desktopKeyGrab(),
                x11 ? ReaderPanel::Window::overlay : ReaderPanel::Window::focusedTool);
            panel->view().setPointerReading(pointerReading && shortcutReleases);
            if (eye) {
                panel->placeOnDesktop = [eye, &desktop](const QString& title, QPoint topLeft) {
                    const Point placed = desktop.accessibilityPoint(
                        Point{static_cast<double>(topLeft.x()), static_cast<double>(topLeft.y())});
                    eye->placeWindow(title, QPoint(static_cast<int>(std::lround(placed.x)),
                                                   static_cast<int>(std::lround(placed.y))));
                };
            }
            // The panel runs its own dismissal for the view's close buttons.
            QObject::connect(&panel->view(), &ReaderView::enableAccessRequested,
                             std::move(actions.enableAccess));
            QObject::connect(&panel->view(), &ReaderView::copyRequested,
                             std::move(actions.copyReadText));
            QObject::connect(&panel->view(), &ReaderView::makeReadableRequested,
                             std::move(actions.makeReadable));
            return std::make_unique<ReaderPanelSurface>(std::move(panel));
        },
        noticesPath(), true, pointerReading, textCursorShortcut.get(), shortcutReleases});

    SkerraService service(controller);
    if (eye) {
        service.onEyeShortcut = [eye](const QString& sender, const QString& accelerator,
                                      bool pressed, const QVariantMap& context) {
            eye->handleShortcut(sender, accelerator, pressed, context);
        };
    }
    if (kwinEye.present()) {
        service.onReaderPlacement = [&kwinEye](const QString& sender, const QString& title) {
            return kwinEye.placementFor(sender, title);
        };
    }
    QString busError;
    if (const auto published = service.publish(&busError);
        published != SkerraService::PublishResult::published) {
        if (published == SkerraService::PublishResult::alreadyRunning) {
            printTo(stderr, QStringLiteral("skerra: %1\n")
                                .arg(QCoreApplication::translate(
                                    "main", "Skerra is already running; use its tray "
                                            "menu or 'skerra --read'")));
            return 0;
        }
        // Without the bus the application still works; only the command line cannot reach it.
        printTo(stderr, QStringLiteral("skerra: %1\n")
                            .arg(QCoreApplication::translate(
                                     "main", "%1; 'skerra --read' will not reach this instance")
                                     .arg(busError)));
    }

    // The notice's "Make readable" writes the menu entries for every Chromium-based browser and
    // Electron application at once: the one it named is among them.
    QObject::connect(&controller, &Controller::makeReadableRequested, &controller,
                     [&controller] { controller.makeApplicationsReadable(); });
    controller.start();
    // Without X11 the desktop's GlobalShortcuts portal, where there is one, gives the key.
    PortalShortcut portalShortcut;
    if (!x11 && !eye) {
        portalShortcut.onActivated = [&controller] {
            controller.readAtTextCursorFromCommand();
        };
        portalShortcut.start();
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        announceWithoutTray();
    }
    const int status = QApplication::exec();
    controller.shutdown();
    return status;
}
