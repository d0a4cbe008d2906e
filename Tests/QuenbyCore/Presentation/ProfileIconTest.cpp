#include "Presentation/ProfileIcon.h"

#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(ProfileIconTest, FirstRuleThatAnyWordMatchesGivesThePicture)
{
    const struct
    {
        QString name;
        std::optional<QString> description;
        QString icon;
    } cases[] = {
        { u"Frontend reviewer"_s, std::nullopt, u"type-web"_s },
        { u"Code QA bot"_s, std::nullopt, u"type-qa"_s },
        { u"UI2 tester"_s, std::nullopt, u"type-web"_s },
        { u"Quiet assistant"_s, std::nullopt, u"type-custom"_s },
        { u"Quiet assistant"_s, u"Writes the CHANGELOG"_s, u"type-writer"_s },
        { u"Tester"_s, u"Builds web pages"_s, u"type-qa"_s },
        { u"Analytics"_s, std::nullopt, u"type-data"_s },
        { u"guide"_s, std::nullopt, u"type-custom"_s },
        { u"quality"_s, std::nullopt, u"type-custom"_s },
        { u"data_sync"_s, std::nullopt, u"type-data"_s },
        { QString(), u""_s, u"type-custom"_s },
        // A combining accent is part of its word, as in the composed spelling, so it never
        // splits off a piece that a rule would match.
        { u"Ca\u0301data"_s, std::nullopt, u"type-custom"_s },
        { u"C\u00e1data"_s, std::nullopt, u"type-custom"_s },
        { u"qa\u0301"_s, std::nullopt, u"type-custom"_s },
        // A prefix followed by an accent on its last letter is a different letter, composed or not.
        { u"Doc\u0301s"_s, std::nullopt, u"type-custom"_s },
        { u"Do\u0107s"_s, std::nullopt, u"type-custom"_s },
        { u"Doc\u0301s"_s, u"Docs"_s, u"type-writer"_s },
        // An accent on a digit stays with the digit, so the letters after it start a word.
        { u"2\u0301web"_s, std::nullopt, u"type-web"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ProfileIcon::name(c.name, c.description), c.icon);
    }
}

TEST(ProfileIconTest, ADocumentIsReadByItsNameThenItsDescription)
{
    EXPECT_EQ(ProfileIcon::name(platformDocument(R"({"id":"x","name":"Helper","description":"Reports weekly"})")),
        u"type-data"_s);
    EXPECT_EQ(ProfileIcon::name(platformDocument(R"({"id":"site-builder"})")), u"type-web"_s);
    EXPECT_EQ(ProfileIcon::name(platformDocument(R"({"id":"x","name":"Helper"})")), u"type-custom"_s);
}

TEST(ProfileIconTest, ASummaryIsReadByItsNameAlone)
{
    const struct
    {
        QString name;
        QString icon;
    } cases[] = {
        { u"Site builder"_s, u"type-web"_s },
        { u"Changelog writer"_s, u"type-writer"_s },
        { u"Quiet assistant"_s, u"type-custom"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ProfileIcon::name(PlatformProfileSummary { u"p"_s, c.name, std::nullopt, 1 }), c.icon);
    }
}

TEST(ProfileIconTest, EveryPictureARuleOrTheFallbackGivesIsListed)
{
    const QStringList shown { ProfileIcon::name(u"web"_s), ProfileIcon::name(u"qa"_s), ProfileIcon::name(u"docs"_s),
        ProfileIcon::name(u"data"_s), ProfileIcon::name(u"other"_s) };
    QStringList listed;
    for (const QStringView picture : ProfileIcon::all)
        listed.append(picture.toString());
    EXPECT_EQ(listed, shown);
}

} // namespace
