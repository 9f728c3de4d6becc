// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordPieces.h"

#include "BreakIteratorLease.h"
#include "skerra/core/Utf16.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

namespace skerra::WordPieces {

namespace {

bool hasUnspaced(std::u16string_view run) {
    for (std::size_t i = 0; i < run.size();) {
        std::size_t units = 1;
        // Every unspaced script lies at or above U+0E00.
        if (run[i] >= 0x0E00 && isUnspaced(Utf16::codePointAt(run, i, &units))) {
            return true;
        }
        i += units;
    }
    return false;
}

bool isLetterOrNumber(char32_t c) {
    const auto point = static_cast<UChar32>(c);
    return u_hasBinaryProperty(point, UCHAR_ALPHABETIC) != 0 ||
           u_getIntPropertyValue(point, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool hasLetterOrNumber(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t units = 1;
        if (isLetterOrNumber(Utf16::codePointAt(text, i, &units))) {
            return true;
        }
        i += units;
    }
    return false;
}

bool isOpening(UChar32 c) {
    const int8_t type = u_charType(c);
    return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION;
}

// Where the opening brackets and quotes at the end of `text` start: they lean on the word
// after them, while whatever marks come before them close the word before.
std::size_t openingTail(std::u16string_view text) {
    std::size_t tail = text.size();
    while (tail > 0) {
        std::size_t start = tail - 1;
        if (start > 0 && U16_IS_TRAIL(text[start]) && U16_IS_LEAD(text[start - 1])) {
            --start;
        }
        if (!isOpening(static_cast<UChar32>(Utf16::codePointAt(text, start)))) {
            break;
        }
        tail = start;
    }
    return tail;
}

char32_t before(std::u16string_view run, std::size_t position) {
    std::size_t start = position - 1;
    if (start > 0 && (run[start] & 0xFC00) == 0xDC00 && (run[start - 1] & 0xFC00) == 0xD800) {
        --start;
    }
    return Utf16::codePointAt(run, start);
}

// ICU's word boundaries inside `run` that touch an unspaced character.
std::vector<std::size_t> boundaries(std::u16string_view run) {
    std::vector<std::size_t> result{0};
    const BreakIteratorLease lease(BreakKind::word, run);
    if (icu::BreakIterator* iterator = lease.get()) {
        iterator->first();
        for (int32_t b = iterator->next(); b != icu::BreakIterator::DONE; b = iterator->next()) {
            const auto position = static_cast<std::size_t>(b);
            if (position < run.size() && (isUnspaced(before(run, position)) ||
                                          isUnspaced(Utf16::codePointAt(run, position)))) {
                result.push_back(position);
            }
        }
    }
    result.push_back(run.size());
    return result;
}

bool isIdeographicOrKana(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ||
           c == 0x30FC;
}

// A run whose only letters are up to four Chinese or Japanese characters, set off by spaces
// in the text around it: a name or term that the writer already marked as one word ("met
// 李明 and"), which the dictionary, not knowing names, would cut into single characters.
bool isSetOffTerm(std::u16string_view run) {
    constexpr std::size_t longest = 4;
    std::size_t characters = 0;
    std::size_t stretches = 0;
    bool inStretch = false;
    for (std::size_t i = 0; i < run.size();) {
        std::size_t units = 1;
        const char32_t c = Utf16::codePointAt(run, i, &units);
        if (isIdeographicOrKana(c)) {
            stretches += inStretch ? 0 : 1;
            inStretch = true;
            ++characters;
        } else if (isLetterOrNumber(c)) {
            return false;
        } else {
            inStretch = false;
        }
        i += units;
    }
    return stretches == 1 && characters <= longest;
}

} // namespace

bool isUnspaced(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode scripts[8];
    const int32_t count = uscript_getScriptExtensions(static_cast<UChar32>(c), scripts, 8, &status);
    if (U_FAILURE(status)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        switch (scripts[i]) {
        case USCRIPT_HAN:
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_THAI:
        case USCRIPT_LAO:
        case USCRIPT_KHMER:
        case USCRIPT_MYANMAR:
            return true;
        default:
            break;
        }
    }
    return false;
}

std::vector<Piece> split(std::u16string_view run) {
    if (run.empty() || !hasUnspaced(run) || isSetOffTerm(run)) {
        return {Piece{0, run.size()}};
    }
    const std::vector<std::size_t> bounds = boundaries(run);
    std::vector<Piece> pieces;
    // Whether the last piece holds no word yet and takes in what follows.
    bool open = false;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        Piece piece{bounds[i], bounds[i + 1]};
        const std::u16string_view text = run.substr(piece.start, piece.end - piece.start);
        if (open) {
            pieces.back().end = piece.end;
            open = !hasLetterOrNumber(text);
            continue;
        }
        if (hasLetterOrNumber(text)) {
            pieces.push_back(piece);
            continue;
        }
        const std::size_t tail = pieces.empty() ? 0 : openingTail(text);
        if (tail > 0) {
            pieces.back().end = piece.start + tail;
            piece.start += tail;
        }
        if (piece.start < piece.end) {
            pieces.push_back(piece);
            open = true;
        }
    }
    // Marks with no word after them join the word before.
    if (open && pieces.size() > 1) {
        pieces[pieces.size() - 2].end = pieces.back().end;
        pieces.pop_back();
    }
    return pieces;
}

} // namespace skerra::WordPieces
