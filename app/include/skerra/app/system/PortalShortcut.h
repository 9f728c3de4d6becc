// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace skerra {

// "Read at text cursor" bound through the desktop's GlobalShortcuts portal
// (org.freedesktop.portal.GlobalShortcuts), the one way to a global key that a Wayland
// session offers an application: the portal lets the user confirm or choose the key, and
// reports each press. Where no portal offers it, nothing happens and the user binds
// `skerra --read-focus` in the desktop's keyboard settings instead.
class PortalShortcut final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* shortcutID = "read-at-text-cursor";

    explicit PortalShortcut(QObject* parent = nullptr);

    // Asks the portal for a session and binds the shortcut (the answers arrive later).
    // False when the session bus has no portal with GlobalShortcuts.
    bool start();

    // Called on each press of the bound key.
    std::function<void()> onActivated;

private slots:
    void sessionCreated(uint response, const QVariantMap& results);
    void shortcutsBound(uint response, const QVariantMap& results);
    void activated(const QDBusObjectPath& session, const QString& shortcut, qulonglong timestamp,
                   const QVariantMap& options);

private:
    // The path the portal answers a request with `token` on, watched for its Response.
    QString watchRequest(const QString& token, const char* slot);

    QString session_;
};

} // namespace skerra
