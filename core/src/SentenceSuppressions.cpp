// SPDX-License-Identifier: GPL-3.0-or-later
#include "SentenceSuppressions.h"

#include <algorithm>
#include <memory>
#include <unicode/locid.h>
#include <unicode/ures.h>

namespace skerra::SentenceSuppressions {

namespace {

struct Extra {
    std::string_view language; // "" for every language
    std::u16string_view abbreviation;
};

// Titles and abbreviations that ICU 72's lists lack and that are followed by a capitalised
// word often enough to cut sentences in two. Words that as often end a sentence ("etc.",
// "usw.", "Inc.") are left out: a missed pause costs less than a sentence cut in half.
constexpr Extra extras[] = {
    {"", u"Dr."},     {"", u"Prof."},   {"en", u"Mr."},  {"en", u"Mrs."},    {"en", u"Ms."},
    {"en", u"Mx."},   {"en", u"St."},   {"en", u"Jr."},  {"en", u"Sr."},     {"en", u"Gen."},
    {"en", u"Gov."},  {"en", u"Sen."},  {"en", u"Rev."}, {"en", u"Fig."},    {"en", u"No."},
    {"en", u"Vol."},  {"en", u"e.g."},  {"en", u"i.e."}, {"en", u"cf."},     {"en", u"approx."},
    {"en", u"Mt."},   {"en", u"Ave."},  {"de", u"z."},   {"de", u"z. B."},   {"de", u"d."},
    {"de", u"d. h."}, {"de", u"u. a."}, {"de", u"bzw."}, {"de", u"ca."},     {"de", u"Hr."},
    {"de", u"Fr."},   {"de", u"Nr."},   {"fr", u"M."},   {"fr", u"Mme."},    {"fr", u"Mlle."},
    {"fr", u"Pr."},   {"es", u"Sr."},   {"es", u"Sra."}, {"es", u"Srta."},   {"es", u"Dra."},
    {"es", u"Ud."},   {"es", u"Uds."},  {"it", u"Sig."}, {"it", u"Sig.ra."}, {"nl", u"dhr."},
    {"nl", u"mevr."}, {"nl", u"bijv."}, {"pt", u"Sr."},  {"pt", u"Sra."},
};

// Entries of ICU's lists that end sentences more often than they abbreviate: "It's OK."
constexpr Extra dropped[] = {
    {"en", u"OK."},
    {"en", u"Ok."},
    {"en", u"Joe."},
};

struct BundleCloser {
    void operator()(UResourceBundle* bundle) const { ures_close(bundle); }
};
using Bundle = std::unique_ptr<UResourceBundle, BundleCloser>;

// ICU's own list: the "exceptions/SentenceBreak" strings of the break-rule data.
std::vector<std::u16string> icuList(const std::string& language) {
    std::vector<std::u16string> result;
    if (language.empty()) {
        return result;
    }
    UErrorCode status = U_ZERO_ERROR;
    const Bundle root(ures_open(U_ICUDATA_NAME "-brkitr", language.c_str(), &status));
    // A language without data of its own opens the default locale's: not this language's.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING) {
        return result;
    }
    const Bundle exceptions(ures_getByKey(root.get(), "exceptions", nullptr, &status));
    const Bundle sentences(ures_getByKey(exceptions.get(), "SentenceBreak", nullptr, &status));
    if (U_FAILURE(status)) {
        return result;
    }
    const int32_t size = ures_getSize(sentences.get());
    for (int32_t i = 0; i < size; ++i) {
        UErrorCode itemStatus = U_ZERO_ERROR;
        int32_t length = 0;
        const UChar* item = ures_getStringByIndex(sentences.get(), i, &length, &itemStatus);
        if (U_SUCCESS(itemStatus) && length > 0) {
            result.emplace_back(item, static_cast<std::size_t>(length));
        }
    }
    return result;
}

} // namespace

std::vector<std::u16string> forLanguage(std::string_view language) {
    std::vector<std::u16string> result = icuList(std::string(language));
    for (const Extra& extra : extras) {
        if (extra.language.empty() || extra.language == language) {
            result.emplace_back(extra.abbreviation);
        }
    }
    for (const Extra& drop : dropped) {
        if (drop.language == language) {
            std::erase(result, drop.abbreviation);
        }
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

std::string languageOf(std::string_view tag) {
    if (tag.empty()) {
        return icu::Locale::getDefault().getLanguage();
    }
    std::string cleaned(tag.substr(0, tag.find_first_of(".@")));
    std::replace(cleaned.begin(), cleaned.end(), '_', '-');
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(cleaned, status);
    if (U_FAILURE(status) || locale.isBogus()) {
        return {};
    }
    return locale.getLanguage();
}

} // namespace skerra::SentenceSuppressions
