// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/SkerraService.h"

#include "skerra/app/controller/Controller.h"
#include "skerra/app/reader/ReaderSurface.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>

namespace skerra {

// Offers the application's commands on the session bus and hands them to the controller, which is
// held by reference and must outlive this object. publish() has to succeed before calls can
// arrive: it claims the service name, then exports the scriptable slots. The reading, sample and
// quit slots go straight to the controller, while the two Eye slots go through callbacks that also
// receive the caller's bus name.
SkerraService::SkerraService(Controller& controller, QObject* parent)
    : QObject(parent)
    , controller_(controller) {}

// The name comes first, so a second instance leaves with alreadyRunning before it exports
// anything. *error is written only when the result is not `published`.
SkerraService::PublishResult SkerraService::publish(QString* error) {
    if (const PublishResult claimed = claimName(error); claimed != PublishResult::published) {
        return claimed;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QString::fromLatin1(objectPath), this,
                            QDBusConnection::ExportScriptableSlots)) {
        *error = QCoreApplication::translate("SkerraService", "cannot publish %1: %2")
                     .arg(QString::fromLatin1(objectPath), bus.lastError().message());
        return PublishResult::busUnavailable;
    }
    return PublishResult::published;
}

// Here `published` means only that the name is held; the object is exported afterwards by
// publish().
SkerraService::PublishResult SkerraService::claimName(QString* error) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *error = QCoreApplication::translate("SkerraService", "no session bus: %1")
                     .arg(bus.lastError().message());
        return PublishResult::busUnavailable;
    }
    // Without queueing the answer is immediate, instead of leaving this process in line for the
    // name. Refusing replacement keeps a later instance from taking the name over.
    const auto reply = bus.interface()->registerService(
        QString::fromLatin1(serviceName), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        *error = QCoreApplication::translate("SkerraService", "Skerra is already running");
        return PublishResult::alreadyRunning;
    }
    return PublishResult::published;
}

void SkerraService::Read() {
    // Where the pointer cannot be read, the command still dismisses a reader on screen.
    if (!controller_.pointerReading() && !controller_.reader().isVisible()) {
        // An error reply needs a D-Bus message to answer; a direct call from within the process
        // just returns.
        if (calledFromDBus()) {
            sendErrorReply(QStringLiteral("org.skerra.Skerra.Error.NoPointerReading"),
                           QCoreApplication::translate(
                               "SkerraService",
                               "reading under the pointer needs an X11 session, Skerra's GNOME "
                               "Shell extension turned on, or KDE's KWin; use 'skerra "
                               "--read-focus' to read at the text cursor"));
        }
        return;
    }
    controller_.readFromCommand();
}

void SkerraService::ReadFocus() {
    controller_.readAtTextCursorFromCommand();
}

void SkerraService::ReadClipboard() {
    controller_.readClipboard();
}

void SkerraService::ShowSample() {
    controller_.showSample();
}

void SkerraService::Quit() {
    controller_.quit();
}

// message() is valid only while a D-Bus call is being handled, so that is tested before the
// sender's name is read. Without a handler the event is dropped and the caller gets no error.
void SkerraService::EyeShortcut(const QString& accelerator, bool pressed,
                                const QVariantMap& context) {
    if (!calledFromDBus() || !onEyeShortcut) {
        return;
    }
    onEyeShortcut(message().service(), accelerator, pressed, context);
}

// Qt D-Bus sends the return value and both reference parameters back as outputs. A placement of
// (40, 60) answers true, 40, 60; every refusal answers false, 0, 0, because the coordinates are
// cleared first.
bool SkerraService::EyeReaderPlacement(const QString& title, int& x, int& y) {
    x = 0;
    y = 0;
    if (!calledFromDBus() || !onReaderPlacement) {
        return false;
    }
    const std::optional<QPoint> placement = onReaderPlacement(message().service(), title);
    if (!placement) {
        return false;
    }
    x = placement->x();
    y = placement->y();
    return true;
}

} // namespace skerra
