// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/PortalShortcut.h"

#include "Logging.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QList>

namespace skerra {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One entry of BindShortcuts' a(sa{sv}).
struct ShortcutEntry {
    QString id;
    QVariantMap properties;
};

// The order of the two fields is the wire order and must stay the same as in operator>>.
QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

// Registering the type with Qt D-Bus needs this direction as well, although entries are only sent
// here.
const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

QDBusMessage portalCall(const QString& method) {
    return QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
}

} // namespace

} // namespace skerra

// The macro specialises a Qt template and has to stand at global scope, so the namespace is closed
// before it and reopened after.
Q_DECLARE_METATYPE(skerra::ShortcutEntry)

namespace skerra {

PortalShortcut::PortalShortcut(QObject* parent)
    : QObject(parent) {}

// Starts the handshake with the portal. True means only that the session request was accepted: the
// binding goes on in sessionCreated() and shortcutsBound() as the Response signals arrive, which
// needs a running event loop.
bool PortalShortcut::start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage version = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    version << shortcutsInterface << QStringLiteral("version");
    // Asking for the version first shows whether the portal offers this interface at all. The call
    // blocks for at most 3000 ms.
    if (bus.call(version, QDBus::Block, 3000).type() == QDBusMessage::ErrorMessage) {
        return false;
    }
    const QString token = QStringLiteral("skerra_session");
    // Subscribed before the call goes out, since a Response sent before anyone listens would be
    // lost.
    watchRequest(token, SLOT(sessionCreated(uint, QVariantMap)));
    QDBusMessage create = portalCall(QStringLiteral("CreateSession"));
    create << QVariantMap{{QStringLiteral("handle_token"), token},
                          {QStringLiteral("session_handle_token"), QStringLiteral("skerra")}};
    const QDBusMessage reply = bus.call(create, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qCWarning(lcShortcut, "GlobalShortcuts portal: %s", qUtf8Printable(reply.errorMessage()));
        return false;
    }
    bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    return true;
}

QString PortalShortcut::watchRequest(const QString& token, const char* slot) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The request's path is made of the caller's unique name and the token.
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    // A caller named :1.42 with the token skerra_session gets
    // /org/freedesktop/portal/desktop/request/1_42/skerra_session. Knowing the path in advance is
    // what allows subscribing before the call.
    const QString path =
        portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    bus.connect(portalService, path, requestInterface, QStringLiteral("Response"), this, slot);
    return path;
}

void PortalShortcut::sessionCreated(uint response, const QVariantMap& results) {
    // Zero means success. Any other code ends the setup here, so no shortcut is bound.
    if (response != 0) {
        qCWarning(lcShortcut, "GlobalShortcuts portal refused a session (%u)", response);
        return;
    }
    // Needed twice: to name the session in BindShortcuts and to recognise its signals in
    // activated().
    session_ = results.value(QStringLiteral("session_handle")).toString();
    // Both the entry and its list must be registered before the message below is sent, or Qt D-Bus
    // cannot marshal them.
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<QList<ShortcutEntry>>();
    const QString token = QStringLiteral("skerra_bind");
    watchRequest(token, SLOT(shortcutsBound(uint, QVariantMap)));
    QDBusMessage bind = portalCall(QStringLiteral("BindShortcuts"));
    // The trigger is only a preference; the desktop or the user may assign other keys. The id is
    // what comes back in activated().
    const QList<ShortcutEntry> shortcuts{
        {QString::fromLatin1(shortcutID),
         {{QStringLiteral("description"), QStringLiteral("Read at text cursor")},
          {QStringLiteral("preferred_trigger"), QStringLiteral("CTRL+ALT+Return")}}}};
    bind << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(shortcuts)
         << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    // Not waited for, because the desktop may first ask the user; the outcome arrives in
    // shortcutsBound().
    QDBusConnection::sessionBus().call(bind, QDBus::NoBlock);
}

void PortalShortcut::shortcutsBound(uint response, const QVariantMap&) {
    if (response != 0) {
        qCWarning(lcShortcut, "GlobalShortcuts portal did not bind the shortcut (%u)", response);
        return;
    }
    qCInfo(lcShortcut, "Read at text cursor is bound through the GlobalShortcuts portal");
}

void PortalShortcut::activated(const QDBusObjectPath& session, const QString& shortcut, qulonglong,
                               const QVariantMap&) {
    // The signal subscription is not tied to one session, so the session and the shortcut id are
    // both compared here. An unset onActivated is skipped.
    if (session.path() == session_ && shortcut == QLatin1String(shortcutID) && onActivated) {
        onActivated();
    }
}

} // namespace skerra
