// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ReadableLaunch.h"

#include "skerra/core/DesktopExec.h"

#include <gtest/gtest.h>
#include <set>

namespace skerra {
namespace {

// Checks how a desktop entry becomes a copy whose Exec lines carry --force-renderer-accessibility,
// and how entries, browser names and program folders are classified. The copying tests parse an
// entry, ask for the copy and parse that again, so that they can compare single values. A copy is
// an optional, and is empty when the Exec line cannot be read. The tests share no state, and the
// folder test answers file lookups from a set instead of the disk.
TEST(ReadableLaunch, OptionGoesRightAfterTheProgramOfEveryExecLine) {
    struct Case {
        const char* written;
        const char* expected; // nullptr: the line cannot be read and the entry is not copied
    };
    // With env in front, the variable assignments are skipped and the option follows the real
    // program. An env option such as -u, an env without a program and an unclosed quote all make
    // the line unreadable.
    const Case cases[] = {
        {"/usr/bin/chromium %U", "/usr/bin/chromium --force-renderer-accessibility %U"},
        {"chromium", "chromium --force-renderer-accessibility"},
        {"/usr/bin/google-chrome-stable --incognito",
         "/usr/bin/google-chrome-stable --force-renderer-accessibility --incognito"},
        // Quoted program and arguments keep their quotes and escapes.
        {R"("/opt/My Apps/editor" --profile "a \"b\" c" %F)",
         R"("/opt/My Apps/editor" --force-renderer-accessibility --profile "a \"b\" c" %F)"},
        {R"("/opt/a\\$b/app" %u)", R"("/opt/a\\$b/app" --force-renderer-accessibility %u)"},
        // A space written as \s inside quotes belongs to the program's path; outside them it
        // parts arguments, as in any launcher.
        {R"("/opt/My\sApp/app" %U)", R"("/opt/My\sApp/app" --force-renderer-accessibility %U)"},
        {R"(/opt/My\sApp/app %U)", R"(/opt/My --force-renderer-accessibility\sApp/app %U)"},
        {"env BAMF_DESKTOP_FILE_HINT=/x.desktop LANG=C /usr/bin/brave-browser %U",
         "env BAMF_DESKTOP_FILE_HINT=/x.desktop LANG=C /usr/bin/brave-browser "
         "--force-renderer-accessibility %U"},
        {"  chromium   --new-window  ", "chromium --force-renderer-accessibility   --new-window  "},
        // Already there: unchanged.
        {"chromium --force-renderer-accessibility %U",
         "chromium --force-renderer-accessibility %U"},
        {R"("/usr/bin/chromium %U)", nullptr},
        {"env -u FOO chromium", nullptr},
        {"env A=b", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // The line under test sits in the smallest launchable entry. Its backslashes reach the
        // parser as written, and value() gives them back the same way, so the expected strings
        // hold escapes too.
        const auto entry = DesktopEntry::parse(
            std::string("[Desktop Entry]\nType=Application\nExec=") + c.written + "\n");
        const auto copy = ReadableLaunch::readableCopy(entry, "/usr/share/applications/x.desktop");
        if (c.expected == nullptr) {
            EXPECT_FALSE(copy.has_value());
            // An empty copy has nothing to parse, so the checks below must be skipped.
            continue;
        }
        ASSERT_TRUE(copy.has_value());
        // Blanks before the program are gone from the value, while those between and after the
        // arguments stay as they were.
        EXPECT_EQ(DesktopEntry::parse(*copy).value("Desktop Entry", "Exec"), c.expected);
    }
}

// Follows one entry through copying, then copies the copy, to show that the second pass changes
// nothing on the Exec line.
TEST(ReadableLaunch, CopyKeepsEverythingElseAndIsMarkedAsSkerras) {
    // Holds what a careless rewrite would lose: a comment above the first group, a translated
    // name, an Exec key with spaces around its equals sign and a group that is not launched.
    const std::string system = "# Debian's entry\n"
                               "[Desktop Entry]\n"
                               "Version=1.0\n"
                               "Name=Chromium\n"
                               "Name[de]=Chromium-Webbrowser\n"
                               "Exec=/usr/bin/chromium %U\n"
                               "Type=Application\n"
                               "Actions=NewWindow;Incognito;\n"
                               "\n"
                               "[Desktop Action NewWindow]\n"
                               "Name=New Window\n"
                               "Exec=/usr/bin/chromium\n"
                               "\n"
                               "[Desktop Action Incognito]\n"
                               "Exec = /usr/bin/chromium --incognito\n"
                               "[X-Other Group]\n"
                               "Exec=/usr/bin/other\n";
    const auto entry = DesktopEntry::parse(system);
    // Neither the mark nor the option may be reported before copying, or the same two checks on
    // the copy would prove nothing.
    EXPECT_FALSE(ReadableLaunch::isOwn(entry));
    EXPECT_FALSE(ReadableLaunch::hasOption(entry));
    const auto copy =
        ReadableLaunch::readableCopy(entry, "/usr/share/applications/chromium.desktop");
    ASSERT_TRUE(copy.has_value());
    const auto written = DesktopEntry::parse(*copy);
    EXPECT_TRUE(ReadableLaunch::isOwn(written));
    EXPECT_TRUE(ReadableLaunch::hasOption(written));
    EXPECT_EQ(written.value("Desktop Entry", "Name[de]"), "Chromium-Webbrowser");
    EXPECT_EQ(written.value("Desktop Action NewWindow", "Exec"),
              "/usr/bin/chromium --force-renderer-accessibility");
    // The source line was written "Exec = ", so spaces around the equals sign must not hide it
    // from the rewrite.
    EXPECT_EQ(written.value("Desktop Action Incognito", "Exec"),
              "/usr/bin/chromium --force-renderer-accessibility --incognito");
    // Only the desktop entry's and its actions' Exec lines are launched.
    EXPECT_EQ(written.value("X-Other Group", "Exec"), "/usr/bin/other");
    // Searching backwards from position 0 can match nowhere but at the very start, so this is a
    // prefix test. The path is the one handed to readableCopy.
    EXPECT_EQ(copy->rfind("# Written by Skerra from /usr/share/applications/chromium.desktop", 0),
              0U);
    // The mark goes directly below the group header, and the entry's own leading comment stays
    // above that header.
    EXPECT_NE(
        copy->find("# Debian's entry\n[Desktop Entry]\nX-Skerra-Readable=true\nVersion=1.0\n"),
        std::string::npos);
    // Written again from its own copy, nothing is added twice.
    const auto again = ReadableLaunch::readableCopy(written, "x");
    // An entry that already has the option still yields a copy; empty is kept for lines that
    // cannot be read.
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(DesktopEntry::parse(*again).value("Desktop Entry", "Exec"),
              "/usr/bin/chromium --force-renderer-accessibility %U");
}

// The two answers are independent: a hidden entry is not launchable yet still names its program.
// Type and Exec count only inside the Desktop Entry group, so the same keys under "Other" give
// neither.
TEST(ReadableLaunch, EntriesThatLaunchAndTheirProgram) {
    struct Case {
        const char* text;
        bool launchable;
        // The first word that is really run, after env and its assignments; nullopt when there is
        // no Exec line to read.
        std::optional<std::string> program;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=chromium %U\n", true, "chromium"},
        {"[Desktop Entry]\nType=Application\nExec=env A=1 /opt/app/app\n", true, "/opt/app/app"},
        {"[Desktop Entry]\nType=Application\nHidden=true\nExec=chromium\n", false, "chromium"},
        {"[Desktop Entry]\nType=Link\nURL=https://example.org\n", false, std::nullopt},
        {"[Desktop Entry]\nType=Application\n", false, std::nullopt},
        {"[Other]\nType=Application\nExec=chromium\n", false, std::nullopt},
        {"not a desktop entry at all", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto entry = DesktopEntry::parse(c.text);
        EXPECT_EQ(ReadableLaunch::isLaunchable(entry), c.launchable);
        EXPECT_EQ(ReadableLaunch::program(entry), c.program);
    }
}

// A known name may be followed by a hyphen and a channel, as in "microsoft-edge-dev", but not by
// more letters: "operator" and "bravery" begin like browsers and are refused.
TEST(ReadableLaunch, ChromiumBrowsersByName) {
    for (const char* name :
         {"chromium", "chromium-browser", "google-chrome", "google-chrome-stable",
          "google-chrome-beta", "microsoft-edge", "microsoft-edge-dev", "brave-browser",
          "brave-browser-nightly", "vivaldi-stable", "opera", "Opera"}) {
        EXPECT_TRUE(ReadableLaunch::isChromiumBrowser(name)) << name;
    }
    for (const char* name : {"firefox-esr", "chrome-gnome-shell", "chromiumish", "operator",
                             "bravery", "epiphany", ""}) {
        EXPECT_FALSE(ReadableLaunch::isChromiumBrowser(name)) << name;
    }
}

// The engine is recognised by resources.pak together with either snapshot file, or by one of the
// two asar archives under resources. The pak or a snapshot alone is not enough, and files in
// another folder do not count.
TEST(ReadableLaunch, ChromiumEngineBesideTheProgram) {
    struct Case {
        std::set<std::string> files;
        bool engine;
    };
    const Case cases[] = {
        {{"/opt/app/resources.pak", "/opt/app/v8_context_snapshot.bin"}, true},
        {{"/opt/app/resources.pak", "/opt/app/snapshot_blob.bin"}, true},
        {{"/opt/app/resources/app.asar"}, true},
        {{"/opt/app/resources/electron.asar"}, true},
        {{"/opt/app/resources.pak"}, false},
        {{"/opt/app/v8_context_snapshot.bin"}, false},
        {{"/opt/other/resources/app.asar"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        // Stands in for the file system, so the result does not depend on what is installed on the
        // machine running the test.
        const auto exists = [&c](const std::string& path) {
            return c.files.count(path) > 0;
        };
        // The message shows the first path in sorted order. The empty set needs its own text
        // because its begin() must not be dereferenced.
        EXPECT_EQ(ReadableLaunch::holdsChromiumEngine("/opt/app", exists), c.engine)
            << (c.files.empty() ? std::string("(none)") : *c.files.begin());
    }
}

} // namespace
} // namespace skerra
