// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/system/PointerSource.h"
#include "skerra/core/Geometry.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>

namespace skerra {

// What Skerra adds to the compositor of a Wayland session to read under the pointer there
// (GNOME Shell's extension, KWin's script), seen from Skerra: the pointer and the window under
// it, Skerra's shortcuts as the compositor's own, and the reader's place. Reports are taken
// only from the compositor's own connection on the session bus. Main thread.
class CompositorEye : public PointerSource {
public:
    // Whether the compositor has Skerra's part running and answering.
    bool present() const { return present_; }

    // The context the compositor sent with a shortcut's press, for a moment after it; else
    // the pointer now where the compositor can be asked, and the last press's where it
    // cannot. Every context found is handed to `onContext` as well.
    std::optional<PointerContext> locate() override;
    std::function<void(const PointerContext&)> onContext;

    // The compositor's key bindings for these accelerators (GTK notation), each kept while
    // one owner wants it. False when the compositor refused one or did not answer.
    bool wantShortcut(const QString& accelerator, bool wanted);
    // A press or release of a wanted accelerator, as the compositor reported it.
    std::function<void(const QString& accelerator, bool pressed)> onShortcut;
    // From the session bus: taken only when `sender` is the compositor's connection and the
    // context decodes.
    void handleShortcut(const QString& sender, const QString& accelerator, bool pressed,
                        const QVariantMap& context);

    // Whether the compositor tells the shortcuts' releases, so that they can be held.
    virtual bool tellsReleases() const = 0;

    // Moves this program's window titled `title` there (layout coordinates) and keeps it
    // above.
    virtual void placeWindow(const QString& title, QPoint topLeft) = 0;
    // Outlines a passage (layout coordinates) for a moment, where the compositor can draw.
    virtual void showOutline(const Rect& rect) = 0;

protected:
    CompositorEye() = default;
    // The compositor's well-known name on the session bus.
    virtual QString compositorService() const = 0;
    // Whether `sender` is the compositor's own connection.
    bool fromCompositor(const QString& sender) const;
    // The pointer now, asked of the compositor; none where it cannot be asked.
    virtual std::optional<PointerContext> askPointer() = 0;
    // Hands the compositor the accelerators now wanted; answers those it refused, or none
    // when it did not answer.
    virtual std::optional<QStringList> applyShortcuts(const QStringList& accelerators) = 0;

    bool present_ = false;

private:
    std::map<QString, int> shortcuts_;
    std::optional<PointerContext> pressed_;
    QElapsedTimer pressedAt_;
};

} // namespace skerra
