#include "Shell/Board/Renders/BoardCheck.h"

#include "Shell/Board/BoardModel.h"
#include "Shell/Models/ConversationStore.h"
#include "Testing/CanvasProbe.h"

#include "Support/JsonText.h"
#include "Support/LarkwellRun.h"
#include "Support/TempDir.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <optional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The checks a whole run reports, in the run's order.
const QStringList &boardCheckNames()
{
    static const QStringList names {
        u"cards_in_view_are_drawn"_s,
        u"a_far_card_is_not_drawn"_s,
        u"pan_moves_the_cards"_s,
        u"zoom_is_pure_scale"_s,
        u"the_zoom_floor_is_25_percent"_s,
        u"fit_shows_every_card"_s,
        u"the_banner_counts_the_asking_card"_s,
        u"an_approval_is_answered_at_30_percent"_s,
        u"the_reply_box_takes_the_keyboard_at_40_percent"_s,
        u"a_move_is_saved"_s,
        u"an_unknown_kind_survives_a_save"_s,
        u"take_off_shows_the_toast"_s,
        u"undo_puts_it_back"_s,
        u"a_change_during_a_save_is_saved"_s,
        u"a_failed_save_is_tried_again"_s,
        u"take_off_and_undo_land_in_order"_s,
        u"the_empty_board_offers_profiles"_s,
        u"fits_the_smallest_window"_s,
        u"twenty_cards_pan_in_time"_s,
        u"the_sidebar_hides"_s,
        u"a_click_on_its_button_shows_the_hidden_sidebar"_s,
        u"hovering_its_button_brings_it_over_the_page"_s,
        u"a_click_on_its_button_settles_the_peeking_sidebar"_s,
    };
    return names;
}

// The frame-time check is a measurement of this machine, reported but never a test's verdict.
constexpr QStringView boardCheckTimed = u"twenty_cards_pan_in_time";

// Leaves the process-wide registries as a fresh process has them.
struct BoardCheckRegistries
{
    BoardCheckRegistries() { clear(); }
    ~BoardCheckRegistries() { clear(); }
    static void clear()
    {
        CanvasProbe::reset();
        BoardModel::resetCache();
        ConversationStore::disconnectAll();
    }
};

} // namespace

TEST(BoardCheckTest, TheWindowFitsTheAvailableAreaAtMost1440By900)
{
    struct Case
    {
        const char *name;
        std::optional<QRect> available;
        QRect frame;
    };
    const QList<Case> cases {
        { "no screen", std::nullopt, QRect(0, 0, 1440, 900) },
        { "a large screen", QRect(0, 0, 1920, 1200), QRect(0, 0, 1440, 900) },
        { "a screen exactly the size", QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 900) },
        { "a smaller screen", QRect(10, 20, 1280, 720), QRect(10, 20, 1280, 720) },
        { "a panel along the top", QRect(0, 32, 1920, 800), QRect(0, 32, 1440, 800) },
        { "a narrow tall screen", QRect(1920, 0, 1080, 1920), QRect(1920, 0, 1080, 900) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardCheck::windowFrame(c.available), c.frame);
    }
}

TEST(BoardCheckTest, TheCrowdIsTwentyIdleCloudAgentsOnTheCrowdBoard)
{
    const QList<PlatformAgent> agents = BoardCheck::twentyAgents();
    ASSERT_EQ(agents.size(), 20);
    QSet<QString> ids;
    for (qsizetype i = 0; i < agents.size(); ++i) {
        const PlatformAgent &agent = agents.at(i);
        SCOPED_TRACE(agent.id.toStdString());
        ids.insert(agent.id);
        EXPECT_TRUE(agent.id.startsWith(u"agt-0000000001"_s));
        EXPECT_EQ(agent.id.size(), 16);
        EXPECT_EQ(agent.name, u"Agent "_s + QString::number(i + 1));
        EXPECT_EQ(agent.state, PlatformAgentState::idle);
        EXPECT_EQ(agent.board, u"brd-0000000000b0"_s);
        EXPECT_EQ(agent.runtimeType, u"claude-code"_s);
    }
    EXPECT_EQ(ids.size(), 20);
    EXPECT_EQ(agents.constFirst().id, u"agt-000000000100"_s);
    EXPECT_EQ(agents.constLast().id, u"agt-000000000119"_s);
}

