// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/PromptLines.h"

#include "skerra/core/Utf16.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace skerra {
namespace {

// Checks two things about UTF-16 terminal text: whether a single line begins with a prompt, and at
// which offsets a screen of lines needs a break so that prompt lines stand apart from output. Both
// tests pass literal text straight to PromptLines and share no state.
TEST(PromptLines, ShellAndProgramPromptsAreKnownByTheirFirstWord) {
    struct Case {
        std::u16string line;
        bool prompt;
    };
    // A sign such as $ or # closing the first word is not enough: "C#" and "5$" are refused, as is
    // a bare ">", while "sftp>" passes. Nothing has to follow the sign.
    const std::vector<Case> cases{
        {u"keeper@grundskar:~$ cat radio-log.txt", true},
        {u"keeper@grundskar:~$ ", true},
        {u"keeper@grundskar:~$", true},
        {u"[keeper@grundskar logs]# ls", true},
        {u"~/logs% make", true},
        {u"sftp> get notes.txt", true},
        {u"C# is a language", false},
        {u"5$ a night, paid on Fridays", false},
        {u"> quoted in a reply", false},
        {u"Friday 7 July. Radio check at 11:00, loud and clear.", false},
        {u"[unfinished bracket$ ", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16::toUtf8(c.line));
        EXPECT_EQ(PromptLines::isPrompt(c.line), c.prompt);
    }
}

TEST(PromptLines, PromptLinesStandApartFromTheOutputAroundThem) {
    // The command's line, its output with a blank line inside, and the next prompt.
    const std::u16string screen = u"keeper@grundskar:~$ cat log\n" // 0
                                  u"Radio log\n"                   // 28
                                  u"\n"                            // 38
                                  u"Monday. Quiet.\n"              // 39
                                  u"Friday. Loud and clear.\n"     // 54
                                  u"keeper@grundskar:~$ \n";       // 78
    // Breaks are offsets of line starts: 28 follows the command line and 78 opens the next prompt.
    // The prompt at 0 gets none, nor does the blank line at 38.
    EXPECT_EQ(PromptLines::breaksAround(screen), (std::vector<std::int64_t>{28, 78}));
    // Two prompts in a row stand apart too; output after a blank line needs no break.
    EXPECT_EQ(PromptLines::breaksAround(u"a@b:~$ ls\na@b:~$ \n\nout\n"),
              (std::vector<std::int64_t>{10}));
    EXPECT_EQ(PromptLines::breaksAround(u"plain output\nmore output"), std::vector<std::int64_t>{});
}

} // namespace
} // namespace skerra
