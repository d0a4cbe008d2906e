/*
 * Runs the import of an agent's settings folder against real files, links, pipes and modes in a
 * temporary folder, and checks both the report and what stands on disk afterwards. The full walk
 * copies the setup, carries the sign-in across, projects the configuration, merges the shared
 * skills and scans for things that will not work in the cloud; a plain variant only copies,
 * projects and counts. Single steps are also called alone. Two rules recur: nothing is written
 * through a link found in the target, and whatever stays behind is reported once with a reason.
 */
#include "Runtimes/ProviderImport.h"

#include "Runtimes/AgentAdapter.h"
#include "Runtimes/MigrationFailure.h"
#include "Runtimes/ProviderHome.h"
#include "Support/JSONValue.h"
#include "Support/PosixError.h"

#include "Support/AdapterFixtures.h"
#include "Support/PlantedPipe.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using quenby::ProviderHome::ImportReport;
namespace ImportDetail = quenby::ProviderHome::ImportDetail;

namespace {

// Designated initializers fill this in, so a test names just the members it needs. They must be
// given in the order declared here: .conversation before .configProjection, .credentialFiles
// before .macKeychain.
struct ImportAdapterShape
{
    QStringList conversation;
    QStringList never;
    QStringList credentialFiles;
    bool macKeychain = false;
    std::optional<QString> configProjection;
    std::optional<QString> history;
};

// Builds the JSON form and decodes it, so that tests use an adapter made the way decode makes it.
// Inserting replaces a member adapterEntry may already have set, so the classes and credentials
// are exactly those of the shape.
AgentAdapter importAdapter(const ImportAdapterShape &shape)
{
    QJsonObject object = adapterEntry(u"tool"_s);
    object.insert(u"classes"_s,
        QJsonObject { { u"conversation"_s, QJsonArray::fromStringList(shape.conversation) },
            { u"never"_s, QJsonArray::fromStringList(shape.never) } });
    object.insert(u"credentials"_s,
        QJsonObject { { u"files"_s, QJsonArray::fromStringList(shape.credentialFiles) },
            { u"environment"_s, QJsonArray {} }, { u"macKeychain"_s, shape.macKeychain } });
    // Left out rather than set to null when the shape has none, and history below likewise.
    if (shape.configProjection)
        object.insert(u"configProjection"_s, *shape.configProjection);
    if (shape.history)
        object.insert(u"history"_s, *shape.history);
    return AgentAdapter::decode(object);
}

QUrl importURL(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

ImportFinding importFinding(const QString &file, QStringView detail)
{
    return { file, std::nullopt, detail.toString() };
}

// lstat looks at the link itself, so a dangling link is seen too. QFileInfo::exists follows links
// and calls a dangling one absent, which is why checks that nothing was left at a path use both.
bool importIsLink(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Keeps the nine permission bits, so a regular file with st_mode 0100600 gives 0600. A path that
// cannot be examined gives 0, the same as a file without any permission.
mode_t importMode(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : mode_t(0);
}

// A user home with a settings folder ".tool", a home for the import, a working folder and a
// shared skills folder, all inside one temporary folder.
class ProviderImportTest : public ::testing::Test
{
protected:
    TempDir dir;
    QString source() const { return dir.filePath(u".tool"_s); }
    // Not created by the fixture. A test that plants something directly in the home with symlink
    // has to make the folder first, whereas dir.write is given nested paths without such a step.
    QString home() const { return dir.filePath(u"Larkwell/.larkwell/agents/tool"_s); }
    QString skills() const { return dir.filePath(u".agents/skills"_s); }
    QString work() const { return dir.filePath(u"Larkwell"_s); }

    // Runs the full import on the fixture's folders. Progress is collected when a list is passed
    // and dropped otherwise; the list must outlive the call, since the callback holds a pointer to
    // it.
    ImportReport walk(
        const AgentAdapter &adapter, const QStringList &sharedNever = {}, QList<ImportProgress> *steps = nullptr) const
    {
        return ProviderHome::walkImport(adapter, sharedNever, importURL(source()), importURL(home()), importURL(work()),
            importURL(skills()), [steps](const ImportProgress &step) {
                if (steps)
                    steps->append(step);
            });
    }
};

TEST_F(ProviderImportTest, WalkCopiesTheSetupAndReportsEachThingLeftOnce)
{
    dir.write(u".tool/settings.json"_s, "{}");
    dir.write(u".tool/agents/reviewer.md"_s, "review well");
    for (const QString &name : { u"a"_s, u"b"_s, u"c"_s })
        dir.write(u".tool/logs/"_s + name, "line");
    ASSERT_EQ(::symlink("/etc/hostname", QFile::encodeName(dir.filePath(u".tool/extra"_s)).constData()), 0);
    // An older copy in the home is replaced.
    dir.write(u"Larkwell/.larkwell/agents/tool/agents/reviewer.md"_s, "old and much longer text");

    QList<ImportProgress> steps;
    // The pattern covers what lies below logs, yet the report names the folder itself, once, and
    // not its three files.
    const ImportReport report = walk(importAdapter({ .conversation = { u"logs/**"_s } }), {}, &steps);

    EXPECT_EQ(report.files, 2);
    // "{}" has 2 bytes and "review well" has 11. The skipped count of 2 is made up of the folder
    // logs and the link extra, so a folder left behind counts as one thing however much it holds.
    EXPECT_EQ(report.bytes, 2 + 11);
    EXPECT_EQ(report.skipped, 2);
    EXPECT_EQ(report.leftBehind, QList { importFinding(u"logs"_s, ImportDetail::conversation) });
    EXPECT_EQ(report.skippedLinks, QList { importFinding(u"extra"_s, ImportDetail::symbolicLink) });
    EXPECT_TRUE(report.errors.isEmpty());
    // The counts run on from step to step: 11 bytes after the first file, 11 + 2 = 13 after the
    // second. Files come in name order, agents before settings.json.
    EXPECT_EQ(steps, (QList<ImportProgress> { { 1, 11, u"agents/reviewer.md"_s }, { 2, 13, u"settings.json"_s } }));
    // The old copy was longer, so writing over it without cutting it off would leave a tail of old
    // text here.
    EXPECT_EQ(dir.read(u"Larkwell/.larkwell/agents/tool/agents/reviewer.md"_s), "review well");
    EXPECT_EQ(dir.read(u"Larkwell/.larkwell/agents/tool/settings.json"_s), "{}");
    EXPECT_FALSE(QFileInfo::exists(home() + u"/logs"_s));
    EXPECT_FALSE(QFileInfo::exists(home() + u"/extra"_s) || importIsLink(home() + u"/extra"_s));
}

TEST_F(ProviderImportTest, EachLeftBehindClassHasItsOwnReason)
{
    dir.write(u".tool/sessions/one.jsonl"_s, "x");
    dir.write(u".tool/history.txt"_s, "ls");
    dir.write(u".tool/tool.json"_s, "{}");
    dir.write(u".tool/node_modules/x.js"_s, "x");
    dir.write(u".tool/data.db"_s, "x");
    // Neither the adapter's never list nor the shared one has an entry here, so node_modules and
    // data.db are held back by rules of the import itself.
    const ImportReport report = walk(importAdapter(
        { .conversation = { u"sessions/**"_s }, .configProjection = u"tool.json"_s, .history = u"history.txt"_s }));
    EXPECT_EQ(report.files, 0);
    EXPECT_EQ(report.skipped, 5);
    EXPECT_EQ(report.leftBehind,
        (QList<ImportFinding> { importFinding(u"data.db"_s, ImportDetail::never),
            importFinding(u"history.txt"_s, ImportDetail::history),
            importFinding(u"node_modules"_s, ImportDetail::never),
            importFinding(u"sessions"_s, ImportDetail::conversation),
            importFinding(u"tool.json"_s, ImportDetail::projection) }));
}

TEST_F(ProviderImportTest, MarketplaceGitDataIsCopiedAndNamedOnce)
{
    dir.write(u".tool/plugins/marketplaces/acme/.git/objects/a"_s, "obj");
    dir.write(u".tool/plugins/marketplaces/acme/.git/HEAD"_s, "ref");
    const ImportReport report = walk(importAdapter({}));
    EXPECT_EQ(report.files, 2);
    // Git data of a marketplace is large but still copied, so it goes into largeItems and not into
    // leftBehind. Two files below the same .git give one entry, named after the marketplace
    // folder.
    EXPECT_EQ(
        report.largeItems, QList { importFinding(u"plugins/marketplaces/acme"_s, ImportDetail::marketplaceHistory) });
    EXPECT_EQ(dir.read(u"Larkwell/.larkwell/agents/tool/plugins/marketplaces/acme/.git/objects/a"_s), "obj");
}

TEST_F(ProviderImportTest, NothingIsWrittenThroughALinkInTheHome)
{
    QDir().mkpath(home());
    QDir().mkpath(dir.filePath(u"outside"_s));
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(u"outside"_s)).constData(),
                  QFile::encodeName(home() + u"/agents"_s).constData()),
        0);
    // The target does not exist, so a copy written through this link would create it and the check
    // that "outside" is empty would fail.
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(u"outside/target.json"_s)).constData(),
                  QFile::encodeName(home() + u"/settings.json"_s).constData()),
        0);
    dir.write(u".tool/agents/reviewer.md"_s, "x");
    dir.write(u".tool/settings.json"_s, "{\"a\":1}");

    const ImportReport report = walk(importAdapter({}));

    // A link at a parent folder makes the copy of that file fail, whereas a link at the file's own
    // place is replaced. The failure is recorded and the walk goes on, which is why settings.json
    // still arrives.
    EXPECT_EQ(report.errors, QList { importFinding(u"agents/reviewer.md"_s, ImportDetail::notCopied) });
    EXPECT_EQ(report.files, 1);
    // Hidden entries are included, so a leftover under a dotted name would be noticed as well.
    EXPECT_TRUE(QDir(dir.filePath(u"outside"_s)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // The link at settings.json itself was replaced by the copy.
    EXPECT_FALSE(importIsLink(home() + u"/settings.json"_s));
    EXPECT_EQ(dir.read(u"Larkwell/.larkwell/agents/tool/settings.json"_s), "{\"a\":1}");
}

TEST_F(ProviderImportTest, SameFolderFailsBeforeAnythingAndMissingSourceGivesAnEmptyReport)
{
    dir.write(u".tool/settings.json"_s, "{}");
    ASSERT_EQ(
        ::symlink(QFile::encodeName(source()).constData(), QFile::encodeName(dir.filePath(u"via"_s)).constData()), 0);
    const AgentAdapter adapter = importAdapter({ .configProjection = u"tool.json"_s });
    dir.write(u"tool.json"_s, R"({"theme":"dark"})");
    // The second target is a link to the source, so comparing the two paths as text is not enough;
    // they have to be recognized as one folder.
    for (const QString &into : { source(), dir.filePath(u"via"_s) }) {
        SCOPED_TRACE(into.toStdString());
        // Caught by hand because the value of the failure matters, and EXPECT_THROW would check
        // the type alone.
        try {
            (void)ProviderHome::walkImport(
                adapter, {}, importURL(source()), importURL(into), importURL(work()), importURL(skills()), {});
            ADD_FAILURE() << "imported a folder into itself";
        } catch (const MigrationFailure &failure) {
            EXPECT_EQ(failure.value(), MigrationFailure::sameDirectory);
        }
        EXPECT_THROW(
            (void)ProviderHome::importSetup(adapter, {}, importURL(source()), importURL(into)), MigrationFailure);
    }
    // Had the configuration been projected before the folders were compared, tool.json would now
    // stand beside settings.json in the source.
    EXPECT_EQ(QDir(source()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"settings.json"_s });

    const ImportReport missing = ProviderHome::walkImport(
        adapter, {}, importURL(dir.filePath(u"none"_s)), importURL(home()), importURL(work()), importURL(skills()), {});
    // With no source the home folder is still created, but the configuration is not projected,
    // although a tool.json is there to be read.
    EXPECT_EQ(missing, ImportReport {});
    EXPECT_TRUE(QFileInfo(home()).isDir());
    EXPECT_FALSE(QFileInfo::exists(home() + u"/tool.json"_s));
}

TEST_F(ProviderImportTest, SignInIsCarriedAcrossPrivatelyUnlessTheKeyringHoldsIt)
{
    struct Case
    {
        const char *name;
        bool macKeychain;
        bool linked;
        bool copied;
        QList<ImportFinding> errors;
    };
    const QList<Case> cases {
        { "file sign-in", false, false, true, {} },
        { "keyring sign-in", true, false, false, {} },
        { "sign-in file that is a link", false, true, false,
            { importFinding(u".credentials.json"_s, ImportDetail::signIn) } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own source and home here. The working folder and the shared skills
        // still come from the fixture, where this test creates nothing, so no skill is merged.
        TempDir local;
        const QString from = local.filePath(u".tool"_s);
        const QString into = local.filePath(u"home"_s);
        if (c.linked) {
            local.write(u"elsewhere"_s, "token");
            QDir().mkpath(from);
            ASSERT_EQ(::symlink(QFile::encodeName(local.filePath(u"elsewhere"_s)).constData(),
                          QFile::encodeName(from + u"/.credentials.json"_s).constData()),
                0);
        } else {
            local.write(u".tool/.credentials.json"_s, "token");
        }
        // The second file never exists. It must cause neither an error nor a finding, since a tool
        // need not have all the sign-in files its adapter lists.
        const AgentAdapter adapter = importAdapter(
            { .credentialFiles = { u".credentials.json"_s, u"absent.json"_s }, .macKeychain = c.macKeychain });
        const ImportReport report = ProviderHome::walkImport(
            adapter, {}, importURL(from), importURL(into), importURL(work()), importURL(skills()), {});
        EXPECT_EQ(report.errors, c.errors);
        // Holds in all three cases, even when the file is copied: the walk leaves every sign-in
        // file out, and a separate step then carries it across or declines to.
        EXPECT_EQ(report.leftBehind, QList { importFinding(u".credentials.json"_s, ImportDetail::never) });
        EXPECT_EQ(QFileInfo::exists(into + u"/.credentials.json"_s), c.copied);
        if (c.copied) {
            EXPECT_EQ(local.read(u"home/.credentials.json"_s), "token");
            // A sign-in file has to end up readable by its owner alone.
            EXPECT_EQ(importMode(into + u"/.credentials.json"_s), mode_t(0600));
        }
    }
}

TEST_F(ProviderImportTest, ProjectedConfigurationKeepsTheHomesKeysAndDropsSecrets)
{
    dir.write(u"tool.json"_s, R"({"theme":"dark","projects":{"/x":{}},"mcpServers":{
        "db":{"command":"db-server","env":{"TOKEN":"s3cret"}},
        "web":{"url":"https://example.com/mcp"}}})");
    // Gives the source folder something to hold. Without a source the walk would return an empty
    // report and never reach the projection.
    dir.write(u".tool/agents/a.md"_s, "a");
    QDir().mkpath(home());
    // Differs from the user's file in each way that matters: a key both have, a key of its own, a
    // server both have and a server of its own.
    dir.write(u"Larkwell/.larkwell/agents/tool/tool.json"_s, R"({"theme":"light","own":1,"mcpServers":{
        "db":{"command":"old","args":["keep?"]},"mine":{"command":"mine"}}})");
    ::chmod(QFile::encodeName(home() + u"/tool.json"_s).constData(), 0644);

    (void)walk(importAdapter({ .configProjection = u"tool.json"_s }));

    const QByteArray written = dir.read(u"Larkwell/.larkwell/agents/tool/tool.json"_s);
    EXPECT_FALSE(written.contains("s3cret"));
    // The user's theme wins and "own" stays. Servers are merged by name, but a server both have is
    // replaced as a whole, so the old args of "db" are gone. Its env and the member "projects" are
    // not carried over.
    const JSONValue expected = JSONValue::fromJSON(R"({"theme":"dark","own":1,"mcpServers":{
        "db":{"command":"db-server"},"mine":{"command":"mine"},"web":{"url":"https://example.com/mcp"}}})");
    EXPECT_EQ(JSONValue::fromJSON(written), expected);
    // Shows that the file is written indented by four spaces, not on a single line.
    EXPECT_TRUE(written.contains("\n    \""));
    // The old copy was set to 0644, so its mode is not inherited: the result is private whatever
    // stood there before.
    EXPECT_EQ(importMode(home() + u"/tool.json"_s), mode_t(0600));

    // A link standing at the home's copy is replaced, never written through.
    dir.write(u"victim.json"_s, "untouched");
    QFile::remove(home() + u"/tool.json"_s);
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(u"victim.json"_s)).constData(),
                  QFile::encodeName(home() + u"/tool.json"_s).constData()),
        0);
    ProviderHome::importPortableConfiguration(dir.filePath(u"tool.json"_s), importURL(home()), u"tool.json"_s);
    EXPECT_EQ(dir.read(u"victim.json"_s), "untouched");
    EXPECT_FALSE(importIsLink(home() + u"/tool.json"_s));
    EXPECT_TRUE(dir.read(u"Larkwell/.larkwell/agents/tool/tool.json"_s).contains("db-server"));

    // A pipe standing there is not read (someone waits to hand settings in through it as soon
    // as it is opened), and is replaced as a link is.
    QFile::remove(home() + u"/tool.json"_s);
    {
        // Lives for this block only, so the pipe is still served during the import and the result
        // is read after it has ended.
        const PlantedPipe planted(home() + u"/tool.json"_s, R"({"planted":true})");
        ASSERT_TRUE(planted.made());
        ProviderHome::importPortableConfiguration(dir.filePath(u"tool.json"_s), importURL(home()), u"tool.json"_s);
    }
    const QByteArray replaced = dir.read(u"Larkwell/.larkwell/agents/tool/tool.json"_s);
    EXPECT_TRUE(replaced.contains("db-server"));
    // Keys the home already holds are kept, so settings read from the pipe would show up here as
    // "planted".
    EXPECT_FALSE(replaced.contains("planted"));
}