// A board missing the cards the cases measure is a broken fixture: one false check says so,
// the run fails, and a report aimed into a folder that does not exist leaves no file behind
// while the answer still follows the checks.
TEST(BoardCheckTest, ABoardWithoutAgentCardsFailsWithTheOneFixtureCheck)
{
    const BoardCheckRegistries registries;
    const test::TempDir dir;

    const SelfCheckReport report = BoardCheck::check({ .boardAgents = QList<PlatformAgent>() });
    EXPECT_EQ(report.checks(), (QMap<QString, bool> { { BoardCheck::fixtureCheck.toString(), false } }));
    EXPECT_FALSE(report.passed());
    EXPECT_EQ(report.object().value(u"passed"_s), JSONValue(false));
    BoardCheckRegistries::clear();

    const QString missing = dir.filePath(u"no-such-folder/board.json"_s);
    EXPECT_FALSE(BoardCheck::run(missing, { .boardAgents = QList<PlatformAgent>() }));
    EXPECT_FALSE(QFile::exists(missing));
    BoardCheckRegistries::clear();

    const QString written = dir.filePath(u"board.json"_s);
    EXPECT_FALSE(BoardCheck::run(written, { .boardAgents = QList<PlatformAgent>() }));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject read = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(read.value(u"passed"_s).toBool(true), false);
    EXPECT_EQ(read.value(u"checks"_s).toObject().keys(), QStringList { BoardCheck::fixtureCheck.toString() });
}

// The real executable, as a script runs it: every case runs in the off-screen window, every
// named check is reported, and all but the frame-time figure pass; the status is the report's.
// The caller names the bare off-screen platform, whose small default screen would lay the window
// out narrower than the cases click: the check takes its own render screen instead (that the
// same screen is taken when no platform is named is RenderScreenTest's). The child runs as long
// as it needs: only the suite's own time limit stands against a hang.
TEST(BoardCheckTest, TheExecutableRunsEveryCaseAndReportsThemPassingOnItsOwnScreen)
{
    const test::TempDir dir;
    const QString output = dir.filePath(u"board.json"_s);
    const test::LarkwellRun::Outcome run = test::LarkwellRun::run({ u"--check-board"_s, output });
    ASSERT_TRUE(run.exited) << run.story();

    const JSONValue::Object report = test::jsonFileObject(output);
    ASSERT_FALSE(report.isEmpty()) << run.story();
    const JSONValue::Object checks = report.value(u"checks"_s).object().value_or(JSONValue::Object {});
    EXPECT_EQ(checks.size(), boardCheckNames().size());
    bool all = true;
    for (const QString &name : boardCheckNames()) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<bool> passed = checks.value(name).boolean();
        ASSERT_TRUE(passed);
        all = all && *passed;
        if (name != boardCheckTimed) {
            EXPECT_TRUE(*passed);
        }
    }
    EXPECT_EQ(report.value(u"passed"_s).boolean(), std::optional<bool>(all));
    EXPECT_EQ(run.exit, all ? 0 : 1) << run.story();

    const JSONValue::Object notes = report.value(u"notes"_s).object().value_or(JSONValue::Object {});
    EXPECT_EQ(notes.value(u"drawn"_s).string(), std::optional<QString>(u"4 of 4"_s));
    EXPECT_EQ(notes.value(u"landed"_s).string(), std::optional<QString>(u"none, brd-0000000000c2"_s));
    // One decimal place, as the figure is read.
    EXPECT_TRUE(QRegularExpression(u"^\\d+\\.\\d$"_s)
                    .match(notes.value(u"twenty_cards_ms_per_frame"_s).string().value_or(QString()))
                    .hasMatch());
}

TEST(BoardCheckTest, UnderAnotherPlatformTheExecutableSaysWhyItCannotRun)
{
    const test::TempDir dir;
    const QString output = dir.filePath(u"board.json"_s);
    QProcessEnvironment environment = test::LarkwellRun::offscreen();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    const test::LarkwellRun::Outcome run = test::LarkwellRun::run({ u"--check-board"_s, output }, environment);
    EXPECT_EQ(run.exit, 2) << run.story();
    EXPECT_EQ(run.err.trimmed(),
        u"This check draws on its own off-screen screen; QT_QPA_PLATFORM names \u201Cxcb\u201D. Unset it, or set it "
        u"to offscreen."_s);
    EXPECT_FALSE(QFile::exists(output));
}
