#include "Shell/Library/LibraryExploreSoon.h"
#include "Shell/Library/LibraryShareSoon.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(LibrarySoonTest, ExploreSoonShowsTheSectionsWordsAndGoesBackOnce)
{
    using Section = LibraryViews::Section;
    const struct
    {
        Section section;
        const char *title;
        const char *messageStart;
    } cases[] = {
        { Section::profiles, "Profiles others share will be here", "Once people can publish a profile, " },
        { Section::teams, "Teams others share will be here", "Once people can publish a team, " },
        // Skills and connections have no Explore wording of their own yet: they show the
        // profiles wording.
        { Section::skills, "Profiles others share will be here", "Once people can publish a profile, " },
        { Section::connections, "Profiles others share will be here", "Once people can publish a profile, " },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        int backs = 0;
        LibraryExploreSoon soon({ .section = c.section, .back = [&backs] { ++backs; } });
        EXPECT_EQ(soon.objectName(), u"library-explore-soon"_s);
        KitEmptyPanel *panel = soon.page()->panel();
        EXPECT_EQ(panel->title()->text(), QString::fromUtf8(c.title));
        EXPECT_TRUE(panel->message()->text().startsWith(QString::fromUtf8(c.messageStart)));
        EXPECT_EQ(panel->props().words, LibraryViews::exploreSoonWords(c.section));
        EXPECT_EQ(panel->props().glyph, KitGlyph::arrow);
        EXPECT_EQ(panel->props().primaryRole, KitRole::secondary);
        EXPECT_FALSE(panel->props().primaryGlyph.has_value());
        EXPECT_EQ(panel->secondLine(), nullptr);
        KitButton *primary = panel->primaryButton();
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->props().title, u"Back to My library"_s);
        test::layOut(soon, 900);
        QTest::mouseClick(primary, Qt::LeftButton, {}, primary->rect().center());
        EXPECT_EQ(backs, 1);
    }
}

TEST(LibrarySoonTest, ShareSoonPutsTheNounInItsSentenceAndNothingElse)
{
    for (const QString &noun : { u"team"_s, u"profile"_s, QString() }) {
        SCOPED_TRACE(noun.toStdString());
        LibraryShareSoon share({ .noun = noun });
        EXPECT_EQ(share.sentence()->text(),
            u"Others will be able to get a copy of this "_s + noun + u". Its credentials never go with it."_s);
        EXPECT_EQ(share.sentence()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(share.sentence()->wordWrap());
    }
}

TEST(LibrarySoonTest, ShareSoonWrapsItsSentenceInANarrowColumnWithoutCuttingIt)
{
    LibraryShareSoon share({ .noun = u"team"_s });
    test::layOut(share, 200);
    const QLabel *sentence = share.sentence();
    EXPECT_GT(sentence->height(), sentence->fontMetrics().height() * 2 - 1);
    EXPECT_GE(sentence->height(), sentence->heightForWidth(sentence->width()));
}

} // namespace
} // namespace quenby
