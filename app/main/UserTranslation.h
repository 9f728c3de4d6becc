// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTranslator>

namespace skerra {

// The user's language for Skerra's texts and for Qt's own (the command line's "Usage:",
// the standard buttons), chosen from the locale's preferred languages and installed in the
// running application object while this lives. Without a translation for any of them the
// texts stay English.
class UserTranslation {
public:
    UserTranslation();
    ~UserTranslation();
    UserTranslation(const UserTranslation&) = delete;
    UserTranslation& operator=(const UserTranslation&) = delete;

private:
    QTranslator skerra_;
    QTranslator qt_;
};

} // namespace skerra
