/*
 * Checks two notices for features yet to come: the panel shown in place of Explore, and the small
 * one about sharing an item. The first takes a section and a callback for going back, and its
 * words, styling and single button are compared for all four sections in the table. The second
 * takes a noun, and its tests cover the sentence built from it, the line above the sentence, and
 * wrapping in a narrow column.
 */
#include "Shell/Library/LibraryExploreSoon.h"
#include "Shell/Library/LibraryShareSoon.h"

#include "Design/WorkspaceFont.h"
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
        // The message is compared by its opening only, so its remaining words are free to change.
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
        // Counted anew for each section, and declared before the notice because the callback
        // refers to it.
        int backs = 0;
        LibraryExploreSoon soon({ .section = c.section, .back = [&backs] { ++backs; } });
        EXPECT_EQ(soon.objectName(), u"library-explore-soon"_s);
        KitEmptyPanel *panel = soon.page()->panel();
        EXPECT_EQ(panel->title()->text(), QString::fromUtf8(c.title));
        EXPECT_TRUE(panel->message()->text().startsWith(QString::fromUtf8(c.messageStart)));
        // Ties the panel to the shared source of the words, while the literal texts above check
        // what that source says.
        EXPECT_EQ(panel->props().words, LibraryViews::exploreSoonWords(c.section));
        EXPECT_EQ(panel->props().glyph, KitGlyph::arrow);
        EXPECT_EQ(panel->props().primaryRole, KitRole::secondary);
        EXPECT_FALSE(panel->props().primaryGlyph.has_value());
        EXPECT_EQ(panel->secondLine(), nullptr);
        KitButton *primary = panel->primaryButton();
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->props().title, u"Back to My library"_s);
        // Gives the button its real size and place first, since the click below is aimed at the
        // centre of its rectangle.
        test::layOut(soon, 900);
        QTest::mouseClick(primary, Qt::LeftButton, {}, primary->rect().center());
        EXPECT_EQ(backs, 1);
    }
}

TEST(LibrarySoonTest, ShareSoonPutsTheNounInItsSentenceAndNothingElse)
{
    // The noun goes in just as given. An empty one gets no special wording and leaves the rest of
    // the sentence unchanged.
    for (const QString &noun : { u"team"_s, u"profile"_s, QString() }) {
        SCOPED_TRACE(noun.toStdString());
        LibraryShareSoon share({ .noun = noun });
        EXPECT_EQ(share.sentence()->text(),
            u"Others will be able to get a copy of this "_s + noun + u". Its credentials never go with it."_s);
        // As plain text, a noun holding markup characters would be shown letter for letter.
        EXPECT_EQ(share.sentence()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(share.sentence()->wordWrap());
    }
}

TEST(LibrarySoonTest, ShareSoonHeadIsThePlaneTheTitleAndTheTagWithNoWordsOfItsOwn)
{
    LibraryShareSoon share({ .noun = u"team"_s });
    test::layOut(share, 320);
    const QLabel *title = share.title();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"Share in Explore"_s);
    EXPECT_EQ(title->font(), WorkspaceFont::font(13, QFont::Medium));

    // Every word the notice gives a reader or a screen reader: its two texts and the tag's own.
    QStringList words;
    QList<const QWidget *> head;
    // Goes through all descendants, not just direct children, so a named widget nested deeper
    // would also add a word or a head part and fail the counts below.
    for (const QWidget *child : share.findChildren<QWidget *>()) {
        if (const auto *label = qobject_cast<const QLabel *>(child))
            words << label->text();
        else if (!child->accessibleName().isEmpty())
            words << child->accessibleName();
        if (child != share.sentence())
            head << child;
    }
    // Sorting makes the comparison independent of the order of the children. Capitals sort before
    // small letters, which puts SOON ahead of Share.
    words.sort();
    EXPECT_EQ(words,
        QStringList({ u"Others will be able to get a copy of this team. Its credentials never go with it."_s,
            u"SOON"_s, u"Share in Explore"_s }));

    // Plane, title, tag: left to right, 8 apart, on one centre line.
    ASSERT_EQ(head.size(), 3);
    // Children come in the order they were added, which needn't be their order on screen, so they
    // are sorted by position before the gaps are measured.
    std::sort(head.begin(), head.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
    EXPECT_EQ(head[0]->x(), LibraryShareSoon::padding);
    EXPECT_EQ(head[1], title);
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        // QRect::right is the last column inside, hence the extra 1. A widget at 10 that is 20
        // wide has its right at 29, and the next must start at 38.
        EXPECT_EQ(head[i]->x(), head[i - 1]->geometry().right() + 1 + 8);
        // Centres are whole numbers, so parts of odd and even height may differ by one and still
        // count as level.
        EXPECT_LE(std::abs(head[i]->geometry().center().y() - head[0]->geometry().center().y()), 1);
    }
}

TEST(LibrarySoonTest, ShareSoonWrapsItsSentenceInANarrowColumnWithoutCuttingIt)
{
    LibraryShareSoon share({ .noun = u"team"_s });
    test::layOut(share, 200);
    const QLabel *sentence = share.sentence();
    // Asks for at least two full lines: with a line height of 16 the label must be taller than 31.
    EXPECT_GT(sentence->height(), sentence->fontMetrics().height() * 2 - 1);
    // The label has at least the height its text needs at this width, so the last line isn't cut
    // off.
    EXPECT_GE(sentence->height(), sentence->heightForWidth(sentence->width()));
}

} // namespace
} // namespace quenby
