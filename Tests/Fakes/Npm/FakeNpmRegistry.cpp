/*
 * Packs one tarball per version with the system's tar when constructed, then serves them from
 * memory next to JSON built anew for each request. Every request ends up in answer(), which reads
 * the fault switches as they stand, so a switch set between two requests changes the second.
 * manifest() feeds the packed package.json, the package's document and each version's own
 * document, which keeps the three in agreement unless a switch says otherwise. A failed set-up
 * leaves its reason in the set-up error, and that text being empty is what counts as ready.
 */
#include "FakeNpmRegistry.h"

#include "Support/UntilDone.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The tool's script: the version on "--version", a line of its own otherwise.
QByteArray fakeNpmToolScript(const QString &line)
{
    // The line lands between single quotes unescaped, so tool names and versions must hold no
    // single quote.
    return "#!/bin/sh\n"
           "if [ \"$1\" = \"--version\" ]; then\n"
           "    echo '"
        + line.toUtf8()
        + "'\n"
          "    exit 0\n"
          "fi\n"
          "echo 'fixture tool ran'\n";
}

QString fakeNpmSri(const QByteArray &bytes)
{
    return u"sha512-"_s + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha512).toBase64());
}

} // namespace

FakeNpmRegistry::FakeNpmRegistry(QString packageName, QString toolName, QStringList versions)
    : m_packageName(std::move(packageName))
    , m_toolName(std::move(toolName))
    , m_versions(std::move(versions))
{
    // The handler keeps `this`, so the registry must stay at one address; answer() sorts out
    // methods and paths itself.
    m_server.onPrefix("*", u"/"_s, [this](const RecordedRequest &request) { return answer(request); });
    if (!m_work.isValid()) {
        m_setupError = u"no temporary folder for the tarballs"_s;
        return;
    }
    // Stops at the first version that fails: pack() has set the error by then, and tarballs packed
    // earlier stay in the map.
    for (const QString &version : std::as_const(m_versions)) {
        const std::optional<QByteArray> packed = pack(version);
        if (!packed)
            return;
        m_tarballs.insert(version, *packed);
    }
}

QUrl FakeNpmRegistry::registry() const
{
    return QUrl(m_server.origin().toString() + u'/');
}

QString FakeNpmRegistry::documentPath() const
{
    // "@scope/tool" gives "/@scope%2ftool"; the "@" is left as it is.
    QString encoded = m_packageName;
    encoded.replace(u'/', u"%2f"_s);
    return u'/' + encoded;
}

QString FakeNpmRegistry::tarballPath(const QString &version) const
{
    // npm's own layout: the full name, "/-/", then the name without its scope.
    const QString bare = m_packageName.section(u'/', -1);
    // For "@scope/tool" and 1.2.0 this is "/@scope/tool/-/tool-1.2.0.tgz". A name without a scope
    // has no "/", so section() returns it whole.
    return u'/' + m_packageName + u"/-/"_s + bare + u'-' + version + u".tgz"_s;
}

QUrl FakeNpmRegistry::tarballURL(const QString &version) const
{
    return QUrl(m_server.origin().toString() + tarballPath(version));
}

QByteArray FakeNpmRegistry::tarball(const QString &version) const
{
    // A version that was not packed gives empty bytes, and integrity() then gives the digest of no
    // bytes.
    return m_tarballs.value(version);
}

QString FakeNpmRegistry::integrity(const QString &version) const
{
    // Describes the real tarball even while document() is switched to give wrong digests.
    return fakeNpmSri(tarball(version));
}

QString FakeNpmRegistry::versionLine(const QString &version) const
{
    return m_toolName + u" version "_s + version;
}

QJsonObject FakeNpmRegistry::manifest(const QString &version) const
{
    // The path is relative to the package folder and must match where pack() writes the script.
    QJsonObject bin;
    bin.insert(m_toolName, QString(u"bin/"_s + m_toolName));
    QJsonObject manifest;
    manifest.insert(u"name"_s, m_packageName);
    manifest.insert(u"version"_s, version);
    manifest.insert(u"bin"_s, bin);
    return manifest;
}

QByteArray FakeNpmRegistry::document() const
{
    QJsonObject versions;
    for (const QString &version : m_versions) {
        // With the switch on, the digests describe other bytes than those served.
        const QByteArray described = m_wrongIntegrity ? tarball(version) + "tampered" : tarball(version);
        // Both digests come from the same bytes, so with the switch on neither the SHA-512 nor the
        // SHA-1 matches the tarball.
        QJsonObject dist;
        dist.insert(u"tarball"_s, tarballURL(version).toString());
        dist.insert(u"integrity"_s, fakeNpmSri(described));
        dist.insert(
            u"shasum"_s, QString::fromLatin1(QCryptographicHash::hash(described, QCryptographicHash::Sha1).toHex()));
        QJsonObject entry = manifest(version);
        entry.insert(u"dist"_s, dist);
        versions.insert(version, entry);
    }
    // Tags that were set replace the whole member: "latest" is then served only if they name it.
    const QJsonObject tags
        = m_distTags.value_or(QJsonObject { { u"latest"_s, m_versions.isEmpty() ? QString() : m_versions.last() } });
    const QByteArray whole = QJsonDocument(QJsonObject {
                                               { u"name"_s, m_packageName },
                                               { u"modified"_s, u"2026-01-01T00:00:00.000Z"_s },
                                               { u"dist-tags"_s, tags },
                                               { u"versions"_s, versions },
                                           })
                                 .toJson(QJsonDocument::Compact);
    // Half the bytes, say 150 of 301, leave the outer object unclosed, so the text cannot parse.
    return m_malformedDocument ? whole.left(whole.size() / 2) : whole;
}

