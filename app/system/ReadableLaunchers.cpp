// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/ReadableLaunchers.h"

#include "skerra/core/DesktopEntry.h"
#include "skerra/core/ReadableLaunch.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <optional>

namespace skerra {

namespace {

// Desktop entries are a few kilobytes; anything far larger is not one.
constexpr qint64 largestEntry = 1024 * 1024;

std::optional<DesktopEntry> readEntry(const QString& path) {
    QFile file(path);
    // A missing file has size 0 and passes the first test; it is open() that rejects it.
    if (file.size() > largestEntry || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    return DesktopEntry::parse(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QString nameOf(const DesktopEntry& entry, const QString& path) {
    const auto name = entry.value("Desktop Entry", "Name");
    // An entry without a name is called after its file: "org.example.App.desktop" gives
    // "org.example.App".
    return name ? QString::fromStdString(*name) : QFileInfo(path).completeBaseName();
}

bool fileExists(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isFile();
}

// True when the program runs Chromium's engine: a Chromium-based browser by its name (the
// one written, or the one a link leads to), or a program with the engine beside it, also one
// level up for the launcher scripts that Electron applications keep in bin/.
bool runsChromium(const QString& written) {
    const QString path =
        written.contains(QLatin1Char('/')) ? written : QStandardPaths::findExecutable(written);
    // Tested before the path is known to exist, so a browser's name is enough even when the
    // program is not on the PATH.
    if (ReadableLaunch::isChromiumBrowser(QFileInfo(written).fileName().toStdString())) {
        return true;
    }
    if (path.isEmpty()) {
        return false;
    }
    // Follows every link to the real file, since the engine lies beside that one and not beside a
    // link in a folder such as /usr/bin.
    const QFileInfo real(QFileInfo(path).canonicalFilePath());
    if (!real.exists()) {
        return false;
    }
    if (ReadableLaunch::isChromiumBrowser(real.fileName().toStdString())) {
        return true;
    }
    const QDir folder = real.absoluteDir();
    // For /opt/app/bin/app this looks in /opt/app/bin and then, because the folder is called bin,
    // in /opt/app.
    return ReadableLaunch::holdsChromiumEngine(folder.absolutePath().toStdString(), fileExists) ||
           (folder.dirName() == QLatin1String("bin") &&
            ReadableLaunch::holdsChromiumEngine(
                QFileInfo(folder.absolutePath()).absolutePath().toStdString(), fileExists));
}

QString translated(const char* text) {
    return QCoreApplication::translate("ReadableLaunchers", text);
}

} // namespace

ReadableLaunchers::ReadableLaunchers(QString dataHome, QStringList dataDirs)
    : dataHome_(std::move(dataHome))
    , dataDirs_(std::move(dataDirs)) {}

ReadableLaunchers ReadableLaunchers::fromEnvironment() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG base directory rules ask for absolute paths, so a relative value is treated as if it
    // were unset.
    if (home.isEmpty() || QDir::isRelativePath(home)) {
        home = QDir::homePath() + QStringLiteral("/.local/share");
    }
    QStringList dirs;
    for (const QString& dir :
         qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!QDir::isRelativePath(dir)) {
            dirs << dir;
        }
    }
    // Also reached when the variable held nothing but relative paths.
    if (dirs.isEmpty()) {
        dirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    }
    return ReadableLaunchers(home, dirs);
}

QString ReadableLaunchers::userFolder() const {
    return dataHome_ + QStringLiteral("/applications");
}

// Walks the system's menu entries in order of precedence and writes a changed copy into the user's
// folder for each Chromium-based program that lacks the option. One entry's failure is noted in
// errors and the walk goes on. Running it again is harmless: copies that are already up to date
// are neither written nor reported.
ReadableLaunchers::Result ReadableLaunchers::make() const {
    Result result;
    const QDir user(userFolder());
    QSet<QString> seen;
    for (const QString& dataDir : dataDirs_) {
        const QDir system(dataDir + QStringLiteral("/applications"));
        // The user's folder may itself be listed among the data folders; its files are where
        // copies go and must not become sources.
        if (!system.exists() || system.canonicalPath() == user.canonicalPath()) {
            continue;
        }
        QDirIterator files(system.path(), {QStringLiteral("*.desktop")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString source = files.next();
            // The desktop file ID is the path below applications/; the first folder that has
            // it wins.
            const QString id = system.relativeFilePath(source);
            if (seen.contains(id)) {
                continue;
            }
            // Marked before the entry is examined, so one that is unreadable or needs no copy
            // still hides entries with the same ID in later folders, just as it does in the menu.
            seen.insert(id);
            const auto entry = readEntry(source);
            if (!entry || !ReadableLaunch::isLaunchable(*entry) ||
                ReadableLaunch::hasOption(*entry)) {
                continue;
            }
            const auto program = ReadableLaunch::program(*entry);
            if (!program || !runsChromium(QString::fromStdString(*program))) {
                continue;
            }
            const auto copy = ReadableLaunch::readableCopy(*entry, source.toStdString());
            if (!copy) {
                continue;
            }
            // The ID may contain folders, as in "vendor/app.desktop", which is why the target's
            // own folder is made further down.
            const QString target = user.filePath(id);
            const Change change{target, nameOf(*entry, source)};
            if (QFileInfo::exists(target)) {
                const auto existing = readEntry(target);
                // Only a file that carries Skerra's mark may be overwritten. One that cannot be
                // read or parsed cannot show the mark, so it counts as the user's and is kept.
                if (!existing || !ReadableLaunch::isOwn(*existing)) {
                    result.kept << change;
                    continue;
                }
                if (existing->text() == *copy) {
                    continue;
                }
            }
            if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
                result.errors << translated("%1: cannot make its folder").arg(target);
                continue;
            }
            // Until commit() succeeds an existing copy stays as it was, so a full disk does not
            // leave a broken menu entry behind.
            QSaveFile file(target);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(copy->data(), static_cast<qint64>(copy->size())) !=
                    static_cast<qint64>(copy->size()) ||
                !file.commit()) {
                result.errors << QStringLiteral("%1: %2").arg(target, file.errorString());
                continue;
            }
            result.changes << change;
        }
    }
    return result;
}

// Searches the user's folder rather than the system's entries, so copies whose application has
// since been uninstalled are removed too. Files without Skerra's mark are passed over and, unlike
// in make(), not listed as kept.
ReadableLaunchers::Result ReadableLaunchers::undo() const {
    Result result;
    QDirIterator files(userFolder(), {QStringLiteral("*.desktop")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const auto entry = readEntry(path);
        if (!entry || !ReadableLaunch::isOwn(*entry)) {
            continue;
        }
        QFile file(path);
        if (!file.remove()) {
            result.errors << QStringLiteral("%1: %2").arg(path, file.errorString());
            continue;
        }
        // The name comes from the entry parsed before the file was deleted, so it is still at
        // hand.
        result.changes << Change{path, nameOf(*entry, path)};
    }
    return result;
}

// Puts a result into words for the user; made tells whether it came from make() or undo(). Errors
// do not appear in the lines, so the caller has to show them itself.
QStringList ReadableLaunchers::describe(const Result& result, bool made) {
    QStringList lines;
    for (const Change& change : result.changes) {
        // Both values go into one arg() call, so a path that happens to contain "%2" is not filled
        // in a second time.
        lines << (made ? translated("wrote %1 (%2)") : translated("removed %1 (%2)"))
                     .arg(change.path, change.name);
    }
    for (const Change& change : result.kept) {
        lines << translated("kept %1 (%2): it is your own file, not Skerra's")
                     .arg(change.path, change.name);
    }
    // Errors count here as well: after a failed write, saying that there was nothing to do would
    // be wrong.
    if (result.changes.isEmpty() && result.kept.isEmpty() && result.errors.isEmpty()) {
        lines << (made ? translated("nothing to write: no installed Chromium-based browser or "
                                    "Electron application needs the launch option")
                       : translated("nothing to remove: Skerra wrote no menu entries"));
    }
    return lines;
}

} // namespace skerra
