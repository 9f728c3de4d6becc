// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/ShellEye.h"

#include "Logging.h"
#include "skerra/app/system/EyeContext.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QThread>
#include <cmath>

namespace skerra {

namespace {

// The shell answers from its own main loop, which a busy desktop (or its start) can hold up
// for a moment.
constexpr int callTimeoutMs = 3000;

// Builds a method call to the shell's object without sending it, so blocking and fire-and-forget
// callers share one address. With auto-start off, the bus does not launch a shell that is absent;
// the call fails instead.
QDBusMessage call(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(ShellEye::shellService), QString::fromLatin1(ShellEye::objectPath),
        QString::fromLatin1(ShellEye::interfaceName), method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return message;
}

// Blocks the calling thread until the reply comes or callTimeoutMs runs out. A failure or timeout
// comes back as a message of error type, so callers check the type before they read arguments.
QDBusMessage ask(const QString& method, const QVariantList& arguments = {}) {
    return QDBusConnection::sessionBus().call(call(method, arguments), QDBus::Block, callTimeoutMs);
}

// Whether the shell has Skerra's extension turned on (its state 1, "enabled").
bool extensionEnabled() {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(ShellEye::shellService), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("GetExtensionInfo"));
    message << QStringLiteral("skerra@skerra.org");
    message.setAutoStartService(false);
    const QDBusReply<QVariantMap> info =
        QDBusConnection::sessionBus().call(message, QDBus::Block, callTimeoutMs);
    // A failed call, or a map without "state" (which converts to 0), counts as not enabled.
    return info.isValid() && info.value().value(QStringLiteral("state")).toDouble() == 1.0;
}

} // namespace

bool ShellEye::find(std::chrono::milliseconds wait) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The order matters: interface() is null without a connection, and the extension is asked only
    // once the shell is known to own its name.
    if (!bus.isConnected() ||
        !bus.interface()->isServiceRegistered(QString::fromLatin1(shellService)) ||
        !extensionEnabled()) {
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // Asks at least once, even with a wait of zero. If each failure returns at once, a wait of 250
    // ms gives three tries, at about 0, 100 and 200 ms. The wait is checked only between tries, so
    // a slow reply can make the whole take longer.
    do {
        if (askPointer()) {
            present_ = true;
            return true;
        }
        QThread::msleep(100);
    } while (waited.elapsed() < wait.count());
    return false;
}

std::optional<PointerContext> ShellEye::askPointer() {
    const QDBusMessage reply = skerra::ask(QStringLiteral("Pointer"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        // Until find() has succeeded, a missing answer is expected while it polls, so it is not
        // logged.
        if (present_) {
            qCWarning(lcCapture).noquote()
                << QStringLiteral("the GNOME Shell extension did not tell the pointer: %1")
                       .arg(reply.errorMessage());
        }
        return std::nullopt;
    }
    // If the argument is not a map, value() is an empty map, and that is what decode gets.
    const QDBusReply<QVariantMap> values(reply);
    QString error;
    auto context = EyeContext::decode(values.value(), &error);
    if (!context) {
        qCWarning(lcCapture).noquote() << error;
    }
    return context;
}

// Returns the list the extension answers with. No value means that the call failed, which callers
// can tell apart from an empty list.
std::optional<QStringList> ShellEye::applyShortcuts(const QStringList& accelerators) {
    const QDBusMessage reply = skerra::ask(QStringLiteral("SetShortcuts"), {accelerators});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        qCWarning(lcCapture).noquote()
            << QStringLiteral("the GNOME Shell extension did not take the shortcuts: %1")
                   .arg(reply.errorMessage());
        return std::nullopt;
    }
    return reply.arguments().constFirst().toStringList();
}

void ShellEye::placeWindow(const QString& title, QPoint topLeft) {
    if (present_) {
        QDBusConnection::sessionBus().call(
            call(QStringLiteral("PlaceWindow"), {title, topLeft.x(), topLeft.y()}), QDBus::NoBlock);
    }
}

// Sends left, top, width and height, each rounded on its own to the nearest integer, halves away
// from zero: 10.5 becomes 11 and -10.5 becomes -11. The casts make them D-Bus 32-bit integers. No
// reply is awaited, so a failure goes unnoticed here.
void ShellEye::showOutline(const Rect& rect) {
    if (!present_ || rect.isNull() || rect.isEmpty()) {
        return;
    }
    QDBusConnection::sessionBus().call(
        call(QStringLiteral("ShowOutline"), {static_cast<int>(std::lround(rect.minX())),
                                             static_cast<int>(std::lround(rect.minY())),
                                             static_cast<int>(std::lround(rect.width())),
                                             static_cast<int>(std::lround(rect.height()))}),
        QDBus::NoBlock);
}

} // namespace skerra
