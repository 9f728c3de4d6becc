// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/ShellEye.h"

#include "Logging.h"
#include "skerra/app/system/ShellEyeContext.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QThread>
#include <cmath>

namespace skerra {

namespace {

// A context that came with a press stands for the pointer this long.
constexpr qint64 pressContextMs = 1000;
// The shell answers from its own main loop, which a busy desktop (or its start) can hold up
// for a moment.
constexpr int callTimeoutMs = 3000;

QDBusMessage call(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(ShellEye::shellService), QString::fromLatin1(ShellEye::objectPath),
        QString::fromLatin1(ShellEye::interfaceName), method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return message;
}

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
    return info.isValid() && info.value().value(QStringLiteral("state")).toDouble() == 1.0;
}

} // namespace

bool ShellEye::find(std::chrono::milliseconds wait) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() ||
        !bus.interface()->isServiceRegistered(QString::fromLatin1(shellService)) ||
        !extensionEnabled()) {
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    do {
        if (this->ask()) {
            present_ = true;
            return true;
        }
        QThread::msleep(100);
    } while (waited.elapsed() < wait.count());
    return false;
}

std::optional<PointerContext> ShellEye::ask() {
    const QDBusMessage reply = skerra::ask(QStringLiteral("Pointer"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        if (present_) {
            qCWarning(lcCapture).noquote()
                << QStringLiteral("the GNOME Shell extension did not tell the "
                                  "pointer: %1")
                       .arg(reply.errorMessage());
        }
        return std::nullopt;
    }
    const QDBusReply<QVariantMap> values(reply);
    QString error;
    auto context = ShellEyeContext::decode(values.value(), &error);
    if (!context) {
        qCWarning(lcCapture).noquote() << error;
    }
    return context;
}

std::optional<PointerContext> ShellEye::locate() {
    std::optional<PointerContext> context;
    if (pressed_ && pressedAt_.isValid() && pressedAt_.elapsed() < pressContextMs) {
        context = pressed_;
    } else if (present_) {
        context = ask();
    }
    if (context && onContext) {
        onContext(*context);
    }
    return context;
}

bool ShellEye::wantShortcut(const QString& accelerator, bool wanted) {
    int& owners = shortcuts_[accelerator];
    owners = std::max(0, owners + (wanted ? 1 : -1));
    QStringList accelerators;
    for (const auto& [name, count] : shortcuts_) {
        if (count > 0) {
            accelerators << name;
        }
    }
    if (!present_) {
        return false;
    }
    const QDBusMessage reply = skerra::ask(QStringLiteral("SetShortcuts"), {accelerators});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        qCWarning(lcCapture).noquote()
            << QStringLiteral("the GNOME Shell extension did not take the shortcuts: %1")
                   .arg(reply.errorMessage());
        return !wanted;
    }
    const QStringList refused = reply.arguments().constFirst().toStringList();
    return !wanted || !refused.contains(accelerator);
}

void ShellEye::handleShortcut(const QString& sender, const QString& accelerator, bool pressed,
                              const QVariantMap& context) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString shell = bus.interface()->serviceOwner(QString::fromLatin1(shellService));
    if (sender.isEmpty() || sender != shell) {
        qCWarning(lcCapture).noquote()
            << QStringLiteral("a shortcut report from %1, which is not GNOME Shell, "
                              "was ignored")
                   .arg(sender);
        return;
    }
    if (shortcuts_.count(accelerator) == 0 || shortcuts_.at(accelerator) == 0) {
        return;
    }
    if (pressed) {
        QString error;
        pressed_ = ShellEyeContext::decode(context, &error);
        if (!pressed_) {
            qCWarning(lcCapture).noquote() << error;
        }
        pressedAt_.start();
    }
    if (onShortcut) {
        onShortcut(accelerator, pressed);
    }
}

void ShellEye::placeWindow(const QString& title, QPoint topLeft) {
    if (present_) {
        QDBusConnection::sessionBus().call(
            call(QStringLiteral("PlaceWindow"), {title, topLeft.x(), topLeft.y()}), QDBus::NoBlock);
    }
}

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
