/*
 * Builds one fixed list of languages on first use and answers lookups from it. Automatic detection
 * is the list's first entry, so the order of the table carries meaning beyond display. Looking up
 * a tag scans the same list and hands back a copy, after two bare tags have been widened to a
 * region. The constructor is private, so other code gets its languages from this list.
 */
#include "DictationLanguage.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

DictationLanguage::DictationLanguage(QString raw, QString label)
    : m_raw(std::move(raw))
    , m_label(std::move(label))
{
}

// Relies on the "auto" row staying first in the table; with another row above it, that language
// would silently become the automatic choice.
DictationLanguage DictationLanguage::automatic()
{
    return allCases().first();
}

const QList<DictationLanguage> &DictationLanguage::allCases()
{
    // A function-local static is made once, on the first call, and C++ makes that step
    // thread-safe. Later calls return a reference to the same list.
    static const QList<DictationLanguage> languages = [] {
        // Each row is the tag, then the label. Tags are stored and sent, so changing one makes a
        // value stored earlier read as none in `fromRaw`, while a label can change without effect
        // on equality or hashing. A new row goes to its label's place, after "Automatic".
        const std::pair<QString, QString> table[] = {
        { u"auto"_s, u"Automatic"_s },
        { u"af-ZA"_s, u"Afrikaans"_s },
        { u"am-ET"_s, u"Amharic"_s },
        { u"ar-EG"_s, u"Arabic (Egypt)"_s },
        { u"hy-AM"_s, u"Armenian"_s },
        { u"as-IN"_s, u"Assamese"_s },
        { u"az-AZ"_s, u"Azerbaijani"_s },
        { u"be-BY"_s, u"Belarusian"_s },
        { u"bn-BD"_s, u"Bengali (Bangladesh)"_s },
        { u"bn-IN"_s, u"Bengali (India)"_s },
        { u"bs-BA"_s, u"Bosnian"_s },
        { u"bg-BG"_s, u"Bulgarian"_s },
        { u"rup-BG"_s, u"Bulgarian (Aromanian)"_s },
        { u"my-MM"_s, u"Burmese"_s },
        { u"yue-Hant-HK"_s, u"Cantonese (Traditional)"_s },
        { u"ca-ES"_s, u"Catalan"_s },
        { u"ceb"_s, u"Cebuano"_s },
        { u"km-KH"_s, u"Central Khmer"_s },
        { u"hr-HR"_s, u"Croatian"_s },
        { u"cs-CZ"_s, u"Czech"_s },
        { u"da-DK"_s, u"Danish"_s },
        { u"nl-NL"_s, u"Dutch"_s },
        { u"en-GB"_s, u"English (Great Britain)"_s },
        { u"en-IN"_s, u"English (India)"_s },
        { u"en-US"_s, u"English (United States)"_s },
        { u"et-EE"_s, u"Estonian"_s },
        { u"fa-IR"_s, u"Farsi"_s },
        { u"fil-PH"_s, u"Filipino"_s },
        { u"fi-FI"_s, u"Finnish"_s },
        { u"fr-FR"_s, u"French"_s },
        { u"gl-ES"_s, u"Galician"_s },
        { u"ka-GE"_s, u"Georgian"_s },
        { u"de-DE"_s, u"German"_s },
        { u"el-GR"_s, u"Greek"_s },
        { u"gu-IN"_s, u"Gujarati"_s },
        { u"ha-NG"_s, u"Hausa"_s },
        { u"he-IL"_s, u"Hebrew"_s },
        { u"hi-IN"_s, u"Hindi"_s },
        { u"hu-HU"_s, u"Hungarian"_s },
        { u"is-IS"_s, u"Icelandic"_s },
        { u"id-ID"_s, u"Indonesian"_s },
        { u"it-IT"_s, u"Italian"_s },
        { u"ja-JP"_s, u"Japanese"_s },
        { u"jv-ID"_s, u"Javanese"_s },
        { u"kea-CV"_s, u"Kabuverdianu"_s },
        { u"kn-IN"_s, u"Kannada"_s },
        { u"kk-KZ"_s, u"Kazakh"_s },
        { u"ko-KR"_s, u"Korean"_s },
        { u"ky-KG"_s, u"Kyrgyz"_s },
        { u"lv-LV"_s, u"Latvian"_s },
        { u"ln-CD"_s, u"Lingala"_s },
        { u"lt-LT"_s, u"Lithuanian"_s },
        { u"mk-MK"_s, u"Macedonian"_s },
        { u"ms-MY"_s, u"Malay"_s },
        { u"ml-IN"_s, u"Malayalam"_s },
        { u"mt-MT"_s, u"Maltese"_s },
        { u"cmn-Hans-CN"_s, u"Mandarin Chinese (Simplified)"_s },
        { u"mr-IN"_s, u"Marathi"_s },
        { u"mn-MN"_s, u"Mongolian"_s },
        { u"ne-NP"_s, u"Nepali"_s },
        { u"nb-NO"_s, u"Norwegian"_s },
        { u"or-IN"_s, u"Oriya"_s },
        { u"pl-PL"_s, u"Polish"_s },
        { u"pt-BR"_s, u"Portuguese (Brazil)"_s },
        { u"pt-PT"_s, u"Portuguese (Portugal)"_s },
        { u"pa-IN"_s, u"Punjabi"_s },
        { u"pa-Guru-IN"_s, u"Punjabi (Gurmukhi script)"_s },
        { u"ro-RO"_s, u"Romanian"_s },
        { u"ru-RU"_s, u"Russian"_s },
        { u"sr-RS"_s, u"Serbian"_s },
        { u"sd-Arab-IN"_s, u"Sindhi (Arabic script)"_s },
        { u"sk-SK"_s, u"Slovak"_s },
        { u"sl-SI"_s, u"Slovenian"_s },
        { u"es-419"_s, u"Spanish (Latin America)"_s },
        { u"es-US"_s, u"Spanish (United States)"_s },
        { u"sw-KE"_s, u"Swahili (Kenya)"_s },
        { u"sv-SE"_s, u"Swedish"_s },
        { u"tg-TJ"_s, u"Tajik"_s },
        { u"te-IN"_s, u"Telugu"_s },
        { u"th-TH"_s, u"Thai"_s },
        { u"tr-TR"_s, u"Turkish"_s },
        { u"uk-UA"_s, u"Ukrainian"_s },
        { u"uz-UZ"_s, u"Uzbek"_s },
        { u"vi-VN"_s, u"Vietnamese"_s },
        };
        QList<DictationLanguage> made;
        // The private constructor is reachable here because the lambda belongs to a member
        // function; `emplaceBack(raw, label)` would call it from inside QList and not compile.
        for (const auto &[raw, label] : table)
            made.append(DictationLanguage(raw, label));
        return made;
    }();
    return languages;
}

std::optional<DictationLanguage> DictationLanguage::fromRaw(const QString &raw)
{
    // A bare "en" or "es" stands for the region dictation means by it.
    const QString tag = raw == u"en"_s ? u"en-US"_s : raw == u"es"_s ? u"es-419"_s : raw;
    // Exact, case-sensitive comparison: "en" has become "en-US" and is found, "EN" and "fr" match
    // no row and give none, "auto" gives the automatic entry.
    for (const DictationLanguage &language : allCases()) {
        if (language.rawValue() == tag)
            return language;
    }
    return std::nullopt;
}

} // namespace quenby