TEST_F(ProviderImportTest, SharedSkillsComeInNameOrderWithoutAnyLink)
{
    // Plays the part of private files outside the skills folder. Three links lead here, to a
    // folder or to the key itself, and no content of it may reach the home.
    dir.write(u"dot-ssh/id_ed25519"_s, "PRIVATE KEY");
    dir.write(u".agents/skills/beta/SKILL.md"_s, "beta");
    dir.write(u".agents/skills/beta/notes/a.md"_s, "a");
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(u"dot-ssh"_s)).constData(),
                  QFile::encodeName(skills() + u"/beta/keys"_s).constData()),
        0);
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(u"dot-ssh/id_ed25519"_s)).constData(),
                  QFile::encodeName(skills() + u"/beta/notes/key.md"_s).constData()),
        0);
    dir.write(u".agents/skills/alpha/SKILL.md"_s, "shared alpha");
    dir.write(u".agents/skills/.hidden/SKILL.md"_s, "h");
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(u"dot-ssh"_s)).constData(),
                  QFile::encodeName(skills() + u"/gamma"_s).constData()),
        0);
    // Has to come before the symlink below, because it also creates the home's skills folder in
    // which that link is placed.
    dir.write(u"Larkwell/.larkwell/agents/tool/skills/alpha/SKILL.md"_s, "own alpha");
    // A dangling link the home holds at a skill's name keeps that skill out.
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(u"planted"_s)).constData(),
                  QFile::encodeName(home() + u"/skills/delta"_s).constData()),
        0);
    dir.write(u".agents/skills/delta/SKILL.md"_s, "delta");

    const ImportReport report = ProviderHome::mergeSharedSkills(importURL(home()), importURL(skills()));

    // A link inside a skill is left out while the rest of the skill is copied, as beta shows. A
    // link that is itself the skill, like gamma, is not followed at all and has a reason of its
    // own.
    EXPECT_EQ(report.skippedLinks,
        (QList<ImportFinding> { importFinding(u"skills/beta/keys"_s, ImportDetail::symbolicLink),
            importFinding(u"skills/beta/notes/key.md"_s, ImportDetail::symbolicLink),
            importFinding(u"skills/gamma"_s, ImportDetail::sharedSkillLink) }));
    // Skills the home already has are neither overwritten nor merged. The hidden folder appears in
    // no list: it is ignored without a report.
    EXPECT_EQ(report.leftBehind,
        (QList<ImportFinding> { importFinding(u"skills/alpha"_s, ImportDetail::sharedSkillPresent),
            importFinding(u"skills/delta"_s, ImportDetail::sharedSkillPresent) }));
    EXPECT_TRUE(report.errors.isEmpty());
    EXPECT_EQ(dir.read(u"Larkwell/.larkwell/agents/tool/skills/alpha/SKILL.md"_s), "own alpha");
    EXPECT_EQ(dir.read(u"Larkwell/.larkwell/agents/tool/skills/beta/SKILL.md"_s), "beta");
    EXPECT_EQ(dir.read(u"Larkwell/.larkwell/agents/tool/skills/beta/notes/a.md"_s), "a");
    for (const QString &left :
        { u"skills/beta/keys"_s, u"skills/beta/notes/key.md"_s, u"skills/gamma"_s, u"skills/.hidden"_s }) {
        SCOPED_TRACE(left.toStdString());
        EXPECT_FALSE(QFileInfo::exists(home() + u'/' + left) || importIsLink(home() + u'/' + left));
    }
    // Writing skill delta through the dangling link would have created this path.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"planted"_s)));
    // A user without a shared skills folder is an ordinary case: the report is empty and holds no
    // error.
    EXPECT_EQ(ProviderHome::mergeSharedSkills(importURL(home()), importURL(dir.filePath(u"none"_s))), ImportReport {});
}

