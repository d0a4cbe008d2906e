#pragma once

#include "Fakes/Platform/FakePlatform.h"
#include "Support/TempDir.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace quenby::test {

// A stand-in for the npm registry on 127.0.0.1 with a random port, good enough for the real
// npm program to install from: it serves one package's document (abbreviated or full, the
// same members either way: "name", "dist-tags" and "versions", each version with its "bin"
// and a "dist" whose "tarball" points back here and whose "integrity" is the tarball's
// sha512 in the form npm checks) and the packed tarball of every version.
//
// It also serves each version's own document (GET /<package>/<version>, the scope's "/"
// written "%2F"): the version's manifest with its "bin", as a package's commands are read.
//
// Each version's tarball is packed at set-up from files written into a temporary folder:
// package/package.json naming the tool under "bin", and package/bin/<tool>, a shell script
// that prints versionLine() when asked "--version". Fault switches make the registry refuse,
// garble its document, lie about a tarball's digest or tag other versions.
class FakeNpmRegistry
{
public:
    // `packageName` may be scoped ("@scope/name"); `versions` are published oldest first and
    // the last one is tagged "latest".
    FakeNpmRegistry(QString packageName, QString toolName, QStringList versions);
    FakeNpmRegistry(const FakeNpmRegistry &) = delete;
    FakeNpmRegistry &operator=(const FakeNpmRegistry &) = delete;

    // True when every tarball was packed; otherwise `setupError()` says why.
    [[nodiscard]] bool isReady() const { return m_setupError.isEmpty(); }
    [[nodiscard]] const QString &setupError() const { return m_setupError; }

    // "http://127.0.0.1:<port>/", the base address npm and the registry client are given.
    [[nodiscard]] QUrl registry() const;
    [[nodiscard]] const QString &packageName() const { return m_packageName; }
    [[nodiscard]] const QString &toolName() const { return m_toolName; }
    // The path the document is asked for at, the scope's "/" written "%2f".
    [[nodiscard]] QString documentPath() const;
    // The tarball's address for a version.
    [[nodiscard]] QUrl tarballURL(const QString &version) const;

    // The document as it is served now (every switch applied).
    [[nodiscard]] QByteArray document() const;
    [[nodiscard]] QByteArray tarball(const QString &version) const;
    // "sha512-" and the base64 of the tarball's SHA-512 digest.
    [[nodiscard]] QString integrity(const QString &version) const;
    // What the installed tool prints for "--version".
    [[nodiscard]] QString versionLine(const QString &version) const;

    // Fault switches. The document and every version's document answer with `status` (a JSON
    // error body as npm's registry sends) when it is not 200.
    void setDocumentStatus(int status) { m_documentStatus = status; }
    // The document and every version's document are cut in the middle of their JSON.
    void setMalformedDocument(bool malformed) { m_malformedDocument = malformed; }
    // Replaces the "dist-tags" member with `tags` as it stands.
    void setDistTags(QJsonObject tags) { m_distTags = std::move(tags); }
    // Every "integrity" is the digest of other bytes than the tarball served.
    void setWrongIntegrity(bool wrong) { m_wrongIntegrity = wrong; }
    // Every tarball answers with `status` (and no tarball) when it is not 200.
    void setTarballStatus(int status) { m_tarballStatus = status; }

    // The "bin" member of the versions' own documents from now on (the packed tarballs keep
    // theirs): a text, an object of commands, or anything else a registry might hold.
    void setVersionBin(QJsonValue bin) { m_versionBin = std::move(bin); }
    // Every request is read and never answered, to run a client into its time limit.
    void setStalled(bool stalled) { m_stalled = stalled; }

    [[nodiscard]] QList<RecordedRequest> requests() const { return m_server.requests(); }
    // Every request's target as it reached the server: the path still percent-encoded, and
    // "?" and the query when it had one.
    [[nodiscard]] QStringList targets() const;

private:
    [[nodiscard]] QString tarballPath(const QString &version) const;
    [[nodiscard]] QJsonObject manifest(const QString &version) const;
    [[nodiscard]] FakeResponse answer(const RecordedRequest &request) const;
    [[nodiscard]] std::optional<QByteArray> pack(const QString &version);

    QString m_packageName;
    QString m_toolName;
    QStringList m_versions;
    QMap<QString, QByteArray> m_tarballs;
    QString m_setupError;
    TempDir m_work;
    FakePlatform m_server;

    int m_documentStatus = 200;
    bool m_malformedDocument = false;
    std::optional<QJsonObject> m_distTags;
    bool m_wrongIntegrity = false;
    int m_tarballStatus = 200;
    std::optional<QJsonValue> m_versionBin;
    bool m_stalled = false;
};

} // namespace quenby::test
