// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/DesktopEntry.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace skerra {

// The launch option that makes a Chromium-based browser or an Electron application publish
// its pages to assistive technologies from its start, and the user-level copies of their
// desktop entries that add it. The rules are pure; finding and writing files is the caller's.
namespace ReadableLaunch {

inline constexpr std::string_view option = "--force-renderer-accessibility";
// The key that marks a desktop entry as written by Skerra, in its [Desktop Entry] group.
inline constexpr std::string_view markKey = "X-Skerra-Readable";

// True for the program names of the Chromium-based browsers (chromium, google-chrome-stable,
// microsoft-edge, brave-browser, vivaldi, opera and their channels).
bool isChromiumBrowser(std::string_view programName);

// True when the folder holds a Chromium engine of its own, as every Electron application's
// does: its resource pack beside a V8 snapshot, or the application archive in resources/.
// `exists` answers whether a path names a file.
bool holdsChromiumEngine(std::string_view folder,
                         const std::function<bool(const std::string&)>& exists);

// The program the entry's main Exec line runs, as written there (a name looked up on PATH or
// a path); absent for an entry that runs nothing a launcher would start.
std::optional<std::string> program(const DesktopEntry& entry);

// True when the entry is one Skerra wrote.
bool isOwn(const DesktopEntry& entry);
// True when a launcher shows or starts the entry: an application, not hidden.
bool isLaunchable(const DesktopEntry& entry);
// True when every Exec line already passes the option.
bool hasOption(const DesktopEntry& entry);

// The user-level copy of ENTRY (read from SOURCE) whose every Exec line, the actions' too,
// passes the option right after the program, marked as Skerra's with a comment that names
// the source and the way back. Absent when an Exec line cannot be read.
std::optional<std::string> readableCopy(const DesktopEntry& entry, std::string_view source);

} // namespace ReadableLaunch

} // namespace skerra
