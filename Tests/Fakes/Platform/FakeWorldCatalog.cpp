#include "FakeWorldCatalog.h"

#include "FakeMcpCatalogArea.h"
#include "FakePlatform.h"

#include "Library/Marketplace.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test::FakeWorldCatalog {
namespace {

struct WorldServer
{
    QString name;
    QString title;
    QString description;
    QString version;
    QStringList ways;
    QStringList categories;
    QString signIn; // "oauth", "key", "none"
    bool recommended = false;
    quint32 ground = 0;
    quint32 mark = 0;
    // The registry record's "remotes" and "packages", as the registry writes them.
    QJsonArray remotes;
    QJsonArray packages;
    // A kind and reason for a server that cannot be added; none for the rest.
    QString notAddable;
};

QJsonObject worldField(const QString &name, const QString &description, bool required, bool secret,
    const QString &defaultValue = QString())
{
    QJsonObject field { { u"name"_s, name }, { u"description"_s, description }, { u"isRequired"_s, required },
        { u"isSecret"_s, secret } };
    if (!defaultValue.isEmpty())
        field.insert(u"default"_s, defaultValue);
    return field;
}

QJsonObject worldRemote(const QString &url, const QJsonArray &headers = {})
{
    return QJsonObject { { u"type"_s, u"streamable-http"_s }, { u"url"_s, url }, { u"headers"_s, headers } };
}

QJsonObject worldPackage(const QString &registryType, const QString &identifier, const QString &version,
    const QJsonArray &environment, const QJsonArray &arguments = {})
{
    return QJsonObject { { u"registryType"_s, registryType }, { u"identifier"_s, identifier },
        { u"version"_s, version }, { u"environmentVariables"_s, environment }, { u"packageArguments"_s, arguments } };
}

QList<WorldServer> worldServers()
{
    QList<WorldServer> servers;
    // The first four are names of the recommended shelf, so the storefront's shelf is full
    // whether it reads the recommended list or looks the names up.
    servers.append({ u"io.github.github/github-mcp-server"_s, u"GitHub"_s, u"Repositories, issues and pull requests."_s,
        u"0.18.0"_s, { u"remote"_s }, { u"developer"_s }, u"oauth"_s, true, 0x24292f, 0xf6f8fa,
        { worldRemote(u"https://api.github.example/mcp/"_s) }, {}, {} });
    servers.append({ u"app.linear/linear"_s, u"Linear"_s, u"Issues, projects and cycles of your team."_s, u"1.2.0"_s,
        { u"remote"_s }, { u"productivity"_s }, u"oauth"_s, true, 0x5e6ad2, 0xffffff,
        { worldRemote(u"https://mcp.linear.example/mcp"_s) }, {}, {} });
    servers.append(
        { u"io.github.getsentry/sentry-mcp"_s, u"Sentry"_s, u"Errors and performance issues from your projects."_s,
            u"0.20.1"_s, { u"npm"_s }, { u"monitoring"_s }, u"key"_s, true, 0x362d59, 0xe1567c, {},
            { worldPackage(u"npm"_s, u"@sentry/mcp-server"_s, u"0.20.1"_s,
                { worldField(u"SENTRY_ACCESS_TOKEN"_s, u"A user auth token with project read access"_s, true, true),
                    worldField(u"SENTRY_HOST"_s, u"Your Sentry host, for a self-hosted Sentry"_s, false, false,
                        u"sentry.io"_s) }) },
            {} });
    servers.append({ u"io.github.upstash/context7"_s, u"Context7"_s,
        u"Up-to-date documentation of libraries, for the code you write."_s, u"1.0.14"_s, { u"remote"_s },
        { u"developer"_s, u"web"_s }, u"none"_s, true, 0x0f766e, 0xccfbf1,
        { worldRemote(u"https://mcp.context7.example/mcp"_s,
            { worldField(u"CONTEXT7_API_KEY"_s, u"An API key, for higher rate limits"_s, false, true) }) },
        {}, {} });
    servers.append({ u"com.example.data/postgres"_s, u"Postgres"_s, u"Read-only queries against a Postgres database."_s,
        u"0.6.2"_s, { u"npm"_s }, { u"data"_s }, u"key"_s, false, 0x336791, 0xffffff, {},
        { worldPackage(u"npm"_s, u"@example/mcp-server-postgres"_s, u"0.6.2"_s,
            { worldField(u"DATABASE_URL"_s, u"postgres://user:password@host/database"_s, true, true) }) },
        {} });
    servers.append(
        { u"io.github.example-labs/sqlite-tools"_s, u"SQLite tools"_s, u"Open, query and explain SQLite files."_s,
            u"2.3.0"_s, { u"pypi"_s }, { u"data"_s, u"developer"_s }, u"none"_s, false, 0x0b7285, 0xe3fafc, {},
            { worldPackage(u"pypi"_s, u"mcp-sqlite-tools"_s, u"2.3.0"_s,
                { worldField(u"SQLITE_PATH"_s, u"The database file"_s, true, false, u"data.db"_s) }) },
            {} });
    servers.append({ u"com.example.design/sketchpad"_s, u"Sketchpad"_s,
        u"Frames, components and comments of designs."_s, u"1.0.0"_s, { u"remote"_s }, { u"design"_s }, u"oauth"_s,
        false, 0xf24e1e, 0xfff4e6, { worldRemote(u"https://mcp.sketchpad.example/mcp"_s) }, {}, {} });
    servers.append({ u"com.example.chat/relay"_s, u"Relay chat"_s, u"Channels and messages of your workspace."_s,
        u"3.1.0"_s, { u"remote"_s }, { u"communication"_s }, u"key"_s, false, 0x4a154b, 0xecb22e,
        { worldRemote(
            u"https://mcp.relay.example/mcp"_s, { worldField(u"Authorization"_s, u"A bot token"_s, true, true) }) },
        {}, {} });
    servers.append({ u"com.example.search/websearch"_s, u"Web search"_s, u"Searches the web and reads pages."_s,
        u"0.9.4"_s, { u"npm"_s }, { u"web"_s }, u"key"_s, false, 0xfb542b, 0xffffff, {},
        { worldPackage(u"npm"_s, u"mcp-websearch"_s, u"0.9.4"_s,
            { worldField(u"SEARCH_API_KEY"_s, u"Your search API key"_s, true, true) },
            { QJsonObject { { u"type"_s, u"named"_s }, { u"name"_s, u"--region"_s },
                { u"description"_s, u"Where results come from"_s }, { u"default"_s, u"us"_s },
                { u"isRequired"_s, false } } }) },
        {} });
    servers.append({ u"com.example.pay/ledger"_s, u"Ledger payments"_s, u"Payments, refunds and customers."_s,
        u"2.0.0"_s, { u"remote"_s }, { u"payments"_s }, u"oauth"_s, false, 0x635bff, 0xffffff,
        { worldRemote(u"https://mcp.ledger.example/mcp"_s) }, {}, {} });
    servers.append({ u"com.example.ops/uptime"_s, u"Uptime"_s, u"Checks, incidents and status pages."_s, u"1.4.2"_s,
        { u"remote"_s }, { u"monitoring"_s }, u"none"_s, false, 0x2f9e44, 0xebfbee,
        { worldRemote(u"https://mcp.uptime.example/mcp"_s) }, {}, {} });
    servers.append({ u"io.github.example-labs/notebook"_s, u"Notebook"_s, u"Notes and to-do lists, kept as files."_s,
        u"0.3.1"_s, { u"pypi"_s }, { u"productivity"_s }, u"none"_s, false, 0xf08c00, 0xfff9db, {},
        { worldPackage(u"pypi"_s, u"notebook-mcp"_s, u"0.3.1"_s, {}) }, {} });
    servers.append({ u"com.example.containers/dockyard"_s, u"Dockyard"_s, u"Builds and runs container images."_s,
        u"1.1.0"_s, {}, { u"developer"_s }, u"none"_s, false, 0x1d63ed, 0xe7f0ff, {}, {}, u"oci"_s });
    return servers;
}

QJsonObject worldEntry(const WorldServer &server)
{
    QJsonObject entry { { u"name"_s, server.name }, { u"title"_s, server.title },
        { u"description"_s, server.description }, { u"version"_s, server.version }, { u"status"_s, u"active"_s },
        { u"publishedAt"_s, u"2026-11-02T09:00:00Z"_s }, { u"ways"_s, QJsonArray::fromStringList(server.ways) },
        { u"categories"_s, QJsonArray::fromStringList(server.categories) }, { u"signIn"_s, server.signIn },
        { u"repository"_s,
            QJsonObject { { u"url"_s, QString(u"https://github.example/"_s + server.name.section(u'/', -1)) } } } };
    if (server.recommended)
        entry.insert(u"publisher"_s, QJsonObject { { u"known"_s, true } });
    if (!server.notAddable.isEmpty()) {
        entry.insert(u"notAddable"_s,
            QJsonArray {
                QJsonObject { { u"kind"_s, server.notAddable }, { u"reason"_s, u"Runs as a container image."_s } } });
    }
    return entry;
}

QJsonObject worldRecord(const WorldServer &server)
{
    return QJsonObject { { u"name"_s, server.name }, { u"version"_s, server.version },
        { u"description"_s, server.description },
        { u"websiteUrl"_s, QString(u"https://"_s + server.name.section(u'/', -1) + u".example"_s) },
        { u"remotes"_s, server.remotes }, { u"packages"_s, server.packages } };
}

quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return crc ^ 0xffffffffu;
}

