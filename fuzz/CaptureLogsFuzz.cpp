// SPDX-License-Identifier: GPL-3.0-or-later
// The capture log folder as the file system hands it over: entries of any name, files and
// folders, dated anywhere a file system lets a date be set. Pruning ends without a fault;
// what stays is at most the newest 200 log files of the last seven days, and nothing that
// is not a log file is touched.
#include "FuzzInput.h"
#include "skerra/capture/CaptureDiagnostics.h"
#include "skerra/core/CaptureLogRetention.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace skerra;
namespace fs = std::filesystem;

namespace {

// A folder of its own for the logs, removed when the fuzzer ends.
struct TemporaryFolder {
    TemporaryFolder() {
        if (::mkdtemp(path.data()) == nullptr) {
            fuzz::fail("cannot create " + path);
        }
    }
    ~TemporaryFolder() { fs::remove_all(path); }

    std::string path = fs::temp_directory_path() / "skerra-fuzz-capture-logs.XXXXXX";
};

// Takes `count` bytes from the front of `input` as a little-endian number (fewer when the
// input ends).
std::uint64_t take(std::string_view& input, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count && !input.empty(); ++i) {
        value |= std::uint64_t{static_cast<unsigned char>(input.front())} << (8 * i);
        input.remove_prefix(1);
    }
    return value;
}

// One entry: a kind byte (bit 0: a folder; bit 1: a log file name made by the store, not
// taken from the input; bits 2–3: how its date is given), a name length and name bytes,
// then the date.
struct Entry {
    std::string name;
    bool folder = false;
    timespec modified{};
};

std::optional<Entry> takeEntry(std::string_view& input, std::int64_t now) {
    if (input.empty()) {
        return std::nullopt;
    }
    const auto kind = static_cast<unsigned>(take(input, 1));
    Entry entry;
    entry.folder = (kind & 1) != 0;
    if ((kind & 2) != 0) {
        entry.name = CaptureLogRetention::fileName(std::to_string(take(input, 2)), "log");
    } else {
        const std::size_t length = std::min<std::size_t>(take(input, 1) % 64, input.size());
        entry.name.assign(input.substr(0, length));
        input.remove_prefix(length);
        // The file system holds no '/' or NUL in a name.
        for (char& c : entry.name) {
            if (c == '/' || c == '\0') {
                c = '_';
            }
        }
    }
    switch ((kind >> 2) & 3) {
    case 0: // seconds before now
        entry.modified.tv_sec = now - static_cast<std::int64_t>(take(input, 3));
        break;
    case 1: // any date at all
        entry.modified.tv_sec = static_cast<std::int64_t>(take(input, 8));
        break;
    default: // now, give or take a second
        entry.modified.tv_sec = now + static_cast<std::int64_t>(take(input, 1) % 3) - 1;
        break;
    }
    entry.modified.tv_nsec = static_cast<long>(take(input, 4) % 1'000'000'000);
    return entry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TemporaryFolder logs;
    std::string_view input = fuzz::bytes(data, size);
    const fs::path folder(logs.path);
    fs::remove_all(folder);
    fs::create_directory(folder);

    // "Now" moves from 1970 to 2242, inside what the system clock holds.
    const auto now = std::chrono::system_clock::time_point(
        std::chrono::seconds(static_cast<std::int64_t>(take(input, 4)) * 2));
    const std::int64_t nowSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();

    std::set<std::string> others;
    std::size_t logFiles = 0;
    while (const std::optional<Entry> entry = takeEntry(input, nowSeconds)) {
        if (entry->name.empty() || entry->name == "." || entry->name == ".." ||
            fs::exists(fs::symlink_status(folder / entry->name))) {
            continue;
        }
        const fs::path path = folder / entry->name;
        if (entry->folder) {
            if (::mkdir(path.c_str(), 0700) != 0) {
                continue;
            }
        } else {
            const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0) {
                continue;
            }
            ::close(fd);
        }
        // A date the file system cannot hold is refused or clamped; either is what a real
        // folder would show.
        const timespec times[2] = {entry->modified, entry->modified};
        (void)::utimensat(AT_FDCWD, path.c_str(), times, 0);
        if (entry->folder || !CaptureLogRetention::isLogFileName(entry->name)) {
            others.insert(entry->name);
        } else {
            ++logFiles;
        }
    }

    try {
        CaptureDiagnostics::prune(folder, now);
    } catch (const fs::filesystem_error& error) {
        fuzz::fail(std::string("pruning a readable folder failed: ") + error.what());
    }

    std::size_t keptLogs = 0;
    std::set<std::string> keptOthers;
    for (const fs::directory_entry& kept : fs::directory_iterator(folder)) {
        const std::string name = kept.path().filename().string();
        if (kept.is_directory() || !CaptureLogRetention::isLogFileName(name)) {
            keptOthers.insert(name);
            continue;
        }
        ++keptLogs;
        struct stat status {};
        fuzz::check(::stat(kept.path().c_str(), &status) == 0, "a kept log has a date");
        fuzz::check(static_cast<double>(status.st_mtim.tv_sec) >=
                        static_cast<double>(nowSeconds) - CaptureLogRetention::maximumAge - 1,
                    "no kept log is older than seven days");
    }
    fuzz::check(keptOthers == others, "what is not a log file is never deleted");
    fuzz::check(keptLogs <= std::min<std::size_t>(logFiles, CaptureLogRetention::maximumCount),
                "at most the newest 200 log files stay");
    return 0;
}
