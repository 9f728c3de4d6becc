// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/CaptureDiagnostics.h"

#include "skerra/capture/CaptureTraceJson.h"
#include "skerra/core/CaptureLogRetention.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace skerra {

namespace fs = std::filesystem;

namespace {

// Creates `folder` and any missing parents with mode 0700; existing folders are left as
// they are.
void createPrivateFolders(const fs::path& folder) {
    // Grows the path one part at a time: for /home/u/logs it tests /, /home, /home/u and then
    // /home/u/logs, and creates those that are missing, so a parent exists before its child.
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (partial.empty() || fs::exists(partial)) {
            continue;
        }
        // EEXIST is accepted because another process may create the folder between the test and
        // this call. The umask can take bits away from the mode given here, so it is set again
        // afterwards.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            throw std::system_error(errno, std::generic_category(),
                                    "cannot create " + partial.string());
        }
        ::chmod(partial.c_str(), 0700);
    }
}

// Writes `data` to a temporary file beside `target` and moves it into place.
void writeAtomically(const fs::path& target, const std::string& data) {
    // The temporary file lies in the target's own folder because a rename is atomic only within
    // one file system. For a.json the pattern is .a.json.XXXXXX, and mkstemp writes the chosen
    // name back into it for the rename and unlink below.
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot write " + target.string());
    }
    std::size_t written = 0;
    int error = 0;
    // write() may take less than it is given. Of 10000 bytes it might accept 4096, and the next
    // round then goes on at offset 4096 with 5904 left.
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so that after a crash the final name does not stand for data that
    // had not reached the disk.
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    // The descriptor is closed even after a failure, but an earlier error is kept as the one to
    // report.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(pattern.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    // The error was copied from errno at the failing call, since the clean-up may change errno.
    // The temporary file is removed and the target is left as it was.
    if (error != 0) {
        ::unlink(pattern.c_str());
        throw std::system_error(error, std::generic_category(), "cannot write " + target.string());
    }
}

// A file's modification time on the system clock. A file system can date a file further
// from now than the clock reaches (some 292 years either side): such a date is the clock's
// last moment, kept like any other from the future, or the distant past, which goes first.
std::chrono::system_clock::time_point modificationTime(const timespec& modified) {
    using Clock = std::chrono::system_clock;
    using std::chrono::seconds;
    constexpr auto latest = std::chrono::duration_cast<seconds>(Clock::duration::max()).count();
    constexpr auto earliest = std::chrono::duration_cast<seconds>(Clock::duration::min()).count();
    // Comparing whole seconds first avoids overflow in the conversion below. With a 64-bit
    // nanosecond clock the last whole second is 9223372036, and adding 0.9 s to it would already
    // pass the maximum, so equality is caught too.
    if (modified.tv_sec >= latest) {
        return Clock::time_point::max();
    }
    if (modified.tv_sec <= earliest) {
        return CaptureLogRecord::distantPast();
    }
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        seconds(modified.tv_sec) + std::chrono::nanoseconds(modified.tv_nsec)));
}

} // namespace

// save() is the entry point after a capture: it writes one trace to a file in the folder and then
// prunes old ones. Failures there go to the log rather than to the caller.
CaptureDiagnostics::CaptureDiagnostics(fs::path folder, LogSink& log)
    : folder_(std::move(folder))
    , log_(log) {}

// A missing setting or one of another type counts as off; even the string "true" does not turn the
// traces on.
bool CaptureDiagnostics::isEnabled(const PreferenceStore& preferences) {
    const auto value = preferences.value(settingKey);
    return value && value->is_boolean() && value->get<bool>();
}

fs::path CaptureDiagnostics::defaultFolder() {
    fs::path base;
    // Only an absolute path is accepted, as the XDG base directory rules ask. With
    // XDG_DATA_HOME=data and HOME=/home/u the folder becomes
    // /home/u/.local/share/Skerra/CaptureLogs.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = fs::path(home) / ".local" / "share";
    } else {
        base = fs::temp_directory_path();
    }
    return base / "Skerra" / "CaptureLogs";
}

std::string CaptureDiagnostics::fileName(const CaptureTrace& trace) {
    return CaptureLogRetention::fileName(trace.requestID.string(), trace.id.string());
}

void CaptureDiagnostics::save(const CaptureTrace& trace) {
    try {
        createPrivateFolders(folder_);
        const std::string data = CaptureTraceJson::write(trace);
        const fs::path file = folder_ / fileName(trace);
        writeAtomically(file, data);
        if (::chmod(file.c_str(), 0600) != 0) {
            throw std::system_error(errno, std::generic_category(),
                                    "cannot set the permissions of " + file.string());
        }
    } catch (const std::exception& error) {
        log_.write(LogSink::Level::error, "diagnostics",
                   std::string("Capture log could not be saved: ") + error.what());
    }
    // Outside the try block, so old logs are still pruned when this one could not be saved.
    pruneExisting();
}

void CaptureDiagnostics::pruneExisting() {
    // The overload with an error code does not throw; a folder that cannot be examined is treated
    // like a missing one.
    std::error_code ignored;
    if (!fs::exists(folder_, ignored)) {
        return;
    }
    try {
        prune(folder_, std::chrono::system_clock::now());
    } catch (const std::exception& error) {
        log_.write(LogSink::Level::error, "diagnostics",
                   std::string("Capture logs could not be pruned: ") + error.what());
    }
}

// Works in two passes, first dating the log files and then deleting the expired ones, so an error
// while dating ends the call before any file is removed. Files whose names are not log names are
// left alone.
void CaptureDiagnostics::prune(const fs::path& folder, std::chrono::system_clock::time_point now) {
    std::vector<CaptureLogRecord> records;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!CaptureLogRetention::isLogFileName(name)) {
            continue;
        }
        // One look at the file tells both whether it is a folder and its date.
        struct stat status {};
        if (::stat(entry.path().c_str(), &status) != 0) {
            const int error = errno;
            // The file went away after it was listed, or is a link without a target. It is
            // recorded with the oldest date instead of ending the pruning.
            if (error == ENOENT) {
                records.push_back({name, CaptureLogRecord::distantPast()});
                continue;
            }
            throw fs::filesystem_error("cannot read the date of", entry.path(),
                                       std::error_code(error, std::generic_category()));
        }
        if (S_ISDIR(status.st_mode)) {
            continue;
        }
        records.push_back({name, modificationTime(status.st_mtim)});
    }
    // One file that cannot be deleted does not keep the others from being deleted; the first error
    // is held back and thrown after the loop.
    std::optional<fs::filesystem_error> first;
    for (const std::string& name : CaptureLogRetention::expired(records, now)) {
        std::error_code error;
        fs::remove(folder / name, error);
        if (error && error != std::errc::no_such_file_or_directory && !first) {
            first = fs::filesystem_error("cannot delete", folder / name, error);
        }
    }
    if (first) {
        throw *first;
    }
}

} // namespace skerra
