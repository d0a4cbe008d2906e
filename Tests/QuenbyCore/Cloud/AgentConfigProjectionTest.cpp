/*
 * Writes small JSON config files into temporary directories, reads them back through
 * AgentConfigProjection::read, and checks which parts survive. Settings pass only if their key is
 * on the portable list, servers pass only with their non-secret keys, and the names of servers
 * that lost secrets are gathered separately. The trusted paths come from the caller rather than
 * from the file, so they are expected unchanged even when the file yields nothing. Later tests
 * cover files that must not be read, number precision, and the encode and decode pair.
 */
#include "Cloud/AgentConfigProjection.h"
#include "Support/DecodingError.h"

#include "Support/TempDir.h"
#include "Support/JsonText.h"
#include "Support/PlantedPipe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Default caller-supplied paths. expectEmpty compares against this same list, so a projection
// handed to it must have been read with it.
const QStringList trusted { u"/work/a"_s, u"/work/b"_s };

// The directory lives only for this call. That is enough because read returns a finished
// projection by value before dir is destroyed.
AgentConfigProjection projectionOf(const QByteArray &text, const QStringList &trusting = trusted)
{
    TempDir dir;
    return AgentConfigProjection::read(dir.write(u"config.json"_s, text), trusting);
}

// Empty means nothing was taken from the file; the trusted paths still have to be there, since
// they never depended on it.
void expectEmpty(const AgentConfigProjection &projection)
{
    EXPECT_TRUE(projection.settings.isEmpty());
    EXPECT_TRUE(projection.mcpServers.isEmpty());
    EXPECT_TRUE(projection.needsCredentials.isEmpty());
    EXPECT_EQ(projection.trustedPaths, trusted);
}

TEST(AgentConfigProjectionTest, KeepsOnlyPortableSettings)
{
    const AgentConfigProjection projection = projectionOf(R"({
        "theme": "dark", "projects": {"/Users/x/p": {"allowedTools": []}}, "history": ["ls"],
        "verbose": true, "lastOnboardingVersion": "1.0.3", "autoUpdates": null,
        "userID": "abc", "oauthAccount": {"email": "x@y"}
    })");
    // autoUpdates is null in the file and must stay as an explicit null. Dropping null values
    // would make the two objects differ.
    EXPECT_EQ(JSONValue(projection.settings), json(R"({"theme":"dark","verbose":true,
        "lastOnboardingVersion":"1.0.3","autoUpdates":null})"));
    EXPECT_TRUE(projection.mcpServers.isEmpty());
    EXPECT_EQ(projection.trustedPaths, trusted);
}

TEST(AgentConfigProjectionTest, EveryPortableSettingTravels)
{
    QJsonObject file;
    for (const QStringView key : AgentConfigProjection::portableSettingKeys)
        file.insert(key.toString(), QString(key.toString() + u"-value"_s));
    // A key outside the portable list, added so that the size check below fails if unknown
    // settings slip through.
    file.insert(u"numStartups"_s, 12);
    const AgentConfigProjection projection = projectionOf(QJsonDocument(file).toJson());
    // Stops here on a wrong count, because the loop below looks up only portable keys and would
    // not notice an extra one.
    ASSERT_EQ(projection.settings.size(), qsizetype(AgentConfigProjection::portableSettingKeys.size()));
    for (const QStringView key : AgentConfigProjection::portableSettingKeys)
        EXPECT_EQ(projection.settings.value(key.toString()), JSONValue(QString(key.toString() + u"-value"_s)));
}

