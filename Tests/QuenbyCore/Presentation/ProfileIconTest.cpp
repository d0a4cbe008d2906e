#include "Presentation/ProfileIcon.h"

#include "Platform/PlatformDocument.h"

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

} // namespace