QStringList FakeNpmRegistry::targets() const
{
    QStringList found;
    for (const RecordedRequest &request : m_server.requests())
        found.append(request.query.isEmpty() ? request.path : request.path + u'?' + QString::fromLatin1(request.query));
    return found;
}

FakeResponse FakeNpmRegistry::answer(const RecordedRequest &request) const
{
    // Checked first, so a stalled registry holds back even requests that would be refused.
    if (m_stalled)
        return FakeResponse::stall();
    if (request.method != "GET")
        return FakeResponse::json(405, R"({"error":"method not allowed"})");
    // npm asks for a scoped document with the "/" encoded and for its tarballs without.
    const QString path = QUrl::fromPercentEncoding(request.path.toUtf8());

    // With the path decoded, "%2f", "%2F" and a plain "/" all match here.
    if (path == u'/' + m_packageName) {
        if (m_documentStatus != 200)
            return FakeResponse::json(m_documentStatus, R"({"error":"Not found"})");
        // The Accept header changes only the Content-Type; the body is the same for both forms.
        const bool abbreviated
            = request.header("Accept").value_or(QByteArray()).contains("application/vnd.npm.install-v1+json");
        return FakeResponse::ok(document())
            .withHeader("Content-Type", abbreviated ? "application/vnd.npm.install-v1+json" : "application/json");
    }
    for (const QString &version : m_versions) {
        if (path != u'/' + m_packageName + u'/' + version)
            continue;
        if (m_documentStatus != 200)
            return FakeResponse::json(m_documentStatus, R"({"error":"Not found"})");
        // A replaced "bin" shows only in this answer; document() and the packed package.json keep
        // the one from manifest().
        QJsonObject own = manifest(version);
        if (m_versionBin)
            own.insert(u"bin"_s, *m_versionBin);
        const QByteArray whole = QJsonDocument(own).toJson(QJsonDocument::Compact);
        return FakeResponse::ok(m_malformedDocument ? whole.left(whole.size() / 2) : whole);
    }
    // Tarballs have their own status, so a test can let the document through and fail only the
    // download.
    for (const QString &version : m_versions) {
        if (path != tarballPath(version))
            continue;
        if (m_tarballStatus != 200)
            return FakeResponse::json(m_tarballStatus, R"({"error":"Not found"})");
        FakeResponse response = FakeResponse::empty(200);
        response.body = tarball(version);
        return response.withHeader("Content-Type", "application/octet-stream");
    }
    return FakeResponse::json(404, R"({"error":"Not found"})");
}

std::optional<QByteArray> FakeNpmRegistry::pack(const QString &version)
{
    // Each version has its own folder, so 1.2.0 is laid out under "v-1.2.0/package" and packed
    // into "v-1.2.0.tgz" beside that folder.
    const QString folder = u"v-"_s + version;
    m_work.write(folder + u"/package/package.json"_s, QJsonDocument(manifest(version)).toJson());
    const QString script
        = m_work.write(folder + u"/package/bin/"_s + m_toolName, fakeNpmToolScript(versionLine(version)));
    // tar records these modes, so the script is packed as executable.
    QFile::setPermissions(script,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::ExeOther);

    const QString archive = m_work.filePath(folder + u".tgz"_s);
    QProcess tar;
    // Brings tar's complaints on standard error into the readAll() that builds the error text.
    tar.setProcessChannelMode(QProcess::MergedChannels);
    // Fixed owners and times, as npm packs, so a tarball's bytes depend only on its files.
    tar.start(u"tar"_s,
        { u"--create"_s, u"--gzip"_s, u"--file"_s, archive, u"--directory"_s, m_work.filePath(folder), u"--owner=0"_s,
            u"--group=0"_s, u"--numeric-owner"_s, u"--mtime=@499162500"_s, u"--sort=name"_s, u"package"_s });
    // waitForFinished() is also false when tar could not start; errorString() covers that case,
    // and tar's own output covers a non-zero exit.
    if (!tar.waitForFinished(untilDoneMs) || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        m_setupError = u"tar could not pack "_s + version + u": "_s + tar.errorString() + u' '
            + QString::fromUtf8(tar.readAll());
        return std::nullopt;
    }
    QFile packed(archive);
    if (!packed.open(QIODevice::ReadOnly)) {
        m_setupError = u"the packed tarball of "_s + version + u" cannot be read"_s;
        return std::nullopt;
    }
    return packed.readAll();
}

} // namespace quenby::test
