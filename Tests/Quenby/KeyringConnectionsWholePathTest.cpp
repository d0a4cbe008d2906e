// A person adds connections on the Connections page: a recommended server from Explore with
// its key and a profile that uses it, then a server of their own by its address.

#include "Support/WholePath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;
using namespace quenby::test::wholepath;

namespace {

class KeyringConnectionsWholePathTest : public WholePathTest
{
protected:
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

TEST_F(KeyringConnectionsWholePathTest, APersonAddsARecommendedServerWithItsKeyThenOneOfTheirOwn)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(skipTour());

    // Once signed in, the storefront is read ahead, before anyone opens the page.
    QStringList received;
    const QString recommended = u"GET /v1/platform/catalog/mcp/recommended"_s;
    ASSERT_EQ(awaitRequests({ recommended }, received), 1) << "the storefront was not read ahead";

    // The sidebar's Connections entry: the account's connection puts the page on My library.
    ASSERT_TRUE(press(u"shell-connections"_s)) << "the window never showed its Connections entry";
    ASSERT_TRUE(m_probe->settled(find(u"library-card"_s, u"Issue tracker"_s)))
        << "the page did not open on the account's connections";

    // Explore: the recommended shelf holds the server that takes a key.
    ASSERT_TRUE(press(u"library-tab-explore"_s));
    const QString sentry = u"explore-card-io.github.getsentry/sentry-mcp"_s;
    const std::optional<QJsonObject> card = m_probe->settled(find(sentry));
    ASSERT_TRUE(card) << "the storefront showed no recommended Sentry";
    m_screen.pointer(
        { u"mousemove"_s, headerPoint(*card)[0], headerPoint(*card)[1], u"sleep"_s, u"0.2"_s, u"click"_s, u"1"_s });

    // Its page: the key typed, a profile ticked, Add.
    const QString keyField = u"connection-input-env:SENTRY_ACCESS_TOKEN"_s;
    ASSERT_TRUE(press(keyField)) << "the server's page offered no key field";
    const QString key = u"sntrys_whole_path_0123456789"_s;
    type(key);
    ASSERT_TRUE(press(u"use-it-in-row-builder"_s)) << "the page offered no profile to tick";
    // Add is at the foot of the side column, below the fold: the wheel brings it up.
    ASSERT_TRUE(scrollTo(u"use-it-in-row-builder"_s, u"connection-add"_s)) << "the page offered no Add";
    ASSERT_TRUE(press(u"connection-add"_s));

    // The key goes to the vault and its credential is named before the connection that uses
    // it is saved; then the ticked profile is read afresh and saved with the connection on it.
    const QStringList added { u"PUT /v1/cloud/keys/MCP_SENTRY_SENTRY_ACCESS_TOKEN"_s,
        u"PUT /v1/platform/credentials/sentry-sentry-access-token"_s, u"PUT /v1/platform/mcps/sentry"_s,
        u"GET /v1/platform/profiles/builder"_s, u"PUT /v1/platform/profiles/builder"_s };
    ASSERT_EQ(awaitRequests(added, received), added.size()) << received.join(u'\n').toStdString();
    const QByteArray credential = QJsonDocument(bodyAfter(received, added.at(1))).toJson();
    EXPECT_TRUE(credential.contains("MCP_SENTRY_SENTRY_ACCESS_TOKEN")) << credential.toStdString();
    const QByteArray connection = QJsonDocument(bodyAfter(received, added.at(2))).toJson();
    EXPECT_TRUE(connection.contains("sentry-sentry-access-token")) << connection.toStdString();
    EXPECT_TRUE(connection.contains("io.github.getsentry/sentry-mcp")) << connection.toStdString();
    for (const QString &line : received)
        EXPECT_FALSE(line.contains(key)) << "the key reached a document: " << line.toStdString();
    const QJsonObject profile = bodyAfter(received, added.at(4));
    EXPECT_TRUE(profile.value(u"profile"_s)
                    .toObject()
                    .value(u"capabilities"_s)
                    .toObject()
                    .value(u"mcps"_s)
                    .toArray()
                    .contains(u"sentry"_s))
        << QJsonDocument(profile).toJson().toStdString();

    // My library lists it, its key saved.
    ASSERT_TRUE(press(u"library-tab-library"_s));
    ASSERT_TRUE(m_probe->settled(find(u"library-card"_s, u"Sentry"_s))) << "My library did not list the new connection";
    EXPECT_TRUE(m_probe->await(shows(u"Key saved"_s))) << "the new connection's key did not read as saved";

    // One of their own, by its address, through the head's add menu.
    ASSERT_TRUE(press(u"page-add"_s)) << "the head offered no add menu";
    const std::optional<QJsonObject> byURL = m_probe->await(menuItem(u"By URL"_s));
    ASSERT_TRUE(byURL) << "the add menu had no By URL";
    click(*byURL);
    ASSERT_TRUE(press(u"title"_s)) << "By URL opened no sheet";
    type(u"Team wiki"_s);
    ASSERT_TRUE(press(u"url"_s));
    type(u"https://wiki.example.com/mcp"_s);
    ASSERT_TRUE(press(u"add-connection-add"_s));

    const QStringList own { u"PUT /v1/platform/mcps/team-wiki"_s };
    const qsizetype before = received.size();
    ASSERT_EQ(awaitRequests(added + own, received), added.size() + own.size())
        << received.mid(before).join(u'\n').toStdString();
    const QJsonObject wiki = bodyAfter(received, own.first(), before);
    EXPECT_TRUE(QJsonDocument(wiki).toJson().contains("https://wiki.example.com/mcp"))
        << received.mid(before).join(u'\n').toStdString();
    EXPECT_TRUE(m_probe->gone(find(u"add-connection-sheet"_s))) << "the sheet stayed after its save";
    // The saved server's own page comes up on My library.
    EXPECT_TRUE(m_probe->settled(find(u"connection-library-box"_s))) << "the saved server's page did not show";
    EXPECT_TRUE(m_probe->await(shows(u"Connect Team wiki"_s))) << "the page shown is not the saved server's";

    // The storefront was read once in all: the read-ahead's answers served the visit.
    EXPECT_EQ(received.count(recommended), 1) << received.join(u'\n').toStdString();
}

} // namespace
