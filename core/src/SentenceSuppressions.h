// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skerra::SentenceSuppressions {

// The abbreviations after which a sentence does not end in `language` (an ISO 639 code):
// ICU's list for the language, when it has one, plus the common titles and abbreviations
// that list lacks ("Dr.", German "z. B."). Each entry ends with its full stop. The sentence
// rules break inside an entry with inner spaces too, so its first word comes as an entry of
// its own ("z." beside "z. B.").
std::vector<std::u16string> forLanguage(std::string_view language);

// The ISO 639 language of a language tag as an accessibility service or a POSIX locale
// gives it ("de-CH", "pt_BR.UTF-8", "en@ss=standard"); the user's own locale when `tag` is
// empty; "" when neither names a language.
std::string languageOf(std::string_view tag);

} // namespace skerra::SentenceSuppressions
