// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/system/CompositorEye.h"

#include <map>

namespace skerra {

// Skerra's script in KWin: loaded by Skerra through KWin's scripting interface, addressed to
// this process's own connection and unloaded when Skerra ends. It tells the pointer and the
// window under it at each press of Skerra's shortcuts (KWin reports no releases, so holding
// works as a toggle) and asks where the reader goes when it appears. It cannot be asked for the
// pointer between presses, and it draws no outline. Main thread.
class KWinEye final : public CompositorEye {
public:
    static constexpr const char* kwinService = "org.kde.KWin";
    static constexpr const char* scriptName = "skerra-eye";

    KWinEye() = default;
    ~KWinEye() override;
    KWinEye(const KWinEye&) = delete;
    KWinEye& operator=(const KWinEye&) = delete;

    // Loads the script into KWin, written to this user's runtime folder. False at once where
    // KWin's scripting interface is not on the session bus; with `error` set where it is but
    // the script cannot be written or loaded.
    bool load(QString* error);

    // KWin tells no release of its shortcuts.
    bool tellsReleases() const override { return false; }
    // Remembered for the script's question as the window appears.
    void placeWindow(const QString& title, QPoint topLeft) override;
    void showOutline(const Rect&) override {}
    // The script asking where this program's window titled `title` goes: answered only to
    // KWin's own connection.
    std::optional<QPoint> placementFor(const QString& sender, const QString& title) const;

    // The script with this connection's unique name and this process filled in; none for a
    // name that is not a unique bus name.
    static std::optional<QString> script(const QString& template_, const QString& connection,
                                         qint64 processID);

private:
    QString compositorService() const override { return QString::fromLatin1(kwinService); }
    std::optional<PointerContext> askPointer() override { return std::nullopt; }
    // The script registers both shortcuts with KWin when it loads; KWin refuses none.
    std::optional<QStringList> applyShortcuts(const QStringList&) override { return QStringList{}; }

    bool loaded_ = false;
    std::map<QString, QPoint> placements_;
};

} // namespace skerra