TEST(AgentConfigProjectionTest, ServersLoseSecretsAndUnknownKeys)
{
    // Each server shows a different outcome. "onlySecrets" has nothing left once env and
    // alwaysAllow are removed, so it disappears just like "empty" and the non-object "text".
    // "plain" loses only disabled, which is not a secret.
    const AgentConfigProjection projection = projectionOf(R"({"mcpServers": {
        "local": {"command": "npx", "args": ["-y", "pkg"], "env": {"API_KEY": "s3cret"}, "cwd": "/tmp"},
        "remote": {"url": "https://example.test/mcp", "headers": {"Authorization": "Bearer x"}, "type": "http"},
        "onlySecrets": {"env": {"K": "v"}, "alwaysAllow": ["x"]},
        "plain": {"type": "stdio", "command": "tool", "transport": "stdio", "disabled": true},
        "text": "not a server",
        "empty": {}
    }})");

    EXPECT_EQ(JSONValue(projection.mcpServers), json(R"({
        "local": {"command": "npx", "args": ["-y", "pkg"], "cwd": "/tmp"},
        "remote": {"url": "https://example.test/mcp", "type": "http"},
        "plain": {"type": "stdio", "command": "tool", "transport": "stdio"}
    })"));
    // Only servers that are kept and had env or headers are named: "plain" had neither, and
    // "onlySecrets" was dropped altogether.
    EXPECT_EQ(projection.needsCredentials, (QStringList { u"local"_s, u"remote"_s }));
    EXPECT_TRUE(projection.settings.isEmpty());
}

TEST(AgentConfigProjectionTest, NamesNeedingCredentialsAreSorted)
{
    // QJsonObject would sort the keys itself, so the file is written by hand in reverse order.
    const AgentConfigProjection projection = projectionOf(R"({"mcpServers": {
        "zulu": {"command": "z", "env": {}},
        "Mike": {"url": "u", "headers": {}},
        "alpha": {"command": "a", "env": {}}
    }})");
    // The order is by character code, so the capital in "Mike" comes before "alpha". The env and
    // headers objects are empty here, which shows that their presence alone puts a server on the
    // list.
    EXPECT_EQ(projection.needsCredentials, (QStringList { u"Mike"_s, u"alpha"_s, u"zulu"_s }));
}

TEST(AgentConfigProjectionTest, MalformedServersValueKeepsTheSettings)
{
    // An array, a string, null and a number: valid JSON, but none is an object that could hold
    // servers. The fault must stay confined to that key.
    for (const QByteArray &servers : { QByteArray("[]"), QByteArray("\"x\""), QByteArray("null"), QByteArray("3") }) {
        SCOPED_TRACE(servers.toStdString());
        const AgentConfigProjection projection = projectionOf(R"({"theme":"light","mcpServers":)" + servers + "}");
        EXPECT_TRUE(projection.mcpServers.isEmpty());
        EXPECT_TRUE(projection.needsCredentials.isEmpty());
        EXPECT_EQ(projection.settings.value(u"theme"_s), JSONValue(u"light"_s));
    }
}

TEST(AgentConfigProjectionTest, UnreadableOrNonObjectFilesGiveAnEmptyProjection)
{
    TempDir dir;
    expectEmpty(AgentConfigProjection::read(dir.filePath(u"missing.json"_s), trusted));
    // Passes the directory itself, a path that exists but cannot be read as a file.
    expectEmpty(AgentConfigProjection::read(dir.path(), trusted));
    // In order: no text, truncated JSON, an array around an otherwise good object, a bare string,
    // and two objects in a row. The last one shows that trailing content spoils the whole file
    // instead of the first object being used.
    for (const QByteArray &text : { QByteArray(""), QByteArray("{"), QByteArray("[{\"theme\":\"dark\"}]"),
             QByteArray("\"theme\""), QByteArray("{} {}") }) {
        SCOPED_TRACE(text.toStdString());
        expectEmpty(projectionOf(text));
    }
}

