// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A terminal's screen text: a paragraph is a run of non-blank lines, and a shell's prompt line
// stands on its own, apart from the output printed right before and after it.
namespace skerra::PromptLines {

// Whether `line` (without its line feed) opens with a shell prompt: a first word that ends in
// "$", "#", "%" or ">", followed by a space or the end of the line, and that names a user,
// host or folder ("keeper@grundskar:~$", "[keeper@grundskar ~]#", "~/logs%") or is a
// program's own prompt ("sftp>", "mysql>"). A word such as "C#" or "5$" is not one.
bool isPrompt(std::u16string_view line);

// The UTF-16 indices of the line starts in `text` before which a blank line is to be read:
// the start of a prompt line that follows a non-blank line, and the start of the non-blank
// line after a prompt line. Ascending.
std::vector<std::int64_t> breaksAround(std::u16string_view text);

} // namespace skerra::PromptLines
