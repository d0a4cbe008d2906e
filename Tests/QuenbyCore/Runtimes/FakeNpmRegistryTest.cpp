#include "Fakes/Npm/FakeNpmRegistry.h"

#include "Runtimes/NpmRegistry.h"

#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/UntilDone.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;

namespace {

const QString kMachineNpm = u"/usr/bin/npm"_s;

// The environment npm runs with: only what it needs, every file and folder it would read or
// write inside `work`, and the fake as its one registry.
QProcessEnvironment fakeNpmEnvironment(const TempDir &work, const FakeNpmRegistry &fake)
{
    QProcessEnvironment environment;
    environment.insert(u"PATH"_s, u"/usr/local/bin:/usr/bin:/bin"_s);
    environment.insert(u"HOME"_s, work.filePath(u"home"_s));
    environment.insert(u"npm_config_registry"_s, fake.registry().toString());
    environment.insert(u"npm_config_cache"_s, work.filePath(u"cache"_s));
    environment.insert(u"npm_config_userconfig"_s, work.filePath(u"home/.npmrc"_s));
    environment.insert(u"npm_config_globalconfig"_s, work.filePath(u"npmrc"_s));
    environment.insert(u"npm_config_update_notifier"_s, u"false"_s);
    // A refused tarball fails at once instead of after npm's back-off.
    environment.insert(u"npm_config_fetch_retries"_s, u"0"_s);
    environment.insert(u"npm_config_loglevel"_s, u"warn"_s);
    return environment;
}

} // namespace

TEST(FakeNpmRegistryTest, ServesADocumentThatMatchesItsTarballs)
{
    FakeNpmRegistry fake(u"@larkwell/fixture-tool"_s, u"fixture-tool"_s, { u"1.0.0"_s, u"1.2.3"_s });
    ASSERT_TRUE(fake.isReady()) << fake.setupError().toStdString();

    const QJsonObject document = QJsonDocument::fromJson(fake.document()).object();
    EXPECT_EQ(document.value(u"name"_s).toString(), u"@larkwell/fixture-tool"_s);
    EXPECT_EQ(document.value(u"dist-tags"_s).toObject().value(u"latest"_s).toString(), u"1.2.3"_s);
    const QJsonObject versions = document.value(u"versions"_s).toObject();
    EXPECT_EQ(versions.keys(), QStringList({ u"1.0.0"_s, u"1.2.3"_s }));
    for (const QString &version : versions.keys()) {
        SCOPED_TRACE(version.toStdString());
        const QByteArray tarball = fake.tarball(version);
        // A gzip stream, and different bytes for every version.
        ASSERT_GT(tarball.size(), 2);
        EXPECT_EQ(tarball.left(2), QByteArray("\x1f\x8b"));
        const QJsonObject dist = versions.value(version).toObject().value(u"dist"_s).toObject();
        EXPECT_EQ(dist.value(u"tarball"_s).toString(), fake.tarballURL(version).toString());
        EXPECT_EQ(dist.value(u"integrity"_s).toString(),
            u"sha512-"_s
                + QString::fromLatin1(QCryptographicHash::hash(tarball, QCryptographicHash::Sha512).toBase64()));
        EXPECT_EQ(versions.value(version).toObject().value(u"bin"_s).toObject().value(u"fixture-tool"_s).toString(),
            u"bin/fixture-tool"_s);
    }
    EXPECT_NE(fake.tarball(u"1.0.0"_s), fake.tarball(u"1.2.3"_s));

    fake.setWrongIntegrity(true);
    const QJsonObject lying = QJsonDocument::fromJson(fake.document()).object();
    EXPECT_NE(lying.value(u"versions"_s)
                  .toObject()
                  .value(u"1.2.3"_s)
                  .toObject()
                  .value(u"dist"_s)
                  .toObject()
                  .value(u"integrity"_s)
                  .toString(),
        fake.integrity(u"1.2.3"_s));

    fake.setMalformedDocument(true);
    EXPECT_TRUE(QJsonDocument::fromJson(fake.document()).isNull());
}

// The machine's own npm installs from the fake exactly as the tool store runs it: a global
// install into a prefix of its own, with its own cache, and nothing but loopback to reach.
TEST(FakeNpmRegistryTest, ServesEachVersionsOwnDocumentAndRecordsTheTargets)
{
    FakeNpmRegistry fake(u"@fixture/tool"_s, u"fixture-tool"_s, { u"1.0.0"_s, u"1.2.3"_s });
    ASSERT_TRUE(fake.isReady()) << fake.setupError().toStdString();
    const auto fetch = [&fake](const QString &target) {
        return quenby::Toolchain::networkFetch(
            QUrl(fake.registry().toString() + target, QUrl::StrictMode), {}, quenby::Toolchain::DocumentForm::asServed);
    };

    const QJsonObject version = QJsonDocument::fromJson(runTask(fetch(u"@fixture%2Ftool/1.2.3?x=1"_s))).object();
    EXPECT_EQ(version.value(u"name"_s).toString(), u"@fixture/tool"_s);
    EXPECT_EQ(version.value(u"version"_s).toString(), u"1.2.3"_s);
    EXPECT_EQ(version.value(u"bin"_s).toObject().value(u"fixture-tool"_s).toString(), u"bin/fixture-tool"_s);

    fake.setVersionBin(u"cli.js"_s);
    const QJsonObject single = QJsonDocument::fromJson(runTask(fetch(u"@fixture%2Ftool/1.0.0"_s))).object();
    EXPECT_EQ(single.value(u"bin"_s).toString(), u"cli.js"_s);
    EXPECT_THROW(runTask(fetch(u"@fixture%2Ftool/9.9.9"_s)), std::exception);

    EXPECT_EQ(fake.targets(),
        (QStringList { u"/@fixture%2Ftool/1.2.3?x=1"_s, u"/@fixture%2Ftool/1.0.0"_s, u"/@fixture%2Ftool/9.9.9"_s }));
}

