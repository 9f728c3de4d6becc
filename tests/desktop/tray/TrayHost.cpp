// SPDX-License-Identifier: GPL-3.0-or-later
// skerra-tray-host: the smallest tray a test needs, on the session bus. It is the
// StatusNotifierWatcher (and its host) that Qt looks for before it publishes a tray icon over
// D-Bus, and it reads and clicks the icon's menu through com.canonical.dbusmenu.
//   skerra-tray-host --watch            serves as the watcher; prints each registered item
//   skerra-tray-host --menu SERVICE     prints the item's menu as one JSON array
//   skerra-tray-host --click SERVICE LABEL   activates the entry with that label
// Exit status: 0 done, 1 not found, 2 bad usage.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace {

// The first argument picks one of two roles, which share no state within the process. As the
// watcher, the process sits in the event loop, and each registration arrives as a D-Bus slot call
// that is stored, printed and announced by a signal. As a client, it makes blocking calls in a
// fixed order: menuPath() turns the service name into the menu's object path, topEntries() reads
// the layout found there, and main() prints the entries or sends a click to one of them.
class Watcher final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList items() const { return items_; }
    // Clients reading the property are told from the start that a host exists, so
    // RegisterStatusNotifierHost has nothing to do.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    // Q_SCRIPTABLE matters: main() exports only scriptable slots and signals. message() is valid
    // only while a D-Bus call is being handled. For a caller ":1.7" registering "/Item", the
    // stored item is ":1.7/Item".
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& service) {
        // Items register with their bus name or with an object path on the caller's name.
        const QString item =
            service.startsWith(QLatin1Char('/')) ? message().service() + service : service;
        // No duplicate check: an item that registers twice is listed and printed twice.
        items_ << item;
        std::printf("%s\n", qPrintable(item));
        // Stdout into a pipe or file is block-buffered and this process keeps running, so without
        // the flush a waiting reader would not see the line.
        std::fflush(stdout);
        emit StatusNotifierItemRegistered(item);
    }
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString&) {}

signals:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& service);
    Q_SCRIPTABLE void StatusNotifierItemUnregistered(const QString& service);
    Q_SCRIPTABLE void StatusNotifierHostRegistered();

private:
    QStringList items_;
};

int usage() {
    std::fputs("usage: skerra-tray-host --watch | --menu SERVICE | --click SERVICE LABEL\n",
               stderr);
    return 2;
}

// The menu object of an item, from its "Menu" property.
QString menuPath(const QString& service) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    // An error reply gives an empty path, which main() reports as an item without a menu.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    // Get wraps the property in a variant, so it is unwrapped before the object path is read. A
    // value of another type also ends as an empty path.
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return value.value<QDBusObjectPath>().path();
}

// The id is what a click must send back. A property the item left out is absent from the map and
// reads as an empty value.
struct Entry {
    int id = 0;
    QVariantMap properties;
};

// The top-level entries of the layout: (ia{sv}av) with children as variants of (ia{sv}av).
QList<Entry> topEntries(const QString& service, const QString& path) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    // Parent 0 is the root, depth -1 asks for all levels, and the empty list asks for all
    // properties.
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    QList<Entry> entries;
    // The reply carries a revision and then the layout, hence two arguments. On failure the list
    // is empty: --menu then prints [] and --click finds no label.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
        return entries;
    }
    // Must stay const: the const overloads of beginStructure() and its kin read, the others write.
    const QDBusArgument layout = reply.arguments().at(1).value<QDBusArgument>();
    int rootId = 0;
    QVariantMap rootProperties;
    layout.beginStructure();
    // The root's own values are unused, but reading them moves the cursor on to its children.
    layout >> rootId >> rootProperties;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        const QDBusArgument item = child.variant().value<QDBusArgument>();
        Entry entry;
        item.beginStructure();
        item >> entry.id >> entry.properties;
        // The entry's own children are left unread, so submenu contents never appear. Each child
        // has its own argument, so this does not disturb the outer array.
        item.endStructure();
        entries << entry;
    }
    layout.endArray();
    layout.endStructure();
    return entries;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        return usage();
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString mode = arguments.at(1);
    if (mode == QStringLiteral("--watch")) {
        Watcher watcher;
        // The object is registered before the name, so a client that reacts to the name appearing
        // finds the object already there. Registering the name fails if another watcher owns it.
        if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                QDBusConnection::ExportScriptableSlots |
                                    QDBusConnection::ExportScriptableSignals |
                                    QDBusConnection::ExportAllProperties) ||
            !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
            std::fputs("skerra-tray-host: cannot serve org.kde.StatusNotifierWatcher\n", stderr);
            return 1;
        }
        return QCoreApplication::exec();
    }
    if (arguments.size() < 3) {
        return usage();
    }
    const QString service = arguments.at(2);
    // The mode has not been checked yet: an unknown one still makes these calls, and reaches
    // usage() only if the item has a menu.
    const QString path = menuPath(service);
    if (path.isEmpty()) {
        std::fputs("skerra-tray-host: the item has no menu\n", stderr);
        return 1;
    }
    const QList<Entry> entries = topEntries(service, path);
    if (mode == QStringLiteral("--menu")) {
        QJsonArray menu;
        for (const Entry& entry : entries) {
            QJsonObject object;
            const QString type = entry.properties.value(QStringLiteral("type")).toString();
            object[QStringLiteral("label")] =
                type == QStringLiteral("separator")
                    ? QStringLiteral("-")
                    : entry.properties.value(QStringLiteral("label")).toString();
            // "checked" is present only for entries that can be toggled; state 1 gives true, any
            // other false.
            if (entry.properties.contains(QStringLiteral("toggle-state"))) {
                object[QStringLiteral("checked")] =
                    entry.properties.value(QStringLiteral("toggle-state")).toInt() == 1;
            }
            // Only the presence of a shortcut is reported, not its keys.
            if (entry.properties.contains(QStringLiteral("shortcut"))) {
                object[QStringLiteral("shortcut")] = true;
            }
            menu.append(object);
        }
        std::printf("%s\n", QJsonDocument(menu).toJson(QJsonDocument::Compact).constData());
        return 0;
    }
    if (mode == QStringLiteral("--click") && arguments.size() == 4) {
        for (const Entry& entry : entries) {
            // The first exact match wins. Labels are compared as sent, including any underscore
            // that marks an access key.
            if (entry.properties.value(QStringLiteral("label")).toString() == arguments.at(3)) {
                QDBusMessage event = QDBusMessage::createMethodCall(
                    service, path, QStringLiteral("com.canonical.dbusmenu"),
                    QStringLiteral("Event"));
                // Event takes an int, a string, a variant and an unsigned int. The QDBusVariant
                // and the cast produce the last two types, and the variant holds an empty string
                // because it cannot be sent without a value.
                event << entry.id << QStringLiteral("clicked")
                      << QVariant::fromValue(QDBusVariant(QString()))
                      << static_cast<uint>(QDateTime::currentSecsSinceEpoch());
                const QDBusMessage reply = bus.call(event);
                return reply.type() == QDBusMessage::ReplyMessage ? 0 : 1;
            }
        }
        std::fputs("skerra-tray-host: no entry with that label\n", stderr);
        return 1;
    }
    return usage();
}

#include "TrayHost.moc"
