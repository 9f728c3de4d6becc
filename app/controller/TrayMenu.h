// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace skerra {

class Controller;
class PreferenceStore;
class ReadingModel;

// The tray icon and its menu: every entry runs one of the controller's commands, and the
// check marks follow the reading model's preferences. Main thread only.
class TrayMenu final : public QObject {
    Q_OBJECT

public:
    // `showIcon` false: the menu is built but no icon is put in the tray (a desktop without
    // a tray, or tests). `pointerReading` false: the pointer entry is disabled (a Wayland
    // session without Skerra's part in the compositor). `holdModes` false: the hold-to-read
    // entries are hidden (no shortcut, or one whose releases are not told).
    // `textCursorShortcut`: the switch of the Control–Alt–Enter shortcut is shown.
    TrayMenu(Controller& controller, ReadingModel& model, PreferenceStore& preferences,
             bool showIcon, bool pointerReading, bool holdModes, bool textCursorShortcut,
             QObject* parent = nullptr);
    ~TrayMenu() override;

    QMenu* menu() const { return menu_.get(); }
    QSystemTrayIcon* icon() const { return icon_.get(); }
    QString toolTip() const { return toolTip_; }
    void setToolTip(const QString& toolTip);
    void setDiagnosticsChecked(bool checked);
    void setTextCursorShortcutChecked(bool checked);

private:
    ReadingModel& model_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QString toolTip_;
    QPointer<QAction> holdModeItem_;
    QPointer<QAction> modifierOnlyItem_;
    QPointer<QAction> wordTickItem_;
    QPointer<QAction> diagnosticsItem_;
    QPointer<QAction> textCursorShortcutItem_;
};

} // namespace skerra
