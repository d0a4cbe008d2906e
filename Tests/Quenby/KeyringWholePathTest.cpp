// A person signs in, talks to an agent, works in its terminal, ends it, and arranges boards.

#include "Support/WholePath.h"

#include <QThread>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;
using namespace quenby::test::wholepath;

namespace {

class KeyringWholePathTest : public WholePathTest
{ };

TEST_F(KeyringWholePathTest, AFirstSignInShowsTheTourWhichKeysAndPointerDrive)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    const std::optional<QJsonObject> card = m_probe->settled(find(u"guided-tour"_s, u"Welcome to Larkwell"_s));
    ASSERT_TRUE(card) << "the first sign-in showed no tour";
    EXPECT_TRUE(seenRecords().isEmpty());

    // A click on the dimmed window beside the card, over the sidebar's rows, does nothing
    // (and, the window having no manager here, gives it the keyboard as a person's would).
    const int left = card->value(u"x"_s).toInt();
    const int middle = card->value(u"y"_s).toInt() + card->value(u"h"_s).toInt() / 2;
    for (const int x : { left - 300, left - 80 }) {
        m_screen.pointer({ u"mousemove"_s, QString::number(std::max(x, 10)), QString::number(middle), u"sleep"_s,
            u"0.2"_s, u"click"_s, u"1"_s });
    }
    QThread::msleep(400);
    EXPECT_TRUE(m_probe->ask(find(u"guided-tour"_s, u"Welcome to Larkwell"_s)).value(u"ok"_s).toBool())
        << "a click on the dimmed part moved the tour";
    EXPECT_TRUE(m_probe->ask(find(u"board-card-header"_s, u"Fix the sign-in flow"_s)).value(u"ok"_s).toBool())
        << "the click left the board";

    // Return is the primary button, twice: the board under the tour keeps none of the keys.
    keys({ u"Return"_s });
    ASSERT_TRUE(m_probe->await(find(u"guided-tour"_s, u"Pick a look"_s))) << "Return did not move the tour on";
    keys({ u"Return"_s });
    ASSERT_TRUE(m_probe->await(find(u"guided-tour"_s, u"Dictate anywhere"_s))) << "Return did not move the tour on";

    // "Skip tour" by the pointer closes it and remembers the tour as seen for the account.
    ASSERT_NO_FATAL_FAILURE(skipTour());
    ASSERT_TRUE(m_probe->settled(find(u"board-card-header"_s, u"Fix the sign-in flow"_s)))
        << "the board is not usable after the tour";
    QStringList seen;
    for (const QDeadlineTimer deadline(wholePathPatienceMs); seen.isEmpty() && !deadline.hasExpired();
         QThread::msleep(200))
        seen = seenRecords();
    EXPECT_EQ(seen.size(), 1);
}

