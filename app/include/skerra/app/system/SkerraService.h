// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusContext>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace skerra {

class Controller;

// The running application on the session bus, so that `skerra --read` and its siblings (and
// any desktop's own keyboard shortcuts) can drive it, and a second `skerra` finds the first.
class SkerraService final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.skerra.Skerra")

public:
    static constexpr const char* serviceName = "org.skerra.Skerra";
    static constexpr const char* objectPath = "/org/skerra/Skerra";
    static constexpr const char* interfaceName = "org.skerra.Skerra";

    explicit SkerraService(Controller& controller, QObject* parent = nullptr);

    enum class PublishResult {
        published,
        // Another Skerra holds the name.
        alreadyRunning,
        // No session bus, or the bus refused the object; `error` says why.
        busUnavailable,
    };

    // Claims the service name (harmless when this process holds it) and publishes the object.
    PublishResult publish(QString* error);
    // Claims the service name only: in a Wayland session it is claimed first, because
    // Skerra's GNOME Shell extension answers only the process that holds it.
    static PublishResult claimName(QString* error);

public slots:
    // Reads at the pointer, or dismisses the reader when it is showing. Where there is no
    // pointer reading (a Wayland session) it answers an error saying so.
    Q_SCRIPTABLE void Read();
    // Reads at the text cursor, or dismisses the reader when it is showing.
    Q_SCRIPTABLE void ReadFocus();
    Q_SCRIPTABLE void ReadClipboard();
    Q_SCRIPTABLE void ShowSample();
    Q_SCRIPTABLE void Quit();
    // Skerra's part in the compositor (GNOME Shell's extension, KWin's script) reporting a
    // shortcut of Skerra's with the pointer's context; handed on with the caller's bus name,
    // which the receiver checks.
    Q_SCRIPTABLE void EyeShortcut(const QString& accelerator, bool pressed,
                                  const QVariantMap& context);
    // KWin's script asking, as a window of Skerra's appears, where it goes; false where it
    // stays where KWin put it.
    Q_SCRIPTABLE bool EyeReaderPlacement(const QString& title, int& x, int& y);

public:
    std::function<void(const QString& sender, const QString& accelerator, bool pressed,
                       const QVariantMap& context)>
        onEyeShortcut;
    std::function<std::optional<QPoint>(const QString& sender, const QString& title)>
        onReaderPlacement;

private:
    Controller& controller_;
};

} // namespace skerra
