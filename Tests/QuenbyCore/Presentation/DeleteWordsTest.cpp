/*
 * Checks the wording of the question asked before something is deleted or ended. asking builds the
 * title from the verb and the name and the button from the verb and the kind, and passes the
 * explanation, dependents and permanent flag through.
 */
#include "Presentation/DeleteWords.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(DeleteWordsTest, UsualWordingAsksWithTheVerbAndName)
{
    const QList<DeleteWords::Dependent> dependents { { u"Scout"_s, u"agent"_s, std::nullopt } };
    const DeleteWords words
        = DeleteWords::asking(u"Research"_s, u"team"_s, u"Its agents keep running."_s, dependents, true, u"Delete"_s);
    EXPECT_EQ(words,
        (DeleteWords { u"Delete Research?"_s, u"Its agents keep running."_s, dependents, true, u"Delete team"_s }));

    // Another verb must reach both the title and the button, which a fixed "Delete" in either
    // place would break.
    const DeleteWords ending = DeleteWords::asking(u"Scout"_s, u"agent"_s, u"It stops working."_s, {}, false, u"End"_s);
    EXPECT_EQ(ending.title, u"End Scout?"_s);
    EXPECT_EQ(ending.button, u"End agent"_s);
    EXPECT_FALSE(ending.permanent);
}

TEST(DeleteWordsTest, DependentLinesJoinWithMiddleDots)
{
    struct LineCase
    {
        DeleteWords::Dependent dependent;
        QString line;
    };
    // The count is an optional third part: nullopt leaves out its dot as well, while "3 agents"
    // adds both.
    const QList<LineCase> cases {
        { { u"Scout"_s, u"agent"_s, std::nullopt }, u"Scout · agent"_s },
        { { u"Research"_s, u"board"_s, u"3 agents"_s }, u"Research · board · 3 agents"_s },
        // An empty count is still a count.
        { { u"Notes"_s, u"file"_s, QString() }, u"Notes · file · "_s },
    };
    for (const LineCase &entry : cases) {
        SCOPED_TRACE(entry.line.toStdString());
        EXPECT_EQ(entry.dependent.line(), entry.line);
    }
}

TEST(DeleteWordsTest, PermanentWarningUsesTheTypographicApostrophe)
{
    EXPECT_EQ(DeleteWords::undone(), u"This can\u2019t be undone."_s);
}

} // namespace
