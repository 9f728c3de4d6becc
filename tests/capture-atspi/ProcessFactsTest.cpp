// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/ProcessFacts.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace skerra::atspi {
namespace {

// Checks what can be learned about a process from the text of its entry in the Linux process
// table. Two tests hand literal text to the static parsers, which guess the toolkit from mapped
// file names, take the name from the command line and find the start tick. The last one writes the
// same kinds of file into a temporary folder and goes through read, so that file access and
// parsing are covered together without a real process.
TEST(ProcessFacts, ToolkitFromMappedFiles) {
    const struct {
        const char* name;
        const char* maps;
        ApplicationToolkit toolkit;
    } rows[] = {
        {"Qt 6", "7f00 r-xp 00 08:01 1 /usr/lib/x86_64-linux-gnu/libQt6Gui.so.6.4.2\n",
         ApplicationToolkit::qt},
        {"Qt 5 with the GTK theme",
         "/usr/lib/x86_64-linux-gnu/libgtk-3.so.0.2406.32\n"
         "/usr/lib/x86_64-linux-gnu/libQt5Gui.so.5.15.8\n",
         ApplicationToolkit::qt},
        {"GTK 3", "/usr/lib/x86_64-linux-gnu/libgtk-3.so.0.2406.32\n", ApplicationToolkit::gtk},
        {"GTK 4", "/usr/lib/x86_64-linux-gnu/libgtk-4.so.1.800.3\n", ApplicationToolkit::gtk},
        {"Chromium, with GTK for its dialogs",
         "/usr/lib/chromium/chromium\n/usr/lib/x86_64-linux-gnu/libgtk-3.so.0\n"
         "/usr/lib/chromium/resources.pak\n/usr/lib/chromium/icudtl.dat\n",
         ApplicationToolkit::chromium},
        {"an Electron application",
         "/usr/share/code/code\n/usr/share/code/resources.pak\n"
         "/usr/share/code/icudtl.dat\n",
         ApplicationToolkit::chromium},
        {"Firefox", "/usr/lib/firefox-esr/libxul.so\n/usr/lib/x86_64-linux-gnu/libgtk-3.so.0\n",
         ApplicationToolkit::gecko},
        {"a plain X11 client", "/usr/bin/xmessage\n/usr/lib/x86_64-linux-gnu/libXaw.so.7\n",
         ApplicationToolkit::none},
    };
    // The rows with several toolkits matter most: a mapped GTK library alone does not make a
    // process GTK when Qt, Chromium's data files or Gecko's libxul are mapped too.
    for (const auto& row : rows) {
        EXPECT_EQ(ProcessFacts::toolkitFromMaps(row.maps), row.toolkit) << row.name;
    }
}

// The command line separates its arguments with NUL bytes, so the views state their length. Built
// from the bare literal, a view would end at the first NUL.
TEST(ProcessFacts, NameAndStartFromTheProcessTable) {
    // The kernel keeps 15 bytes of a name; the command line has it whole.
    EXPECT_EQ(ProcessFacts::nameFrom("gnome-text-edit\n",
                                     std::string_view("/usr/bin/gnome-text-editor\0--new\0", 33)),
              "gnome-text-editor");
    EXPECT_EQ(ProcessFacts::nameFrom("xmessage\n", std::string_view("xmessage\0hi\0", 12)),
              "xmessage");
    // A name with spaces and parentheses does not shift the fields after it.
    const std::string stat = "4242 (Web (Content) x) S 1 4242 4242 0 -1 4194560 100 0 0 0 5 3 0 "
                             "0 20 0 1 0 987654 100000 200";
    // The start tick is the 20th field after the parenthesis that closes the name. This name holds
    // ") " itself, so the fields have to be counted from the last closing parenthesis.
    EXPECT_EQ(ProcessFacts::startTicksFromStat(stat), 987654U);
    // A line cut inside the name has no closing parenthesis to count from.
    EXPECT_EQ(ProcessFacts::startTicksFromStat("4242 (cut"), std::nullopt);
    // The name is complete here, but four fields follow it where 20 are needed.
    EXPECT_EQ(ProcessFacts::startTicksFromStat("1 (x) S 1 2 3"), std::nullopt);
}

TEST(ProcessFacts, ReadsAProcessFolder) {
    // The process ID in the folder name keeps test processes running side by side out of each
    // other's files.
    const auto root =
        std::filesystem::temp_directory_path() / ("skerra-proc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "77");
    const auto write = [&](const char* name, std::string_view text) {
        std::ofstream(root / "77" / name, std::ios::binary) << text;
    };
    write("comm", "chromium\n");
    // 80 bytes: the 26-byte path, the 39-byte switch and the 12-byte switch, with a NUL after
    // each.
    write("cmdline", std::string_view("/usr/lib/chromium/chromium\0--force-renderer-accessibility="
                                      "complete\0--no-sandbox\0",
                                      80));
    write("maps", "/usr/lib/chromium/resources.pak\n/usr/lib/chromium/icudtl.dat\n");
    write("stat", "77 (chromium) S 1 77 77 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 300 0 0");
    const ProcessFacts facts = ProcessFacts::read(77, root.string());
    EXPECT_EQ(facts.name, "chromium");
    EXPECT_EQ(facts.toolkit, ApplicationToolkit::chromium);
    EXPECT_TRUE(facts.webAccessibilityForced);
    ASSERT_TRUE(facts.started.has_value());
    // The file counts in clock ticks, the fact in time: 300 ticks at 100 per second are 3 seconds.
    EXPECT_EQ(*facts.started, std::chrono::seconds(300) / ::sysconf(_SC_CLK_TCK));

    // A process that is gone: nothing is known, nothing fails.
    const ProcessFacts gone = ProcessFacts::read(78, root.string());
    EXPECT_EQ(gone.toolkit, ApplicationToolkit::unknown);
    EXPECT_FALSE(gone.started.has_value());
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace skerra::atspi
