// SPDX-License-Identifier: GPL-3.0-or-later
#include "BreakIteratorLease.h"

#include <array>
#include <cstdint>
#include <limits>
#include <unicode/locid.h>
#include <unicode/utext.h>

namespace skerra {

namespace {

// Builds, lends and takes back ICU break iterators. A lease borrows its thread's iterator for the
// kind, or clones it when it is already lent, then points it at the text; the destructor detaches
// a borrowed iterator from the text before marking it free. A failed build leaves the slot empty,
// so the next lease tries again.
std::unique_ptr<icu::BreakIterator> create(BreakKind kind) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        kind == BreakKind::word
            ? icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status)
            : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return iterator;
}

} // namespace

bool setIteratorText(icu::BreakIterator& iterator, std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    // A null pointer with length 0 is ICU's empty string.
    utext_openUChars(&ut, text.empty() ? nullptr : text.data(), static_cast<int64_t>(text.size()),
                     &status);
    if (U_SUCCESS(status)) {
        iterator.setText(&ut, status);
    }
    utext_close(&ut);
    return U_SUCCESS(status);
}

BreakIteratorLease::Slot& BreakIteratorLease::slot(BreakKind kind) {
    // Each thread has its own slots, so `lent` needs no lock. A lease keeps a pointer into them
    // and so has to end on the thread that made it.
    thread_local std::array<Slot, 2> slots;
    return slots[kind == BreakKind::word ? 0 : 1];
}

BreakIteratorLease::BreakIteratorLease(BreakKind kind, std::u16string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return;
    }
    Slot& shared = slot(kind);
    if (!shared.iterator) {
        shared.iterator = create(kind);
        if (!shared.iterator) {
            return;
        }
    }
    icu::BreakIterator* candidate = nullptr;
    if (!shared.lent) {
        // Marked before the text is set, so the destructor gives the slot back even when setting
        // the text fails and `get` returns null.
        shared.lent = true;
        borrowed_ = &shared;
        candidate = shared.iterator.get();
    } else {
        // The outer lease is still using the shared iterator's text and position, so a nested one
        // works on its own copy, freed with the lease.
        clone_.reset(shared.iterator->clone());
        candidate = clone_.get();
    }
    if (candidate != nullptr && setIteratorText(*candidate, text)) {
        iterator_ = candidate;
    }
}

BreakIteratorLease::~BreakIteratorLease() {
    if (borrowed_ != nullptr) {
        // Drop the reference to the caller's characters before they go away.
        setIteratorText(*borrowed_->iterator, {});
        borrowed_->lent = false;
    }
}

} // namespace skerra