TEST_F(KeyringWholePathTest, APersonSignsInTalksToAnAgentWorksInItsTerminalAndEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(skipTour());

    // Signed in, the window lands on the seeded Launch board with its two cards.
    const QString builder = u"Fix the sign-in flow"_s;
    const QString writer = u"Write the release notes"_s;
    const std::optional<QJsonObject> builderHeader = m_probe->settled(find(u"board-card-header"_s, builder));
    ASSERT_TRUE(builderHeader) << "the board never showed the card of " << builder.toStdString();
    ASSERT_TRUE(m_probe->settled(find(u"board-card-header"_s, writer)));

    // The first card dragged by its header, in small steps, and let go.
    const QStringList from = headerPoint(*builderHeader);
    QStringList drag { u"mousemove"_s, from[0], from[1], u"sleep"_s, u"0.2"_s, u"mousedown"_s, u"1"_s, u"sleep"_s,
        u"0.25"_s };
    for (int step = 1; step <= 6; ++step) {
        drag << u"mousemove"_s << QString::number(from[0].toInt() + 20 * step)
             << QString::number(from[1].toInt() + 10 * step) << u"sleep"_s << u"0.1"_s;
    }
    drag << u"sleep"_s << u"0.3"_s << u"mouseup"_s << u"1"_s;
    m_screen.pointer(drag);
    bool moved = false;
    for (const QDeadlineTimer deadline(wholePathPatienceMs); !moved && !deadline.hasExpired(); QThread::msleep(100)) {
        const QJsonObject now = m_probe->ask(find(u"board-card-header"_s, builder));
        moved = now.value(u"ok"_s).toBool() && now.value(u"x"_s).toInt() > builderHeader->value(u"x"_s).toInt() + 60;
    }
    ASSERT_TRUE(moved) << "the dragged card stayed where it was";

    const QString launch = FakePlatformWorld::launchBoard.toString();

    // Both cards Shift-clicked by their headers: the selection bar offers one message to both.
    for (const QString &name : { builder, writer }) {
        const std::optional<QJsonObject> header = m_probe->settled(find(u"board-card-header"_s, name));
        ASSERT_TRUE(header) << name.toStdString();
        const QStringList at = headerPoint(*header);
        m_screen.pointer({ u"mousemove"_s, at[0], at[1], u"sleep"_s, u"0.2"_s, u"keydown"_s, u"shift"_s, u"click"_s,
            u"1"_s, u"keyup"_s, u"shift"_s, u"sleep"_s, u"0.3"_s });
    }
    const std::optional<QJsonObject> message = m_probe->settled(find(u"board-message-selection"_s, u"Message 2 agents"_s));
    ASSERT_TRUE(message) << "the selection bar never offered to message both agents";
    ASSERT_TRUE(m_probe->await(find(u"board-selection-bar"_s, u"2 SELECTED"_s)));
    click(*message);
    const std::optional<QJsonObject> field = m_probe->settled(find(u"board-composer-field"_s));
    ASSERT_TRUE(field) << "the composer never opened";
    click(*field);
    type(u"Please review the launch plan"_s);
    keys({ u"Return"_s });
    // The writer sleeps on its question with its conversation open, so the message reaches it too.
    const std::optional<QJsonObject> outcome = m_probe->await(find(u"board-composer-outcome"_s, u"Sent to both."_s));
    ASSERT_TRUE(outcome) << "the outcome line never said who got it";

    // A double click on a header opens that agent.
    const std::optional<QJsonObject> again = m_probe->settled(find(u"board-card-header"_s, builder));
    ASSERT_TRUE(again);
    const QStringList open = headerPoint(*again);
    m_screen.pointer({ u"mousemove"_s, open[0], open[1], u"sleep"_s, u"0.2"_s, u"click"_s, u"--repeat"_s, u"2"_s,
        u"--delay"_s, u"80"_s, u"1"_s });
    ASSERT_TRUE(m_probe->settled(find(u"reply-text"_s))) << "the double click opened no agent";

    // Then to all their agents.
    const std::optional<QJsonObject> allAgents = m_probe->settled(find(u"shell-platform-agents"_s));
    ASSERT_TRUE(allAgents) << "the signed-in window never showed its sidebar";
    click(*allAgents);

    // Signed in: the Agents page lists the seeded agents; a double click opens one.
    const QString agentName = u"Fix the sign-in flow"_s;
    const std::optional<QJsonObject> row = m_probe->settled(find(u"platform-agent-row"_s, agentName));
    ASSERT_TRUE(row) << "the Agents page never listed " << agentName.toStdString();
    ASSERT_TRUE(m_probe->await(find(u"platform-agent-row"_s, u"Tidy the test suite"_s)));
    click(*row, 2);

    // The agent's page: the person types a reply and the stand-in agent answers in the chat.
    const std::optional<QJsonObject> reply = m_probe->settled(find(u"reply-text"_s));
    ASSERT_TRUE(reply) << "the agent's page showed no reply box";
    click(*reply);
    type(u"Please check the callback"_s);
    keys({ u"Return"_s });
    const QString answer = FakePlatformWorld::replyOpening.toString() + u"Please check the callback"_s;
    ASSERT_TRUE(m_probe->await(shows(answer))) << "the agent's answer never showed";

    // The Terminal tab, with the keyboard: the agent's shell answers what the person types.
    keys({ u"ctrl+2"_s });
    ASSERT_TRUE(m_probe->await(find(u"agent-terminals"_s))) << "the Terminal tab never showed";
    ASSERT_TRUE(m_probe->screenHolding(u"agent-shell"_s, u"$"_s)) << "the agent's shell never showed its prompt";
    const std::optional<QJsonObject> shell = m_probe->settled(find(u"agent-shell"_s));
    ASSERT_TRUE(shell) << "the shell's terminal never settled";
    click(*shell);
    type(u"echo $((6*7))"_s);
    keys({ u"Return"_s });
    // The answer on a line of its own: the typed line holds no 42.
    ASSERT_TRUE(m_probe->screenHolding(u"agent-shell"_s, u"\n42\n"_s)) << "the shell's answer never showed";

    // Back to the chat.
    keys({ u"ctrl+1"_s });
    ASSERT_TRUE(m_probe->gone(find(u"agent-terminals"_s))) << "the Terminal tab stayed";

    // Ending the agent through the page's menu, confirmed in its dialog.
    const std::optional<QJsonObject> more = m_probe->settled(find(u"platform-agent-more"_s));
    ASSERT_TRUE(more) << "the agent's page has no more menu";
    click(*more);
    const std::optional<QJsonObject> end = m_probe->settled(menuItem(u"End\u2026"_s));
    ASSERT_TRUE(end) << "the more menu holds no End item";
    click(*end);
    const std::optional<QJsonObject> confirm = m_probe->settled(find(u"delete-confirm"_s));
    ASSERT_TRUE(confirm) << "the end dialog never showed";
    click(*confirm);

    // What reached the platform, in the order a person's steps caused it.
    const QString agent = FakePlatformWorld::conversingAgent.toString();
    const QString stream = u"/v1/platform/agents/"_s + agent + u"/conversation"_s;
    // The layout save follows the drag; the stream opens with the agent's page, whichever of
    // the two comes first.
    const QStringList wanted { u"POST /api/auth/oauth2/token"_s, u"GET /v1/platform/agents"_s,
        QString(u"PATCH /v1/platform/boards/"_s + launch + u"/layout"_s), QString(u"PROMPT "_s + stream),
        QString(u"DELETE /v1/platform/agents/"_s + agent) };
    QStringList received;
    const qsizetype reached = awaitRequests(wanted, received);
    EXPECT_EQ(reached, wanted.size()) << "requests received:\n" << received.join(u'\n').toStdString();
    EXPECT_LT(received.indexOf(QString(u"GET "_s + stream)), received.indexOf(QString(u"PROMPT "_s + stream)));
    EXPECT_GE(received.indexOf(QString(u"GET "_s + stream)), 0);
    // One prompt from the board, one from the agent's page; the writer took the board's one.
    EXPECT_EQ(received.count(QString(u"PROMPT "_s + stream)), 2) << received.join(u'\n').toStdString();
    const QString writerStream = u"/v1/platform/agents/"_s + FakePlatformWorld::waitingAgent.toString() + u"/conversation"_s;
    EXPECT_EQ(received.count(QString(u"PROMPT "_s + writerStream)), 1) << received.join(u'\n').toStdString();
}

