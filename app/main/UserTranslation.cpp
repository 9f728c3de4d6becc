// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace skerra {

// Loads one catalogue for Skerra's texts and one for Qt's, installing each only if it loaded, so
// either may be missing. The application object must exist before this one and outlive it.
UserTranslation::UserTranslation() {
    const QLocale locale;
    // Skerra's translations are built into the program (resource prefix in CMakeLists).
    if (skerra_.load(locale, QStringLiteral("skerra"), QStringLiteral("_"),
                     QStringLiteral(":/translations"))) {
        QCoreApplication::installTranslator(&skerra_);
    }
    if (qt_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qt_);
    }
}

// Removing a translator that was never installed does nothing, so no record of the loads is
// needed.
UserTranslation::~UserTranslation() {
    QCoreApplication::removeTranslator(&qt_);
    QCoreApplication::removeTranslator(&skerra_);
}

} // namespace skerra
