// A person connects OpenCode with a pasted key, adds a credential by typing its name and value,
// and deletes it again from its row menu, all on the Credentials page.

#include "Support/WholePath.h"

#include <QThread>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;
using namespace quenby::test::wholepath;

namespace {

class KeyringCredentialsWholePathTest : public WholePathTest
{
protected:
    // The platform's requests until one starts with `prefix`; that line, none when none came.
    std::optional<QString> awaitRequestStarting(const QString &prefix, QStringList &received)
    {
        const QDeadlineTimer deadline(wholePathPatienceMs);
        for (;;) {
            const auto found = std::find_if(
                received.cbegin(), received.cend(), [&](const QString &line) { return line.startsWith(prefix); });
            if (found != received.cend())
                return *found;
            if (deadline.hasExpired())
                return std::nullopt;
            received += m_platform.lines();
            QThread::msleep(50);
        }
    }

    // Turns the wheel over the control named `over` until the one named `name` is on show.
    bool scrollTo(const QString &over, const QString &name)
    {
        const std::optional<QJsonObject> anchor = m_probe->settled(find(over));
        if (!anchor)
            return false;
        const QStringList at = centre(*anchor);
        for (int turn = 0; turn < 8; ++turn) {
            if (m_probe->await(find(name), 1500))
                return true;
            m_screen.pointer({ u"mousemove"_s, at[0], at[1], u"sleep"_s, u"0.2"_s, u"click"_s, u"--repeat"_s, u"5"_s,
                u"--delay"_s, u"60"_s, u"5"_s });
        }
        return m_probe->await(find(name), 1500).has_value();
    }
};

TEST_F(KeyringCredentialsWholePathTest, APersonConnectsOpenCodeAddsACredentialAndDeletesIt)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(skipTour());

    const std::optional<QJsonObject> entry = m_probe->settled(find(u"shell-credentials"_s));
    ASSERT_TRUE(entry) << "the window never showed its Credentials button";
    click(*entry);
    ASSERT_TRUE(m_probe->settled(find(u"shell-page-credentials"_s))) << "Credentials opened no page";
    QStringList received;

    // OpenCode from the runtimes panel: its sheet takes a pasted key, which goes to the vault.
    const std::optional<QJsonObject> connect = m_probe->settled(find(u"connect-opencode"_s));
    ASSERT_TRUE(connect) << "the runtimes panel offered no OpenCode";
    click(*connect);
    const std::optional<QJsonObject> key = m_probe->settled(find(u"connect-key"_s));
    ASSERT_TRUE(key) << "the OpenCode sheet asked for no key";
    click(*key);
    type(u"sk-whole-path-0123456789"_s);
    const std::optional<QJsonObject> saveKey = m_probe->settled(find(u"connect-save-key"_s));
    ASSERT_TRUE(saveKey) << "the sheet offered no way to save the key";
    click(*saveKey);
    ASSERT_TRUE(awaitRequestStarting(u"PUT /v1/platform/credentials/"_s, received)) << received.join(u'\n').toStdString();
    const std::optional<QJsonObject> done = m_probe->settled(find(u"connect-done"_s));
    ASSERT_TRUE(done) << "the key was saved but the sheet never said so";
    click(*done);
    ASSERT_TRUE(m_probe->gone(find(u"connect-sheet"_s))) << "Done left the sheet open";

    // A credential of one's own: name and value typed, Return saves.
    const std::optional<QJsonObject> add = m_probe->settled(find(u"credentials-add"_s));
    ASSERT_TRUE(add) << "the page offered no Add credential";
    click(*add);
    const std::optional<QJsonObject> name = m_probe->settled(find(u"credential-add-name"_s));
    ASSERT_TRUE(name) << "Add credential opened no form";
    click(*name);
    type(u"ci-token"_s);
    const std::optional<QJsonObject> value = m_probe->settled(find(u"credential-add-value"_s));
    ASSERT_TRUE(value) << "the form has no value field";
    click(*value);
    type(u"s3cret-value"_s);
    keys({ u"Return"_s });
    received.clear();
    const std::optional<QString> saved = awaitRequestStarting(u"PUT /v1/platform/credentials/"_s, received);
    ASSERT_TRUE(saved) << received.join(u'\n').toStdString();
    const QString id = saved->section(u'/', -1);
    // The new credential opens in the side panel; its row, last in the list, may lie below
    // the fold of a list that keeps only the width beside the panel: the wheel brings it up.
    ASSERT_TRUE(scrollTo(u"credentials-github"_s, u"credential-row-entry:"_s + id))
        << "the list never showed the new credential " << id.toStdString();
    const std::optional<QJsonObject> row = m_probe->settled(find(u"credential-row-entry:"_s + id));
    ASSERT_TRUE(row) << "the list never showed the new credential " << id.toStdString();

    // Deleted from its row menu, after the question.
    click(*row, 1, 3);
    const std::optional<QJsonObject> deleteItem = m_probe->settled(menuItem(u"Delete"_s));
    ASSERT_TRUE(deleteItem) << "the row menu holds no Delete";
    click(*deleteItem);
    const std::optional<QJsonObject> confirm = m_probe->settled(find(u"delete-confirm"_s));
    ASSERT_TRUE(confirm) << "Delete asked nothing";
    click(*confirm);
    received.clear();
    ASSERT_TRUE(awaitRequestStarting(u"DELETE /v1/platform/credentials/"_s + id, received))
        << received.join(u'\n').toStdString();
    EXPECT_TRUE(m_probe->gone(find(u"credential-row-entry:"_s + id))) << "the deleted credential stayed listed";
}

} // namespace
