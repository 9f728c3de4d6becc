// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/ApplicationDiagnosis.h"
#include "skerra/capture/CaptureError.h"

#include <QString>
#include <optional>

namespace skerra {

// The words of a notice that tells the user what to do about a capture that found nothing:
// the permission notice, and every notice that names the application and its step. Plain
// capture errors keep their one-line titles.
struct NoticeText {
    // What the notice's button does.
    enum class Action { none, enableAccess, makeReadable };

    QString title;
    QString body;
    // Empty when the notice has no button.
    QString button;
    Action action = Action::none;

    // The notice for `error` and what is known of the application; absent where the plain
    // one-line notice stands (no diagnosis, and not the permission case).
    static std::optional<NoticeText> forIssue(CaptureError error,
                                              const std::optional<ApplicationDiagnosis>& diagnosis);
};

} // namespace skerra
