// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/PromptLines.h"

#include "skerra/core/CharacterClasses.h"

#include <optional>

namespace skerra::PromptLines {
namespace {

bool isSigil(char16_t c) {
    return c == u'$' || c == u'#' || c == u'%' || c == u'>';
}

bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}

// The first word of the line: a bracketed group taken whole ("[user@host dir]$"), else the
// characters up to the first space.
std::u16string_view firstWord(std::u16string_view line) {
    std::size_t end = 0;
    if (!line.empty() && line[0] == u'[') {
        end = line.find(u']');
        if (end == std::u16string_view::npos) {
            return {};
        }
    }
    while (end < line.size() && !isSpace(line[end])) {
        ++end;
    }
    return line.substr(0, end);
}

// A prompt's word names a user, a host or a folder, or is a program's name before ">".
bool namesPlace(std::u16string_view word, char16_t sigil) {
    if (word.empty()) {
        return false;
    }
    if (word.front() == u'[' || word.find_first_of(u"@:~/") != std::u16string_view::npos) {
        return true;
    }
    if (sigil != u'>' || word.size() < 2) {
        return false;
    }
    for (const char16_t c : word) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
        if (!plain) {
            return false;
        }
    }
    return true;
}

bool isBlank(std::u16string_view line) {
    return CharacterClasses::trimmed(line).empty();
}

} // namespace

bool isPrompt(std::u16string_view line) {
    const std::u16string_view word = firstWord(line);
    if (word.size() < 2 || !isSigil(word.back())) {
        return false;
    }
    return namesPlace(word.substr(0, word.size() - 1), word.back());
}

std::vector<std::int64_t> breaksAround(std::u16string_view text) {
    std::vector<std::int64_t> breaks;
    std::optional<bool> previousPrompt; // absent before the first line and after a blank one
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        const std::u16string_view line = text.substr(start, end - start);
        if (isBlank(line)) {
            previousPrompt.reset();
        } else {
            const bool prompt = isPrompt(line);
            if (previousPrompt && (prompt || *previousPrompt)) {
                breaks.push_back(static_cast<std::int64_t>(start));
            }
            previousPrompt = prompt;
        }
        start = end + 1;
    }
    return breaks;
}

} // namespace skerra::PromptLines
