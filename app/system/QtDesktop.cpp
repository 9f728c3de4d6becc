// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/QtDesktop.h"

#include "Logging.h"
#include "skerra/app/system/ScreenScaling.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <vector>

namespace skerra {

namespace {

// Connects the application to the desktop through Qt, D-Bus and /proc. Positions go through
// sameSpace(): when it holds they pass unchanged, otherwise ScreenScaling converts them using the
// frames and pixel ratios that screens() collects afresh for each conversion. pointerLocation()
// prefers the compositor's answer and records its layout kind in logicalLayout_. The remaining
// methods look up application names and handle the clipboard, links, alerts and accessibility
// settings.
std::vector<ScreenScaling::Screen> screens() {
    std::vector<ScreenScaling::Screen> result;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect frame = screen->geometry();
        result.push_back(
            {Rect{static_cast<double>(frame.x()), static_cast<double>(frame.y()),
                  static_cast<double>(frame.width()), static_cast<double>(frame.height())},
             screen->devicePixelRatio()});
    }
    return result;
}

} // namespace

Point QtDesktop::pointerLocation() const {
    if (const auto context = pointer_.locate()) {
        // On X11 the compositor's position is returned as it came, and logicalLayout_ keeps its
        // value.
        if (layout_ == Layout::x11) {
            return context->pointer;
        }
        logicalLayout_ = context->logicalLayout;
        // A rectangle of no size carries the point through desktopRect(); its origin is the
        // converted position.
        return sameSpace() ? context->pointer
                           : desktopRect(Rect{context->pointer, Size{0, 0}}).origin;
    }
    // Reached only when the compositor gave no context; Qt's own idea of the pointer is the
    // fallback.
    const QPoint position = QCursor::pos();
    return {static_cast<double>(position.x()), static_cast<double>(position.y())};
}

Point QtDesktop::accessibilityPoint(Point pointer) const {
    return sameSpace() ? pointer : ScreenScaling::toDevice(pointer, screens());
}

Rect QtDesktop::desktopRect(const Rect& accessibilityRect) const {
    return sameSpace() ? accessibilityRect : ScreenScaling::toLogical(accessibilityRect, screens());
}

Rect QtDesktop::accessibilityRect(const Rect& desktopRect) const {
    const Rect rect = desktopRect.standardized();
    // Both corners are converted rather than the origin and the size, because they may lie on
    // screens with different pixel ratios. standardized() comes first so that the corners are in
    // order.
    const Point topLeft = accessibilityPoint(rect.origin);
    const Point bottomRight = accessibilityPoint(Point{rect.maxX(), rect.maxY()});
    return Rect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

QString QtDesktop::applicationName(std::int32_t processID) const {
    if (processID <= 0) {
        return {};
    }
    const QString base = QStringLiteral("/proc/%1/").arg(processID);
    QFile comm(base + QStringLiteral("comm"));
    // Fails when the process has already ended, which gives an empty name.
    if (!comm.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString name = QString::fromUtf8(comm.readAll()).trimmed();
    // The kernel keeps 15 bytes of the name; the command line has it whole.
    if (name.toUtf8().size() >= 15) {
        QFile commandLine(base + QStringLiteral("cmdline"));
        if (commandLine.open(QIODevice::ReadOnly)) {
            const QByteArray arguments = commandLine.readAll();
            // Arguments are separated by null bytes, so the part before the first one is the
            // program as it was called; without any null byte left(-1) takes everything.
            const QString program =
                QFileInfo(QString::fromUtf8(arguments.left(arguments.indexOf('\0')))).fileName();
            // "gnome-terminal-" is 15 bytes long and is completed from
            // "/usr/libexec/gnome-terminal-server" to "gnome-terminal-server". When the command
            // line starts with something else, such as an interpreter, the short name stands.
            if (program.startsWith(name)) {
                return program;
            }
        }
    }
    return name;
}

std::optional<QString> QtDesktop::clipboardText() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // No text at all gives nullopt, which callers can tell from a copied empty string.
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    return data->text();
}

void QtDesktop::setClipboardText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
}

bool QtDesktop::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void QtDesktop::enableAccessibility() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
         << QVariant::fromValue(QDBusVariant(true));
    // Blocks the caller for at most two seconds. A failure is only logged, because the settings
    // opened below let the user turn accessibility on by hand.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qCWarning(lcCapture, "Could not turn the desktop's accessibility on: %s",
                  qUtf8Printable(reply.errorMessage()));
    }

    struct Tool {
        const char* program;
        QStringList arguments;
    };
    const Tool tools[] = {
        {"gnome-control-center", {QStringLiteral("universal-access")}},
        {"systemsettings", {QStringLiteral("kcm_access")}},
        {"cinnamon-settings", {QStringLiteral("universal-access")}},
        {"xfce4-accessibility-settings", {}},
        {"mate-at-properties", {}},
    };
    for (const Tool& tool : tools) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool.program));
        // The first tool that is installed and starts ends the search; one that is found but fails
        // to start lets the next have its turn.
        if (!path.isEmpty() && QProcess::startDetached(path, tool.arguments)) {
            return;
        }
    }
}

void QtDesktop::showAlert(const QString& message, const QString& details) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Skerra"), message, QMessageBox::Ok);
    box.setInformativeText(details);
    // Runs its own event loop and returns only once the user has closed the box, so timers and
    // other events are still handled meanwhile.
    box.exec();
}

void QtDesktop::quit() {
    QCoreApplication::quit();
}

} // namespace skerra