QByteArray pngNumber(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    return pngNumber(quint32(data.size())) + typed + pngNumber(pngCrc(typed));
}

} // namespace

QStringList names()
{
    QStringList found;
    for (const WorldServer &server : worldServers())
        found.append(server.name);
    return found;
}

QStringList recommended()
{
    QStringList found;
    for (const WorldServer &server : worldServers()) {
        if (server.recommended)
            found.append(server.name);
    }
    return found;
}

QByteArray icon(int size, quint32 ground, quint32 mark)
{
    // Rows of RGB pixels, each after its filter byte (none), inside one zlib stream: the PNG
    // format needs nothing more, so the fake needs no image library.
    QByteArray pixels;
    pixels.reserve(size * (size * 3 + 1));
    const double centre = (size - 1) / 2.0;
    const double radius = size * 0.3;
    for (int y = 0; y < size; ++y) {
        pixels.append('\0');
        for (int x = 0; x < size; ++x) {
            const double dx = x - centre;
            const double dy = y - centre;
            const quint32 colour = dx * dx + dy * dy <= radius * radius ? mark : ground;
            pixels.append(char((colour >> 16) & 0xff));
            pixels.append(char((colour >> 8) & 0xff));
            pixels.append(char(colour & 0xff));
        }
    }
    // qCompress puts the length before the zlib stream.
    const QByteArray stream = qCompress(pixels).mid(4);
    const QByteArray header
        = pngNumber(quint32(size)) + pngNumber(quint32(size)) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", stream)
        + pngChunk("IEND", QByteArray());
}

void seed(FakePlatform &fake)
{
    FakeMcpCatalogArea &catalog = fake.area<FakeMcpCatalogArea>();
    // The platform names a category by the connection category's own name.
    QList<std::pair<QString, QString>> categories;
    for (const Marketplace::ConnectionCategory category : Marketplace::allConnectionCategories)
        categories.append({ Marketplace::serverID(category), Marketplace::raw(category) });
    catalog.setCategories(categories);

    QJsonArray entries;
    QJsonArray shelf;
    for (const WorldServer &server : worldServers()) {
        const QJsonObject entry = worldEntry(server);
        entries.append(entry);
        if (server.recommended)
            shelf.append(entry);
        if (!server.ways.isEmpty()) {
            catalog.putServer(server.name, server.version, worldRecord(server));
            catalog.putIcon(server.name, icon(64, server.ground, server.mark));
        }
    }
    catalog.setEntries(entries);
    catalog.setRecommended(shelf);
}

} // namespace quenby::test::FakeWorldCatalog
