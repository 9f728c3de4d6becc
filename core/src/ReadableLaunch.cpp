// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ReadableLaunch.h"

#include "skerra/core/DesktopExec.h"

#include <array>

namespace skerra::ReadableLaunch {

namespace {

// Recognises programs built on Chromium, by name or by the files in their folder, and derives from
// a desktop entry a copy whose Exec lines carry an extra option. The copy starts as the parsed
// entry, has the Exec values of its main and action groups passed through withOption, then gains
// the mark that isOwn looks for. hasOption visits the same groups, so both agree on which Exec
// lines count.
constexpr std::string_view mainGroup = "Desktop Entry";

// Searching backwards from position 0 tests for a prefix only, so a group that merely contains the
// words does not match.
bool isExecGroup(std::string_view group) {
    return group == mainGroup || group.rfind("Desktop Action ", 0) == 0;
}

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

bool isTrue(const std::optional<std::string>& value) {
    return value && (*value == "true" || *value == "1");
}

// The Exec value with the option after its program, or absent when it cannot be read.
std::optional<std::string> withOption(const std::string& written) {
    const auto exec = DesktopExec::parse(written);
    if (!exec) {
        return std::nullopt;
    }
    // Returning the value untouched keeps the option from being added twice.
    if (exec->has(option)) {
        return written;
    }
    const auto index = exec->programIndex();
    if (!index) {
        return std::nullopt;
    }
    // The offset counts in the raw value, so the splice keeps quoting and field codes as written:
    // in "brave %U" it is 5, and the remaining " %U" brings its own space.
    const std::size_t at = exec->arguments[*index].writtenEnd;
    return written.substr(0, at) + ' ' + std::string(option) + written.substr(at);
}

} // namespace

bool isChromiumBrowser(std::string_view programName) {
    const std::string name = lowered(programName);
    // Channels and packagings add a suffix: google-chrome-stable, brave-browser-beta.
    static constexpr std::array<std::string_view, 8> stems = {
        "chromium", "chromium-browser", "google-chrome", "microsoft-edge",
        "brave",    "brave-browser",    "vivaldi",       "opera"};
    for (const std::string_view stem : stems) {
        // The hyphen must follow the stem directly: "opera-beta" matches, "operator" does not. The
        // size test keeps the index inside the name.
        if (name == stem || (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
                             name[stem.size()] == '-')) {
            return true;
        }
    }
    return false;
}

bool holdsChromiumEngine(std::string_view folder,
                         const std::function<bool(const std::string&)>& exists) {
    const std::string base = std::string(folder) + '/';
    // The resource pack counts only together with a snapshot under either name, while one of the
    // archives below is enough alone.
    if (exists(base + "resources.pak") &&
        (exists(base + "v8_context_snapshot.bin") || exists(base + "snapshot_blob.bin"))) {
        return true;
    }
    return exists(base + "resources/app.asar") || exists(base + "resources/electron.asar");
}

std::optional<std::string> program(const DesktopEntry& entry) {
    const auto written = entry.value(mainGroup, "Exec");
    if (!written) {
        return std::nullopt;
    }
    const auto exec = DesktopExec::parse(*written);
    if (!exec) {
        return std::nullopt;
    }
    const auto index = exec->programIndex();
    if (!index) {
        return std::nullopt;
    }
    return exec->arguments[*index].text;
}

bool isOwn(const DesktopEntry& entry) {
    return isTrue(entry.value(mainGroup, markKey));
}

bool isLaunchable(const DesktopEntry& entry) {
    return entry.value(mainGroup, "Type") == "Application" &&
           !isTrue(entry.value(mainGroup, "Hidden")) && entry.value(mainGroup, "Exec");
}

bool hasOption(const DesktopEntry& entry) {
    // An Exec value that cannot be parsed makes this false; with no Exec line visited it stays
    // true.
    bool every = true;
    DesktopEntry probe = entry;
    probe.rewrite("Exec", isExecGroup, [&every](const std::string& written) {
        const auto exec = DesktopExec::parse(written);
        every = every && exec && exec->has(option);
        return written;
    });
    return every;
}

std::optional<std::string> readableCopy(const DesktopEntry& entry, std::string_view source) {
    if (!entry.value(mainGroup, "Exec")) {
        return std::nullopt;
    }
    // One unreadable Exec, even in an action group, discards the whole copy, so no partly changed
    // entry is returned.
    bool readable = true;
    DesktopEntry copy = entry;
    copy.rewrite("Exec", isExecGroup, [&readable](const std::string& written) {
        auto changed = withOption(written);
        readable = readable && changed.has_value();
        return changed.value_or(written);
    });
    if (!readable) {
        return std::nullopt;
    }
    copy.add(mainGroup, markKey, "true");
    // Comments go on top, so the last one added comes first.
    copy.comment("'skerra --undo-make-readable' (or Skerra's tray menu) removes it again.");
    copy.comment("Written by Skerra from " + std::string(source) +
                 ": the same entry, started with " + std::string(option) +
                 " so that Skerra can read its pages.");
    return copy.text();
}

} // namespace skerra::ReadableLaunch
