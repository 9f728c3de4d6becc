// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace skerra {

// The user's menu entries that start Chromium-based browsers and Electron applications with
// their pages published from the start: a copy of each installed application's desktop entry
// under $XDG_DATA_HOME/applications (same desktop file ID, so it takes the system entry's
// place in every menu) with the launch option added, marked as Skerra's; and the way back,
// which removes only files Skerra marked. Nothing outside that folder is written, and a
// user's own file there is never replaced.
class ReadableLaunchers {
public:
    struct Change {
        // The file written or removed, and the application's name from its entry.
        QString path;
        QString name;
    };
    struct Result {
        QList<Change> changes;
        // Entries whose user-level file is the user's own, left as they are.
        QList<Change> kept;
        // Files that could not be written or removed, with why.
        QStringList errors;
    };

    // dataHome: where the user's data lives ($XDG_DATA_HOME); dataDirs: the system's data
    // folders in order of precedence ($XDG_DATA_DIRS).
    ReadableLaunchers(QString dataHome, QStringList dataDirs);
    // The folders the XDG base directory variables name, with their defaults.
    static ReadableLaunchers fromEnvironment();

    // Writes the copies for the installed applications that need one (refreshing Skerra's
    // earlier copies from their system entry).
    Result make() const;
    // Removes every copy Skerra wrote.
    Result undo() const;

    // The one-line report of a result, one line per change ("wrote PATH (NAME)").
    static QStringList describe(const Result& result, bool made);

private:
    QString userFolder() const;

    QString dataHome_;
    QStringList dataDirs_;
};

} // namespace skerra
