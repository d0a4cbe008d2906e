/*
 * Runs the profile typing self-check and verifies the JSON report it leaves: the named checks, the
 * timing notes and the overall ok value. One test times keys into a bare line edit, two run the
 * whole check in this process, and the last starts the executable to see its exit code and error
 * text. The in-process runs write to the fixture's report path and are then read back through
 * report, checks and notes.
 */
#include "Shell/Profiles/Renders/ProfileTypingCheck.h"

#include "Shell/Profiles/ProfilesPage.h"
#include "Shell/Teams/TeamsPage.h"

#include "Quenby/Shell/Board/BoardChecksFixture.h"
#include "Support/LarkwellRun.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

class ProfileTypingCheckTest : public BoardChecksFixture
{
protected:
    // The check drives the Profiles and Teams pages, whose render state is static, so it is
    // cleared after each test.
    ~ProfileTypingCheckTest() override
    {
        ProfilesPage::resetRenderForTests();
        TeamsPage::renderSelected().reset();
    }

    [[nodiscard]] JSONValue::Object notes() const
    {
        // A report with no notes object yields an empty one, so a later lookup fails as a plain
        // mismatch.
        return report().value(u"notes"_s).object().value_or(JSONValue::Object {});
    }
};

// Shared by the full run and the run without an editor, since the team checks are expected to pass
// in both.
const QStringList profileTypingTeamChecks {
    u"a team's name saves after going back to the list straight after typing"_s,
    u"a team's name saves after leaving Teams straight after typing"_s,
};

// Each figure with one decimal, joined by single spaces.
void expectFigures(const JSONValue::Object &notes, const QString &label, int count)
{
    SCOPED_TRACE(label.toStdString());
    const QString text = notes.value(label).string().value_or(QString());
    // The first figure is matched outside the group, hence count - 1 repeats: a count of 5 asks
    // for one figure and four more, and a count of 1 gives {0}, a lone figure. A missing label
    // reads as empty text and fails the match.
    const QRegularExpression figures(u"^\\d+\\.\\d( \\d+\\.\\d){%1}$"_s.arg(count - 1));
    EXPECT_TRUE(figures.match(text).hasMatch()) << text.toStdString();
}

TEST(ProfileTypingCheckTimeTest, EveryQueuedKeyLandsInOrderBeforeTheTimeIsTaken)
{
    QLineEdit field;
    field.setText(u"Backend"_s);
    field.show();
    field.setFocus();
    // The predicate tells the check when all keys have landed: "Backend" has 7 characters and "
    // reviewer" 9, so 16 means the whole text is there.
    const double ms = ProfileTypingCheck::time(field, u" reviewer"_s, [&] { return field.text().size() >= 16; });
    EXPECT_EQ(field.text(), u"Backend reviewer"_s);
    EXPECT_GE(ms, 0);
}

TEST_F(ProfileTypingCheckTest, TypedTextReachesTheProfileAndEveryRenamedTeamIsSaved)
{
    ASSERT_TRUE(ProfileTypingCheck::run(reportPath()));
    const JSONValue::Object written = report();
    EXPECT_EQ(written.value(u"ok"_s).boolean(), std::optional<bool>(true));
    QStringList expected = QStringList { u"every key typed into the instructions lands"_s,
                               u"the first key marks the profile changed at once"_s,
                               u"after a pause, the profile has every key typed"_s,
                               u"every key typed into the name lands"_s,
                               u"Save straight after typing has every key"_s }
        + profileTypingTeamChecks;
    // The keys are compared as a whole list, so a missing, extra or renamed check fails here;
    // sorting puts the expected names in the order the keys come in.
    expected.sort();
    const JSONValue::Object named = checks();
    EXPECT_EQ(QStringList(named.keys()), expected);
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value().boolean(), std::optional<bool>(true));
    }
    const JSONValue::Object noted = notes();
    // Seven is the name after a flush, the four single figures and the two series below.
    EXPECT_EQ(noted.size(), 7);
    EXPECT_EQ(noted.value(u"name after a flush"_s).string(), std::optional<QString>(u"Backend Developer reviewer"_s));
    for (const QString &label : { u"bare field, a key (ms)"_s, u"instructions, a key (ms)"_s, u"name, a key (ms)"_s,
             u"team name, a key (ms)"_s })
        expectFigures(noted, label, 1);
    expectFigures(noted, u"new profile opened (ms)"_s, 5);
    expectFigures(noted, u"runtime switched (ms)"_s, 10);
}

TEST_F(ProfileTypingCheckTest, APageWithoutAnEditorFailsOnItsFieldsWhileTheTeamsAreStillChecked)
{
    // Without an editor the two field checks are reported as false and pull ok down, but the run
    // goes on: the team checks and the five timed openings are still recorded.
    EXPECT_FALSE(ProfileTypingCheck::run(reportPath(), { .open = QString() }));
    const JSONValue::Object named = checks();
    EXPECT_EQ(named.value(u"the instructions field is found"_s).boolean(), std::optional<bool>(false));
    EXPECT_EQ(named.value(u"the name field is found"_s).boolean(), std::optional<bool>(false));
    for (const QString &team : profileTypingTeamChecks)
        EXPECT_EQ(named.value(team).boolean(), std::optional<bool>(true)) << team.toStdString();
    EXPECT_EQ(report().value(u"ok"_s).boolean(), std::optional<bool>(false));
    expectFigures(notes(), u"new profile opened (ms)"_s, 5);
}

// The start hands the flag and its report to the check; a report in a missing folder is not
// written, and the run, passing as it did, ends with 1 and says why on standard error.
TEST_F(ProfileTypingCheckTest, TheExecutableFailsAndSaysWhyWhenTheReportCannotBeWritten)
{
    const QString path = folder.filePath(u"missing/report.json"_s);
    const LarkwellRun::Outcome run = LarkwellRun::run({ u"--check-profile-typing"_s, path });
    EXPECT_EQ(run.exit, 1) << run.story();
    EXPECT_TRUE(run.err.contains(u"The self-check's report could not be written: "_s + path)) << run.story();
    // The folder itself must not appear either, so the failed write may not create the path on its
    // way.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"missing"_s)));
}

} // namespace
} // namespace quenby::test