TEST_F(KeyringWholePathTest, APersonRenamesReordersAndDeletesBoardsInTheSidebar)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(skipTour());
    const QString launch = FakePlatformWorld::launchBoard.toString();
    const QString upkeep = FakePlatformWorld::upkeepBoard.toString();

    // Renaming: the row's menu, its dialog, a new name and Return.
    const std::optional<QJsonObject> launchRow = m_probe->settled(find(u"shell-board-"_s + launch));
    ASSERT_TRUE(launchRow) << "the sidebar never listed the Launch board";
    click(*launchRow, 1, 3);
    const std::optional<QJsonObject> rename = m_probe->settled(menuItem(u"Rename\u2026"_s));
    ASSERT_TRUE(rename) << "the row's menu holds no Rename item";
    click(*rename);
    ASSERT_TRUE(m_probe->settled(find(u"rename-dialog"_s))) << "the rename dialog never showed";
    keys({ u"ctrl+a"_s });
    type(u"Launch week"_s);
    keys({ u"Return"_s });
    ASSERT_TRUE(m_probe->await(find(u"shell-board-"_s + launch, u"Launch week"_s))) << "the row kept its old name";
    ASSERT_TRUE(m_probe->gone(find(u"rename-dialog"_s)));

    // Reordering: the first row dragged below the second, in small steps.
    const std::optional<QJsonObject> first = m_probe->settled(find(u"shell-board-"_s + launch));
    const std::optional<QJsonObject> second = m_probe->settled(find(u"shell-board-"_s + upkeep));
    ASSERT_TRUE(first && second);
    const QStringList from = centre(*first);
    const int below = second->value(u"y"_s).toInt() + second->value(u"h"_s).toInt() + 6;
    QStringList drag { u"mousemove"_s, from[0], from[1], u"sleep"_s, u"0.2"_s, u"mousedown"_s, u"1"_s, u"sleep"_s,
        u"0.25"_s };
    for (int step = 1; step <= 6; ++step) {
        const int y = from[1].toInt() + (below - from[1].toInt()) * step / 6;
        drag << u"mousemove"_s << from[0] << QString::number(y) << u"sleep"_s << u"0.15"_s;
    }
    drag << u"sleep"_s << u"0.3"_s << u"mouseup"_s << u"1"_s;
    m_screen.pointer(drag);
    // The new order shows once the platform took it: Upkeep above Launch week.
    bool reordered = false;
    for (const QDeadlineTimer deadline(wholePathPatienceMs); !reordered && !deadline.hasExpired();
         QThread::msleep(100)) {
        const QJsonObject top = m_probe->ask(find(u"shell-board-"_s + upkeep));
        const QJsonObject bottom = m_probe->ask(find(u"shell-board-"_s + launch));
        reordered = top.value(u"ok"_s).toBool() && bottom.value(u"ok"_s).toBool()
            && top.value(u"y"_s).toInt() < bottom.value(u"y"_s).toInt();
    }
    ASSERT_TRUE(reordered) << "the rows kept their order after the drag";
    m_probe->ask(
        QJsonObject { { u"op"_s, u"shot"_s }, { u"path"_s, QDir(m_run.path()).filePath(u"after-drag.png"_s) } });

    // Deleting the Upkeep board from its menu, confirmed in its dialog.
    const std::optional<QJsonObject> upkeepRow = m_probe->settled(find(u"shell-board-"_s + upkeep));
    ASSERT_TRUE(upkeepRow);
    click(*upkeepRow, 1, 3);
    const std::optional<QJsonObject> remove = m_probe->settled(menuItem(u"Delete\u2026"_s));
    ASSERT_TRUE(remove) << "the row's menu holds no Delete item";
    click(*remove);
    ASSERT_TRUE(m_probe->await(shows(u"Delete Upkeep?"_s))) << "the delete dialog never asked";
    const std::optional<QJsonObject> confirm = m_probe->settled(find(u"delete-confirm"_s));
    ASSERT_TRUE(confirm) << "the delete dialog never showed";
    click(*confirm);
    ASSERT_TRUE(m_probe->gone(find(u"shell-board-"_s + upkeep))) << "the deleted board's row stayed";
    ASSERT_TRUE(m_probe->await(find(u"shell-board-"_s + launch, u"Launch week"_s)));

    const QString boards = u"/v1/platform/boards"_s;
    const QStringList wanted { QString(u"PATCH "_s + boards + u'/' + launch), QString(u"PUT "_s + boards + u"/order"_s),
        QString(u"DELETE "_s + boards + u'/' + upkeep) };
    QStringList received;
    const qsizetype reached = awaitRequests(wanted, received);
    EXPECT_EQ(reached, wanted.size()) << "requests received:\n" << received.join(u'\n').toStdString();
    const QString picture = qEnvironmentVariable("LARKWELL_RENDER_DIR");
    if (!picture.isEmpty()) {
        QDir().mkpath(picture);
        m_probe->ask(
            QJsonObject { { u"op"_s, u"shot"_s }, { u"path"_s, QDir(picture).filePath(u"whole-path-boards.png"_s) } });
        QFile::copy(
            QDir(m_run.path()).filePath(u"after-drag.png"_s), QDir(picture).filePath(u"whole-path-after-drag.png"_s));
    }
}

} // namespace
