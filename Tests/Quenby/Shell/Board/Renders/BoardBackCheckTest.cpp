#include "Shell/Board/Renders/BoardBackCheck.h"

#include "Board/BoardLayout.h"
#include "Renders/SelfCheckReport.h"
#include "Shell/Board/Renders/BoardCheckScene.h"
#include "Shell/Models/PlatformModel.h"

#include "Quenby/Shell/Board/BoardChecksFixture.h"
#include "Support/LarkwellRun.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using BoardBackCheckTest = BoardChecksFixture;

QStringList boardBackNames()
{
    QStringList names { u"no terminal or web card is on the board"_s };
    for (const QString &tab : { u"terminal"_s, u"web"_s, u"chat"_s }) {
        for (const QString &suffix :
            { u" opens the agent's page on its tab"_s, u": the page knows the board is behind it"_s,
                u": back shows the board"_s, u": the board is as it was left"_s, u": forward returns to the page"_s })
            names.append(tab + suffix);
    }
    names.sort();
    return names;
}

TEST_F(BoardBackCheckTest, ABoardWithoutAnAgentCardFailsOnThatAlone)
{
    const BoardBackCheck::Inputs inputs { .arrange = [](BoardCheckScene &scene) {
        // No agent is left to give the board a card back.
        PlatformModel::Context(scene.platform()).publishAgents({});
        scene.board().edit(BoardLayout {});
    } };
    EXPECT_FALSE(BoardBackCheck::run(reportPath(), inputs));
    const JSONValue::Object named = checks();
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named.value(u"the board has an agent"_s).boolean(), std::optional<bool>(false));
    EXPECT_EQ(report().value(u"passed"_s).boolean(), std::optional<bool>(false));
}

// A passing run whose report cannot be written has nothing to show: it fails.
TEST_F(BoardBackCheckTest, AReportInAMissingFolderLeavesNoFileAndFailsThePassingRun)
{
    const QString path = folder.filePath(u"missing/report.json"_s);
    EXPECT_FALSE(BoardBackCheck::run(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"missing"_s)));
}

// The real executable, as a script runs it: the start hands exactly the flag and its report to
// the check, every tab leads back to the board as it was left, and the summary and the exit
// follow the verdict. One whole run serves both: the check is the slowest thing the suite does.
TEST_F(BoardBackCheckTest, TheExecutableFindsEveryTabLeadsBackToTheBoardAsItWasLeft)
{
    const LarkwellRun::Outcome run = LarkwellRun::run({ u"--check-board-back"_s, reportPath() });
    EXPECT_EQ(run.exit, 0) << run.story();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QStringList expected;
    for (const QString &name : boardBackNames())
        expected.append(u"PASS "_s + name);
    EXPECT_EQ(lines, expected);
    const JSONValue::Object written = report();
    EXPECT_EQ(written.value(u"passed"_s).boolean(), std::optional<bool>(true));
    const JSONValue::Object named = checks();
    EXPECT_EQ(QStringList(named.keys()), boardBackNames());
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value().boolean(), std::optional<bool>(true));
    }
    // A viewport that moved on the way back would have left a note.
    EXPECT_EQ(written.value(u"notes"_s).object(), std::optional<JSONValue::Object>(JSONValue::Object {}));
}

TEST(BoardBackCheckSummaryTest, ListsChecksThenNotesInNameOrderNotInTheOrderTheyRan)
{
    SelfCheckReport report(SelfCheckReport::Kind::boardBack);
    report.check(u"web: back shows the board"_s, true);
    report.check(u"chat: the board is as it was left"_s, false);
    report.check(u"terminal opens the agent's page on its tab"_s, true);
    report.note(u"web view"_s, u"b"_s);
    report.note(u"chat view"_s, u"a != c"_s);
    const QStringList expected {
        u"FAIL chat: the board is as it was left"_s,
        u"PASS terminal opens the agent's page on its tab"_s,
        u"PASS web: back shows the board"_s,
        u"  chat view: a != c"_s,
        u"  web view: b"_s,
    };
    EXPECT_EQ(BoardBackCheck::summary(report), expected);
}

} // namespace
} // namespace quenby::test