TEST(FakeNpmRegistryTest, AStalledRegistryRunsAFetchIntoItsLimit)
{
    FakeNpmRegistry fake(u"fixture-tool"_s, u"fixture-tool"_s, { u"1.0.0"_s });
    ASSERT_TRUE(fake.isReady()) << fake.setupError().toStdString();
    fake.setStalled(true);
    const std::chrono::milliseconds tiny(150);
    const QUrl document(fake.registry().toString() + u"fixture-tool"_s);
    EXPECT_THROW(runTask(quenby::Toolchain::networkFetch(document, { tiny, tiny })), std::exception);
    EXPECT_EQ(fake.targets(), QStringList { u"/fixture-tool"_s });
}

TEST(FakeNpmRegistryTest, MachineNpmInstallsFromTheFake)
{
    if (!QFileInfo(kMachineNpm).isExecutable())
        GTEST_SKIP() << "npm is not installed at /usr/bin/npm (Debian packages nodejs and npm)";

    struct Case
    {
        const char *name;
        QString package;
        std::function<void(FakeNpmRegistry &)> arrange;
        bool installs;
    };
    const QList<Case> cases = {
        { "plain package", u"larkwell-fixture-tool"_s, [](FakeNpmRegistry &) {}, true },
        { "scoped package", u"@larkwell/fixture-tool"_s, [](FakeNpmRegistry &) {}, true },
        { "tarball with the wrong digest", u"larkwell-fixture-tool"_s,
            [](FakeNpmRegistry &fake) { fake.setWrongIntegrity(true); }, false },
        { "tarball missing", u"larkwell-fixture-tool"_s, [](FakeNpmRegistry &fake) { fake.setTarballStatus(404); },
            false },
        { "document missing", u"larkwell-fixture-tool"_s, [](FakeNpmRegistry &fake) { fake.setDocumentStatus(404); },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeNpmRegistry fake(c.package, u"fixture-tool"_s, { u"1.0.0"_s, u"1.2.3"_s });
        ASSERT_TRUE(fake.isReady()) << fake.setupError().toStdString();
        c.arrange(fake);
        TempDir work;
        ASSERT_TRUE(work.isValid());
        const QString prefix = work.filePath(u"tools/1.0.0"_s);

        QProcess npm;
        npm.setProcessEnvironment(fakeNpmEnvironment(work, fake));
        npm.setProcessChannelMode(QProcess::MergedChannels);
        npm.start(kMachineNpm,
            { u"install"_s, u"-g"_s, u"--prefix"_s, prefix, u"--allow-scripts="_s + c.package, u"--no-audit"_s,
                u"--no-fund"_s, u"--cache"_s, work.filePath(u"cache"_s), c.package + u"@1.0.0"_s });
        // The fake answers on this thread, so the loop runs while npm works.
        ASSERT_TRUE(spinFor([&npm] { return npm.state() == QProcess::NotRunning; }));
        const QString output = QString::fromUtf8(npm.readAll());
        ASSERT_EQ(npm.exitStatus(), QProcess::NormalExit) << output.toStdString();

        const QString tool = prefix + u"/bin/fixture-tool"_s;
        if (!c.installs) {
            EXPECT_NE(npm.exitCode(), 0) << output.toStdString();
            EXPECT_FALSE(QFileInfo::exists(tool));
            continue;
        }
        ASSERT_EQ(npm.exitCode(), 0) << output.toStdString();
        ASSERT_TRUE(QFileInfo(tool).isExecutable());

        QProcess run;
        run.start(tool, { u"--version"_s });
        ASSERT_TRUE(run.waitForFinished(quenby::test::untilDoneMs));
        EXPECT_EQ(run.exitCode(), 0);
        // The version asked for, not the one tagged latest.
        EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).trimmed(), fake.versionLine(u"1.0.0"_s));

        // Everything npm fetched came from the fake: the document, then the tarball.
        QStringList paths;
        for (const RecordedRequest &request : fake.requests())
            paths.append(QUrl::fromPercentEncoding(request.path.toUtf8()));
        EXPECT_TRUE(paths.contains(u'/' + c.package)) << paths.join(u' ').toStdString();
        EXPECT_TRUE(paths.contains(fake.tarballURL(u"1.0.0"_s).path())) << paths.join(u' ').toStdString();
    }
}
