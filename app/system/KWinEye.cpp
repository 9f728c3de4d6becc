// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/KWinEye.h"

#include "KWinEyeScript.h"
#include "Logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace skerra {

namespace {

// Installs a script in KWin over D-Bus and answers questions about where windows belong. load()
// fills the script's template with this process's bus name and ID, writes it to a file, and has
// KWin drop any script of the same name before loading and starting the new one. Only when all of
// that has worked are loaded_ and present_ set, and the destructor unloads the script only then.
// Positions stored by title through placeWindow() are handed out by placementFor(), but only to
// the compositor.
constexpr int callTimeoutMs = 3000;

QDBusMessage scripting(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(KWinEye::kwinService), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"), method);
    message.setArguments(arguments);
    // Asking must not make the bus start KWin on a desktop that runs something else.
    message.setAutoStartService(false);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, callTimeoutMs);
}

bool answered(const QDBusMessage& reply) {
    // An error reply, which is also what a timeout produces, counts as no answer.
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

std::optional<QString> KWinEye::script(const QString& template_, const QString& connection,
                                       qint64 processID) {
    // A unique name is ':' and dot-separated elements of letters, digits, '_' and '-'; nothing
    // that could end the script's string.
    static const QRegularExpression uniqueName(
        QRegularExpression::anchoredPattern(QStringLiteral(":[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)+")));
    // For example ":1.42" passes, while an empty name, as from a bus without a connection, does
    // not.
    if (!uniqueName.match(connection).hasMatch() || processID <= 0) {
        return std::nullopt;
    }
    QString filled = template_;
    filled.replace(QStringLiteral("@SKERRA_CONNECTION@"), connection);
    filled.replace(QStringLiteral("@SKERRA_PID@"), QString::number(processID));
    return filled;
}

bool KWinEye::load(QString* error) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() ||
        !bus.interface()->isServiceRegistered(QString::fromLatin1(kwinService))) {
        // A desktop without KWin is no failure, so error stays untouched here; the later exits all
        // fill it in.
        return false;
    }
    const auto text = script(QString::fromUtf8(kwinEyeScript), bus.baseService(),
                             QCoreApplication::applicationPid());
    if (!text) {
        *error = QStringLiteral("no unique name on the session bus");
        return false;
    }
    // The runtime folder is this user's alone; the script's own folder is made private too.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                           QStringLiteral("/skerra");
    QDir().mkpath(folder);
    // Set on each load because mkpath() leaves the permissions of an existing folder alone.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = folder + QStringLiteral("/kwin-eye.js");
    // The text goes to a temporary file that takes the final name at commit(), so KWin cannot read
    // a half-written script.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text->toUtf8()) < 0 || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // A script left by an earlier Skerra that ended without unloading it tells a connection
    // that is gone; it is replaced.
    scripting(QStringLiteral("unloadScript"), {QString::fromLatin1(scriptName)});
    const QDBusMessage loaded =
        scripting(QStringLiteral("loadScript"), {path, QString::fromLatin1(scriptName)});
    // KWin can answer the call and still refuse the script, which it shows with a negative number,
    // so both the reply's type and its value are tested.
    if (!answered(loaded) || loaded.arguments().value(0).toInt() < 0) {
        *error = QStringLiteral("KWin did not load %1: %2").arg(path, loaded.errorMessage());
        return false;
    }
    if (!answered(scripting(QStringLiteral("start")))) {
        *error = QStringLiteral("KWin did not start its scripts");
        return false;
    }
    loaded_ = true;
    present_ = true;
    return true;
}

KWinEye::~KWinEye() {
    if (loaded_) {
        scripting(QStringLiteral("unloadScript"), {QString::fromLatin1(scriptName)});
    }
}

void KWinEye::placeWindow(const QString& title, QPoint topLeft) {
    placements_[title] = topLeft;
}

std::optional<QPoint> KWinEye::placementFor(const QString& sender, const QString& title) const {
    if (!fromCompositor(sender)) {
        qCWarning(lcCapture).noquote()
            << QStringLiteral("a placement question from %1, which is not KWin, was ignored")
                   .arg(sender);
        return std::nullopt;
    }
    const auto it = placements_.find(title);
    // A title without a stored position is an ordinary case and is not logged.
    if (it == placements_.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace skerra
