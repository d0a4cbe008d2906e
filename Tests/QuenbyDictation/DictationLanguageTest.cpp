#include "DictationLanguage.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(DictationLanguageTest, TheListStartsWithAutomaticAndEndsWithVietnamese)
{
    const QList<DictationLanguage> &all = DictationLanguage::allCases();
    ASSERT_EQ(all.size(), 84);
    EXPECT_EQ(all.first(), DictationLanguage::automatic());
    EXPECT_EQ(all.first().rawValue(), u"auto"_s);
    EXPECT_EQ(all.first().label(), u"Automatic"_s);
    EXPECT_EQ(all.last().rawValue(), u"vi-VN"_s);
    // Each tag once, so a stored tag reads back as one language.
    QSet<DictationLanguage> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size());
    // After automatic, by label.
    for (qsizetype i = 2; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].label().compare(all[i].label(), Qt::CaseInsensitive), 0) << all[i].label().toStdString();
}

TEST(DictationLanguageTest, ATagReadsAsItsListedLanguageOrAsNothing)
{
    const struct
    {
        QString raw;
        std::optional<QString> tag;
        QString label;
    } cases[] = {
        { u"en"_s, u"en-US"_s, u"English (United States)"_s },
        { u"es"_s, u"es-419"_s, u"Spanish (Latin America)"_s },
        { u"auto"_s, u"auto"_s, u"Automatic"_s },
        { u"yue-Hant-HK"_s, u"yue-Hant-HK"_s, u"Cantonese (Traditional)"_s },
        { u"ceb"_s, u"ceb"_s, u"Cebuano"_s },
        { u"EN-us"_s, std::nullopt, {} },
        { u"en_US"_s, std::nullopt, {} },
        { u"fr"_s, std::nullopt, {} },
        { {}, std::nullopt, {} },
    };
    for (const auto &c : cases) {
        const std::optional<DictationLanguage> language = DictationLanguage::fromRaw(c.raw);
        ASSERT_EQ(language.has_value(), c.tag.has_value()) << c.raw.toStdString();
        if (language) {
            EXPECT_EQ(language->rawValue(), *c.tag);
            EXPECT_EQ(language->label(), c.label);
        }
    }
}

} // namespace
} // namespace quenby