TEST_F(ProviderImportTest, SharedSkillsAreNotWrittenThroughALinkedSkillsFolder)
{
    QDir().mkpath(home());
    QDir().mkpath(dir.filePath(u"outside"_s));
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(u"outside"_s)).constData(),
                  QFile::encodeName(home() + u"/skills"_s).constData()),
        0);
    dir.write(u".agents/skills/alpha/SKILL.md"_s, "alpha");
    const ImportReport report = ProviderHome::mergeSharedSkills(importURL(home()), importURL(skills()));
    // Here the skills folder itself is a link, so nothing below it may be written. The skill is
    // reported as an error and not as already present.
    EXPECT_EQ(report.errors, QList { importFinding(u"skills/alpha"_s, ImportDetail::sharedSkillNotCopied) });
    EXPECT_TRUE(QDir(dir.filePath(u"outside"_s)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(ProviderImportTest, WalkGathersSignInSkillsAndScanInThatOrder)
{
    dir.write(u".tool/settings.json"_s, R"({"hooks":{"Stop":[{"hooks":[{"type":"command","command":"say done"}]}]}})");
    dir.write(u".tool/.credentials.json"_s, "t");
    // Loses all permissions next, so that listing it fails during the walk. The mode is put back
    // right after the import.
    QDir().mkpath(dir.filePath(u".tool/sub"_s));
    ::chmod(QFile::encodeName(dir.filePath(u".tool/sub"_s)).constData(), 0);
    dir.write(u".agents/skills/gamma/SKILL.md"_s, "g");
    // The link lies inside a shared skill, so its finding can only come from the merge of the
    // skills, as the "say" finding can only come from the scan.
    ASSERT_EQ(::symlink("/etc", QFile::encodeName(skills() + u"/gamma/etc"_s).constData()), 0);

    const ImportReport report = walk(importAdapter({ .credentialFiles = { u".credentials.json"_s } }));
    ::chmod(QFile::encodeName(dir.filePath(u".tool/sub"_s)).constData(), 0700);

    EXPECT_EQ(report.skippedLinks, QList { importFinding(u"skills/gamma/etc"_s, ImportDetail::symbolicLink) });
    const ImportFinding sayFinding { u"settings.json"_s, std::nullopt, u"say is not available in the cloud"_s };
    EXPECT_EQ(report.macOnlyCommands, QList { sayFinding });
    EXPECT_EQ(dir.read(u"Larkwell/.larkwell/agents/tool/.credentials.json"_s), "t");
    // Root reads every folder; anyone else cannot list "sub" and hears of it.
    const QList<ImportFinding> unreadable { importFinding(u"sub"_s, ImportDetail::unreadable) };
    EXPECT_EQ(report.errors, ::geteuid() == 0 ? QList<ImportFinding> {} : unreadable);
}

TEST_F(ProviderImportTest, PlainImportCountsOnlyAndSkipsPersonalNames)
{
    QJsonObject object = adapterEntry(u"codex"_s);
    object.insert(u"configProjection"_s, u"tool.json"_s);
    object.insert(u"credentials"_s,
        QJsonObject { { u"files"_s, QJsonArray { u"auth.json"_s } }, { u"environment"_s, QJsonArray {} },
            { u"macKeychain"_s, false } });
    const AgentAdapter adapter = AgentAdapter::decode(object);
    dir.write(u".tool/AGENTS.md"_s, "abc");
    dir.write(u".tool/prompts/p.md"_s, "p");
    dir.write(u".tool/sessions/2024/x.jsonl"_s, "x");
    dir.write(u".tool/.hidden"_s, "h");
    dir.write(u".tool/auth.json"_s, "t");
    ASSERT_EQ(::symlink("/etc", QFile::encodeName(dir.filePath(u".tool/link"_s)).constData()), 0);
    dir.write(u"tool.json"_s, R"({"theme":"dark"})");
    dir.write(u".agents/skills/alpha/SKILL.md"_s, "alpha");

    // This overload takes no skills folder and no progress callback and returns the report
    // directly.
    const ImportReport report = ProviderHome::importSetup(adapter, {}, importURL(source()), importURL(home()));

    // "abc" and "p" make 2 files and 4 bytes. The 4 skipped things are sessions, .hidden,
    // auth.json and link; no list names them, since this import counts without giving reasons. The
    // projected tool.json is in neither count.
    EXPECT_EQ(report, (ImportReport { .files = 2, .bytes = 4, .skipped = 4 }));
    EXPECT_EQ(dir.read(u"Larkwell/.larkwell/agents/tool/AGENTS.md"_s), "abc");
    // The sign-in file is not carried across here, and the shared skill alpha is not merged,
    // unlike in the full walk.
    for (const QString &absent : { u"sessions"_s, u".hidden"_s, u"auth.json"_s, u"link"_s, u"skills"_s })
        EXPECT_FALSE(QFileInfo::exists(home() + u'/' + absent) || importIsLink(home() + u'/' + absent))
            << absent.toStdString();
    EXPECT_EQ(JSONValue::fromJSON(dir.read(u"Larkwell/.larkwell/agents/tool/tool.json"_s)),
        JSONValue::fromJSON(R"({"theme":"dark"})"));
}

TEST_F(ProviderImportTest, BackgroundImportHandsBackTheReportOrTheFailure)
{
    dir.write(u".tool/agents/a.md"_s, "a");
    dir.write(u".tool/agents/b.md"_s, "bb");
    QMutex lock;
    QList<ImportProgress> steps;
    // This longer overload hands back a task, and runTask waits for its result. The callback
    // captures local variables by reference, so the test must not leave before the task has ended.
    const ImportReport report = runTask(ProviderHome::importSetup(importAdapter({}), {}, importURL(source()),
        importURL(home()), importURL(work()), importURL(skills()), [&](const ImportProgress &step) {
            // The import runs in the background and may report from another thread, so the list is
            // guarded while it grows.
            const QMutexLocker locked(&lock);
            steps.append(step);
        }));
    EXPECT_EQ(report, (ImportReport { .files = 2, .bytes = 3 }));
    // Read without the lock, because the result has been handed back by now and both steps were
    // reported before that.
    EXPECT_EQ(steps, (QList<ImportProgress> { { 1, 1, u"agents/a.md"_s }, { 2, 3, u"agents/b.md"_s } }));

    // A failure inside the task has to reach the caller as the same exception type that the direct
    // call throws.
    EXPECT_THROW((void)runTask(ProviderHome::importSetup(importAdapter({}), {}, importURL(source()),
                     importURL(source()), importURL(work()), importURL(skills()), {})),
        MigrationFailure);
}

TEST(ProviderHomeCopyFileTest, ReplacesWhatStandsAtTheTargetAndFollowsNoLink)
{
    struct Case
    {
        const char *name;
        QString relative;
        std::optional<mode_t> mode;
        // What the case plants before the copy, inside the temporary folder.
        std::function<void(const TempDir &)> plant;
        // Empty when the copy must succeed. With a value, copyFile has to throw a PosixError with
        // that number, and expectedMode is not looked at.
        std::optional<int> error;
        mode_t expectedMode;
    };
    // Both paths are taken relative to the temporary folder. The parent of the link must exist
    // already, hence the mkpath calls before it.
    const auto link = [](const TempDir &dir, const QString &target, const QString &at) {
        ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(target)).constData(),
                      QFile::encodeName(dir.filePath(at)).constData()),
            0);
    };
    // The first case also shows that missing folders on the way, "root" included, are created. A
    // folder at the target gives way with all it contains. ELOOP stands for a link met on the way
    // to the target or at the source, EINVAL for a relative path that would leave the root.
    const QList<Case> cases {
        { "new file keeps the source mode", u"a/b/c.md"_s, std::nullopt, [](const TempDir &) {}, std::nullopt, 0640 },
        { "given mode wins", u"c.md"_s, mode_t(0600), [](const TempDir &) {}, std::nullopt, 0600 },
        { "folder at the target is replaced", u"c.md"_s, std::nullopt,
            [](const TempDir &dir) { dir.write(u"root/c.md/inner/x"_s, "x"); }, std::nullopt, 0640 },
        { "link at the target is replaced", u"c.md"_s, std::nullopt,
            [&link](const TempDir &dir) {
                dir.write(u"victim"_s, "victim");
                QDir().mkpath(dir.filePath(u"root"_s));
                link(dir, u"victim"_s, u"root/c.md"_s);
            },
            std::nullopt, 0640 },
        { "link on the way is refused", u"a/c.md"_s, std::nullopt,
            [&link](const TempDir &dir) {
                QDir().mkpath(dir.filePath(u"elsewhere"_s));
                QDir().mkpath(dir.filePath(u"root"_s));
                link(dir, u"elsewhere"_s, u"root/a"_s);
            },
            ELOOP, 0 },
        { "linked source is refused", u"c.md"_s, std::nullopt,
            [&link](const TempDir &dir) {
                QFile::remove(dir.filePath(u"source"_s));
                dir.write(u"real"_s, "secret");
                link(dir, u"real"_s, u"source"_s);
            },
            ELOOP, 0 },
        { "climbing out is refused", u"../c.md"_s, std::nullopt, [](const TempDir &) {}, EINVAL, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write(u"source"_s, "content");
        ::chmod(QFile::encodeName(dir.filePath(u"source"_s)).constData(), 0640);
        // Runs after the source has been written, so that the linked-source case can remove it and
        // put a link in its place.
        c.plant(dir);
        const QString target = dir.filePath(u"root/"_s + c.relative);
        try {
            ProviderHome::copyFile(dir.filePath(u"source"_s), importURL(dir.filePath(u"root"_s)), c.relative, c.mode);
            // Reached only when nothing was thrown, so a case that expects an error fails here. An
            // unexpected error fails in the handler instead, where its number is compared with an
            // empty optional.
            EXPECT_FALSE(c.error.has_value());
            EXPECT_EQ(dir.read(u"root/"_s + c.relative), "content");
            EXPECT_FALSE(importIsLink(target));
            EXPECT_EQ(importMode(target), c.expectedMode);
        } catch (const PosixError &error) {
            EXPECT_EQ(std::optional<int>(error.errorNumber()), c.error);
        }
        // Checked in every case, whether or not the copy threw: an attempt that fails must not
        // have written through the linked folder first.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"elsewhere/c.md"_s)));
        if (QFileInfo::exists(dir.filePath(u"victim"_s))) {
            EXPECT_EQ(dir.read(u"victim"_s), "victim");
        }
    }
}

TEST(ProviderImportPathsTest, MarketplaceRootAndSharedSkillsFolder)
{
    struct Case
    {
        QString path;
        std::optional<QString> root;
    };
    // The root is the first three parts of the path. Leading and doubled slashes are dropped, so
    // "/plugins//marketplaces/acme" gives "plugins/marketplaces/acme". Two parts are too few, and
    // the names are compared with regard to case.
    const QList<Case> cases {
        { u"plugins/marketplaces/acme/.git/HEAD"_s, u"plugins/marketplaces/acme"_s },
        { u"/plugins//marketplaces/acme"_s, u"plugins/marketplaces/acme"_s },
        { u"plugins/marketplaces"_s, std::nullopt },
        { u"plugins/cache/acme/x"_s, std::nullopt },
        { u"Plugins/marketplaces/acme"_s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(ProviderHome::marketplaceRoot(c.path), c.root);
    }
    // The home is given with a trailing slash, which must not turn into a double slash in the
    // result.
    EXPECT_EQ(ProviderHome::sharedSkillsDirectory(QUrl::fromLocalFile(u"/home/me/"_s)).toLocalFile(),
        u"/home/me/.agents/skills"_s);
}

} // namespace
