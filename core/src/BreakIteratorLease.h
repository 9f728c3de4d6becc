// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string_view>
#include <unicode/brkiter.h>

namespace skerra {

// Kinds of text boundaries: the root locale's rules, with the dictionaries that find the
// words of scripts written without spaces.
enum class BreakKind { character, word };

// Lends this thread's ICU break iterator of one kind, set to a text for the lifetime of the
// lease. Building a break iterator loads and compiles its rules, which costs far more than
// segmenting a passage, so each thread builds one per kind and resets it for every text; a
// nested lease of a kind already lent out gets a clone instead. The text must outlive the
// lease.
class BreakIteratorLease {
public:
    BreakIteratorLease(BreakKind kind, std::u16string_view text);
    ~BreakIteratorLease();
    BreakIteratorLease(const BreakIteratorLease&) = delete;
    BreakIteratorLease& operator=(const BreakIteratorLease&) = delete;

    // The iterator, positioned nowhere in particular; null when ICU could not provide one
    // (missing data, or a text too long for 32-bit offsets).
    icu::BreakIterator* get() const { return iterator_; }

private:
    struct Slot {
        std::unique_ptr<icu::BreakIterator> iterator;
        bool lent = false;
    };
    static Slot& slot(BreakKind kind);

    Slot* borrowed_ = nullptr;
    std::unique_ptr<icu::BreakIterator> clone_;
    icu::BreakIterator* iterator_ = nullptr;
};

// Points `iterator` at `text` without copying it; the iterator keeps only a shallow clone
// of the UText, so the characters must stay alive while it is used. False when ICU refuses.
bool setIteratorText(icu::BreakIterator& iterator, std::u16string_view text);

} // namespace skerra
