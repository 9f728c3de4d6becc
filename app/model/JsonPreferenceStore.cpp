// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/model/JsonPreferenceStore.h"

#include "skerra/app/timing/FileDescriptor.h"

#include <QLoggingCategory>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace skerra {

namespace {

// Keeps preferences as one JSON object in memory and mirrors it to a file. The constructor reads
// the file once through load(); after that, lookups are answered from values_ alone, while
// setValue() and a removeValue() that removed something rewrite the whole file before returning. A
// file that cannot be read or holds no JSON object is renamed out of the way, and if that fails
// too, writable_ goes false and changes stay in memory. The accessors and setters lock mutex_;
// write() relies on its caller's lock, and load() and moveAside() run inside the constructor.
Q_LOGGING_CATEGORY(preferencesLog, "skerra.preferences")

std::string errorText(int error) {
    return std::generic_category().message(error);
}

// Reads the whole file; nothing when it does not exist. Throws std::system_error on any
// other failure to read it.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isValid()) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw std::system_error(errno, std::generic_category(), "cannot open");
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "cannot read");
        }
        if (got == 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// A single write may take only part of the data, so the loop drops what was accepted and offers
// the rest. On false, errno still holds the reason, which write() reports.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

} // namespace

JsonPreferenceStore::JsonPreferenceStore(std::filesystem::path path)
    : path_(std::move(path)) {
    load();
}

std::filesystem::path JsonPreferenceStore::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string homeText = home != nullptr ? home : "";
    if (homeText.empty()) {
        // Consulted only when HOME is unset or empty. The entry belongs to the C library and a
        // later lookup may overwrite it, so the directory is copied at once.
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir) {
            homeText = entry->pw_dir;
        }
    }
    return defaultPath(xdg != nullptr ? xdg : "", homeText);
}

std::filesystem::path JsonPreferenceStore::defaultPath(std::string_view xdgConfigHome,
                                                       std::string_view home) {
    std::filesystem::path base(xdgConfigHome);
    // An empty or relative XDG value is ignored: with "" and a home of /home/x the result is
    // /home/x/.config/skerra/preferences.json.
    if (!base.is_absolute()) {
        base = std::filesystem::path(home) / ".config";
    }
    return base / "skerra" / "preferences.json";
}

std::optional<std::filesystem::path> JsonPreferenceStore::damagedCopy() const {
    const std::lock_guard lock(mutex_);
    return damagedCopy_;
}

std::string JsonPreferenceStore::lastError() const {
    const std::lock_guard lock(mutex_);
    return lastError_;
}

std::optional<nlohmann::json> JsonPreferenceStore::value(std::string_view key) const {
    const std::lock_guard lock(mutex_);
    const auto found = values_.find(std::string(key));
    if (found == values_.end()) {
        return std::nullopt;
    }
    return *found;
}

void JsonPreferenceStore::setValue(std::string_view key, const nlohmann::json& value) {
    const std::lock_guard lock(mutex_);
    // The new value stays in memory even when saving fails. The caller learns of that only through
    // lastError(), and the next successful save writes it along with everything else.
    values_[std::string(key)] = value;
    write();
}

void JsonPreferenceStore::removeValue(std::string_view key) {
    const std::lock_guard lock(mutex_);
    if (values_.erase(std::string(key)) > 0) {
        write();
    }
}

void JsonPreferenceStore::load() {
    std::optional<std::string> text;
    try {
        text = readFile(path_);
    } catch (const std::system_error& error) {
        // An existing file that cannot be read is treated like a damaged one, so that a later save
        // does not replace contents nobody has seen.
        moveAside(error.what());
        return;
    }
    // A missing file is the normal first start: nothing is reported and the store stays writable.
    if (!text) {
        return;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value. An empty file
    // ends up there as well.
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        moveAside("not valid JSON");
    } else if (!parsed.is_object()) {
        moveAside("not a JSON object");
    } else {
        values_ = std::move(parsed);
    }
}

void JsonPreferenceStore::moveAside(const std::string& reason) {
    const std::string stem = path_.filename().string() + ".damaged-" + utcStamp();
    std::filesystem::path target = path_.parent_path() / stem;
    std::error_code ignored;
    // rename() would silently replace an earlier copy made in the same second, so a taken name
    // gets -2, then -3 and so on. If the check itself fails, exists() returns false and the loop
    // ends.
    for (int attempt = 2; std::filesystem::exists(target, ignored); ++attempt) {
        target = path_.parent_path() / (stem + "-" + std::to_string(attempt));
    }
    if (::rename(path_.c_str(), target.c_str()) == 0) {
        damagedCopy_ = target;
        lastError_ = "damaged preferences (" + reason + ") moved to " + target.string();
        qCWarning(preferencesLog, "%s: %s", path_.c_str(), lastError_.c_str());
    } else {
        // The damaged file is still in place, and this keeps write() from replacing it.
        writable_ = false;
        lastError_ = "damaged preferences (" + reason +
                     ") could not be moved aside: " + errorText(errno) +
                     "; changes are kept in memory only";
        qCCritical(preferencesLog, "%s: %s", path_.c_str(), lastError_.c_str());
    }
}

void JsonPreferenceStore::write() {
    if (!writable_) {
        return;
    }
    const std::filesystem::path folder = path_.parent_path();
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);

    // The temporary file sits in the same folder because rename() replaces a file atomically only
    // within one file system. mkstemp() fills in the X characters in place, so the string must be
    // modifiable and afterwards holds the real name.
    std::string temporary = (folder / ("." + path_.filename().string() + ".XXXXXX")).string();
    FileDescriptor file(::mkstemp(temporary.data()));
    // The error number is passed in as an argument, so it is read before unlink() can change
    // errno.
    const auto fail = [&](const char* step, int error, bool created) {
        if (created) {
            ::unlink(temporary.c_str());
        }
        lastError_ = std::string(step) + ": " + errorText(error);
        qCWarning(preferencesLog, "cannot save %s: %s", path_.c_str(), lastError_.c_str());
    };
    if (!file.isValid()) {
        fail("cannot create a temporary file", errno, false);
        return;
    }
    // Strings that are not valid UTF-8 are saved with replacement characters, not rejected.
    const std::string text =
        values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!writeAll(file.get(), text)) {
        fail("cannot write", errno, true);
        return;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete contents.
    if (::fsync(file.get()) != 0) {
        fail("cannot flush", errno, true);
        return;
    }
    // Closing can still report a failed write, so it is checked while the old file is untouched.
    if (!file.reset()) {
        fail("cannot close", errno, true);
        return;
    }
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        fail("cannot replace the file", errno, true);
        return;
    }
    // Makes the rename itself durable.
    if (FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        directory.isValid()) {
        ::fsync(directory.get());
    }
    // This also clears a message left by moveAside(); damagedCopy_ keeps the location of the moved
    // file.
    lastError_.clear();
}

} // namespace skerra
