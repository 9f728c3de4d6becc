// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayMenu.h"

#include "skerra/app/controller/Controller.h"
#include "skerra/app/model/Preferences.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/capture/CaptureDiagnostics.h"
#include "system/TrayIcon.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace skerra {

// Builds the tray menu and, when asked, the icon that shows it, then keeps the check marks in step
// with state held elsewhere. A click on a command goes straight to a Controller method, and its
// effect on the marks comes back by another path. Two ReadingModel signals refresh the
// push-to-read, modifier-only and word-tick marks, while the setters below let a caller correct
// the diagnostics and text-cursor marks. Entries appear in the order they are added here.
TrayMenu::TrayMenu(Controller& controller, ReadingModel& model, PreferenceStore& preferences,
                   bool showIcon, bool pointerReading, bool holdModes, bool textCursorShortcut,
                   QObject* parent)
    : QObject(parent)
    , model_(model)
    , menu_(std::make_unique<QMenu>()) {
    menu_->setTitle(QStringLiteral("Skerra"));
    // The menu owns the action; the returned pointer only lets the caller adjust it. Naming the
    // controller as the connection's context makes Qt drop the connection when the controller is
    // destroyed. The inner lambda discards the checked flag that triggered carries, since the
    // commands take no argument.
    const auto add = [this, &controller](const QString& title, void (Controller::*command)()) {
        QAction* item = menu_->addAction(title);
        connect(item, &QAction::triggered, &controller,
                [&controller, command] { (controller.*command)(); });
        return item;
    };
    add(tr("Read under pointer in 2 seconds"), &Controller::delayedCapture)
        ->setEnabled(pointerReading);
    if (!pointerReading) {
        // What would give Skerra the pointer in this session.
        QAction* hint = menu_->addAction(
            tr("Reading under the pointer needs Skerra's GNOME Shell extension or KDE's KWin"));
        hint->setEnabled(false);
        hint->setToolTip(
            tr("In a Wayland session only the compositor sees the pointer. On GNOME, turn on "
               "Skerra's extension with 'gnome-extensions enable skerra@skerra.org' (log out "
               "and in once after installing Skerra), then start Skerra again. On KDE Plasma, "
               "Skerra loads its KWin script itself when it starts."));
        menu_->setToolTipsVisible(true);
    }
    add(tr("Read at text cursor"), &Controller::captureTextCursor);
    add(tr("Try sample"), &Controller::showSample);
    add(tr("Read clipboard"), &Controller::readClipboard);
    add(tr("Copy last passage"), &Controller::copyLastPassage);
    holdModeItem_ = add(tr("Push to read"), &Controller::toggleHoldMode);
    modifierOnlyItem_ = add(tr("Hold Control–Alt only"), &Controller::toggleModifierOnly);
    // Both are ways of holding the pointer-reading shortcut, which exists only with pointer
    // reading and can be held only where its releases are told.
    holdModeItem_->setVisible(holdModes);
    modifierOnlyItem_->setVisible(holdModes);
    // Without this switch the pointer stays null, which setTextCursorShortcutChecked relies on.
    if (textCursorShortcut) {
        textCursorShortcutItem_ = add(tr("Control–Alt–Enter reads at text cursor"),
                                      &Controller::toggleTextCursorShortcut);
        textCursorShortcutItem_->setCheckable(true);
        // Read once from the store; the model signals below do not refresh this mark.
        textCursorShortcutItem_->setChecked(Preferences::textCursorShortcut(preferences));
    }
    wordTickItem_ = add(tr("Word tick"), &Controller::toggleWordTick);
    menu_->addSeparator();
    add(tr("Enable Accessibility…"), &Controller::enableAccess);
    add(tr("Make Chromium and Electron Apps Readable"), &Controller::makeApplicationsReadable)
        ->setToolTip(tr("Adds the launch option that publishes their pages to your menu entries "
                        "of Chromium-based browsers and Electron applications (copies under "
                        "~/.local/share/applications). Start them again from the menu."));
    add(tr("Undo Readable App Entries"), &Controller::undoApplicationsReadable);
    diagnosticsItem_ =
        add(tr("Record capture diagnostics (saves read text)"), &Controller::toggleDiagnostics);
    add(tr("Open capture logs"), &Controller::showCaptureLogs);
    add(tr("Third-party notices"), &Controller::showNotices);
    menu_->addSeparator();
    add(tr("Quit Skerra"), &Controller::quit);

    // Must come before the first setChecked on these items, as Qt shows a check mark only on a
    // checkable action.
    for (QAction* item : {holdModeItem_.data(), modifierOnlyItem_.data(), wordTickItem_.data(),
                          diagnosticsItem_.data()}) {
        item->setCheckable(true);
    }
    // The check marks show the preferences, whoever changed them.
    const auto follow = [this] {
        // Qt flips a checkable item by itself on a click, so this puts the mark back to what the
        // model really holds. setChecked does not emit triggered, so refreshing a mark never runs
        // the command again.
        holdModeItem_->setChecked(model_.pushToReadEnabled());
        modifierOnlyItem_->setChecked(model_.modifierOnlyEnabled());
        wordTickItem_->setChecked(model_.wordTickEnabled());
    };
    // The signals report later changes only, so the initial marks need this direct call.
    follow();
    connect(&model_, &ReadingModel::shortcutModeChanged, this, follow);
    connect(&model_, &ReadingModel::soundPreferenceChanged, this, follow);
    // Diagnostics has no model signal here: after this first read the mark moves by a click or by
    // setDiagnosticsChecked.
    diagnosticsItem_->setChecked(CaptureDiagnostics::isEnabled(preferences));
    diagnosticsItem_->setToolTip(
        tr("Saves the text Skerra reads and the app's accessibility structure to files on this "
           "computer, for debugging. Records older than 7 days, and beyond the newest 200, are "
           "deleted."));
    // QMenu hides the tooltips of its actions by default, so this is needed in sessions with
    // pointer reading too.
    menu_->setToolTipsVisible(true);

    if (showIcon) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        icon_->setIcon(TrayIcon::make());
        // The icon does not take ownership of the menu. menu_ is declared before icon_, so the
        // icon is destroyed first and never points at a deleted menu; keep that order.
        icon_->setContextMenu(menu_.get());
        // A left click opens the same menu.
        connect(icon_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger) {
                        // popup returns at once, where exec would block inside the signal handler
                        // until the menu closes.
                        menu_->popup(QCursor::pos());
                    }
                });
        icon_->show();
    }
}

// Defined here because the header only forward-declares QMenu and QSystemTrayIcon, and unique_ptr
// needs the complete types to delete them.
TrayMenu::~TrayMenu() = default;

void TrayMenu::setToolTip(const QString& toolTip) {
    // Kept even when there is no icon, so toolTip() still answers.
    toolTip_ = toolTip;
    if (icon_) {
        icon_->setToolTip(toolTip_);
    }
}

void TrayMenu::setDiagnosticsChecked(bool checked) {
    diagnosticsItem_->setChecked(checked);
}

void TrayMenu::setTextCursorShortcutChecked(bool checked) {
    if (textCursorShortcutItem_) {
        textCursorShortcutItem_->setChecked(checked);
    }
}

} // namespace skerra