TEST(AgentConfigProjectionTest, APipeOrAnOversizedFileIsNotReadAndALinkIsFollowed)
{
    TempDir dir;
    const QByteArray theme = R"({"theme":"dark"})";
    const QString pipe = dir.filePath(u"pipe.json"_s);
    // The last byte past the limit is a space, so the text is JSON either way.
    QByteArray large = theme;
    // Pads with spaces to exactly the limit: the theme text is 16 bytes, so largestFile - 16
    // spaces are added. The limit itself is still accepted; one more byte is not.
    large.append(QByteArray(AgentConfigProjection::largestFile - large.size(), ' '));
    const QString atLimit = dir.write(u"at-limit.json"_s, large);
    const QString over = dir.write(u"over.json"_s, large + ' ');
    const QString link = dir.filePath(u"link.json"_s);
    // Without the link the last check would fail for a reason unrelated to how links are read.
    ASSERT_TRUE(QFile::link(atLimit, link));

    {
        // The pipe is given valid settings text, so a reader that did take its content would
        // produce a theme and fail expectEmpty.
        const PlantedPipe planted(pipe, theme);
        ASSERT_TRUE(planted.made());
        expectEmpty(AgentConfigProjection::read(pipe, trusted));
    }
    expectEmpty(AgentConfigProjection::read(over, trusted));
    EXPECT_EQ(AgentConfigProjection::read(atLimit, trusted).settings.value(u"theme"_s), JSONValue(u"dark"_s));
    EXPECT_EQ(AgentConfigProjection::read(link, trusted).settings.value(u"theme"_s), JSONValue(u"dark"_s));
}

TEST(AgentConfigProjectionTest, ValuesTravelAsTheyAre)
{
    const AgentConfigProjection projection = projectionOf(
        R"({"lastOnboardingVersion": 9007199254740993, "mcpServers": {"s": {"args": [1, 2.5, {"a": null}]}}})", {});
    // This number is 2^53 + 1, which a double cannot hold; passing through one would turn it into
    // 9007199254740992.
    EXPECT_EQ(projection.settings.value(u"lastOnboardingVersion"_s).integer(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(projection.mcpServers.value(u"s"_s), json(R"({"args":[1,2.5,{"a":null}]})"));
    // The empty list given to projectionOf replaces its default, so nothing may fill in paths on
    // its own.
    EXPECT_TRUE(projection.trustedPaths.isEmpty());
}

TEST(AgentConfigProjectionTest, JSONRoundTripAndRequiredKeys)
{
    const AgentConfigProjection projection = projectionOf(R"({"theme":"dark","mcpServers":{
        "a":{"command":"x","env":{}},"b":{"url":"u"}}})");
    const QJsonObject encoded = projection.encode();
    EXPECT_EQ(
        encoded.keys(), (QStringList { u"mcpServers"_s, u"needsCredentials"_s, u"settings"_s, u"trustedPaths"_s }));
    EXPECT_EQ(encoded.value(u"trustedPaths"_s).toArray(), QJsonArray({ u"/work/a"_s, u"/work/b"_s }));
    // The projection has a setting, two servers, a credential name and paths, so a field lost on
    // either side of the round trip would show.
    EXPECT_EQ(AgentConfigProjection::decode(encoded), projection);

    AgentConfigProjection other = projection;
    // Equality has to take the trusted paths into account, not just what came from the file.
    other.trustedPaths.removeLast();
    EXPECT_NE(other, projection);

    // Takes each key away in turn, then sets it to null. Both must throw, so decode cannot quietly
    // replace a damaged field with an empty one.
    for (const QString &key : encoded.keys()) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject missing = encoded;
        missing.remove(key);
        EXPECT_THROW((void)AgentConfigProjection::decode(missing), DecodingError);
        QJsonObject null = encoded;
        null.insert(key, QJsonValue::Null);
        EXPECT_THROW((void)AgentConfigProjection::decode(null), DecodingError);
    }
}

TEST(AgentConfigProjectionTest, HeadersAreASecretEvenThoughPortable)
{
    // With headers removed nothing is left of "h", so it is neither kept nor named as needing
    // credentials. "remote" in the earlier test is named because its url survives.
    const AgentConfigProjection projection = projectionOf(R"({"mcpServers":{"h":{"headers":{"X":"1"}}}})");
    EXPECT_TRUE(projection.mcpServers.isEmpty());
    EXPECT_TRUE(projection.needsCredentials.isEmpty());
}

} // namespace
