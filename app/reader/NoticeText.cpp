// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/NoticeText.h"

#include <QCoreApplication>

namespace skerra {

namespace {

// Builds the notice for missing accessibility access. An empty name selects the general advice
// about restarting apps; otherwise the body names the application, and the single arg call fills
// both places marked %1. The title, button and action are the same either way.
NoticeText permission(const QString& application) {
    NoticeText notice;
    notice.title = QCoreApplication::translate("NoticeText", "Allow text access");
    notice.body =
        QCoreApplication::translate("NoticeText",
                                    "Allow Accessibility access to read text in other apps.") +
        QLatin1Char(' ') +
        (application.isEmpty()
             ? QCoreApplication::translate(
                   "NoticeText", "Restart Qt and Chromium apps once after switching it on.")
             : QCoreApplication::translate(
                   "NoticeText",
                   "Skerra cannot reach the desktop's accessibility service to read %1. "
                   "Choose Enable Accessibility, then restart %1 once.")
                   .arg(application));
    notice.button = QCoreApplication::translate("NoticeText", "Enable Accessibility");
    notice.action = NoticeText::Action::enableAccess;
    return notice;
}

} // namespace

// A diagnosis takes precedence: once there is one, its kind alone selects the notice and the error
// is not consulted. Without one, a permission error still gets a notice, and other errors return
// nullopt, which makes ReaderView show its one-line error instead.
std::optional<NoticeText>
NoticeText::forIssue(CaptureError error, const std::optional<ApplicationDiagnosis>& diagnosis) {
    if (!diagnosis) {
        if (error == CaptureError::permission) {
            return permission({});
        }
        return std::nullopt;
    }
    // Trimming first makes a name of nothing but spaces count as missing, so the texts below get
    // the generic wording instead of a gap.
    QString application = QString::fromStdString(diagnosis->name).trimmed();
    if (application.isEmpty()) {
        application = QCoreApplication::translate("NoticeText", "this app");
    }
    // Cases that offer no step set only the title and body and leave the button and action as
    // constructed.
    NoticeText notice;
    switch (diagnosis->kind) {
    case ApplicationDiagnosis::Kind::noAccessibility:
        // The name has been filled in by now, so this takes the wording that names the
        // application, unlike the call without a diagnosis.
        return permission(application);
    case ApplicationDiagnosis::Kind::restartOnce:
        notice.title =
            QCoreApplication::translate("NoticeText", "Restart %1 once").arg(application);
        notice.body =
            QCoreApplication::translate(
                "NoticeText",
                "%1 started before accessibility was on, so it shows Skerra no text. Quit "
                "%1 and start it again: from then on Skerra reads it.")
                .arg(application);
        break;
    case ApplicationDiagnosis::Kind::makeReadable:
        notice.title =
            QCoreApplication::translate("NoticeText", "Make %1 readable").arg(application);
        notice.body = QCoreApplication::translate(
                          "NoticeText",
                          "%1 is built on Chromium, which shows its pages to Skerra only when "
                          "started with an accessibility option. Skerra can add the option to its "
                          "menu entry; then restart %1.")
                          .arg(application);
        notice.button = QCoreApplication::translate("NoticeText", "Make readable");
        // The notice only carries the action; ReaderView turns it into a signal when the button is
        // clicked.
        notice.action = Action::makeReadable;
        break;
    case ApplicationDiagnosis::Kind::publishesNoText:
        notice.title =
            QCoreApplication::translate("NoticeText", "%1 publishes no text").arg(application);
        notice.body = QCoreApplication::translate(
                          "NoticeText",
                          "%1 has no accessibility support, so no reader can read its text. Copy "
                          "the text and choose Read clipboard in Skerra's menu.")
                          .arg(application);
        break;
    }
    return notice;
}

} // namespace skerra
