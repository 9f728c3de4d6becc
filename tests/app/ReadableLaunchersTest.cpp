// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/ReadableLaunchers.h"

#include "TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace skerra {
namespace {

using testing::TemporaryFolder;

QString q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The extra text lands after the Exec line in the same group and has to bring its own line break.
std::string entry(const std::string& name, const std::string& exec, const std::string& extra = {}) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra;
}

// Two system folders and a home: which entries get a user-level copy, which are left alone,
// and that the way back removes only Skerra's copies.
TEST(ReadableLaunchers, CopiesChromiumEntriesIntoTheHomeAndTakesOnlyThoseBack) {
    const TemporaryFolder folder;
    const auto first = folder.path() / "local";
    const auto second = folder.path() / "usr";
    const auto home = folder.path() / "home";
    // An Electron application: its archive beside the program, started through bin/.
    folder.write("opt/notes/resources/app.asar", "");
    folder.write("opt/notes/bin/notes", "#!/bin/sh\n");
    // The launcher script is given execute permission explicitly, as a program started by absolute
    // path would have.
    std::filesystem::permissions(folder.path() / "opt/notes/bin/notes",
                                 std::filesystem::perms::owner_all);
    const std::string notes = (folder.path() / "opt/notes/bin/notes").string();
    folder.write("local/applications/chromium.desktop", entry("Chromium", "/usr/bin/chromium %U"));
    // The same desktop file ID further down the path is hidden by the first.
    folder.write("usr/applications/chromium.desktop", entry("Other", "/usr/bin/other"));
    // Lies in a subfolder, which the copy in the home must keep.
    folder.write("usr/applications/vendor/notes.desktop", entry("Notes", notes + " %F"));
    folder.write("usr/applications/edge.desktop", entry("Edge", "microsoft-edge-stable %U"));
    // Expected in neither list: not copied, and not reported as kept either.
    folder.write("usr/applications/firefox.desktop", entry("Firefox", "firefox-esr %u"));
    folder.write("usr/applications/gone.desktop", entry("Gone", "chromium", "Hidden=true\n"));
    // Already carries the switch, so no copy is needed.
    folder.write("usr/applications/done.desktop",
                 entry("Done", "chromium --force-renderer-accessibility"));
    // The quote is never closed, so the command cannot be split into words. The entry is passed
    // over without an error, since made.errors must be empty.
    folder.write("usr/applications/broken.desktop", entry("Broken", "\"chromium"));
    // The user's own entry for Edge is theirs.
    const std::string mine = entry("My Edge", "microsoft-edge-stable --incognito");
    folder.write("home/applications/edge.desktop", mine);

    // The order of the system folders decides which duplicate wins: "local" comes first, so its
    // chromium.desktop hides the one in "usr". Each folder is the parent of an applications
    // folder.
    const ReadableLaunchers launchers(q(home), {q(first), q(second)});
    const auto made = launchers.make();
    EXPECT_TRUE(made.errors.isEmpty()) << made.errors.join(QLatin1Char('\n')).toStdString();
    QStringList written;
    for (const auto& change : made.changes) {
        written << change.name;
    }
    // Sorted so that the test does not depend on the order in which folders are walked.
    written.sort();
    EXPECT_EQ(written, (QStringList{QStringLiteral("Chromium"), QStringLiteral("Notes")}));
    // Asserted rather than expected, because front() on the next line needs an element.
    ASSERT_EQ(made.kept.size(), 1);
    EXPECT_EQ(made.kept.front().name, QStringLiteral("Edge"));
    EXPECT_EQ(TemporaryFolder::read(home / "applications/edge.desktop"), mine);
    const std::string chromium = TemporaryFolder::read(home / "applications/chromium.desktop");
    // The line breaks at both ends pin the whole line: the switch goes between the program and %U,
    // with nothing after it.
    EXPECT_NE(chromium.find("\nExec=/usr/bin/chromium --force-renderer-accessibility %U\n"),
              std::string::npos)
        << chromium;
    EXPECT_NE(TemporaryFolder::read(home / "applications/vendor/notes.desktop")
                  .find("Exec=" + notes + " --force-renderer-accessibility %F"),
              std::string::npos);
    // Also shows that the hidden, finished, broken and Firefox entries left no file behind.
    EXPECT_EQ(folder.entries("home/applications"),
              (std::vector<std::string>{"chromium.desktop", "edge.desktop", "vendor"}));
    // Nothing new to write the second time.
    EXPECT_TRUE(launchers.make().changes.isEmpty());

    const auto undone = launchers.undo();
    // Two copies go, Chromium and Notes; the user's Edge entry is not counted.
    EXPECT_EQ(undone.changes.size(), 2);
    // The vendor folder stays after the copy inside it is removed.
    EXPECT_EQ(folder.entries("home/applications"),
              (std::vector<std::string>{"edge.desktop", "vendor"}));
    EXPECT_EQ(TemporaryFolder::read(home / "applications/edge.desktop"), mine);
    // The system's own entry must come through both steps unchanged, without the switch.
    EXPECT_EQ(TemporaryFolder::read(first / "applications/chromium.desktop"),
              entry("Chromium", "/usr/bin/chromium %U"));
    // With the copies gone, a second undo finds nothing to remove.
    EXPECT_TRUE(launchers.undo().changes.isEmpty());
}

} // namespace
} // namespace skerra
