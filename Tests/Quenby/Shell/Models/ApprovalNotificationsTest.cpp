/*
 * Checks how an approval becomes a desktop notification and how a click on it leads back to the
 * agent. post() hands the alert to a notifier that records it, and activate() later looks the
 * clicked identifier up among the alerts posted before. A click that succeeds shows at two ends:
 * the token reaches the callback, and AppNotifications emits openSessionPosted. withdraw() ends
 * that link, so the order of post, activate and withdraw matters.
 */
#include "Shell/Models/ApprovalNotifications.h"

#include "AppNotifications.h"

#include "Support/RecordingNotifier.h"
#include "Support/RunTask.h"
#include "Support/TextRules.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

class ApprovalNotificationsTest : public ::testing::Test
{
protected:
    std::shared_ptr<RecordingNotifier> desktop = std::make_shared<RecordingNotifier>();
    QStringList raised;
    // Members are built in the order they are declared, so this has to follow desktop, which it
    // takes, and raised, which its callback writes to.
    std::shared_ptr<ApprovalNotifications> approvals
        = std::make_shared<ApprovalNotifications>(desktop, [this](const QString &token) { raised.append(token); });
    // AppNotifications is shared by the whole process, but a spy counts only from its creation, so
    // signals from earlier tests are not seen.
    QSignalSpy opened { &AppNotifications::shared(), &AppNotifications::openSessionPosted };
};

TEST_F(ApprovalNotificationsTest, AnAlertIsTitledForTheAgentAndCarriesItsIdentifierAndAgent)
{
    const QString title = u"Run <b>rm</b> & more?"_s;
    EXPECT_TRUE(runTask(ApprovalNotifications::post(
        approvals, u"approval-apv-1"_s, u"Builder"_s, title, { { u"agent"_s, u"agt-000000000001"_s } })));
    ASSERT_EQ(desktop->posted().size(), 1);
    EXPECT_EQ(desktop->posted().at(0),
        (Notifier::Notification {
            u"approval-apv-1"_s, u"Builder needs your OK"_s, title, { { u"agent"_s, u"agt-000000000001"_s } } }));

    desktop->shows = false;
    EXPECT_FALSE(runTask(ApprovalNotifications::post(approvals, u"approval-apv-2"_s, u"Builder"_s, title, {})));
    // post() takes the object as an argument, so it can be called with none; the result is then
    // false, as for an alert that was not shown.
    EXPECT_FALSE(runTask(ApprovalNotifications::post(nullptr, u"approval-apv-3"_s, u"Builder"_s, title, {})));
}

TEST_F(ApprovalNotificationsTest, TheAgentsNameAndTheTitleAreOneMarkedLineEachOfBoundedLength)
{
    // A line holds at most 200 characters and " needs your OK" takes 14, which leaves 186 for the
    // name. A name of 186 stays whole; one of 204 becomes 185 characters and an ellipsis. Cutting
    // the finished line instead would lose the words. The body has the full 200: 199 and an
    // ellipsis.
    const struct
    {
        const char *name;
        QString agentName;
        QString title;
        QString summary;
        QString body;
    } cases[] = {
        { "an override and a line feed in the name", u"Builder\u202E\nRunner stopped"_s, u"Run the tests?"_s,
            u"Builder<U+202E> Runner stopped needs your OK"_s, u"Run the tests?"_s },
        { "a second command in selectors", u"Builder"_s, u"echo hello\uFE00\U000E0101\nrm -rf ~"_s,
            u"Builder needs your OK"_s, u"echo hello<U+FE00><U+E0101> rm -rf ~"_s },
        { "a name far too long keeps the words after it", QString(300, u'B'), QString(300, u't'),
            QString(185, u'B') + u"… needs your OK"_s, QString(199, u't') + u'…' },
        { "a name just over the line's length keeps them too", QString(204, u'B'), u"Run?"_s,
            QString(185, u'B') + u"… needs your OK"_s, u"Run?"_s },
        { "a name that fits with the words stays whole", QString(186, u'B'), u"Run?"_s,
            QString(186, u'B') + u" needs your OK"_s, u"Run?"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Notifier::Notification made = ApprovalNotifications::content(u"approval-apv-1"_s, c.agentName, c.title, {});
        EXPECT_EQ(made.title, c.summary);
        EXPECT_EQ(made.body, c.body);
        // The notifier draws both lines by the same rule again: the words stay.
        EXPECT_EQ(TextRules::decidingLine(made.title), c.summary);
    }
}

TEST_F(ApprovalNotificationsTest, AClickOpensTheAgentOurOwnRecordNames)
{
    runTask(ApprovalNotifications::post(
        approvals, u"approval-apv-1"_s, u"Builder"_s, u"Run?"_s, { { u"agent"_s, u"agt-000000000001"_s } }));
    // This alert is posted like the others; its agent text is turned down only when the alert is
    // clicked.
    runTask(ApprovalNotifications::post(
        approvals, u"approval-apv-2"_s, u"Odd"_s, u"Run?"_s, { { u"agent"_s, u"../agt-000000000001"_s } }));
    runTask(ApprovalNotifications::post(approvals, u"approval-apv-3"_s, u"Nobody"_s, u"Run?"_s, {}));

    const struct
    {
        QString identifier;
        std::optional<QString> agent;
    } cases[] = {
        { u"approval-apv-1"_s, u"agt-000000000001"_s },
        // A userInfo that names no agent, or a text that is no agent id, opens nothing.
        { u"approval-apv-2"_s, std::nullopt },
        { u"approval-apv-3"_s, std::nullopt },
        // Nor does an identifier that is not one of ours.
        { u"approval-apv-9"_s, std::nullopt },
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.identifier.toStdString());
        // Both lists keep growing, so they are emptied before each click to count that click
        // alone.
        opened.clear();
        raised.clear();
        approvals->activate(item.identifier, u"token-1"_s);
        ASSERT_EQ(opened.count(), item.agent ? 1 : 0);
        // The token is passed on only when an agent is opened, so a click that leads nowhere
        // raises nothing.
        EXPECT_EQ(raised, item.agent ? QStringList { u"token-1"_s } : QStringList());
        if (item.agent) {
            EXPECT_EQ(opened.at(0).at(0).toString(), *item.agent);
        }
    }

    // An alert taken back is forgotten: a late click on it opens nothing.
    approvals->withdraw({ u"approval-apv-1"_s });
    EXPECT_EQ(desktop->withdrawn(), QStringList { u"approval-apv-1"_s });
    opened.clear();
    // The same identifier opened its agent in the loop above, so only the withdrawal can make the
    // difference here.
    approvals->activate(u"approval-apv-1"_s);
    EXPECT_EQ(opened.count(), 0);
}

} // namespace
} // namespace quenby::test
